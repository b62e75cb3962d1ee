// Conversions between std::string (UTF-8) and CFString for the hosts.
#pragma once

#include <string>

#include <CoreFoundation/CoreFoundation.h>

// A new CFString of s (UTF-8), or null when s is not UTF-8.
CFStringRef HostMakeString(const std::string &s);
// s as UTF-8; empty for null or an unconvertible string.
std::string HostToStdString(CFStringRef s);
