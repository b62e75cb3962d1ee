// The pane's two views as a person meets them: the build into the host's pane,
// the titles, the view and tab switches, and the dialog command watcher.
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <vector>

#include "OptionCatalog.h"
#include "PaneFixture.h"
#include "PaneViews.h"
#include "ProfileMenus.h"

namespace {

// The tabs are numbered from 1, so tab t's pane is kTabPanes[t - 1]; ExpectShownTab and the
// content-area check rely on this order.
const ControlSlot kTabPanes[] = {kImageTabPaneSlot, kTextTabPaneSlot, kGraphicsTabPaneSlot, kSimulationTabPaneSlot};

// Compares all four edges; Rect has no equality operator.
bool SameRect(const Rect &a, const Rect &b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The pane in a dialog, reached by slot as well as by name.
class PaneViews : public PaneFixture {
protected:
    // Reads the control stored in the pane context under the slot, not the one found by resource
    // name.
    ControlRef Slot(ControlSlot slot) const { return Context()->controls[slot]; }
    PDEInstance *Instance() const { return static_cast<PDEInstance *>(pde); }
    // parent starts as null, so a failed GetSuperControl yields null.
    static ControlRef Super(ControlRef control)
    {
        ControlRef parent = nullptr;
        GetSuperControl(control, &parent);
        return parent;
    }
    // A control without a title gives the empty string; the copied title is released here.
    static std::string Title(ControlRef control)
    {
        CFStringRef title = nullptr;
        CopyControlTitleAsCFString(control, &title);
        std::string text = Text(title);
        if (title != nullptr)
            CFRelease(title);
        return text;
    }
    // The pane of the selected tab is the only one shown.
    void ExpectShownTab(SInt32 tab)
    {
        // The context's tab, the tab control's value and the visible pane must all agree: exactly
        // one of the four panes is shown, the one whose number equals tab.
        EXPECT_EQ(Context()->currentTab, tab);
        EXPECT_EQ(Value("AdvancedOptionsTab"), tab);
        for (SInt32 t = 1; t <= 4; ++t)
            EXPECT_EQ(bool(IsControlVisible(Slot(kTabPanes[t - 1]))), t == tab) << "tab " << t;
    }
    // Exactly one of the two view containers is visible at a time.
    void ExpectStandardShown(bool standard)
    {
        EXPECT_EQ(bool(IsControlVisible(Slot(kStandardOptionsPaneSlot))), standard);
        EXPECT_EQ(bool(IsControlVisible(Slot(kAdvancedOptionsPaneSlot))), !standard);
    }
    // The array reference accepts only a four-character literal plus its terminator, so a code of
    // the wrong length does not compile.
    void SendCommand(const char (&code)[5]) { TKUserSendCommand(window, FourCC(code)); }
};

// Titles of the controls that are not options.
const struct {
    // member points into TitleStrings, so the kept title for each button is read from the context
    // generically. For ManageProfileButton the key and the English text differ, which proves the
    // title goes through the string table and does not just show the key.
    ControlSlot slot;
    const char *key;
    CFStringRef TitleStrings::*member;
    const char *english; // the English string table's text for the key
} kButtonTitles[] = {
    {kGoToAdvancedOptionsButtonSlot, "Advanced Color Options", &TitleStrings::StandardButtonTitleStringRef,
     "Advanced Color Options"},
    {kGoToStandardOptionsButtonSlot, "Hide Advanced Options", &TitleStrings::AdvancedButtonTitleStringRef,
     "Hide Advanced Options"},
    {kManageProfileButtonSlot, "Management Profile", &TitleStrings::ManagementProfileButtonTitleStringRef,
     "Manage Profiles…"},
    {kDownloadManagerButtonSlot, "Download Manager", &TitleStrings::DownloadManagerButtonTitleStringRef,
     "Download Manager"},
};

TEST_F(PaneViews, BuildPutsBothViewsIntoTheHostPaneShowingTheStandardOne)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Every slot must be filled before the layout checks below dereference them.
    for (int slot = 0; slot < kControlSlotCount; ++slot)
        ASSERT_NE(Slot(ControlSlot(slot)), nullptr) << "slot " << slot;

    // The two containers sit in the host's pane; buttons and tab in their view.
    UInt16 children = 0;
    // The host pane holds exactly two children, the standard and the advanced containers;
    // everything else hangs below them.
    CountSubControls(hostPane, &children);
    EXPECT_EQ(children, 2);
    EXPECT_EQ(Super(Slot(kStandardOptionsPaneSlot)), hostPane);
    EXPECT_EQ(Super(Slot(kAdvancedOptionsPaneSlot)), hostPane);
    for (ControlSlot s : {kQuickColorPopupSlot, kBrightnessPopupSlot, kColorAsGrayCheckBoxSlot,
                          kGoToAdvancedOptionsButtonSlot, kColorSeparationCheckBoxSlot, kEconoModeCheckBoxSlot,
                          kEdgeTypePopupSlot})
        EXPECT_EQ(Super(Slot(s)), Slot(kStandardOptionsPaneSlot)) << "slot " << s;
    for (ControlSlot s : {kGoToStandardOptionsButtonSlot, kManageProfileButtonSlot, kDownloadManagerButtonSlot,
                          kAdvancedOptionsTabSlot})
        EXPECT_EQ(Super(Slot(s)), Slot(kAdvancedOptionsPaneSlot)) << "slot " << s;
    for (ControlSlot s : kTabPanes)
        EXPECT_EQ(Super(Slot(s)), Slot(kAdvancedOptionsTabSlot));

    ExpectStandardShown(true);
    EXPECT_EQ(Context()->currentTab, 1);
    EXPECT_EQ(Value("AdvancedOptionsTab"), 1);

    // The four panes share the tab's content area.
    Rect content, bounds;
    // Each of the four tab panes must equal the tab's content rectangle exactly, so switching tabs
    // never shifts the layout.
    ASSERT_EQ(GetTabContentRect(Slot(kAdvancedOptionsTabSlot), &content), noErr);
    for (ControlSlot s : kTabPanes)
        EXPECT_TRUE(SameRect(*GetControlBounds(Slot(s), &bounds), content)) << "slot " << s;

    // Every titled control shows the string the context keeps for it.
    for (const OptionInfo &o : kOptionCatalog) {
        // o.title selects the context's string for this option. The English table leaves option
        // titles unchanged, so both the kept string and the shown title equal the key.
        CFStringRef kept = Context()->titles.*(o.title);
        ASSERT_NE(kept, nullptr) << o.name;
        EXPECT_EQ(Text(kept), o.titleKey) << o.name;
        EXPECT_EQ(Title(Slot(o.slot)), o.titleKey) << o.name;
    }
    for (const auto &b : kButtonTitles) {
        EXPECT_EQ(Text(Context()->titles.*(b.member)), b.english);
        EXPECT_EQ(Title(Slot(b.slot)), b.english);
    }
}

TEST_F(PaneViews, TitlesComeFromTheBundlesStringTable)
{
    // A copy of the bundle whose string table translates two titles takes
    // the place of the built one.
    std::string dir = home + "/Translated.plugin";
    // Copies the built bundle's Info.plist and Resources into the test's home folder. The English
    // string table is then overwritten with one that translates only two keys.
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/Contents' && cp '" QV_BUNDLE_DIR "/Contents/Info.plist' '" + dir +
                           "/Contents/' && cp -r '" QV_BUNDLE_DIR "/Contents/Resources' '" + dir + "/Contents/'")
                              .c_str()),
              0);
    std::ofstream(dir + "/Contents/Resources/en.lproj/Localizable.strings")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>Quick Color:</key><string>Schnellfarbe:</string>"
           "<key>Hide Advanced Options</key><string>Weniger Optionen</string>"
           "</dict></plist>\n";
    // The fixture's bundle is released and replaced by the copy before Start, so the pane is built
    // from the altered string table.
    CFRelease(bundle);
    CFStringRef path = CFStringCreateWithCString(nullptr, dir.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, TRUE);
    bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    CFRelease(path);
    ASSERT_NE(bundle, nullptr);

    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Title(Slot(kQuickColorPopupSlot)), "Schnellfarbe:");
    EXPECT_EQ(Text(Context()->titles.QuickColorTitleStringRef), "Schnellfarbe:");
    EXPECT_EQ(Title(Slot(kGoToStandardOptionsButtonSlot)), "Weniger Optionen");
    EXPECT_EQ(Text(Context()->titles.AdvancedButtonTitleStringRef), "Weniger Optionen");
    // A key the table lacks is its own text.
    EXPECT_EQ(Title(Slot(kBrightnessPopupSlot)), "Brightness:");
}

// The host pane's rectangle and the offset the moved control is expected to get.
struct PlacementCase {
    Rect pane;
    SInt16 dh, dv;
};

TEST(AdjustControlBounds, MovesTheWindowLayoutIntoThePane)
{
    // The resource window's content is 440 x 310.
    const Rect windowBounds = {100, 100, 410, 540};
    const Rect control = {10, 20, 30, 60};
    // The window content is 440 wide and 310 tall. In the first case the pane is 480 x 300: the
    // extra 40 of width is split, giving dh = 7 + 20 = 27. It is 10 shorter, so the layout starts
    // at the pane's top, dv = 5. In the fourth case the pane is 440 x 321: dh = 4, and dv = 2 +
    // 11/2 = 7.
    const PlacementCase cases[] = {
        {{5, 7, 305, 487}, 7 + 20, 5},  // 40 wider, 10 lower: centred across, from the top down
        {{0, 0, 310, 440}, 0, 0},       // same size
        {{10, 30, 320, 430}, 30, 10},   // narrower: from the left edge
        {{2, 4, 323, 444}, 4, 2 + 5},   // 11 taller: half of it, rounded toward zero
        {{-8, -6, 292, 434}, -6, -8},   // smaller both ways, at negative coordinates
    };
    // Each case builds a fresh source window and host window and disposes of both, so no offset
    // carries over between cases.
    for (const PlacementCase &c : cases) {
        WindowRef window = nullptr, host = nullptr;
        ControlRef moved = nullptr, pane = nullptr;
        CreateNewWindow(0, 0, &windowBounds, &window);
        CreateUserPaneControl(window, &control, 0, &moved);
        Rect hostBounds = {0, 0, 400, 600};
        CreateNewWindow(0, 0, &hostBounds, &host);
        CreateUserPaneControl(host, &c.pane, 0, &pane);

        // The expected result is the control's resource rectangle moved by (dh, dv), whatever
        // rectangle the control had before.
        EXPECT_EQ(AdjustControlBounds(window, pane, moved), noErr);
        Rect got;
        GetControlBounds(moved, &got);
        Rect want = control;
        OffsetRect(&want, c.dh, c.dv);
        EXPECT_TRUE(SameRect(got, want)) << "pane " << c.pane.left << "," << c.pane.top << " -> " << got.left << ","
                                         << got.top;
        DisposeWindow(window);
        DisposeWindow(host);
    }
}

TEST_F(PaneViews, ViewSwitchKeepsTheCustomSetAndTheTab)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Only the Custom preset opens the advanced view.
    EXPECT_EQ(Click("GoToAdvancedOptionsButton"), errInvalidControlForUserInput);
    // The popup's maximum is the Custom preset; until it is chosen, the advanced button answers
    // errInvalidControlForUserInput.
    ASSERT_EQ(Click("QuickColorPopup", GetControl32BitMaximum(Control("QuickColorPopup"))), noErr);

    ASSERT_EQ(Click("GoToAdvancedOptionsButton"), noErr);
    ExpectStandardShown(false);
    ExpectShownTab(1);
    EXPECT_FALSE(IsControlVisible(Control("DownloadManagerButton")));
    EXPECT_TRUE(IsControlVisible(Control("ManageProfileButton")));

    // The person changes an image setting and looks at the graphics tab.
    SInt32 chosen = Value("ImageHalftonePopup") == 1 ? 2 : 1;
    // chosen always differs from the current value, so the later checks can tell whether the
    // change survived.
    ASSERT_EQ(Click("ImageHalftonePopup", chosen), noErr);
    ASSERT_EQ(Click("AdvancedOptionsTab", 3), noErr);
    ExpectShownTab(3);

    // Back: the advanced values become the Custom set, and redrawing the
    // standard view (which re-applies Custom) keeps the change.
    ASSERT_EQ(Click("GoToStandardOptionsButton"), noErr);
    ExpectStandardShown(true);
    // The test expects the image halftone choice at index 9 of CustomColorOptions once the person
    // returns to the standard view.
    EXPECT_EQ(CustomColorOptions[9], chosen);
    EXPECT_EQ(Value("ImageHalftonePopup"), chosen);

    // Forth again: nothing is stored, and the graphics tab is still the one shown.
    std::array<SInt32, kCustomColorOptionCount> before;
    // A snapshot of the Custom set, used to prove that opening the advanced view again writes
    // nothing.
    std::copy(std::begin(CustomColorOptions), std::end(CustomColorOptions), before.begin());
    ASSERT_EQ(Click("GoToAdvancedOptionsButton"), noErr);
    ExpectStandardShown(false);
    ExpectShownTab(3);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), std::begin(CustomColorOptions)));
}

// Counts the hits that reach the host's pane from one control.
struct HitCounter {
    ControlRef from;
    int hits;
};

// Counts only hits whose direct object is the watched control. It answers eventNotHandledErr, so
// other handlers still see the event.
OSStatus CountHits(EventHandlerCallRef, EventRef event, void *userData)
{
    auto *counter = static_cast<HitCounter *>(userData);
    ControlRef control = nullptr;
    if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof(control), nullptr,
                          &control) == noErr &&
        control == counter->from)
        ++counter->hits;
    return eventNotHandledErr;
}

TEST_F(PaneViews, TabClicksPassOnAndTheSelectedTabChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ShowAdvancedTab(1));
    // The handler sits on the host pane, so it counts only the tab hits that the pane's own
    // handling passes on.
    HitCounter counter = {Control("AdvancedOptionsTab"), 0};
    static const EventTypeSpec kHit = {kEventClassControl, kEventControlHit};
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallEventHandler(GetControlEventTarget(hostPane), NewEventHandlerUPP(CountHits), 1, &kHit, &counter,
                                  &handler),
              noErr);

    // Clicking the tab that is already selected still passes one hit up and leaves tab 1 shown.
    ASSERT_EQ(Click("AdvancedOptionsTab", 1), noErr);
    ExpectShownTab(1);
    EXPECT_EQ(counter.hits, 1);
    ASSERT_EQ(Click("AdvancedOptionsTab", 4), noErr);
    ExpectShownTab(4);
    EXPECT_EQ(counter.hits, 2);
    RemoveEventHandler(handler);
}

TEST_F(PaneViews, WatchedCommandsForgetTheSession)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Watched command codes are matched exactly: "HELP" differs from "help" only in case and is
    // not watched, and "ok!!" is not "ok  ".
    const struct {
        const char code[5];
        bool forgets;
    } cases[] = {
        {"help", true}, {"not!", true}, {"ok  ", true}, {"pfax", true}, {"prsv", true}, {"prvw", true},
        {"ok!!", false}, {"abcd", false}, {"HELP", false},
    };
    for (const auto &c : cases) {
        // The session is restored before every case, so each code is judged on its own.
        Context()->printSession = session;
        SendCommand(c.code);
        EXPECT_EQ(Context()->printSession == nullptr, c.forgets) << c.code;
    }
}

TEST_F(PaneViews, CloseThenOpenWatchesAgainWithoutBuildingAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ControlRef quick = Slot(kQuickColorPopupSlot);
    // After MyClose the help watcher is gone: the flag is 0, the ref is null, and "help" no longer
    // clears the session.
    ASSERT_EQ(MyClose(pde), noErr);
    EXPECT_EQ(Instance()->helpInstalled, 0);
    EXPECT_EQ(Instance()->helpHandlerRef, nullptr);
    Context()->printSession = session;
    SendCommand("help");
    EXPECT_EQ(Context()->printSession, session);

    // MyOpen installs the watcher again but builds nothing new: the host still has two children
    // and the popup is the same control as before.
    ASSERT_EQ(MyOpen(pde), noErr);
    EXPECT_EQ(Instance()->helpInstalled, 1);
    EXPECT_NE(Instance()->helpHandlerRef, nullptr);
    UInt16 children = 0;
    CountSubControls(hostPane, &children);
    EXPECT_EQ(children, 2);
    EXPECT_EQ(Slot(kQuickColorPopupSlot), quick);
    SendCommand("help");
    EXPECT_EQ(Context()->printSession, nullptr);
}

TEST_F(PaneViews, HostPaneOutlivingTheInstanceIgnoresHits)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The button is taken before MyTerminate, so the hit can still name it as its direct object.
    ControlRef button = Slot(kGoToStandardOptionsButtonSlot);
    ASSERT_EQ(MyTerminate(pde, noErr), noErr);
    pde = nullptr;
    EventRef event = nullptr;
    // A hand-made hit naming the button is sent straight to the host pane; once the instance is
    // gone, the pane must leave the hit unhandled.
    ASSERT_EQ(CreateEvent(nullptr, kEventClassControl, kEventControlHit, 0, 0, &event), noErr);
    SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof(button), &button);
    EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(hostPane)), eventNotHandledErr);
    ReleaseEvent(event);
}

TEST(DownloadManagerButton, MissingApplicationIsReported)
{
    // With no event, call ref or user data, the handler must report a real error, neither success
    // nor eventNotHandledErr.
    OSStatus status = DownloadManagerButtonEventHandlerProc(nullptr, nullptr, nullptr);
    EXPECT_NE(status, noErr);
    EXPECT_NE(status, eventNotHandledErr);
}

// The headless host clicks the controls by the names the resources give them.
TEST(ColorpaneViews, ClicksReachTheAdvancedViewByName)
{
    // mkdtemp fills in the X's; the folder serves as the host's home and is removed once the
    // output is read.
    char tmpl[] = "/tmp/qv-ui-host-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string cmd = QV_BINARY_DIR "/bin/colorpane --home '" + dir + "' --ppd '" QV_SOURCE_DIR
                      "/resources/ppd/ORVEN-QV17.ppd'"
                      " --click QuickColorPopup=4 --click GoToAdvancedOptionsButton --click AdvancedOptionsTab=3"
                      " --controls 2>/dev/null";
    std::string out;
    int status = -1;
    // All of stdout is collected. status stays -1 when popen fails or the child does not exit
    // normally.
    if (std::FILE *p = popen(cmd.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0)
            out.append(buffer, n);
        int st = pclose(p);
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    ASSERT_EQ(status, 0) << out;

    // name, value, maximum, enabled, visible
    std::map<std::string, std::vector<int>> controls;
    std::istringstream lines(out);
    std::string line;
    // Each line is a name, a tab, then numbers. Only lines with exactly four numbers (value,
    // maximum, enabled, visible) are kept, so index 0 is the value and index 3 is visibility.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        std::getline(fields, name, '\t');
        std::vector<int> v;
        for (int x; fields >> x;)
            v.push_back(x);
        if (v.size() == 4)
            controls[name] = v;
    }
    for (const char *name : {"AdvancedOptionsTab", "GraphicsTabPane", "ImageTabPane", "StandardOptionsPane",
                             "AdvancedOptionsPane", "QuickColorPopup"})
        ASSERT_EQ(controls.count(name), 1u) << name << " in\n" << out;
    // After the three clicks, tab 3 is selected: the graphics pane is visible, the image pane is
    // hidden, the advanced view is shown and the popup keeps the Custom value 4.
    EXPECT_EQ(controls["AdvancedOptionsTab"][0], 3);
    EXPECT_EQ(controls["GraphicsTabPane"][3], 1);
    EXPECT_EQ(controls["ImageTabPane"][3], 0);
    EXPECT_EQ(controls["StandardOptionsPane"][3], 0);
    EXPECT_EQ(controls["AdvancedOptionsPane"][3], 1);
    EXPECT_EQ(controls["QuickColorPopup"][0], 4);
}

} // namespace

namespace {

// Edges are inclusive, so a child exactly as large as its container counts as inside.
bool Inside(const Rect &inner, const Rect &outer)
{
    return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
           inner.right <= outer.right;
}

// Every control under container lies inside the control that holds it.
void ExpectNestedInside(ControlRef container)
{
    // Checks each child against its direct container, then recurses, so the whole tree under the
    // host pane is covered. Subcontrol indices start at 1.
    Rect outer;
    GetControlBounds(container, &outer);
    UInt16 count = 0;
    CountSubControls(container, &count);
    for (UInt16 i = 1; i <= count; ++i) {
        ControlRef child = nullptr;
        GetIndexedSubControl(container, i, &child);
        Rect inner;
        GetControlBounds(child, &inner);
        // A control without a resource name is reported as "?".
        char name[64] = "?";
        if (CFStringRef n = TKGetControlName(child))
            CFStringGetCString(n, name, sizeof name, kCFStringEncodingUTF8);
        EXPECT_TRUE(Inside(inner, outer)) << name << " at " << inner.left << ","
                                          << inner.top << " outside " << outer.left << "," << outer.top;
        ExpectNestedInside(child);
    }
}

} // namespace

// The dialog places the host's pane wherever its layout puts it; each view's
// controls, down to the popups on the tabs, land inside their containers.
TEST_F(PaneViews, ControlsLandInsideTheirContainersWhereverThePaneIs)
{
    // For the third pane (480 x 320), the standard container's expected offset is ((480 - 440) /
    // 2, (320 - 310) / 2) = (20, 5). The first two panes are exactly 440 x 310, so the expected
    // offset is (0, 0).
    const Rect panes[] = {
        {0, 0, 310, 440},     // at the window's corner
        {52, 37, 362, 477},   // away from it
        {60, 120, 380, 600},  // away and larger: centred
    };
    for (const Rect &pane : panes) {
        SCOPED_TRACE("pane at " + std::to_string(pane.left) + "," + std::to_string(pane.top));
        // Each round replaces the fixture's window with a 640 x 420 one and a new host pane at the
        // case's rectangle, then builds into it.
        DisposeWindow(window);
        Rect content = {0, 0, 420, 640};
        CreateNewWindow(0, 0, &content, &window);
        CreateUserPaneControl(window, &pane, 0, &hostPane);
        ASSERT_NO_FATAL_FAILURE(Start());
        ExpectNestedInside(hostPane);
        // The view's own container covers the pane's 440 x 310 where the pane has room.
        Rect standard;
        GetControlBounds(Slot(kStandardOptionsPaneSlot), &standard);
        EXPECT_EQ(standard.left - pane.left, ((pane.right - pane.left) - 440) / 2);
        EXPECT_EQ(standard.top - pane.top, ((pane.bottom - pane.top) - 310) / 2);
        // The instance is terminated and pde cleared each round, so the next Start builds anew in
        // the next window.
        MyTerminate(pde, noErr);
        pde = nullptr;
    }
}
