// The Profile Management window: opened by the Manage Profile button over a
// fresh printer walk, it lets the user switch between the three lists, add,
// edit and delete entries, and keeps everything (OK) or puts the profile list
// file back as it was (Cancel).
#pragma once

#include <string>

#include "CustomContext.h"

// editMode values.
enum { kEditModeBrowsing = 0, kEditModeAdding = 1, kEditModeEditing = 2 };

OSStatus MyEmbedCustomControlsFromProfileSettingsWindow(CustomContext *context, WindowRef window, ControlRef root);
OSStatus ProfileIconEmbed(CustomContext *context);

void vProfileSettingsDisableSelectionPart(void);
void vProfileSettingsEnableEditPart(void);
void vProfileSettingsDisableEditPart(void);
void vProfileSettingsClearEditText(void);

// The result of a save of the profile list file (0 written, -1 not, with
// the errno the write left): a failure is told to the person in an alert,
// once until a save succeeds again.
void vProfileSaveResult(SInt32 result, int writeError);
// A new window starts with no failure told.
void vResetProfileSaveAlerts(void);
// Tells the person that the list shown has no free slot.
void vAlertProfileListFull(void);
// Tells the person that another window holds the profile list for editing.
void vAlertProfilesEditedElsewhere(void);
// Tells the person that the window does not open, and why (the profile list
// is in use by another program, or its lock file cannot be used).
void vAlertProfileListNotEditable(const std::string &reason);

OSStatus ManageProfileButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus ProfileListPopupEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus LocationPopupEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus AddButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus EditButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus DeleteButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus OKLocalButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus CancelLocalButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus BrowseButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus OKOverallButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus CancelOverallButtonEventHandlerProc(EventHandlerCallRef callRef, EventRef event, void *userData);
