/*
 * Moves a ticket's entries between a JSON object file and a Core Foundation dictionary.
 * TicketLoadJson reads the whole file with bReadFile, parses it, checks each entry and stores it
 * in the caller's dictionary as a string, boolean or number. TicketToJson maps the same three
 * types back and skips any other key or value type. TicketStrings and TicketSetString handle only
 * string-to-string entries. Each function releases the Core Foundation objects it creates once
 * they are stored.
 */
#include "TicketJson.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "HostStrings.h"

namespace {

// Reads the whole regular file into text; false with the reason otherwise.
bool bReadFile(const std::string &file, std::string &text, std::string &reason)
{
    struct stat info {};
    // A failed stat is not reported here; fopen then gives the error, and a folder gets a plain
    // reason before any read is tried.
    if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        reason = "it is a folder";
        return false;
    }
    std::FILE *in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    size_t n;
    // The loop stops on end of file or on an error; ferror tells the two apart.
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, n);
    bool failed = std::ferror(in) != 0;
    // errno is the one left by the fread that failed.
    if (failed)
        reason = std::strerror(errno);
    std::fclose(in);
    return !failed;
}

} // namespace

// Fills dict from the JSON object in file; true on success.
bool TicketLoadJson(const std::string &file, CFMutableDictionaryRef dict, HostError &error)
{
    std::string text, reason;
    if (!bReadFile(file, text, reason))
        return HostFail(error, kHostBadInput, "cannot read the ticket file " + file + ": " + reason);
    nlohmann::json json;
    try {
        // Malformed text, including an empty file, throws, and the parser's message goes into the
        // reason.
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception &e) {
        return HostFail(error, kHostBadInput, "the ticket file " + file + " is not valid JSON: " + e.what());
    }
    if (!json.is_object())
        return HostFail(error, kHostBadInput, "the ticket file " + file + " must hold one JSON object");
    // Entries stored before a rejected one stay in dict; the failure does not undo them.
    for (auto it = json.begin(); it != json.end(); ++it) {
        // A NUL would cut the key or value short and store another entry.
        if (it.key().find('\0') != std::string::npos ||
            (it.value().is_string() && it.value().get_ref<const std::string &>().find('\0') != std::string::npos)) {
            std::string shown;
            for (char c : it.key())
                shown += c == '\0' ? std::string("\\u0000") : std::string(1, c);
            return HostFail(error, kHostBadInput,
                            "the ticket entry '" + shown + "' holds a NUL character (\\u0000) in its " +
                                (it.key().find('\0') != std::string::npos ? "name" : "value"));
        }
        CFStringRef key = HostMakeString(it.key());
        CFTypeRef value = nullptr;
        const nlohmann::json &v = it.value();
        if (v.is_string()) {
            value = HostMakeString(v.get<std::string>());
        } else if (v.is_boolean()) {
            // Retained so that the release below balances it, as it does for the objects created
            // in the other branches.
            value = CFRetain(v.get<bool>() ? kCFBooleanTrue : kCFBooleanFalse);
        } else if (v.is_number_integer()) {
            // Integers held unsigned and signed both become one long long number type.
            long long n = v.is_number_unsigned() ? static_cast<long long>(v.get<unsigned long long>()) : v.get<long long>();
            value = CFNumberCreate(kCFAllocatorDefault, kCFNumberLongLongType, &n);
        } else if (v.is_number()) {
            double d = v.get<double>();
            value = CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &d);
        }
        // Null, arrays and nested objects reach here with no value and are rejected, as is an
        // entry whose string could not be made.
        if (key == nullptr || value == nullptr) {
            if (key != nullptr)
                CFRelease(key);
            if (value != nullptr)
                CFRelease(value);
            return HostFail(error, kHostBadInput,
                            "the ticket entry '" + it.key() + "' must be a string, a number or a boolean");
        }
        // A key already in dict takes the new value.
        CFDictionarySetValue(dict, key, value);
        CFRelease(key);
        CFRelease(value);
    }
    return true;
}

// Returns the dictionary as a JSON object; entries of other types are left out.
nlohmann::json TicketToJson(CFDictionaryRef dict)
{
    nlohmann::json json = nlohmann::json::object();
    CFIndex count = CFDictionaryGetCount(dict);
    // The two arrays are filled in matching order, so keys[i] belongs to values[i].
    std::vector<const void *> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
    for (CFIndex i = 0; i < count; ++i) {
        // Non-string keys have no JSON form and are skipped, as are values of other types below.
        if (CFGetTypeID(keys[i]) != CFStringGetTypeID())
            continue;
        std::string key = HostToStdString(static_cast<CFStringRef>(keys[i]));
        CFTypeRef v = values[i];
        CFTypeID type = CFGetTypeID(v);
        if (type == CFStringGetTypeID()) {
            json[key] = HostToStdString(static_cast<CFStringRef>(v));
        } else if (type == CFBooleanGetTypeID()) {
            json[key] = bool(CFBooleanGetValue(static_cast<CFBooleanRef>(v)));
        } else if (type == CFNumberGetTypeID()) {
            auto n = static_cast<CFNumberRef>(v);
            // Floating-point numbers stay doubles and all others are read as long long, so 2.5 and
            // 2 keep their kinds.
            if (CFNumberIsFloatType(n)) {
                double d = 0;
                CFNumberGetValue(n, kCFNumberDoubleType, &d);
                json[key] = d;
            } else {
                long long l = 0;
                CFNumberGetValue(n, kCFNumberLongLongType, &l);
                json[key] = l;
            }
        }
    }
    return json;
}

// Returns the string-to-string entries of dict.
std::map<std::string, std::string> TicketStrings(CFDictionaryRef dict)
{
    std::map<std::string, std::string> strings;
    CFIndex count = CFDictionaryGetCount(dict);
    std::vector<const void *> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
    // Both the key and the value must be strings; a boolean or number entry is left out.
    for (CFIndex i = 0; i < count; ++i)
        if (CFGetTypeID(keys[i]) == CFStringGetTypeID() && CFGetTypeID(values[i]) == CFStringGetTypeID())
            strings[HostToStdString(static_cast<CFStringRef>(keys[i]))] =
                HostToStdString(static_cast<CFStringRef>(values[i]));
    return strings;
}

// Stores value under key; nothing when either is not UTF-8.
void TicketSetString(CFMutableDictionaryRef dict, const std::string &key, const std::string &value)
{
    // Both are made before the check, so each one that is non-null is released whatever happens to
    // the other.
    CFStringRef k = HostMakeString(key);
    CFStringRef v = HostMakeString(value);
    if (k != nullptr && v != nullptr)
        CFDictionarySetValue(dict, k, v);
    if (k != nullptr)
        CFRelease(k);
    if (v != nullptr)
        CFRelease(v);
}
