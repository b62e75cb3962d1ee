// The Profile Management window's handlers while it is open: switching the
// list shown, adding, editing and deleting entries, committing or giving up
// an add or edit, and choosing a profile file.  Every change is saved to the
// profile list file at once.
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "EditFields.h"
#include "InstallPaths.h"
#include "PluginShell.h"
#include "ProfileFile.h"
#include "ProfileListView.h"
#include "ProfileWindow.h"

namespace {

// The string list of the file chooser's client name.
constexpr SInt16 kChooserStringList = 128;

bool bIsPrinterEntry(const ProfileEntry &e)
{
    return e.InMenu >= kInMenuPrinterHidden && e.InMenu <= kInMenuPrinterListedSeen;
}

// The slot of the selected entry, or -1 when the selection names none.
SInt32 SelectedSlot(const CustomContext *context)
{
    SInt32 s = iConvertItemIdtoIndex(context->selectedItemID);
    return (s >= 0 && s < kProfileListSlots) ? s : -1;
}

// Saves the working list as the list of the class shown; a failure is told.
void SaveWorkingList(const CustomContext *context)
{
    SInt32 result = VxPListWindowSave(&PlistCurrentForDataBrowser, context->profileClass, nullptr, nullptr, nullptr);
    vProfileSaveResult(result, errno);
}

// True when the working list has a free slot for an add.
bool bHasFreeSlot(void)
{
    for (const ProfileEntry &e : PlistCurrentForDataBrowser.entry) {
        if (e.InMenu == kInMenuEmpty)
            return true;
    }
    return false;
}

// The name field takes the keyboard focus when an add or edit starts, so
// that what the person types goes into the entry, not to a button.
void FocusProfileName(CustomContext *context)
{
    SetKeyboardFocus(context->profileWindow, context->profileControls.ProfileNameEditText, kControlEditTextPart);
}

// Back to browsing after an add or edit ends; no disabled field keeps the
// focus.
void EndEdit(CustomContext *context)
{
    SetKeyboardFocus(context->profileWindow, nullptr, kControlFocusNoPart);
    vProfileSettingsClearEditText();
    EnableControl(context->profileControls.ProfileListPopup);
    EnableControl(context->profileControls.AddButton);
    EnableControl(context->profileControls.ProfileListBrowser);
    vProfileSettingsDisableEditPart();
    vProfileSettingsRefreshDataBrawser();
    context->editMode = kEditModeBrowsing;
}

// The field's text as UTF-8, of any length; false when it cannot be read or
// converted.
bool FieldText(ControlRef field, std::string &out)
{
    out.clear();
    CFStringRef text = nullptr;
    if (GetEditTextCFString(field, &text) != noErr || text == nullptr)
        return false;
    const CFRange all = CFRangeMake(0, CFStringGetLength(text));
    CFIndex size = 0;
    bool converted = CFStringGetBytes(text, all, kCFStringEncodingUTF8, 0, false, nullptr, 0, &size) == all.length;
    if (converted) {
        out.resize(size_t(size));
        converted = CFStringGetBytes(text, all, kCFStringEncodingUTF8, 0, false, reinterpret_cast<UInt8 *>(out.data()),
                                     size, nullptr) == all.length;
    }
    CFRelease(text);
    return converted && out.find('\0') == std::string::npos;
}

// Copies UTF-8 text into a 32-byte entry field, zero-filled, cut at a
// character boundary so that the field stays valid UTF-8.
void CopyEntryText(char (&field)[kProfileTextSize], const char *text)
{
    size_t length = std::strlen(text);
    if (length > kProfileTextSize - 1) {
        length = kProfileTextSize - 1;
        while (length > 0 && (UInt8(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, length);
}

} // namespace

// Saves the list shown, then shows the list the popup names.
OSStatus ProfileListPopupEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return eventNotHandledErr;
    std::unique_ptr<ProfileList[]> saved(new ProfileList[3]());
    SInt32 result = VxPListWindowSave(&PlistCurrentForDataBrowser, context->profileClass, &saved[kProfileClassRGB],
                                      &saved[kProfileClassSIM], &saved[kProfileClassDST]);
    vProfileSaveResult(result, errno);
    SInt32 value = GetControl32BitValue(context->profileControls.ProfileListPopup);
    if (value >= 1 && value <= 3) {
        context->profileClass = value - 1;
        PlistCurrentForDataBrowser = saved[value - 1];
    }
    vProfileSettingsRefreshDataBrawser();
    return noErr;
}

OSStatus LocationPopupEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return eventNotHandledErr;
    bProfileAndLocationDuplexOnEditText(context);
    return noErr;
}

OSStatus AddButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return eventNotHandledErr;
    SaveWorkingList(context);
    // A full list takes no add: say so rather than open an add that cannot
    // be committed.
    if (!bHasFreeSlot()) {
        vAlertProfileListFull();
        return noErr;
    }
    context->editMode = kEditModeAdding;
    vProfileSettingsDisableSelectionPart();
    vProfileSettingsEnableEditPart();
    vProfileSettingsClearEditText();
    context->selectedItemID = 0;
    FocusProfileName(context);
    return noErr;
}

// Edits the selected entry; nothing without one.
OSStatus EditButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return eventNotHandledErr;
    if (SelectedSlot(context) < 0)
        return noErr;
    SaveWorkingList(context);
    context->editMode = kEditModeEditing;
    vProfileSettingsDisableSelectionPart();
    vProfileSettingsEnableEditPart();
    FocusProfileName(context);
    return noErr;
}

// Deletes the selected user entry and saves; nothing without a selected
// user entry (printer entries cannot be deleted).
OSStatus DeleteButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return eventNotHandledErr;
    SInt32 s = SelectedSlot(context);
    if (s < 0 || bIsPrinterEntry(PlistCurrentForDataBrowser.entry[s]))
        return noErr;
    context->editMode = kEditModeBrowsing;
    std::memset(&PlistCurrentForDataBrowser.entry[s], 0, sizeof PlistCurrentForDataBrowser.entry[s]);
    PlistCurrentForDataBrowser.iNum -= 1;
    VxPListPaddingProfile_Dict(&PlistCurrentForDataBrowser);
    SaveWorkingList(context);
    vProfileSettingsClearEditText();
    vProfileSettingsRefreshDataBrawser();
    return noErr;
}

// Commits the add or edit into the working list and saves it.  Stays in the
// mode, saving nothing, for an unreadable or empty file name, a name the 8.3
// rule or the duplicate check refuses, a full list, or a selection that names
// no entry.
OSStatus OKLocalButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return eventNotHandledErr;
    ProfileWindowControls &c = context->profileControls;
    std::string fileName;
    if (!FieldText(c.FileNameEditText, fileName) || fileName.empty())
        return noErr;
    ProfileList &list = PlistCurrentForDataBrowser;
    SInt32 slot = -1;
    if (context->editMode == kEditModeAdding) {
        for (SInt32 i = 0; i < kProfileListSlots && slot < 0; ++i) {
            if (list.entry[i].InMenu == kInMenuEmpty)
                slot = i;
        }
    } else if (context->editMode == kEditModeEditing) {
        slot = SelectedSlot(context);
    }
    if (slot < 0)
        return noErr;
    ProfileEntry &e = list.entry[slot];
    const bool locked = context->editMode == kEditModeEditing && bIsPrinterEntry(e);
    // The button can be left enabled by input that no keystroke check saw
    // (inline input); the file gets no name the printer cannot take.
    if (!locked && (fileName.size() >= kProfileTextSize || !bJudgement8point3Format(fileName.c_str()) ||
                    bProfileAndLocationDuplexOnEditText(context)))
        return noErr;
    if (!locked)
        CopyEntryText(e.FileName, fileName.c_str());
    // A name longer than the entry holds is cut at a character boundary.
    std::string profileName;
    if (FieldText(c.ProfileNameEditText, profileName))
        CopyEntryText(e.ProfileName, profileName.c_str());
    if (!locked)
        e.Location = GetControl32BitValue(c.LocationPopup) == 1 ? kProfileLocationDisk : kProfileLocationCard;
    if (context->editMode == kEditModeAdding) {
        e.IndexOnDevice = kProfileListSlots + slot;
        e.DriverAvail = 3;
        e.InMenu = kInMenuUserListed;
        e.ProfileClass = 2;
        list.iNum += 1;
    }
    SaveWorkingList(context);
    EndEdit(context);
    return noErr;
}

// Gives the add or edit up; the working list stays as it was.
OSStatus CancelLocalButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return eventNotHandledErr;
    EndEdit(context);
    return noErr;
}

// Lets the user pick a profile file, starting in the profiles folder; a name
// that passes the 8.3 rule goes into the file-name field, any other empties
// it; a cancelled chooser leaves the field alone.
OSStatus BrowseButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return eventNotHandledErr;
    NavDialogOptions options = {};
    NavGetDefaultDialogOptions(&options);
    // One file, no file-type menu, packages may be opened.
    options.dialogOptionFlags -= 127;
    options.dialogOptionFlags |= kNavAllowOpenPackages;
    GetIndString(options.clientName, kChooserStringList, 1);

    FSSpec folder = {};
    AEDesc location = {typeNull, nullptr};
    AEDesc *start = nullptr;
    if (FSMakeFSSpecFromPath(kProfilesFolderPath, &folder) == noErr &&
        AECreateDesc(typeFSS, &folder, sizeof folder, &location) == noErr)
        start = &location;

    NavReplyRecord reply = {};
    if (NavChooseFile(start, &reply, &options, nullptr, nullptr, nullptr, nullptr) == noErr) {
        // FSSpec is large: keep it off the stack of a handler.
        std::unique_ptr<FSSpec> chosen(new FSSpec());
        AEKeyword keyword = 0;
        DescType type = 0;
        Size actual = 0;
        if (reply.validRecord && AEGetNthPtr(&reply.selection, 1, typeFSS, &keyword, &type, chosen.get(),
                                             sizeof *chosen, &actual) == noErr) {
            ControlRef field = context->profileControls.FileNameEditText;
            SetEditTextCFString(field, CFSTR(""), TRUE);
            CFStringRef name = CFStringCreateWithPascalString(kCFAllocatorDefault, chosen->name, kCFStringEncodingUTF8);
            if (name != nullptr) {
                char text[256] = {};
                std::memcpy(text, chosen->name + 1, chosen->name[0]);
                if (bJudgement8point3Format(text))
                    SetEditTextCFString(field, name, TRUE);
                CFRelease(name);
            }
        }
        NavDisposeReply(&reply);
    }
    if (start != nullptr)
        AEDisposeDesc(&location);
    bProfileAndLocationDuplexOnEditText(context);
    return noErr;
}
