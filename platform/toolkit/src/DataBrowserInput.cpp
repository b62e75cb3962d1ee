// A person's actions on a data browser (selecting a row, clicking a row's
// check box) and the help tag a person sees over a cell.  The owner hears of
// them through its callbacks, which may change anything meanwhile, so the
// browser is looked up again after every call.
#include "Browser.h"

#include <algorithm>

using namespace tk;

namespace {

// Finds a browser that a person can reach; the status of TKUserClick's rules.
OSStatus reachableBrowser(ControlRef browser, Control **out)
{
    if (OSStatus status = findBrowser(browser, out))
        return status;
    return reachable(**out) ? OSStatus(noErr) : OSStatus(errInvalidControlForUserInput);
}

} // namespace

// Selects the row alone: the rows that leave the selection are reported as
// deselected, then the row as selected (nothing when it already was the only
// selected row).  paramErr for a row of no item.
OSStatus TKUserSelectDataBrowserRow(ControlRef browser, ItemCount row)
{
    Control *c;
    if (OSStatus status = reachableBrowser(browser, &c))
        return status;
    DataBrowserItemID item = itemOfRow(c->browser, row);
    if (item == kDataBrowserNoItem)
        return paramErr;
    std::vector<DataBrowserItemID> before = c->browser.selection;
    if (before.size() == 1 && before[0] == item)
        return noErr;
    c->browser.selection.assign(1, item);
    Handle self = c->self;
    notify(self, kTKChangeItems);
    for (DataBrowserItemID gone : before) {
        if (gone == item)
            continue;
        c = findControl(self);
        if (!c || !c->browser.callbacks.u.v1.itemNotificationCallback)
            return noErr;
        c->browser.callbacks.u.v1.itemNotificationCallback(browser, gone, kDataBrowserItemDeselected);
    }
    c = findControl(self);
    if (c && c->browser.callbacks.u.v1.itemNotificationCallback)
        c->browser.callbacks.u.v1.itemNotificationCallback(browser, item, kDataBrowserItemSelected);
    return noErr;
}

// Clicks the check box of the row's cell in the column of property: the
// owner is asked whether the cell may change (item-data callback with
// kDataBrowserItemIsEditableProperty, the item data naming the column), it
// changes its data itself, and the view redraws the cell.  paramErr for a
// row of no item or a column that is no check-box column;
// errDataBrowserPropertyNotSupported when there is no such column.
OSStatus TKUserClickDataBrowserCell(ControlRef browser, ItemCount row, DataBrowserPropertyID property)
{
    Control *c;
    if (OSStatus status = reachableBrowser(browser, &c))
        return status;
    DataBrowserItemID item = itemOfRow(c->browser, row);
    const BrowserColumn *column = findColumn(c->browser, property);
    if (!column)
        return errDataBrowserPropertyNotSupported;
    if (item == kDataBrowserNoItem || column->kind != kDataBrowserCheckboxType)
        return paramErr;
    Handle self = c->self;
    if (DataBrowserItemDataUPP callback = c->browser.callbacks.u.v1.itemDataCallback) {
        OpaqueDataBrowserItemDataRef itemData;
        itemData.property = property;
        callback(browser, item, kDataBrowserItemIsEditableProperty, &itemData, false);
        if (itemData.cell.text)
            CFRelease(itemData.cell.text);
    }
    if (findControl(self))
        notify(self, kTKChangeItems);
    return noErr;
}

// The help tag of a row's cell: the owner's help-content callback is asked
// to supply it; the first entry that names a string is resolved (a string,
// or a string list reference through GetIndString); then the callback is
// asked to dispose of the content.  +1, or null when nothing is provided.
CFStringRef TKDataBrowserCopyHelpTag(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property)
{
    Control *c;
    if (findBrowser(browser, &c) || item == kDataBrowserNoItem ||
        std::find(c->browser.rows.begin(), c->browser.rows.end(), item) == c->browser.rows.end())
        return nullptr;
    DataBrowserItemHelpContentUPP callback = c->browser.callbacks.u.v1.itemHelpContentCallback;
    if (!callback)
        return nullptr;
    HMHelpContentRec content{};
    content.content[kHMMinimumContentIndex].contentType = kHMNoContent;
    content.content[kHMMaximumContentIndex].contentType = kHMNoContent;
    HMContentProvidedType provided = kHMContentNotProvided;
    callback(browser, item, property, kHMSupplyContent, &provided, &content);
    CFStringRef tag = nullptr;
    if (provided == kHMContentProvided)
        for (const HMHelpContent &entry : content.content) {
            if (entry.contentType == kHMCFStringContent && entry.u.tagCFString) {
                tag = CFStringCreateCopy(kCFAllocatorDefault, entry.u.tagCFString);
            } else if (entry.contentType == kHMStringResContent) {
                Str255 text;
                GetIndString(text, entry.u.tagStringRes.hmmResID, entry.u.tagStringRes.hmmIndex);
                if (text[0] > 0)
                    tag = CFStringCreateWithPascalString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
            }
            if (tag)
                break;
        }
    HMContentProvidedType ignored = kHMContentNotProvided;
    callback(browser, item, property, kHMDisposeContent, &ignored, &content);
    return tag;
}
