// Reading the profile lists from the list file, and its single items.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "ProfileFileInternal.h"

namespace {

// Length of the longest prefix of text (length bytes of valid UTF-8) that
// fits in limit bytes without splitting a character.
size_t Utf8PrefixLength(const char *text, size_t length, size_t limit)
{
    if (length <= limit)
        return length;
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        cut--;
    return cut;
}

} // namespace

// Reads an integer item into *value: true when the item is an integer that
// fits in 32 bits; anything else leaves *value alone.
Boolean ReadDictionaryIntEntry(CFDictionaryRef dict, CFStringRef key, SInt32 *value)
{
    if (dict == nullptr || key == nullptr || value == nullptr)
        return false;
    CFTypeRef item = CFDictionaryGetValue(dict, key);
    if (item == nullptr || CFGetTypeID(item) != CFNumberGetTypeID())
        return false;
    CFNumberRef number = static_cast<CFNumberRef>(item);
    if (CFNumberIsFloatType(number))
        return false;
    SInt64 wide = 0;
    if (!CFNumberGetValue(number, kCFNumberSInt64Type, &wide))
        return false;
    if (wide < INT32_MIN || wide > INT32_MAX)
        return false;
    *value = static_cast<SInt32>(wide);
    return true;
}

// Reads a string item as UTF-8 into field: at most fieldSize - 1 bytes, cut
// at a character boundary and at any embedded NUL, zero-filled behind the
// text.  True when the item is a string; anything else leaves field alone.
Boolean ReadDictionaryStringEntry(CFDictionaryRef dict, CFStringRef key, char *field, CFIndex fieldSize)
{
    if (dict == nullptr || key == nullptr || field == nullptr || fieldSize <= 0)
        return false;
    CFTypeRef item = CFDictionaryGetValue(dict, key);
    if (item == nullptr || CFGetTypeID(item) != CFStringGetTypeID())
        return false;
    CFStringRef string = static_cast<CFStringRef>(item);
    std::string converted;
    const char *text = CFStringGetCStringPtr(string, kCFStringEncodingUTF8);
    if (text == nullptr) {
        CFIndex capacity = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
        converted.resize(static_cast<size_t>(capacity));
        if (!CFStringGetCString(string, converted.data(), capacity, kCFStringEncodingUTF8))
            return false;
        text = converted.c_str();
    }
    size_t length = std::strlen(text);
    size_t kept = Utf8PrefixLength(text, length, static_cast<size_t>(fieldSize) - 1);
    std::memset(field, 0, static_cast<size_t>(fieldSize));
    std::memcpy(field, text, kept);
    return true;
}

// Reads the three lists; 0, or -1 with none of them touched when the file or
// any class or sub-dictionary is missing.
SInt32 VxPListReadProfile_All(ProfileList *rgb, ProfileList *sim, ProfileList *dst)
{
    vProfileTraceEntry("VxPListReadProfile_All");
    ProfileList *lists[kProfileClassCount] = {rgb, sim, dst};
    for (ProfileList *list : lists) {
        if (list == nullptr)
            return -1;
    }
    // One look at the file for all three: a writer in between must not mix
    // two versions of it.
    ProfileFileView view = ProfileReadCurrentFileClasses(lists, true);
    if (view.state != kProfileFileRead || !view.classFound[0] || !view.classFound[1] || !view.classFound[2])
        return -1;
    for (ProfileList *list : lists)
        VxPlistCheckWithInMenu_Dict(list);
    return 0;
}

// Reads the list of one class; 0, or -1 with list untouched when the file,
// the class or one of its sub-dictionaries is missing or type is unknown.
SInt32 VxPListReadProfile_Dict(ProfileList *list, SInt32 type)
{
    vProfileTraceEntry("VxPListReadProfile_Dict");
    if (list == nullptr || type < 0 || type >= kProfileClassCount)
        return -1;
    ProfileFileView view = ProfileReadCurrentFile(type, list);
    if (view.state != kProfileFileRead || !view.classFound[type])
        return -1;
    VxPlistCheckWithInMenu_Dict(list);
    return 0;
}

// Reads every class that still reads; the others keep their lists.
void vProfileReadReadableClasses(ProfileList *const lists[kProfileClassCount])
{
    vProfileTraceEntry("VxPListReadProfile_All");
    ProfileFileView view = ProfileReadCurrentFileClasses(lists, false);
    if (view.state != kProfileFileRead)
        return;
    for (SInt32 type = 0; type < kProfileClassCount; type++) {
        if (view.classFound[type])
            VxPlistCheckWithInMenu_Dict(lists[type]);
    }
}
