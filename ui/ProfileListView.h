// The list view of the Profile Management window: one row per used slot of
// the working list, five columns, the in-menu check box, the selection and
// the help tags of the file-name cells.
#pragma once

#include "CustomContext.h"
#include "ProfileList.h"

// Column property IDs of the list view.
enum {
    kEnumInDriver = FourCC("indr"),
    kEnumFileIcon = FourCC("ficn"),
    kEnumProfileName = FourCC("pnam"),
    kEnumFileName = FourCC("fnam"),
    kEnumLocation = FourCC("loca"),
};

// The string list of the help tags.
enum { kHelpTagStringList = 130, kHelpTagCount = 5 };

// The slot of item id: -1 for an ID outside 1..500, kProfileListSlots (500)
// when fewer slots are used.
SInt32 iConvertItemIdtoIndex(DataBrowserItemID id);
OSStatus InstallDataBrowserCallbacks(ControlRef browser);
void ConfigureDataBrowser(ControlRef browser, ControlRef listPopup);
void vProfileSettingsRefreshDataBrawser(void);
// Makes item id the entry worked on; -1 when it maps to no slot.
SInt32 vSelectOneItem(DataBrowserItemID id);
void ProfileSettingsFileNameAdjust(DataBrowserItemID id, const ProfileList *list, SInt32 index);
void ProfileSettingsProfileNameAdjust(DataBrowserItemID id, const ProfileList *list, SInt32 index);
void ProfileSettingsLocationAdjust(DataBrowserItemID id, const ProfileList *list, SInt32 index);

OSStatus MyGetSetItemData(ControlRef browser, DataBrowserItemID id, DataBrowserPropertyID property,
                          DataBrowserItemDataRef itemData, Boolean setValue);
void MyItemNotification(ControlRef browser, DataBrowserItemID id, DataBrowserItemNotification message);
void MyItemHelpContent(ControlRef browser, DataBrowserItemID id, DataBrowserPropertyID property,
                       HMContentRequest request, HMContentProvidedType *outContentProvided,
                       HMHelpContentPtr ioHelpContent);

// A 32-byte text field of an entry as a string (+1), or null when it is not
// valid UTF-8.
CFStringRef CopyProfileText(const char (&field)[kProfileTextSize]);
