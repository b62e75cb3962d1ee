// The list file against a hostile file system: damaged files are kept aside
// rather than lost, the previous copy is always one whole readable file,
// paths that are not regular files are never followed into harm, and the
// parsed copy of the file is never stale.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ProfileFileInternal.h"
#include "ProfileTestSupport.h"

namespace {

namespace fs = std::filesystem;

class ProfileFileSafetyTest : public ProfileHomeTest {
protected:
    void SetUp() override
    {
        ProfileHomeTest::SetUp();
        // A hang (a FIFO opened for reading) fails the test instead.
        alarm(60);
    }
    void TearDown() override
    {
        alarm(0);
        ProfileHomeTest::TearDown();
    }

    // Writes lists whose RGB list holds count entries marked with seed.
    void WriteLists(int count, int seed)
    {
        auto rgb = NewList(), sim = NewList(), dst = NewList();
        FillList(rgb.get(), count, seed);
        FillList(sim.get(), 2, seed + 1);
        ASSERT_EQ(VxPListWriteProfile_All(rgb.get(), sim.get(), dst.get()), 0);
    }

    // The RGB list of the current file (iNum -1 when it does not read).
    ProfileList ReadRgb()
    {
        auto list = NewList();
        if (VxPListReadProfile_Dict(list.get(), 0) != 0)
            list->iNum = -1;
        return *list;
    }

    // The files kept aside as unreadable, by name.
    std::vector<std::string> KeptAside()
    {
        std::vector<std::string> names;
        for (const auto &item : fs::directory_iterator(PrefsDir())) {
            std::string name = item.path().filename();
            if (name.find(".unreadable-") != std::string::npos)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A current file that does not read is kept aside under its own name before
// a write replaces it, and a backup copies it as it stands (a Cancel puts it
// back): walk after walk, nothing the user had is gone.
TEST_F(ProfileFileSafetyTest, UnreadableFileIsKeptAsideAndBackedUpAsItStands)
{
    WriteLists(5, 1);
    const std::string good = ReadFile(CurrentPath());
    const struct {
        const char *name;
        std::string content;
    } damages[] = {
        {"truncated end", good.substr(0, good.size() - 40)},
        {"one invalid byte", good.substr(0, 3000) + "\xFF" + good.substr(3001)},
        {"garbage after the last tag", good + "<junk/>"},
        {"empty", ""},
        {"a class without a sub-dictionary", [&] {
             std::string xml = good;
             xml.replace(xml.find("<key>Location</key>", xml.find("<key>SIM</key>")), 19, "<key>Locatio_</key>");
             return xml;
         }()},
    };
    int kept = 0;
    for (const auto &damage : damages) {
        SCOPED_TRACE(damage.name);
        WriteLists(5, 1);
        VxPListSwapProfile(2);
        ASSERT_EQ(ReadFile(PreviousPath()), good);
        WriteFile(CurrentPath(), damage.content);

        // Two walks: backup, then the merge's write.
        for (int walk = 0; walk < 2; walk++) {
            const std::string before = ReadFile(CurrentPath());
            VxPListSwapProfile(2);
            EXPECT_EQ(ReadFile(PreviousPath()), before);
            WriteLists(1, 7);
        }
        std::vector<std::string> aside = KeptAside();
        ASSERT_EQ(aside.size(), static_cast<size_t>(++kept));
        // Each damaged file has a name of its own, never reused.
        EXPECT_EQ(aside.back(), std::string(kProfileFilePrefix ".printers.QV17PS.profile.unreadable-") +
                                    std::to_string(kept) + ".plist");
        EXPECT_EQ(ReadFile(PrefsDir() + "/" + aside.back()), damage.content);
    }
}

// A file that reads in full, or none at all, is never kept aside.
TEST_F(ProfileFileSafetyTest, ReadableOrMissingFilesAreNotKeptAside)
{
    WriteLists(3, 0);
    WriteLists(4, 0);
    VxPListRemove(3);
    WriteLists(5, 0);
    EXPECT_TRUE(KeptAside().empty());
}

// Two panes backing up at once: the previous copy is at every moment one
// whole copy (a Cancel may restore it at any time), never a part, nothing,
// or two documents back to back.
TEST_F(ProfileFileSafetyTest, ConcurrentBackupsLeaveOneWholeCopy)
{
    WriteLists(500, 3);
    const std::string current = ReadFile(CurrentPath());
    VxPListSwapProfile(2);
    pid_t children[2];
    for (pid_t &child : children) {
        child = fork();
        if (child == 0) {
            for (int i = 0; i < 40; i++) {
                VxPListSwapProfile(2);
                if (ReadFile(PreviousPath()) != current)
                    _exit(1);
            }
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a pane saw a broken previous copy";
    }
    EXPECT_EQ(ReadFile(PreviousPath()), current);
    // No temporary file is left behind.
    int files = 0;
    for (const auto &item : fs::directory_iterator(PrefsDir()))
        files += item.is_regular_file() && item.path().extension() != ".lock" ? 1 : 0;
    EXPECT_EQ(files, 2);
}

// Paths that are not regular files: nothing blocks, nothing outside the
// preferences is created, filled or made writable, and a link to a regular
// file is written through.
TEST_F(ProfileFileSafetyTest, SpecialFilesAtTheListPath)
{
    auto list = NewList();
    FillList(list.get(), 2, 0);

    // A FIFO: reads fail at once, the backup copies nothing, writes refuse.
    ASSERT_EQ(mkfifo(CurrentPath().c_str(), 0644), 0);
    EXPECT_EQ(VxPListReadProfile_All(list.get(), list.get(), list.get()), -1);
    VxPListSwapProfile(2);
    EXPECT_FALSE(FileExists(PreviousPath()));
    EXPECT_EQ(VxPListWriteProfile_All(list.get(), list.get(), list.get()), -1);
    struct stat info;
    ASSERT_EQ(lstat(CurrentPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    unlink(CurrentPath().c_str());

    // A link to a device: no copy of it, no write to it, its mode unchanged.
    ASSERT_EQ(stat("/dev/null", &info), 0);
    const mode_t nullMode = info.st_mode;
    for (const char *device : {"/dev/zero", "/dev/null"}) {
        SCOPED_TRACE(device);
        ASSERT_EQ(symlink(device, CurrentPath().c_str()), 0);
        VxPListSwapProfile(2);
        EXPECT_FALSE(FileExists(PreviousPath()));
        EXPECT_EQ(VxPListIsAdminProfile(), 0);
        EXPECT_EQ(VxPListWriteProfile_All(list.get(), list.get(), list.get()), -1);
        ASSERT_EQ(lstat(CurrentPath().c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        unlink(CurrentPath().c_str());
    }
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_EQ(info.st_mode, nullMode);

    // A dangling link: its target is not created and the link stays.
    const std::string nowhere = home_ + "/nowhere/list.plist";
    ASSERT_EQ(symlink(nowhere.c_str(), CurrentPath().c_str()), 0);
    EXPECT_EQ(VxPListIsAdminProfile(), 0);
    EXPECT_EQ(VxPListWriteProfile_All(list.get(), list.get(), list.get()), -1);
    VxPListSwapProfile(2);
    EXPECT_FALSE(FileExists(home_ + "/nowhere"));
    EXPECT_TRUE(FileExists(CurrentPath()));
    unlink(CurrentPath().c_str());

    // A link to a regular file is written through, and the file keeps its
    // permissions.
    const std::string real = home_ + "/real.plist";
    WriteFile(real, "");
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    ASSERT_EQ(symlink(real.c_str(), CurrentPath().c_str()), 0);
    EXPECT_EQ(VxPListIsAdminProfile(), 1);
    ASSERT_EQ(VxPListWriteProfile_All(list.get(), list.get(), list.get()), 0);
    ASSERT_EQ(lstat(CurrentPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto back = NewList(), sim = NewList(), dst = NewList();
    ASSERT_EQ(VxPListReadProfile_All(back.get(), sim.get(), dst.get()), 0);
    EXPECT_TRUE(ListsEqual(*back, *list));
    // The empty file it replaced was kept aside beside it.
    EXPECT_TRUE(FileExists(home_ + "/real.unreadable-1.plist"));
    // A restore goes through the link too.
    VxPListSwapProfile(2);
    auto other = NewList();
    ASSERT_EQ(VxPListWriteProfile_All(other.get(), other.get(), other.get()), 0);
    VxPListSwapProfile(0);
    ASSERT_EQ(lstat(CurrentPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(VxPListReadProfile_All(back.get(), sim.get(), dst.get()), 0);
    EXPECT_TRUE(ListsEqual(*back, *list));
    unlink(CurrentPath().c_str());

    // A new file is rw-rw-r-- whatever the caller's mask.
    mode_t saved = umask(077);
    ASSERT_EQ(VxPListWriteProfile_All(list.get(), list.get(), list.get()), 0);
    umask(saved);
    ASSERT_EQ(stat(CurrentPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0664u);
}

// The parsed copy is used only while the file on disk is that version:
// after this process writes it, after another process replaces it, and after
// an in-place rewrite that keeps size and time stamp, readers see the new
// lists.
TEST_F(ProfileFileSafetyTest, ReadersAlwaysSeeTheFileOnDisk)
{
    auto a = NewList(), b = NewList(), empty = NewList();
    FillList(a.get(), 3, 1);
    FillList(b.get(), 3, 2);  // the same size as a when written
    ASSERT_EQ(VxPListWriteProfile_All(a.get(), empty.get(), empty.get()), 0);
    const std::string bytesA = ReadFile(CurrentPath());
    EXPECT_TRUE(ListsEqual(ReadRgb(), *a));

    // This process writes.
    ASSERT_EQ(VxPListWriteProfile_All(b.get(), empty.get(), empty.get()), 0);
    const std::string bytesB = ReadFile(CurrentPath());
    ASSERT_EQ(bytesA.size(), bytesB.size());
    EXPECT_TRUE(ListsEqual(ReadRgb(), *b));

    // Another process replaces the file (a new inode).
    WriteFile(CurrentPath() + ".a", bytesA);
    ASSERT_EQ(RunCommand("mv " + ShellQuote(CurrentPath() + ".a") + " " + ShellQuote(CurrentPath())), 0);
    EXPECT_TRUE(ListsEqual(ReadRgb(), *a));

    // Rewritten in place with the same size and time stamp.
    struct stat before;
    ASSERT_EQ(stat(CurrentPath().c_str(), &before), 0);
    EXPECT_TRUE(ListsEqual(ReadRgb(), *a));
    WriteFile(CurrentPath(), bytesB);
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, CurrentPath().c_str(), times, 0), 0);
    struct stat after;
    ASSERT_EQ(stat(CurrentPath().c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(ListsEqual(ReadRgb(), *b));

    // Rewritten in place long after its last change, size and time stamps
    // put back (cp -p): the parsed copy is no longer checked against the
    // bytes, so the change time must tell.
    struct timespec past[2] = {{before.st_atim.tv_sec - 3600, 0}, {before.st_mtim.tv_sec - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, CurrentPath().c_str(), past, 0), 0);
    EXPECT_TRUE(ListsEqual(ReadRgb(), *b));
    sleep(3);  // past the window in which a change is looked at byte by byte
    EXPECT_TRUE(ListsEqual(ReadRgb(), *b));
    WriteFile(CurrentPath() + ".a", bytesA);
    ASSERT_EQ(utimensat(AT_FDCWD, (CurrentPath() + ".a").c_str(), past, 0), 0);
    ASSERT_EQ(RunCommand("cp -p " + ShellQuote(CurrentPath() + ".a") + " " + ShellQuote(CurrentPath())), 0);
    EXPECT_TRUE(ListsEqual(ReadRgb(), *a));

    // Removed, and restored from the previous copy.
    VxPListSwapProfile(2);
    EXPECT_EQ(VxPListRemove(3), 1);
    EXPECT_EQ(ReadRgb().iNum, -1);
    VxPListSwapProfile(0);
    EXPECT_TRUE(ListsEqual(ReadRgb(), *a));
}

// A list with everything a text field can hold: what the writer must store
// byte for byte as the tree-building writer did.
void FillOddList(ProfileList *list)
{
    FillList(list, 12, 4);
    SetText(list->entry[0].ProfileName, "B\xC3\xBCro & <Druck> \"a\" 'b'");
    SetText(list->entry[1].ProfileName, "tab\there\nline\rreturn");
    SetText(list->entry[2].ProfileName, "\xEF\xBB\xBF" "after a mark");
    SetText(list->entry[3].ProfileName, "not UTF-8 \xFF");
    SetText(list->entry[4].ProfileName, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x96\xA8");
    SetText(list->entry[5].ProfileName, std::string(31, 'x').c_str());
    SetText(list->entry[6].ProfileName, "cut \xE2\x82");  // a character cut short
    list->entry[7].IndexOnDevice = INT32_MIN;
    list->entry[8].IndexOnDevice = INT32_MAX;
    list->entry[9].Location = -1;
    list->entry[10].InMenu = 0;  // stale fields in an empty slot
    list->entry[499].ProfileClass = 77;
    list->iNum = -3;
}

TEST(ProfileFileXml, DirectWriterMatchesTheTreeWriterByteForByte)
{
    auto full = std::make_unique<ProfileList[]>(3);
    for (int c = 0; c < 3; c++)
        FillList(&full[c], 500, c);
    auto odd = std::make_unique<ProfileList[]>(3);
    FillOddList(&odd[0]);
    FillList(&odd[2], 1, 9);
    // A field with no storable text at all is an empty dictionary.
    for (ProfileEntry &e : odd[1].entry)
        SetText(e.FileName, "\xC0");
    for (ProfileList *lists : {full.get(), odd.get()}) {
        const ProfileList *const three[3] = {&lists[0], &lists[1], &lists[2]};
        std::string direct, tree;
        vProfileWriteXml(three, &direct);
        ASSERT_TRUE(bProfileWriteXmlThroughTree(three, &tree));
        EXPECT_EQ(direct, tree);
    }
}

// The straight reader takes only the writer's exact form and reads it as the
// general reader does; anything else is left to the general reader.
TEST_F(ProfileFileSafetyTest, StraightReaderAgreesWithTheGeneralReader)
{
    auto lists = std::make_unique<ProfileList[]>(3);
    FillOddList(&lists[0]);
    FillList(&lists[1], 500, 1);
    ASSERT_EQ(VxPListWriteProfile_All(&lists[0], &lists[1], &lists[2]), 0);
    const std::string xml = ReadFile(CurrentPath());

    auto straight = std::make_unique<ProfileList[]>(3);
    ProfileList *const into[3] = {&straight[0], &straight[1], &straight[2]};
    // A text that is not UTF-8 is stored without its item, which the
    // straight reader leaves to the general one.
    EXPECT_FALSE(bProfileReadCanonicalXml(xml, into));
    SetText(lists[0].entry[3].ProfileName, "now UTF-8");
    SetText(lists[0].entry[6].ProfileName, "whole");
    std::string canonical;
    const ProfileList *const three[3] = {&lists[0], &lists[1], &lists[2]};
    vProfileWriteXml(three, &canonical);
    straight = std::make_unique<ProfileList[]>(3);
    ProfileList *const again[3] = {&straight[0], &straight[1], &straight[2]};
    ASSERT_TRUE(bProfileReadCanonicalXml(canonical, again));

    // The same file with a trailing comment goes the general way.
    WriteFile(CurrentPath(), canonical + "<!-- -->\n");
    for (int c = 0; c < 3; c++) {
        auto general = NewList();
        ASSERT_EQ(VxPListReadProfile_Dict(general.get(), c), 0);
        auto expected = NewList();
        *expected = straight[c];
        VxPlistCheckWithInMenu_Dict(expected.get());
        EXPECT_TRUE(ListsEqual(*general, *expected)) << c;
    }
    // Forms the writer never makes are refused.
    for (const char *from : {"<integer>501</integer>", "<string>P001_04.ICC</string>"}) {
        for (const char *to : {"<integer>+501</integer>", "<integer>0501</integer>", "<string>P001_04.IC&#67;</string>",
                               "<string>P001_04.ICC\r</string>"}) {
            std::string changed = canonical;
            size_t at = changed.find(from);
            ASSERT_NE(at, std::string::npos);
            changed.replace(at, std::strlen(from), to);
            straight = std::make_unique<ProfileList[]>(3);
            ProfileList *const other[3] = {&straight[0], &straight[1], &straight[2]};
            EXPECT_FALSE(bProfileReadCanonicalXml(changed, other)) << to;
        }
    }
}

} // namespace
