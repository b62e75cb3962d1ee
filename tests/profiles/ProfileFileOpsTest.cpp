// The write probe, the previous copy, removal, and where the files live.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ProfileTestSupport.h"

namespace {

class ProfileFileOpsTest : public ProfileHomeTest {
protected:
    // Writes lists whose first RGB entry carries the given index.
    void WriteMarked(SInt32 mark)
    {
        auto rgb = NewList(), sim = NewList(), dst = NewList();
        FillList(rgb.get(), 2, 0);
        rgb->entry[0].IndexOnDevice = mark;
        ASSERT_EQ(VxPListWriteProfile_All(rgb.get(), sim.get(), dst.get()), 0);
    }

    // The index of the first RGB entry in the current file, -1 if unreadable.
    SInt32 ReadMark()
    {
        auto rgb = NewList();
        if (VxPListReadProfile_Dict(rgb.get(), 0) != 0)
            return -1;
        return rgb->entry[0].IndexOnDevice;
    }
};

TEST_F(ProfileFileOpsTest, ProbeLeavesNoFileAndKeepsTheCallersMask)
{
    mode_t original = umask(077);
    EXPECT_EQ(VxPListIsAdminProfile(), 1);
    EXPECT_FALSE(FileExists(CurrentPath()));
    WriteMarked(11);
    VxPListSwapProfile(2);
    EXPECT_EQ(VxPListIsAdminProfile(), 1);
    EXPECT_EQ(umask(original), 077);
    EXPECT_EQ(ReadMark(), 11);

    // The previous copy is shared with the group, whatever the caller's mask.
    struct stat info;
    ASSERT_EQ(stat(PreviousPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0664);
}

TEST_F(ProfileFileOpsTest, RestoreBringsBackTheBackedUpList)
{
    WriteMarked(11);
    VxPListSwapProfile(2);
    WriteMarked(22);
    EXPECT_EQ(ReadMark(), 22);
    VxPListSwapProfile(0);
    EXPECT_EQ(ReadMark(), 11);
    EXPECT_FALSE(FileExists(PreviousPath()));
    EXPECT_EQ(VxPListRemove(2), 0);
}

// Without a previous copy a restore must not cost the current list.
// Without a previous copy, a restore removes the current file when there was
// none at the backup, and keeps it when the copy is missing for another
// reason (a failed backup, a discarded copy).
TEST_F(ProfileFileOpsTest, RestoreWithoutPreviousCopy)
{
    // Backing up a missing file makes no copy; the restore puts "no file" back.
    VxPListSwapProfile(2);
    EXPECT_FALSE(FileExists(PreviousPath()));
    WriteMarked(33);
    VxPListSwapProfile(0);
    EXPECT_FALSE(FileExists(CurrentPath()));

    // A copy lost after the backup of an existing file: keep what there is.
    WriteMarked(22);
    VxPListSwapProfile(2);
    ASSERT_TRUE(FileExists(PreviousPath()));
    std::remove(PreviousPath().c_str());
    WriteMarked(55);
    VxPListSwapProfile(0);
    EXPECT_EQ(ReadMark(), 55);

    // A discarded copy.
    VxPListSwapProfile(2);
    ASSERT_TRUE(FileExists(PreviousPath()));
    VxPListSwapProfile(1);
    EXPECT_FALSE(FileExists(PreviousPath()));
    WriteMarked(44);
    VxPListSwapProfile(0);
    EXPECT_EQ(ReadMark(), 44);
}

// Cancel puts back exactly what stood there at the backup: nothing on a
// first use (no preferences folder yet), the bytes of a damaged file, the
// file's permission bits.
TEST_F(ProfileFileOpsTest, RestorePutsBackWhatWasThere)
{
    // First use: no Library/Preferences at the backup.
    ASSERT_EQ(RunCommand("rm -rf " + ShellQuote(home_ + "/Library")), 0);
    VxPListSwapProfile(2);
    WriteMarked(11);
    ASSERT_TRUE(FileExists(CurrentPath()));
    VxPListSwapProfile(0);
    EXPECT_FALSE(FileExists(CurrentPath()));

    // A damaged file, with and without an older previous copy.
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>RGB</key>";
    for (bool olderCopy : {true, false}) {
        SCOPED_TRACE(olderCopy ? "with an older copy" : "without one");
        WriteMarked(22);
        if (olderCopy)
            VxPListSwapProfile(2);
        else
            std::remove(PreviousPath().c_str());
        WriteFile(CurrentPath(), damaged);
        VxPListSwapProfile(2);
        EXPECT_EQ(ReadFile(PreviousPath()), damaged);
        WriteMarked(33);
        VxPListSwapProfile(0);
        EXPECT_EQ(ReadFile(CurrentPath()), damaged);
    }

    // The file's mode survives the backup and the restore.
    std::remove(CurrentPath().c_str());
    WriteMarked(44);
    ASSERT_EQ(chmod(CurrentPath().c_str(), 0600), 0);
    VxPListSwapProfile(2);
    struct stat info;
    ASSERT_EQ(stat(PreviousPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    WriteMarked(55);
    VxPListSwapProfile(0);
    EXPECT_EQ(ReadMark(), 44);
    ASSERT_EQ(stat(CurrentPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The probe makes nothing at the list's path: another pane would take an
// empty file there for a damaged list.
TEST_F(ProfileFileOpsTest, ProbeCreatesNothing)
{
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, PrefsDir().c_str(), IN_CREATE), 0);
    EXPECT_EQ(VxPListIsAdminProfile(), 1);
    alignas(struct inotify_event) char events[4096];
    ssize_t got = read(watch, events, sizeof events);
    close(watch);
    EXPECT_LE(got, 0) << "the probe created a file";
}

// A link at the previous copy's path is replaced, never written through,
// and a link found there at a restore is not moved into the list's place.
TEST_F(ProfileFileOpsTest, LinkAtThePreviousCopyIsNeverFollowed)
{
    const std::string outside = home_ + "/outside";
    WriteFile(outside, "keep me");
    ASSERT_EQ(symlink(outside.c_str(), PreviousPath().c_str()), 0);
    WriteMarked(11);
    VxPListSwapProfile(2);
    EXPECT_EQ(ReadFile(outside), "keep me");
    struct stat info;
    ASSERT_EQ(lstat(PreviousPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(ReadFile(PreviousPath()), ReadFile(CurrentPath()));

    // Planted after the backup.
    std::remove(PreviousPath().c_str());
    ASSERT_EQ(symlink(outside.c_str(), PreviousPath().c_str()), 0);
    WriteMarked(22);
    VxPListSwapProfile(0);
    ASSERT_EQ(lstat(CurrentPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(ReadMark(), 22);
    EXPECT_EQ(ReadFile(outside), "keep me");
}

TEST_F(ProfileFileOpsTest, BackupCopiesTheWholeFileAndReplacesAnOlderCopy)
{
    WriteFile(PreviousPath(), std::string(200000, 'o'));
    WriteMarked(11);
    VxPListSwapProfile(2);
    EXPECT_EQ(ReadFile(PreviousPath()), ReadFile(CurrentPath()));
    // Other modes do nothing.
    VxPListSwapProfile(3);
    VxPListSwapProfile(-1);
    EXPECT_TRUE(FileExists(PreviousPath()));
    EXPECT_TRUE(FileExists(CurrentPath()));
}

TEST_F(ProfileFileOpsTest, RemoveReportsWhetherAFileWent)
{
    WriteMarked(11);
    VxPListSwapProfile(2);
    EXPECT_EQ(VxPListRemove(1), 0);
    EXPECT_EQ(VxPListRemove(4), 0);
    EXPECT_EQ(VxPListRemove(2), 1);
    EXPECT_EQ(VxPListRemove(2), 0);
    EXPECT_TRUE(FileExists(CurrentPath()));
    EXPECT_EQ(VxPListRemove(3), 1);
    EXPECT_FALSE(FileExists(CurrentPath()));
    EXPECT_EQ(VxPListRemove(3), 0);
}

// Root ignores permission bits, so the folder is made unusable by putting a
// regular file where a folder belongs.
TEST_F(ProfileFileOpsTest, UnwritableFolderRefusesEveryChange)
{
    for (const char *blocked : {"Library/Preferences", "Library"}) {
        ASSERT_EQ(RunCommand("rm -rf " + ShellQuote(home_ + "/Library")), 0);
        if (std::string(blocked) != "Library") {
            ASSERT_EQ(RunCommand("mkdir -p " + ShellQuote(home_ + "/Library")), 0);
        }
        WriteFile(home_ + "/" + blocked, "not a folder");
        auto list = NewList();
        FillList(list.get(), 3, 0);
        EXPECT_EQ(VxPListIsAdminProfile(), 0) << blocked;
        EXPECT_EQ(VxPListWriteProfile_All(list.get(), list.get(), list.get()), -1) << blocked;
        EXPECT_EQ(VxPListWriteProfile_Dict(list.get(), 0, nullptr, nullptr, nullptr), -1) << blocked;
        EXPECT_EQ(VxPListRemove(2), 0) << blocked;
        EXPECT_EQ(VxPListRemove(3), 0) << blocked;
        VxPListSwapProfile(2);
        VxPListSwapProfile(0);
        EXPECT_EQ(VxPListReadProfile_All(list.get(), list.get(), list.get()), -1) << blocked;
        EXPECT_EQ(ReadFile(home_ + "/" + blocked), "not a folder") << blocked;
    }
}

// A fresh home has no Library/Preferences; the first write makes it.
TEST_F(ProfileFileOpsTest, FirstWriteMakesThePreferencesFolder)
{
    ASSERT_EQ(RunCommand("rm -rf " + ShellQuote(home_ + "/Library")), 0);
    EXPECT_EQ(VxPListIsAdminProfile(), 0);
    WriteMarked(55);
    EXPECT_EQ(ReadMark(), 55);

    // The home folder itself is never made.
    VxPListSetHomeDirectoryForTesting((home_ + "/absent").c_str());
    auto list = NewList();
    EXPECT_EQ(VxPListWriteProfile_All(list.get(), list.get(), list.get()), -1);
    EXPECT_FALSE(FileExists(home_ + "/absent"));
}

// A path over 255 bytes fails like an unopenable file, and nothing is
// written to a shortened path.
TEST_F(ProfileFileOpsTest, OverlongPathFailsWithoutWritingElsewhere)
{
    std::string longHome = home_ + "/" + std::string(200, 'h');
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuote(longHome + "/Library/Preferences")), 0);
    VxPListSetHomeDirectoryForTesting(longHome.c_str());
    char path[1024];
    EXPECT_FALSE(VxPListCurrentPath(path, sizeof path));
    auto list = NewList();
    FillList(list.get(), 3, 0);
    EXPECT_EQ(VxPListIsAdminProfile(), 0);
    EXPECT_EQ(VxPListWriteProfile_All(list.get(), list.get(), list.get()), -1);
    EXPECT_EQ(VxPListReadProfile_All(list.get(), list.get(), list.get()), -1);
    VxPListSwapProfile(2);
    EXPECT_EQ(VxPListRemove(3), 0);
    std::string files;
    RunCommand("find " + ShellQuote(home_) + " -type f", &files);
    EXPECT_EQ(files, "");

    // Just within the limit: 255 bytes including the terminator.
    std::string tail = "/Library/Preferences/" kProfileFilePrefix ".printers.QV17PS.profile.prev.plist";
    std::string fitting = home_ + "/" + std::string(254 - home_.size() - 1 - tail.size(), 'f');
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuote(fitting + "/Library/Preferences")), 0);
    VxPListSetHomeDirectoryForTesting(fitting.c_str());
    char shortBuffer[254];
    EXPECT_FALSE(VxPListPreviousPath(shortBuffer, sizeof shortBuffer));
    ASSERT_TRUE(VxPListPreviousPath(path, sizeof path));
    EXPECT_EQ(std::strlen(path), 254u);
    WriteMarked(66);
    VxPListSwapProfile(2);
    EXPECT_TRUE(FileExists(path));
}

// Without a test home the files lie in the password entry's home, whatever
// the environment says.
TEST(ProfileFilePaths, HomeComesFromThePasswordEntry)
{
    VxPListSetHomeDirectoryForTesting(nullptr);
    const char *saved = std::getenv("HOME");
    std::string savedHome = saved != nullptr ? saved : "";
    setenv("HOME", "/nonexistent-home", 1);
    char path[256];
    Boolean formed = VxPListCurrentPath(path, sizeof path);
    if (saved != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    struct passwd *entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(formed);
    EXPECT_EQ(std::string(path),
              std::string(entry->pw_dir) + "/Library/Preferences/net.colorpane.printers.QV17PS.profile.plist");
}

} // namespace
