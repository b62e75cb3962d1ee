// Property lists: the public read and write calls.  XML is read and written
// by CFPropertyListXMLRead.cpp and CFPropertyListXMLWrite.cpp; binary lists
// are read through libplist and converted from its nodes here.
#include "CFInternal.h"

#include <cstdlib>
#include <cstring>
#include <plist/plist.h>

namespace {

struct PlistHolder {
    plist_t node = nullptr;
    ~PlistHolder() { if (node) plist_free(node); }
};

uint64_t readBigEndian(const UInt8 *p, size_t n)
{
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The trailer of a binary list: how wide offsets and object references are,
// how many objects there are, the top object and where the offset table lies.
struct BinaryTrailer {
    size_t offsetSize = 0;
    size_t refSize = 0;
    uint64_t count = 0;
    uint64_t top = 0;
    uint64_t table = 0;
};

// Reads the trailer; false when it does not fit the data.
bool readTrailer(const std::vector<UInt8> &b, BinaryTrailer &t)
{
    const size_t n = b.size();
    if (n < 8 + 32)
        return false;
    const UInt8 *trailer = b.data() + n - 32;
    t.offsetSize = trailer[6];
    t.refSize = trailer[7];
    t.count = readBigEndian(trailer + 8, 8);
    t.top = readBigEndian(trailer + 16, 8);
    t.table = readBigEndian(trailer + 24, 8);
    return t.offsetSize >= 1 && t.offsetSize <= 8 && t.table < n && t.count <= (n - t.table) / t.offsetSize;
}

// Offset of object i (the data's size when it lies outside).
uint64_t objectOffset(const std::vector<UInt8> &b, const BinaryTrailer &t, uint64_t i)
{
    uint64_t off = readBigEndian(b.data() + t.table + i * t.offsetSize, t.offsetSize);
    return off < b.size() ? off : b.size();
}

// The length of the object whose marker is at off: the marker's low four
// bits, or the integer object that follows when they are all set.  pos is
// left at the object's content.  False when the length cannot be read.
bool readObjectLength(const std::vector<UInt8> &b, uint64_t off, uint64_t &len, uint64_t &pos)
{
    const size_t n = b.size();
    len = b[off] & 0x0F;
    pos = off + 1;
    if (len != 0x0F)
        return true;
    if (pos >= n || (b[pos] >> 4) != 1)
        return false;
    size_t intSize = size_t(1) << (b[pos] & 0x0F);
    if (intSize > 8 || pos + 1 + intSize > n)
        return false;
    len = readBigEndian(b.data() + pos + 1, intSize);
    pos += 1 + intSize;
    return true;
}

// True when a binary list holds a string with a NUL character.  libplist
// aborts the process when it hands out such a string as a dictionary key, so
// these lists are refused before it sees them.  Anything malformed is left for
// libplist to reject.
bool binaryHasNulString(const std::vector<UInt8> &b)
{
    BinaryTrailer t;
    if (!readTrailer(b, t))
        return false;
    const size_t n = b.size();
    for (uint64_t i = 0; i < t.count; ++i) {
        uint64_t off = objectOffset(b, t, i);
        if (off >= n)
            continue;
        unsigned type = b[off] >> 4;
        if (type != 5 && type != 6) // ASCII and UTF-16 strings
            continue;
        uint64_t len = 0, pos = 0;
        if (!readObjectLength(b, off, len, pos))
            continue;
        size_t unit = type == 6 ? 2 : 1;
        if (len > (n - pos) / unit)
            continue;
        for (uint64_t k = 0; k < len; ++k) {
            const UInt8 *c = b.data() + pos + k * unit;
            if (c[0] == 0 && (unit == 1 || c[1] == 0))
                return true;
        }
    }
    return false;
}

// The references held by object i when it is an array, set or dictionary
// (a dictionary's keys, then its values): their count and where they start.
// False when the object is not a container or its references do not fit.
bool containerRefs(const std::vector<UInt8> &b, const BinaryTrailer &t, uint64_t i, uint64_t &refs,
                   uint64_t &pos, bool &malformed)
{
    malformed = false;
    uint64_t off = objectOffset(b, t, i);
    if (off >= b.size())
        return false;
    unsigned type = b[off] >> 4;
    if (type != 0xA && type != 0xB && type != 0xC && type != 0xD)
        return false;
    uint64_t len = 0;
    malformed = !readObjectLength(b, off, len, pos) || t.refSize < 1 || t.refSize > 8 ||
                len > (b.size() - pos) / t.refSize / (type == 0xD ? 2 : 1);
    refs = type == 0xD ? 2 * len : len;
    return !malformed;
}

// Why a binary list must not reach libplist, or "" when it may.  libplist
// recurses once per level of nesting and copies an object for every reference
// to it, so a hostile file could overflow the stack or expand without bound:
// the object graph is walked here first, with a stack of our own, and lists
// nested deeper than kCFPropertyListMaxDepth, referring to themselves, or
// expanding to more than kCFPropertyListMaxObjects objects are refused.
std::string binaryNestingProblem(const std::vector<UInt8> &b)
{
    BinaryTrailer t;
    if (!readTrailer(b, t) || t.top >= t.count)
        return ""; // libplist rejects it before descending
    constexpr uint64_t kUnvisited = 0, kOnPath = UINT64_MAX;
    // Objects expanded below each object, itself included; filled once known.
    std::vector<uint64_t> expanded(size_t(t.count), kUnvisited);
    struct Frame {
        uint64_t object, next, refs, pos, total;
    };
    std::vector<Frame> path;
    auto enter = [&](uint64_t object) -> std::string {
        Frame f{object, 0, 0, 0, 1};
        bool malformed = false;
        if (!containerRefs(b, t, object, f.refs, f.pos, malformed)) {
            if (malformed)
                return "malformed property list";
            expanded[size_t(object)] = 1;
            return "";
        }
        if (path.size() >= size_t(kCFPropertyListMaxDepth) + 1)
            return "property list nested too deeply";
        expanded[size_t(object)] = kOnPath;
        path.push_back(f);
        return "";
    };
    std::string why = enter(t.top);
    while (why.empty() && !path.empty()) {
        Frame &f = path.back();
        if (f.next == f.refs) {
            uint64_t total = f.total;
            expanded[size_t(f.object)] = total;
            path.pop_back();
            if (path.empty())
                break;
            path.back().total += total;
            if (path.back().total > kCFPropertyListMaxObjects)
                return "property list too large";
            continue;
        }
        uint64_t child = readBigEndian(b.data() + f.pos + f.next * t.refSize, t.refSize);
        f.next++;
        if (child >= t.count)
            return "malformed property list";
        uint64_t known = expanded[size_t(child)];
        if (known == kOnPath)
            return "property list refers to itself";
        if (known == kUnvisited) {
            why = enter(child);
            known = expanded[size_t(child)];
            if (known == kOnPath)
                continue;
        }
        path.back().total += known;
        if (path.back().total > kCFPropertyListMaxObjects)
            return "property list too large";
    }
    return why;
}

// Converts a libplist node into a new CF object (+1); null with why set on
// failure.
CFTypeRef fromNode(plist_t node, int depth, std::string &why)
{
    if (depth > kCFPropertyListMaxDepth) {
        why = "property list nested too deeply";
        return nullptr;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return b ? kCFBooleanTrue : kCFBooleanFalse;
    }
    case PLIST_UINT: {
        // libplist keeps integers as 64 bits; negative values come back two's
        // complement, which is the signed value we store.
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        int64_t v = int64_t(u);
        return CFNumberCreate(nullptr, kCFNumberSInt64Type, &v);
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return CFNumberCreate(nullptr, kCFNumberFloat64Type, &d);
    }
    case PLIST_STRING: {
        // The pointer form: the copying getter aborts on strings holding NUL,
        // which a hostile binary list can carry.
        uint64_t len = 0;
        const char *s = plist_get_string_ptr(node, &len);
        std::u16string text;
        if (!s || !cfDecode(reinterpret_cast<const UInt8 *>(s), size_t(len), kCFStringEncodingUTF8, false, text)) {
            why = "string is not valid UTF-8";
            return nullptr;
        }
        return cfMakeString(std::move(text));
    }
    case PLIST_DATA: {
        char *bytes = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &bytes, &len);
        CFDataRef d = CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(bytes), bytes ? CFIndex(len) : 0);
        free(bytes);
        return d;
    }
    case PLIST_ARRAY: {
        CFMutableArrayRef a = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
        uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i) {
            CFTypeRef v = fromNode(plist_array_get_item(node, i), depth + 1, why);
            if (!v) {
                CFRelease(a);
                return nullptr;
            }
            CFArrayAppendValue(a, v);
            CFRelease(v);
        }
        return a;
    }
    case PLIST_DICT: {
        CFMutableDictionaryRef d =
            CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool ok = it != nullptr;
        while (ok) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!item) { // no more pairs
                free(key);
                break;
            }
            if (!key) {
                why = "dictionary key missing";
                ok = false;
                break;
            }
            std::u16string keyText;
            bool keyOK = cfDecode(reinterpret_cast<const UInt8 *>(key), strlen(key), kCFStringEncodingUTF8, false,
                                  keyText);
            free(key);
            CFTypeRef v = keyOK ? fromNode(item, depth + 1, why) : nullptr;
            if (!v) {
                if (!keyOK)
                    why = "dictionary key is not valid UTF-8";
                ok = false;
                break;
            }
            CFStringRef k = cfMakeString(std::move(keyText));
            CFDictionarySetValue(d, k, v);
            CFRelease(k);
            CFRelease(v);
        }
        free(it);
        if (!ok) {
            CFRelease(d);
            return nullptr;
        }
        return d;
    }
    default:
        why = "unsupported property list type";
        return nullptr;
    }
}

} // namespace

CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef, CFDataRef xmlData, CFOptionFlags,
                                                  CFStringRef *errorString)
{
    if (errorString)
        *errorString = nullptr;
    const __CFData *d = cfData(xmlData);
    std::string why;
    CFTypeRef result = nullptr;
    if (!d || d->bytes.empty()) {
        why = "no property list data";
    } else if (d->bytes.size() > UINT32_MAX) {
        why = "property list data too large";
    } else {
        PlistHolder root; // libplist reads *plist on entry: it must start null
        const char *bytes = reinterpret_cast<const char *>(d->bytes.data());
        uint32_t len = uint32_t(d->bytes.size());
        bool binary = plist_is_binary(bytes, len);
        if (binary && binaryHasNulString(d->bytes))
            why = "string with a NUL character";
        else if (binary)
            why = binaryNestingProblem(d->bytes);
        if (binary && why.empty())
            plist_from_bin(bytes, len, &root.node);
        else if (!binary)
            result = cfReadXMLPropertyList(d->bytes.data(), d->bytes.size(), why);
        if (root.node)
            result = fromNode(root.node, 0, why);
        else if (binary && why.empty())
            why = "malformed property list";
    }
    if (!result && errorString)
        *errorString = cfMakeString(cfFromUTF8(why));
    return result;
}

CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef, CFPropertyListRef propertyList)
{
    std::string xml;
    if (!cfWriteXMLPropertyList(propertyList, xml))
        return nullptr;
    auto *data = new __CFData();
    data->bytes.assign(xml.begin(), xml.end());
    return data;
}
