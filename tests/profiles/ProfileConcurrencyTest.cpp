// Many panes on one home at once: every change that reported success stays,
// one Profile Management window edits the list at a time, and its undo is
// never touched by another pane.
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "ProfileTestSupport.h"

namespace {

class ProfileConcurrencyTest : public ProfileHomeTest {
protected:
    // Forks count children running body(i); true when every one exited 0.
    template <typename Body>
    bool RunChildren(int count, Body body)
    {
        std::vector<pid_t> children;
        for (int i = 0; i < count; i++) {
            pid_t child = fork();
            if (child == 0)
                _exit(body(i));
            children.push_back(child);
        }
        bool ok = true;
        for (pid_t child : children) {
            int status = -1;
            waitpid(child, &status, 0);
            ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        return ok;
    }

    // Adds one user entry named after i to the RGB list, as a window save does.
    static int AddEntry(int i)
    {
        auto list = NewList();
        char name[16];
        std::snprintf(name, sizeof name, "P%03d.ICC", i);
        VxPListLock();  // the window's read of its list and its save, as one change
        VxPListReadProfile_Dict(list.get(), 0);
        SetEntry(list.get(), list->iNum, 500 + list->iNum, kInMenuUserListed, 2, name, name, kProfileLocationDisk);
        list->iNum++;
        SInt32 result = VxPListWriteProfile_Dict(list.get(), 0, nullptr, nullptr, nullptr);
        VxPListUnlock();
        return result == 0 ? 0 : 1;
    }

    int CountRgb()
    {
        auto list = NewList();
        return VxPListReadProfile_Dict(list.get(), 0) == 0 ? list->iNum : -1;
    }
};

// 30 processes, each a read-modify-write of the list file: all 30 entries
// stay, and so do the other classes that each of them rewrote.
TEST_F(ProfileConcurrencyTest, NoCommittedChangeIsLost)
{
    auto rgb = NewList(), sim = NewList(), dst = NewList();
    FillList(sim.get(), 4, 9);
    ASSERT_EQ(VxPListWriteProfile_All(rgb.get(), sim.get(), dst.get()), 0);
    EXPECT_TRUE(RunChildren(30, [](int i) {
        // A backup and a restore of nothing in between, as panes starting up do.
        VxPListSwapProfile(2);
        return AddEntry(i);
    }));
    EXPECT_EQ(CountRgb(), 30);
    auto back = NewList();
    ASSERT_EQ(VxPListReadProfile_Dict(back.get(), 1), 0);
    EXPECT_TRUE(ListsEqual(*back, *sim));
}

// While one window is open, a second cannot open, and the backups other panes
// take on start-up leave the open window's undo alone: its Cancel brings
// back the list from when it opened, and never undoes what an earlier
// window committed with OK.
TEST_F(ProfileConcurrencyTest, OneWindowAtATimeAndCancelUndoesOnlyItsOwn)
{
    ASSERT_EQ(AddEntry(0), 0);  // committed by an earlier window's OK

    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t window = fork();
    if (window == 0) {
        // The open window: claims the list, backs up, saves an edit, then
        // waits and cancels.
        char c = 0;
        bool ok = VxPListBeginWindowEdit() == 1;
        VxPListSwapProfile(2);
        ok = ok && AddEntry(1) == 0;
        ok = ok && write(toParent[1], "r", 1) == 1 && read(toChild[0], &c, 1) == 1;
        VxPListSwapProfile(0);
        VxPListRemove(2);
        VxPListEndWindowEdit();
        _exit(ok ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    EXPECT_EQ(CountRgb(), 2);
    // Another pane: no second window; its start-up backup changes nothing.
    EXPECT_TRUE(RunChildren(1, [](int) { return VxPListBeginWindowEdit() == 0 ? 0 : 1; }));
    const std::string undo = ReadFile(PreviousPath());
    VxPListSwapProfile(2);
    EXPECT_EQ(VxPListRemove(2), 0);
    EXPECT_EQ(ReadFile(PreviousPath()), undo);

    ASSERT_EQ(write(toChild[1], "c", 1), 1);
    int status = -1;
    waitpid(window, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(CountRgb(), 1);  // the cancelled edit is gone, the earlier OK stays
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);

    // Closed: the next window opens.
    EXPECT_EQ(VxPListBeginWindowEdit(), 1);
    VxPListEndWindowEdit();
}

} // namespace
