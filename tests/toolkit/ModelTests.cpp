// The control model: value ranges, popup menus, observers, embedding into
// another window and what disposing of a window leaves behind.
#include "ToolkitTestSupport.h"

#include <algorithm>

using namespace tktest;

namespace {

// Runs on the window PanesWindow builds; named() and probes come from there.
class Model : public PanesWindow {};

TEST_F(Model, ValuesStayWithinTheRange)
{
    ControlRef box = named("GrayCheckBox"); // 0..1
    struct Case {
        SInt32 minimum, maximum, set, expected;
    } cases[] = {
        {0, 1, 5, 1},     {0, 1, -3, 0},         {1, 3, 2, 2},
        {1, 0, 5, 1},     // empty range: the minimum
        {-70000, 70000, -69999, -69999},
    };
    for (const Case &c : cases) {
        SetControl32BitMinimum(box, c.minimum);
        SetControl32BitMaximum(box, c.maximum);
        SetControl32BitValue(box, c.set);
        EXPECT_EQ(c.expected, GetControl32BitValue(box)) << c.minimum << ".." << c.maximum << " set " << c.set;
    }

    // A new bound pulls the value in.
    SetControl32BitMinimum(box, 0);
    SetControl32BitMaximum(box, 10);
    SetControl32BitValue(box, 8);
    // Lowering the maximum to 5 pulls the value 8 down to it. Raising the minimum to 6 then pulls
    // 5 up. The 16-bit setters move the same bounds.
    SetControlMaximum(box, 5);
    EXPECT_EQ(5, GetControlValue(box));
    SetControlMinimum(box, 6);
    EXPECT_EQ(6, GetControl32BitValue(box));
}

TEST_F(Model, SixteenBitCallsShareTheThirtyTwoBitFields)
{
    ControlRef box = named("GrayCheckBox");
    SetControl32BitMaximum(box, 100000);
    SetControl32BitValue(box, 70000);
    // The 16-bit getters truncate rather than clamp: SInt16(70000) is 70000 - 65536 = 4464, and
    // SInt16(100000) is 100000 - 131072 = -31072.
    EXPECT_EQ(SInt16(70000), GetControlValue(box));
    EXPECT_EQ(SInt16(100000), GetControlMaximum(box));
    SetControlValue(box, -2);
    // A 16-bit set is still clamped to the 32-bit minimum, 0 here. Once the minimum is -5, the
    // same -2 stays.
    EXPECT_EQ(0, GetControl32BitValue(box));
    SetControlMinimum(box, -5);
    SetControlValue(box, -2);
    EXPECT_EQ(-2, GetControl32BitValue(box));
}

// The texts of a menu, joined by commas.
std::string itemsOf(MenuRef menu)
{
    std::string out;
    // Menu items are numbered from 1. CountMenuItems is read again on every pass, and item text is
    // assumed to fit 64 bytes.
    for (UInt16 i = 1; i <= CountMenuItems(menu); ++i) {
        CFStringRef text = nullptr;
        EXPECT_EQ(noErr, CopyMenuItemTextAsCFString(menu, i, &text));
        char buffer[64];
        CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
        CFRelease(text);
        out += (i > 1 ? "," : "") + std::string(buffer);
    }
    return out;
}

TEST_F(Model, PopupMenusHoldTheirItems)
{
    ControlRef popup = named("ColorPopup");
    MenuRef menu = GetControlPopupMenuHandle(popup);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(nullptr, GetControlPopupMenuHandle(named("GrayCheckBox")));
    EXPECT_EQ("Red,Green,Blue", itemsOf(menu));
    // The popup's maximum is its item count.
    EXPECT_EQ(3, GetControl32BitMaximum(popup));

    CFStringRef out = nullptr;
    EXPECT_EQ(menuItemNotFoundErr, CopyMenuItemTextAsCFString(menu, 0, &out));
    EXPECT_EQ(menuItemNotFoundErr, CopyMenuItemTextAsCFString(menu, 4, &out));
    // Out-of-range indices 0 and 4 fail and leave out null.
    EXPECT_EQ(nullptr, out);

    DeleteMenuItems(menu, 1, 2);
    EXPECT_EQ("Blue", itemsOf(menu));
    // A count past the end removes only what is there.
    DeleteMenuItems(menu, 1, 50); // more than there are
    EXPECT_EQ(0, CountMenuItems(menu));

    CFMutableStringRef text = CFStringCreateMutable(nullptr, 0);
    CFStringAppendCString(text, "Cyan", kCFStringEncodingUTF8);
    MenuItemIndex index = 0;
    EXPECT_EQ(noErr, AppendMenuItemTextWithCFString(menu, text, 0, 0, &index));
    EXPECT_EQ(1, index);
    CFStringAppendCString(text, "!", kCFStringEncodingUTF8); // the menu keeps its own copy
    CFRelease(text);
    EXPECT_EQ("Cyan", itemsOf(menu));
    EXPECT_EQ(paramErr, AppendMenuItemTextWithCFString(menu, nullptr, 0, 0, &index));
}

struct Change {
    ControlRef control;
    TKChange change;
    SInt32 valueThen;
    bool operator==(const Change &) const = default;
};

void recordChange(ControlRef control, TKChange change, void *userData)
{
    auto *changes = static_cast<std::vector<Change> *>(userData);
    changes->push_back({control, change, change == kTKChangeDisposed ? 0 : GetControl32BitValue(control)});
}

// Each observer call comes after its change is applied, so valueThen already shows the new value.
TEST_F(Model, ObserversHearOfEveryChangeAfterItIsMade)
{
    std::vector<Change> changes;
    int id = TKAddObserver(recordChange, &changes);
    ControlRef popup = named("ColorPopup");
    Rect bounds{1, 2, 3, 4};

    SetControl32BitValue(popup, 3);
    SetControl32BitValue(popup, 3); // no change, no news
    DisableControl(popup);
    SetControlVisibility(popup, false, false);
    SetControlTitleWithCFString(popup, CFSTR("Colour:"));
    SetControlBounds(popup, &bounds);
    // The maximum change is reported while the value is still 3; the value then drops to 2 and is
    // reported separately.
    SetControl32BitMaximum(popup, 2); // the value follows: two changes
    AppendMenuItemTextWithCFString(GetControlPopupMenuHandle(popup), CFSTR("Cyan"), 0, 0, nullptr);
    EmbedControl(popup, named("Tabs"));
    // Changes after removal are not reported, so EnableControl adds nothing.
    TKRemoveObserver(id);
    EnableControl(popup);

    std::vector<Change> expected = {
        {popup, kTKChangeValue, 3},   {popup, kTKChangeEnabled, 3}, {popup, kTKChangeVisible, 3},
        {popup, kTKChangeTitle, 3},   {popup, kTKChangeBounds, 3},  {popup, kTKChangeMaximum, 3},
        {popup, kTKChangeValue, 2},   {popup, kTKChangeItems, 2},   {popup, kTKChangeEmbedding, 2},
    };
    EXPECT_EQ(expected, changes);
}

TEST_F(Model, ControlsMovedIntoAnotherWindowBelongToItWithWhatTheyHold)
{
    Rect content{0, 0, 310, 440};
    WindowRef host = nullptr;
    ControlRef hostPane = nullptr;
    ASSERT_EQ(noErr, CreateNewWindow(0, 0, &content, &host));
    ASSERT_EQ(noErr, CreateUserPaneControl(host, &content, 0, &hostPane));

    ControlRef pane = named("Pane");
    ControlRef popup = named("ColorPopup");
    ControlRef button = named("GoButton");
    // Moving the pane carries what it holds: the popup inside it now belongs to the host as well.
    ASSERT_EQ(noErr, EmbedControl(pane, hostPane));
    EXPECT_EQ(host, GetControlOwner(pane));
    EXPECT_EQ(host, GetControlOwner(popup));
    ControlRef parent = nullptr;
    EXPECT_EQ(noErr, GetSuperControl(pane, &parent));
    EXPECT_EQ(hostPane, parent);

    ControlID id{FourCC("test"), 101};
    ControlRef found = nullptr;
    EXPECT_EQ(noErr, GetControlByID(host, &id, &found));
    EXPECT_EQ(popup, found);
    // Set to a non-null value so the check below shows that a failed lookup writes null.
    found = reinterpret_cast<ControlRef>(1);
    EXPECT_EQ(errUnknownControl, GetControlByID(window, &id, &found));
    EXPECT_EQ(nullptr, found);

    // Events now travel to the host's pane and window, not the old window.
    probes.install(GetControlEventTarget(hostPane), "hostPane");
    probes.install(GetWindowEventTarget(host), "host");
    probes.install(GetWindowEventTarget(window), "old");
    EXPECT_EQ(button, TKFindControlByName(host, "GoButton"));
    EXPECT_EQ(nullptr, TKFindControlByName(window, "GoButton"));
    // The click bubbles from the button through the host's pane to the host window; the old window
    // hears nothing.
    EXPECT_EQ(noErr, TKUserClick(button, 0));
    std::vector<std::string> who;
    for (const Seen &s : probes.log)
        who.push_back(s.who);
    EXPECT_EQ((std::vector<std::string>{"hostPane", "host"}), who);

    // A control cannot go into itself or what it holds, nor can a root move.
    ControlRef root = nullptr;
    GetRootControl(host, &root);
    // Refused: embedding into a control the pane holds, into itself, and moving a root control.
    EXPECT_EQ(paramErr, EmbedControl(pane, popup));
    EXPECT_EQ(paramErr, EmbedControl(pane, pane));
    EXPECT_EQ(paramErr, EmbedControl(root, pane));
    DisposeWindow(host);
}

TEST_F(Model, DisposingOfAWindowSparesTheControlsMovedOut)
{
    Rect content{0, 0, 310, 440};
    WindowRef host = nullptr;
    ControlRef hostPane = nullptr;
    ASSERT_EQ(noErr, CreateNewWindow(0, 0, &content, &host));
    ASSERT_EQ(noErr, CreateUserPaneControl(host, &content, 0, &hostPane));

    // Moved in before the old window goes: a check box only, the rest stays.
    ControlRef box = named("GrayCheckBox");
    ControlRef popup = named("ColorPopup");
    MenuRef menu = GetControlPopupMenuHandle(popup);
    EventHandlerRef onPopup = probes.install(GetControlEventTarget(popup), "popup");
    // Moved out before the observer is added, so the embedding itself is not counted.
    ASSERT_EQ(noErr, EmbedControl(box, hostPane));
    std::vector<Change> changes;
    int id = TKAddObserver(recordChange, &changes);
    DisposeWindow(window);
    window = nullptr;
    TKRemoveObserver(id);

    // The popup went with its window and is reported disposed once. The moved check box is never
    // mentioned.
    EXPECT_EQ(1, std::count(changes.begin(), changes.end(), Change{popup, kTKChangeDisposed, 0}));
    EXPECT_EQ(0, std::count_if(changes.begin(), changes.end(), [box](const Change &c) { return c.control == box; }));

    // What went with the window answers as unknown; nothing is touched.
    EXPECT_EQ(errUnknownControl, EnableControl(popup));
    EXPECT_EQ(nullptr, GetControlOwner(popup));
    EXPECT_EQ(0, GetControl32BitValue(popup));
    SetControl32BitValue(popup, 1);
    Draw1Control(popup);
    EXPECT_EQ(0, CountMenuItems(menu));
    EXPECT_EQ(errUnknownControl, TKUserClick(popup, 1));
    // The handler installed on the popup can still be removed after the popup is gone.
    EXPECT_EQ(noErr, RemoveEventHandler(onPopup));

    // The moved check box lives on in the host.
    EXPECT_EQ(host, GetControlOwner(box));
    EXPECT_EQ(noErr, TKUserClick(box, -1));
    // The box, living on in the host, still toggles from 0 to 1 when clicked.
    EXPECT_EQ(1, GetControl32BitValue(box));
    DisposeWindow(host);
    // Disposing the host disposes the box with it.
    EXPECT_EQ(errUnknownControl, EnableControl(box));
}

} // namespace

namespace {

Rect boundsOf(ControlRef control)
{
    Rect r{};
    GetControlBounds(control, &r);
    return r;
}

// Lets the tests compare rectangles field by field with EXPECT_TRUE.
bool operator==(const Rect &a, const Rect &b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// dh shifts left and right, dv shifts top and bottom, keeping the size. Fields follow Rect's top,
// left, bottom, right order.
Rect moved(Rect r, int dh, int dv)
{
    return {SInt16(r.top + dv), SInt16(r.left + dh), SInt16(r.bottom + dv), SInt16(r.right + dh)};
}

} // namespace

// Bounds are in window coordinates at every depth: moving a container takes
// what it holds along, resizing it does not, and embedding keeps bounds.
TEST_F(Model, MovingAContainerMovesWhatItHolds)
{
    ControlRef tabs = named("Tabs"), pane = named("FirstTabPane"), popup = named("ColorPopup");
    // Builds three levels of nesting: popup in pane, pane in tabs.
    EmbedControl(popup, pane);
    const Rect tabsAt = boundsOf(tabs), paneAt = boundsOf(pane), popupAt = boundsOf(popup);
    std::vector<Change> changes;
    int id = TKAddObserver(recordChange, &changes);

    // Moves the tab control 30 right and 7 up. Everything inside moves by the same amount, since
    // all bounds are in window coordinates.
    const Rect tabsTo = moved(tabsAt, 30, -7);
    SetControlBounds(tabs, &tabsTo);
    EXPECT_TRUE(boundsOf(pane) == moved(paneAt, 30, -7));
    EXPECT_TRUE(boundsOf(popup) == moved(popupAt, 30, -7));
    // Each moved control is news, the container first.
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[0].control, tabs);
    EXPECT_TRUE(std::any_of(changes.begin(), changes.end(), [&](const Change &c) {
        return c.control == popup && c.change == kTKChangeBounds;
    }));

    // A bigger tab control at the same place: its panes stay where they are.
    changes.clear();
    // Same top-left corner, larger size. Resizing does not move the panes, and only the tab
    // control is reported.
    Rect grown = moved(tabsAt, 30, -7);
    grown.bottom += 40;
    grown.right += 12;
    SetControlBounds(tabs, &grown);
    EXPECT_TRUE(boundsOf(pane) == moved(paneAt, 30, -7));
    EXPECT_EQ(changes.size(), 1u);
    TKRemoveObserver(id);

    // Embedding elsewhere keeps the numbers.
    EmbedControl(popup, named("Pane"));
    EXPECT_TRUE(boundsOf(popup) == moved(popupAt, 30, -7));
}
