// Byte classification of text in a script, and string list resources.
#include "ToolkitTestSupport.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

using namespace tktest;

namespace {

// The kinds of every byte of text, as CharacterByteType and the length-bound
// form see them.
std::vector<SInt16> kinds(const std::string &text, ScriptCode script, bool bounded)
{
    // Each byte gets its own call, so the vector shows how every offset is classified on its own.
    std::vector<SInt16> out;
    std::string buffer = text; // keeps its NUL behind the text
    // The bounded form gets the text's length; the unbounded one gets only a pointer and depends
    // on the NUL after the text.
    for (size_t i = 0; i < text.size(); ++i)
        out.push_back(bounded ? TKCharacterByteTypeInText(text.data(), text.size(), SInt16(i), script)
                              : CharacterByteType(buffer.data(), SInt16(i), script));
    return out;
}

// Short names for the four byte kinds, so the expected tables line up with the bytes.
constexpr SInt16 S = smSingleByte, F = smFirstByte, M = smMiddleByte, L = smLastByte;

TEST(CharacterByteType, ClassifiesTheBytesOfEachScript)
{
    // Worked example: "a" is one byte, é two, € three and the emoji four, giving S, F L, F M L, F
    // M M L. Malformed UTF-8 makes each of its bytes single. In Shift_JIS, leads 0x82, 0xE0 and
    // 0xFC pair with trails 0xA0, 0x40 and 0xFC, but 0x20 and 0x7F close no pair; in
    // "\x82\x82\xA0" the second 0x82 is the first one's trail, leaving 0xA0 single.
    struct Case {
        const char *why;
        std::string text;
        ScriptCode script;
        std::vector<SInt16> expected;
    } cases[] = {
        {"UTF-8 of one to four bytes", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", smUnicodeScript,
         {S, F, L, F, M, L, F, M, M, L}},
        {"lone continuation byte", "\x80" "a", smUnicodeScript, {S, S}},
        {"lead byte without continuation", "\xC3" "A", smUnicodeScript, {S, S}},
        {"sequence broken off", "\xE2\x82" "A\xC3\xA9", smUnicodeScript, {S, S, S, F, L}},
        {"overlong form", "\xC0\x80", smUnicodeScript, {S, S}},
        {"encoded surrogate", "\xED\xA0\x80", smUnicodeScript, {S, S, S}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", smUnicodeScript, {S, S, S, S}},
        {"byte F5", "\xF5\x80\x80\x80", smUnicodeScript, {S, S, S, S}},
        {"Shift_JIS pairs", "A\x82\xA0\xE0\x40\xFC\xFC", smJapanese, {S, F, L, F, L, F, L}},
        {"Shift_JIS lead without trail", "\x82\x20\xE0\x7F", smJapanese, {S, S, S, S}},
        {"Shift_JIS half-width katakana", "\xA1\xDF", smJapanese, {S, S}},
        {"Shift_JIS trail byte as a lead", "\x82\x82\xA0", smJapanese, {F, L, S}},
        {"Roman: every byte single", "\xC3\xA9\x82\xA0", smRoman, {S, S, S, S}},
    };
    for (const Case &c : cases) {
        // Both forms must agree byte for byte on every case.
        EXPECT_EQ(c.expected, kinds(c.text, c.script, false)) << c.why;
        EXPECT_EQ(c.expected, kinds(c.text, c.script, true)) << c.why << " (bounded)";
    }
}

TEST(CharacterByteType, NeverLooksPastTheText)
{
    // A character cut off by the end: malformed when the length is known.
    auto cut = std::make_unique<char[]>(3);
    // The heap block holds exactly these three bytes and no terminator, so a read past the end
    // would leave the allocation.
    std::memcpy(cut.get(), "a\xE2\x82", 3);
    for (SInt16 i = 0; i < 3; ++i)
        EXPECT_EQ(S, TKCharacterByteTypeInText(cut.get(), 3, i, smUnicodeScript)) << i;
    auto sjis = std::make_unique<char[]>(1);
    sjis[0] = char(0x82);
    // A Shift_JIS lead byte at the very end has no trail to pair with.
    EXPECT_EQ(S, TKCharacterByteTypeInText(sjis.get(), 1, 0, smJapanese));
    for (SInt16 offset : {SInt16(3), SInt16(100), SInt16(-1)})
        EXPECT_EQ(S, TKCharacterByteTypeInText(cut.get(), 3, offset, smUnicodeScript)) << offset;
    // A null text of length zero is accepted and answers single.
    EXPECT_EQ(S, TKCharacterByteTypeInText(nullptr, 0, 0, smUnicodeScript));
    // The unbounded form reads up to the byte asked about and the rest of its
    // character only.
    auto exact = std::make_unique<char[]>(2);
    std::memcpy(exact.get(), "\xC3\xA9", 2);
    EXPECT_EQ(F, CharacterByteType(exact.get(), 0, smUnicodeScript));
    EXPECT_EQ(L, CharacterByteType(exact.get(), 1, smUnicodeScript));
    // A negative offset answers single without reading the text.
    EXPECT_EQ(S, CharacterByteType(exact.get(), -5, smUnicodeScript));
}

// The text of string index of list id, "" for none.
std::string indString(SInt16 id, SInt16 index)
{
    Str255 s;
    // Filling with 0xAA would expose a stale length byte, so GetIndString must write length 0 when
    // it has no such string.
    std::memset(s, 0xAA, sizeof s);
    GetIndString(s, id, index);
    // The Pascal string's first byte is its length.
    return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

TEST(StringLists, TheLocalizedListWinsOverTheSharedOne)
{
    // The count taken before the bundle is added must match again after it is released and at the
    // end of the test.
    CFIndex live = CFDebugLiveObjectCount();
    CFBundleRef bundle = openBundle(fixturePath("Toolkit.bundle"));
    ASSERT_NE(nullptr, bundle);
    TKAddResourceBundle(bundle);
    CFRelease(bundle); // the chain keeps no CF object alive, and still answers
    EXPECT_EQ(live, CFDebugLiveObjectCount());

    // Indexes start at 1, so 0, negative and past-the-end indexes give "". List 130 comes from the
    // en.lproj localization; list 5's second entry is not a string and list 6 is not a list, and
    // both give "".
    struct Case {
        SInt16 id, index;
        std::string expected;
    } cases[] = {
        {128, 1, "Choose a profile"},
        {128, 2, "Second"},
        {128, 3, ""},
        {128, 0, ""},
        {128, -1, ""},
        {130, 3, "Tag three"}, // from en.lproj
        {130, 5, "Tag five"},
        {130, 6, ""},
        {5, 1, "first"},
        {5, 2, ""}, // not a string
        {6, 1, ""}, // not a list
        {999, 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, indString(c.id, c.index)) << c.id << "/" << c.index;

    // 300 bytes of two-byte characters are cut to 254, not into a character.
    std::string cut = indString(5, 3);
    // List 5's third entry is 300 bytes of two-byte characters; 255 bytes would split the 128th,
    // so the copy stops at 254, which is 127 whole characters with the last é at offset 252.
    EXPECT_EQ(254u, cut.size());
    EXPECT_EQ("é", cut.substr(252));
    EXPECT_EQ(live, CFDebugLiveObjectCount());
}

TEST(StringLists, TheNewestBundleOfTheChainAnswersFirst)
{
    char pattern[] = "/tmp/tklists-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    std::string root = pattern;
    std::string resources = root + "/Other.bundle/Contents/Resources";
    // mkdir -p makes the whole Contents/Resources path in one step.
    ASSERT_EQ(0, std::system(("mkdir -p " + resources).c_str()));
    // The development region fr makes fr.lproj this bundle's own localization.
    std::ofstream(root + "/Other.bundle/Contents/Info.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
           "<string>test.toolkit.other</string><key>CFBundleDevelopmentRegion</key><string>fr</string></dict></plist>";
    // The shared lists give 128 "Other" and 130 "Shared"; fr.lproj overrides 130 with "Autre".
    std::ofstream(resources + "/StringLists.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>128</key><array><string>Other</string>"
           "</array><key>130</key><array><string>Shared</string></array></dict></plist>";
    ASSERT_EQ(0, std::system(("mkdir -p " + resources + "/fr.lproj").c_str()));
    std::ofstream(resources + "/fr.lproj/StringLists.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>130</key><array><string>Autre</string>"
           "</array></dict></plist>";

    CFBundleRef fixture = openBundle(fixturePath("Toolkit.bundle"));
    CFBundleRef other = openBundle(root + "/Other.bundle");
    ASSERT_NE(nullptr, other);
    TKAddResourceBundle(fixture);
    // Added last, the other bundle answers first.
    TKAddResourceBundle(other);
    EXPECT_EQ("Other", indString(128, 1));
    EXPECT_EQ("Autre", indString(130, 1)) << "the bundle's own localization";
    EXPECT_EQ("first", indString(5, 1)) << "lists it lacks come from the bundles behind it";

    // Opening a resource file puts its bundle in front again.
    IBNibRef nib = nullptr;
    // Opening a resource file from the fixture moves that bundle back in front, so list 128 comes
    // from it again.
    ASSERT_EQ(noErr, CreateNibReferenceWithCFBundle(fixture, CFSTR("Lists"), &nib));
    DisposeNibReference(nib);
    EXPECT_EQ("Choose a profile", indString(128, 1));

    // A bundle whose files are gone answers nothing and hides nothing.
    TKAddResourceBundle(other);
    // Once its files are removed, the other bundle yields to the fixture even though it was put in
    // front again.
    ASSERT_EQ(0, std::system(("rm -rf " + root).c_str()));
    EXPECT_EQ("Choose a profile", indString(128, 1));
    CFRelease(other);
    CFRelease(fixture);
    GetIndString(nullptr, 128, 1); // ignored
}

} // namespace
