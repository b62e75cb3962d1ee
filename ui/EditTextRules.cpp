// The field table, the character tests, string cleaning and the 8.3 shape of
// an edit: the parts of the edit-field rules that work on bytes alone.
#include "EditTextRules.h"

#include <cctype>
#include <cstring>
#include <vector>
#include <cwctype>

#include <Toolkit/TextInput.h>

const EditInfo myEditInfTable[] = {
    {2031, kEditFilterFileName, 12, 0},
    {2030, kEditFilterAscii, 30, 0},
    {-1, 0, 0, 0},
};

namespace {

// The most bytes a field's byte text holds.
constexpr SInt32 kUnlimitedLength = 255;

// The 16 marks a printer file name may hold besides letters and digits.
bool bIsFileNameMark(SInt32 code)
{
    return code == '!' || (code >= '#' && code <= ')') || code == '-' || code == '.' || (code >= '^' && code <= '`') ||
           code == '{' || code == '}' || code == '~';
}

} // namespace

// Everything but the double quotation mark.
Boolean WideCharKeyFilter(SInt32 code)
{
    return code != '"';
}

// Printable ASCII; -128 is a typed byte 0x80 seen as signed, let through here
// and removed again by the validator.
Boolean AsciiKeyFilter(SInt32 code)
{
    return (code >= 32 && code <= 126) || code == -128;
}

// Letters and digits of the C library's classification.
Boolean AlphaNumericKeyFilter(SInt32 code)
{
    if (code < 0)
        return 0;
    if (code <= 255)
        return std::isalnum(code) != 0;
    return std::iswalnum(wint_t(code)) != 0;
}

// The digits 0 to 9.
Boolean NumericKeyFilter(SInt32 code)
{
    return code >= 0 && code <= 255 && std::isdigit(code) != 0;
}

// Letters, digits and the marks of printer file names.
Boolean FileNameFilter(SInt32 code)
{
    return AlphaNumericKeyFilter(code) || bIsFileNameMark(code);
}

// Keys that edit or move rather than insert.
Boolean SpecialKeyFilter(SInt32 code)
{
    switch (code) {
    case kEnterCharCode:
    case kBackspaceCharCode:
    case kTabCharCode:
    case kReturnCharCode:
    case kFunctionKeyCharCode:
    case kEscapeCharCode:
    case kLeftArrowCharCode:
    case kRightArrowCharCode:
    case kUpArrowCharCode:
    case kDownArrowCharCode:
    case kDeleteCharCode:
        return 1;
    default:
        return 0;
    }
}

// Scans the table while its IDs are positive; -1 when id has no row.
SInt32 GetEditInfoTableIndex(SInt32 id)
{
    for (SInt32 i = 0; myEditInfTable[i].id > 0; ++i) {
        if (myEditInfTable[i].id == id)
            return i;
    }
    return -1;
}

// The row's filter type; the default test for a field without a row.
SInt32 GetEditTextType(SInt32 id)
{
    SInt32 index = GetEditInfoTableIndex(id);
    return index < 0 ? kEditFilterWideChar : myEditInfTable[index].type;
}

// The row's maximum length; a field without a row is limited only by the
// 255 bytes of its byte text.
SInt32 GetEditTextMaxLength(SInt32 id)
{
    SInt32 index = GetEditInfoTableIndex(id);
    return index < 0 ? kUnlimitedLength : myEditInfTable[index].maxLength;
}

// The test of the field's type.
EditKeyFilterProc GetFilterEditTextInputKey(SInt32 id)
{
    switch (GetEditTextType(id)) {
    case kEditFilterAscii:
        return AsciiKeyFilter;
    case kEditFilterAlphaNumeric:
        return AlphaNumericKeyFilter;
    case kEditFilterNumeric:
        return NumericKeyFilter;
    case kEditFilterFileName:
        return FileNameFilter;
    default:
        return WideCharKeyFilter;
    }
}

Boolean FilterEditTextInputKey(SInt32 id, SInt32 code)
{
    return GetFilterEditTextInputKey(id)(code);
}

// The byte classification is given the text's length, so that it never
// reads past it, and starts at the character in hand, so that a long text is
// read once.
size_t ValidateBytes(const UInt8 *text, size_t length, ScriptCode script, size_t maximum, EditKeyFilterProc test,
                     UInt8 *out)
{
    if (text == nullptr || out == nullptr)
        return 0;
    // Offsets of the classification are 16-bit.
    constexpr size_t kMostScanned = 0x7FFF;
    const size_t scanned = length < kMostScanned ? length : kMostScanned;
    std::vector<SInt16> keptType;
    size_t count = 0, character = 0;
    for (size_t i = 0; i < scanned && count < maximum; ++i) {
        const SInt16 type = TKCharacterByteTypeInText(text + character, length - character, SInt16(i - character), script);
        if (type == smSingleByte || type == smLastByte)
            character = i + 1;
        if (test != nullptr && type == smSingleByte && !test(SInt32(text[i])))
            continue;
        keptType.push_back(type);
        out[count++] = text[i];
    }
    while (count > 0 && (keptType[count - 1] == smFirstByte || keptType[count - 1] == smMiddleByte))
        --count;
    return count;
}

Boolean ValidateString(StringPtr string, ScriptCode script, SInt32 maximum, EditKeyFilterProc test)
{
    if (string == nullptr || string[0] == 0)
        return 0;
    if (maximum <= 0) {
        string[0] = 0;
        return 1;
    }
    const size_t length = string[0];
    UInt8 kept[256];
    const size_t count = ValidateBytes(string + 1, length, script, size_t(maximum), test, kept);
    std::memcpy(string + 1, kept, count);
    string[0] = UInt8(count);
    return count != length;
}

StringPtr CopyPascalString(StringPtr destination, ConstStr255Param source)
{
    std::memmove(destination, source, size_t(source[0]) + 1);
    return destination;
}

bool bEditResult(const UInt8 *text, size_t length, SInt32 start, SInt32 end, EditKind kind, const UInt8 *input,
                 size_t inputLength, UInt8 *result, size_t resultSize, size_t *resultLength)
{
    // Offsets outside the text come from a selection counted in characters
    // over a text that is not all single bytes; keep them inside.
    auto clamp = [length](SInt32 v) { return v < 0 ? size_t(0) : (size_t(v) > length ? length : size_t(v)); };
    size_t s = clamp(start);
    size_t e = clamp(end);
    if (s > e)
        return false;
    size_t cutFrom = s;
    size_t cutTo = e;
    const UInt8 *insert = nullptr;
    size_t insertLength = 0;
    const UInt8 typed = (kind == kEditTyped && inputLength > 0) ? input[0] : 0;
    if (kind == kEditTyped && typed == kBackspaceCharCode) {
        if (s == e)
            cutFrom = s > 0 ? s - 1 : 0;
    } else if (kind == kEditTyped && typed == kDeleteCharCode) {
        if (s == e)
            cutTo = s < length ? s + 1 : length;
    } else {
        // Typing inserts its first byte only.
        insert = input;
        insertLength = kind == kEditTyped ? (inputLength > 0 ? 1 : 0) : inputLength;
    }
    size_t total = cutFrom + insertLength + (length - cutTo);
    if (total > resultSize)
        return false;
    std::memcpy(result, text, cutFrom);
    if (insertLength > 0)
        std::memcpy(result + cutFrom, insert, insertLength);
    std::memcpy(result + cutFrom + insertLength, text + cutTo, length - cutTo);
    *resultLength = total;
    return true;
}

Boolean bKeeps8point3Shape(const UInt8 *text, size_t length)
{
    const void *dot = std::memchr(text, '.', length);
    if (dot == nullptr)
        return length <= 8;
    size_t before = size_t(static_cast<const UInt8 *>(dot) - text);
    size_t after = length - before - 1;
    if (std::memchr(text + before + 1, '.', after) != nullptr)
        return 0;
    return before <= 8 && after <= 3;
}
