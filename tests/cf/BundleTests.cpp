// Bundles, localized strings and plug-in loading against fixture bundles.
#include "CFTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Fixture for the bundle tests; the plug-in test below uses plain TEST instead, because a loaded
// bundle outlives it.
class BundleTest : public CFBalanced {};

// Builds a directory URL (the last argument marks it as a folder) from a POSIX path. The caller
// owns the result, and the temporary string is released when s goes out of scope.
CFURLRef folderURL(const std::string &path)
{
    CFHold<CFStringRef> s(makeUTF8(path));
    return CFURLCreateWithFileSystemPath(nullptr, s, kCFURLPOSIXPathStyle, true);
}

// Copies the URL's POSIX path and returns it as UTF-8. The copied string is released by its
// holder.
std::string pathOf(CFURLRef url)
{
    CFHold<CFStringRef> p(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle));
    return utf8(p);
}

const std::string kSample = CF_FIXTURES "/Sample.bundle";

// Two spellings of one folder must yield one bundle object. A retain count of 2 shows that the
// second create handed back the first object with one more retain.
TEST_F(BundleTest, OneObjectPerFolderFoundByIdentifier)
{
    CFHold<CFURLRef> url(folderURL(kSample));
    // The "./" and the trailing slash must normalize away to the same folder as kSample.
    CFHold<CFURLRef> otherSpelling(folderURL(CF_FIXTURES "/./Sample.bundle/"));
    {
        CFHold<CFBundleRef> a(CFBundleCreate(nullptr, url));
        ASSERT_TRUE(a.get());
        CFHold<CFBundleRef> b(CFBundleCreate(nullptr, otherSpelling));
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(CFGetRetainCount(a), 2);
        // The bundle can be found by identifier only while it is alive; the check after the block
        // shows that it is unregistered on its last release.
        EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("net.colorpane.test.sample")), a.get());
        EXPECT_EQ(utf8(CFBundleGetIdentifier(a)), "net.colorpane.test.sample");
        EXPECT_EQ(utf8(static_cast<CFStringRef>(CFBundleGetValueForInfoDictionaryKey(a, CFSTR("CFBundleDevelopmentRegion")))),
                  "de");
    }
    // Released for good: no longer registered.
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("net.colorpane.test.sample")), nullptr);

    // The fixtures folder itself has no Info, so creating a bundle from it fails, as it does for a
    // folder that does not exist.
    CFHold<CFURLRef> noInfo(folderURL(CF_FIXTURES));
    EXPECT_EQ(CFBundleCreate(nullptr, noInfo), nullptr);
    CFHold<CFURLRef> missing(folderURL(CF_FIXTURES "/Missing.bundle"));
    EXPECT_EQ(CFBundleCreate(nullptr, missing), nullptr);
}

TEST_F(BundleTest, LocalizedStringsFromDevelopmentRegion)
{
    CFBundleSetPreferredLanguages(""); // no preference, whatever the environment says
    CFHold<CFURLRef> url(folderURL(kSample));
    CFHold<CFBundleRef> bundle(CFBundleCreate(nullptr, url));
    ASSERT_TRUE(bundle.get());
    // These rows show how a miss is handled. A key missing from the table returns the given value,
    // or the key itself when none is given. An absent or unreadable table counts as a miss.
    struct Case {
        const char *key;
        const char *value; // null: no default given
        const char *table; // null: "Localizable"
        const char *expect;
    } cases[] = {
        {"Cancel", "Cancel", "Localizable", "Abbrechen"},
        {"Cancel", nullptr, nullptr, "Abbrechen"},
        {"Gr\xC3\xB6\xC3\x9F" "e", nullptr, nullptr, "Gr\xC3\xB6\xC3\x9F" "e:"},
        {"Missing key", "Default", nullptr, "Default"},
        {"Missing key", nullptr, nullptr, "Missing key"},
        {"Cancel", "Default", "NoSuchTable", "Default"},
        {"Cancel", "Default", "Broken", "Default"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + (c.table ? c.table : "null"));
        CFHold<CFStringRef> key(makeUTF8(c.key));
        // A null entry leaves the holder empty, so the call receives null for the default or the
        // table.
        CFHold<CFStringRef> value(c.value ? makeUTF8(c.value) : nullptr);
        CFHold<CFStringRef> table(c.table ? makeUTF8(c.table) : nullptr);
        CFHold<CFStringRef> got(CFBundleCopyLocalizedString(bundle, key, value, table));
        EXPECT_EQ(utf8(got), c.expect);
    }
    // Null withdraws the setting, so later tests follow the environment again, unlike the empty
    // string above.
    CFBundleSetPreferredLanguages(nullptr);
}

// Sets the locale variables for one case and puts them back afterwards.
class LocaleEnvironment {
public:
    // All four variables are cleared before the case's own are set, so a value inherited from the
    // test's environment cannot decide the case.
    explicit LocaleEnvironment(std::initializer_list<std::pair<const char *, const char *>> values)
    {
        for (const char *name : kNames) {
            const char *v = std::getenv(name);
            saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
        for (const auto &[name, value] : values)
            setenv(name, value, 1);
    }
    // Restores each variable to its saved value, or unsets it when it had none.
    ~LocaleEnvironment()
    {
        for (const auto &[name, value] : saved)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }

private:
    // Any variable left off this list would not be cleared, and would leak from the real
    // environment into the cases.
    static constexpr const char *kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // Each name with its value before the case, nullopt when it was unset.
    std::vector<std::pair<const char *, std::optional<std::string>>> saved;
};

std::string chosenOf(std::initializer_list<const char *> offered)
{
    CFHold<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    for (const char *o : offered) {
        CFHold<CFStringRef> s(makeUTF8(o));
        CFArrayAppendValue(array, s);
    }
    CFHold<CFArrayRef> chosen(CFBundleCopyPreferredLocalizationsFromArray(array));
    return CFArrayGetCount(chosen) == 1 ? utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(chosen, 0))) : "";
}

// The language comes from the locale variables as gettext reads them.
TEST_F(BundleTest, LanguageFollowsTheLocaleAsGettextDoes)
{
    // The rows trace this order: LC_ALL beats LC_MESSAGES, which beats LANG. Territory, codeset
    // and "@" modifier are stripped (de_AT@euro gives de). LANGUAGE is tried entry by entry, so fr
    // is skipped and ja_JP gives ja. Under a C or POSIX locale the result is en. An unoffered
    // language (fr_FR) falls back to en.
    struct Case {
        std::initializer_list<std::pair<const char *, const char *>> env;
        const char *chosen; // of en, ja, de (en when nothing fits)
    } cases[] = {
        {{{"LANG", "ja_JP.UTF-8"}}, "ja"},
        {{{"LANG", "de_AT@euro"}}, "de"},
        {{}, "en"},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "de_DE"}}, "de"},
        {{{"LC_MESSAGES", "de_DE"}, {"LC_ALL", "ja_JP"}}, "ja"},
        {{{"LANG", "de_DE"}, {"LANGUAGE", "fr:ja_JP:de"}}, "ja"},  // the colon list, in order
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "ja"}}, "en"},         // C: LANGUAGE does not count
        {{{"LC_ALL", "POSIX"}, {"LANG", "ja_JP"}}, "en"},
        {{{"LANG", "fr_FR"}}, "en"},
        {{{"LANG", "ja-JP"}}, "ja"},
    };
    for (const Case &c : cases) {
        // Scoped to one iteration, so the variables are restored before the next case sets its
        // own.
        LocaleEnvironment env(c.env);
        std::string trace;
        for (const auto &[name, value] : c.env)
            trace += std::string(name) + "=" + value + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(chosenOf({"en", "ja", "de"}), c.chosen);
    }
    EXPECT_EQ(chosenOf({}), "");

    // A host's choice wins over the environment until it is withdrawn.
    LocaleEnvironment env({{"LANG", "de_DE.UTF-8"}});
    CFBundleSetPreferredLanguages("ja");
    EXPECT_EQ(chosenOf({"en", "ja", "de"}), "ja");
    CFBundleSetPreferredLanguages(nullptr);
    EXPECT_EQ(chosenOf({"en", "ja", "de"}), "de");
}

// A bundle answers from the user's language when it has it, from its
// development region when not; both for strings and for resources.
TEST_F(BundleTest, BundleLookupsUseTheChosenLocalization)
{
    CFHold<CFURLRef> url(folderURL(kSample));
    CFHold<CFBundleRef> bundle(CFBundleCreate(nullptr, url));
    ASSERT_TRUE(bundle.get());
    const struct {
        const char *languages;
        const char *cancel;
    } cases[] = {{"en_US", "not the development region"}, {"ja:de", "Abbrechen"}, {"fr", "Abbrechen"}, {"de:en", "Abbrechen"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.languages);
        CFBundleSetPreferredLanguages(c.languages);
        CFHold<CFStringRef> got(CFBundleCopyLocalizedString(bundle, CFSTR("Cancel"), nullptr, nullptr));
        EXPECT_EQ(utf8(got), c.cancel);
    }
    // Withdraws the host choice so the following tests read the environment.
    CFBundleSetPreferredLanguages(nullptr);
}

TEST_F(BundleTest, ResourceAndExecutableURLs)
{
    CFHold<CFURLRef> url(folderURL(kSample));
    CFHold<CFBundleRef> bundle(CFBundleCreate(nullptr, url));
    // Expected paths are built from the canonical fixture path, so the bundle's URLs must come
    // back in resolved form.
    std::string root = fs::canonical(kSample).string();

    CFHold<CFURLRef> plain(CFBundleCopyResourceURL(bundle, CFSTR("Icon"), CFSTR("txt"), nullptr));
    EXPECT_EQ(pathOf(plain), root + "/Contents/Resources/Icon.txt");
    // Main.nib.plist exists only under de.lproj, so the lookup must descend into that localization
    // folder.
    CFHold<CFURLRef> localized(CFBundleCopyResourceURL(bundle, CFSTR("Main"), CFSTR("nib.plist"), nullptr));
    EXPECT_EQ(pathOf(localized), root + "/Contents/Resources/de.lproj/Main.nib.plist");
    EXPECT_EQ(CFBundleCopyResourceURL(bundle, CFSTR("Nothing"), CFSTR("txt"), nullptr), nullptr);

    CFHold<CFURLRef> exe(CFBundleCopyExecutableURL(bundle));
    // The executable URL is formed from the bundle's Info even though no such file exists. Loading
    // therefore fails, and no symbol can be looked up.
    EXPECT_EQ(pathOf(exe), root + "/Contents/Linux/missing.so");
    CFHold<CFURLRef> res(CFBundleCopyResourcesDirectoryURL(bundle));
    EXPECT_EQ(pathOf(res), root + "/Contents/Resources");
    EXPECT_FALSE(CFBundleLoadExecutable(bundle)); // named but absent
    EXPECT_EQ(CFBundleGetFunctionPointerForName(bundle, CFSTR("anything")), nullptr);
}

// Loading keeps the bundle (and its info) for the process, so this test does
// not check the live-object balance; LeakSanitizer still watches it.
TEST(PlugInTest, FactoriesFoundLoadedAndCounted)
{
    // The process id keeps the folder apart from other runs, and removing it first clears a copy
    // left by an earlier failed run.
    fs::path dir = fs::temp_directory_path() / ("cf_plugin_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(CF_FIXTURES "/Plugin.bundle", dir / "Plugin.bundle", fs::copy_options::recursive);
    // The fixture has no Contents/Linux folder, so the built test library is copied into the
    // copy's Contents/Linux.
    fs::create_directories(dir / "Plugin.bundle/Contents/Linux");
    fs::copy_file(CF_TEST_PLUGIN, dir / "Plugin.bundle/Contents/Linux/cf_test_plugin.so");

    CFHold<CFURLRef> sampleURL(folderURL(kSample));
    CFHold<CFBundleRef> sample(CFBundleCreate(nullptr, sampleURL)); // no plug-in keys: offers nothing
    CFHold<CFURLRef> url(folderURL((dir / "Plugin.bundle").string()));
    CFHold<CFPlugInRef> plugIn(CFPlugInCreate(nullptr, url));
    ASSERT_TRUE(plugIn.get());
    // A plug-in reference is the bundle itself.
    EXPECT_EQ(CFPlugInGetBundle(plugIn), plugIn.get());

    CFHold<CFUUIDRef> type(CFUUIDCreateFromString(nullptr, CFSTR("11111111-2222-3333-4444-555555555555")));
    CFHold<CFUUIDRef> otherType(CFUUIDCreateFromString(nullptr, CFSTR("11111111-2222-3333-4444-555555555556")));
    CFHold<CFArrayRef> none(CFPlugInFindFactoriesForPlugInType(otherType));
    EXPECT_EQ(CFArrayGetCount(none), 0);
    CFHold<CFArrayRef> factories(CFPlugInFindFactoriesForPlugInType(type));
    ASSERT_EQ(CFArrayGetCount(factories), 1);
    CFUUIDRef factory = static_cast<CFUUIDRef>(CFArrayGetValueAtIndex(factories, 0));

    // The instance count rises with each create and falls with each removal. Asking for a type the
    // factory refuses creates nothing and leaves the count unchanged.
    EXPECT_EQ(CFPlugInDebugInstanceCount(factory), 0);
    EXPECT_EQ(CFPlugInInstanceCreate(nullptr, factory, otherType), nullptr); // factory refuses the type
    void *instance = CFPlugInInstanceCreate(nullptr, factory, type);
    ASSERT_TRUE(instance);
    EXPECT_EQ(*static_cast<int *>(instance), 42);
    EXPECT_EQ(CFPlugInDebugInstanceCount(factory), 1);
    CFPlugInRemoveInstanceForFactory(factory);
    CFPlugInRemoveInstanceForFactory(factory); // unbalanced: stays at zero
    EXPECT_EQ(CFPlugInDebugInstanceCount(factory), 0);
    EXPECT_TRUE(CFBundleGetFunctionPointerForName(plugIn, CFSTR("TestFactory")) != nullptr);

    // The loaded bundle stays usable after its last release.
    CFRelease(plugIn.ref);
    plugIn.ref = nullptr;
    EXPECT_TRUE(CFBundleGetBundleWithIdentifier(CFSTR("net.colorpane.test.plugin")) != nullptr);
    // Removes the temporary copy, including the plug-in library.
    fs::remove_all(dir);
}

} // namespace
