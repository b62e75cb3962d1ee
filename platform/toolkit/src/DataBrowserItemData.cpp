// The item-data record: what the view asks the owner's item-data callback
// about and what the callback supplies for the cell.
#include "Browser.h"

using namespace tk;

// The property the view asks about; for kDataBrowserItemIsEditableProperty
// the property of the clicked cell.
OSStatus GetDataBrowserItemDataProperty(DataBrowserItemDataRef itemData, DataBrowserPropertyID *property)
{
    if (!itemData || !property)
        return paramErr;
    *property = itemData->property;
    return noErr;
}

// The cell's draw state.
OSStatus SetDataBrowserItemDataDrawState(DataBrowserItemDataRef itemData, ThemeDrawState state)
{
    if (!itemData)
        return paramErr;
    itemData->cell.hasDrawState = true;
    itemData->cell.drawState = state;
    return noErr;
}

// The state of the cell's check box.
OSStatus SetDataBrowserItemDataButtonValue(DataBrowserItemDataRef itemData, ThemeButtonValue value)
{
    if (!itemData)
        return paramErr;
    itemData->cell.hasButtonValue = true;
    itemData->cell.buttonValue = value;
    return noErr;
}

// The cell's icon (null: none).
OSStatus SetDataBrowserItemDataIcon(DataBrowserItemDataRef itemData, IconRef icon)
{
    if (!itemData)
        return paramErr;
    itemData->cell.hasIcon = true;
    itemData->cell.icon = icon;
    return noErr;
}

// The cell's text, copied; a later call replaces it.  paramErr for null.
OSStatus SetDataBrowserItemDataText(DataBrowserItemDataRef itemData, CFStringRef text)
{
    if (!itemData || !text)
        return paramErr;
    CFStringRef copy = CFStringCreateCopy(kCFAllocatorDefault, text);
    if (!copy)
        return memFullErr;
    if (itemData->cell.text)
        CFRelease(itemData->cell.text);
    itemData->cell.hasText = true;
    itemData->cell.text = copy;
    return noErr;
}

// Asks the owner for one cell of a row, as a view drawing it does, and hands
// out what it supplied (the text +1).  The callback's status is returned;
// when it fails, or there is no callback, the cell is empty.
// errDataBrowserItemNotFound when the item is no row of the view.
OSStatus TKDataBrowserCopyCell(ControlRef browser, DataBrowserItemID item, DataBrowserPropertyID property,
                               TKDataBrowserCell *out)
{
    Control *c;
    if (OSStatus status = findBrowser(browser, &c))
        return status;
    if (!out)
        return paramErr;
    *out = TKDataBrowserCell{};
    const Browser &b = c->browser;
    bool isRow = false;
    for (DataBrowserItemID row : b.rows)
        isRow = isRow || row == item;
    if (!isRow)
        return errDataBrowserItemNotFound;
    DataBrowserItemDataUPP callback = b.callbacks.u.v1.itemDataCallback;
    if (!callback)
        return noErr;
    OpaqueDataBrowserItemDataRef itemData;
    itemData.property = property;
    OSStatus status = callback(browser, item, property, &itemData, false);
    if (status != noErr) {
        if (itemData.cell.text)
            CFRelease(itemData.cell.text);
        return status;
    }
    *out = itemData.cell;
    return noErr;
}
