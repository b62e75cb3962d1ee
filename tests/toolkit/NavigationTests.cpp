// The file chooser: the host's answer function stands in for the person;
// the reply carries the chosen file as an FSSpec.
#include "ToolkitTestSupport.h"

#include <cstring>
#include <string>

using namespace tktest;

namespace {

// What the answer function was asked, and what it answers.
struct Person {
    std::string startFolder, clientName;
    NavDialogOptionFlags flags = 0;
    int asked = 0;
    const char *answer = nullptr; // null: cancel
};

bool choose(const char *startFolder, const char *clientName, NavDialogOptionFlags flags, char *path, size_t size,
            void *userData)
{
    // userData is the Person the test registered with TKSetFileChooser, so each call records into
    // that fixture member what the chooser was asked.
    auto *p = static_cast<Person *>(userData);
    ++p->asked;
    p->startFolder = startFolder;
    p->clientName = clientName;
    p->flags = flags;
    // A null answer means the person declined; run then reports userCanceledErr, as the cancel
    // test checks.
    if (!p->answer)
        return false;
    // The answer is copied into the caller's path buffer, bounded by size; the chooser then turns
    // that path into the reply's FSSpec.
    std::strncpy(path, p->answer, size);
    return true;
}

class Navigation : public ::testing::Test {
protected:
    // Removing the answer function after each test means none is installed when the next test
    // starts, which the cancel test relies on for its first userCanceledErr.
    void TearDown() override { TKSetFileChooser(nullptr, nullptr); }

    // The chooser as the pane runs it: one file, no type menu, starting in
    // folder; returns the status and fills spec on success.
    OSErr run(const char *folder, FSSpec *spec)
    {
        NavDialogOptions options;
        EXPECT_EQ(noErr, NavGetDefaultDialogOptions(&options));
        options.dialogOptionFlags -= 127;
        options.dialogOptionFlags |= kNavAllowOpenPackages;
        // clientName is a Pascal string: the length byte 8 (sizeof client is 9, counting the NUL),
        // then the bytes of "Profiles", which reach the answer function as a C string.
        const char client[] = "Profiles";
        options.clientName[0] = sizeof client - 1;
        std::memcpy(options.clientName + 1, client, sizeof client - 1);
        // Starting as typeNull lets the AEDisposeDesc at the end run on both paths, whether or not
        // a start folder was made into a descriptor.
        AEDesc location{typeNull, nullptr};
        if (folder) {
            FSSpec start;
            EXPECT_EQ(noErr, FSMakeFSSpecFromPath(folder, &start));
            EXPECT_EQ(noErr, AECreateDesc(typeFSS, &start, sizeof start, &location));
        }
        NavReplyRecord reply;
        // Filling the reply with 0xAA makes validRecord read true before the call, so the checks
        // below prove the chooser itself sets and clears it.
        std::memset(&reply, 0xAA, sizeof reply);
        OSErr status = NavChooseFile(folder ? &location : nullptr, &reply, &options, nullptr, nullptr, nullptr,
                                     nullptr);
        // validRecord must be set exactly when the call succeeds.
        EXPECT_EQ(status == noErr, bool(reply.validRecord));
        if (status == noErr) {
            Size size = 0;
            DescType type = 0;
            // The selection must hold one FSSpec, returned as typeFSS with exactly sizeof(FSSpec)
            // bytes; a second item is not found, and coercing the first to text fails.
            EXPECT_EQ(noErr, AEGetNthPtr(&reply.selection, 1, typeFSS, nullptr, &type, spec, sizeof *spec, &size));
            EXPECT_EQ(DescType(typeFSS), type);
            EXPECT_EQ(Size(sizeof *spec), size);
            char other[8];
            EXPECT_EQ(errAEDescNotFound, AEGetNthPtr(&reply.selection, 2, typeFSS, nullptr, nullptr, other,
                                                     sizeof other, nullptr));
            EXPECT_EQ(errAECoercionFail, AEGetNthPtr(&reply.selection, 1, FourCC("TEXT"), nullptr, nullptr, other,
                                                     sizeof other, nullptr));
        }
        // Disposing must clear validRecord even after a successful choice.
        EXPECT_EQ(noErr, NavDisposeReply(&reply));
        EXPECT_FALSE(reply.validRecord);
        AEDisposeDesc(&location);
        return status;
    }

    Person person;
};

TEST_F(Navigation, TheAnswerFunctionChoosesTheFile)
{
    TKSetFileChooser(choose, &person);
    person.answer = "/tmp/PROF1.ICC";
    FSSpec spec{};
    ASSERT_EQ(noErr, run("/tmp", &spec));
    EXPECT_STREQ("/tmp/PROF1.ICC", spec.path);
    // spec.name is a Pascal string: name[0] is its length, and the last path component follows it.
    EXPECT_EQ("PROF1.ICC", std::string(reinterpret_cast<const char *>(spec.name + 1), spec.name[0]));
    EXPECT_EQ("/tmp", person.startFolder);
    EXPECT_EQ("Profiles", person.clientName);
    // The answer function sees the flags after run's changes, including the kNavAllowOpenPackages
    // it adds, and never the multiple-files flag, since the pane chooses one file.
    EXPECT_EQ(NavDialogOptionFlags(kNavNoTypePopup | kNavAllowOpenPackages | kNavAllowStationery |
                                   kNavAllowPreviews | kNavDontAddTranslateItems),
              person.flags);
    EXPECT_EQ(0u, person.flags & kNavAllowMultipleFiles);

    // Without a start folder the chooser starts anywhere.
    ASSERT_EQ(noErr, run(nullptr, &spec));
    // With no location the answer function receives an empty start folder, not the one from the
    // previous run.
    EXPECT_EQ("", person.startFolder);
}

TEST_F(Navigation, CancellingOrNoAnswerFunctionGivesNoFile)
{
    FSSpec spec{};
    EXPECT_EQ(userCanceledErr, run("/tmp", &spec)) << "no answer function";
    TKSetFileChooser(choose, &person);
    EXPECT_EQ(userCanceledErr, run("/tmp", &spec));
    // The first run had no answer function installed, so only the second one asked the person.
    EXPECT_EQ(1, person.asked);
    // An answer inside a folder that does not exist fails with fnfErr, just as
    // FSMakeFSSpecFromPath does for such a path.
    person.answer = "/no/such/folder/PROF1.ICC";
    EXPECT_EQ(fnfErr, run("/tmp", &spec));
    // An empty answer is refused as a bad parameter rather than treated as a cancel.
    person.answer = "";
    EXPECT_EQ(paramErr, run("/tmp", &spec));
    // Without a reply record there is nowhere to put a result, so the call fails with paramErr.
    EXPECT_EQ(paramErr, NavChooseFile(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(FileSpecs, NameTheLastComponentOfAnExistingFolder)
{
    // Trailing slashes are dropped before the last component is taken, and only the folder above
    // it must exist, so "/tmp/missing/" names "missing". A 256-byte name cannot fit behind a
    // Pascal string's single length byte, and the 1100-byte path also gives paramErr.
    struct Case {
        std::string path;
        OSErr status;
        const char *name;
    } cases[] = {
        {"/tmp/file.icc", noErr, "file.icc"},
        {"/tmp/missing/", noErr, "missing"}, // need not exist
        {"/tmp/", noErr, "tmp"},
        {"/no/such/dir/x", fnfErr, ""},
        {"", paramErr, ""},
        {"/tmp/" + std::string(256, 'n'), paramErr, ""},
        {"/" + std::string(1100, 'd'), paramErr, ""},
    };
    for (const Case &c : cases) {
        FSSpec spec;
        // spec is left uninitialized so the name check proves a failing call writes an empty name;
        // messages show only 40 characters because two paths are hundreds long.
        EXPECT_EQ(c.status, FSMakeFSSpecFromPath(c.path.c_str(), &spec)) << c.path.substr(0, 40);
        EXPECT_EQ(c.name, std::string(reinterpret_cast<const char *>(spec.name + 1), spec.name[0]))
            << c.path.substr(0, 40);
    }
    // A null path with a null output is rejected as well.
    EXPECT_EQ(paramErr, FSMakeFSSpecFromPath(nullptr, nullptr));
}

TEST(Descriptors, CopyTheirDataAndRefuseLists)
{
    AEDesc desc;
    EXPECT_EQ(noErr, AECreateDesc(FourCC("TEXT"), "abc", 3, &desc));
    EXPECT_EQ(DescType(FourCC("TEXT")), desc.descriptorType);
    // AEGetNthPtr works only on list descriptors; a plain TEXT descriptor gives paramErr whatever
    // index or type is asked for.
    EXPECT_EQ(paramErr, AEGetNthPtr(&desc, 1, typeWildCard, nullptr, nullptr, nullptr, 0, nullptr))
        << "not a list";
    EXPECT_EQ(noErr, AEDisposeDesc(&desc));
    // Disposing resets the descriptor to typeNull, which is why a second dispose succeeds.
    EXPECT_EQ(DescType(typeNull), desc.descriptorType);
    EXPECT_EQ(noErr, AEDisposeDesc(&desc)) << "twice is harmless";
    // Lists cannot be made through AECreateDesc, and a nonzero size needs a non-null data pointer.
    EXPECT_EQ(paramErr, AECreateDesc(typeAEList, nullptr, 0, &desc));
    EXPECT_EQ(paramErr, AECreateDesc(FourCC("TEXT"), nullptr, 3, &desc));
}

} // namespace
