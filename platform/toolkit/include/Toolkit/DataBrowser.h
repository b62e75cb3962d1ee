// The data browser: a list view that holds no data of its own.  Its rows are
// item IDs; it asks the owner's item-data callback for every cell it shows,
// tells the owner about selections through the notification callback, and
// asks the help-content callback for help tags.  Columns come from the window
// resource ("Columns" of a 'datb' control: property ID, kind, title, width).
#pragma once

#include <Toolkit/Toolkit.h>

typedef UInt32 DataBrowserItemID;
typedef OSType DataBrowserPropertyID;
typedef OSType DataBrowserViewStyle;
typedef OSType DataBrowserPropertyType;
typedef UInt32 DataBrowserPropertyFlags;
typedef UInt32 DataBrowserItemNotification;
typedef UInt32 DataBrowserSetOption;
typedef struct OpaqueDataBrowserItemDataRef *DataBrowserItemDataRef;
typedef UInt32 ThemeDrawState;
typedef UInt16 ThemeButtonValue;

enum {
    kDataBrowserNoItem = 0,
    kDataBrowserListView = FourCC("lstv"),
    kDataBrowserColumnView = FourCC("clmv"),
};

// Property IDs the browser itself uses when it asks about an item.
enum {
    kDataBrowserItemNoProperty = 0,
    kDataBrowserItemIsActiveProperty = 1,
    kDataBrowserItemIsSelectableProperty = 2,
    kDataBrowserItemIsEditableProperty = 3,   // "may this cell be changed?" (a click on it)
    kDataBrowserItemIsContainerProperty = 4,
    kDataBrowserItemSelfIdentityProperty = 8,
};

// Column kinds (the "Kind" of a column in the resource).
enum {
    kDataBrowserTextType = FourCC("text"),
    kDataBrowserIconType = FourCC("icnr"),
    kDataBrowserCheckboxType = FourCC("chbx"),
};

// Property flags of a column.
enum { kDataBrowserPropertyIsMutable = 1 };

// Item notifications.
enum {
    kDataBrowserItemAdded = 1,
    kDataBrowserItemRemoved = 2,
    kDataBrowserItemSelected = 5,
    kDataBrowserItemDeselected = 6,
    kDataBrowserItemDoubleClicked = 7,
};

// Selection changes.
enum {
    kDataBrowserItemsAdd = 0,
    kDataBrowserItemsAssign = 1,  // the given items become the selection
    kDataBrowserItemsToggle = 2,
    kDataBrowserItemsRemove = 3,
};

enum { kThemeStateInactive = 0, kThemeStateActive = 1, kThemeStatePressed = 2 };
enum { kThemeButtonOff = 0, kThemeButtonOn = 1, kThemeButtonMixed = 2 };

enum { errDataBrowserPropertyNotSupported = -4979, errDataBrowserItemNotFound = -4971 };

// Help content (the tag of a cell).
typedef UInt32 HMContentRequest;
typedef SInt32 HMContentProvidedType;
typedef OSType HMContentType;
enum { kHMSupplyContent = 0, kHMDisposeContent = 1 };
enum { kHMContentProvided = 0, kHMContentNotProvided = 1, kHMContentNotProvidedDontPropagate = 2 };
enum {
    kHMNoContent = FourCC("none"),
    kHMCFStringContent = FourCC("cfst"),
    kHMStringResContent = FourCC("str#"),
};
enum { kHMMinimumContentIndex = 0, kHMMaximumContentIndex = 1 };
struct HMStringResType {
    SInt16 hmmResID;
    SInt16 hmmIndex;
};
struct HMHelpContent {
    HMContentType contentType;
    union {
        CFStringRef tagCFString;
        HMStringResType tagStringRes;
    } u;
};
struct HMHelpContentRec {
    SInt32 version;
    Rect absHotRect;
    UInt16 tagSide;
    HMHelpContent content[2];
};
typedef HMHelpContentRec *HMHelpContentPtr;

typedef OSStatus (*DataBrowserItemDataProcPtr)(ControlRef browser, DataBrowserItemID item,
                                               DataBrowserPropertyID property, DataBrowserItemDataRef itemData,
                                               Boolean setValue);
typedef void (*DataBrowserItemNotificationProcPtr)(ControlRef browser, DataBrowserItemID item,
                                                   DataBrowserItemNotification message);
typedef void (*DataBrowserItemHelpContentProcPtr)(ControlRef browser, DataBrowserItemID item,
                                                  DataBrowserPropertyID property, HMContentRequest inRequest,
                                                  HMContentProvidedType *outContentProvided,
                                                  HMHelpContentPtr ioHelpContent);
typedef DataBrowserItemDataProcPtr DataBrowserItemDataUPP;
typedef DataBrowserItemNotificationProcPtr DataBrowserItemNotificationUPP;
typedef DataBrowserItemHelpContentProcPtr DataBrowserItemHelpContentUPP;

enum { kDataBrowserLatestCallbacks = 0 };
struct DataBrowserCallbacks {
    UInt32 version;
    union {
        struct {
            DataBrowserItemDataUPP itemDataCallback;
            DataBrowserItemNotificationUPP itemNotificationCallback;
            DataBrowserItemHelpContentUPP itemHelpContentCallback;
        } v1;
    } u;
};

DataBrowserItemDataUPP NewDataBrowserItemDataUPP(DataBrowserItemDataProcPtr proc);
DataBrowserItemNotificationUPP NewDataBrowserItemNotificationUPP(DataBrowserItemNotificationProcPtr proc);
DataBrowserItemHelpContentUPP NewDataBrowserItemHelpContentUPP(DataBrowserItemHelpContentProcPtr proc);
// Clears the record and sets its version (callbacks->version is read first:
// kDataBrowserLatestCallbacks); paramErr for null or an unknown version.
OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks *callbacks);
OSStatus SetDataBrowserCallbacks(ControlRef browser, const DataBrowserCallbacks *callbacks);

// The view style of the resource ('lstv' unless it says otherwise).
OSStatus GetDataBrowserViewStyle(ControlRef browser, DataBrowserViewStyle *style);
// Makes the item a row of the view, appended behind the rows it holds, unless
// a row with that ID is already there.  (How this toolkit makes rows present.)
OSStatus SetDataBrowserTarget(ControlRef browser, DataBrowserItemID item);
// container must be kDataBrowserNoItem; items not in the view are skipped;
// numItems 0 removes every row.  Removing a selected row takes it out of the
// selection.
// Like every programmatic change of the view (rows, selection, flags), this
// tells observers (kTKChangeItems) and calls none of the owner's callbacks.
OSStatus RemoveDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                const DataBrowserItemID *items, DataBrowserPropertyID preSortProperty);
// Tells the view that a cell changed (observers hear kTKChangeItems).
OSStatus UpdateDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                const DataBrowserItemID *items, DataBrowserPropertyID preSortProperty,
                                DataBrowserPropertyID propertyID);
// The first and last selected rows in row order; both kDataBrowserNoItem when
// nothing is selected.
OSStatus GetDataBrowserSelectionAnchor(ControlRef browser, DataBrowserItemID *first, DataBrowserItemID *last);
OSStatus SetDataBrowserSelectedItems(ControlRef browser, ItemCount numItems, const DataBrowserItemID *items,
                                     DataBrowserSetOption operation);
Boolean IsDataBrowserItemSelected(ControlRef browser, DataBrowserItemID item);
OSStatus GetDataBrowserPropertyFlags(ControlRef browser, DataBrowserPropertyID property,
                                     DataBrowserPropertyFlags *flags);
OSStatus SetDataBrowserPropertyFlags(ControlRef browser, DataBrowserPropertyID property,
                                     DataBrowserPropertyFlags flags);

// Inside the item-data callback: what the view asks about, and the answers.
OSStatus GetDataBrowserItemDataProperty(DataBrowserItemDataRef itemData, DataBrowserPropertyID *property);
OSStatus SetDataBrowserItemDataDrawState(DataBrowserItemDataRef itemData, ThemeDrawState state);
OSStatus SetDataBrowserItemDataButtonValue(DataBrowserItemDataRef itemData, ThemeButtonValue value);
OSStatus SetDataBrowserItemDataIcon(DataBrowserItemDataRef itemData, IconRef icon);
OSStatus SetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef text); // copied

// ---- For hosts and views ------------------------------------------------------
// The rows in order (item IDs) and the columns of the view.
ItemCount TKDataBrowserCountRows(ControlRef browser);
DataBrowserItemID TKDataBrowserRowItem(ControlRef browser, ItemCount row); // row from 1; 0 outside
struct TKDataBrowserColumn {
    DataBrowserPropertyID property;
    DataBrowserPropertyType kind;
    CFStringRef title;   // not retained for the caller
    SInt16 width;
};
ItemCount TKDataBrowserCountColumns(ControlRef browser);
OSStatus TKDataBrowserGetColumn(ControlRef browser, ItemCount column, TKDataBrowserColumn *out); // from 1

// One cell as the owner answers it: the view calls the item-data callback
// (set flag false) and collects what the callback supplied.  The callback's
// status; the cell is empty when it fails.  errDataBrowserItemNotFound for an
// item that is no row.
struct TKDataBrowserCell {
    Boolean hasText, hasIcon, hasButtonValue, hasDrawState;
    CFStringRef text;    // +1 for the caller (release it), or null
    IconRef icon;
    ThemeButtonValue buttonValue;
    ThemeDrawState drawState;
};
OSStatus TKDataBrowserCopyCell(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                               TKDataBrowserCell *out);
// The cell's help tag: the help-content callback is asked (kHMSupplyContent)
// and its content resolved (the first entry naming a string: a 'cfst', or a
// 'str#' reference through GetIndString); then the callback is called again
// with kHMDisposeContent.  +1, or null when the owner provides none.
CFStringRef TKDataBrowserCopyHelpTag(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property);

// A person's actions on the view (errInvalidControlForUserInput as TKUserClick):
//  - selecting a row: the row becomes the selection, then the notification
//    callback hears kDataBrowserItemDeselected for each row that left the
//    selection and kDataBrowserItemSelected for the row (nothing when it
//    already was the only selected row); a row of no item: paramErr.
OSStatus TKUserSelectDataBrowserRow(ControlRef browser, ItemCount row);
//  - clicking a check-box cell of a row: the view asks the owner whether the
//    cell may change: the item-data callback is called with the property
//    kDataBrowserItemIsEditableProperty, the item data naming the clicked
//    cell's property (GetDataBrowserItemDataProperty) and the set flag false.
//    The owner changes its data itself; the view then redraws the cell.  No
//    selection change.  A row of no item or a column that is not of
//    kDataBrowserCheckboxType: paramErr; no such column:
//    errDataBrowserPropertyNotSupported.
OSStatus TKUserClickDataBrowserCell(ControlRef browser, ItemCount row, DataBrowserPropertyID property);
