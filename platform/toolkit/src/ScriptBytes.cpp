// The kind of a byte within the text of a script: single, or the first,
// a middle or the last byte of a character of several bytes.  UTF-8 for the
// Unicode script, Shift_JIS for Japanese, single bytes for every other
// script.  The text is read from its start up to the end of the character at
// the offset, and never past its length; a byte that cannot continue a
// character ends the look-ahead, so a NUL after the text bounds it too.
#include <Toolkit/TextInput.h>

#include <cstdint>

namespace {

// The byte at i, or -1 beyond the text.
int byteAt(const UInt8 *text, size_t length, size_t i) { return i < length ? text[i] : -1; }

// The length of the well-formed UTF-8 character starting at i, or 1 for a
// single byte (ASCII, or a byte of no well-formed character).
size_t utf8Length(const UInt8 *text, size_t length, size_t i)
{
    int b = byteAt(text, length, i);
    size_t n;
    int lo = 0x80, hi = 0xBF;
    if (b < 0xC2 || b > 0xF4)
        return 1;
    if (b <= 0xDF)
        n = 2;
    else if (b <= 0xEF) {
        n = 3;
        lo = b == 0xE0 ? 0xA0 : 0x80;
        hi = b == 0xED ? 0x9F : 0xBF;
    } else {
        n = 4;
        lo = b == 0xF0 ? 0x90 : 0x80;
        hi = b == 0xF4 ? 0x8F : 0xBF;
    }
    int second = byteAt(text, length, i + 1);
    if (second < lo || second > hi)
        return 1;
    for (size_t k = 2; k < n; ++k) {
        int next = byteAt(text, length, i + k);
        if (next < 0x80 || next > 0xBF)
            return 1;
    }
    return n;
}

// The length of the Shift_JIS character starting at i: 2 for a lead byte
// followed by a trail byte, else 1.
size_t shiftJISLength(const UInt8 *text, size_t length, size_t i)
{
    int b = byteAt(text, length, i);
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    int t = lead ? byteAt(text, length, i + 1) : -1;
    return t >= 0x40 && t <= 0xFC && t != 0x7F ? 2 : 1;
}

// Classifies the byte at offset by walking the characters from the start.
SInt16 classify(const UInt8 *text, size_t length, long offset, ScriptCode script)
{
    if (!text || offset < 0 || size_t(offset) >= length)
        return smSingleByte;
    if (script != smUnicodeScript && script != smJapanese)
        return smSingleByte;
    size_t at = size_t(offset);
    for (size_t i = 0;;) {
        size_t n = script == smUnicodeScript ? utf8Length(text, length, i) : shiftJISLength(text, length, i);
        if (at < i + n) {
            if (n == 1)
                return smSingleByte;
            return at == i ? smFirstByte : at == i + n - 1 ? smLastByte : smMiddleByte;
        }
        i += n;
    }
}

} // namespace

// The kind of the byte at textOffset; the text ends only where a character
// cannot go on (see the top of this file).  A negative offset is single.
SInt16 CharacterByteType(Ptr textBuf, SInt16 textOffset, ScriptCode script)
{
    return classify(static_cast<const UInt8 *>(textBuf), SIZE_MAX, textOffset, script);
}

// The same within a text of known length; an offset past it is single.
SInt16 TKCharacterByteTypeInText(const void *text, ByteCount length, SInt16 textOffset, ScriptCode script)
{
    return classify(static_cast<const UInt8 *>(text), length, textOffset, script);
}
