// lp's job flags: the page-list check as a person types, and the job options
// the flags turn into.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "JobOptions.h"

namespace {

// Each case is a text as typed so far. kIncomplete marks text that more typing could still make
// valid: "" or a trailing "-" or ",", and "5-1", "3,1" or "1-3,2", which become valid as "5-10",
// "3,10" or "1-3,20". kInvalid marks text that no more typing can save: a zero, a leading zero, a
// space, a value past 2147483647, a doubled dash, or an out-of-order number that is already closed
// by a dash or comma, as in "3,2-4" and "1-3,2,5".
TEST(PageList, ChecksAsAPersonTypes)
{
    struct Case {
        const char *text;
        PageListState state;
    } cases[] = {
        {"7", PageListState::kValid},           {"1-3,7", PageListState::kValid},
        {"1-3,4-4,9-12", PageListState::kValid}, {"2147483647", PageListState::kValid},
        {"", PageListState::kIncomplete},       {"1-", PageListState::kIncomplete},
        {"1-3,", PageListState::kIncomplete},   {"5-1", PageListState::kIncomplete},
        {"3,1", PageListState::kIncomplete},    {"a", PageListState::kInvalid},
        {"0", PageListState::kInvalid},         {"01", PageListState::kInvalid},
        {"1--2", PageListState::kInvalid},      {",1", PageListState::kInvalid},
        {"3,2-4", PageListState::kInvalid},     {"5-1,7", PageListState::kInvalid},
        {"1-3,2", PageListState::kIncomplete},  {"1-3,2,5", PageListState::kInvalid},
        {"1 ,2", PageListState::kInvalid},      {"2147483648", PageListState::kInvalid},
        {"1-2-3", PageListState::kInvalid},     {"-2", PageListState::kInvalid},
    };
    // The states are compared as int, so a failing case prints two numbers and the quoted text.
    for (const Case &c : cases)
        EXPECT_EQ(int(CheckPageList(c.text)), int(c.state)) << '"' << c.text << '"';
}

// Turns a parsed job into the option array that JobOptionsToCups builds and copies it into a map,
// so tests compare names and values in any order; the array is freed before returning.
std::map<std::string, std::string> Sent(const JobOptions &job)
{
    cups_option_t *options = nullptr;
    // Starting from a count of 0 and a null array means the result holds only what the job adds.
    int count = JobOptionsToCups(job, 0, &options);
    std::map<std::string, std::string> sent;
    for (int i = 0; i < count; ++i)
        sent[options[i].name] = options[i].value;
    cupsFreeOptions(count, options);
    return sent;
}

// Applies the flags one at a time, in the order given, to a single JobOptions. Any refused flag
// fails the test with its error text, and the job is returned anyway.
JobOptions Parse(std::initializer_list<std::pair<char, const char *>> flags)
{
    JobOptions job;
    std::string error;
    for (const auto &[flag, value] : flags)
        EXPECT_TRUE(JobOptionsAdd(job, flag, value, error)) << flag << ' ' << value << ": " << error;
    return job;
}

TEST(JobOptions, FlagsBecomeTheOptionsLpSends)
{
    // One -o may hold several space-separated options. A bare name becomes "true" and a "no"
    // prefix becomes "false" ("nofit-to-page" gives fit-to-page=false). -d sets the queue and is
    // not sent as an option.
    JobOptions job = Parse({{'d', "qv17"}, {'n', "2"}, {'P', "1-3,7"}, {'o', "media=A4 sides=two-sided-long-edge"},
                            {'o', "collate"}, {'o', "nofit-to-page"}, {'o', "VxBrightness=Plus1"}});
    EXPECT_EQ(job.queue, "qv17");
    EXPECT_EQ(Sent(job), (std::map<std::string, std::string>{{"copies", "2"},
                                                             {"page-ranges", "1-3,7"},
                                                             {"media", "A4"},
                                                             {"sides", "two-sided-long-edge"},
                                                             {"collate", "true"},
                                                             {"fit-to-page", "false"},
                                                             {"VxBrightness", "Plus1"}}));
    // The record keeps -o options in the order given.
    ASSERT_EQ(job.options.size(), 5u);
    // The five entries come from the four -o flags, the first split in two; -n and -P are not in
    // this list.
    EXPECT_EQ(job.options.front().first, "media");
    EXPECT_EQ(job.options.back().first, "VxBrightness");
}

// Whichever of -n and -o copies=, or -P and -o page-ranges=, comes later decides the sent value,
// and so does the later of two -o values for one name.
TEST(JobOptions, TheLaterOfAFlagAndItsOptionWins)
{
    EXPECT_EQ(Sent(Parse({{'n', "2"}, {'o', "copies=3"}})).at("copies"), "3");
    EXPECT_EQ(Sent(Parse({{'o', "copies=3"}, {'n', "2"}})).at("copies"), "2");
    EXPECT_EQ(Sent(Parse({{'o', "page-ranges=4"}, {'P', "2"}})).at("page-ranges"), "2");
    EXPECT_EQ(Sent(Parse({{'P', "2"}, {'o', "page-ranges=4"}})).at("page-ranges"), "4");
    EXPECT_EQ(Sent(Parse({{'o', "media=A4"}, {'o', "media=Letter"}})).at("media"), "Letter");
}

TEST(JobOptions, RefusesBadValues)
{
    // Copies must be 1 to 9999 whether they come from -n or from copies=, including a value too
    // large for a long. A flag that bundles several options is refused whole if any one of them
    // fails.
    for (const auto &[flag, value] : std::initializer_list<std::pair<char, const char *>>{
             {'n', "0"}, {'n', "10000"}, {'n', "2x"}, {'n', ""}, {'n', "-1"}, {'P', "3-1"}, {'P', ""},
             {'P', "1,1"}, {'o', ""}, {'o', "  "}, {'d', ""}, {'o', "copies=0"}, {'o', "copies=99999"},
             {'o', "media=A4 copies=10000"}, {'o', "copies=99999999999999999999"}}) {
        JobOptions job;
        std::string error;
        EXPECT_FALSE(JobOptionsAdd(job, flag, value, error)) << flag << " '" << value << "'";
        EXPECT_FALSE(error.empty());
    }
}

// The scheduler takes no value over 32767 bytes: the longest one passes.
TEST(JobOptions, ValueLengthStopsWhereTheSchedulerDoes)
{
    JobOptions job;
    std::string error;
    // The "title=" prefix does not count toward the limit: 32767 x's pass, and 32768 fail with
    // that length named in the error.
    EXPECT_TRUE(JobOptionsAdd(job, 'o', "title=" + std::string(kMaxJobOptionValue, 'x'), error)) << error;
    EXPECT_FALSE(JobOptionsAdd(job, 'o', "title=" + std::string(kMaxJobOptionValue + 1, 'x'), error));
    EXPECT_NE(error.find("32768 bytes long"), std::string::npos) << error;
}

TEST(JobOptions, DestinationDefaultsFillOnlyWhatIsNotGiven)
{
    // A destination whose saved options give media A4 and sides two-sided-long-edge.
    cups_dest_t dest{};
    dest.num_options = cupsAddOption("media", "A4", dest.num_options, &dest.options);
    dest.num_options = cupsAddOption("sides", "two-sided-long-edge", dest.num_options, &dest.options);
    cups_option_t *options = nullptr;
    int count = JobOptionsToCups(Parse({{'o', "media=Letter"}}), 0, &options);
    // The count is taken back because defaults are added to the same array. Media already given as
    // Letter stays Letter, and the missing sides is filled from the destination.
    count = JobOptionsAddDestDefaults(&dest, count, &options);
    EXPECT_STREQ(cupsGetOption("media", count, options), "Letter");
    EXPECT_STREQ(cupsGetOption("sides", count, options), "two-sided-long-edge");
    // The job's array and the destination's options were built separately, so each is freed on its
    // own.
    cupsFreeOptions(count, options);
    cupsFreeOptions(dest.num_options, dest.options);
}

} // namespace
