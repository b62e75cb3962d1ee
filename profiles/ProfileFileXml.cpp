// The stored XML of the three lists, written straight from the lists, and
// read straight back when a file is in that form.  The layout is fixed:
// tab-indented, one item per slot; the reader also takes the keys of a
// dictionary in another order, as writers that sort them put them.
#include <charconv>
#include <cstdint>
#include <cstring>

#include "ProfileFileInternal.h"

namespace {

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n"
                       "<dict>\n";
const char kTrailer[] = "\t<key>PlistVersion</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n";

// Bytes written for a full list file, reserved up front.
constexpr size_t kTypicalSize = 600 * 1024;

// Appends the four-digit slot number.
void vAppendSlot(std::string &out, int slot)
{
    char digits[4] = {static_cast<char>('0' + slot / 1000), static_cast<char>('0' + slot / 100 % 10),
                      static_cast<char>('0' + slot / 10 % 10), static_cast<char>('0' + slot % 10)};
    out.append(digits, 4);
}

// The UTF-8 of a text field that is not plain ASCII, as the string it
// stores would give it back (a leading byte-order mark is dropped); false
// when the text is not UTF-8.
bool bStoredUtf8(const char *field, size_t length, std::string *text)
{
    CFStringRef string = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(field),
                                                 static_cast<CFIndex>(length), kCFStringEncodingUTF8, false);
    if (string == nullptr)
        return false;
    CFIndex capacity = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    text->assign(static_cast<size_t>(capacity), '\0');
    bool converted = CFStringGetCString(string, text->data(), capacity, kCFStringEncodingUTF8);
    CFRelease(string);
    text->resize(converted ? std::strlen(text->c_str()) : 0);
    return converted;
}

// Appends text as XML character data; false when it holds a character that
// XML cannot carry (a control other than tab, line feed and carriage return,
// or U+FFFE, U+FFFF).  A carriage return goes as a reference, since a reader
// turns a raw one into a line feed.
bool bAppendEscaped(std::string &out, const char *text, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        case '\t':
        case '\n': out += static_cast<char>(c); break;
        case 0xEF:
            if (i + 2 < length && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
                return false;
            out += static_cast<char>(c);
            break;
        default:
            if (c < 0x20)
                return false;
            out += static_cast<char>(c);
        }
    }
    return true;
}

// Appends the item of one field of one slot, indented three levels; a text
// that cannot be stored gets no item.
void vAppendItem(std::string &out, const ProfileEntry &entry, int field, int slot)
{
    const ProfileStoredField &spec = kProfileStoredFields[field];
    const char *place = reinterpret_cast<const char *>(&entry) + spec.offset;
    const size_t mark = out.size();
    out += "\t\t\t<key>";
    out += spec.key;
    vAppendSlot(out, slot);
    if (!spec.isText) {
        SInt32 number;
        std::memcpy(&number, place, sizeof number);
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        out += "</key>\n\t\t\t<integer>";
        out.append(digits, end);
        out += "</integer>\n";
        return;
    }
    out += "</key>\n\t\t\t<string>";
    size_t length = strnlen(place, kProfileTextSize - 1);
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; i++)
        ascii = static_cast<unsigned char>(place[i]) < 0x80;
    bool stored;
    if (ascii) {
        stored = bAppendEscaped(out, place, length);
    } else {
        std::string text;
        stored = bStoredUtf8(place, length, &text) && bAppendEscaped(out, text.data(), text.size());
    }
    if (!stored) {
        out.resize(mark);
        return;
    }
    out += "</string>\n";
}

// Reads past the literal text; false when the input differs.
bool bTake(const char *&p, const char *end, const char *text, size_t length)
{
    if (static_cast<size_t>(end - p) < length || std::memcmp(p, text, length) != 0)
        return false;
    p += length;
    return true;
}

// Reads past a literal, its length known at compile time.
template <size_t N> bool bTake(const char *&p, const char *end, const char (&text)[N])
{
    return bTake(p, end, text, N - 1);
}

bool bTakeString(const char *&p, const char *end, const char *text)
{
    return bTake(p, end, text, std::strlen(text));
}

// Reads a decimal 32-bit integer up to the next "<", in the writer's form
// only: digits after an optional "-", no leading zeros, no "-0".
bool bTakeInteger(const char *&p, const char *end, SInt32 *value)
{
    const char *q = p;
    bool negative = q < end && *q == '-';
    if (negative)
        q++;
    const char *digits = q;
    long long number = 0;
    while (q < end && *q >= '0' && *q <= '9') {
        number = number * 10 + (*q - '0');
        if (number > 2147483648LL)
            return false;
        q++;
    }
    if (q == digits || q == end || *q != '<')
        return false;
    if (*digits == '0' && (q - digits > 1 || negative))
        return false;
    number = negative ? -number : number;
    if (number > INT32_MAX)
        return false;
    *value = static_cast<SInt32>(number);
    p = q;
    return true;
}

// Reads character data up to the next "<" into a 32-byte field, undoing the
// writer's escapes; false for anything longer than the field or unknown, and
// for any text the writer would have written otherwise (a raw ">" or
// carriage return, a character XML cannot carry, text that is not UTF-8 or
// that the stored string would change).
bool bTakeText(const char *&p, const char *end, char *field)
{
    size_t length = 0;
    bool ascii = true;
    while (p < end && *p != '<') {
        char c = *p;
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t' && c != '\n')
            return false;
        if (c == '>')
            return false;
        ascii = ascii && u < 0x80;
        if (c == '&') {
            static const struct {
                const char *text;
                char c;
            } kEscapes[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&#13;", '\r'}};
            bool known = false;
            for (const auto &escape : kEscapes) {
                if (bTakeString(p, end, escape.text)) {
                    c = escape.c;
                    known = true;
                    break;
                }
            }
            if (!known)
                return false;
        } else {
            p++;
        }
        if (length >= kProfileTextSize - 1)
            return false;
        field[length++] = c;
    }
    if (p >= end)
        return false;
    if (ascii)
        return true;
    // Text beyond ASCII: what the writer would make of it must be itself.
    for (size_t i = 0; i + 2 < length; i++)
        if (static_cast<unsigned char>(field[i]) == 0xEF && static_cast<unsigned char>(field[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(field[i + 2]) & 0xFE) == 0xBE)
            return false;
    std::string stored;
    return bStoredUtf8(field, length, &stored) && stored.size() == length &&
           std::memcmp(stored.data(), field, length) == 0;
}

// Reads past "<key>" + key + close, all or nothing.
bool bTakeKey(const char *&p, const char *end, const char *key, const char *close, size_t closeLength)
{
    const char *q = p;
    if (!bTakeString(q, end, key) || !bTake(q, end, close, closeLength))
        return false;
    p = q;
    return true;
}

// Reads the 500 items of one field dictionary, in slot order, into list.
bool bTakeField(const char *&p, const char *end, const ProfileStoredField &spec, ProfileList *list)
{
    const size_t keyLength = std::strlen(spec.key);
    for (int slot = 0; slot < kProfileListSlots; slot++) {
        const char digits[4] = {static_cast<char>('0' + slot / 1000), static_cast<char>('0' + slot / 100 % 10),
                                static_cast<char>('0' + slot / 10 % 10), static_cast<char>('0' + slot % 10)};
        char *place = reinterpret_cast<char *>(&list->entry[slot]) + spec.offset;
        if (!bTake(p, end, "\t\t\t<key>") || !bTake(p, end, spec.key, keyLength) || !bTake(p, end, digits, 4))
            return false;
        if (spec.isText) {
            if (!bTake(p, end, "</key>\n\t\t\t<string>") || !bTakeText(p, end, place) || !bTake(p, end, "</string>\n"))
                return false;
        } else {
            SInt32 number = 0;
            if (!bTake(p, end, "</key>\n\t\t\t<integer>") || !bTakeInteger(p, end, &number) ||
                !bTake(p, end, "</integer>\n"))
                return false;
            std::memcpy(place, &number, sizeof number);
        }
    }
    return bTake(p, end, "\t\t</dict>\n");
}

// Reads one class dictionary of the layout into list: "iNum" and the six
// field dictionaries, each once, in any order (other writers sort keys).
bool bTakeClass(const char *&p, const char *end, ProfileList *list)
{
    if (!bTake(p, end, "\t<dict>\n"))
        return false;
    bool seen[1 + kProfileStoredFieldCount] = {};
    for (int n = 0; n < 1 + kProfileStoredFieldCount; n++) {
        if (!bTake(p, end, "\t\t<key>"))
            return false;
        static const char kDictOpen[] = "</key>\n\t\t<dict>\n";
        static const char kIntegerOpen[] = "</key>\n\t\t<integer>";
        if (bTakeKey(p, end, "iNum", kIntegerOpen, sizeof kIntegerOpen - 1)) {
            if (seen[0] || !bTakeInteger(p, end, &list->iNum) || !bTake(p, end, "</integer>\n"))
                return false;
            seen[0] = true;
            continue;
        }
        int f = 0;
        while (f < kProfileStoredFieldCount &&
               !bTakeKey(p, end, kProfileStoredFields[f].key, kDictOpen, sizeof kDictOpen - 1))
            f++;
        if (f == kProfileStoredFieldCount || seen[1 + f] || !bTakeField(p, end, kProfileStoredFields[f], list))
            return false;
        seen[1 + f] = true;
    }
    return bTake(p, end, "\t</dict>\n");
}

} // namespace

// Writes the XML of the three lists straight from the lists.
void vProfileWriteXml(const ProfileList *const lists[kProfileClassCount], std::string *out)
{
    out->clear();
    if (out->capacity() < kTypicalSize)
        out->reserve(kTypicalSize);
    *out += kHeader;
    for (int type = 0; type < kProfileClassCount; type++) {
        const ProfileList &list = *lists[type];
        char count[16];
        auto end = std::to_chars(count, count + sizeof count, list.iNum).ptr;
        *out += "\t<key>";
        *out += kProfileClassKeys[type];
        *out += "</key>\n\t<dict>\n\t\t<key>iNum</key>\n\t\t<integer>";
        out->append(count, end);
        *out += "</integer>\n";
        for (int f = 0; f < kProfileStoredFieldCount; f++) {
            *out += "\t\t<key>";
            *out += kProfileStoredFields[f].key;
            *out += "</key>\n\t\t<dict>\n";
            const size_t itemsStart = out->size();
            for (int slot = 0; slot < kProfileListSlots; slot++)
                vAppendItem(*out, list.entry[slot], f, slot);
            if (out->size() == itemsStart) {
                // No item at all: an empty dictionary.
                out->resize(itemsStart - 7);
                *out += "<dict/>\n";
            } else {
                *out += "\t\t</dict>\n";
            }
        }
        *out += "\t</dict>\n";
    }
    *out += kTrailer;
}

// Reads xml straight into the three (zero-filled) lists when it is in the
// form vProfileWriteXml writes, with every item of every slot, its keys in
// that order or another (as another writer sorts them); anything else is
// left to the general property-list reader.
bool bProfileReadCanonicalXml(const std::string &xml, ProfileList *const lists[kProfileClassCount])
{
    const char *p = xml.data();
    const char *end = p + xml.size();
    if (!bTake(p, end, kHeader))
        return false;
    bool seen[kProfileClassCount + 1] = {};
    for (int n = 0; n < kProfileClassCount + 1; n++) {
        if (!bTake(p, end, "\t<key>"))
            return false;
        if (bTake(p, end, "PlistVersion</key>\n\t<integer>")) {
            SInt32 version = 0;
            if (seen[kProfileClassCount] || !bTakeInteger(p, end, &version) || !bTake(p, end, "</integer>\n"))
                return false;
            seen[kProfileClassCount] = true;
            continue;
        }
        int type = 0;
        while (type < kProfileClassCount && !bTakeKey(p, end, kProfileClassKeys[type], "</key>\n", 7))
            type++;
        if (type == kProfileClassCount || seen[type] || !bTakeClass(p, end, lists[type]))
            return false;
        seen[type] = true;
    }
    // Every number and text was checked to be in the writer's form as it was
    // read, so the lists hold what the general reader would give.
    return bTake(p, end, "</dict>\n</plist>\n") && p == end;
}
