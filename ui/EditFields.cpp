// Input filtering of the Profile Management window's edit fields: every
// keystroke, paste and inline input is tested against the field's character
// test and maximum length (and, in the file-name field, against the 8.3
// shape) before the toolkit is let to carry it out; the validation routine
// removes refused characters after every change.
#include <cstdio>
#include <cstring>
#include <string>

#include "DebugMessage.h"
#include "EditFields.h"
#include "OptionCatalog.h"
#include "PluginShell.h"
#include "ProfileList.h"
#include "ProfileListView.h"

namespace {

// The most bytes a keystroke leaves a field's byte text at.
constexpr SInt32 kMostBytesBeforeKey = 253;
constexpr UInt32 kSelectedItemNone = 0;

ControlRef EventControl(EventRef event)
{
    ControlRef control = nullptr;
    if (GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr,
                          &control) != noErr)
        return nullptr;
    return control;
}

bool EventFocusPart(EventRef event, ControlPartCode *part)
{
    return GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof *part, nullptr, part) ==
           noErr;
}

// The event's text bytes (at most 256) and their count; false when unreadable.
bool EventText(EventRef event, UInt8 *bytes, ByteCount *count)
{
    *count = 0;
    ByteCount actual = 0;
    if (GetEventParameter(event, kEventParamTextInputSendText, typeChar, nullptr, 256, &actual, bytes) != noErr)
        return false;
    *count = actual > 256 ? 256 : actual;
    return true;
}

// The byte length of the field's selection, 0 when it cannot be read.
SInt32 SelectedByteCount(ControlRef field)
{
    Str255 selected;
    return GetEditTextCurSelText(field, selected) == noErr ? selected[0] : 0;
}

// The location code that LocationPopup shows.
SInt32 PopupLocation(const CustomContext *context)
{
    return GetControl32BitValue(context->profileControls.LocationPopup) == 1 ? kProfileLocationDisk
                                                                             : kProfileLocationCard;
}

// The duplicate check on a name: traces, sets OKLocalButton, 1 when used.
Boolean CheckName(CustomContext *context, const UInt8 *name, size_t length, const char *traceName)
{
    const SInt32 own = context->selectedItemID == kSelectedItemNone ? -1 : iConvertItemIdtoIndex(context->selectedItemID);
    const SInt32 location = PopupLocation(context);
    bool used = false;
    for (SInt32 i = 0; i < kProfileListSlots && !used; ++i) {
        const ProfileEntry &e = PlistCurrentForDataBrowser.entry[i];
        if (e.InMenu == kInMenuEmpty || i == own || e.Location != location)
            continue;
        used = strnlen(e.FileName, sizeof e.FileName) == length && std::memcmp(e.FileName, name, length) == 0;
    }
    char text[kProfileTextSize + 13] = {};
    std::memcpy(text, name, length < sizeof text - 1 ? length : sizeof text - 1);
    char trace[160];
    std::snprintf(trace, sizeof trace, "[CUS] %s [%s] / %s <Enter>", traceName, text, used ? "Disable" : "Enable");
    MyDebugMessage(trace, 0);
    if (used) {
        DisableControl(context->profileControls.OKLocalButton);
        return 1;
    }
    std::memset(text, 0, sizeof text);
    if (length < sizeof text)
        std::memcpy(text, name, length);
    if (length < sizeof text && bJudgement8point3Format(text))
        EnableControl(context->profileControls.OKLocalButton);
    else
        DisableControl(context->profileControls.OKLocalButton);
    return 0;
}

// Typed text of a keystroke already read: Algorithm of the text event.
OSStatus TypedText(CustomContext *context, ControlRef field, const UInt8 *bytes, ByteCount n)
{
    const SInt32 id = context->focusedEditControlID;
    const bool fileNameField = GetEditTextType(id) == kEditFilterFileName;
    Str255 text;
    const SInt8 c = SInt8(bytes[0]);
    if (n == 1 && SpecialKeyFilter(c)) {
        if (!fileNameField)
            return eventNotHandledErr;
        if (c == kBackspaceCharCode || c == kDeleteCharCode) {
            if (GetEditTextText(field, text) != noErr || text[0] == 0)
                return eventNotHandledErr;
            const UInt8 typed[2] = {1, UInt8(c)};
            return bFilterTypeDetail(context, 1, text, typed) ? eventNotHandledErr : OSStatus(noErr);
        }
        bProfileAndLocationDuplexOnEditText(context);
        return eventNotHandledErr;
    }
    Boolean accepted = n == 1 ? FilterEditTextInputKey(id, c)
                              : (GetEditTextType(id) == kEditFilterWideChar || GetEditTextType(id) > kEditFilterFileName);
    if (!accepted) {
        bProfileAndLocationDuplexOnEditText(context);
        return noErr;
    }
    if (GetEditTextText(field, text) != noErr)
        text[0] = 0;
    const SInt32 selected = SelectedByteCount(field);
    if (SInt32(text[0]) - selected + SInt32(n) > GetEditTextMaxLength(id))
        accepted = 0;
    if (fileNameField) {
        UInt8 typed[2] = {1, bytes[0]};
        return (bFilterTypeDetail(context, accepted, text, typed) && accepted) ? eventNotHandledErr : OSStatus(noErr);
    }
    return accepted ? eventNotHandledErr : OSStatus(noErr);
}

// Resets the bookkeeping of one inline input.
void ResetInlineInput(CustomContext *context)
{
    context->inlineInputFixLength = 0;
    context->inlineInputTextLength = 0;
    context->inlineInputScript = 0;
    context->inlineInputUpdateCount = 0;
}

// The UTF-8 bytes of a range of text, of any length; false when it does not
// convert.
bool Utf8Of(CFStringRef text, CFRange range, std::string &out)
{
    out.clear();
    if (range.length == 0)
        return true;
    CFIndex size = 0;
    if (CFStringGetBytes(text, range, kCFStringEncodingUTF8, 0, false, nullptr, 0, &size) != range.length)
        return false;
    out.resize(size_t(size));
    return CFStringGetBytes(text, range, kCFStringEncodingUTF8, 0, false, reinterpret_cast<UInt8 *>(out.data()),
                            size, nullptr) == range.length;
}

// Cleans the text that an input method has just committed into the field:
// the committed characters are selected, cleaned, cut to the room the rest of
// the text leaves, and put back.  The committed text may be of any length.
// The field's text reaches us as UTF-8 whatever script the input method
// named, so its bytes are classified as UTF-8, and a cut never splits a
// character.
void CleanCommittedText(CustomContext *context, ControlRef field)
{
    SInt16 start = 0, end = 0;
    CFStringRef text = nullptr;
    if (GetEditTextSelection(field, &start, &end) != noErr || GetEditTextCFString(field, &text) != noErr ||
        text == nullptr)
        return;
    const CFIndex length = CFStringGetLength(text);
    CFIndex from = CFIndex(start) - context->inlineInputFixLength / 2;
    from = from < 0 ? 0 : (from > length ? length : from);
    const CFIndex to = end < from ? from : (end > length ? length : end);
    std::string head, committed, tail;
    const bool converted = Utf8Of(text, CFRangeMake(0, from), head) &&
                           Utf8Of(text, CFRangeMake(from, to - from), committed) &&
                           Utf8Of(text, CFRangeMake(to, length - to), tail);
    CFRelease(text);
    if (!converted)
        return;
    const SInt32 id = context->focusedEditControlID;
    const SInt32 rest = SInt32(head.size() + tail.size());
    SInt32 room = GetEditTextMaxLength(id) - rest;
    room = room < 0 ? 0 : (room > 255 ? 255 : room);
    Str255 cleaned;
    cleaned[0] = UInt8(ValidateBytes(reinterpret_cast<const UInt8 *>(committed.data()), committed.size(),
                                     smUnicodeScript, size_t(room), GetFilterEditTextInputKey(id), cleaned + 1));
    SetEditTextSelection(field, SInt16(from), SInt16(to));
    ReplaceEditTextCurSelText(field, cleaned);
    if (GetEditTextType(id) == kEditFilterFileName)
        bProfileAndLocationDuplexOnEditText(context);
}

} // namespace

void vInstallEditCtrlEventHandler(ControlRef field, CustomContext *context)
{
    static const EventTypeSpec kEditEvents[] = {
        {kEventClassKeyboard, kEventRawKeyDown},
        {kEventClassKeyboard, kEventRawKeyRepeat},
        {kEventClassCommand, kEventCommandProcess},
        {kEventClassControl, kEventControlSetFocusPart},
        {kEventClassTextInput, kEventTextInputShowHideBottomWindow},
        {kEventClassTextInput, kEventTextInputUpdateActiveInputArea},
        {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
        {kEventClassControl, kEventControlDeactivate},
        {kEventClassTextInput, kEventTextInputGetSelectedText},
        {kEventClassTextInput, kEventTextInputUnicodeText},
    };
    InstallEventHandler(GetControlEventTarget(field), NewEventHandlerUPP(oEditTextEventHandler),
                        sizeof kEditEvents / sizeof kEditEvents[0], kEditEvents, context, nullptr);
    ControlEditTextValidationUPP validator = NewControlEditTextValidationUPP(vEditTextValidator);
    SetControlData(field, kControlEntireControl, kControlEditTextValidationProcTag, sizeof validator, &validator);
}

// Dispatches by event class and kind.
OSStatus oEditTextEventHandler(EventHandlerCallRef callRef, EventRef event, void *userData)
{
    auto *context = static_cast<CustomContext *>(userData);
    if (context == nullptr)
        return eventNotHandledErr;
    ControlRef field = context->focusedEditControl;
    switch (GetEventClass(event)) {
    case kEventClassCommand: {
        HICommand command = {};
        if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                              &command) != noErr)
            return eventNotHandledErr;
        return command.commandID == kHICommandPaste ? oHandleEditCommandPasteEvent(event, field, context)
                                                    : OSStatus(eventNotHandledErr);
    }
    case kEventClassControl:
        if (GetEventKind(event) == kEventControlSetFocusPart) {
            SInt32 changed = 0;
            OSStatus status = oHandleControlSetFocusEvent(event, field, context, &changed);
            if (changed == 0 && field != nullptr)
                vEditTextValidator(field);
            return status;
        }
        if (GetEventKind(event) == kEventControlDeactivate) {
            if (field != nullptr && EventControl(event) == field)
                Draw1Control(field);
            return eventNotHandledErr;
        }
        return eventNotHandledErr;
    case kEventClassKeyboard:
        return oHandleEditKeyboardEvent(event, field, context);
    case kEventClassTextInput:
        return oHandleEditTextInputEvent(event, field, context);
    default:
        return eventNotHandledErr;
    }
}

// The field that gains the focus becomes the focused field; the focused field
// that loses it leaves none.  Always lets the toolkit move the focus.
OSStatus oHandleControlSetFocusEvent(EventRef event, ControlRef field, CustomContext *context, SInt32 *changed)
{
    ControlRef control = EventControl(event);
    ControlPartCode part = 0;
    if (control == nullptr || !EventFocusPart(event, &part))
        return eventNotHandledErr;
    const bool losing = part == kControlFocusNoPart || part == kControlFocusNextPart || part == kControlFocusPrevPart;
    if (!losing || control != field) {
        ControlID id = {};
        GetControlID(control, &id);
        context->focusedEditControl = control;
        context->focusedEditControlID = id.id;
        *changed = 1;
    } else {
        context->focusedEditControl = nullptr;
        context->focusedEditControlID = 0;
        *changed = 0;
    }
    return eventNotHandledErr;
}

// Command-V goes through the paste check; return and backslash do nothing;
// a full field takes no more keys.
OSStatus oHandleEditKeyboardEvent(EventRef event, ControlRef field, CustomContext *context)
{
    char key = 0;
    UInt32 modifiers = 0;
    GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, sizeof key, nullptr, &key);
    GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
    if ((modifiers & cmdKey) != 0 && (key == 'v' || key == 'V')) {
        OSStatus status = oHandleEditCommandPasteEvent(event, field, context);
        if (status == eventNotHandledErr)
            context->pasteHandled = 1;
        return status;
    }
    if (key == kReturnCharCode || key == '\\')
        return noErr;
    Str255 text;
    if (GetEditTextText(field, text) == noErr && text[0] > kMostBytesBeforeKey)
        return noErr;
    return eventNotHandledErr;
}

// Lets a paste through only when the field can take the clipboard's text
// whole: not over 255 bytes, within the field's length, and in the file-name
// field keeping the 8.3 shape.  Refused characters are left to the validator.
OSStatus oHandleEditCommandPasteEvent(EventRef event, ControlRef field, CustomContext *context)
{
    ScrapRef scrap = nullptr;
    if (GetCurrentScrap(&scrap) != noErr)
        return noErr;
    Size size = 0;
    if (GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr)
        return eventNotHandledErr;
    if (size > 255)
        return noErr;
    Str255 pasted = {};
    Size got = size;
    if (size > 0 && GetScrapFlavorData(scrap, kScrapFlavorTypeText, &got, pasted + 1) != noErr)
        return noErr;
    pasted[0] = UInt8(got < 0 ? 0 : (got > 255 ? 255 : got));
    Str255 text;
    if (GetEditTextText(field, text) != noErr)
        return noErr;
    const SInt32 id = context->focusedEditControlID;
    if (GetEditTextType(id) == kEditFilterFileName)
        return bFilterTypeDetailWithPaste(context, text, pasted) ? eventNotHandledErr : OSStatus(noErr);
    const SInt32 selected = SelectedByteCount(field);
    return SInt32(text[0]) - selected + SInt32(pasted[0]) > GetEditTextMaxLength(id) ? OSStatus(noErr)
                                                                                      : OSStatus(eventNotHandledErr);
}

// The text a keystroke produces: tested against the field's rules unless it
// belongs to a Command-V already let through.
OSStatus oUnicodeForKeyEvent(EventRef event, ControlRef field, CustomContext *context)
{
    if (context->pasteHandled == 1) {
        context->pasteHandled = 0;
        return eventNotHandledErr;
    }
    context->pasteHandled = 0;
    UInt8 bytes[256];
    ByteCount n = 0;
    if (!EventText(event, bytes, &n) || n == 0)
        return eventNotHandledErr;
    return TypedText(context, field, bytes, n);
}

// Inline input: counts the updates of one composition and cleans the
// committed text when the input method is done.
OSStatus oHandleEditTextInputEvent(EventRef event, ControlRef field, CustomContext *context)
{
    switch (GetEventKind(event)) {
    case kEventTextInputUpdateActiveInputArea: {
        SInt32 fix = 0;
        if (GetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, nullptr, sizeof fix, nullptr,
                              &fix) != noErr ||
            fix == 0)
            return eventNotHandledErr;
        ScriptLanguageRecord record = {};
        GetEventParameter(event, kEventParamTextInputSendSLRec, typeIntlWritingCode, nullptr, sizeof record, nullptr,
                          &record);
        UInt8 bytes[256];
        ByteCount n = 0;
        EventText(event, bytes, &n);
        if (context->inlineInputUpdateCount == 0 && n != 0 && record.fScript == smJapanese &&
            record.fLanguage == langJapanese && bytes[0] == '\\') {
            // The yen key of a Japanese keyboard: treated as typed.
            OSStatus status = TypedText(context, field, bytes, n);
            context->inlineInputFixLength = 0;
            context->inlineInputTextLength = 0;
            context->inlineInputScript = 0;
            return status;
        }
        context->inlineInputUpdateCount += 1;
        context->inlineInputTextLength = SInt32(n);
        context->inlineInputFixLength = fix;
        context->inlineInputScript = record.fScript;
        return eventNotHandledErr;
    }
    case kEventTextInputUnicodeForKeyEvent:
        return oUnicodeForKeyEvent(event, field, context);
    case kEventTextInputShowHideBottomWindow:
        if (context->inlineInputFixLength > 0 && field != nullptr)
            CleanCommittedText(context, field);
        ResetInlineInput(context);
        return eventNotHandledErr;
    default:
        return eventNotHandledErr;
    }
}

// Removes the characters the field's test refuses and keeps the caret where
// it was relative to the end of the text.  A cleaned file name gets the
// duplicate check again, so that OKLocalButton follows what the field now
// holds.
void vEditTextValidator(ControlRef field)
{
    ControlID id = {};
    CFStringRef before = nullptr;
    if (field == nullptr || GetControlID(field, &id) != noErr || GetEditTextCFString(field, &before) != noErr ||
        before == nullptr)
        return;
    std::string text;
    const CFIndex lengthBefore = CFStringGetLength(before);
    const bool converted = Utf8Of(before, CFRangeMake(0, lengthBefore), text);
    CFRelease(before);
    if (!converted || text.empty())
        return;
    std::string kept(text.size(), '\0');
    kept.resize(ValidateBytes(reinterpret_cast<const UInt8 *>(text.data()), text.size(), smUnicodeScript, text.size(),
                              GetFilterEditTextInputKey(id.id), reinterpret_cast<UInt8 *>(kept.data())));
    if (kept.size() == text.size())
        return;
    SInt16 start = 0, end = 0;
    GetEditTextSelection(field, &start, &end);
    CFStringRef after = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(kept.data()),
                                                CFIndex(kept.size()), kCFStringEncodingUTF8, false);
    if (after == nullptr)
        return;
    const CFIndex lengthAfter = CFStringGetLength(after);
    SetEditTextCFString(field, after, FALSE);
    CFRelease(after);
    CFIndex caret = start + (lengthAfter - lengthBefore);
    caret = caret < 0 ? 0 : caret;
    SetEditTextSelection(field, SInt16(caret), SInt16(caret));
    Draw1Control(field);
    CustomContext *context = MyCurrentContext();
    if (context != nullptr && field == context->profileControls.FileNameEditText)
        bProfileAndLocationDuplexOnEditText(context);
}

// The typed edit keeps the shape: then, with check 1, the duplicate check
// runs on the name it would leave.
Boolean bFilterTypeDetail(CustomContext *context, Boolean check, ConstStr255Param text, ConstStr255Param typed)
{
    if (context == nullptr || text == nullptr || typed == nullptr)
        return 0;
    SInt16 start = 0, end = 0;
    if (GetEditTextSelection(context->profileControls.FileNameEditText, &start, &end) != noErr)
        start = end = 0;
    UInt8 result[512];
    size_t length = 0;
    if (!bEditResult(text + 1, text[0], start, end, kEditTyped, typed + 1, typed[0], result, sizeof result, &length) ||
        !bKeeps8point3Shape(result, length))
        return 0;
    if (check == 1)
        CheckName(context, result, length, "bProfileAndLocationDuplexOnEditTextWithInput");
    return 1;
}

// The paste keeps the shape: then the duplicate check runs on the result.
Boolean bFilterTypeDetailWithPaste(CustomContext *context, ConstStr255Param text, ConstStr255Param pasted)
{
    if (context == nullptr || text == nullptr || pasted == nullptr)
        return 0;
    SInt16 start = 0, end = 0;
    if (GetEditTextSelection(context->profileControls.FileNameEditText, &start, &end) != noErr)
        start = end = 0;
    UInt8 result[512];
    size_t length = 0;
    if (!bEditResult(text + 1, text[0], start, end, kEditPasted, pasted + 1, pasted[0], result, sizeof result,
                     &length) ||
        !bKeeps8point3Shape(result, length))
        return 0;
    CheckName(context, result, length, "bProfileAndLocationDuplexOnEditTextWithInput");
    return 1;
}

// The check on the file-name field's text, while an add or edit is open.
Boolean bProfileAndLocationDuplexOnEditText(CustomContext *context)
{
    if (context == nullptr || context->editMode == 0)
        return 1;
    CFStringRef text = nullptr;
    if (GetEditTextCFString(context->profileControls.FileNameEditText, &text) != noErr || text == nullptr)
        return 0;
    char name[255] = {};
    const bool converted = CFStringGetCString(text, name, sizeof name, kCFStringEncodingUTF8);
    CFRelease(text);
    if (!converted)
        return 1;
    return CheckName(context, reinterpret_cast<const UInt8 *>(name), std::strlen(name),
                     "bProfileAndLocationDuplexOnEditText");
}

Boolean bProfileAndLocationDuplexOnEditTextWithInput(CustomContext *context, ConstStr255Param name)
{
    if (context == nullptr || name == nullptr)
        return 0;
    return CheckName(context, name + 1, name[0], "bProfileAndLocationDuplexOnEditTextWithInput");
}
