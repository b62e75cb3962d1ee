// The data browser: columns from the resource, rows and selection, and how
// the owner's callbacks are asked for cells, told of selections and clicks,
// and asked for help tags.
#include "ToolkitTestSupport.h"

#include <map>
#include <string>

using namespace tktest;

namespace {

// Property IDs of the three columns, in the order the resource lists them: check box, file name,
// icon.
constexpr DataBrowserPropertyID kInMenu = FourCC("indr");
constexpr DataBrowserPropertyID kFileName = FourCC("fnam");
constexpr DataBrowserPropertyID kFileIcon = FourCC("ficn");
// Only compared by identity: the icon test expects this exact value to come back from the cell, so
// the view passes the IconRef through untouched.
const IconRef kIcon = reinterpret_cast<IconRef>(0x4D0);

// One call of the item-data callback.
struct DataCall {
    DataBrowserItemID item;
    DataBrowserPropertyID property; // what the callback was called with
    // Differs from property only for the editability query, where property is
    // kDataBrowserItemIsEditableProperty and asked names the clicked column, kInMenu.
    DataBrowserPropertyID asked;    // what GetDataBrowserItemDataProperty says
    // Defaulted equality lets a whole call log be checked with one EXPECT_EQ against a braced
    // list.
    bool operator==(const DataCall &) const = default;
};

// The owner of the view: a tick per item, and a log of the calls it gets.
struct Owner {
    // operator[] inserts false for an item never seen, so rows start unticked without setup.
    std::map<DataBrowserItemID, bool> ticked;
    std::vector<DataCall> dataCalls;
    std::vector<std::pair<DataBrowserItemID, DataBrowserItemNotification>> notes;
    std::vector<HMContentRequest> helpRequests;
    // Returned by every itemData call whatever the property; a test sets an error here to stand
    // for a failing owner.
    OSStatus result = noErr;
    // With kHMNoContent, cells other than the file name supply no help tag.
    HMHelpContent helpContent{kHMNoContent, {}};
};
// The callbacks are plain functions with no context argument, so they reach the fixture's Owner
// through this pointer; SetUp sets it and TearDown clears it.
Owner *owner = nullptr;

// Answers cells as the pane does: the check box, the file name, the icon;
// a click on the check box toggles the tick and selects the row alone.
OSStatus itemData(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                  DataBrowserItemDataRef data, Boolean)
{
    // Each call is logged before it is answered, so tests can check which cells the view asked
    // for, in order, even when the answer fails.
    DataBrowserPropertyID asked = 0;
    EXPECT_EQ(noErr, GetDataBrowserItemDataProperty(data, &asked));
    owner->dataCalls.push_back({item, property, asked});
    switch (property) {
    case kInMenu:
        SetDataBrowserItemDataDrawState(data, kThemeStateActive);
        SetDataBrowserItemDataButtonValue(data, owner->ticked[item] ? kThemeButtonOn : kThemeButtonOff);
        break;
    case kFileName: {
        std::string name = "PROF" + std::to_string(item) + ".ICC";
        // The text follows the item ID: item 1 gives "PROF1.ICC".
        CFStringRef text = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
        // Setting text twice checks that a later value replaces the earlier one; the cell test
        // expects only the second string.
        SetDataBrowserItemDataText(data, CFSTR("replaced"));
        SetDataBrowserItemDataText(data, text);
        CFRelease(text);
        break;
    }
    case kFileIcon:
        SetDataBrowserItemDataIcon(data, kIcon);
        break;
    // A click on a cell reaches the owner as this query; the clicked column comes from
    // GetDataBrowserItemDataProperty, read into asked above.
    case kDataBrowserItemIsEditableProperty:
        if (asked == kInMenu) {
            owner->ticked[item] = !owner->ticked[item];
            // Redraws only this item's check-box cell, so the next copied cell shows the new tick.
            UpdateDataBrowserItems(browser, kDataBrowserNoItem, 1, &item, kDataBrowserItemNoProperty, kInMenu);
            DataBrowserItemID first, last;
            // Selects the clicked row alone by removing the anchor's first item; an empty
            // selection gives kDataBrowserNoItem there. Example: row 1 selected, row 2 clicked: 1
            // is removed, 2 added, anchor becomes (2, 2).
            if (GetDataBrowserSelectionAnchor(browser, &first, &last) == noErr) {
                if (first != kDataBrowserNoItem)
                    SetDataBrowserSelectedItems(browser, 1, &first, kDataBrowserItemsRemove);
                SetDataBrowserSelectedItems(browser, 1, &item, kDataBrowserItemsAdd);
            }
        }
        break;
    }
    // The same result is returned for unknown properties too, since the switch has no default.
    return owner->result;
}

void notification(ControlRef, DataBrowserItemID item, DataBrowserItemNotification message)
{
    // Notes are kept in arrival order, which the selection tests compare exactly.
    owner->notes.emplace_back(item, message);
}

// Supplies a string list reference as the extended tag of file-name cells,
// as the pane does, or whatever the test put into helpContent.
void helpContent(ControlRef, DataBrowserItemID item, DataBrowserPropertyID property, HMContentRequest request,
                 HMContentProvidedType *provided, HMHelpContentPtr content)
{
    // Dispose requests are logged as well, so a test can see each supply followed by its dispose.
    owner->helpRequests.push_back(request);
    if (request != kHMSupplyContent)
        return;
    // File-name cells name string item % 5 + 1 of list 130: item 7 gives string 3 and item 5 gives
    // string 1.
    if (property == kFileName) {
        *provided = kHMContentProvided;
        // The file-name tag goes in the kHMMaximumContentIndex slot; test-chosen content goes in
        // kHMMinimumContentIndex below.
        content->content[kHMMaximumContentIndex].contentType = kHMStringResContent;
        content->content[kHMMaximumContentIndex].u.tagStringRes = {130, SInt16(item % 5 + 1)};
    } else if (owner->helpContent.contentType != kHMNoContent) {
        *provided = kHMContentProvided;
        content->content[kHMMinimumContentIndex] = owner->helpContent;
    }
}

// Builds on ListsWindow, whose window holds the controls looked up by name, and installs the three
// callbacks on the "Browser" control.
class DataBrowser : public ListsWindow {
protected:
    void SetUp() override
    {
        ListsWindow::SetUp();
        // Set before the callbacks are installed so any callback during setup finds an owner.
        owner = &theOwner;
        browser = named("Browser");
        DataBrowserCallbacks callbacks;
        callbacks.version = kDataBrowserLatestCallbacks;
        // Initializing the record first gives every other callback slot its default before the
        // three are filled in.
        ASSERT_EQ(noErr, InitDataBrowserCallbacks(&callbacks));
        callbacks.u.v1.itemDataCallback = NewDataBrowserItemDataUPP(itemData);
        callbacks.u.v1.itemNotificationCallback = NewDataBrowserItemNotificationUPP(notification);
        callbacks.u.v1.itemHelpContentCallback = NewDataBrowserItemHelpContentUPP(helpContent);
        ASSERT_EQ(noErr, SetDataBrowserCallbacks(browser, &callbacks));
    }
    void TearDown() override
    {
        // The window is torn down before owner is cleared, so a callback fired during teardown
        // still has an owner.
        ListsWindow::TearDown();
        owner = nullptr;
    }
    // SetDataBrowserTarget with an ID that is not yet a row adds it, so this makes rows 1 to count
    // in that order.
    void addRows(DataBrowserItemID count)
    {
        for (DataBrowserItemID item = 1; item <= count; ++item)
            ASSERT_EQ(noErr, SetDataBrowserTarget(browser, item));
    }
    // Row indices are 1-based, up to TKDataBrowserCountRows.
    std::vector<DataBrowserItemID> rows()
    {
        std::vector<DataBrowserItemID> out;
        for (ItemCount r = 1; r <= TKDataBrowserCountRows(browser); ++r)
            out.push_back(TKDataBrowserRowItem(browser, r));
        return out;
    }
    std::pair<DataBrowserItemID, DataBrowserItemID> anchor()
    {
        // 99 shows up in a failing test if the call writes nothing; an empty selection reads as
        // (0, 0).
        DataBrowserItemID first = 99, last = 99;
        EXPECT_EQ(noErr, GetDataBrowserSelectionAnchor(browser, &first, &last));
        return {first, last};
    }

    Owner theOwner;
    ControlRef browser = nullptr;
};

TEST_F(DataBrowser, ColumnsAndViewStyleComeFromTheResource)
{
    struct Expect {
        DataBrowserPropertyID property;
        DataBrowserPropertyType kind;
        const char *title;
        SInt16 width;
    } expected[] = {
        {kInMenu, kDataBrowserCheckboxType, "", 30},
        {kFileName, kDataBrowserTextType, "File name", 120},
        {kFileIcon, kDataBrowserIconType, "", 0},
    };
    // Column numbers are 1-based, so column i + 1 is checked against expected[i].
    ASSERT_EQ(3u, TKDataBrowserCountColumns(browser));
    for (ItemCount i = 0; i < 3; ++i) {
        TKDataBrowserColumn column{};
        ASSERT_EQ(noErr, TKDataBrowserGetColumn(browser, i + 1, &column));
        EXPECT_EQ(expected[i].property, column.property);
        EXPECT_EQ(expected[i].kind, column.kind);
        EXPECT_EQ(expected[i].width, column.width);
        char title[64] = {};
        CFStringGetCString(column.title, title, sizeof title, kCFStringEncodingUTF8);
        EXPECT_STREQ(expected[i].title, title);
    }
    TKDataBrowserColumn column;
    // Column numbers past the count, and zero, are refused.
    EXPECT_EQ(paramErr, TKDataBrowserGetColumn(browser, 4, &column));
    EXPECT_EQ(paramErr, TKDataBrowserGetColumn(browser, 0, &column));

    DataBrowserViewStyle style = 0;
    EXPECT_EQ(noErr, GetDataBrowserViewStyle(browser, &style));
    EXPECT_EQ(DataBrowserViewStyle(kDataBrowserListView), style);
    EXPECT_EQ(noErr, GetDataBrowserViewStyle(named("ColumnBrowser"), &style));
    EXPECT_EQ(DataBrowserViewStyle(kDataBrowserColumnView), style);
    // The column-view browser has no columns from the resource.
    EXPECT_EQ(0u, TKDataBrowserCountColumns(named("ColumnBrowser")));
    // A control that is no data browser refuses the call.
    EXPECT_EQ(errDataNotSupported, GetDataBrowserViewStyle(named("FileField"), &style));
}

TEST_F(DataBrowser, PropertyFlagsBelongToColumns)
{
    ChangeLog changes;
    DataBrowserPropertyFlags flags = 99;
    EXPECT_EQ(noErr, GetDataBrowserPropertyFlags(browser, kInMenu, &flags));
    EXPECT_EQ(0u, flags);
    // The same flag value is set twice; the change log must show only one change.
    EXPECT_EQ(noErr, SetDataBrowserPropertyFlags(browser, kInMenu, flags | kDataBrowserPropertyIsMutable));
    EXPECT_EQ(noErr, SetDataBrowserPropertyFlags(browser, kInMenu, kDataBrowserPropertyIsMutable));
    EXPECT_EQ(noErr, GetDataBrowserPropertyFlags(browser, kInMenu, &flags));
    EXPECT_EQ(DataBrowserPropertyFlags(kDataBrowserPropertyIsMutable), flags);
    EXPECT_EQ(noErr, GetDataBrowserPropertyFlags(browser, kFileName, &flags));
    EXPECT_EQ(0u, flags);
    EXPECT_EQ(1, changes.count(browser, kTKChangeItems)) << "only the actual change is reported";
    // A property with no column has no flags to get or set.
    EXPECT_EQ(errDataBrowserPropertyNotSupported, GetDataBrowserPropertyFlags(browser, FourCC("loca"), &flags));
    EXPECT_EQ(errDataBrowserPropertyNotSupported, SetDataBrowserPropertyFlags(browser, FourCC("loca"), 1));
}

TEST_F(DataBrowser, RowsAndSelectionChangeWithoutCallingTheOwner)
{
    ChangeLog changes;
    addRows(3);
    // Targeting an existing row, or no item, adds nothing; three rows give three change reports.
    EXPECT_EQ(noErr, SetDataBrowserTarget(browser, 2)); // already a row
    EXPECT_EQ(noErr, SetDataBrowserTarget(browser, kDataBrowserNoItem));
    EXPECT_EQ((std::vector<DataBrowserItemID>{1, 2, 3}), rows());
    EXPECT_EQ(3, changes.count(browser, kTKChangeItems));
    EXPECT_EQ(std::make_pair(0u, 0u), anchor());

    // The anchor reads as the first and last selected rows. Trace: add {3, 1} gives (1, 3);
    // removing 1 leaves (3, 3); toggling 2 and 3 leaves only 2; assign {1, 9} drops 9; adding 9
    // alone changes nothing.
    struct Step {
        std::vector<DataBrowserItemID> items;
        DataBrowserSetOption operation;
        std::pair<DataBrowserItemID, DataBrowserItemID> anchor;
    } steps[] = {
        {{3, 1}, kDataBrowserItemsAdd, {1, 3}},
        {{1}, kDataBrowserItemsRemove, {3, 3}},
        {{2, 3}, kDataBrowserItemsToggle, {2, 2}},
        {{1, 9}, kDataBrowserItemsAssign, {1, 1}}, // 9 is no row
        {{9}, kDataBrowserItemsAdd, {1, 1}},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(noErr, SetDataBrowserSelectedItems(browser, ItemCount(s.items.size()), s.items.data(), s.operation));
        EXPECT_EQ(s.anchor, anchor()) << "operation " << s.operation;
    }
    EXPECT_TRUE(IsDataBrowserItemSelected(browser, 1));
    EXPECT_FALSE(IsDataBrowserItemSelected(browser, 2));
    DataBrowserItemID one = 1;
    // 7 is no set operation, and a null item list is refused.
    EXPECT_EQ(paramErr, SetDataBrowserSelectedItems(browser, 1, &one, 7));
    EXPECT_EQ(paramErr, SetDataBrowserSelectedItems(browser, 1, nullptr, kDataBrowserItemsAdd));

    // Removing a selected row takes it out of the selection.
    DataBrowserItemID gone[] = {1, 7};
    // 7 is no row and is skipped; removing selected row 1 leaves the selection empty.
    EXPECT_EQ(noErr, RemoveDataBrowserItems(browser, kDataBrowserNoItem, 2, gone, kDataBrowserItemNoProperty));
    EXPECT_EQ((std::vector<DataBrowserItemID>{2, 3}), rows());
    EXPECT_EQ(std::make_pair(0u, 0u), anchor());
    // A container other than kDataBrowserNoItem, here 2, is refused.
    EXPECT_EQ(paramErr, RemoveDataBrowserItems(browser, 2, 1, gone, kDataBrowserItemNoProperty));
    // A count of zero with a null list removes every row.
    EXPECT_EQ(noErr, RemoveDataBrowserItems(browser, kDataBrowserNoItem, 0, nullptr, kDataBrowserItemNoProperty));
    EXPECT_TRUE(rows().empty());
    // A row index past the end gives item 0.
    EXPECT_EQ(0u, TKDataBrowserRowItem(browser, 1));

    // Adding, selecting and removing here never reach the owner's callbacks.
    EXPECT_TRUE(theOwner.dataCalls.empty());
    EXPECT_TRUE(theOwner.notes.empty());
}

TEST_F(DataBrowser, ACellIsWhatTheOwnerSupplies)
{
    addRows(2);
    theOwner.ticked[2] = true;
    // The live count taken before the copies lets the end of the test show that nothing the owner
    // supplied leaked.
    CFIndex live = CFDebugLiveObjectCount();
    TKDataBrowserCell cell;
    ASSERT_EQ(noErr, TKDataBrowserCopyCell(browser, 2, kInMenu, &cell));
    EXPECT_TRUE(cell.hasButtonValue && cell.hasDrawState);
    EXPECT_FALSE(cell.hasText || cell.hasIcon);
    EXPECT_EQ(kThemeButtonOn, cell.buttonValue);
    EXPECT_EQ(ThemeDrawState(kThemeStateActive), cell.drawState);

    ASSERT_EQ(noErr, TKDataBrowserCopyCell(browser, 1, kFileName, &cell));
    ASSERT_TRUE(cell.hasText);
    char text[32] = {};
    CFStringGetCString(cell.text, text, sizeof text, kCFStringEncodingUTF8);
    EXPECT_STREQ("PROF1.ICC", text);
    // The copied cell's text belongs to the caller and is released here.
    CFRelease(cell.text);

    ASSERT_EQ(noErr, TKDataBrowserCopyCell(browser, 1, kFileIcon, &cell));
    EXPECT_TRUE(cell.hasIcon);
    EXPECT_EQ(kIcon, cell.icon);

    // A failing owner leaves the cell empty, and what it supplied is freed.
    theOwner.result = errDataBrowserPropertyNotSupported;
    // The owner still supplies text before failing, yet the cell comes back empty and that text is
    // freed.
    EXPECT_EQ(errDataBrowserPropertyNotSupported, TKDataBrowserCopyCell(browser, 1, kFileName, &cell));
    EXPECT_FALSE(cell.hasText);
    EXPECT_EQ(nullptr, cell.text);
    EXPECT_EQ(live, CFDebugLiveObjectCount());

    // The failing call is logged as the fourth entry.
    EXPECT_EQ((std::vector<DataCall>{{2, kInMenu, kInMenu},
                                     {1, kFileName, kFileName},
                                     {1, kFileIcon, kFileIcon},
                                     {1, kFileName, kFileName}}),
              theOwner.dataCalls);
    // Item 3 is no row, so the owner is not asked and the log stays at four calls.
    EXPECT_EQ(errDataBrowserItemNotFound, TKDataBrowserCopyCell(browser, 3, kFileName, &cell));
    EXPECT_EQ(4u, theOwner.dataCalls.size());
}

TEST_F(DataBrowser, SelectingARowTellsTheOwner)
{
    addRows(3);
    using Note = std::pair<DataBrowserItemID, DataBrowserItemNotification>;
    ChangeLog changes;
    EXPECT_EQ(noErr, TKUserSelectDataBrowserRow(browser, 2));
    // Selecting the row already selected sends no note and reports no change.
    EXPECT_EQ(noErr, TKUserSelectDataBrowserRow(browser, 2)); // already the selection: nothing
    EXPECT_EQ((std::vector<Note>{{2, kDataBrowserItemSelected}}), theOwner.notes);
    EXPECT_EQ(1, changes.count(browser, kTKChangeItems));

    DataBrowserItemID both[] = {1, 3};
    // Adding to the selection this way sends notes too, so they are cleared before the user action
    // below.
    SetDataBrowserSelectedItems(browser, 2, both, kDataBrowserItemsAdd);
    theOwner.notes.clear();
    EXPECT_EQ(noErr, TKUserSelectDataBrowserRow(browser, 3));
    // Every other selected item is deselected, in this order, before the new row is reported
    // selected.
    EXPECT_EQ((std::vector<Note>{{2, kDataBrowserItemDeselected},
                                 {1, kDataBrowserItemDeselected},
                                 {3, kDataBrowserItemSelected}}),
              theOwner.notes);
    EXPECT_EQ(std::make_pair(3u, 3u), anchor());

    // Row 0 and row 4, past the three rows, are refused without notes.
    for (ItemCount row : {0u, 4u})
        EXPECT_EQ(paramErr, TKUserSelectDataBrowserRow(browser, row)) << row;
    EXPECT_EQ(3u, theOwner.notes.size());
}

TEST_F(DataBrowser, ClickingACheckBoxAsksTheOwnerWhetherTheCellMayChange)
{
    addRows(3);
    // A selected row 1 gives the owner an anchor to remove when the check box is clicked.
    TKUserSelectDataBrowserRow(browser, 1);
    theOwner.notes.clear();
    ChangeLog changes;
    EXPECT_EQ(noErr, TKUserClickDataBrowserCell(browser, 2, kInMenu));
    // The click asks only the editability query, with the clicked column as the asked property.
    EXPECT_EQ((std::vector<DataCall>{{2, kDataBrowserItemIsEditableProperty, kInMenu}}), theOwner.dataCalls);
    EXPECT_TRUE(theOwner.ticked[2]);
    EXPECT_EQ(std::make_pair(2u, 2u), anchor()) << "the owner selected the row itself";
    // Selection changes the owner makes inside its own callback do not come back to it as notes.
    EXPECT_TRUE(theOwner.notes.empty()) << "its own selection change is not reported back";
    EXPECT_GE(changes.count(browser, kTKChangeItems), 2) << "the cell is redrawn";

    TKDataBrowserCell cell;
    ASSERT_EQ(noErr, TKDataBrowserCopyCell(browser, 2, kInMenu, &cell));
    EXPECT_EQ(kThemeButtonOn, cell.buttonValue);

    theOwner.dataCalls.clear();
    // Each refused click fails before the owner is asked, so the call log stays empty.
    EXPECT_EQ(paramErr, TKUserClickDataBrowserCell(browser, 2, kFileName)) << "no check box there";
    EXPECT_EQ(paramErr, TKUserClickDataBrowserCell(browser, 4, kInMenu));
    EXPECT_EQ(errDataBrowserPropertyNotSupported, TKUserClickDataBrowserCell(browser, 2, FourCC("loca")));
    EXPECT_TRUE(theOwner.dataCalls.empty());
}

TEST_F(DataBrowser, AnUnreachableViewRefusesAPersonsActions)
{
    addRows(2);
    WindowRef other = nullptr;
    Rect bounds = {0, 0, 100, 100};
    // A second window for the modal loop, so the browser's window is not the one being served.
    ASSERT_EQ(noErr, CreateNewWindow(0, 0, &bounds, &other));
    struct Case {
        const char *why;
        std::function<void()> prepare, undo;
    } cases[] = {
        {"disabled", [this] { DisableControl(browser); }, [this] { EnableControl(browser); }},
        {"container hidden", [this] { SetControlVisibility(named("Box"), false, false); },
         [this] { SetControlVisibility(named("Box"), true, false); }},
    };
    for (const Case &c : cases) {
        c.prepare();
        // Both the row selection and the cell click are refused while the browser cannot be
        // reached.
        EXPECT_EQ(errInvalidControlForUserInput, TKUserSelectDataBrowserRow(browser, 1)) << c.why;
        EXPECT_EQ(errInvalidControlForUserInput, TKUserClickDataBrowserCell(browser, 1, kInMenu)) << c.why;
        c.undo();
    }
    // While a modal loop runs for another window.
    struct Results {
        ControlRef browser;
        OSStatus select, click;
    } results{browser, 0, 0};
    // The driver runs inside RunAppModalLoopForWindow, so the actions are tried while the loop is
    // serving the other window.
    TKSetModalDriver(
        [](WindowRef, void *data) {
            auto *r = static_cast<Results *>(data);
            r->select = TKUserSelectDataBrowserRow(r->browser, 1);
            r->click = TKUserClickDataBrowserCell(r->browser, 1, kInMenu);
        },
        &results);
    RunAppModalLoopForWindow(other);
    // Clearing the driver keeps it from running in later modal loops.
    TKSetModalDriver(nullptr, nullptr);
    DisposeWindow(other);
    EXPECT_EQ(errInvalidControlForUserInput, results.select);
    EXPECT_EQ(errInvalidControlForUserInput, results.click);
    EXPECT_TRUE(theOwner.dataCalls.empty());
    EXPECT_TRUE(theOwner.notes.empty());
    // With every condition undone, a person's selection works again.
    EXPECT_EQ(noErr, TKUserSelectDataBrowserRow(browser, 1));
}

// The string of a help tag, "" for none.
std::string tagText(CFStringRef tag)
{
    // A null tag means no help tag and gives "".
    if (!tag)
        return "";
    char text[256] = {};
    CFStringGetCString(tag, text, sizeof text, kCFStringEncodingUTF8);
    // The copied tag belongs to the caller, so it is released after conversion.
    CFRelease(tag);
    return text;
}

TEST_F(DataBrowser, HelpTagsResolveStringListReferences)
{
    addRows(7);
    // Adds the resource bundle that holds string list 130.
    TKAddResourceBundle(bundle);
    CFIndex live = CFDebugLiveObjectCount();
    // Item 7 names string 3 of list 130, whose localized version wins.
    EXPECT_EQ("Tag three", tagText(TKDataBrowserCopyHelpTag(browser, 7, kFileName)));
    EXPECT_EQ("Tag one", tagText(TKDataBrowserCopyHelpTag(browser, 5, kFileName)));
    // Each supply request is followed by a dispose request for the same tag.
    EXPECT_EQ((std::vector<HMContentRequest>{kHMSupplyContent, kHMDisposeContent, kHMSupplyContent,
                                             kHMDisposeContent}),
              theOwner.helpRequests);

    // Check-box cells get no tag while helpContent is kHMNoContent.
    EXPECT_EQ("", tagText(TKDataBrowserCopyHelpTag(browser, 7, kInMenu))) << "nothing provided";
    theOwner.helpContent.contentType = kHMCFStringContent;
    theOwner.helpContent.u.tagCFString = CFSTR("Plain tag");
    EXPECT_EQ("Plain tag", tagText(TKDataBrowserCopyHelpTag(browser, 7, kInMenu)));
    theOwner.helpContent.contentType = kHMStringResContent;
    theOwner.helpContent.u.tagStringRes = {999, 1};
    // A reference to a string list that does not exist gives no tag, and neither does row 8, which
    // was never added.
    EXPECT_EQ("", tagText(TKDataBrowserCopyHelpTag(browser, 7, kInMenu))) << "no such list";
    EXPECT_EQ("", tagText(TKDataBrowserCopyHelpTag(browser, 8, kFileName))) << "no such row";
    // Tags were copied and disposed without leaking any object.
    EXPECT_EQ(live, CFDebugLiveObjectCount());
}

TEST_F(DataBrowser, CallbackRecordsAreChecked)
{
    DataBrowserCallbacks callbacks{};
    // 7 is no known callback version, and Set refuses a record Init rejected.
    callbacks.version = 7;
    EXPECT_EQ(paramErr, InitDataBrowserCallbacks(&callbacks));
    EXPECT_EQ(paramErr, InitDataBrowserCallbacks(nullptr));
    EXPECT_EQ(paramErr, SetDataBrowserCallbacks(browser, &callbacks));
    // A control that is no data browser refuses callbacks.
    EXPECT_EQ(errDataNotSupported, SetDataBrowserCallbacks(named("Button"), &callbacks));

    // Without callbacks the view shows empty cells and clicks change nothing.
    callbacks.version = kDataBrowserLatestCallbacks;
    ASSERT_EQ(noErr, InitDataBrowserCallbacks(&callbacks));
    // The initialized record carries none of the owner's procedures, so it takes the place of
    // those installed in SetUp.
    ASSERT_EQ(noErr, SetDataBrowserCallbacks(browser, &callbacks));
    addRows(1);
    TKDataBrowserCell cell;
    // With no callback, the cell is empty but the copy still succeeds.
    EXPECT_EQ(noErr, TKDataBrowserCopyCell(browser, 1, kFileName, &cell));
    EXPECT_FALSE(cell.hasText);
    EXPECT_EQ(noErr, TKUserClickDataBrowserCell(browser, 1, kInMenu));
    EXPECT_EQ(noErr, TKUserSelectDataBrowserRow(browser, 1));
    EXPECT_EQ(nullptr, TKDataBrowserCopyHelpTag(browser, 1, kFileName));
    // None of the earlier calls reached the owner's itemData callback.
    EXPECT_TRUE(theOwner.dataCalls.empty());
}

} // namespace
