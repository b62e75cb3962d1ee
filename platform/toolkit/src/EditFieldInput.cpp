// A person's input in an edit field: keystrokes, the paste command, a
// selection made with the mouse and inline input from an input method.  The
// events go to the field's target and travel on to its containers and the
// window; a handler that answers anything but eventNotHandledErr consumes
// the event, and the field's standard behaviour does not follow.
#include "EditField.h"
#include "Event.h"

#include <algorithm>

using namespace tk;

namespace {

// The byte length of the well-formed UTF-8 character at the start of text,
// or 0 when it is malformed.
size_t utf8Length(const std::string &text, size_t at)
{
    auto byte = [&](size_t i) { return i < text.size() ? UInt8(text[i]) : UInt8(0); };
    UInt8 b = byte(at);
    size_t n;
    UInt8 lo = 0x80, hi = 0xBF;
    if (at >= text.size())
        return 0;
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        lo = b == 0xE0 ? 0xA0 : 0x80;
        hi = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        lo = b == 0xF0 ? 0x90 : 0x80;
        hi = b == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    if (byte(at + 1) < lo || byte(at + 1) > hi)
        return 0;
    for (size_t i = 2; i < n; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return n;
}

// Splits well-formed UTF-8 into its characters; false when it is malformed.
bool characters(const std::string &utf8, std::vector<std::string> *out)
{
    for (size_t at = 0; at < utf8.size();) {
        size_t n = utf8Length(utf8, at);
        if (n == 0)
            return false;
        out->push_back(utf8.substr(at, n));
        at += n;
    }
    return true;
}

// An event for the field, with the field as direct object.
struct FieldEvent {
    OpaqueEventRef event;
    FieldEvent(Handle field, UInt32 eventClass, UInt32 eventKind)
    {
        event.eventClass = eventClass;
        event.eventKind = eventKind;
        ControlRef ref = refOf<ControlRef>(field);
        SetEventParameter(&event, kEventParamDirectObject, typeControlRef, sizeof ref, &ref);
    }
    void set(EventParamName name, EventParamType type, ByteCount size, const void *data)
    {
        SetEventParameter(&event, name, type, size, data);
    }
    // Sends it to the field's target; true when a handler consumed it.
    bool consumed(Handle field)
    {
        const Control *c = findControl(field);
        return c && SendEventToEventTarget(&event, refOf<EventTargetRef>(c->target)) != eventNotHandledErr;
    }
};

// Runs the validation routine when the standard behaviour changed the text.
void afterChange(Handle field, bool changed)
{
    if (changed)
        runValidation(field);
}

// The field's handle once it is focused and reachable; the status otherwise.
OSStatus prepare(ControlRef field, Handle *self)
{
    if (OSStatus status = focusForInput(field))
        return status;
    *self = handleOf(field);
    return noErr;
}

// One keystroke of a well-formed character (see TKUserKey).
void keystroke(Handle field, const std::string &character, UInt32 modifiers)
{
    FieldEvent raw(field, kEventClassKeyboard, kEventRawKeyDown);
    raw.set(kEventParamKeyMacCharCodes, typeChar, 1, character.data());
    raw.set(kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    if (raw.consumed(field))
        return;
    FieldEvent text(field, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent);
    text.set(kEventParamTextInputSendText, typeChar, character.size(), character.data());
    text.set(kEventParamKeyModifiers, typeUInt32, sizeof modifiers, &modifiers);
    if (text.consumed(field) || !findControl(field))
        return;
    afterChange(field, standardKey(field, character, modifiers));
}

} // namespace

// A keystroke: raw key down, text for the key, then the standard behaviour
// and the validation routine.  paramErr unless character is one well-formed
// UTF-8 character.
OSStatus TKUserKey(ControlRef field, const char *character, UInt32 modifiers)
{
    std::vector<std::string> chars;
    if (!character || !characters(character, &chars) || chars.size() != 1)
        return paramErr;
    Handle self;
    if (OSStatus status = prepare(field, &self))
        return status;
    keystroke(self, chars[0], modifiers);
    return noErr;
}

// Each character of utf8 as a keystroke; stops at the first that cannot be
// typed.  paramErr (typing nothing) for malformed UTF-8.
OSStatus TKUserTypeText(ControlRef field, const char *utf8)
{
    std::vector<std::string> chars;
    if (!utf8 || !characters(utf8, &chars))
        return paramErr;
    for (const std::string &c : chars)
        if (OSStatus status = TKUserKey(field, c.c_str(), 0))
            return status;
    return noErr;
}

namespace {

// True for kana and CJK ideographs, the characters a Japanese layout or
// input method produces.
bool isJapanese(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F);
}

// The code point of one well-formed UTF-8 character.
char32_t codePoint(const std::string &c)
{
    auto b = [&](size_t i) { return char32_t(UInt8(c[i])); };
    switch (c.size()) {
    case 1:
        return b(0);
    case 2:
        return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3:
        return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default:
        return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    }
}

} // namespace

// ASCII characters as keystrokes, runs of others as committed inline input.
OSStatus TKUserKeyText(ControlRef field, const char *utf8, UInt32 modifiers)
{
    std::vector<std::string> chars;
    if (!utf8 || !characters(utf8, &chars))
        return paramErr;
    for (size_t i = 0; i < chars.size();) {
        if (chars[i].size() == 1) {
            if (OSStatus status = TKUserKey(field, chars[i].c_str(), modifiers))
                return status;
            ++i;
            continue;
        }
        std::string run;
        bool japanese = false;
        for (; i < chars.size() && chars[i].size() > 1; ++i) {
            run += chars[i];
            japanese = japanese || isJapanese(codePoint(chars[i]));
        }
        if (OSStatus status =
                TKUserComposeText(field, run.c_str(), smUnicodeScript, japanese ? LangCode(langJapanese) : LangCode(0)))
            return status;
    }
    return noErr;
}

// Selects the whole text of the focused field.
OSStatus TKUserSelectAll(ControlRef field)
{
    Handle self;
    if (OSStatus status = prepare(field, &self))
        return status;
    const Control *c = findControl(self);
    SInt16 length = SInt16(std::min<size_t>(fieldText(*c).size(), 0x7FFF));
    ControlEditTextSelectionRec sel{0, length};
    return SetControlData(field, kControlEntireControl, kControlEditTextSelectionTag, sizeof sel, &sel);
}

// The selection onto the clipboard.
OSStatus TKUserCopy(ControlRef field)
{
    Handle self;
    if (OSStatus status = prepare(field, &self))
        return status;
    std::string text = selectedText(*findControl(self));
    if (text.empty())
        return noErr;
    ScrapRef scrap = nullptr;
    ClearCurrentScrap();
    if (OSStatus status = GetCurrentScrap(&scrap))
        return status;
    return PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(text.size()), text.data());
}

// Copy, then a forward delete of the selection.
OSStatus TKUserCut(ControlRef field)
{
    Handle self;
    if (OSStatus status = prepare(field, &self))
        return status;
    if (selectedText(*findControl(self)).empty())
        return noErr;
    if (OSStatus status = TKUserCopy(field))
        return status;
    keystroke(self, std::string(1, char(kDeleteCharCode)), 0);
    return noErr;
}

// The paste command to the focused field, then the standard paste.
OSStatus TKUserPaste(ControlRef field)
{
    Handle self;
    if (OSStatus status = prepare(field, &self))
        return status;
    FieldEvent event(self, kEventClassCommand, kEventCommandProcess);
    HICommand command{};
    command.commandID = kHICommandPaste;
    event.set(kEventParamDirectObject, typeHICommand, sizeof command, &command);
    if (!event.consumed(self))
        afterChange(self, standardPaste(self));
    return noErr;
}

// Focuses the field and selects start..end (clamped to the text, in order).
OSStatus TKUserSelectText(ControlRef field, SInt16 start, SInt16 end)
{
    Handle self;
    if (OSStatus status = prepare(field, &self))
        return status;
    ControlEditTextSelectionRec sel{std::min(start, end), std::max(start, end)};
    sel.selStart = std::max<SInt16>(sel.selStart, 0);
    sel.selEnd = std::max<SInt16>(sel.selEnd, 0);
    return SetControlData(field, kControlEntireControl, kControlEditTextSelectionTag, sizeof sel, &sel);
}

// Inline input: an update for each growing prefix, the commit (an update
// with the fix length; unless consumed, the text replaces the selection and
// the validation routine runs), then the input window is hidden.  paramErr
// for empty or malformed UTF-8.
OSStatus TKUserComposeText(ControlRef field, const char *utf8, ScriptCode script, LangCode language)
{
    std::vector<std::string> chars;
    if (!utf8 || !*utf8 || !characters(utf8, &chars))
        return paramErr;
    std::u16string units;
    utf16Of(utf8, &units);
    Handle self;
    if (OSStatus status = prepare(field, &self))
        return status;
    ScriptLanguageRecord record{script, language};
    std::string prefix;
    auto update = [&](const std::string &text, SInt32 fixLength) {
        FieldEvent event(self, kEventClassTextInput, kEventTextInputUpdateActiveInputArea);
        event.set(kEventParamTextInputSendText, typeChar, text.size(), text.data());
        event.set(kEventParamTextInputSendFixLen, typeLongInteger, sizeof fixLength, &fixLength);
        event.set(kEventParamTextInputSendSLRec, typeIntlWritingCode, sizeof record, &record);
        return event.consumed(self);
    };
    for (const std::string &c : chars) {
        prefix += c;
        update(prefix, 0);
    }
    SInt32 fixLength = SInt32(std::min<size_t>(units.size() * 2, 0x7FFFFFFF));
    if (!update(prefix, fixLength) && findControl(self))
        afterChange(self, replaceSelection(self, units));
    FieldEvent hide(self, kEventClassTextInput, kEventTextInputShowHideBottomWindow);
    Boolean shown = false;
    hide.set(kEventParamTextInputSendShowHide, typeBoolean, sizeof shown, &shown);
    hide.consumed(self);
    return noErr;
}
