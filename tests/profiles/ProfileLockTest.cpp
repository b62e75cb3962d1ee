// The list's locks and undo against a hostile home and killed processes:
// lock files that are not regular files, locks kept by stopped processes, a
// window killed while open, leftovers of killed saves, and a walk of another
// process while a window is open.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ProfileFileInternal.h"
#include "ProfileFileProblem.h"
#include "ProfileTestSupport.h"
#include "../support/StoppedHolder.h"

namespace {

namespace fs = std::filesystem;

// Waits for child to end, at most seconds; kills it and answers -2 when it
// did not end, else its exit status (-1 for a signal).
int WaitBounded(pid_t child, int seconds)
{
    for (int i = 0; i < seconds * 100; i++) {
        int status = 0;
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        struct timespec pause = {0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -2;
}

// Runs body in a child process; its exit status (-2 when it did not end
// within a bounded time).
int InChild(const std::function<int()> &body, int seconds = 20)
{
    pid_t child = fork();
    if (child == 0)
        _exit(body());
    return WaitBounded(child, seconds);
}

class ProfileLockTest : public ProfileHomeTest {
protected:
    void SetUp() override
    {
        ProfileHomeTest::SetUp();
        VxPListSetLockWaitForTesting(300);
    }
    void TearDown() override
    {
        VxPListSetLockWaitForTesting(4000);
        ProfileHomeTest::TearDown();
    }

    std::string LockPath(bool window) const
    {
        return PrefsDir() + (window ? "/net.colorpane.printers.QV17PS.profile.window.lock"
                                    : "/net.colorpane.printers.QV17PS.profile.lock");
    }

    // Adds one user entry named name to the RGB list, as one locked change.
    static int AddEntry(const char *name)
    {
        auto list = NewList();
        if (!VxPListLock()) {
            VxPListUnlock();
            return 1;
        }
        VxPListReadProfile_Dict(list.get(), 0);
        SetEntry(list.get(), list->iNum, 500 + list->iNum, kInMenuUserListed, 2, name, name, kProfileLocationDisk);
        list->iNum++;
        SInt32 result = VxPListWriteProfile_Dict(list.get(), 0, nullptr, nullptr, nullptr);
        VxPListUnlock();
        return result == 0 ? 0 : 1;
    }

    std::vector<std::string> RgbNames()
    {
        auto list = NewList();
        std::vector<std::string> names;
        if (VxPListReadProfile_Dict(list.get(), 0) == 0) {
            for (int i = 0; i < list->iNum; i++)
                names.push_back(list->entry[i].FileName);
        }
        return names;
    }

    // A stopped child that keeps the list lock (or the window's claim).
    static std::function<bool()> Take(bool window)
    {
        return [window] { return window ? VxPListBeginWindowEdit() == 1 : VxPListLock() != 0; };
    }
    static void Kill(pid_t child)
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
};

// Each lock file replaced by something that is not a regular file of this
// user's: every change still runs under the lock, so ten parallel changes all
// stay, and a second window still cannot open while one is open.
TEST_F(ProfileLockTest, LockFilesThatAreNotRegularFilesAreReplaced)
{
    struct Case {
        const char *what;
        std::function<void(const std::string &)> place;
    };
    const std::string elsewhere = home_ + "/elsewhere";
    const Case cases[] = {
        {"an empty folder", [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }},
        {"a FIFO", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"a link to another file", [&](const std::string &p) {
             WriteFile(elsewhere, "");
             ASSERT_EQ(symlink(elsewhere.c_str(), p.c_str()), 0);
         }},
        {"a dangling link", [](const std::string &p) { ASSERT_EQ(symlink("/nonexistent/lock", p.c_str()), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(PrefsDir());
        fs::create_directories(PrefsDir());
        for (bool window : {false, true})
            c.place(LockPath(window));
        VxPListSetLockWaitForTesting(20000);  // ten processes queue for the lock

        std::vector<pid_t> children;
        for (int i = 0; i < 10; i++) {
            pid_t child = fork();
            if (child == 0) {
                char name[16];
                std::snprintf(name, sizeof name, "P%02d.ICC", i);
                _exit(AddEntry(name));
            }
            children.push_back(child);
        }
        for (pid_t child : children)
            EXPECT_EQ(WaitBounded(child, 20), 0);
        EXPECT_EQ(RgbNames().size(), 10u);

        VxPListSetLockWaitForTesting(300);
        StoppedHolder holder(Take(true));
        EXPECT_TRUE(holder.held());
        EXPECT_EQ(InChild([] { return VxPListBeginWindowEdit(); }), 0) << "a second window opened";
        holder.Release();
        for (bool window : {false, true}) {
            struct stat info;
            ASSERT_EQ(lstat(LockPath(window).c_str(), &info), 0);
            EXPECT_TRUE(S_ISREG(info.st_mode));
        }
        EXPECT_EQ(ReadFile(elsewhere), "");  // a link is replaced, never written through
    }
}

// A lock file left by another user (a run as root with this home) that this
// user cannot open is replaced; a folder with something in it cannot be, and
// then nothing is written and the window does not open, saying why.
TEST_F(ProfileLockTest, LockFilesOfAnotherUserAndFullFolders)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to leave a file of another user";
    for (bool window : {false, true}) {
        WriteFile(LockPath(window), "");
        ASSERT_EQ(chmod(LockPath(window).c_str(), 0600), 0);
    }
    ASSERT_EQ(RunCommand("chown -R nobody " + ShellQuote(home_) + " && chown root " +
                         ShellQuote(LockPath(false)) + " " + ShellQuote(LockPath(true))),
              0);
    EXPECT_EQ(InChild([] {
                  if (setgid(65534) != 0 || setuid(65534) != 0)
                      return 9;
                  if (AddEntry("USER.ICC") != 0)
                      return 1;
                  return VxPListBeginWindowEdit() == 1 ? 0 : 2;
              }),
              0);
    EXPECT_EQ(RgbNames(), std::vector<std::string>{"USER.ICC"});

    for (bool window : {false, true}) {
        fs::remove(LockPath(window));
        fs::create_directories(LockPath(window) + "/inside");
    }
    const std::string before = ReadFile(CurrentPath());
    EXPECT_EQ(AddEntry("LOST.ICC"), 1);
    EXPECT_EQ(ReadFile(CurrentPath()), before);
    std::string problem = VxPListWriteProblem(0, nullptr);
    EXPECT_NE(problem.find(LockPath(false)), std::string::npos) << problem;
    EXPECT_EQ(VxPListBeginWindowEdit(), -1);
    problem = VxPListLockProblem(VxPListWindowLockError(), true);
    EXPECT_NE(problem.find(LockPath(true) + ": "), std::string::npos) << problem;
}

// A stopped process that keeps the list lock holds nobody up for ever: a
// change waits a bounded time, writes nothing and says the list is in use.
TEST_F(ProfileLockTest, ALockKeptByAStoppedProcessIsWaitedForABoundedTime)
{
    ASSERT_EQ(AddEntry("KEEP.ICC"), 0);
    const std::string before = ReadFile(CurrentPath());
    StoppedHolder holder(Take(false));
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(InChild([] {
                  if (AddEntry("LOST.ICC") == 0)
                      return 1;
                  return VxPListWriteProblem(0, nullptr).find("in use by another program") != std::string::npos ? 0
                                                                                                             : 2;
              }),
              0);
    EXPECT_EQ(InChild([] {
                  const UInt32 failures = VxPListLockFailureCount();
                  VxPListSwapProfile(2);  // a walk's backup
                  return VxPListRemove(2) == 0 && VxPListLockFailureCount() == failures + 2 ? 0 : 1;
              }),
              0);
    holder.Release();
    EXPECT_EQ(ReadFile(CurrentPath()), before);
    EXPECT_FALSE(FileExists(PreviousPath()));
    EXPECT_EQ(AddEntry("NEXT.ICC"), 0);  // free again
}

// A window killed while open (after its backup and an unconfirmed Add): the
// next start puts the list back as Cancel would have.  A previous copy left
// by a walk without a window stays as it is.
TEST_F(ProfileLockTest, AKilledWindowsEditsAreTakenBackAtTheNextStart)
{
    ASSERT_EQ(AddEntry("KEEP.ICC"), 0);
    const std::string before = ReadFile(CurrentPath());
    for (bool fileBefore : {true, false}) {
        SCOPED_TRACE(fileBefore ? "a list before the window" : "no list before the window");
        if (!fileBefore)
            fs::remove(CurrentPath());
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t window = fork();
        if (window == 0) {
            bool ok = VxPListBeginWindowEdit() == 1;
            VxPListSwapProfile(2);
            ok = ok && AddEntry("UNSAVED.ICC") == 0;
            char c = ok ? 'y' : 'n';
            if (write(ready[1], &c, 1) != 1)
                _exit(1);
            pause();
            _exit(0);
        }
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        ASSERT_EQ(c, 'y');
        close(ready[0]);
        close(ready[1]);
        EXPECT_EQ(RgbNames().back(), "UNSAVED.ICC");
        // While it lives, a start leaves its undo alone.
        EXPECT_EQ(InChild([] { VxPListSwapProfile(2); return 0; }), 0);
        EXPECT_TRUE(FileExists(PreviousPath()) || !fileBefore);
        Kill(window);

        EXPECT_EQ(InChild([] { VxPListSwapProfile(2); return 0; }), 0);  // the next start's walk backup
        if (fileBefore)
            EXPECT_EQ(ReadFile(CurrentPath()), before);
        else
            EXPECT_FALSE(FileExists(CurrentPath()));
        EXPECT_EQ(ReadFile(LockPath(true)), "");
    }

    // A plain walk's copy: nothing is restored.
    ASSERT_EQ(AddEntry("KEEP.ICC"), 0);
    VxPListSwapProfile(2);
    ASSERT_EQ(AddEntry("MERGED.ICC"), 0);
    EXPECT_EQ(InChild([] { VxPListSwapProfile(2); return 0; }), 0);
    EXPECT_EQ(RgbNames(), (std::vector<std::string>{"KEEP.ICC", "MERGED.ICC"}));
}

// The temporary files of saves killed midway go at the next locked write;
// other files that look alike stay.
TEST_F(ProfileLockTest, StaleTemporaryFilesAreRemovedAtTheNextWrite)
{
    const std::string stale[] = {CurrentPath() + ".aB3xYz", PreviousPath() + ".Q1w2E3"};
    const std::string kept[] = {CurrentPath() + ".unreadable-1.plist", CurrentPath() + ".bak", PrefsDir() + "/x.plist.aB3xYz",
                                CurrentPath() + ".abc"};
    for (const std::string &path : stale)
        WriteFile(path, std::string(1000, 'x'));
    for (const std::string &path : kept)
        WriteFile(path, "keep");
    ASSERT_EQ(AddEntry("ONE.ICC"), 0);
    for (const std::string &path : stale)
        EXPECT_FALSE(FileExists(path)) << path;
    for (const std::string &path : kept)
        EXPECT_EQ(ReadFile(path), "keep") << path;
}

// An unreadable list is kept aside once per content, however often the same
// bytes come back (a window opened and cancelled over it each time).
TEST_F(ProfileLockTest, AnUnreadableListIsKeptOncePerContent)
{
    auto asides = [&] {
        int n = 0;
        for (const auto &item : fs::directory_iterator(PrefsDir()))
            n += item.path().string().find(".unreadable-") != std::string::npos ? 1 : 0;
        return n;
    };
    for (int round = 0; round < 3; round++) {
        WriteFile(CurrentPath() + ".new", "<plist>not a list");
        fs::rename(CurrentPath() + ".new", CurrentPath());  // a new file, same bytes
        ASSERT_EQ(AddEntry("ONE.ICC"), 0);
    }
    EXPECT_EQ(asides(), 1);
    WriteFile(CurrentPath(), "<plist>another damage");
    ASSERT_EQ(AddEntry("ONE.ICC"), 0);
    EXPECT_EQ(asides(), 2);
}

// Another process's walk merges while a window is open: the window's saves
// and its Cancel change only what the window changed, and the merge stays.
TEST_F(ProfileLockTest, AWalkWhileAWindowIsOpenSurvivesItsSavesAndCancel)
{
    auto rgb = NewList(), sim = NewList(), dst = NewList();
    SetEntry(rgb.get(), 0, 500, kInMenuUserListed, 2, "OLD.ICC", "Old", kProfileLocationDisk);
    SetEntry(rgb.get(), 1, 7, kInMenuPrinterHidden, 1, "PRN.ICC", "Printer", kProfileLocationDisk);
    rgb->iNum = 2;
    FillList(sim.get(), 3, 4);
    ASSERT_EQ(VxPListWriteProfile_All(rgb.get(), sim.get(), dst.get()), 0);

    // The window opens: backup, its own walk (nothing new), its session.
    ASSERT_EQ(VxPListBeginWindowEdit(), 1);
    VxPListSwapProfile(2);
    VxPListWindowSessionStart();
    auto working = NewList();
    ASSERT_EQ(VxPListReadProfile_Dict(working.get(), 0), 0);

    // Another process's walk: a new printer entry, PRN.ICC seen, a SIM entry.
    ASSERT_EQ(InChild([] {
                  auto l = std::make_unique<ProfileList[]>(3);
                  if (!VxPListLock() || VxPListReadProfile_All(&l[0], &l[1], &l[2]) != 0)
                      return 1;
                  SetEntry(&l[0], l[0].iNum++, 9, kInMenuPrinterHiddenSeen, 1, "WALK.ICC", "Walk", kProfileLocationDisk);
                  l[0].entry[1].InMenu = kInMenuPrinterHiddenSeen;
                  SetEntry(&l[1], l[1].iNum++, 10, kInMenuPrinterHiddenSeen, 3, "WALKS.ICC", "", kProfileLocationCard);
                  SInt32 r = VxPListWriteProfile_All(&l[0], &l[1], &l[2]);
                  VxPListUnlock();
                  return r == 0 ? 0 : 1;
              }),
              0);

    // The window renames OLD.ICC and adds NEW.ICC, saving after each.
    SetText(working->entry[0].ProfileName, "Renamed");
    ASSERT_EQ(VxPListWindowSave(working.get(), 0, nullptr, nullptr, nullptr), 0);
    SetEntry(working.get(), 2, 502, kInMenuUserListed, 2, "NEW.ICC", "New", kProfileLocationCard);
    working->iNum = 3;
    auto saved = std::make_unique<ProfileList[]>(3);
    ASSERT_EQ(VxPListWindowSave(working.get(), 0, &saved[0], &saved[1], &saved[2]), 0);
    auto now = NewList();
    ASSERT_EQ(VxPListReadProfile_Dict(now.get(), 0), 0);
    EXPECT_TRUE(ListsEqual(*now, saved[0]));
    EXPECT_EQ(RgbNames(), (std::vector<std::string>{"OLD.ICC", "PRN.ICC", "NEW.ICC", "WALK.ICC"}));
    EXPECT_STREQ(now->entry[0].ProfileName, "Renamed");
    EXPECT_EQ(now->entry[1].InMenu, kInMenuPrinterHiddenSeen);  // the walk's, not the window's stale state

    // Cancel: the rename and the add go, the walk's merge stays.
    VxPListWindowCancel();
    VxPListEndWindowEdit();
    EXPECT_EQ(RgbNames(), (std::vector<std::string>{"OLD.ICC", "PRN.ICC", "WALK.ICC"}));
    ASSERT_EQ(VxPListReadProfile_Dict(now.get(), 0), 0);
    EXPECT_STREQ(now->entry[0].ProfileName, "Old");
    EXPECT_EQ(now->entry[1].InMenu, kInMenuPrinterHiddenSeen);
    ASSERT_EQ(VxPListReadProfile_Dict(now.get(), 1), 0);
    EXPECT_EQ(now->iNum, 4);
    EXPECT_FALSE(FileExists(PreviousPath()));
}

// Without anything from another process, Cancel puts the previous copy back
// byte for byte, as it always did.
TEST_F(ProfileLockTest, ACancelWithNothingElseChangedRestoresTheCopyWhole)
{
    ASSERT_EQ(AddEntry("KEEP.ICC"), 0);
    const std::string before = ReadFile(CurrentPath());
    ASSERT_EQ(VxPListBeginWindowEdit(), 1);
    VxPListSwapProfile(2);
    VxPListWindowSessionStart();
    auto working = NewList();
    ASSERT_EQ(VxPListReadProfile_Dict(working.get(), 0), 0);
    std::memset(&working->entry[0], 0, sizeof working->entry[0]);
    working->iNum = 0;
    ASSERT_EQ(VxPListWindowSave(working.get(), 0, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(RgbNames().empty());
    VxPListWindowCancel();
    VxPListEndWindowEdit();
    EXPECT_EQ(ReadFile(CurrentPath()), before);
}

} // namespace
