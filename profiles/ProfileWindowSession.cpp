// The Profile Management window's changes to the list file.  While the
// window is open, another pane's walk may merge into the file; the window's
// saves and its Cancel therefore write only what the window itself changed
// (entry by entry, against what the window last saw), and leave the rest of
// the file as they find it.
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "ProfileFileInternal.h"

namespace {

struct WindowSession {
    bool active = false;
    // Per class: the list as the window last loaded or saved it (what its
    // next save is a change against), and the list as the window (with the
    // walk that opened it) has made it, its changes applied over the file
    // it found (what Cancel takes back).
    std::unique_ptr<ProfileList[]> base;
    std::unique_ptr<ProfileList[]> made;
};

WindowSession gSession;

void ReadFileLists(ProfileList lists[kProfileClassCount])
{
    std::memset(static_cast<void *>(lists), 0, kProfileClassCount * sizeof(ProfileList));
    ProfileList *const places[kProfileClassCount] = {&lists[0], &lists[1], &lists[2]};
    vProfileReadReadableClasses(places);
}

bool bAllEmpty(const ProfileList lists[kProfileClassCount])
{
    for (int c = 0; c < kProfileClassCount; c++) {
        if (lists[c].iNum != 0)
            return false;
    }
    return true;
}

} // namespace

void VxPListWindowSessionStart(void)
{
    if (!gSession.base) {
        gSession.base = std::make_unique<ProfileList[]>(kProfileClassCount);
        gSession.made = std::make_unique<ProfileList[]>(kProfileClassCount);
    }
    ProfileListLockHolder lock;
    ReadFileLists(gSession.base.get());
    for (int c = 0; c < kProfileClassCount; c++)
        gSession.made[c] = gSession.base[c];
    gSession.active = true;
}

void VxPListWindowSessionEnd(void)
{
    gSession.active = false;
}

SInt32 VxPListWindowSave(const ProfileList *list, SInt32 type, ProfileList *rgbOut, ProfileList *simOut,
                         ProfileList *dstOut)
{
    if (!gSession.active || list == nullptr || type < 0 || type >= kProfileClassCount)
        return VxPListWriteProfile_Dict(list, type, rgbOut, simOut, dstOut);
    auto mine = std::make_unique<ProfileList>(*list);
    auto file = std::make_unique<ProfileList[]>(kProfileClassCount);
    auto merged = std::make_unique<ProfileList>();
    ProfileListLockHolder lock;
    ReadFileLists(file.get());
    vProfileMergeChanges(gSession.base[type], *mine, file[type], true, merged.get());
    file[type] = *merged;
    SInt32 result = VxPListWriteProfile_All(&file[0], &file[1], &file[2]);
    int error = errno;
    ProfileList *outs[kProfileClassCount] = {rgbOut, simOut, dstOut};
    for (int c = 0; c < kProfileClassCount; c++) {
        if (outs[c] != nullptr)
            *outs[c] = file[c];
    }
    if (result == 0) {
        vProfileMergeChanges(gSession.base[type], *mine, gSession.made[type], true, merged.get());
        gSession.made[type] = *merged;
        for (int c = 0; c < kProfileClassCount; c++)
            gSession.base[c] = c == type ? *mine : file[c];
    }
    errno = error;
    return result;
}

void VxPListWindowCancel(void)
{
    if (!gSession.active) {
        VxPListSwapProfile(0);
        VxPListRemove(2);
        return;
    }
    gSession.active = false;
    ProfileListLockHolder lock;
    if (!lock.Held())
        return;  // the file stays as the window left it; the caller says so
    auto file = std::make_unique<ProfileList[]>(kProfileClassCount);
    ReadFileLists(file.get());
    // A damaged file is kept aside and the backup put back whole.
    bool untouched = true;
    for (int c = 0; c < kProfileClassCount; c++)
        untouched = untouched && bProfileSameList(file[c], gSession.made[c]);
    char previous[256] = "";
    auto backup = std::make_unique<ProfileList[]>(kProfileClassCount);
    ProfileList *const places[kProfileClassCount] = {&backup[0], &backup[1], &backup[2]};
    bool haveBackup = VxPListPreviousPath(previous, sizeof previous) && bProfileReadFileLists(previous, places);
    if (!haveBackup && eProfileLastBackup() == kBackupOfNothing && access(previous, F_OK) != 0) {
        haveBackup = true;  // there was no file: the backup is three empty lists
        std::memset(static_cast<void *>(backup.get()), 0, kProfileClassCount * sizeof(ProfileList));
    }
    if (untouched || !haveBackup || bProfileCurrentFileIsDamaged()) {
        // Nobody else changed the file since the window did (or the backup
        // cannot be read as lists): the previous copy goes back as it is.
        VxPListSwapProfile(0);
        VxPListRemove(2);
        return;
    }
    auto merged = std::make_unique<ProfileList>();
    for (int c = 0; c < kProfileClassCount; c++) {
        vProfileMergeChanges(gSession.made[c], backup[c], file[c], false, merged.get());
        file[c] = *merged;
    }
    if (eProfileLastBackup() == kBackupOfNothing && bAllEmpty(file.get()))
        VxPListRemove(3);
    else
        VxPListWriteProfile_All(&file[0], &file[1], &file[2]);
    VxPListRemove(2);
}
