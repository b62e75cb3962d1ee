// The two edit fields of the Profile Management window: their accessors, the
// handlers that test every keystroke, paste and inline input before the
// toolkit carries it out, the validation routine, and the duplicate check
// that keeps OKLocalButton enabled only for a usable file name.
#pragma once

#include "CustomContext.h"
#include "EditTextRules.h"

// ---- Accessors: the toolkit's status, or -50 for a missing field or output.
OSStatus GetEditTextText(ControlRef field, StringPtr out);
OSStatus SetEditTextText(ControlRef field, ConstStr255Param bytes, Boolean redraw);
OSStatus GetEditTextCFString(ControlRef field, CFStringRef *out);
OSStatus SetEditTextCFString(ControlRef field, CFStringRef text, Boolean redraw);
OSStatus GetEditTextSelection(ControlRef field, SInt16 *start, SInt16 *end);
OSStatus SetEditTextSelection(ControlRef field, SInt16 start, SInt16 end);
OSStatus SetEditTextSingleLine(ControlRef field, Boolean singleLine);
OSStatus SetEditTextKeyScriptBehavior(ControlRef field, OSType behavior);
// The selected bytes (empty for a caret); the byte read's status.
OSStatus GetEditTextCurSelText(ControlRef field, StringPtr out);
// Replaces the selection with bytes and puts the caret behind them.
OSStatus ReplaceEditTextCurSelText(ControlRef field, ConstStr255Param bytes);

// ---- Handlers ----------------------------------------------------------------
// Installs oEditTextEventHandler for the field's ten events and makes
// vEditTextValidator its validation routine.
void vInstallEditCtrlEventHandler(ControlRef field, CustomContext *context);
OSStatus oEditTextEventHandler(EventHandlerCallRef callRef, EventRef event, void *userData);
OSStatus oHandleControlSetFocusEvent(EventRef event, ControlRef field, CustomContext *context, SInt32 *changed);
OSStatus oHandleEditKeyboardEvent(EventRef event, ControlRef field, CustomContext *context);
OSStatus oHandleEditCommandPasteEvent(EventRef event, ControlRef field, CustomContext *context);
OSStatus oUnicodeForKeyEvent(EventRef event, ControlRef field, CustomContext *context);
OSStatus oHandleEditTextInputEvent(EventRef event, ControlRef field, CustomContext *context);
void vEditTextValidator(ControlRef field);

// 1 when the file name after the edit keeps the 8.3 shape (and then, for a
// typed edit with check 1 and for every paste, the duplicate check has run on
// it); 0 otherwise.
Boolean bFilterTypeDetail(CustomContext *context, Boolean check, ConstStr255Param text, ConstStr255Param typed);
Boolean bFilterTypeDetailWithPaste(CustomContext *context, ConstStr255Param text, ConstStr255Param pasted);
// 1 when another entry of the shown list has the file name at the location
// the popup shows; sets OKLocalButton.  The first form reads the field.
Boolean bProfileAndLocationDuplexOnEditText(CustomContext *context);
Boolean bProfileAndLocationDuplexOnEditTextWithInput(CustomContext *context, ConstStr255Param name);
