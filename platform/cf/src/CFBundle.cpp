// Bundles: folders with Contents/Info.plist, Contents/Linux/<executable> and
// Contents/Resources/.  Open bundles are registered by path, so that each
// folder has one bundle object, and found by identifier.
#include "CFInternal.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <type_traits>

namespace {

// Open bundles by canonical folder path.  Entries do not own their bundle: a
// bundle leaves the table when it is destroyed.
std::map<std::string, __CFBundle *> &registry()
{
    static auto *table = new std::map<std::string, __CFBundle *>();
    return *table;
}

bool fileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

CFURLRef fileURL(const std::string &path, bool isDirectory)
{
    CFStringRef s = cfMakeString(cfFromUTF8(path));
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, s, kCFURLPOSIXPathStyle, isDirectory);
    CFRelease(s);
    return url;
}

// Reads and parses a property-list file; null when missing or malformed.
CFPropertyListRef readPropertyList(const std::string &path)
{
    CFURLRef url = fileURL(path, false);
    CFDataRef data = nullptr;
    CFPropertyListRef plist = nullptr;
    if (url && CFURLCreateDataAndPropertiesFromResource(nullptr, url, &data, nullptr, nullptr, nullptr))
        plist = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, nullptr);
    CFRelease(data);
    CFRelease(url);
    return plist;
}

// The info dictionary's string for key, as UTF-8 ("" when absent).
std::string infoString(const __CFBundle *b, const char *key)
{
    return cfStringUTF8(CFDictionaryGetValue(b->info, __CFStringMakeConstantString(key)));
}

std::string developmentRegion(const __CFBundle *b)
{
    std::string region = infoString(b, "CFBundleDevelopmentRegion");
    return region.empty() ? "en" : region;
}

// The languages a host chose in place of the environment's (unset: the
// environment's).
std::optional<std::string> &languagesOverride()
{
    static auto *chosen = new std::optional<std::string>();
    return *chosen;
}

// A non-empty environment variable, or null.
const char *envValue(const char *name)
{
    const char *v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The user's languages in order of preference, as gettext finds them for
// messages: the locale is LC_ALL, else LC_MESSAGES, else LANG; when it is C
// or POSIX (or unset) there is no preference at all; otherwise LANGUAGE, a
// colon list, comes first when set, else the locale itself.  Each entry
// gives its language_TERRITORY and then its language alone, without codeset
// or modifier: "ja_JP.UTF-8" gives "ja_JP", "ja".
std::vector<std::string> preferredLanguages()
{
    std::string list;
    if (languagesOverride()) {
        list = *languagesOverride();
    } else {
        const char *locale = envValue("LC_ALL");
        if (!locale)
            locale = envValue("LC_MESSAGES");
        if (!locale)
            locale = envValue("LANG");
        std::string loc = locale ? locale : "";
        std::string base = loc.substr(0, loc.find_first_of(".@"));
        if (base.empty() || base == "C" || base == "POSIX")
            return {};
        const char *languages = envValue("LANGUAGE");
        list = languages ? languages : loc;
    }
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string entry = list.substr(start, end - start);
        start = end + 1;
        entry = entry.substr(0, entry.find_first_of(".@"));
        for (char &ch : entry)
            if (ch == '-')
                ch = '_';
        if (entry.empty() || entry == "C" || entry == "POSIX")
            continue;
        out.push_back(entry);
        size_t cut = entry.find('_');
        if (cut != std::string::npos && cut > 0)
            out.push_back(entry.substr(0, cut));
    }
    return out;
}

// The first of the user's languages that offers: those of preferredLanguages()
// in order, then fallback.
std::string chooseLanguage(const std::vector<std::string> &offered, const std::string &fallback)
{
    for (const std::string &wanted : preferredLanguages())
        for (const std::string &o : offered)
            if (o == wanted)
                return o;
    return fallback;
}

// The localizations the bundle has: its Resources/<language>.lproj folders,
// read from the folder once per bundle.
const std::vector<std::string> &bundleLocalizations(const __CFBundle *b)
{
    if (b->localizations)
        return *b->localizations;
    std::vector<std::string> out;
    const std::string resources = b->path + "/Contents/Resources";
    if (DIR *dir = opendir(resources.c_str())) {
        while (const dirent *e = readdir(dir)) {
            std::string name = e->d_name;
            const std::string suffix = ".lproj";
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(name.substr(0, name.size() - suffix.size()));
        }
        closedir(dir);
    }
    return *(b->localizations = std::move(out));
}

// The locale variables the user's languages come from, in the order
// preferredLanguages() reads them.
constexpr const char *kLanguageVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
constexpr size_t kLanguageVariableCount = std::size(kLanguageVariables);
static_assert(kLanguageVariableCount == std::extent_v<decltype(__CFBundle::languageVariables)>);

// Their values now ("" when unset), found in one pass over the environment:
// every localized lookup asks.
void languageVariables(const char *(&values)[kLanguageVariableCount])
{
    bool found[kLanguageVariableCount] = {};
    for (const char *&v : values)
        v = "";
    for (char **e = environ; e != nullptr && *e != nullptr; ++e) {
        const char *entry = *e;
        if (entry[0] != 'L')
            continue;
        for (size_t i = 0; i < kLanguageVariableCount; ++i) {
            size_t n = std::strlen(kLanguageVariables[i]);
            if (!found[i] && std::strncmp(entry, kLanguageVariables[i], n) == 0 && entry[n] == '=') {
                values[i] = entry + n + 1;
                found[i] = true;
                break;
            }
        }
    }
}

// The localization the bundle's lookups use: the user's first language that
// the bundle has, else its development region.  Chosen again only when the
// settings it comes from (the host's choice, the locale variables) change.
const std::string &bundleLanguage(const __CFBundle *b)
{
    const char *values[kLanguageVariableCount];
    languageVariables(values);
    bool same = b->language.has_value() && b->languageOverride == languagesOverride();
    for (size_t i = 0; same && i < kLanguageVariableCount; ++i)
        same = b->languageVariables[i] == values[i];
    if (!same) {
        b->language = chooseLanguage(bundleLocalizations(b), developmentRegion(b));
        b->languageOverride = languagesOverride();
        for (size_t i = 0; i < kLanguageVariableCount; ++i)
            b->languageVariables[i] = values[i];
    }
    return *b->language;
}

} // namespace

void CFBundleSetPreferredLanguages(const char *languages)
{
    if (languages)
        languagesOverride() = std::string(languages);
    else
        languagesOverride().reset();
}

CFArrayRef CFBundleCopyBundleLocalizations(CFBundleRef bundle)
{
    CFMutableArrayRef out = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    const __CFBundle *b = cfBundle(bundle);
    if (!b)
        return out;
    std::vector<std::string> names = bundleLocalizations(b);
    const std::string region = developmentRegion(b);
    std::erase(names, region);
    names.insert(names.begin(), region);
    for (const std::string &name : names) {
        CFStringRef s = cfMakeString(cfFromUTF8(name));
        CFArrayAppendValue(out, s);
        CFRelease(s);
    }
    return out;
}

CFArrayRef CFBundleCopyPreferredLocalizationsFromArray(CFArrayRef locArray)
{
    std::vector<std::string> offered;
    for (CFIndex i = 0; locArray && i < CFArrayGetCount(locArray); ++i) {
        CFTypeRef v = CFArrayGetValueAtIndex(locArray, i);
        if (cfString(v))
            offered.push_back(cfStringUTF8(v));
    }
    CFMutableArrayRef out = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    if (offered.empty())
        return out;
    std::string chosen = chooseLanguage(offered, offered.front());
    CFStringRef s = cfMakeString(cfFromUTF8(chosen));
    CFArrayAppendValue(out, s);
    CFRelease(s);
    return out;
}

__CFBundle::~__CFBundle()
{
    auto it = registry().find(path);
    if (it != registry().end() && it->second == this)
        registry().erase(it);
    for (auto &t : tables)
        CFRelease(t.second);
    CFRelease(identifier);
    CFRelease(info);
}

std::vector<__CFBundle *> cfOpenBundles()
{
    std::vector<__CFBundle *> out;
    for (auto &e : registry())
        out.push_back(e.second);
    return out;
}

CFTypeID CFBundleGetTypeID(void)
{
    return kCFTypeIDBundle;
}

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL)
{
    std::string path;
    if (!cfURLFilePath(bundleURL, path))
        return nullptr;
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real))
        return nullptr;
    path = real;
    auto it = registry().find(path);
    if (it != registry().end())
        return static_cast<CFBundleRef>(const_cast<void *>(CFRetain(it->second)));
    CFPropertyListRef info = readPropertyList(path + "/Contents/Info.plist");
    if (!cfDictionary(info)) {
        CFRelease(info);
        return nullptr;
    }
    auto *b = new __CFBundle();
    b->path = path;
    b->info = static_cast<CFDictionaryRef>(info);
    CFTypeRef id = CFDictionaryGetValue(b->info, CFSTR("CFBundleIdentifier"));
    if (cfString(id))
        b->identifier = static_cast<CFStringRef>(CFRetain(id));
    registry()[path] = b;
    return b;
}

// The open bundle with that identifier (not retained), or null.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID)
{
    if (!cfString(bundleID))
        return nullptr;
    for (auto &e : registry())
        if (e.second->identifier && CFEqual(e.second->identifier, bundleID))
            return e.second;
    return nullptr;
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle)
{
    const __CFBundle *b = cfBundle(bundle);
    return b ? b->identifier : nullptr;
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle)
{
    const __CFBundle *b = cfBundle(bundle);
    return b ? b->info : nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key)
{
    const __CFBundle *b = cfBundle(bundle);
    return b ? CFDictionaryGetValue(b->info, key) : nullptr;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle)
{
    const __CFBundle *b = cfBundle(bundle);
    return b ? fileURL(b->path, true) : nullptr;
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle)
{
    const __CFBundle *b = cfBundle(bundle);
    return b ? fileURL(b->path + "/Contents/Resources", true) : nullptr;
}

// Contents/Linux/<CFBundleExecutable>; null when the bundle names none.
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle)
{
    const __CFBundle *b = cfBundle(bundle);
    if (!b)
        return nullptr;
    std::string exe = infoString(b, "CFBundleExecutable");
    if (exe.empty())
        return nullptr;
    return fileURL(b->path + "/Contents/Linux/" + exe, false);
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                 CFStringRef subDirName)
{
    const __CFBundle *b = cfBundle(bundle);
    std::string name = cfStringUTF8(resourceName);
    if (!b || name.empty())
        return nullptr;
    std::string type = cfStringUTF8(resourceType);
    if (!type.empty())
        name += (type[0] == '.' ? "" : ".") + type;
    std::string sub = cfStringUTF8(subDirName);
    if (!sub.empty())
        name = sub + "/" + name;
    std::string resources = b->path + "/Contents/Resources/";
    for (const std::string &candidate : {resources + name, resources + bundleLanguage(b) + ".lproj/" + name,
                                         resources + developmentRegion(b) + ".lproj/" + name}) {
        if (fileExists(candidate))
            return fileURL(candidate, false);
    }
    return nullptr;
}

CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value, CFStringRef tableName)
{
    __CFBundle *b = cfBundle(bundle);
    CFStringRef fallback = value ? value : key;
    if (b && cfString(key)) {
        std::string table = tableName ? cfStringUTF8(tableName) : "Localizable";
        std::string file = bundleLanguage(b) + ".lproj/" + table + ".strings";
        auto it = b->tables.find(file);
        if (it == b->tables.end()) {
            // Read once per language; a missing or malformed table is remembered as null.
            CFPropertyListRef dict = readPropertyList(b->path + "/Contents/Resources/" + file);
            if (dict && !cfDictionary(dict)) {
                CFRelease(dict);
                dict = nullptr;
            }
            it = b->tables.emplace(file, static_cast<CFDictionaryRef>(dict)).first;
        }
        CFTypeRef found = it->second ? CFDictionaryGetValue(it->second, key) : nullptr;
        if (cfString(found))
            return static_cast<CFStringRef>(CFRetain(found));
    }
    return fallback ? static_cast<CFStringRef>(CFRetain(fallback)) : nullptr;
}

// dlopens the executable once.  A loaded bundle stays for the life of the
// process, since code from it may still run after its last release.
Boolean CFBundleLoadExecutable(CFBundleRef bundle)
{
    __CFBundle *b = cfBundle(bundle);
    if (!b)
        return false;
    if (b->handle)
        return true;
    b->loadFailure.clear();
    std::string exe = infoString(b, "CFBundleExecutable");
    if (exe.empty()) {
        b->loadFailure = "Contents/Info.plist names no CFBundleExecutable";
        return false;
    }
    const std::string path = b->path + "/Contents/Linux/" + exe;
    if (std::string reason = cfCheckBundleExecutable(path); !reason.empty()) {
        b->loadFailure = "Contents/Linux/" + exe + " " + reason;
        return false;
    }
    b->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!b->handle) {
        const char *why = dlerror();
        b->loadFailure = "Contents/Linux/" + exe + " cannot be loaded (" + (why ? why : "unknown reason") + ")";
        return false;
    }
    b->makeImmortal();
    return true;
}

CFStringRef CFBundleCopyLoadFailure(CFBundleRef bundle)
{
    const __CFBundle *b = cfBundle(bundle);
    return b && !b->loadFailure.empty() ? cfMakeString(cfFromUTF8(b->loadFailure)) : nullptr;
}

// The exported symbol of that name in the loaded executable, or null.
void *CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName)
{
    const __CFBundle *b = cfBundle(bundle);
    std::string name = cfStringUTF8(functionName);
    if (!b || !b->handle || name.empty())
        return nullptr;
    return dlsym(b->handle, name.c_str());
}
