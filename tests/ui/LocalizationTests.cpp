// The Japanese localization: every English string and every resource text has
// its translation, and the pane built for a Japanese user speaks Japanese.
#include <set>
#include <string>

#include "OptionCatalog.h"
#include "PaneFixture.h"

namespace {

// The dictionary of a property-list file (+1), or null.
CFDictionaryRef ReadDictionary(const std::string &path)
{
    // The path string is released as soon as the URL exists; only the URL is used from here on.
    // FALSE marks the path as a file, not a folder.
    CFStringRef p = CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, p, kCFURLPOSIXPathStyle, FALSE);
    CFRelease(p);
    CFDataRef data = nullptr;
    CFPropertyListRef plist = nullptr;
    // The whole file is read into data; if the read fails, plist stays null and the function
    // returns null. The parsed result is immutable.
    if (CFURLCreateDataAndPropertiesFromResource(nullptr, url, &data, nullptr, nullptr, nullptr))
        plist = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, nullptr);
    // data is null when the read failed, so it is released only when present.
    if (data != nullptr)
        CFRelease(data);
    CFRelease(url);
    // A file that parses to an array or a string is released and reported as null, so callers test
    // only for null and can safely cast the result to a dictionary.
    if (plist != nullptr && CFGetTypeID(plist) != CFDictionaryGetTypeID()) {
        CFRelease(plist);
        plist = nullptr;
    }
    return static_cast<CFDictionaryRef>(plist);
}

// Converts a CF string to UTF-8 through a 512-byte buffer. The buffer starts empty, so null or any
// non-string value gives the empty string.
std::string Utf8(CFTypeRef s)
{
    char buffer[512] = "";
    if (s != nullptr && CFGetTypeID(s) == CFStringGetTypeID())
        CFStringGetCString(static_cast<CFStringRef>(s), buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

// The keys of a dictionary, as UTF-8.
std::set<std::string> KeysOf(CFDictionaryRef dict)
{
    std::set<std::string> keys;
    // A null dictionary counts as empty: the count is 0, the vectors are empty,
    // CFDictionaryGetKeysAndValues is never called and the set comes back empty.
    CFIndex count = dict != nullptr ? CFDictionaryGetCount(dict) : 0;
    std::vector<const void *> k(count), v(count);
    if (count > 0)
        CFDictionaryGetKeysAndValues(dict, k.data(), v.data());
    // A non-string key becomes the empty string through Utf8, so all such keys collapse into a
    // single "" entry.
    for (const void *key : k)
        keys.insert(Utf8(key));
    return keys;
}

// Collects the texts of the controls (titles, items, tab labels) of an array.
void CollectTexts(CFArrayRef controls, std::set<std::string> *out)
{
    for (CFIndex i = 0; controls != nullptr && i < CFArrayGetCount(controls); ++i) {
        auto control = static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(controls, i));
        if (CFTypeRef title = CFDictionaryGetValue(control, CFSTR("Title")))
            out->insert(Utf8(title));
        // "Items" (popup entries) and "Tabs" (tab labels) both hold plain strings, so one loop
        // handles both.
        for (CFStringRef list : {CFSTR("Items"), CFSTR("Tabs")})
            if (auto items = static_cast<CFArrayRef>(CFDictionaryGetValue(control, list)))
                for (CFIndex j = 0; j < CFArrayGetCount(items); ++j)
                    out->insert(Utf8(CFArrayGetValueAtIndex(items, j)));
        // Column titles sit one level deeper, in column dictionaries. An empty title is skipped,
        // so a blank column header needs no translation.
        if (auto columns = static_cast<CFArrayRef>(CFDictionaryGetValue(control, CFSTR("Columns"))))
            for (CFIndex j = 0; j < CFArrayGetCount(columns); ++j)
                if (CFTypeRef title = CFDictionaryGetValue(
                        static_cast<CFDictionaryRef>(CFArrayGetValueAtIndex(columns, j)), CFSTR("Title")))
                    if (!Utf8(title).empty())
                        out->insert(Utf8(title));
        // Recursing into "Children" collects the texts of controls nested inside panes and tabs as
        // well.
        CollectTexts(static_cast<CFArrayRef>(CFDictionaryGetValue(control, CFSTR("Children"))), out);
    }
}

const std::string kResources = QV_SOURCE_DIR "/resources/bundle/";

TEST(Japanese, EveryStringAndResourceTextIsTranslated)
{
    CFDictionaryRef english = ReadDictionary(kResources + "en.lproj/Localizable.strings");
    CFDictionaryRef japanese = ReadDictionary(kResources + "ja.lproj/Localizable.strings");
    ASSERT_NE(english, nullptr);
    ASSERT_NE(japanese, nullptr);
    // Only the English keys are walked, so extra Japanese keys pass and each missing one is
    // reported by name.
    std::set<std::string> want = KeysOf(english), have = KeysOf(japanese);
    for (const std::string &key : want)
        EXPECT_TRUE(have.count(key)) << "Localizable: no Japanese for \"" << key << "\"";
    CFRelease(english);
    CFRelease(japanese);

    // The string lists: every list of English has as many Japanese strings.
    CFDictionaryRef englishLists = ReadDictionary(kResources + "en.lproj/StringLists.plist");
    CFDictionaryRef japaneseLists = ReadDictionary(kResources + "ja.lproj/StringLists.plist");
    ASSERT_NE(englishLists, nullptr);
    ASSERT_NE(japaneseLists, nullptr);
    // Only the lengths of the lists are compared; the Japanese strings are matched to the English
    // ones by position.
    for (const std::string &list : KeysOf(englishLists)) {
        CFStringRef key = CFStringCreateWithCString(nullptr, list.c_str(), kCFStringEncodingUTF8);
        auto en = static_cast<CFArrayRef>(CFDictionaryGetValue(englishLists, key));
        auto ja = static_cast<CFArrayRef>(CFDictionaryGetValue(japaneseLists, key));
        CFRelease(key);
        // ASSERT ends the test at the first list that has no Japanese counterpart.
        ASSERT_NE(ja, nullptr) << "no Japanese string list " << list;
        EXPECT_EQ(CFArrayGetCount(ja), CFArrayGetCount(en)) << "string list " << list;
    }
    CFRelease(englishLists);
    CFRelease(japaneseLists);

    for (const char *nib : {"ColorOptions", "AdvancedOptions"}) {
        CFDictionaryRef file = ReadDictionary(kResources + nib + ".nib.plist");
        CFDictionaryRef table = ReadDictionary(kResources + "ja.lproj/" + nib + ".strings");
        ASSERT_NE(file, nullptr) << nib;
        ASSERT_NE(table, nullptr) << nib;
        std::set<std::string> texts;
        // "Windows" maps window names to window dictionaries; only the values are used, and the
        // names are fetched only because CFDictionaryGetKeysAndValues fills both arrays.
        auto windows = static_cast<CFDictionaryRef>(CFDictionaryGetValue(file, CFSTR("Windows")));
        CFIndex count = CFDictionaryGetCount(windows);
        std::vector<const void *> names(count), values(count);
        CFDictionaryGetKeysAndValues(windows, names.data(), values.data());
        for (const void *w : values) {
            auto window = static_cast<CFDictionaryRef>(w);
            if (CFTypeRef title = CFDictionaryGetValue(window, CFSTR("Title")))
                texts.insert(Utf8(title));
            CollectTexts(static_cast<CFArrayRef>(CFDictionaryGetValue(window, CFSTR("Controls"))), &texts);
        }
        // The keys of a resource's Japanese table are the English texts, so every collected title,
        // item, tab or column text must be one of those keys.
        std::set<std::string> translated = KeysOf(table);
        for (const std::string &text : texts)
            EXPECT_TRUE(translated.count(text)) << nib << ": no Japanese for \"" << text << "\"";
        CFRelease(file);
        CFRelease(table);
    }
}

class JapanesePane : public PaneFixture {
protected:
    // The preferred language is set before the base SetUp, so the pane is built with Japanese
    // resources. It is reset only after the base TearDown, so the pane is disposed while Japanese
    // still applies.
    void SetUp() override
    {
        CFBundleSetPreferredLanguages("ja_JP");
        PaneFixture::SetUp();
    }
    void TearDown() override
    {
        PaneFixture::TearDown();
        CFBundleSetPreferredLanguages(nullptr);
    }
};

TEST_F(JapanesePane, TitlesTabsAndSummaryAreJapanese)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CFStringRef title = nullptr;
    CopyControlTitleAsCFString(Control("QuickColorPopup"), &title);
    EXPECT_EQ(Text(title), "クイックカラー:");
    CFRelease(title);
    CFStringRef tab = nullptr;
    // Tab 4 is the last of the four advanced tabs.
    TKCopyTabLabel(Control("AdvancedOptionsTab"), 4, &tab);
    EXPECT_EQ(Text(tab), "シミュレーション");
    CFRelease(tab);
    // The pane title is looked up in the bundle's default string table directly, not through the
    // built pane.
    CFStringRef paneTitle = CFBundleCopyLocalizedString(bundle, CFSTR("Color Options"), nullptr, nullptr);
    EXPECT_EQ(Text(paneTitle), "カラーオプション");
    CFRelease(paneTitle);
    auto summary = Summary();
    // The summary must keep all 27 entries under Japanese; its first label is checked as a sample.
    ASSERT_EQ(summary.size(), 27u);
    EXPECT_EQ(summary[0].first, "クイックカラー");
}

} // namespace
