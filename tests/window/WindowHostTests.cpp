// colorpane's window actions: a person's session in the Profile Management
// window from the command line, with the profile list file checked after.
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include "WindowFixture.h"
#include "../support/StoppedHolder.h"

namespace {

class ColorpaneWindowTest : public WindowFixture {
protected:
    struct Result {
        int status = -1;
        std::string out, err;
    };
    // Runs colorpane on the sample PPD with the fixture's home folder, up to
    // the open Profile Management window, then args.
    Result Run(const std::string &args, bool openWindow = true)
    {
        std::string cmd = "timeout 120 " QV_BINARY_DIR "/bin/colorpane --home " + home + " --ppd " + SamplePPD() + " ";
        if (openWindow)
            cmd += "--click QuickColorPopup=4 --click GoToAdvancedOptionsButton --click ManageProfileButton ";
        cmd += args + " 2>" + home + "/err";
        Result r;
        if (std::FILE *p = popen(cmd.c_str(), "r")) {
            std::array<char, 4096> buf;
            size_t n;
            while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
                r.out.append(buf.data(), n);
            int st = pclose(p);
            r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        }
        r.err = Slurp(home + "/err");
        // Without an output option colorpane ends with the pane's identity.
        r.out = r.out.substr(0, r.out.find("creator: "));
        return r;
    }
    static std::string Tag(int index)
    {
        Str255 s;
        GetIndString(s, 130, SInt16(index));
        return std::string(reinterpret_cast<char *>(s + 1), s[0]);
    }
};

TEST_F(ColorpaneWindowTest, ManagesAListEndToEnd)
{
    WriteProfiles({User("PROF1.ICC", "One"), User("PROF2.ICC", "Two")}, {}, {});
    TKAddResourceBundle(bundle);
    Result r = Run("--row 2 --click DeleteButton --click AddButton --type 'ProfileNameEditText=My profile' "
                   "--type FileNameEditText=MY.ICC --click LocationPopup=2 --click OKLocalButton --tick 1 --list "
                   "--click OKOverallButton");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "0\t\tOne\tPROF1.ICC\tDisk\t" + Tag(2) + "\n" +
                         "1\t\tMy profile\tMY.ICC\tCard\t" + Tag(3) + "\n");
    Lists lists = ReadLists();
    ASSERT_EQ(lists.status, 0);
    EXPECT_EQ(lists[0].iNum, 2);
    EXPECT_STREQ(lists[0].entry[0].FileName, "PROF1.ICC");
    EXPECT_EQ(lists[0].entry[0].InMenu, kInMenuUserHidden);
    EXPECT_STREQ(lists[0].entry[1].FileName, "MY.ICC");
    EXPECT_STREQ(lists[0].entry[1].ProfileName, "My profile");
    EXPECT_EQ(lists[0].entry[1].IndexOnDevice, 501);
    EXPECT_EQ(lists[0].entry[1].Location, kProfileLocationCard);
    EXPECT_FALSE(Exists(PreviousFile()));
}

// --type sends letters beyond ASCII as a keyboard layout does: the name keeps
// them whole; a file name with them is no 8.3 name, so OK stays off.
TEST_F(ColorpaneWindowTest, TypedTextBeyondASCIIIsJudgedByTheFieldRules)
{
    TKAddResourceBundle(bundle);
    Result r = Run("--click AddButton --type 'ProfileNameEditText=Épreuve crème' "
                   "--type FileNameEditText=EPREUVE.ICC --click OKLocalButton --list --click OKOverallButton");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("1\t\tÉpreuve crème\tEPREUVE.ICC\tDisk\t", 0), 0u) << r.out;
    r = Run("--click AddButton --type 'ProfileNameEditText=Crème' --type FileNameEditText=CRÈME.ICC "
            "--click OKLocalButton --click CancelOverallButton");
    EXPECT_NE(r.err.find("OKLocalButton is disabled"), std::string::npos) << r.err;
}

TEST_F(ColorpaneWindowTest, ActionsRunningOutCancelTheWindow)
{
    WriteProfiles({User("PROF1.ICC", "One")}, {}, {});
    const std::string before = Slurp(CurrentFile());
    Result r = Run("--row 1 --click DeleteButton --choose-file " + home + "/NEW.ICC --click AddButton "
                   "--click BrowseButton --list");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("pressing CancelOverallButton"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Slurp(CurrentFile()), before);
}

// Edits that cannot be saved: colorpane says which file and why, and exits 1.
TEST_F(ColorpaneWindowTest, UnsavableEditsExitOne)
{
    const std::string list = CurrentFile();
    ASSERT_EQ(mkdir(list.c_str(), 0755), 0);
    Result r = Run("--click AddButton --type FileNameEditText=NEW.ICC --click OKLocalButton --click OKOverallButton");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("colorpane: The changes to the profiles could not be saved. " + list + ": Is a directory"),
              std::string::npos)
        << r.err;
    rmdir(list.c_str());
}

// A full list's Add is told and is no failure.
TEST_F(ColorpaneWindowTest, AddOnAFullListIsTold)
{
    std::vector<ProfileEntry> full;
    for (int i = 0; i < kProfileListSlots; ++i)
        full.push_back(User(("P" + std::to_string(i) + ".ICC").c_str(), "x"));
    WriteProfiles(full, {}, {});
    Result r = Run("--click AddButton --click OKOverallButton");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("colorpane: The list is full."), std::string::npos) << r.err;
}

TEST_F(ColorpaneWindowTest, RefusesActionsItCannotPerform)
{
    const struct {
        const char *args;
        bool openWindow;
        const char *message;
    } kCases[] = {
        {"--row 1", false, "not open"},
        {"--key FileNameEditText=200", true, "key code"},
        {"--type FileNameEditText", true, "NAME=VALUE"},
        {"--select FileNameEditText=a:b", true, "START"},
        {"--click NoSuchButton", true, "unknown control 'NoSuchButton'"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.args);
        Result r = Run(c.args, c.openWindow);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A disabled control is reported and the session goes on.
    Result r = Run("--click EditButton --click OKOverallButton");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("EditButton is disabled"), std::string::npos) << r.err;
}


// Panes of one user at once: only one window edits the list at a time, the
// others say so and open none; whatever a run saved with OK stays, and a
// Cancel puts back only its own window's changes.  The same when the lock
// files beside the list are not regular files (each is replaced).
TEST_F(ColorpaneWindowTest, ConcurrentPanesLoseNothingSaved)
{
    const std::string prefs = home + "/Library/Preferences/net.colorpane.printers.QV17PS.profile";
    struct Case {
        const char *what;
        int runs;
        std::function<void()> place;
    };
    const Case cases[] = {
        {"plain lock files", 30, [] {}},
        {"a FIFO as the window lock, a folder as the list lock", 10,
         [&] {
             ASSERT_EQ(mkfifo((prefs + ".window.lock").c_str(), 0644), 0);
             ASSERT_EQ(mkdir((prefs + ".lock").c_str(), 0755), 0);
         }},
        {"links as both locks", 10,
         [&] {
             ASSERT_EQ(symlink("/nonexistent", (prefs + ".window.lock").c_str()), 0);
             ASSERT_EQ(symlink(home.c_str(), (prefs + ".lock").c_str()), 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((prefs + ".window.lock").c_str());
        std::remove((prefs + ".lock").c_str());
        WriteProfiles({User("KEEP.ICC", "Kept")}, {}, {});
        std::remove((prefs + ".window.lock").c_str());
        std::remove((prefs + ".lock").c_str());
        c.place();
        // Which run gets the window is up to the scheduler: a batch may open
        // only Cancel runs.  The 30-run case starts further batches (each
        // with its own file names) until a run has saved with OK.
        std::vector<std::string> saved;
        int opened = 0;
        const int kBatches = c.runs == 30 ? 8 : 1;
        for (int batch = 0; batch < kBatches && saved.empty(); ++batch) {
            std::vector<std::FILE *> runs;
            std::vector<std::string> files;
            for (int i = 0; i < c.runs; ++i) {
                const bool ok = i % 3 != 0; // every third run ends with Cancel
                char name[16];
                std::snprintf(name, sizeof name, "%c%02d.ICC", 'P' + batch, i);
                files.push_back(name);
                std::string cmd = "timeout 120 " QV_BINARY_DIR "/bin/colorpane --home " + home + " --ppd " +
                                  SamplePPD() +
                                  " --click QuickColorPopup=4 --click GoToAdvancedOptionsButton"
                                  " --click ManageProfileButton --click AddButton --type FileNameEditText=" +
                                  name + " --click OKLocalButton" + (ok ? " --click OKOverallButton" : "") +
                                  " >/dev/null 2>" + home + "/err" + std::to_string(i);
                runs.push_back(popen(cmd.c_str(), "r"));
                ASSERT_NE(runs.back(), nullptr);
            }
            for (int i = 0; i < c.runs; ++i) {
                int st = pclose(runs[size_t(i)]);
                ASSERT_TRUE(WIFEXITED(st));
                const std::string err = Slurp(home + "/err" + std::to_string(i));
                if (WEXITSTATUS(st) == 0) {
                    ++opened;
                    if (i % 3 != 0)
                        saved.push_back(files[size_t(i)]);
                } else {
                    EXPECT_NE(err.find("being edited in another window"), std::string::npos) << err;
                }
            }
        }
        EXPECT_GT(opened, 0);
        if (c.runs == 30) {
            EXPECT_FALSE(saved.empty()) << "no run saved with OK in " << kBatches << " batches";
        }
        Lists lists = ReadLists();
        ASSERT_EQ(lists.status, 0);
        std::vector<std::string> names;
        for (int k = 0; k < lists[0].iNum; ++k)
            names.push_back(lists[0].entry[k].FileName);
        EXPECT_NE(std::find(names.begin(), names.end(), "KEEP.ICC"), names.end());
        for (const std::string &name : saved)
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " was saved and is lost";
        EXPECT_EQ(names.size(), saved.size() + 1) << "only what was saved with OK is in the list";
    }
}

// colorpane killed with its window open, after an Add that was not OK'd: the
// next colorpane puts the list back as the window's Cancel would have.
TEST_F(ColorpaneWindowTest, AKilledWindowsAddIsTakenBackAtTheNextStart)
{
    std::vector<ProfileEntry> many;
    for (int i = 0; i < 300; ++i) {
        char file[16];
        std::snprintf(file, sizeof file, "F%03d.ICC", i);
        many.push_back(User(file, "a rather long profile name"));
    }
    WriteProfiles(many, {}, {});
    const std::string before = Slurp(CurrentFile());
    // Its --list output fills the pipe that is never read, so it stays in the
    // window's modal loop until it is killed.
    std::string cmd = QV_BINARY_DIR "/bin/colorpane --home " + home + " --ppd " + SamplePPD() +
                      " --click QuickColorPopup=4 --click GoToAdvancedOptionsButton --click ManageProfileButton"
                      " --click AddButton --type FileNameEditText=UNSAVED.ICC --click OKLocalButton"
                      " --list --list --list --list --list --list 2>/dev/null";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pane = fork();
    if (pane == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    bool added = false;
    for (int i = 0; i < 6000 && !added; ++i) {
        std::vector<std::string> names = FileNames(0);
        added = std::find(names.begin(), names.end(), "UNSAVED.ICC") != names.end();
        if (!added)
            usleep(10000);
    }
    ASSERT_TRUE(added) << "the window's Add was not saved";
    kill(pane, SIGKILL);
    waitpid(pane, nullptr, 0);
    close(out[0]);

    Result r = Run("--summary", false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(CurrentFile()), before);
}

// Another program keeps the list lock (a stopped process): the window does
// not open and says why, after a bounded wait, and nothing is written.
TEST_F(ColorpaneWindowTest, AListKeptByAStoppedProgramDoesNotHoldTheWindowUp)
{
    WriteProfiles({User("KEEP.ICC", "Kept")}, {}, {});
    const std::string before = Slurp(CurrentFile());
    const std::string lock = home + "/Library/Preferences/net.colorpane.printers.QV17PS.profile.lock";
    StoppedHolder holder(StoppedHolder::Flock(lock));
    ASSERT_TRUE(holder.held());
    Result r = Run("--click AddButton --type FileNameEditText=LOST.ICC --click OKLocalButton --click OKOverallButton");
    holder.Release();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, 124) << "it waited for the lock for ever";
    EXPECT_NE(r.err.find("The profiles cannot be edited now. the profile list is in use by another program"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Slurp(CurrentFile()), before);
}

// The whole action list is checked before the pane starts: an action of the
// window while it is closed is refused with nothing written, while a window
// opened again takes its actions.
TEST_F(ColorpaneWindowTest, WindowActionsOutsideTheWindowAreRefusedBeforeAnythingIsWritten)
{
    WriteProfiles({User("PROF1.ICC", "One")}, {}, {});
    const std::string before = Slurp(CurrentFile());
    struct Case {
        const char *what;
        std::string args;
        bool openWindow;
        const char *message;
    } cases[] = {
        {"after OK", "--click AddButton --type FileNameEditText=NEW.ICC --click OKLocalButton --click OKOverallButton "
                     "--list", true, "--list acts in the Profile Management window after --click OKOverallButton closed it"},
        {"after Cancel", "--click CancelOverallButton --type FileNameEditText=X.ICC", true,
         "after --click CancelOverallButton closed it"},
        {"before it opens", "--row 1 --click ManageProfileButton", false, "which is not open"},
    };
    for (const Case &c : cases) {
        Result r = Run(c.args, c.openWindow);
        EXPECT_EQ(r.status, 2) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(Slurp(CurrentFile()), before) << c.what;
    }
    Result again = Run("--click CancelOverallButton --click ManageProfileButton --list --click CancelOverallButton");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("PROF1.ICC"), std::string::npos) << again.out;
}

} // namespace
