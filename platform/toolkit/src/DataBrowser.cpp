// The data browser's own state: columns, rows, selection and the owner's
// callbacks.  Programmatic changes tell observers (kTKChangeItems) but never
// call the owner's callbacks; only a person's actions do (DataBrowserInput.cpp).
#include "Browser.h"

#include <algorithm>

using namespace tk;

namespace tk {

// Finds the control and checks that it is a data browser.
OSStatus findBrowser(ControlRef control, Control **out)
{
    *out = findControl(control);
    if (!*out)
        return errUnknownControl;
    return (*out)->kind == kControlKindDataBrowser ? OSStatus(noErr) : OSStatus(errDataNotSupported);
}

// The item shown in row (from 1), or kDataBrowserNoItem.
DataBrowserItemID itemOfRow(const Browser &b, ItemCount row)
{
    return row >= 1 && row <= b.rows.size() ? b.rows[row - 1] : DataBrowserItemID(kDataBrowserNoItem);
}

// The column of the property, or null.
BrowserColumn *findColumn(Browser &b, DataBrowserPropertyID property)
{
    for (BrowserColumn &c : b.columns)
        if (c.property == property)
            return &c;
    return nullptr;
}

} // namespace tk

namespace {

// True when the item is a row of the view.
bool hasRow(const Browser &b, DataBrowserItemID item)
{
    return std::find(b.rows.begin(), b.rows.end(), item) != b.rows.end();
}

// Takes item out of the selection; true when it was selected.
bool deselect(Browser &b, DataBrowserItemID item)
{
    auto it = std::find(b.selection.begin(), b.selection.end(), item);
    if (it == b.selection.end())
        return false;
    b.selection.erase(it);
    return true;
}

} // namespace

// Routines are plain function pointers.
DataBrowserItemDataUPP NewDataBrowserItemDataUPP(DataBrowserItemDataProcPtr proc) { return proc; }
DataBrowserItemNotificationUPP NewDataBrowserItemNotificationUPP(DataBrowserItemNotificationProcPtr proc)
{
    return proc;
}
DataBrowserItemHelpContentUPP NewDataBrowserItemHelpContentUPP(DataBrowserItemHelpContentProcPtr proc)
{
    return proc;
}

// Clears the record, keeping its version; paramErr for null or a version
// other than kDataBrowserLatestCallbacks.
OSStatus InitDataBrowserCallbacks(DataBrowserCallbacks *callbacks)
{
    if (!callbacks || callbacks->version != kDataBrowserLatestCallbacks)
        return paramErr;
    *callbacks = DataBrowserCallbacks{};
    callbacks->version = kDataBrowserLatestCallbacks;
    return noErr;
}

// Gives the browser a copy of the callbacks (null entries: none).
OSStatus SetDataBrowserCallbacks(ControlRef browser, const DataBrowserCallbacks *callbacks)
{
    Control *c;
    if (OSStatus status = findBrowser(browser, &c))
        return status;
    if (!callbacks || callbacks->version != kDataBrowserLatestCallbacks)
        return paramErr;
    c->browser.callbacks = *callbacks;
    return noErr;
}

// The view style from the resource (list view unless it says otherwise).
OSStatus GetDataBrowserViewStyle(ControlRef browser, DataBrowserViewStyle *style)
{
    Control *c;
    if (OSStatus status = findBrowser(browser, &c))
        return status;
    if (!style)
        return paramErr;
    *style = c->browser.style;
    return noErr;
}

// Appends the item as a row unless it is one already; kDataBrowserNoItem
// (the view itself) adds nothing.
OSStatus SetDataBrowserTarget(ControlRef browser, DataBrowserItemID item)
{
    Control *c;
    if (OSStatus status = findBrowser(browser, &c))
        return status;
    if (item == kDataBrowserNoItem || hasRow(c->browser, item))
        return noErr;
    c->browser.rows.push_back(item);
    notify(c->self, kTKChangeItems);
    return noErr;
}

// Removes the listed rows (every row when numItems is 0), and takes them out
// of the selection.  paramErr for a container other than the view itself or
// a missing list.
OSStatus RemoveDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                const DataBrowserItemID *items, DataBrowserPropertyID)
{
    Control *c;
    if (OSStatus status = findBrowser(browser, &c))
        return status;
    if (container != kDataBrowserNoItem || (numItems > 0 && !items))
        return paramErr;
    Browser &b = c->browser;
    size_t before = b.rows.size();
    if (numItems == 0) {
        b.rows.clear();
        b.selection.clear();
    }
    for (ItemCount i = 0; i < numItems; ++i) {
        b.rows.erase(std::remove(b.rows.begin(), b.rows.end(), items[i]), b.rows.end());
        deselect(b, items[i]);
    }
    if (b.rows.size() != before)
        notify(c->self, kTKChangeItems);
    return noErr;
}

// Tells observers that cells of the rows changed (they redraw them).
OSStatus UpdateDataBrowserItems(ControlRef browser, DataBrowserItemID container, ItemCount numItems,
                                const DataBrowserItemID *items, DataBrowserPropertyID, DataBrowserPropertyID)
{
    Control *c;
    if (OSStatus status = findBrowser(browser, &c))
        return status;
    if (container != kDataBrowserNoItem || (numItems > 0 && !items))
        return paramErr;
    notify(c->self, kTKChangeItems);
    return noErr;
}

// The first and last selected items in row order (kDataBrowserNoItem for
// none).
OSStatus GetDataBrowserSelectionAnchor(ControlRef browser, DataBrowserItemID *first, DataBrowserItemID *last)
{
    Control *c;
    if (OSStatus status = findBrowser(browser, &c))
        return status;
    if (!first || !last)
        return paramErr;
    *first = *last = kDataBrowserNoItem;
    for (DataBrowserItemID item : c->browser.rows)
        if (std::find(c->browser.selection.begin(), c->browser.selection.end(), item) != c->browser.selection.end()) {
            if (*first == kDataBrowserNoItem)
                *first = item;
            *last = item;
        }
    return noErr;
}

// Changes the selection by the operation (add, assign, toggle, remove);
// items that are not rows are skipped.  paramErr for an unknown operation or
// a missing list.
OSStatus SetDataBrowserSelectedItems(ControlRef browser, ItemCount numItems, const DataBrowserItemID *items,
                                     DataBrowserSetOption operation)
{
    Control *c;
    if (OSStatus status = findBrowser(browser, &c))
        return status;
    if ((numItems > 0 && !items) || operation > kDataBrowserItemsRemove)
        return paramErr;
    Browser &b = c->browser;
    std::vector<DataBrowserItemID> before = b.selection;
    if (operation == kDataBrowserItemsAssign)
        b.selection.clear();
    for (ItemCount i = 0; i < numItems; ++i) {
        DataBrowserItemID item = items[i];
        if (!hasRow(b, item))
            continue;
        bool wasSelected = deselect(b, item);
        bool select = operation == kDataBrowserItemsRemove ? false
                      : operation == kDataBrowserItemsToggle ? !wasSelected
                                                             : true;
        if (select)
            b.selection.push_back(item);
    }
    if (b.selection != before)
        notify(c->self, kTKChangeItems);
    return noErr;
}

// True when the item is selected.
Boolean IsDataBrowserItemSelected(ControlRef browser, DataBrowserItemID item)
{
    Control *c;
    if (findBrowser(browser, &c))
        return false;
    const auto &sel = c->browser.selection;
    return std::find(sel.begin(), sel.end(), item) != sel.end();
}

// The column's property flags; errDataBrowserPropertyNotSupported when the
// view has no column of the property.
OSStatus GetDataBrowserPropertyFlags(ControlRef browser, DataBrowserPropertyID property,
                                     DataBrowserPropertyFlags *flags)
{
    Control *c;
    if (OSStatus status = findBrowser(browser, &c))
        return status;
    if (!flags)
        return paramErr;
    const BrowserColumn *column = findColumn(c->browser, property);
    if (!column)
        return errDataBrowserPropertyNotSupported;
    *flags = column->flags;
    return noErr;
}

// Sets the column's property flags (observers hear of a change).
OSStatus SetDataBrowserPropertyFlags(ControlRef browser, DataBrowserPropertyID property,
                                     DataBrowserPropertyFlags flags)
{
    Control *c;
    if (OSStatus status = findBrowser(browser, &c))
        return status;
    BrowserColumn *column = findColumn(c->browser, property);
    if (!column)
        return errDataBrowserPropertyNotSupported;
    if (column->flags != flags) {
        column->flags = flags;
        notify(c->self, kTKChangeItems);
    }
    return noErr;
}

// The number of rows (0 for anything but a browser).
ItemCount TKDataBrowserCountRows(ControlRef browser)
{
    Control *c;
    return findBrowser(browser, &c) ? 0 : ItemCount(c->browser.rows.size());
}

// The item of the row (from 1), kDataBrowserNoItem outside.
DataBrowserItemID TKDataBrowserRowItem(ControlRef browser, ItemCount row)
{
    Control *c;
    return findBrowser(browser, &c) ? DataBrowserItemID(kDataBrowserNoItem) : itemOfRow(c->browser, row);
}

// The number of columns (0 for anything but a browser).
ItemCount TKDataBrowserCountColumns(ControlRef browser)
{
    Control *c;
    return findBrowser(browser, &c) ? 0 : ItemCount(c->browser.columns.size());
}

// The column (from 1); paramErr outside the columns or for a missing output.
OSStatus TKDataBrowserGetColumn(ControlRef browser, ItemCount column, TKDataBrowserColumn *out)
{
    Control *c;
    if (OSStatus status = findBrowser(browser, &c))
        return status;
    const auto &columns = c->browser.columns;
    if (!out || column < 1 || column > columns.size())
        return paramErr;
    const BrowserColumn &col = columns[column - 1];
    *out = {col.property, col.kind, col.title.get(), col.width};
    return noErr;
}
