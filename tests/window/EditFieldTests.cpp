// The two edit fields of the Profile Management window under a person's
// keystrokes, pastes and inline input; the duplicate check that enables
// OKLocalButton; and Browse with the file chooser.
#include <cstring>

#include "WindowFixture.h"

namespace {

const char kFile[] = "FileNameEditText";
const char kName[] = "ProfileNameEditText";

// How the case's input reaches the field: typed bytes, one key code, a clipboard paste, or inline
// (composed) input.
enum Action { kType, kKey, kPaste, kCompose };

struct EditCase {
    const char *what;
    const char *field;
    const char *before;     // typed first
    // -1 skips the Select call, leaving the caret after the before text.
    SInt16 selStart;        // -1: the caret stays where typing left it
    SInt16 selEnd;
    Action action;
    std::string input;      // for kKey, its first byte is the key code
    std::string expected;
};

// One byte more than the 30 a name keeps.
const std::string k31(31, 'n');
const std::string k300(300, 'p');
// 301 bytes: one byte, then 150 two-byte characters.
std::string Accented(int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "\xc3\xa9";
    return s;
}

// The name field takes at most 30 bytes. A paste that would exceed this is dropped whole: 10 + 21
// = 31 leaves the field unchanged, while 10 + 20 = 30 fits exactly. Composed text is cut to fit:
// 26 bytes plus "12345678" keeps "1234". A file-name paste that breaks the extension rule is
// dropped whole, not cut.
const EditCase kEditCases[] = {
    {"file name: a ninth byte without a dot", kFile, "", -1, -1, kType, "ABCDEFGHI", "ABCDEFGH"},
    {"file name: a fourth extension byte", kFile, "", -1, -1, kType, "ABCDEFGH.ICCX", "ABCDEFGH.ICC"},
    {"file name: a second dot", kFile, "", -1, -1, kType, "AB.C.D", "AB.CD"},
    {"file name: space, plus and slash", kFile, "", -1, -1, kType, "A B+/C", "ABC"},
    {"file name: a byte above 127", kFile, "", -1, -1, kType, "A\xc3\xa9", "A"},
    {"file name: return and backslash", kFile, "", -1, -1, kType, "A\r\\B", "AB"},
    {"file name: backspace behind the dot", kFile, "ABCDEFGH.ICC", 9, 9, kKey, "\b", "ABCDEFGH.ICC"},
    {"file name: backspace at the end", kFile, "ABCDEFGH.ICC", 12, 12, kKey, "\b", "ABCDEFGH.IC"},
    {"file name: forward delete of the name part", kFile, "ABCDEFGH.ICC", 0, 8, kKey, "\x7f", ".ICC"},
    {"file name: typing over a selection", kFile, "ABCDEFGH.ICC", 9, 12, kType, "X", "ABCDEFGH.X"},
    {"file name: paste of a 4-byte extension", kFile, "", -1, -1, kPaste, "ABC.DEFG", ""},
    {"file name: paste cleaned of a space", kFile, "", -1, -1, kPaste, "PRO F.ICC", "PROF.ICC"},
    {"file name: composed text cleaned", kFile, "", -1, -1, kCompose, "MY FILE", "MYFILE"},
    {"name: a 31st byte", kName, "", -1, -1, kType, k31, std::string(30, 'n')},
    {"name: a double quotation mark", kName, "", -1, -1, kType, "say \"hi\"", "say \"hi\""},
    {"name: return and backslash", kName, "", -1, -1, kType, "A\r\\B", "AB"},
    {"name: a paste that is too long", kName, "ABCDEFGHIJ", -1, -1, kPaste, std::string(21, 'x'), "ABCDEFGHIJ"},
    {"name: a paste that just fits", kName, "ABCDEFGHIJ", -1, -1, kPaste, std::string(20, 'x'),
     "ABCDEFGHIJxxxxxxxxxxxxxxxxxxxx"},
    {"name: clipboard over 255 bytes", kName, "", -1, -1, kPaste, k300, ""},
    {"name: pasted control bytes removed", kName, "", -1, -1, kPaste, "AB\x01\x7f" "CD", "ABCD"},
    {"name: composed text over 255 bytes", kName, "", -1, -1, kCompose, k300, std::string(30, 'p')},
    {"name: long composed text cut at a character boundary", kName, "", -1, -1, kCompose, "a" + Accented(150),
     "a" + Accented(14)},
    {"file name: composed text over 255 bytes, a space included", kFile, "", -1, -1, kCompose,
     "AB " + std::string(300, 'F'), "ABFFFFFFFFFF"},
    {"name: composed text cut to the room left", kName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", -1, -1, kCompose, "12345678",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"},
};

class EditFieldTest : public WindowFixture {
protected:
    // One user profile, PROF1.ICC, exists, so the duplicate checks below have a name to collide
    // with.
    void SetUp() override
    {
        WindowFixture::SetUp();
        WriteProfiles({User("PROF1.ICC", "One")}, {}, {});
    }
};

TEST_F(EditFieldTest, KeystrokePasteAndInlineInputRules)
{
    Open([&] {
        for (const EditCase &c : kEditCases) {
            SCOPED_TRACE(c.what);
            // A fresh add: both fields empty and enabled.
            ClickW("CancelLocalButton");
            ASSERT_EQ(ClickW("AddButton"), noErr);
            if (c.before[0] != '\0') {
                ASSERT_EQ(Type(c.field, c.before), noErr);
            }
            if (c.selStart >= 0) {
                ASSERT_EQ(Select(c.field, c.selStart, c.selEnd), noErr);
            }
            switch (c.action) {
            case kType:
                Type(c.field, c.input.c_str());
                break;
            case kKey:
                Key(c.field, c.input[0]);
                break;
            case kPaste:
                Paste(c.field, c.input);
                break;
            case kCompose:
                Compose(c.field, c.input.c_str());
                break;
            }
            // Only the final text is checked, whatever status the action returned.
            EXPECT_EQ(FieldText(c.field), c.expected);
        }
    });
}

// Bytes that are not UTF-8 never reach the field as such.
TEST_F(EditFieldTest, PasteOfBytesThatAreNotUtf8)
{
    Open([&] {
        ASSERT_EQ(ClickW("AddButton"), noErr);
        // These bytes are not valid UTF-8. Neither field may show the "<unconvertible>"
        // placeholder text after the paste.
        Paste(kName, "AB\xff\xfe");
        EXPECT_NE(FieldText(kName), "<unconvertible>");
        Paste(kFile, "A\xc3");
        EXPECT_NE(FieldText(kFile), "<unconvertible>");
    });
}

// A composed name the printer cannot take keeps OKLocalButton off, and the
// commit refuses it.
TEST_F(EditFieldTest, ComposedFileNameTheRuleRefuses)
{
    Open([&] {
        ASSERT_EQ(ClickW("AddButton"), noErr);
        // Composed input is cut to 12 bytes even without a dot, where typing stops at 8. The
        // result breaks the file-name rule, so OKLocalButton stays off, and a forced click must
        // leave the add open with the field enabled.
        Compose(kFile, "ABCDEFGHIJKLMN");
        EXPECT_EQ(FieldText(kFile), "ABCDEFGHIJKL");
        EXPECT_FALSE(EnabledW("OKLocalButton"));
        EnableControl(W("OKLocalButton"));   // as a stale state would leave it
        ASSERT_EQ(ClickW("OKLocalButton"), noErr);
        EXPECT_TRUE(EnabledW("FileNameEditText"));
    });
    // The profile list is unchanged after the refused commit: only PROF1.ICC is stored.
    EXPECT_EQ(FileNames(kProfileClassRGB), std::vector<std::string>{"PROF1.ICC"});
}

// A long composed name is stored as the field shows it.
TEST_F(EditFieldTest, LongComposedNameIsStoredAsCut)
{
    Open([&] {
        ASSERT_EQ(ClickW("AddButton"), noErr);
        // The 300 composed bytes are cut to 30 in the field; entry 1, after the existing
        // PROF1.ICC, must store exactly those 30 bytes.
        Compose(kName, k300.c_str());
        ASSERT_EQ(Type(kFile, "NEW.ICC"), noErr);
        ASSERT_EQ(ClickW("OKLocalButton"), noErr);
    });
    Lists lists = ReadLists();
    EXPECT_STREQ(lists[kProfileClassRGB].entry[1].FileName, "NEW.ICC");
    EXPECT_EQ(std::string(lists[kProfileClassRGB].entry[1].ProfileName), std::string(30, 'p'));
}

// A paste that the validator cleans leaves OKLocalButton as the cleaned name
// deserves.
TEST_F(EditFieldTest, CleanedPasteRunsTheDuplicateCheck)
{
    const struct {
        const char *pasted;
        bool enabled;
    } kCases[] = {{"PRO F.ICC", true}, {"PROF 1.ICC", false}};
    Open([&] {
        for (const auto &c : kCases) {
            SCOPED_TRACE(c.pasted);
            ClickW("CancelLocalButton");
            ASSERT_EQ(ClickW("AddButton"), noErr);
            ASSERT_EQ(ClickW("LocationPopup", 1), noErr);
            Paste(kFile, c.pasted);
            EXPECT_EQ(EnabledW("OKLocalButton"), c.enabled);
        }
    });
}

TEST_F(EditFieldTest, DuplicateCheckAgainstFileNameAndLocation)
{
    Open([&] {
        ASSERT_EQ(ClickW("AddButton"), noErr);
        ASSERT_EQ(ClickW("LocationPopup", 1), noErr);
        // Typing "C" next turns "PROF1.IC" into the taken "PROF1.ICC"; choosing location 2 frees
        // the name again, so the check covers file name and location together.
        ASSERT_EQ(Type(kFile, "PROF1.IC"), noErr);
        EXPECT_TRUE(EnabledW("OKLocalButton"));
        ASSERT_EQ(Type(kFile, "C"), noErr);
        EXPECT_FALSE(EnabledW("OKLocalButton"));
        ASSERT_EQ(ClickW("LocationPopup", 2), noErr);
        EXPECT_TRUE(EnabledW("OKLocalButton"));
        ASSERT_EQ(ClickW("LocationPopup", 1), noErr);
        EXPECT_FALSE(EnabledW("OKLocalButton"));
        // While OKLocalButton is off, clicking it returns an error.
        EXPECT_NE(ClickW("OKLocalButton"), noErr);
        ASSERT_EQ(ClickW("CancelLocalButton"), noErr);

        // Its own name does not count against the entry being edited.
        ASSERT_EQ(Row(1), noErr);
        ASSERT_EQ(ClickW("EditButton"), noErr);
        ASSERT_EQ(Select(kFile, 0, 9), noErr);
        ASSERT_EQ(Type(kFile, "PROF1.ICC"), noErr);
        EXPECT_TRUE(EnabledW("OKLocalButton"));
    });
}

class BrowseTest : public EditFieldTest {
protected:
    // The chooser callback reaches this state through its data pointer: the path it answers, and
    // the client name, flags and number of calls it saw.
    struct Chooser {
        std::string answer;      // empty: cancel
        std::string clientName;
        NavDialogOptionFlags flags = 0;
        int asked = 0;
    } chooser;

    void SetUp() override
    {
        EditFieldTest::SetUp();
        // The callback counts each call and records its arguments. It answers false for a cancel
        // (empty answer) or when the path and its terminator exceed size; otherwise it copies the
        // path, terminator included.
        TKSetFileChooser(
            [](const char *start, const char *clientName, NavDialogOptionFlags flags, char *path, size_t size,
               void *data) {
                auto *c = static_cast<Chooser *>(data);
                c->asked++;
                c->clientName = clientName != nullptr ? clientName : "";
                c->flags = flags;
                if (c->answer.empty() || c->answer.size() + 1 > size)
                    return false;
                std::memcpy(path, c->answer.c_str(), c->answer.size() + 1);
                return true;
            },
            &chooser);
    }
};

TEST_F(BrowseTest, ChosenNamesPassOrEmptyTheField)
{
    // A cancel keeps the previous text. A chosen file whose name the field rejects empties the
    // field, for example "MyProfile.icc" with its nine-byte name part. PROF1.ICC is accepted into
    // the field but is the taken name.
    const struct {
        const char *file;     // in the home folder; null: cancel
        const char *expected;
    } kCases[] = {
        {"PROF9.ICC", "PROF9.ICC"},
        {nullptr, "PROF9.ICC"},
        {"MyProfile.icc", ""},
        {"PROF9.ICC", "PROF9.ICC"},
        {"BAD\xff.ICC", ""},
        {"PROF1.ICC", "PROF1.ICC"},
    };
    Open([&] {
        ASSERT_EQ(ClickW("AddButton"), noErr);
        for (const auto &c : kCases) {
            SCOPED_TRACE(c.file != nullptr ? c.file : "cancel");
            chooser.answer = c.file != nullptr ? home + "/" + c.file : "";
            ASSERT_EQ(ClickW("BrowseButton"), noErr);
            EXPECT_EQ(FieldText(kFile), c.expected);
        }
        // PROF1.ICC on the hard disk is taken.
        EXPECT_FALSE(EnabledW("OKLocalButton"));
    });
    // Six clicks on BrowseButton, six calls to the chooser, the cancel included.
    EXPECT_EQ(chooser.asked, 6);
    Str255 clientName;
    // The client name comes from string list 128, item 1, a length-prefixed string: byte 0 is the
    // length and the text follows.
    GetIndString(clientName, 128, 1);
    EXPECT_EQ(chooser.clientName, std::string(reinterpret_cast<char *>(clientName + 1), clientName[0]));
    // The type popup is hidden and packages can be opened, but multiple selection is off.
    EXPECT_EQ(chooser.flags & (kNavNoTypePopup | kNavAllowMultipleFiles | kNavAllowOpenPackages),
              NavDialogOptionFlags(kNavNoTypePopup | kNavAllowOpenPackages));
}

} // namespace
