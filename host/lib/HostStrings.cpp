/*
 * Converts between UTF-8 std::string and CFString, and escapes text for one field of tab-separated
 * output. The escaper checks UTF-8 with its own decoder, so it can tell valid characters from
 * stray bytes and C1 controls without going through CoreFoundation.
 */
#include "HostStrings.h"

#include <vector>

// Returns a new CFString of s, or null when s is not UTF-8.
CFStringRef HostMakeString(const std::string &s)
{
    return CFStringCreateWithCString(kCFAllocatorDefault, s.c_str(), kCFStringEncodingUTF8);
}

// Returns s as UTF-8, or "" for null or an unconvertible string.
std::string HostToStdString(CFStringRef s)
{
    if (s == nullptr)
        return "";
    // The worst-case UTF-8 size plus one byte for the terminating NUL that CFStringGetCString
    // writes.
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
    std::vector<char> buffer(size_t(size), '\0');
    if (!CFStringGetCString(s, buffer.data(), size, kCFStringEncodingUTF8))
        return "";
    return buffer.data();
}

namespace {

// Length of the UTF-8 sequence at text[i] and its code point; 0 when the
// bytes there are not a valid, shortest-form sequence.
size_t Utf8Sequence(const std::string &text, size_t i, char32_t *code)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // Lead bytes C2–DF start two-byte sequences, E0–EF three, and F0–F4 four; 80–C1 give 0.
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // Leads F5–FF land in the three-byte branch above and are rejected here, as is a sequence cut
    // off by the end of text.
    if (length == 0 || lead > 0xF4 || i + length > text.size())
        return 0;
    // Keeps the lead's payload bits: mask 0x1F for length 2, 0x0F for 3, 0x07 for 4.
    char32_t value = lead & (0x7F >> length);
    for (size_t k = 1; k < length; k++) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and
    // surrogates.
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

void AppendHexEscape(std::string &out, unsigned value)
{
    static const char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[(value >> 4) & 0xF];
    out += kHex[value & 0xF];
}

} // namespace

std::string HostEscapeField(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F)
                    AppendHexEscape(out, c);
                else
                    out += static_cast<char>(c);
            }
            i++;
            continue;
        }
        char32_t code = 0;
        size_t length = Utf8Sequence(text, i, &code);
        // A bad byte is escaped alone, and decoding resumes at the next byte.
        if (length == 0) {
            AppendHexEscape(out, c);
            i++;
        } else if (code <= 0x9F) {
            AppendHexEscape(out, static_cast<unsigned>(code));
            i += length;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}
