// The straight reader checks the writer's form as it reads: every file it
// takes holds what the writer makes of the lists it read (its keys perhaps
// in another writer's order), and every other form is left to the general
// reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ProfileFileInternal.h"
#include "ProfileTestSupport.h"

namespace {

// The writer's file for one list whose first slot has the given name.
std::string FileWithName(const char *name)
{
    auto lists = std::make_unique<ProfileList[]>(3);
    lists[0].iNum = 1;
    lists[0].entry[0].IndexOnDevice = -7;
    lists[0].entry[0].InMenu = 6;
    SetText(lists[0].entry[0].FileName, "NAME.ICC");
    SetText(lists[0].entry[0].ProfileName, name);
    const ProfileList *const three[3] = {&lists[0], &lists[1], &lists[2]};
    std::string xml;
    vProfileWriteXml(three, &xml);
    return xml;
}

bool ReadsStraight(const std::string &xml, std::string *rewritten = nullptr)
{
    auto lists = std::make_unique<ProfileList[]>(3);
    ProfileList *const into[3] = {&lists[0], &lists[1], &lists[2]};
    if (!bProfileReadCanonicalXml(xml, into))
        return false;
    if (rewritten != nullptr) {
        const ProfileList *const three[3] = {&lists[0], &lists[1], &lists[2]};
        vProfileWriteXml(three, rewritten);
    }
    return true;
}

TEST(ProfileCanonicalRead, TakesTheWritersTextsAndWritesThemBackByteForByte)
{
    // Escapes, tab and line feed, two- and three-byte characters (one with
    // the lead byte of U+FFFE), a name of the full 31 bytes.
    for (const char *name : {"A&B <C> \"d\"", "tab\there\nline", "Caf\xC3\xA9", "\xEF\xBC\xA1\xEF\xBD\x82",
                             "carriage\rreturn", "0123456789012345678901234567890"}) {
        std::string xml = FileWithName(name), again;
        ASSERT_TRUE(ReadsStraight(xml, &again)) << name;
        EXPECT_EQ(again, xml) << name;
    }
}

TEST(ProfileCanonicalRead, LeavesFormsTheWriterNeverMakesToTheGeneralReader)
{
    const std::string plain = FileWithName("Plain");
    ASSERT_TRUE(ReadsStraight(plain));
    struct Change {
        const char *from, *to;
    } const changes[] = {
        {"<integer>-7</integer>", "<integer>-07</integer>"},
        {"<integer>-7</integer>", "<integer>-0</integer>"},
        {"<integer>6</integer>", "<integer>00</integer>"},
        {"<string>Plain</string>", "<string>Pl>in</string>"},
        {"<string>Plain</string>", "<string>Pl\x01in</string>"},
        {"<string>Plain</string>", "<string>Pl\xEF\xBF\xBEin</string>"},  // U+FFFE
        {"<string>Plain</string>", "<string>\xEF\xBB\xBFPlain</string>"},  // a leading byte-order mark
        {"<string>Plain</string>", "<string>Pl\xC3in</string>"},           // not UTF-8
        {"<string>Plain</string>", "<string>Pl\xC0\xA1in</string>"},       // an overlong form
    };
    for (const Change &c : changes) {
        std::string changed = plain;
        size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        changed.replace(at, std::strlen(c.from), c.to);
        EXPECT_FALSE(ReadsStraight(changed)) << c.to;
    }
}

// The same lists written by python's plistlib (keys sorted) read straight,
// into what the general reader gives; keys twice or one missing do not.
TEST(ProfileCanonicalRead, TakesAnotherWritersKeyOrder)
{
    auto lists = std::make_unique<ProfileList[]>(3);
    for (int c = 0; c < 3; c++)
        FillList(&lists[c], 500 - 100 * c, c);
    const ProfileList *const three[3] = {&lists[0], &lists[1], &lists[2]};
    std::string ours;
    vProfileWriteXml(three, &ours);
    char dir[] = "/tmp/qv-order-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string in = std::string(dir) + "/in.plist", out = std::string(dir) + "/out.plist";
    WriteFile(in, ours);
    ASSERT_EQ(RunCommand(std::string(QV_PYTHON3) + " -c 'import plistlib,sys; plistlib.dump(plistlib.load(open(sys.argv[1], "
                         "\"rb\")), open(sys.argv[2], \"wb\"))' " + in + " " + out),
              0);
    const std::string sorted = ReadFile(out);
    RunCommand("rm -rf " + std::string(dir));
    ASSERT_NE(sorted, ours);
    ASSERT_LT(sorted.find("<key>DST</key>"), sorted.find("<key>RGB</key>"));

    auto read = std::make_unique<ProfileList[]>(3);
    ProfileList *const into[3] = {&read[0], &read[1], &read[2]};
    ASSERT_TRUE(bProfileReadCanonicalXml(sorted, into));
    for (int c = 0; c < 3; c++)
        EXPECT_TRUE(ListsEqual(read[c], lists[c])) << c;

    const size_t at = sorted.find("\t<key>PlistVersion</key>\n\t<integer>1</integer>\n");
    ASSERT_NE(at, std::string::npos);
    std::string twice = sorted, missing = sorted;
    twice.insert(at, "\t<key>PlistVersion</key>\n\t<integer>1</integer>\n");
    missing.erase(missing.find("\t\t<key>iNum</key>\n\t\t<integer>500</integer>\n"), 43);
    for (const std::string *bad : {&twice, &missing}) {
        read = std::make_unique<ProfileList[]>(3);
        ProfileList *const again[3] = {&read[0], &read[1], &read[2]};
        EXPECT_FALSE(bProfileReadCanonicalXml(*bad, again));
    }
}

} // namespace
