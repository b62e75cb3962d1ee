// Conversions between std::string (UTF-8) and CFString for the hosts.
#pragma once

#include <string>

#include <CoreFoundation/CoreFoundation.h>

// A new CFString of s (UTF-8), or null when s is not UTF-8.
CFStringRef HostMakeString(const std::string &s);
// s as UTF-8; empty for null or an unconvertible string.
std::string HostToStdString(CFStringRef s);

// text made safe for one field of tab-separated output: a backslash, tab,
// line feed and carriage return as \\, \t, \n, \r; other control characters
// (C0, DEL, and the C1 code points U+0080 to U+009F) and bytes that are not
// UTF-8 as \xNN.  Everything else stands as it is.
std::string HostEscapeField(const std::string &text);
