// Resource files: building windows from the fixture bundle, and the statuses
// for missing and malformed files.
#include "ToolkitTestSupport.h"
#include "../cf/BinaryPlistBuilder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace tktest;

namespace {

// Each test here starts with the Panes file's Main window, which PanesWindow::SetUp builds from
// the fixture bundle and its TearDown disposes.
class Nib : public PanesWindow {};

// The title of a control as UTF-8.
std::string titleOf(ControlRef control)
{
    CFStringRef title = nullptr;
    CopyControlTitleAsCFString(control, &title);
    // The buffer starts empty, so the result is "" when nothing is converted into it.
    char buffer[128] = "";
    CFStringGetCString(title, buffer, sizeof buffer, kCFStringEncodingUTF8);
    // The title came from a Copy call, so this reference belongs to the helper and is released
    // once converted.
    CFRelease(title);
    return buffer;
}

TEST_F(Nib, BuildsTheWindowAndItsControlTree)
{
    Rect r;
    ASSERT_EQ(noErr, GetWindowBounds(window, kWindowContentRgn, &r));
    // Content bounds of 40,40 to 240,340 give a 200 by 300 area, which the root control covers
    // from 0,0 in window-local coordinates.
    EXPECT_EQ((std::vector<int>{40, 40, 240, 340}), (std::vector<int>{r.top, r.left, r.bottom, r.right}));
    // Windows built from a resource file start hidden.
    EXPECT_FALSE(IsWindowVisible(window));
    ControlRef root = nullptr;
    ASSERT_EQ(noErr, GetRootControl(window, &root));
    GetControlBounds(root, &r);
    EXPECT_EQ((std::vector<int>{0, 0, 200, 300}), (std::vector<int>{r.top, r.left, r.bottom, r.right}));

    // One row per named control. BoxInHiddenGroup reads invisible because its group is hidden, and
    // OutsideButton is the only disabled one.
    struct Expect {
        const char *name;
        OSType kind;
        SInt32 id, value, minimum, maximum;
        bool visible, enabled;
        const char *title;
    } expected[] = {
        {"Pane", kControlKindUserPane, 100, 0, 0, 0, true, true, ""},
        {"ColorPopup", kControlKindPopupButton, 101, 2, 1, 3, true, true, "Color:"},
        {"GrayCheckBox", kControlKindCheckBox, 102, 0, 0, 1, true, true, "Gray"},
        {"GoButton", kControlKindPushButton, 103, 0, 0, 0, true, true, "Go"},
        {"NameField", kControlKindEditUnicodeText, 109, 0, 0, 0, true, true, ""},
        {"HiddenGroup", kControlKindGroupBox, 104, 0, 0, 0, false, true, ""},
        {"BoxInHiddenGroup", kControlKindCheckBox, 105, 0, 0, 1, false, true, ""},
        {"Tabs", kControlKindTabs, 106, 1, 1, 2, true, true, ""},
        {"OutsideButton", kControlKindPushButton, 110, 0, 0, 0, true, false, ""},
    };
    for (const Expect &e : expected) {
        ControlRef c = named(e.name);
        ControlID id{};
        ControlKind kind{};
        GetControlID(c, &id);
        GetControlKind(c, &kind);
        // Every control in the file carries the signature "test"; each message names the row that
        // failed.
        EXPECT_EQ(FourCC("test"), id.signature) << e.name;
        EXPECT_EQ(e.id, id.id) << e.name;
        EXPECT_EQ(e.kind, kind.kind) << e.name;
        EXPECT_EQ(e.value, GetControl32BitValue(c)) << e.name;
        EXPECT_EQ(e.minimum, GetControl32BitMinimum(c)) << e.name;
        EXPECT_EQ(e.maximum, GetControl32BitMaximum(c)) << e.name;
        EXPECT_EQ(e.visible, bool(IsControlVisible(c))) << e.name;
        EXPECT_EQ(e.enabled, bool(IsControlEnabled(c))) << e.name;
        EXPECT_EQ(e.title, titleOf(c)) << e.name;
    }

    // Tree shape: the pane holds its six controls in file order.
    ControlRef pane = named("Pane");
    UInt16 count = 0;
    CountSubControls(pane, &count);
    EXPECT_EQ(6, count);
    ControlRef third = nullptr;
    // Sub-control indexes start at 1, so index 3 is the third control in file order, and 7, one
    // past the six, gives paramErr.
    EXPECT_EQ(noErr, GetIndexedSubControl(pane, 3, &third));
    EXPECT_EQ(named("GoButton"), third);
    EXPECT_EQ(paramErr, GetIndexedSubControl(pane, 7, &third));

    Rect tabArea;
    ASSERT_EQ(noErr, GetTabContentRect(named("Tabs"), &tabArea));
    GetControlBounds(named("Tabs"), &r);
    // The content area starts below the top of the tabs control and stays within its bounds; a
    // control that is not tabs gives paramErr.
    EXPECT_GT(tabArea.top, r.top);
    EXPECT_LE(tabArea.bottom, r.bottom);
    EXPECT_EQ(paramErr, GetTabContentRect(pane, &tabArea));
}

TEST_F(Nib, EveryWindowIsBuiltAfreshAndReleasedWhole)
{
    // Live CF objects are counted before two windows are built, filled and disposed; a string a
    // window retained and never released would leave the count higher.
    CFIndex live = CFDebugLiveObjectCount();
    for (int i = 0; i < 2; ++i) {
        WindowRef another = nullptr;
        ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Main"), &another));
        // Each CreateWindowFromNib call makes a new window with its own controls, never those of
        // the fixture's window.
        EXPECT_NE(window, another);
        EXPECT_NE(named("Pane"), TKFindControlByName(another, "Pane"));
        // What the window gathers while it lives goes with it too.
        ControlRef popup = TKFindControlByName(another, "ColorPopup");
        // One string becomes the popup title, a new menu item and the edit field's text, so each
        // of these must retain it and release it on DisposeWindow.
        CFStringRef text = CFStringCreateWithCString(nullptr, "Cyan", kCFStringEncodingUTF8);
        SetControlTitleWithCFString(popup, text);
        AppendMenuItemTextWithCFString(GetControlPopupMenuHandle(popup), text, 0, 0, nullptr);
        // The CFString tag takes the address of the CFStringRef, with the pointer's size as the
        // data size.
        SetControlData(TKFindControlByName(another, "NameField"), 0, kControlEditTextCFStringTag, sizeof text, &text);
        // The test drops its own reference here; from now on only the window's references keep the
        // string alive.
        CFRelease(text);
        DisposeWindow(another);
    }
    EXPECT_EQ(live, CFDebugLiveObjectCount());
}

TEST_F(Nib, MissingFilesAndWindowsAreReported)
{
    // The outputs are preset to non-null so the checks show that a failure writes null into them
    // instead of leaving them untouched.
    IBNibRef missing = reinterpret_cast<IBNibRef>(1);
    EXPECT_EQ(resNotFound, CreateNibReferenceWithCFBundle(bundle, CFSTR("NoSuchFile"), &missing));
    EXPECT_EQ(nullptr, missing);
    WindowRef none = reinterpret_cast<WindowRef>(1);
    EXPECT_EQ(resNotFound, CreateWindowFromNib(nib, CFSTR("NoSuchWindow"), &none));
    EXPECT_EQ(nullptr, none);
    // A null bundle is a bad parameter, not a missing file.
    EXPECT_EQ(paramErr, CreateNibReferenceWithCFBundle(nullptr, CFSTR("Panes"), &missing));
}

// A bundle in a temporary folder whose resource file "Test" holds text.
class TempBundle {
public:
    explicit TempBundle(const std::string &nibText)
    {
        char pattern[] = "/tmp/tktest-XXXXXX";
        // mkdtemp replaces the X's in pattern with a unique suffix and creates the folder.
        dir_ = mkdtemp(pattern);
        std::filesystem::create_directories(dir_ + "/Contents/Resources");
        // The identifier "test." plus the folder's name gives every temporary bundle its own
        // identifier.
        std::ofstream(dir_ + "/Contents/Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>test."
            << std::filesystem::path(dir_).filename().string() << "</string></dict></plist>";
        // A file named Test.nib.plist is what CreateNibReferenceWithCFBundle finds when asked for
        // "Test".
        std::ofstream(dir_ + "/Contents/Resources/Test.nib.plist") << nibText;
        bundle_ = openBundle(dir_);
    }
    // The bundle is released before its folder is deleted, and remove_all takes the whole
    // temporary tree.
    ~TempBundle()
    {
        if (bundle_)
            CFRelease(bundle_);
        std::filesystem::remove_all(dir_);
    }
    CFBundleRef bundle() const { return bundle_; }

private:
    std::string dir_;
    CFBundleRef bundle_ = nullptr;
};

// A resource file with one window "W" whose controls are the given XML.
std::string fileWithControls(const std::string &controls)
{
    // Window W keeps fixed bounds of 0,0,10,10, so only the controls vary between cases.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>Windows</key><dict>"
           "<key>W</key><dict><key>Bounds</key><array><integer>0</integer><integer>0</integer>"
           "<integer>10</integer><integer>10</integer></array><key>Controls</key><array>" +
           controls + "</array></dict></dict></dict></plist>";
}

// A file whose one data browser has the columns.
std::string fileWithColumns(const std::string &columns)
{
    return fileWithControls("<dict><key>Kind</key><string>datb</string><key>Columns</key><array>" + columns +
                            "</array></dict>");
}

// Builds depth levels of user panes, each holding the next in its Children array; 20 levels load
// and 40 are refused as too deep.
std::string nested(int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<dict><key>Kind</key><string>upan</string><key>Children</key><array>";
        close += "</array></dict>";
    }
    return open + close;
}

TEST(NibFormat, MalformedFilesAreRefusedWhole)
{
    // Each case breaks one rule: required keys (Windows, Bounds, Kind, Property), known kinds and
    // view styles, four bounds numbers within a 16-bit signed coordinate (40000 is over 32767),
    // integer values that fit 32 bits (4294967296 is 2^32), four-character signatures and
    // properties, keys only on kinds that use them, non-negative widths and unique column
    // properties.
    struct Case {
        const char *why;
        std::string text;
    } cases[] = {
        {"not a property list", "<plist><dict><key>Windows"},
        {"not a dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
        {"no windows", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>"},
        {"window without bounds",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Windows</key><dict><key>W</key><dict/></dict>"
         "</dict></plist>"},
        {"no kind", fileWithControls("<dict><key>ID</key><integer>1</integer></dict>")},
        {"unknown kind", fileWithControls("<dict><key>Kind</key><string>slid</string></dict>")},
        {"three-number bounds", fileWithControls("<dict><key>Kind</key><string>push</string><key>Bounds</key><array>"
                                                 "<integer>1</integer><integer>2</integer><integer>3</integer>"
                                                 "</array></dict>")},
        {"coordinate out of range",
         fileWithControls("<dict><key>Kind</key><string>push</string><key>Bounds</key><array><integer>0</integer>"
                          "<integer>0</integer><integer>40000</integer><integer>10</integer></array></dict>")},
        {"value not a number",
         fileWithControls("<dict><key>Kind</key><string>cbox</string><key>Value</key><string>1</string></dict>")},
        {"value beyond 32 bits",
         fileWithControls("<dict><key>Kind</key><string>cbox</string><key>Value</key><integer>4294967296</integer>"
                          "</dict>")},
        {"short signature",
         fileWithControls("<dict><key>Kind</key><string>push</string><key>Signature</key><string>ab</string></dict>")},
        {"items on a push button",
         fileWithControls("<dict><key>Kind</key><string>push</string><key>Items</key><array/></dict>")},
        {"item not a string",
         fileWithControls("<dict><key>Kind</key><string>popb</string><key>Items</key><array><integer>1</integer>"
                          "</array></dict>")},
        {"too deep", fileWithControls(nested(40))},
        {"columns on a popup", fileWithControls("<dict><key>Kind</key><string>popb</string><key>Columns</key>"
                                                "<array/></dict>")},
        {"view style on a user pane",
         fileWithControls("<dict><key>Kind</key><string>upan</string><key>ViewStyle</key><string>lstv</string></dict>")},
        {"unknown view style",
         fileWithControls("<dict><key>Kind</key><string>datb</string><key>ViewStyle</key><string>icon</string></dict>")},
        {"column without property", fileWithColumns("<dict><key>Kind</key><string>text</string></dict>")},
        {"column property of three characters",
         fileWithColumns("<dict><key>Property</key><string>abc</string><key>Kind</key><string>text</string></dict>")},
        {"unknown column kind",
         fileWithColumns("<dict><key>Property</key><string>abcd</string><key>Kind</key><string>slid</string></dict>")},
        {"negative width", fileWithColumns("<dict><key>Property</key><string>abcd</string><key>Kind</key>"
                                           "<string>text</string><key>Width</key><integer>-1</integer></dict>")},
        {"property twice",
         fileWithColumns("<dict><key>Property</key><string>abcd</string><key>Kind</key><string>text</string></dict>"
                         "<dict><key>Property</key><string>abcd</string><key>Kind</key><string>chbx</string></dict>")},
        // A binary resource file nested far beyond any real one: refused before
        // it is parsed, not a stack overflow.
        {"100,000 nested binary arrays", binplist::nestedArrays(100000)},
    };
    for (const Case &c : cases) {
        // A fresh bundle per case keeps each file apart from the one before it.
        TempBundle b(c.text);
        ASSERT_NE(nullptr, b.bundle()) << c.why;
        // Preset to non-null so the check below proves a refused file also clears the output.
        IBNibRef nib = reinterpret_cast<IBNibRef>(1);
        // Every malformation, however deep in the file, gives paramErr and no partly built
        // reference.
        EXPECT_EQ(paramErr, CreateNibReferenceWithCFBundle(b.bundle(), CFSTR("Test"), &nib)) << c.why;
        EXPECT_EQ(nullptr, nib) << c.why;
    }

    // The same shapes within limits load.
    TempBundle fine(fileWithControls(nested(20)));
    // Twenty levels sit within the limit, so the same shape loads and builds window W.
    IBNibRef nib = nullptr;
    WindowRef w = nullptr;
    ASSERT_EQ(noErr, CreateNibReferenceWithCFBundle(fine.bundle(), CFSTR("Test"), &nib));
    EXPECT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("W"), &w));
    // The window is disposed before the reference to the file it came from.
    DisposeWindow(w);
    DisposeNibReference(nib);
}

} // namespace

namespace {

// Takes over the caller's reference: the string is converted, then released, and a null string
// gives "".
std::string utf8Of(CFStringRef s)
{
    char buffer[128] = "";
    if (s)
        CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8);
    if (s)
        CFRelease(s);
    return buffer;
}

} // namespace

// A resource file's texts come from the strings table named after it in the
// chosen localization; texts it lacks stay as written.
TEST(NibLocalization, TextsComeFromTheFilesStringsTable)
{
    // item3 and box read the same in both languages because the strings table lacks them, so the
    // text written in the file stays.
    const struct {
        const char *languages;
        const char *window, *popup, *item2, *item3, *tab2, *box;
    } cases[] = {
        {"ja_JP", "メイン", "カラー:", "緑", "Blue", "2 番目", "Gray"},
        {"en", "Main", "Color:", "Green", "Blue", "Second", "Gray"},
    };
    // One bundle serves both cases; only the preferred language changes between them.
    CFBundleRef bundle = openBundle(fixturePath("Toolkit.bundle"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.languages);
        // Set before the file is opened and the window built in each case.
        CFBundleSetPreferredLanguages(c.languages);
        IBNibRef nib = nullptr;
        WindowRef window = nullptr;
        ASSERT_EQ(noErr, CreateNibReferenceWithCFBundle(bundle, CFSTR("Panes"), &nib));
        ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Main"), &window));
        CFStringRef title = nullptr;
        CopyWindowTitleAsCFString(window, &title);
        EXPECT_EQ(utf8Of(title), c.window);
        ControlRef popup = TKFindControlByName(window, "ColorPopup");
        EXPECT_EQ(titleOf(popup), c.popup);
        CFStringRef item = nullptr;
        // Menu items count from 1; each copied text is released inside utf8Of, so item can be
        // reused for the next copy.
        CopyMenuItemTextAsCFString(GetControlPopupMenuHandle(popup), 2, &item);
        EXPECT_EQ(utf8Of(item), c.item2);
        CopyMenuItemTextAsCFString(GetControlPopupMenuHandle(popup), 3, &item);
        EXPECT_EQ(utf8Of(item), c.item3);
        CFStringRef tab = nullptr;
        // Tab labels count from 1 as well; index 3 is past the two tabs and fails with paramErr.
        EXPECT_EQ(noErr, TKCopyTabLabel(TKFindControlByName(window, "Tabs"), 2, &tab));
        EXPECT_EQ(utf8Of(tab), c.tab2);
        EXPECT_EQ(paramErr, TKCopyTabLabel(TKFindControlByName(window, "Tabs"), 3, &tab));
        EXPECT_EQ(titleOf(TKFindControlByName(window, "GrayCheckBox")), c.box);
        DisposeWindow(window);
        DisposeNibReference(nib);
    }
    // Null returns to the default languages, so later tests do not run in the last one set here.
    CFBundleSetPreferredLanguages(nullptr);
    CFRelease(bundle);
}
