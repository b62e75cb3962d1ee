// The byte rules of the edit fields: the character tests and the cleaning of
// a string, which the validator and inline input rely on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "EditTextRules.h"
#include "fuzz/EditRulesCheck.h"
#include <Toolkit/TextInput.h>

namespace {

// Runs ValidateString on a Pascal string built from `in` and returns the cleaned bytes; `removed`
// receives whether anything was dropped or cut.
std::string Clean(const std::string &in, ScriptCode script, SInt32 maximum, EditKeyFilterProc test, bool *removed)
{
    Str255 s = {};
    // The length byte comes first and the bytes follow, so every case input must stay within 255
    // bytes.
    s[0] = UInt8(in.size());
    std::copy(in.begin(), in.end(), s + 1);
    *removed = ValidateString(s, script, maximum, test);
    // The result is rebuilt from the length byte, which ValidateString may have lowered.
    return std::string(reinterpret_cast<char *>(s + 1), s[0]);
}

TEST(EditRules, ValidateStringKeepsWholeCharactersAndWhatTheTestAccepts)
{
    // Each row gives a script, a byte maximum and a key test (or none), with the expected text and
    // removed flag.
    const struct {
        const char *what;
        std::string in;
        ScriptCode script;
        SInt32 maximum;
        EditKeyFilterProc test;
        std::string out;
        bool removed;
    } kCases[] = {
        {"nothing refused", "ABC", smUnicodeScript, 255, AsciiKeyFilter, "ABC", false},
        {"control bytes refused", "A\x01" "B\x7f", smUnicodeScript, 255, AsciiKeyFilter, "AB", true},
        {"UTF-8 characters are not tested", "A\xc3\xa9" "B", smUnicodeScript, 255, AsciiKeyFilter, "A\xc3\xa9" "B", false},
        {"cut at the maximum", "ABCDEF", smUnicodeScript, 4, FileNameFilter, "ABCD", true},
        {"no half character at the cut", "AB\xe3\x81\x82", smUnicodeScript, 4, AsciiKeyFilter, "AB", true},
        {"a broken sequence is single bytes", "A\xff" "B", smUnicodeScript, 255, AsciiKeyFilter, "AB", true},
        {"maximum 0 empties", "ABC", smUnicodeScript, 0, AsciiKeyFilter, "", true},
        {"no test: only the cut", "A B", smRoman, 2, nullptr, "A ", true},
        {"file-name marks", "A-B_(1)~!.IC", smRoman, 255, FileNameFilter, "A-B_(1)~!.IC", false},
        {"file-name refusals", "A B+/\"", smRoman, 255, FileNameFilter, "AB", true},
    };
    for (const auto &c : kCases) {
        // Names the failing row in the gtest output, since every row shares these two checks.
        SCOPED_TRACE(c.what);
        bool removed = false;
        EXPECT_EQ(Clean(c.in, c.script, c.maximum, c.test, &removed), c.out);
        EXPECT_EQ(removed, c.removed);
    }
    // Starts true so the check below shows that an empty string with maximum 0 reports nothing
    // removed.
    bool removed = true;
    EXPECT_EQ(Clean("", smRoman, 0, nullptr, &removed), "");
    EXPECT_FALSE(removed);
    // A null string is handled, not dereferenced, and counts as no removal.
    EXPECT_FALSE(ValidateString(nullptr, smRoman, 10, nullptr));
}

TEST(EditRules, FieldTableAndTests)
{
    EXPECT_EQ(GetEditTextType(2031), kEditFilterFileName);
    EXPECT_EQ(GetEditTextMaxLength(2031), 12);
    EXPECT_EQ(GetEditTextType(2030), kEditFilterAscii);
    EXPECT_EQ(GetEditTextMaxLength(2030), 30);
    // A field without a row: the default test and only the byte text's limit.
    EXPECT_EQ(GetEditInfoTableIndex(2040), -1);
    // Field 0 also has no row, so it gets WideCharKeyFilter and the 255-byte limit.
    EXPECT_EQ(GetFilterEditTextInputKey(0), &WideCharKeyFilter);
    EXPECT_EQ(GetEditTextMaxLength(0), 255);
    EXPECT_FALSE(WideCharKeyFilter('"'));
    EXPECT_TRUE(AsciiKeyFilter('"'));
    EXPECT_TRUE(AsciiKeyFilter(-128));
    EXPECT_FALSE(AsciiKeyFilter(127));
    // 0xE9 and -23 are the same byte as unsigned and signed char (256 − 23 = 233), so both forms
    // must be refused.
    EXPECT_FALSE(FileNameFilter(0xE9));
    EXPECT_FALSE(FileNameFilter(-23));
    EXPECT_TRUE(NumericKeyFilter('7'));
    EXPECT_FALSE(NumericKeyFilter('a'));
}

// The inputs kept from the fuzz target hold its properties.
TEST(EditRules, EditRulesFuzzReplay)
{
    int seen = 0;
    for (const auto &item : std::filesystem::directory_iterator(QV_SOURCE_DIR "/tests/window/fixtures/fuzz")) {
        std::ifstream in(item.path(), std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A null result means every property held; otherwise the text names the one that failed,
        // and it is printed with the file name.
        const char *failed = CheckEditRules(data.data(), data.size());
        EXPECT_EQ(failed, nullptr) << item.path().filename() << ": " << failed;
        ++seen;
    }
    // An empty fixture folder would otherwise pass with nothing checked.
    EXPECT_GT(seen, 0);
}

} // namespace
