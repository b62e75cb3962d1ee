// colorpane's window actions: a person's session in the Profile Management
// window from the command line, with the profile list file checked after.
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>

#include "WindowFixture.h"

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
        std::string cmd = QV_BINARY_DIR "/bin/colorpane --home " + home + " --ppd " + SamplePPD() + " ";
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
// Cancel puts back only its own window's changes.
TEST_F(ColorpaneWindowTest, ConcurrentPanesLoseNothingSaved)
{
    WriteProfiles({User("KEEP.ICC", "Kept")}, {}, {});
    constexpr int kRuns = 30;
    std::vector<std::FILE *> runs;
    for (int i = 0; i < kRuns; ++i) {
        const bool ok = i % 3 != 0; // every third run ends with Cancel
        char name[16];
        std::snprintf(name, sizeof name, "P%02d.ICC", i);
        std::string cmd = QV_BINARY_DIR "/bin/colorpane --home " + home + " --ppd " + SamplePPD() +
                          " --click QuickColorPopup=4 --click GoToAdvancedOptionsButton --click ManageProfileButton"
                          " --click AddButton --type FileNameEditText=" + name + " --click OKLocalButton" +
                          (ok ? " --click OKOverallButton" : "") + " >/dev/null 2>" + home + "/err" +
                          std::to_string(i);
        runs.push_back(popen(cmd.c_str(), "r"));
        ASSERT_NE(runs.back(), nullptr);
    }
    std::vector<std::string> saved;
    for (int i = 0; i < kRuns; ++i) {
        int st = pclose(runs[size_t(i)]);
        ASSERT_TRUE(WIFEXITED(st));
        const std::string err = Slurp(home + "/err" + std::to_string(i));
        if (WEXITSTATUS(st) == 0) {
            if (i % 3 != 0)
                saved.push_back(i < 10 ? "P0" + std::to_string(i) + ".ICC" : "P" + std::to_string(i) + ".ICC");
        } else {
            EXPECT_NE(err.find("being edited in another window"), std::string::npos) << err;
        }
    }
    EXPECT_FALSE(saved.empty());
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
