// What the data browser's files share: finding a browser and the item-data
// record handed to the owner's item-data callback.
#pragma once

#include "Model.h"

// The record behind a DataBrowserItemDataRef: the property the view asks
// about and what the owner supplied for the cell.
struct OpaqueDataBrowserItemDataRef {
    DataBrowserPropertyID property = 0;
    TKDataBrowserCell cell{};
};

namespace tk {

// Looks up a data browser: errUnknownControl for an unknown control,
// errDataNotSupported for another kind of control.
OSStatus findBrowser(ControlRef control, Control **out);
// The row's item (row from 1), or kDataBrowserNoItem outside the rows.
DataBrowserItemID itemOfRow(const Browser &b, ItemCount row);
// The column with the property, or null.
BrowserColumn *findColumn(Browser &b, DataBrowserPropertyID property);

} // namespace tk
