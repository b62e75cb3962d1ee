// The standard behaviour of an edit field: what a keystroke or a paste does
// to its text and selection when no handler took the event.  Offsets are
// UTF-16 units; a character is one unit or a surrogate pair.
#include "EditField.h"

#include <algorithm>
#include <cstring>

using namespace tk;

namespace {

constexpr size_t kMaxUnits = 0x7FFF; // the largest offset a selection holds

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The selection clamped to the text, start before end.
void selectionOf(const Control &c, size_t length, size_t *start, size_t *end)
{
    size_t s = size_t(std::clamp<SInt32>(c.selStart, 0, SInt32(std::min(length, kMaxUnits))));
    size_t e = size_t(std::clamp<SInt32>(c.selEnd, 0, SInt32(std::min(length, kMaxUnits))));
    *start = std::min(s, e);
    *end = std::max(s, e);
}

// The offset one character before / after pos.
size_t previousCharacter(const std::u16string &t, size_t pos)
{
    if (pos == 0)
        return 0;
    return pos >= 2 && isLow(t[pos - 1]) && isHigh(t[pos - 2]) ? pos - 2 : pos - 1;
}
size_t nextCharacter(const std::u16string &t, size_t pos)
{
    if (pos >= t.size())
        return t.size();
    return pos + 1 < t.size() && isHigh(t[pos]) && isLow(t[pos + 1]) ? pos + 2 : pos + 1;
}

// Stores the text and the selection; observers hear of a change.
void store(Handle field, const std::u16string &text, size_t start, size_t end)
{
    Control *c = findControl(field);
    if (!c)
        return;
    bool changed = fieldText(*c) != text;
    if (changed) {
        CFStringRef s = CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar *>(text.data()),
                                                     CFIndex(text.size()));
        if (!s)
            return;
        c->text.reset(s);
    }
    SInt16 s16 = SInt16(std::min(start, kMaxUnits)), e16 = SInt16(std::min(end, kMaxUnits));
    c->caretAtStart = false;
    if (changed || c->selStart != s16 || c->selEnd != e16) {
        c->selStart = s16;
        c->selEnd = e16;
        notify(field, kTKChangeText);
    }
}

// Deletes the selection or, when it is empty, the character before
// (backward) or after the caret; true when the text changed.
bool deleteText(Handle field, bool backward)
{
    const Control *c = findControl(field);
    std::u16string t = fieldText(*c);
    size_t s, e;
    selectionOf(*c, t.size(), &s, &e);
    if (s == e) {
        if (backward)
            s = previousCharacter(t, s);
        else
            e = nextCharacter(t, e);
    }
    if (s == e)
        return false;
    t.erase(s, e - s);
    store(field, t, s, s);
    return true;
}

// Moves the caret by the arrow key: left and right by one character (or to
// the selection's edge), up and down to the start and end.
void moveCaret(Handle field, UInt8 key)
{
    const Control *c = findControl(field);
    std::u16string t = fieldText(*c);
    size_t s, e, to;
    selectionOf(*c, t.size(), &s, &e);
    switch (key) {
    case kLeftArrowCharCode:
        to = s != e ? s : previousCharacter(t, s);
        break;
    case kRightArrowCharCode:
        to = s != e ? e : nextCharacter(t, e);
        break;
    case kUpArrowCharCode:
        to = 0;
        break;
    default:
        to = t.size();
        break;
    }
    store(field, t, to, to);
}

// Shift with an arrow key: moves the caret end of the selection as the
// arrow moves the caret, the other end staying where it is.
void extendSelection(Handle field, UInt8 key)
{
    const Control *c = findControl(field);
    std::u16string t = fieldText(*c);
    size_t s, e;
    selectionOf(*c, t.size(), &s, &e);
    size_t anchor = c->caretAtStart ? e : s, caret = c->caretAtStart ? s : e;
    switch (key) {
    case kLeftArrowCharCode:
        caret = previousCharacter(t, caret);
        break;
    case kRightArrowCharCode:
        caret = nextCharacter(t, caret);
        break;
    case kUpArrowCharCode:
        caret = 0;
        break;
    default:
        caret = t.size();
        break;
    }
    store(field, t, std::min(anchor, caret), std::max(anchor, caret));
    if (Control *changed = findControl(field))
        changed->caretAtStart = caret < anchor;
}

// True when the field holds one line only ('sglc' set to a non-zero byte).
bool singleLine(const Control &c)
{
    auto it = c.data.find(kControlEditTextSingleLineTag);
    return it != c.data.end() && !it->second.empty() && it->second[0] != 0;
}

} // namespace

namespace tk {

// The string's UTF-16 units ("" for null).
std::u16string unitsOf(CFStringRef text)
{
    CFIndex n = text ? CFStringGetLength(text) : 0;
    std::u16string out(size_t(n), u'\0');
    if (n > 0)
        CFStringGetCharacters(text, CFRangeMake(0, n), reinterpret_cast<UniChar *>(out.data()));
    return out;
}

// The field's text as UTF-16 units.
std::u16string fieldText(const Control &c) { return unitsOf(c.text.get()); }

// UTF-8 to UTF-16 through the CF converter.
bool utf16Of(const std::string &utf8, std::u16string *out)
{
    out->clear();
    if (utf8.empty())
        return true;
    CFStringRef s = createString(utf8);
    if (!s)
        return false;
    *out = unitsOf(s);
    CFRelease(s);
    return true;
}

// Replaces the selection with text, caret behind it (see EditField.h).
bool replaceSelection(Handle field, const std::u16string &text)
{
    const Control *c = findControl(field);
    if (!c)
        return false;
    std::u16string t = fieldText(*c);
    size_t s, e;
    selectionOf(*c, t.size(), &s, &e);
    if (t.size() - (e - s) + text.size() > kMaxUnits)
        return false;
    std::u16string before = t;
    t.replace(s, e - s, text);
    store(field, t, s + text.size(), s + text.size());
    return t != before;
}

// The standard answer to one keystroke: Command-V pastes, other Command keys
// do nothing; backspace and forward delete delete; arrows move the caret,
// with Shift they extend the selection;
// return starts a new line only in a multi-line field; enter, tab, function
// keys, escape and other control characters do nothing; any other character
// replaces the selection.
bool standardKey(Handle field, const std::string &character, UInt32 modifiers)
{
    if (!findControl(field) || character.empty())
        return false;
    UInt8 key = UInt8(character[0]);
    if (modifiers & cmdKey)
        return (key == 'v' || key == 'V') && standardPaste(field);
    switch (key) {
    case kBackspaceCharCode:
        return deleteText(field, true);
    case kDeleteCharCode:
        return deleteText(field, false);
    case kLeftArrowCharCode:
    case kRightArrowCharCode:
    case kUpArrowCharCode:
    case kDownArrowCharCode:
        if (modifiers & shiftKey)
            extendSelection(field, key);
        else
            moveCaret(field, key);
        return false;
    case kReturnCharCode:
        return !singleLine(*findControl(field)) && replaceSelection(field, u"\r");
    default:
        break;
    }
    if (key < 0x20)
        return false;
    std::u16string text;
    return utf16Of(character, &text) && replaceSelection(field, text);
}

// Pastes the clipboard's 'TEXT' (UTF-8) over the selection; nothing when the
// clipboard holds none or it is not UTF-8.
bool standardPaste(Handle field)
{
    ScrapRef scrap = nullptr;
    Size size = 0;
    if (GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr)
        return false;
    std::string bytes(size_t(size), '\0');
    if (size > 0 && GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, bytes.data()) != noErr)
        return false;
    bytes.resize(size_t(size));
    std::u16string text;
    return !bytes.empty() && utf16Of(bytes, &text) && replaceSelection(field, text);
}

// The selected text as UTF-8 ("" for none).
std::string selectedText(const Control &c)
{
    std::u16string t = fieldText(c);
    size_t s, e;
    selectionOf(c, t.size(), &s, &e);
    if (s == e)
        return std::string();
    CFStringRef sub = CFStringCreateWithCharacters(kCFAllocatorDefault,
                                                   reinterpret_cast<const UniChar *>(t.data() + s), CFIndex(e - s));
    if (!sub)
        return std::string();
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(sub), kCFStringEncodingUTF8) + 1;
    std::string bytes(size_t(size), '\0');
    bool ok = CFStringGetCString(sub, bytes.data(), size, kCFStringEncodingUTF8);
    CFRelease(sub);
    if (!ok)
        return std::string();
    bytes.resize(std::strlen(bytes.c_str()));
    return bytes;
}

// Calls the routine stored under 'vali', if any.
void runValidation(Handle field)
{
    const Control *c = findControl(field);
    if (!c)
        return;
    auto it = c->data.find(kControlEditTextValidationProcTag);
    ControlEditTextValidationUPP routine = nullptr;
    if (it == c->data.end() || it->second.size() != sizeof routine)
        return;
    std::memcpy(&routine, it->second.data(), sizeof routine);
    if (routine)
        routine(refOf<ControlRef>(field));
}

} // namespace tk

// Validation routines are plain function pointers.
ControlEditTextValidationUPP NewControlEditTextValidationUPP(ControlEditTextValidationProcPtr proc) { return proc; }
