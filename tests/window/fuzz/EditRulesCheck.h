// What must hold for any input of the edit-field byte rules; shared by the
// libFuzzer target and the replay of its kept inputs.  Input layout: byte 0
// the maximum for ValidateString, byte 1 the script (odd: UTF-8, even:
// single bytes) and the test, bytes 2 and 3 a selection, byte 4 the edit
// kind and typed byte, then the text; the same text is also the field's text
// of the edit and, from its middle, the pasted bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "EditTextRules.h"
#include <Toolkit/TextInput.h>

// True when text is well-formed UTF-8 (no overlong or surrogate checks are
// needed here: only the boundaries matter).
inline bool bWellFormedUtf8(const uint8_t *s, size_t n)
{
    for (size_t i = 0; i < n;) {
        uint8_t b = s[i];
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

// The failed property's name, or null when all hold.
inline const char *CheckEditRules(const uint8_t *data, size_t size)
{
    if (size < 5)
        return nullptr;
    const SInt32 maximum = data[0];
    const ScriptCode script = (data[1] & 1) ? smUnicodeScript : smRoman;
    static const EditKeyFilterProc kTests[] = {nullptr, WideCharKeyFilter, AsciiKeyFilter, FileNameFilter};
    const EditKeyFilterProc test = kTests[(data[1] >> 1) & 3];
    const uint8_t *text = data + 5;
    const size_t length = size - 5 > 255 ? 255 : size - 5;

    Str255 s = {};
    s[0] = uint8_t(length);
    std::memcpy(s + 1, text, length);
    const Boolean removed = ValidateString(s, script, maximum, test);
    if (s[0] > length || (maximum > 0 && s[0] > maximum) || (maximum == 0 && s[0] != 0))
        return "ValidateString grew the text or passed its maximum";
    if ((removed != 0) != (s[0] != length))
        return "ValidateString's result does not say whether it removed bytes";
    size_t j = 0;
    for (size_t i = 0; i < length && j < s[0]; ++i)
        if (text[i] == s[1 + j])
            ++j;
    if (j != s[0])
        return "ValidateString's text is not a subsequence of its input";
    if (script == smUnicodeScript && bWellFormedUtf8(text, length) && !bWellFormedUtf8(s + 1, s[0]))
        return "ValidateString broke a UTF-8 character";
    if (test != nullptr) {
        for (size_t i = 0; i < s[0]; ++i)
            if (s[1 + i] < 0x80 && script == smUnicodeScript && !test(s[1 + i]))
                return "ValidateString kept a byte its test refuses";
    }

    const EditKind kind = (data[4] & 1) ? kEditPasted : kEditTyped;
    const uint8_t typed = data[4] >> 1;
    const uint8_t *input = kind == kEditPasted ? text + length / 2 : &typed;
    const size_t inputLength = kind == kEditPasted ? length - length / 2 : 1;
    uint8_t result[600];
    size_t resultLength = 0;
    const SInt32 start = SInt8(data[2]), end = SInt8(data[3]);
    if (bEditResult(text, length, start, end, kind, input, inputLength, result, sizeof result, &resultLength)) {
        if (resultLength > length + inputLength)
            return "an edit left more than the text and the input";
        if (bKeeps8point3Shape(result, resultLength)) {
            const void *dot = std::memchr(result, '.', resultLength);
            if (resultLength > 12 || (dot == nullptr && resultLength > 8))
                return "the 8.3 shape let a long name through";
        }
    }
    return nullptr;
}
