// Print to File's command line for cupsfilter: every option stays one
// option with its value, whatever the value holds.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include "PrintToFile.h"

TEST(PrintToFileTest, OptionValuesReachTheFiltersWhole)
{
    for (const std::string value : {"Plus2", "Custom./home/me/My Profiles/photo.icc", "say \"hi\"", "back\\slash",
                                    "it's", "tab\there", ""}) {
        const std::string argument = CupsFilterOptionArgument("VxProfile", value);
        cups_option_t *options = nullptr;
        const int count = cupsParseOptions(argument.c_str(), 0, &options);
        ASSERT_EQ(count, 1) << argument;
        EXPECT_STREQ(options[0].name, "VxProfile");
        EXPECT_EQ(options[0].value, value) << argument;
        cupsFreeOptions(count, options);
    }
}
