// String list resources and the resource chain they are found through.
//
// The chain holds each bundle's resource folder and the localization its
// string lookup uses (the development region, as for "Localizable"), not
// the bundle itself, so that it keeps nothing alive.  The files are read at
// every look-up: they are small and may change while a host runs.
#include "Model.h"

#include <algorithm>
#include <string>

using namespace tk;

namespace {

// The POSIX path of a URL ("" for null).
std::string pathOf(CFURLRef url)
{
    if (!url)
        return {};
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    std::string out = utf8Of(path);
    if (path)
        CFRelease(path);
    return out;
}

// Reads the property list file at path (+1), or null.
CFPropertyListRef readPropertyList(const std::string &path)
{
    CFStringRef p = createString(path);
    if (!p)
        return nullptr;
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, p, kCFURLPOSIXPathStyle, false);
    CFRelease(p);
    if (!url)
        return nullptr;
    CFDataRef data = copyFileData(url);
    CFRelease(url);
    if (!data)
        return nullptr;
    CFPropertyListRef plist =
        CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr);
    CFRelease(data);
    return plist;
}

// The string at index (from 1) of list number id in the file at path, as
// UTF-8; false when the file, the list or the string is not there.
bool stringInFile(const std::string &path, SInt16 id, SInt16 index, std::string *out)
{
    CFPropertyListRef plist = readPropertyList(path);
    if (!plist)
        return false;
    bool found = false;
    CFStringRef key = createString(std::to_string(id));
    if (key && CFGetTypeID(plist) == CFDictionaryGetTypeID()) {
        CFTypeRef list = CFDictionaryGetValue(static_cast<CFDictionaryRef>(plist), key);
        if (list && CFGetTypeID(list) == CFArrayGetTypeID()) {
            // The list is there: it answers, even when the index is not in it.
            found = true;
            auto array = static_cast<CFArrayRef>(list);
            CFTypeRef s = index >= 1 && index <= CFArrayGetCount(array) ? CFArrayGetValueAtIndex(array, index - 1)
                                                                        : nullptr;
            if (s && CFGetTypeID(s) == CFStringGetTypeID())
                *out = utf8Of(static_cast<CFStringRef>(s));
        }
    }
    if (key)
        CFRelease(key);
    CFRelease(plist);
    return found;
}

} // namespace

// Puts the bundle's resources in front of the chain (moving them there when
// they are in it already).  Null is ignored.
void TKAddResourceBundle(CFBundleRef bundle)
{
    if (!bundle)
        return;
    CFURLRef url = CFBundleCopyResourcesDirectoryURL(bundle);
    Model::ResourceBundle entry{pathOf(url), "en"};
    if (url)
        CFRelease(url);
    if (entry.resources.empty())
        return;
    // The bundle's localization, as its localized strings choose it.
    CFArrayRef localizations = CFBundleCopyBundleLocalizations(bundle);
    CFArrayRef chosen = CFBundleCopyPreferredLocalizationsFromArray(localizations);
    if (chosen && CFArrayGetCount(chosen) == 1)
        entry.language = utf8Of(static_cast<CFStringRef>(CFArrayGetValueAtIndex(chosen, 0)));
    if (chosen)
        CFRelease(chosen);
    if (localizations)
        CFRelease(localizations);
    auto &chain = model().resourceChain;
    chain.erase(std::remove_if(chain.begin(), chain.end(),
                               [&entry](const Model::ResourceBundle &b) { return b.resources == entry.resources; }),
                chain.end());
    chain.insert(chain.begin(), entry);
}

// Finds string index of list strListID: the first bundle of the chain that
// has the list answers, its localization's file before its shared one.  The
// result is cut to 255 bytes without splitting a character; empty when
// nothing answers.
void GetIndString(Str255 theString, SInt16 strListID, SInt16 index)
{
    if (!theString)
        return;
    theString[0] = 0;
    std::string text;
    bool found = false;
    for (const Model::ResourceBundle &b : model().resourceChain) {
        found = stringInFile(b.resources + "/" + b.language + ".lproj/StringLists.plist", strListID, index, &text) ||
                stringInFile(b.resources + "/StringLists.plist", strListID, index, &text);
        if (found)
            break;
    }
    size_t n = std::min<size_t>(text.size(), 255);
    // Back up over continuation bytes so that a cut never splits a character.
    if (n < text.size())
        while (n > 0 && (UInt8(text[n]) & 0xC0) == 0x80)
            --n;
    theString[0] = UInt8(n);
    std::copy_n(text.data(), n, theString + 1);
}
