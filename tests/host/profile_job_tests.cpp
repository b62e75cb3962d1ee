// A chosen custom profile as the job option libcups turns into the PPD's
// custom option, and the user's lpoptions read and written back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <cups/ppd.h>

#include "LpOptionsFile.h"
#include "ProfileJob.h"
#include "TicketJson.h"

namespace {

const std::string kSample = QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd";

// A ticket's PPD dictionary with the entries given.
struct Ticket {
    // Creates a mutable CF dictionary with the CFType callbacks and stores every entry as a string
    // through TicketSetString. The destructor releases the dictionary.
    explicit Ticket(std::initializer_list<std::pair<std::string, std::string>> entries)
        : dict(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                         &kCFTypeDictionaryValueCallBacks))
    {
        for (const auto &[key, value] : entries)
            TicketSetString(dict, key, value);
    }
    ~Ticket() { CFRelease(dict); }
    CFMutableDictionaryRef dict;
};

struct Ppd {
    // ppdOpenFile gives null for a file it cannot read or parse, so each test asserts non-null
    // before it uses ppd.
    explicit Ppd(const std::string &file) : ppd(ppdOpenFile(file.c_str())) {}
    ~Ppd() { ppdClose(ppd); }
    ppd_file_t *ppd;
};

// The sample PPD with its custom options' parameters at most max bytes, or
// without custom options at all (max < 0).
std::string sVariant(int max)
{
    // The file name holds max, so each variant gets its own file. For max < 0, grep drops every
    // line starting *Custom, *ParamCustom, *ja.Custom or *ja.ParamCustom. Otherwise sed changes
    // the first " string 0 96" on each line; max 39 gives " string 0 39".
    std::string file = ::testing::TempDir() + "/variant" + std::to_string(max) + ".ppd";
    std::string command = max < 0 ? "grep -v '^\\*\\(ja\\.\\)\\?\\(Param\\)\\?Custom' " + kSample + " > " + file
                                  : "sed 's/ string 0 96/ string 0 " + std::to_string(max) + "/' " + kSample + " > " + file;
    EXPECT_EQ(std::system(command.c_str()), 0);
    return file;
}

TEST(ProfileJob, ACustomProfileGoesAsTheCustomValue)
{
    Ppd sample(kSample);
    ASSERT_NE(sample.ppd, nullptr);
    const std::string path = "/ata1a/data/USfiles/Profiles/Mon épreuve (v2).icc";
    // With Custom "True", the choice becomes "Custom." plus the filename. With "False", the plain
    // choice is sent, and in both cases the two helper keys are dropped.
    Ticket ticket({{"VxImageRGBSource", "None"},
                   {"VxImageRGBSourceCustom", "True"},
                   {"VxImageRGBSourceCustomFilename", path},
                   {"VxTextRGBSource", "WideGamut"},
                   {"VxTextRGBSourceCustom", "False"},
                   {"VxTextRGBSourceCustomFilename", "/ata1a/data/USfiles/Profiles/OLD.ICC"},
                   {"VxQuickColor", "UserDefined"}});
    ProfileJobEntries entries;
    HostError error;
    ASSERT_TRUE(ProfileJobFromTicket(ticket.dict, sample.ppd, entries, error)) << error.message;
    EXPECT_EQ(entries.options["VxImageRGBSource"], "Custom." + path);
    EXPECT_EQ(entries.options["VxTextRGBSource"], "WideGamut");
    EXPECT_EQ(entries.options["VxQuickColor"], "UserDefined");
    for (const char *gone : {"VxImageRGBSourceCustom", "VxImageRGBSourceCustomFilename", "VxTextRGBSourceCustom",
                             "VxTextRGBSourceCustomFilename"})
        EXPECT_EQ(entries.options.count(gone), 0u) << gone;
    EXPECT_TRUE(entries.unreachable.empty());
    EXPECT_TRUE(ProfileUnreachableLines(ticket.dict, sample.ppd).empty());

    // Read back from a saved option, the ticket holds the pane's three entries.
    Ticket back({});
    // In reverse, a saved "Custom.<path>" sets the choice to None, Custom to True and the filename
    // to the path. A plain value sets Custom to False.
    ProfileSetTicketValue(sample.ppd, back.dict, "VxImageRGBSource", "Custom." + path);
    ProfileSetTicketValue(sample.ppd, back.dict, "VxTextRGBSource", "CIERGB");
    std::map<std::string, std::string> strings = TicketStrings(back.dict);
    EXPECT_EQ(strings["VxImageRGBSource"], "None");
    EXPECT_EQ(strings["VxImageRGBSourceCustom"], "True");
    EXPECT_EQ(strings["VxImageRGBSourceCustomFilename"], path);
    EXPECT_EQ(strings["VxTextRGBSource"], "CIERGB");
    EXPECT_EQ(strings["VxTextRGBSourceCustom"], "False");
}

TEST(ProfileJob, PathsThePrinterCannotTakeAreRefused)
{
    struct Case {
        std::string path;
        int max;
        const char *reason;  // empty: taken
    } cases[] = {
        {"/ataCf1a/data/USfiles/Profiles/PHOTO.ICC", 40, ""},
        {"/ataCf1a/data/USfiles/Profiles/PHOTO.ICC", 39, "40 bytes long and the printer takes at most 39"},
        {"/ata1a/data/USfiles/Profiles/A\\B.ICC", 96, "backslash"},
        {"/ata1a/data/USfiles/Profiles/A\nB.ICC", 96, "control character"},
    };
    for (const Case &c : cases) {
        Ppd variant(sVariant(c.max));
        ASSERT_NE(variant.ppd, nullptr);
        Ticket ticket({{"VxSimSource", "None"}, {"VxSimSourceCustom", "True"}, {"VxSimSourceCustomFilename", c.path}});
        ProfileJobEntries entries;
        HostError error;
        bool taken = ProfileJobFromTicket(ticket.dict, variant.ppd, entries, error);
        // An empty reason means the path is expected to be taken. A refusal must name both the
        // cause and the option.
        EXPECT_EQ(taken, c.reason[0] == '\0') << c.path;
        if (!taken) {
            EXPECT_EQ(error.status, kHostBadInput);
            EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
            EXPECT_NE(error.message.find("VxSimSource"), std::string::npos) << error.message;
        }
    }
}

TEST(ProfileJob, WithoutTheCustomOptionTheProfileIsSaidUnreachable)
{
    Ppd plain(sVariant(-1));
    ASSERT_NE(plain.ppd, nullptr);
    // The PPD here has no custom options. The call still succeeds, keeps the plain choice, passes
    // the filename key through as an option, and lists the option as unreachable, and
    // ProfileUnreachableLines reports it in one line.
    Ticket ticket({{"VxImageDestinationProfile", "Auto"},
                   {"VxImageDestinationProfileCustom", "True"},
                   {"VxImageDestinationProfileCustomFilename", "/ata1a/data/USfiles/Profiles/DST.ICC"}});
    ProfileJobEntries entries;
    HostError error;
    ASSERT_TRUE(ProfileJobFromTicket(ticket.dict, plain.ppd, entries, error));
    EXPECT_EQ(entries.options["VxImageDestinationProfile"], "Auto");
    EXPECT_EQ(entries.options["VxImageDestinationProfileCustomFilename"], "/ata1a/data/USfiles/Profiles/DST.ICC");
    EXPECT_EQ(entries.unreachable, std::vector<std::string>{"VxImageDestinationProfile"});
    std::vector<std::string> lines = ProfileUnreachableLines(ticket.dict, plain.ppd);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot reach the printer"), std::string::npos) << lines[0];
}

// Lines of other destinations and comments stay as they were; a changed
// line is written so that libcups reads back the same values.
TEST(LpOptions, ChangedLinesReadBackAndOthersStay)
{
    const std::string text = "# written by hand\n"
                             "Default qv17 number-up=2  sides=two-sided-long-edge\n"
                             "Dest other media=A4\n";
    LpOptionsLines file = LpOptionsParse(text);
    // Parsing and formatting an untouched file gives back the same text, including the double
    // space.
    EXPECT_EQ(LpOptionsFormat(file), text);
    ASSERT_NE(file.Find("qv17"), nullptr);
    EXPECT_TRUE(file.Find("qv17")->isDefault);

    // A value holding an apostrophe, double quotes, a backslash and a non-ASCII letter must read
    // back unchanged.
    const std::string tricky = "Custom./ata1a/It's \"a\" back\\slash é.ICC";
    LpOptionSet(file.Get("qv17").options, "VxImageRGBSource", tricky);
    // Get adds the instance "qv17/Épreuve" when it is missing. Only changed lines are rewritten,
    // with single spaces and the new option appended.
    LpOptionSet(file.Get("qv17/Épreuve").options, "media", "Letter");
    std::string written = LpOptionsFormat(file);
    EXPECT_NE(written.find("# written by hand\n"), std::string::npos);
    EXPECT_NE(written.find("Dest other media=A4\n"), std::string::npos);
    EXPECT_NE(written.find("Default qv17 number-up=2 sides=two-sided-long-edge VxImageRGBSource="), std::string::npos)
        << written;

    LpOptionsLines back = LpOptionsParse(written);
    ASSERT_NE(back.Find("qv17"), nullptr);
    const std::string *value = LpOptionFind(back.Find("qv17")->options, "VxImageRGBSource");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, tricky);
    ASSERT_NE(back.Find("qv17/Épreuve"), nullptr);
    // Remove reports true only while the entry exists.
    EXPECT_TRUE(back.Remove("qv17/Épreuve"));
    EXPECT_FALSE(back.Remove("qv17/Épreuve"));
}

} // namespace
