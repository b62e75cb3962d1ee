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
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
    std::vector<char> buffer(size_t(size), '\0');
    if (!CFStringGetCString(s, buffer.data(), size, kCFStringEncodingUTF8))
        return "";
    return buffer.data();
}
