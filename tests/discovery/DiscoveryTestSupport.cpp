/*
 * Turns the tests' Row descriptions into the fixed-size ProfileEntry and ProfileList structures
 * and back again, and seeds, reads and checks the profile list file through the VxPList calls.
 * TempHome points those calls at a new temporary folder while the object exists, so the file that
 * SeedFile, ReadFile and FileExists work on lies inside that folder. OneEntryPerState and
 * AfterFailedWalk give the lists that walk tests seed and then expect.
 */
#include "DiscoveryTestSupport.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "ProfileFile.h"

// GoogleTest uses this overload to print a Row in failure messages.
void PrintTo(const Row &row, std::ostream *out)
{
    *out << "{InMenu " << row.inMenu << ", index " << row.index << ", \"" << row.file << "\" at " << row.location
         << ", \"" << row.name << "\", class " << row.profileClass << "}";
}

ProfileEntry MakeEntry(const Row &row)
{
    ProfileEntry e;
    // Zeroing the whole entry first means each text field stays terminated, because strncpy copies
    // at most kProfileTextSize - 1 characters. Longer names are cut short.
    std::memset(&e, 0, sizeof e);
    e.InMenu = row.inMenu;
    e.IndexOnDevice = row.index;
    e.Location = row.location;
    e.ProfileClass = row.profileClass;
    std::strncpy(e.FileName, row.file.c_str(), kProfileTextSize - 1);
    std::strncpy(e.ProfileName, row.name.c_str(), kProfileTextSize - 1);
    return e;
}

ProfileList MakeList(const Rows &rows)
{
    ProfileList list;
    std::memset(&list, 0, sizeof list);
    // Rows beyond kProfileListSlots are not stored, yet iNum still records rows.size().
    for (size_t i = 0; i < rows.size() && i < kProfileListSlots; i++)
        list.entry[i] = MakeEntry(rows[i]);
    list.iNum = static_cast<SInt32>(rows.size());
    return list;
}

Rows RowsOf(const ProfileList &list)
{
    Rows rows;
    // Both bounds are checked, so an iNum larger than the slot array cannot index past it. A zero
    // or negative iNum gives no rows.
    for (SInt32 i = 0; i < list.iNum && i < kProfileListSlots; i++) {
        const ProfileEntry &e = list.entry[i];
        // strnlen keeps each read inside the field even when the text fills it with no terminator.
        rows.push_back({e.InMenu, e.IndexOnDevice, std::string(e.FileName, strnlen(e.FileName, kProfileTextSize)),
                        e.Location, std::string(e.ProfileName, strnlen(e.ProfileName, kProfileTextSize)),
                        e.ProfileClass});
    }
    return rows;
}

bool SeedFile(const Rows &rgb, const Rows &sim, const Rows &dst)
{
    auto lists = std::make_unique<ProfileList[]>(3);
    lists[0] = MakeList(rgb);
    lists[1] = MakeList(sim);
    lists[2] = MakeList(dst);
    // The write call returns 0 on success.
    return VxPListWriteProfile_All(&lists[0], &lists[1], &lists[2]) == 0;
}

StoredLists ReadFile()
{
    // make_unique<T[]> value-initializes the three lists, so a list the read does not fill gives
    // no rows.
    auto lists = std::make_unique<ProfileList[]>(3);
    StoredLists stored;
    stored.read = VxPListReadProfile_All(&lists[0], &lists[1], &lists[2]) == 0;
    stored.rgb = RowsOf(lists[0]);
    stored.sim = RowsOf(lists[1]);
    stored.dst = RowsOf(lists[2]);
    return stored;
}

bool FileExists(bool previousCopy)
{
    char path[256];
    // A path that cannot be formed in 256 bytes counts as a missing file, just as a failed stat
    // does.
    bool formed = previousCopy ? VxPListPreviousPath(path, sizeof path) : VxPListCurrentPath(path, sizeof path);
    struct stat info;
    return formed && stat(path, &info) == 0;
}

TempHome::TempHome()
{
    char pattern[] = "/tmp/qv-discovery-home-XXXXXX";
    // mkdtemp replaces the XXXXXX in place. If it fails, path_ stays empty.
    if (mkdtemp(pattern) != nullptr)
        path_ = pattern;
    VxPListSetHomeDirectoryForTesting(path_.c_str());
}

TempHome::~TempHome()
{
    // The home setting is cleared before the folder is removed.
    VxPListSetHomeDirectoryForTesting(nullptr);
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

Rows OneEntryPerState()
{
    // Fields are inMenu, index, file, location, name; profileClass takes its default of 2.
    return {
        {1, 41, "STATE1.ICC", 4, "One"},  {2, 42, "STATE2.ICC", 4, "Two"},  {3, 43, "STATE3.ICC", 5, "Three"},
        {4, 44, "STATE4.ICC", 5, "Four"}, {5, 505, "STATE5.ICC", 4, "Five"}, {6, 506, "STATE6.ICC", 4, "Six"},
    };
}

Rows AfterFailedWalk()
{
    // Traced against OneEntryPerState: STATE1 and STATE2 are gone, STATE3 and STATE4 go from
    // states 3 and 4 to 6, and STATE5 and STATE6 keep states 5 and 6.
    return {{6, 43, "STATE3.ICC", 5, "Three"},
            {6, 44, "STATE4.ICC", 5, "Four"},
            {5, 505, "STATE5.ICC", 4, "Five"},
            {6, 506, "STATE6.ICC", 4, "Six"}};
}

SInt32 WalkNoteOf(PMPrintSession session, std::string *host)
{
    // The note stays -1 when the session has no note or when the value is not a CFNumber.
    SInt32 note = -1;
    CFTypeRef value = nullptr;
    if (PMSessionGetDataFromSession(session, kPMPrinterWalkNoteKey, &value) == noErr && value != nullptr &&
        CFGetTypeID(value) == CFNumberGetTypeID())
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &note);
    if (host != nullptr) {
        // Starts empty, so *host is empty when the session holds no host string.
        char text[1024] = "";
        if (PMSessionGetDataFromSession(session, kPMPrinterWalkHostKey, &value) == noErr && value != nullptr &&
            CFGetTypeID(value) == CFStringGetTypeID())
            CFStringGetCString(static_cast<CFStringRef>(value), text, sizeof text, kCFStringEncodingUTF8);
        *host = text;
    }
    return note;
}
