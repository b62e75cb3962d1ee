// The Profile Management window: opening it over a fresh printer walk, its
// build from the resource file, the states of its two parts, and closing it
// with OK or Cancel.
#include <cerrno>
#include <cstring>
#include <memory>

#include "DebugMessage.h"
#include "EditFields.h"
#include "InstallPaths.h"
#include "OptionCatalog.h"
#include "PaneViews.h"
#include "PluginShell.h"
#include "ProfileFile.h"
#include "ProfileFileProblem.h"
#include "ProfileListView.h"
#include "ProfileMenus.h"
#include "ProfileWalk.h"
#include "ProfileWindow.h"

namespace {

// What the build does with a control besides looking it up, showing and
// embedding it.
enum WindowRole {
    kSettingsPane,   // embedded into the root control, shown with a redraw
    kPlainControl,   // embedded into the settings pane
    kEditField,      // single-line, roman script, the edit-field handlers
    kListBrowser,    // not embedded: the icon, the callbacks and the rows
    kGroupBox,       // placed relative to the settings pane first
};

struct WindowStep {
    SInt32 id;
    ControlRef ProfileWindowControls::*member;
    WindowRole role;
    EventHandlerProcPtr handler;
    UInt32 eventKind;       // of the control class
    Boolean disabled;       // after the build
};

#define CONTROL(name) &ProfileWindowControls::name

// The window's controls in processing order.
const WindowStep kWindowSteps[] = {
    {2070, CONTROL(ProfileSettingsPane), kSettingsPane, nullptr, 0, FALSE},
    {2000, CONTROL(ProfileNameLabel), kPlainControl, nullptr, 0, TRUE},
    {2001, CONTROL(FileNameLabel), kPlainControl, nullptr, 0, TRUE},
    {2002, CONTROL(LocationLabel), kPlainControl, nullptr, 0, TRUE},
    {2010, CONTROL(ProfileListPopup), kPlainControl, ProfileListPopupEventHandlerProc, kEventControlValueFieldChanged, FALSE},
    {2011, CONTROL(LocationPopup), kPlainControl, LocationPopupEventHandlerProc, kEventControlValueFieldChanged, TRUE},
    {2020, CONTROL(AddButton), kPlainControl, AddButtonEventHandlerProc, kEventControlHit, FALSE},
    {2021, CONTROL(EditButton), kPlainControl, EditButtonEventHandlerProc, kEventControlHit, TRUE},
    {2022, CONTROL(DeleteButton), kPlainControl, DeleteButtonEventHandlerProc, kEventControlHit, TRUE},
    {2023, CONTROL(BrowseButton), kPlainControl, BrowseButtonEventHandlerProc, kEventControlHit, TRUE},
    {2024, CONTROL(CancelLocalButton), kPlainControl, CancelLocalButtonEventHandlerProc, kEventControlHit, TRUE},
    {2025, CONTROL(OKLocalButton), kPlainControl, OKLocalButtonEventHandlerProc, kEventControlHit, TRUE},
    {2026, CONTROL(CancelOverallButton), kPlainControl, CancelOverallButtonEventHandlerProc, kEventControlHit, FALSE},
    {2027, CONTROL(OKOverallButton), kPlainControl, OKOverallButtonEventHandlerProc, kEventControlHit, FALSE},
    {2030, CONTROL(ProfileNameEditText), kEditField, nullptr, 0, TRUE},
    {2031, CONTROL(FileNameEditText), kEditField, nullptr, 0, TRUE},
    {2050, CONTROL(ProfileListBrowser), kListBrowser, nullptr, 0, FALSE},
    {2040, CONTROL(EditGroupBox), kGroupBox, nullptr, 0, TRUE},
};

#undef CONTROL

// The key script every edit field asks for: roman required.
constexpr OSType kRomanRequired = FourCC("rrmn");
// Creator and type under which the printer icon is registered.
constexpr OSType kPrinterIconType = FourCC("ICNA");

// Builds one control of the window; the status that decides whether the
// build goes on.
OSStatus BuildStep(CustomContext *context, WindowRef window, ControlRef root, const WindowStep &step)
{
    ProfileWindowControls &controls = context->profileControls;
    const ControlID id = {kPaneSignature, step.id};
    ControlRef control = nullptr;
    OSStatus status = GetControlByID(window, &id, &control);
    if (status == noErr && control == nullptr)
        status = errUnknownControl;
    controls.*(step.member) = control;
    if (status != noErr)
        return status;
    switch (step.role) {
    case kSettingsPane:
        SetControlVisibility(control, TRUE, TRUE);
        status = EmbedControl(control, root);
        break;
    case kListBrowser:
        SetControlVisibility(control, TRUE, FALSE);
        ProfileIconEmbed(context);
        InstallDataBrowserCallbacks(control);
        ConfigureDataBrowser(control, controls.ProfileListPopup);
        EnableControl(control);
        break;
    case kGroupBox:
        AdjustControlBounds(window, controls.ProfileSettingsPane, control);
        [[fallthrough]];
    case kPlainControl:
    case kEditField:
        SetControlVisibility(control, TRUE, FALSE);
        status = EmbedControl(control, controls.ProfileSettingsPane);
        break;
    }
    if (step.role == kEditField) {
        SetEditTextSingleLine(control, TRUE);
        SetEditTextKeyScriptBehavior(control, kRomanRequired);
        vInstallEditCtrlEventHandler(control, context);
    }
    if (step.handler != nullptr) {
        const EventTypeSpec event = {kEventClassControl, step.eventKind};
        InstallEventHandler(GetControlEventTarget(control), NewEventHandlerUPP(step.handler), 1, &event, window,
                            nullptr);
    }
    if (step.disabled)
        DisableControl(control);
    return status;
}

// Closes the window, if open, and lets go of its resource file.
void CloseWindow(CustomContext *context)
{
    if (context->profileWindow != nullptr) {
        WindowRef window = context->profileWindow;
        QuitAppModalLoopForWindow(window);
        DisposeWindow(window);
        context->profileWindow = nullptr;
        // The controls went with the window.
        std::memset(&context->profileControls, 0, sizeof context->profileControls);
        context->focusedEditControl = nullptr;
        context->focusedEditControlID = 0;
    }
    if (context->profileNibRef != nullptr) {
        DisposeNibReference(context->profileNibRef);
        context->profileNibRef = nullptr;
    }
}

// A window opens browsing, with nothing selected or focused.
void ResetWindowState(CustomContext *context)
{
    context->editMode = kEditModeBrowsing;
    context->selectedItemID = 0;
    context->focusedEditControl = nullptr;
    context->focusedEditControlID = 0;
    context->pasteHandled = 0;
    context->inlineInputFixLength = 0;
    context->inlineInputTextLength = 0;
    context->inlineInputScript = 0;
    context->inlineInputUpdateCount = 0;
    vResetProfileSaveAlerts();
}

// Opens the window from the bundle's resource file; profileWindow is set
// when it was built.
void OpenWindow(CustomContext *context)
{
    OSStatus status = CreateNibReferenceWithCFBundle(MyGetBundle(), CFSTR("AdvancedOptions"), &context->profileNibRef);
    MyDebugMessage("[Custom] ManageProfileButtonEventHandlerProc ", status);
    if (status != noErr) {
        context->profileNibRef = nullptr;
        return;
    }
    WindowRef window = nullptr;
    ControlRef root = nullptr;
    status = CreateWindowFromNib(context->profileNibRef, CFSTR("Profile Management"), &window);
    if (status == noErr)
        status = GetRootControl(window, &root);
    if (status == noErr)
        status = MyEmbedCustomControlsFromProfileSettingsWindow(context, window, root);
    if (status != noErr) {
        if (window != nullptr)
            DisposeWindow(window);
        std::memset(&context->profileControls, 0, sizeof context->profileControls);
    } else {
        context->profileWindow = window;
        ShowWindow(window);
    }
    DisposeNibReference(context->profileNibRef);
    context->profileNibRef = nullptr;
}

} // namespace

// Builds the window's controls in table order; 0, or the first failing
// status (the embedding's, or the list view's lookup).
OSStatus MyEmbedCustomControlsFromProfileSettingsWindow(CustomContext *context, WindowRef window, ControlRef root)
{
    if (context == nullptr)
        return paramErr;
    OSStatus status = noErr;
    for (const WindowStep &step : kWindowSteps) {
        status = BuildStep(context, window, root, step);
        if (status != noErr)
            break;
    }
    MyDebugMessage("[CUS] MyEmbedCustomControlsFromProfileSettingsWindow", status);
    return status;
}

// Registers the printer icon once per context; a missing icon file leaves
// none, and the list view shows no icon.  Always 0.
OSStatus ProfileIconEmbed(CustomContext *context)
{
    if (context == nullptr || context->printerIconRef != nullptr)
        return noErr;
    FSRef ref;
    IconRef icon = nullptr;
    if (FSPathMakeRef(reinterpret_cast<const UInt8 *>(kPrinterIconPath), &ref, nullptr) == noErr &&
        RegisterIconRefFromFSRef(kColorOptionsCreator, kPrinterIconType, &ref, &icon) != noErr)
        icon = nullptr;
    context->printerIconRef = icon;
    return noErr;
}

void vProfileSettingsDisableSelectionPart(void)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return;
    ProfileWindowControls &c = context->profileControls;
    for (ControlRef control : {c.ProfileListPopup, c.AddButton, c.EditButton, c.DeleteButton, c.ProfileListBrowser})
        DisableControl(control);
}

// Enables the edit part; for a printer entry being edited only its name.
void vProfileSettingsEnableEditPart(void)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return;
    ProfileWindowControls &c = context->profileControls;
    EnableControl(c.EditGroupBox);
    EnableControl(c.ProfileNameLabel);
    bool printerEntry = false;
    if (context->editMode == kEditModeEditing) {
        SInt32 s = iConvertItemIdtoIndex(context->selectedItemID);
        if (s >= 0 && s < kProfileListSlots) {
            SInt32 inMenu = PlistCurrentForDataBrowser.entry[s].InMenu;
            printerEntry = inMenu >= kInMenuPrinterHidden && inMenu <= kInMenuPrinterListedSeen;
        }
    }
    for (ControlRef control : {c.FileNameLabel, c.FileNameEditText, c.LocationLabel, c.LocationPopup, c.BrowseButton}) {
        if (printerEntry)
            DisableControl(control);
        else
            EnableControl(control);
    }
    EnableControl(c.CancelLocalButton);
    EnableControl(c.OKLocalButton);
    EnableControl(c.ProfileNameEditText);
}

void vProfileSettingsDisableEditPart(void)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return;
    ProfileWindowControls &c = context->profileControls;
    for (ControlRef control : {c.EditGroupBox, c.ProfileNameLabel, c.FileNameLabel, c.LocationLabel, c.LocationPopup,
                               c.BrowseButton, c.EditButton, c.DeleteButton, c.CancelLocalButton, c.OKLocalButton,
                               c.ProfileNameEditText, c.FileNameEditText})
        DisableControl(control);
}

void vProfileSettingsClearEditText(void)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return;
    SetEditTextCFString(context->profileControls.FileNameEditText, CFSTR(""), TRUE);
    SetEditTextCFString(context->profileControls.ProfileNameEditText, CFSTR(""), TRUE);
}

// Walks the printer (backing the list file up), loads the RGB list, records
// the profile popups' selections and runs the window until OK or Cancel.
OSStatus ManageProfileButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return eventNotHandledErr;
    // One window per list at a time: its working list and its undo are only
    // sound while no other window edits the same file.  Held until OK or
    // Cancel has finished with the file.
    if (context->profileWindow == nullptr) {
        SInt32 claim = VxPListBeginWindowEdit();
        if (claim == 0) {
            MyDebugMessage("[Custom] the profiles are being edited in another window", 0);
            vAlertProfilesEditedElsewhere();
            return noErr;
        }
        if (claim < 0) {
            vAlertProfileListNotEditable(VxPListLockProblem(VxPListWindowLockError(), true));
            return noErr;
        }
    }
    const UInt32 lockFailures = VxPListLockFailureCount();
    SInt32 walk = GetProfilesFromMIB(context);
    if (context->profileWindow == nullptr && VxPListLockFailureCount() != lockFailures) {
        // The backup or the merge found the list held by another program:
        // a window over it would have no sound undo.
        vAlertProfileListNotEditable(VxPListLockProblem(VxPListLockError(), false));
        VxPListEndWindowEdit();
        return noErr;
    }
    if (context->profileWindow == nullptr)
        VxPListWindowSessionStart();
    context->profileClass = kProfileClassRGB;
    // Start from an empty list when the file holds none, rather than from
    // whatever an earlier window left behind.
    std::memset(&PlistCurrentForDataBrowser, 0, sizeof PlistCurrentForDataBrowser);
    VxPListReadProfile_Dict(&PlistCurrentForDataBrowser, kProfileClassRGB);
    vGetCurrentProfiles();
    if (context->profileNibRef == nullptr && context->profileWindow == nullptr && walk == 0) {
        ResetWindowState(context);
        OpenWindow(context);
    }
    if (context->profileWindow != nullptr)
        RunAppModalLoopForWindow(context->profileWindow);
    else
        VxPListEndWindowEdit();
    return noErr;
}

// Keeps everything: drops the printer entries of the shown list that are
// neither in the menus nor on the printer, saves, discards the backup and
// refills the profile popups, restoring their selections.
OSStatus OKOverallButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return eventNotHandledErr;
    CloseWindow(context);
    ProfileList &list = PlistCurrentForDataBrowser;
    for (ProfileEntry &e : list.entry) {
        if (e.InMenu == kInMenuPrinterHidden) {
            std::memset(&e, 0, sizeof e);
            list.iNum -= 1;
        }
    }
    VxPListPaddingProfile_Dict(&list);
    std::unique_ptr<ProfileList[]> saved(new ProfileList[3]());
    SInt32 result = VxPListWindowSave(&list, context->profileClass, &saved[kProfileClassRGB], &saved[kProfileClassSIM],
                                      &saved[kProfileClassDST]);
    vProfileSaveResult(result, errno);
    VxPListRemove(2);
    vRefreshImageRgbSourcePopup(&saved[kProfileClassRGB]);
    vRefreshTextRgbSourcePopup(&saved[kProfileClassRGB]);
    vRefreshGraphicsRgbSourcePopup(&saved[kProfileClassRGB]);
    vRefreshImageDestinationPopup(&saved[kProfileClassDST]);
    vRefreshTextDestinationPopup(&saved[kProfileClassDST]);
    vRefreshGraphicsDestinationPopup(&saved[kProfileClassDST]);
    vRefreshSimulationSourcePopup(&saved[kProfileClassSIM]);
    VxPListEndWindowEdit();
    vRestoreProfilePopup();
    Draw1Control(context->controls[kAdvancedOptionsPaneSlot]);
    return noErr;
}

// Undoes everything since the window opened: the backup the walk took goes
// back in place of the list file.  The popups are not touched.
OSStatus CancelOverallButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    CustomContext *context = MyCurrentContext();
    if (context == nullptr)
        return eventNotHandledErr;
    const UInt32 lockFailures = VxPListLockFailureCount();
    VxPListWindowCancel();
    CloseWindow(context);
    if (VxPListLockFailureCount() != lockFailures)
        vProfileSaveResult(-1, VxPListLockError());
    VxPListEndWindowEdit();
    return noErr;
}
