// colorpane-dialog's command line: lp's flags become the job options lp
// sends for them, and the clicks keep their order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DialogCommandLine.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

int Parse(std::vector<const char *> words, DialogArguments &args)
{
    words.insert(words.begin(), "colorpane-dialog");
    return ParseDialogCommandLine(int(words.size()), words.data(), args);
}

TEST(DialogCommandLineTest, LpFlagsBecomeJobOptionsAndClicksKeepTheirOrder)
{
    DialogArguments args;
    ASSERT_EQ(Parse({"-o", "VxQuickColor=Vivid media=A4", "--click", "QuickColorPopup=4", "-d", "QV17", "-n", "3",
                     "--click", "ManageProfileButton", "-P", "1-3,7", "-o", "copies=2", "--pane", "paper", "doc.ps"},
                    args),
              -1);
    EXPECT_EQ(args.dialog.queue, "QV17");
    EXPECT_EQ(args.dialog.file, "doc.ps");
    EXPECT_EQ(args.pane, 3);
    // A later -o copies replaces -n, as lp reads it (libcups keeps the
    // options sorted by name).
    EXPECT_EQ(args.dialog.jobOptions,
              (Pairs{{"copies", "2"}, {"media", "A4"}, {"page-ranges", "1-3,7"}, {"VxQuickColor", "Vivid"}}));
    EXPECT_EQ(args.clicks, (std::vector<std::pair<std::string, SInt32>>{{"QuickColorPopup", 4},
                                                                        {"ManageProfileButton", -1}}));

    DialogArguments same;
    EXPECT_EQ(Parse({"-d", "QV17", "--printer", "QV17"}, same), -1);
    EXPECT_EQ(same.dialog.queue, "QV17");
    EXPECT_TRUE(same.dialog.jobOptions.empty());
}

} // namespace
