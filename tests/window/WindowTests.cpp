// The Profile Management window as a person uses it: opening over the
// printer walk's backup, the list view, add, edit, delete, the in-menu check
// box, switching lists, and closing with OK or Cancel, with the profile list
// file checked after each step.
#include <sys/stat.h>

#include <functional>

#include "ProfileFile.h"
#include "ProfileListView.h"
#include "WindowFixture.h"

namespace {

// Each test writes the three profile lists, then calls Open, which runs the given steps while the
// window is shown and closes it, with the named button where one is given. It then reads the list
// file back.
class ProfileWindowTest : public WindowFixture {
protected:
    // RGB: three user entries; SIM: one; DST: none.
    void WriteThree()
    {
        // PROF2 is the only entry on the card, so a test can tell by the Location popup which row
        // is selected.
        WriteProfiles({User("PROF1.ICC", "One"), User("PROF2.ICC", "Two", kProfileLocationCard), User("PROF3.ICC", "Three")},
                      {User("SIM1.ICC", "Sim")}, {});
    }
};

TEST_F(ProfileWindowTest, ShowsTheRgbListAndItsHelpTags)
{
    // Seven entries are written so that row 7 exists for the help tag queries. The printer entry
    // is hidden but seen, so it is shown with its tick cleared.
    WriteProfiles({User("PROF1.ICC", "One"), Printer(kInMenuPrinterHiddenSeen, "PRN.ICC", "Printer", 7),
                   User("P3.ICC", "3"), User("P4.ICC", "4"), User("P5.ICC", "5"), User("P6.ICC", "6"),
                   User("P7.ICC", "7")},
                  {}, {});
    Open([&] {
        // Each row comes back as one tab-separated string: tick, icon, profile name, file name,
        // location.
        std::vector<std::string> rows = Rows();
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[0], "1\t\tOne\tPROF1.ICC\tDisk");
        // The printer icon is not installed here: no icon, as for a missing file.
        EXPECT_EQ(rows[1], "0\t\tPrinter\tPRN.ICC\tDisk");
        // The file-name column of row 7 has a tag equal to the third string of kHelpTagStringList.
        // That Pascal string has its length in byte 0, so its text starts at third + 1 and is
        // third[0] bytes long.
        CFStringRef tag = TKDataBrowserCopyHelpTag(W("ProfileListBrowser"), 7, kEnumFileName);
        Str255 third;
        GetIndString(third, kHelpTagStringList, 3);
        EXPECT_EQ(Text(tag), std::string(reinterpret_cast<char *>(third + 1), third[0]));
        // A non-empty resource string keeps the comparison above from passing when both sides are
        // empty.
        EXPECT_GT(third[0], 0);
        if (tag != nullptr)
            CFRelease(tag);
        // The profile-name column of the same row has no tag.
        EXPECT_EQ(TKDataBrowserCopyHelpTag(W("ProfileListBrowser"), 7, kEnumProfileName), nullptr);
        // With no row selected, Edit, Delete and the local OK are all disabled.
        EXPECT_FALSE(EnabledW("EditButton"));
        EXPECT_FALSE(EnabledW("DeleteButton"));
        EXPECT_FALSE(EnabledW("OKLocalButton"));
    });
}

TEST_F(ProfileWindowTest, CancelAfterDeleteBringsTheEntryBack)
{
    WriteThree();
    // A byte-for-byte snapshot, so the check after Cancel proves the deleted entry came back
    // exactly as before.
    const std::string before = Slurp(CurrentFile());
    Open(
        [&] {
            // Row numbers start at 1. Selecting a row fills the edit fields with that entry.
            ASSERT_EQ(Row(2), noErr);
            EXPECT_EQ(FieldText("FileNameEditText"), "PROF2.ICC");
            EXPECT_EQ(FieldText("ProfileNameEditText"), "Two");
            ASSERT_EQ(ClickW("DeleteButton"), noErr);
            EXPECT_EQ(Rows().size(), 2u);
            // Saved at once.
            EXPECT_EQ(FileNames(kProfileClassRGB), (std::vector<std::string>{"PROF1.ICC", "PROF3.ICC"}));
        },
        "CancelOverallButton");
    // Cancel puts back the file as it was before the window opened, even though the delete was
    // already saved.
    EXPECT_EQ(Slurp(CurrentFile()), before);
    // Closing removes the backup file in both the Cancel and the OK case.
    EXPECT_FALSE(Exists(PreviousFile()));
}

TEST_F(ProfileWindowTest, OkKeepsTheDeleteAndThePopupsDropIt)
{
    WriteThree();
    // StartAdvanced fills the source profile popups from the list, so their items can be checked
    // after the window closes.
    ASSERT_NO_FATAL_FAILURE(StartAdvanced());
    // True when any item of the popup contains the file name.
    auto offers = [&](const char *file) {
        for (const std::string &item : Items("ImageRGBSourcePopup"))
            if (item.find(file) != std::string::npos)
                return true;
        return false;
    };
    // Checking this first makes the check after the delete show a change rather than an absence
    // from the start.
    ASSERT_TRUE(offers("PROF2.ICC"));
    Open([&] {
        ASSERT_EQ(Row(2), noErr);
        ASSERT_EQ(ClickW("DeleteButton"), noErr);
    });
    EXPECT_EQ(FileNames(kProfileClassRGB), (std::vector<std::string>{"PROF1.ICC", "PROF3.ICC"}));
    EXPECT_FALSE(offers("PROF2.ICC"));
    EXPECT_TRUE(offers("PROF3.ICC"));
    EXPECT_FALSE(Exists(PreviousFile()));
}

// An add goes into the first free slot of whichever list is shown.
TEST_F(ProfileWindowTest, AddLandsInTheFirstFreeSlot)
{
    // The RGB and DST lists hold the same three entries, so both adds should give the same result.
    WriteProfiles({User("A.ICC", "a"), User("B.ICC", "b"), User("C.ICC", "c")}, {},
                  {User("A.ICC", "a"), User("B.ICC", "b"), User("C.ICC", "c")});
    Open([&] {
        // Popup items 1 and 3 show the RGB and DST lists, which are the two classes read back
        // after the window closes.
        for (SInt32 popup : {1, 3}) {
            SCOPED_TRACE(popup);
            ASSERT_EQ(ClickW("ProfileListPopup", popup), noErr);
            ASSERT_EQ(ClickW("AddButton"), noErr);
            // During an add the list is locked and the fields are open for typing.
            EXPECT_FALSE(EnabledW("ProfileListBrowser"));
            EXPECT_TRUE(EnabledW("FileNameEditText"));
            ASSERT_EQ(Type("ProfileNameEditText", "New one"), noErr);
            ASSERT_EQ(Type("FileNameEditText", "NEW.ICC"), noErr);
            // Item 2 of the Location popup is the card, which is checked at the end as
            // kProfileLocationCard.
            ASSERT_EQ(ClickW("LocationPopup", 2), noErr);
            ASSERT_TRUE(EnabledW("OKLocalButton"));
            ASSERT_EQ(ClickW("OKLocalButton"), noErr);
            // Slots 0 to 2 are taken, so the first free slot is index 3 of the working list.
            EXPECT_EQ(PlistCurrentForDataBrowser.entry[3].DriverAvail, 3);
            EXPECT_EQ(Rows().size(), 4u);
            EXPECT_TRUE(EnabledW("AddButton"));
            // Confirming the add returns the buttons to their browsing state.
            EXPECT_FALSE(EnabledW("OKLocalButton"));
        }
    });
    // The file after closing holds the new entry at index 3 of both lists, each with a count of 4.
    Lists lists = ReadLists();
    for (int c : {kProfileClassRGB, kProfileClassDST}) {
        SCOPED_TRACE(c);
        const ProfileEntry &e = lists[c].entry[3];
        EXPECT_EQ(e.IndexOnDevice, 503);
        EXPECT_EQ(e.InMenu, kInMenuUserListed);
        EXPECT_EQ(e.ProfileClass, 2);
        EXPECT_EQ(e.Location, kProfileLocationCard);
        EXPECT_STREQ(e.FileName, "NEW.ICC");
        EXPECT_STREQ(e.ProfileName, "New one");
        EXPECT_EQ(lists[c].iNum, 4);
    }
}

TEST_F(ProfileWindowTest, EditingAPrinterEntryChangesOnlyItsName)
{
    WriteProfiles({Printer(kInMenuPrinterListedSeen, "PRN.ICC", "Printer", 7)}, {}, {});
    Open([&] {
        ASSERT_EQ(Row(1), noErr);
        // Delete stays disabled for a printer row, while Edit is enabled.
        EXPECT_FALSE(EnabledW("DeleteButton"));
        ASSERT_EQ(ClickW("EditButton"), noErr);
        EXPECT_FALSE(EnabledW("FileNameEditText"));
        EXPECT_FALSE(EnabledW("LocationPopup"));
        EXPECT_FALSE(EnabledW("BrowseButton"));
        EXPECT_TRUE(EnabledW("ProfileNameEditText"));
        // Type adds to the existing text, so "Printer" becomes "Printer 2".
        ASSERT_EQ(Type("ProfileNameEditText", " 2"), noErr);
        ASSERT_EQ(ClickW("OKLocalButton"), noErr);
    });
    Lists lists = ReadLists();
    const ProfileEntry &e = lists[kProfileClassRGB].entry[0];
    EXPECT_STREQ(e.ProfileName, "Printer 2");
    EXPECT_STREQ(e.FileName, "PRN.ICC");
    // The fields the edit could not reach keep what was written: disk, the in-menu state and
    // device index 7.
    EXPECT_EQ(e.Location, kProfileLocationDisk);
    EXPECT_EQ(e.InMenu, kInMenuPrinterListedSeen);
    EXPECT_EQ(e.IndexOnDevice, 7);
}

// An edit keeps the entry where it is: the Location popup follows the row
// selected.
TEST_F(ProfileWindowTest, EditingAUserEntryKeepsItsLocation)
{
    WriteThree();
    Open([&] {
        ASSERT_EQ(Row(1), noErr);
        // PROF1 is on disk, so the popup shows 1. PROF2 is on the card, so it shows 2.
        EXPECT_EQ(GetControl32BitValue(W("LocationPopup")), 1);
        ASSERT_EQ(Row(2), noErr);
        EXPECT_EQ(GetControl32BitValue(W("LocationPopup")), 2);
        ASSERT_EQ(ClickW("EditButton"), noErr);
        ASSERT_EQ(Type("ProfileNameEditText", " renamed"), noErr);
        ASSERT_EQ(ClickW("OKLocalButton"), noErr);
    });
    Lists lists = ReadLists();
    const ProfileEntry &e = lists[kProfileClassRGB].entry[1];
    EXPECT_STREQ(e.ProfileName, "Two renamed");
    EXPECT_STREQ(e.FileName, "PROF2.ICC");
    EXPECT_EQ(e.Location, kProfileLocationCard);
}

// Add and Edit put the keyboard focus in the name field; ending the add or
// edit takes it from the disabled fields.
TEST_F(ProfileWindowTest, AddAndEditFocusTheProfileName)
{
    WriteThree();
    Open([&] {
        // Returns the focused control, or null when no control has the focus.
        auto focus = [&] {
            ControlRef control = nullptr;
            EXPECT_EQ(GetKeyboardFocus(profileWindow, &control), noErr);
            return control;
        };
        EXPECT_EQ(focus(), nullptr);
        ASSERT_EQ(ClickW("AddButton"), noErr);
        EXPECT_EQ(focus(), W("ProfileNameEditText"));
        // The local Cancel ends the add and leaves no field focused.
        ASSERT_EQ(ClickW("CancelLocalButton"), noErr);
        EXPECT_EQ(focus(), nullptr);
        ASSERT_EQ(Row(1), noErr);
        ASSERT_EQ(ClickW("EditButton"), noErr);
        EXPECT_EQ(focus(), W("ProfileNameEditText"));
    });
}

// OK drops the printer entries that are neither listed nor seen, only in the
// list shown at that moment.
TEST_F(ProfileWindowTest, UnseenPrinterEntrySurvivesOkOnlyWhenAnotherListIsShown)
{
    // The only SIM entry is a printer entry that is neither listed nor seen.
    WriteProfiles({User("A.ICC", "a")}, {Printer(kInMenuPrinterHidden, "OLD.ICC", "Old", 3)}, {});
    // The window opens on the RGB list, so this close leaves the SIM list untouched.
    Open([] {});
    EXPECT_EQ(FileNames(kProfileClassSIM), std::vector<std::string>{"OLD.ICC"});
    // Item 2 shows the SIM list, so this close drops the entry. The RGB entry stays.
    Open([&] { ASSERT_EQ(ClickW("ProfileListPopup", 2), noErr); });
    EXPECT_TRUE(FileNames(kProfileClassSIM).empty());
    EXPECT_EQ(FileNames(kProfileClassRGB), std::vector<std::string>{"A.ICC"});
}

TEST_F(ProfileWindowTest, SwitchingListsSavesTheShownOneFirst)
{
    WriteProfiles({User("A.ICC", "a")}, {}, {User("D.ICC", "d")});
    Open(
        [&] {
            // Tick(1) clears the in-menu box of row 1, shown as "0" in the first field.
            ASSERT_EQ(Tick(1), noErr);
            EXPECT_EQ(Rows()[0].substr(0, 2), "0\t");
            // Only the working list has it so far.
            EXPECT_EQ(ReadLists()[kProfileClassRGB].entry[0].InMenu, kInMenuUserListed);
            ASSERT_EQ(ClickW("ProfileListPopup", 3), noErr);
            // Switching to the DST list saved the RGB list with the entry hidden.
            EXPECT_EQ(ReadLists()[kProfileClassRGB].entry[0].InMenu, kInMenuUserHidden);
            ASSERT_EQ(Rows().size(), 1u);
            EXPECT_EQ(Rows()[0], "1\t\td\tD.ICC\tDisk");
        },
        "OKOverallButton");
    EXPECT_EQ(ReadLists()[kProfileClassRGB].entry[0].InMenu, kInMenuUserHidden);
}

TEST_F(ProfileWindowTest, TickingAPrinterEntrySelectsItAlone)
{
    WriteProfiles({User("A.ICC", "a"), Printer(kInMenuPrinterHiddenSeen, "PRN.ICC", "Printer", 7)}, {}, {});
    Open([&] {
        ASSERT_EQ(Row(1), noErr);
        // Ticking a printer row both lists it and moves the selection to that row, deselecting row
        // 1.
        ASSERT_EQ(Tick(2), noErr);
        EXPECT_EQ(PlistCurrentForDataBrowser.entry[1].InMenu, kInMenuPrinterListedSeen);
        EXPECT_EQ(Rows()[1].substr(0, 2), "1\t");
        ControlRef browser = W("ProfileListBrowser");
        EXPECT_FALSE(IsDataBrowserItemSelected(browser, 1));
        EXPECT_TRUE(IsDataBrowserItemSelected(browser, 2));
        EXPECT_TRUE(EnabledW("EditButton"));
        EXPECT_FALSE(EnabledW("DeleteButton"));
        EXPECT_EQ(FieldText("FileNameEditText"), "PRN.ICC");
    });
}

// Entries whose file name the printer cannot take vanish from the view and,
// at the next save, from the file.
TEST_F(ProfileWindowTest, BadFileNamesAreDroppedFromTheView)
{
    // MYPROFILE.ICC has nine characters before the dot, while OK.ICC has two.
    WriteProfiles({User("MYPROFILE.ICC", "long"), User("OK.ICC", "fine")}, {}, {});
    Open([&] {
        ASSERT_EQ(Rows().size(), 1u);
        EXPECT_EQ(Rows()[0], "1\t\tfine\tOK.ICC\tDisk");
    });
    // The close saved the list, so the dropped entry is gone from the file as well.
    EXPECT_EQ(FileNames(kProfileClassRGB), std::vector<std::string>{"OK.ICC"});
}

// The popups' selections follow their profiles when the edits move them.
TEST_F(ProfileWindowTest, PopupSelectionMovedByTheEditsIsRestored)
{
    WriteThree();
    ASSERT_NO_FATAL_FAILURE(StartAdvanced());
    // Popup items up to base are PPD choices. Item base + n is the n-th listed custom profile, so
    // base + 3 is PROF3.
    const SInt32 base = Context()->profileMenuBaseCounts[0];
    ASSERT_EQ(Click("ImageRGBSourcePopup", base + 3), noErr);
    Open([&] {
        ASSERT_EQ(Row(1), noErr);
        // Deleting PROF1 moves PROF3 from base + 3 to base + 2. Items is zero-based, so index base
        // + 1 holds that item.
        ASSERT_EQ(ClickW("DeleteButton"), noErr);
    });
    EXPECT_EQ(Value("ImageRGBSourcePopup"), base + 2);
    EXPECT_NE(Items("ImageRGBSourcePopup")[size_t(base + 1)].find("PROF3.ICC"), std::string::npos);
}

TEST_F(ProfileWindowTest, CancelRemovesAFileThatDidNotExistBefore)
{
    // No list file is written first, so the add's save creates one.
    Open(
        [&] {
            ASSERT_EQ(ClickW("AddButton"), noErr);
            ASSERT_EQ(Type("FileNameEditText", "NEW.ICC"), noErr);
            ASSERT_EQ(ClickW("OKLocalButton"), noErr);
            // The add is saved before the window closes.
            ASSERT_EQ(FileNames(kProfileClassRGB), std::vector<std::string>{"NEW.ICC"});
        },
        "CancelOverallButton");
    // Cancel removes the file the window created, leaving none behind.
    EXPECT_FALSE(Exists(CurrentFile()));
    EXPECT_FALSE(Exists(PreviousFile()));
}

// A full list: every row shows and can be selected; Add says the list is
// full and changes nothing.
TEST_F(ProfileWindowTest, FullList)
{
    std::vector<ProfileEntry> full;
    // Writes entries P0.ICC onward until every slot is taken. The last row being P499.ICC shows
    // there are 500 slots.
    for (int i = 0; i < kProfileListSlots; ++i) {
        char name[16];
        // Sixteen bytes hold the longest name, "P499.ICC", with its terminator.
        std::snprintf(name, sizeof name, "P%d.ICC", i);
        full.push_back(User(name, "x"));
    }
    WriteProfiles(full, {}, {});
    const std::string before = Slurp(CurrentFile());
    Open(
        [&] {
            std::vector<std::string> rows = Rows();
            ASSERT_EQ(rows.size(), size_t(kProfileListSlots));
            EXPECT_EQ(rows.back(), "1\t\tx\tP499.ICC\tDisk");
            ASSERT_EQ(Row(kProfileListSlots), noErr);
            EXPECT_TRUE(EnabledW("EditButton"));
            EXPECT_EQ(FieldText("FileNameEditText"), "P499.ICC");
            // Selecting past the last row fails.
            EXPECT_NE(Row(kProfileListSlots + 1), noErr);

            ASSERT_TRUE(alerts.empty());
            ASSERT_EQ(ClickW("AddButton"), noErr);
            ASSERT_EQ(alerts.size(), 1u);
            // An alert string carries the message before '|' and the detail after it.
            EXPECT_EQ(alerts[0].substr(0, alerts[0].find('|')), "The list is full.");
            // The full-list alert leaves the window browsing, with no add started.
            EXPECT_FALSE(EnabledW("FileNameEditText"));
            EXPECT_TRUE(EnabledW("AddButton"));
            EXPECT_EQ(Rows().size(), size_t(kProfileListSlots));
        },
        "CancelOverallButton");
    EXPECT_EQ(Slurp(CurrentFile()), before);
}

// With the list file turned unwritable while the window is open, the window
// goes on with its working list and the backup stays for the user.
TEST_F(ProfileWindowTest, UnwritableListFileLosesNothing)
{
    WriteThree();
    const std::string before = Slurp(CurrentFile());
    Open([&] {
        // A folder in the file's place: the write probe fails, as for a file
        // without write permission (which root would ignore).
        std::remove(CurrentFile().c_str());
        // 0755 lets the folder be listed and removed again at the end of the test.
        ASSERT_EQ(mkdir(CurrentFile().c_str(), 0755), 0);
        ASSERT_EQ(Row(1), noErr);
        ASSERT_EQ(ClickW("DeleteButton"), noErr);
        EXPECT_EQ(Rows().size(), 2u);
        // The person is told, naming the file and the reason, once.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], "The changes to the profiles could not be saved.|" + CurrentFile() + ": Is a directory");
        ASSERT_EQ(ClickW("AddButton"), noErr);
        ASSERT_EQ(Type("FileNameEditText", "NEW.ICC"), noErr);
        ASSERT_EQ(ClickW("OKLocalButton"), noErr);
        EXPECT_EQ(Rows().size(), 3u);
        ASSERT_EQ(ClickW("ProfileListPopup", 2), noErr);
        // The add and the list switch also fail to save, but they add no second alert.
        EXPECT_EQ(alerts.size(), 1u);
    });
    // The backup still holds the list as it was before the window opened.
    EXPECT_EQ(Slurp(PreviousFile()), before);
    // Removes the folder that stood in for the list file, so later tests can write the file.
    rmdir(CurrentFile().c_str());
}

// Homes whose list file cannot be written: the first save says so, with the
// file and the reason.
TEST_F(ProfileWindowTest, UnsavableHomesAreTold)
{
    // The home alone is 5 + 240 = 245 bytes, so the list file path below it passes 255.
    const std::string longHome = "/tmp/" + std::string(240, 'h');
    // Each case breaks the path to the list file in a different way, paired with the reason the
    // alert must contain.
    const struct {
        const char *what;
        std::function<std::string(const std::string &)> prepare; // returns the home to use
        const char *reason;
    } kCases[] = {
        {"a file in the preferences folder's place",
         [](const std::string &h) {
             // A plain file replaces the preferences folder, so the path below it cannot be a
             // directory.
             std::system(("rm -rf " + h + "/Library/Preferences && touch " + h + "/Library/Preferences").c_str());
             return h;
         },
         "Not a directory"},
        {"a home that is a file",
         [](const std::string &h) {
             // The new home is itself a regular file.
             std::ofstream(h + "/plain") << "x";
             return h + "/plain";
         },
         "Not a directory"},
        {"a pipe in the list file's place",
         [](const std::string &h) {
             const std::string other = h + "/pipe";
             // A FIFO sits at the list file's own path, under a separate home.
             std::system(("mkdir -p " + other + "/Library/Preferences && mkfifo " + other +
                          "/Library/Preferences/" kProfileFilePrefix ".printers.QV17PS.profile.plist")
                             .c_str());
             return other;
         },
         "not a regular file"},
        {"a path over 255 bytes", [&](const std::string &) { return longHome; }, "longer than 255 bytes"},
    };
    // A copy of the fixture's home, from which each case builds its own home.
    const std::string base = home;
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so alerts[0] belongs to this case.
        alerts.clear();
        VxPListSetHomeDirectoryForTesting(c.prepare(base).c_str());
        Open([&] {
            // The add gives the first save, and that save is what raises the alert.
            ASSERT_EQ(ClickW("AddButton"), noErr);
            ASSERT_EQ(Type("FileNameEditText", "NEW.ICC"), noErr);
            ASSERT_EQ(ClickW("OKLocalButton"), noErr);
        });
        ASSERT_FALSE(alerts.empty());
        EXPECT_EQ(alerts[0].substr(0, alerts[0].find('|')), "The changes to the profiles could not be saved.");
        EXPECT_NE(alerts[0].find(c.reason), std::string::npos) << alerts[0];
    }
    // Puts the list code back on the fixture's home after the last case.
    VxPListSetHomeDirectoryForTesting(home.c_str());
}

} // namespace
