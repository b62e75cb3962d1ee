// The list view of the working list.  The view keeps no data: it asks for
// every cell, and the rows are rebuilt from the working list after every
// change.
#include <cstring>

#include "EditFields.h"
#include "PluginShell.h"
#include "ProfileFile.h"
#include "ProfileListView.h"
#include "ProfileWindow.h"

namespace {

// Item IDs served: 1 to 500, one for every slot, so that a full list shows
// and selects all its rows.
constexpr DataBrowserItemID kLastItemID = kProfileListSlots;

// A slot index that names a slot of the list.
bool bIsSlot(SInt32 index)
{
    return index >= 0 && index < kProfileListSlots;
}

bool bIsPrinterEntry(const ProfileEntry &e)
{
    return e.InMenu >= kInMenuPrinterHidden && e.InMenu <= kInMenuPrinterListedSeen;
}

// Toggles the in-menu state: 1 <-> 3, 2 <-> 4, 5 <-> 6.
SInt32 ToggledInMenu(SInt32 inMenu)
{
    switch (inMenu) {
    case kInMenuPrinterHidden:
        return kInMenuPrinterListed;
    case kInMenuPrinterListed:
        return kInMenuPrinterHidden;
    case kInMenuPrinterHiddenSeen:
        return kInMenuPrinterListedSeen;
    case kInMenuPrinterListedSeen:
        return kInMenuPrinterHiddenSeen;
    case kInMenuUserHidden:
        return kInMenuUserListed;
    case kInMenuUserListed:
        return kInMenuUserHidden;
    default:
        return inMenu;
    }
}

// Shows one text field of a slot in an edit field; a name that does not
// convert leaves the field as it was.
void ShowText(ControlRef field, const char (&text)[kProfileTextSize])
{
    CFStringRef string = CopyProfileText(text);
    if (string == nullptr)
        return;
    SetEditTextCFString(field, string, TRUE);
    CFRelease(string);
}

// The user clicked the in-menu check box of item id (slot s).
void ClickInMenu(ControlRef browser, DataBrowserItemID id, SInt32 s)
{
    ProfileEntry &e = PlistCurrentForDataBrowser.entry[s];
    e.InMenu = ToggledInMenu(e.InMenu);
    UpdateDataBrowserItems(browser, kDataBrowserNoItem, 1, &id, kDataBrowserItemNoProperty, kEnumInDriver);
    DataBrowserItemID first = kDataBrowserNoItem, last = kDataBrowserNoItem;
    if (GetDataBrowserSelectionAnchor(browser, &first, &last) != noErr)
        return;
    if (first != kDataBrowserNoItem)
        SetDataBrowserSelectedItems(browser, 1, &first, kDataBrowserItemsRemove);
    SetDataBrowserSelectedItems(browser, 1, &id, kDataBrowserItemsAssign);
    vSelectOneItem(id);
}

} // namespace

CFStringRef CopyProfileText(const char (&field)[kProfileTextSize])
{
    return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(field),
                                   CFIndex(strnlen(field, kProfileTextSize)), kCFStringEncodingUTF8, false);
}

// Counts the used slots up to the id-th one.
SInt32 iConvertItemIdtoIndex(DataBrowserItemID id)
{
    if (id < 1 || id > kLastItemID)
        return -1;
    DataBrowserItemID count = 0;
    for (SInt32 i = 0; i < kProfileListSlots; ++i) {
        if (PlistCurrentForDataBrowser.entry[i].InMenu != kInMenuEmpty && ++count == id)
            return i;
    }
    return kProfileListSlots;
}

OSStatus InstallDataBrowserCallbacks(ControlRef browser)
{
    DataBrowserCallbacks callbacks = {};
    callbacks.version = kDataBrowserLatestCallbacks;
    OSStatus status = InitDataBrowserCallbacks(&callbacks);
    if (status != noErr)
        return status;
    callbacks.u.v1.itemDataCallback = NewDataBrowserItemDataUPP(MyGetSetItemData);
    callbacks.u.v1.itemNotificationCallback = NewDataBrowserItemNotificationUPP(MyItemNotification);
    callbacks.u.v1.itemHelpContentCallback = NewDataBrowserItemHelpContentUPP(MyItemHelpContent);
    return SetDataBrowserCallbacks(browser, &callbacks);
}

// Drops the entries whose file name fails the 8.3 rule, packs the list and
// makes rows 1 to the number of used slots present.
void ConfigureDataBrowser(ControlRef browser, ControlRef listPopup)
{
    DataBrowserViewStyle style = 0;
    if (GetDataBrowserViewStyle(browser, &style) != noErr || style != kDataBrowserListView)
        return;
    ProfileList &list = PlistCurrentForDataBrowser;
    // iNum comes from the file: never walk past the slots.
    const SInt32 n = list.iNum < 0 ? 0 : (list.iNum > kProfileListSlots ? kProfileListSlots : list.iNum);
    for (SInt32 i = 0; i < n; ++i) {
        if (!bJudgement8point3Format(list.entry[i].FileName)) {
            std::memset(&list.entry[i], 0, sizeof list.entry[i]);
            list.iNum -= 1;
        }
    }
    VxPListPaddingProfile_Dict(&list);
    DataBrowserItemID k = 0;
    for (SInt32 i = 0; i < n; ++i) {
        if (list.entry[i].InMenu != kInMenuEmpty)
            SetDataBrowserTarget(browser, ++k);
    }
    DisableControl(browser);
    EnableControl(browser);
    Draw1Control(browser);
}

// Empties and refills the view; nothing is selected afterwards.
void vProfileSettingsRefreshDataBrawser(void)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return;
    ControlRef browser = context->profileControls.ProfileListBrowser;
    for (DataBrowserItemID id = 1; id <= kProfileListSlots; ++id)
        RemoveDataBrowserItems(browser, kDataBrowserNoItem, 1, &id, kDataBrowserItemNoProperty);
    vProfileSettingsClearEditText();
    ConfigureDataBrowser(browser, context->profileControls.ProfileListPopup);
    DisableControl(context->profileControls.EditButton);
    DisableControl(context->profileControls.DeleteButton);
    context->selectedItemID = 0;
}

// Answers the view's questions about a cell, and takes a click of the
// in-menu check box.  Change requests are refused.
OSStatus MyGetSetItemData(ControlRef browser, DataBrowserItemID id, DataBrowserPropertyID property,
                          DataBrowserItemDataRef itemData, Boolean setValue)
{
    if (setValue)
        return errDataBrowserPropertyNotSupported;
    if (id == kDataBrowserNoItem || id > kLastItemID)
        return noErr;
    const SInt32 s = iConvertItemIdtoIndex(id);
    if (!bIsSlot(s))
        return noErr;
    const ProfileEntry &e = PlistCurrentForDataBrowser.entry[s];
    switch (property) {
    case kEnumInDriver: {
        DataBrowserPropertyFlags flags = 0;
        GetDataBrowserPropertyFlags(browser, kEnumInDriver, &flags);
        SetDataBrowserPropertyFlags(browser, kEnumInDriver, flags | kDataBrowserPropertyIsMutable);
        SetDataBrowserItemDataDrawState(itemData, kThemeStateActive);
        if (bIsListedEntry(e))
            SetDataBrowserItemDataButtonValue(itemData, kThemeButtonOn);
        else if (e.InMenu == kInMenuPrinterHidden || e.InMenu == kInMenuPrinterHiddenSeen || e.InMenu == kInMenuUserHidden)
            SetDataBrowserItemDataButtonValue(itemData, kThemeButtonOff);
        break;
    }
    case kEnumFileIcon: {
        CustomContext *context = MyCurrentContext();
        if ((e.InMenu == kInMenuPrinterHiddenSeen || e.InMenu == kInMenuPrinterListedSeen) && context != nullptr &&
            context->printerIconRef != nullptr)
            SetDataBrowserItemDataIcon(itemData, context->printerIconRef);
        break;
    }
    case kEnumFileName:
    case kEnumProfileName: {
        CFStringRef text = CopyProfileText(property == kEnumFileName ? e.FileName : e.ProfileName);
        if (text != nullptr) {
            SetDataBrowserItemDataText(itemData, text);
            CFRelease(text);
        }
        break;
    }
    case kEnumLocation: {
        CFBundleRef bundle = MyGetBundle();
        CFStringRef key = e.Location == kProfileLocationDisk   ? CFSTR("Disk")
                          : e.Location == kProfileLocationCard ? CFSTR("Card")
                                                               : nullptr;
        CFStringRef text = (key != nullptr && bundle != nullptr)
                               ? CFBundleCopyLocalizedString(bundle, key, key, CFSTR("Localizable"))
                               : nullptr;
        if (text != nullptr) {
            SetDataBrowserItemDataText(itemData, text);
            CFRelease(text);
        }
        break;
    }
    case kDataBrowserItemIsEditableProperty: {
        DataBrowserPropertyID cell = 0;
        if (GetDataBrowserItemDataProperty(itemData, &cell) == noErr && cell == kEnumInDriver)
            ClickInMenu(browser, id, s);
        break;
    }
    default:
        break;
    }
    return noErr;
}

void MyItemNotification(ControlRef browser, DataBrowserItemID id, DataBrowserItemNotification message)
{
    if (message == kDataBrowserItemSelected)
        vSelectOneItem(id);
}

// The file-name cells' tags cycle through the five strings of list 130.
void MyItemHelpContent(ControlRef browser, DataBrowserItemID id, DataBrowserPropertyID property,
                       HMContentRequest request, HMContentProvidedType *outContentProvided,
                       HMHelpContentPtr ioHelpContent)
{
    if (request != kHMSupplyContent || id == kDataBrowserNoItem ||
        (property != kEnumFileName && property != kDataBrowserItemSelfIdentityProperty) ||
        outContentProvided == nullptr || ioHelpContent == nullptr)
        return;
    *outContentProvided = kHMContentProvided;
    HMHelpContent &tag = ioHelpContent->content[kHMMaximumContentIndex];
    tag.contentType = kHMStringResContent;
    tag.u.tagStringRes.hmmResID = kHelpTagStringList;
    tag.u.tagStringRes.hmmIndex = SInt16(id % kHelpTagCount + 1);
}

// Enables Edit (and Delete for a user entry) and shows the entry's names.
SInt32 vSelectOneItem(DataBrowserItemID id)
{
    CustomContext *context = MyCurrentContext();
    const SInt32 s = iConvertItemIdtoIndex(id);
    if (!bIsSlot(s) || context == nullptr)
        return -1;
    const ProfileEntry &e = PlistCurrentForDataBrowser.entry[s];
    EnableControl(context->profileControls.EditButton);
    if (bIsPrinterEntry(e))
        DisableControl(context->profileControls.DeleteButton);
    else
        EnableControl(context->profileControls.DeleteButton);
    context->selectedItemID = id;
    ProfileSettingsFileNameAdjust(id, &PlistCurrentForDataBrowser, s);
    ProfileSettingsProfileNameAdjust(id, &PlistCurrentForDataBrowser, s);
    ProfileSettingsLocationAdjust(id, &PlistCurrentForDataBrowser, s);
    return 0;
}

void ProfileSettingsFileNameAdjust(DataBrowserItemID id, const ProfileList *list, SInt32 index)
{
    CustomContext *context = MyCurrentContext();
    if (context != nullptr && list != nullptr && bIsSlot(index))
        ShowText(context->profileControls.FileNameEditText, list->entry[index].FileName);
}

void ProfileSettingsProfileNameAdjust(DataBrowserItemID id, const ProfileList *list, SInt32 index)
{
    CustomContext *context = MyCurrentContext();
    if (context != nullptr && list != nullptr && bIsSlot(index))
        ShowText(context->profileControls.ProfileNameEditText, list->entry[index].ProfileName);
}

// The location popup shows the selected entry's location, so that an edit
// keeps the entry where it is unless the person changes it.  Other codes
// leave the popup alone.
void ProfileSettingsLocationAdjust(DataBrowserItemID id, const ProfileList *list, SInt32 index)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr || list == nullptr || !bIsSlot(index))
        return;
    const SInt32 location = list->entry[index].Location;
    if (location == kProfileLocationDisk || location == kProfileLocationCard)
        SetControl32BitValue(context->profileControls.LocationPopup, location == kProfileLocationDisk ? 1 : 2);
}
