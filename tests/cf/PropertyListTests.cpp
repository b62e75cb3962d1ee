// Property lists (checked against python3's plistlib as an independent peer)
// and the whole-file reads and atomic writes behind them.
#include "CFTestSupport.h"
#include "BinaryPlistBuilder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Tests property-list writing and parsing, plus the whole-file URL read and atomic write calls
// beneath them, using a python3 plistlib helper script as an independent reader and writer. SetUp
// gives each test a fresh directory under /tmp. TearDown restores owner permissions before
// removing that directory, so tests that make it read-only still clean up. makeReference builds
// the tree the helper script holds, and kReferenceJSON is the text the helper prints for that
// tree. Round-trip tests compare against both. The base fixture's SetUp runs first and its
// TearDown runs last.
class PropertyListTest : public CFBalanced {
protected:
    void SetUp() override
    {
        CFBalanced::SetUp();
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array rather
        // than a literal. The ASSERT stops the test if no directory could be made.
        char tmpl[] = "/tmp/cf_plist_XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        // A test may leave the directory at 0555. Giving the owner full access first lets
        // remove_all delete its entries. Errors go to ec, so teardown never throws.
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        CFBalanced::TearDown();
    }

    // Returns a URL at +1 that the caller owns; false marks the path as not a directory. The
    // temporary CFString is released by its CFHold on return.
    CFURLRef urlFor(const std::string &path)
    {
        CFHold<CFStringRef> s(makeUTF8(path));
        return CFURLCreateWithFileSystemPath(nullptr, s, kCFURLPOSIXPathStyle, false);
    }

    // Runs the python peer and returns what it printed.
    static std::string peer(const std::string &args)
    {
        // QV_SOURCE_DIR is joined to the neighbouring literals at compile time, so it must expand
        // to a string literal. stderr is merged into the output, so a Python traceback becomes
        // part of the returned text and fails the comparison visibly. Arguments reach the shell
        // unquoted, so each path must be a single shell word.
        std::string cmd = "python3 " QV_SOURCE_DIR "/tests/cf/plist_peer.py " + args + " 2>&1";
        FILE *p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[512];
        // If popen failed, nothing is read and the result is the empty string.
        while (p && fgets(buf, sizeof buf, p))
            out += buf;
        if (p)
            pclose(p);
        // Trailing newlines are stripped so the output can be compared directly with
        // kReferenceJSON, or with "" for a silent write.
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    static std::string slurp(const std::string &path)
    {
        std::ifstream f(path, std::ios::binary);
        // Reads the whole file byte for byte; a file that cannot be opened yields an empty string.
        return std::string(std::istreambuf_iterator<char>(f), {});
    }

    // Path of this test's temporary directory, set by SetUp and removed by TearDown.
    std::string dir;
};

// Returns a new number at +1, stored as a signed 64-bit value.
CFNumberRef int64Number(int64_t v)
{
    return CFNumberCreate(nullptr, kCFNumberSInt64Type, &v);
}

// The tree that plist_peer.py holds as REFERENCE, built with CF calls.
CFDictionaryRef makeReference()
{
    CFMutableDictionaryRef d =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    // put takes over a +1 reference: the dictionary retains the value, then the caller's reference
    // is released. Each argument is therefore passed straight from a create call.
    auto put = [&](const char *key, CFTypeRef value) {
        CFHold<CFStringRef> k(makeUTF8(key));
        CFDictionarySetValue(d, k, value);
        CFRelease(value);
    };
    put("name", makeUTF8("Gr\xC3\xB6\xC3\x9F" "e <&> \xE6\x97\xA5\xE6\x9C\xAC"));
    // The smallest 32-bit value is stored at 32-bit width; the first test reads it back as SInt32
    // to check the sign survives.
    int32_t neg = INT32_MIN;
    put("negative", CFNumberCreate(nullptr, kCFNumberSInt32Type, &neg));
    put("minusOne", int64Number(-1));
    // The top of the signed 64-bit range, which must survive both writers without losing digits.
    put("large", int64Number(INT64_MAX));
    // 0.1 has no exact binary form, so reading back an equal value needs the real to be written
    // with enough digits; the peer prints it as 0.1.
    double real = 0.1;
    put("real", CFNumberCreate(nullptr, kCFNumberDoubleType, &real));
    put("yes", kCFBooleanTrue);
    put("no", kCFBooleanFalse);
    const UInt8 bytes[] = {0x00, 0x01, 0xFE, 0xFF};
    put("data", CFDataCreate(nullptr, bytes, 4));

    // Builds [[1, 2], [], {"inner": ["a", {"deep": -7}]}], matching "lists" in kReferenceJSON. The
    // CFHold locals drop their references once the containers have retained the children.
    CFMutableArrayRef lists = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFHold<CFNumberRef> one(int64Number(1)), two(int64Number(2)), deep(int64Number(-7));
    const void *pair[] = {one.get(), two.get()};
    CFHold<CFArrayRef> a(CFArrayCreate(nullptr, pair, 2, &kCFTypeArrayCallBacks));
    CFHold<CFArrayRef> emptyArray(CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks));
    const void *deepKey[] = {CFSTR("deep")}, *deepValue[] = {deep.get()};
    CFHold<CFDictionaryRef> deepDict(CFDictionaryCreate(nullptr, deepKey, deepValue, 1,
                                                        &kCFTypeDictionaryKeyCallBacks,
                                                        &kCFTypeDictionaryValueCallBacks));
    const void *innerItems[] = {CFSTR("a"), deepDict.get()};
    CFHold<CFArrayRef> innerArray(CFArrayCreate(nullptr, innerItems, 2, &kCFTypeArrayCallBacks));
    const void *innerKey[] = {CFSTR("inner")}, *innerValue[] = {innerArray.get()};
    CFHold<CFDictionaryRef> inner(CFDictionaryCreate(nullptr, innerKey, innerValue, 1,
                                                     &kCFTypeDictionaryKeyCallBacks,
                                                     &kCFTypeDictionaryValueCallBacks));
    CFArrayAppendValue(lists, a);
    CFArrayAppendValue(lists, emptyArray);
    CFArrayAppendValue(lists, inner);
    // lists was created here at +1, so put's release leaves the dictionary as its only owner.
    put("lists", lists);
    // An empty dictionary, written as a self-closed element, also shown as {} in kReferenceJSON.
    put("empty", CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                           &kCFTypeDictionaryValueCallBacks));
    // Returned at +1; every caller wraps it in a CFHold.
    return d;
}

// The exact line plist_peer.py prints for the reference tree: keys in sorted order, data as a hex
// object, no trailing newline. It must change together with makeReference and the script.
const char *kReferenceJSON =
    "{\"data\": {\"hex\": \"0001feff\"}, \"empty\": {}, \"large\": 9223372036854775807, "
    "\"lists\": [[1, 2], [], {\"inner\": [\"a\", {\"deep\": -7}]}], \"minusOne\": -1, "
    "\"name\": \"Gr\\u00f6\\u00dfe <&> \\u65e5\\u672c\", \"negative\": -2147483648, \"no\": false, "
    "\"real\": 0.1, \"yes\": true}";

// Reads a file through the CF calls and parses it as a property list.
CFPropertyListRef readPlist(CFURLRef url)
{
    // err is filled but not inspected; any failure to read the file or parse it gives null. The
    // caller owns a non-null result.
    CFDataRef data = nullptr;
    SInt32 err = -1;
    if (!CFURLCreateDataAndPropertiesFromResource(nullptr, url, &data, nullptr, nullptr, &err))
        return nullptr;
    // Despite its name, this call parses binary lists as well, which PlistlibFilesReadByUs relies
    // on.
    CFPropertyListRef plist = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, nullptr);
    CFRelease(data);
    return plist;
}

// Our XML for the reference tree goes to disk through the atomic writer, and plistlib must read it
// to exactly the reference JSON, covering every value type in one file.
TEST_F(PropertyListTest, OurXMLReadsBackInPlistlib)
{
    CFHold<CFDictionaryRef> tree(makeReference());
    CFHold<CFDataRef> xml(CFPropertyListCreateXMLData(nullptr, tree));
    ASSERT_TRUE(xml.get());
    CFHold<CFURLRef> url(urlFor(dir + "/ours.plist"));
    SInt32 err = -1;
    ASSERT_TRUE(CFURLWriteDataAndPropertiesToResource(url, xml, nullptr, &err));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(peer("read " + dir + "/ours.plist"), kReferenceJSON);

    // And we read our own output back to an equal tree, negatives intact.
    CFHold<CFPropertyListRef> back(readPlist(url));
    // Whole-tree equality after our own read-back.
    EXPECT_TRUE(CFEqual(back, tree));
    // Reading back as SInt32 must succeed and give INT32_MIN, so the value still fits 32 bits and
    // kept its sign.
    int32_t neg = 0;
    EXPECT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(
                                     static_cast<CFDictionaryRef>(back.get()), CFSTR("negative"))),
                                 kCFNumberSInt32Type, &neg));
    EXPECT_EQ(neg, INT32_MIN);
}

// plistlib writes the reference tree in XML and in binary form; each file must parse to a tree
// equal to makeReference.
TEST_F(PropertyListTest, PlistlibFilesReadByUs)
{
    CFHold<CFDictionaryRef> expected(makeReference());
    for (const char *format : {"xml", "binary"}) {
        SCOPED_TRACE(format);
        std::string path = dir + "/peer-" + format + ".plist";
        // The write command prints nothing on success, so any output, such as a traceback through
        // 2>&1, stops the case before reading.
        ASSERT_EQ(peer("write " + path + " " + format), "");
        CFHold<CFURLRef> url(urlFor(path));
        CFHold<CFPropertyListRef> got(readPlist(url));
        ASSERT_TRUE(got.get());
        EXPECT_TRUE(CFEqual(got, expected));
    }
}

// The writer makes only what the reader takes back: as deep as the reader
// goes, and not one level more.
TEST_F(PropertyListTest, WriterAndReaderTakeTheSameDepth)
{
    // nested(n) makes n arrays, each inside the next, with an empty one innermost: nested(1) is []
    // and nested(3) is [[[]]]. Each step releases the inner array after the outer one has retained
    // it, so the result is the only handle to the chain.
    const auto nested = [](int levels) {
        CFArrayRef value = CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks);
        for (int i = 1; i < levels; i++) {
            const void *item = value;
            CFArrayRef outer = CFArrayCreate(nullptr, &item, 1, &kCFTypeArrayCallBacks);
            CFRelease(value);
            value = outer;
        }
        return value;
    };
    int deepestWritten = 0, deepestRead = 0;
    // Scans 250 to 260 levels around the limit. Depths the writer refuses are skipped, so
    // deepestWritten ends as the largest depth that was written.
    for (int levels = 250; levels <= 260; levels++) {
        CFHold<CFArrayRef> value(nested(levels));
        CFHold<CFDataRef> xml(CFPropertyListCreateXMLData(nullptr, value));
        if (!xml.get())
            continue;
        deepestWritten = levels;
        CFStringRef why = nullptr;
        CFPropertyListRef back = CFPropertyListCreateFromXMLData(nullptr, xml, kCFPropertyListImmutable, &why);
        if (back) {
            deepestRead = levels;
            CFRelease(back);
        }
        if (why)
            CFRelease(why);
    }
    // Above 250 shows that the writer's limit falls inside the window. Equality means the deepest
    // document the writer produced still parsed; the binary test below treats 257 levels as the
    // limit.
    EXPECT_GT(deepestWritten, 250);
    EXPECT_EQ(deepestWritten, deepestRead);
}

TEST_F(PropertyListTest, MalformedInputGivesNullAndReason)
{
    // 400 nested arrays, well past the reader's depth limit.
    std::string deep;
    for (int i = 0; i < 400; ++i)
        deep += "<array>";
    for (int i = 0; i < 400; ++i)
        deep += "</array>";
    // Every text here must parse to null and give a reason. The truncated binary case passes its
    // length explicitly: eight header bytes and three more.
    const std::string cases[] = {
        "",
        "not a property list at all",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>\xC3(</string></plist>", // invalid UTF-8
        "<plist version=\"1.0\"><date>2020-01-01T00:00:00Z</date></plist>",             // no CF date type
        std::string("bplist00\xD1\x01\x02", 11),                                         // truncated binary
        "<plist version=\"1.0\">" + deep + "</plist>",
        // Entities: none may be declared, none but the predefined ones used.
        "<!DOCTYPE plist [<!ENTITY a \"aaaa\">]><plist version=\"1.0\"><string>&a;</string></plist>",
        "<!DOCTYPE plist SYSTEM \"file:///etc/passwd\"><plist version=\"1.0\"><string>&x;</string></plist>",
        "<plist version=\"1.0\"><string>&x;</string></plist>",
        // Structure.
        "<plist version=\"1.0\"></plist>",
        "<plist version=\"1.0\"><true/><false/></plist>",
        "<plist version=\"1.0\"><dict><key>a</key></dict></plist>",
        "<plist version=\"1.0\"><dict><string>a</string></dict></plist>",
        "<plist version=\"1.0\"><dict><key>a</key><key>b</key><true/></dict></plist>",
        "<plist version=\"1.0\"><array><key>a</key></array></plist>",
        "<key>a</key>",
        "<plist version=\"1.0\"><array>loose text</array></plist>",
        "<plist version=\"1.0\"><string>a<b/></string></plist>",
        "<plist version=\"1.0\"><true>yes</true></plist>",
        "<plist version=\"1.0\"><set/></plist>",
        "<plist version=\"1.0\"><plist version=\"1.0\"><true/></plist></plist>",
        "<plist version=\"1.0\"><dict><key>a</key><true/>",                              // truncated
        // Values.
        "<plist version=\"1.0\"><integer>9223372036854775808</integer></plist>",
        "<plist version=\"1.0\"><integer>-9223372036854775809</integer></plist>",
        "<plist version=\"1.0\"><integer>12abc</integer></plist>",
        "<plist version=\"1.0\"><integer></integer></plist>",
        "<plist version=\"1.0\"><real>1.5x</real></plist>",
        "<plist version=\"1.0\"><data>AA*=</data></plist>",
        "<plist version=\"1.0\"><data>A</data></plist>",
        "<plist version=\"1.0\"><data>AA==AA</data></plist>",
        "<plist version=\"1.0\"><string>&#0;</string></plist>",
    };
    for (const auto &text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        CFHold<CFDataRef> data(CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(text.data()),
                                            CFIndex(text.size())));
        CFStringRef why = nullptr;
        CFPropertyListRef plist = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, &why);
        EXPECT_EQ(plist, nullptr);
        // CFRelease accepts null, as StringTests checks, so this is harmless when parsing fails as
        // expected and frees the list if it wrongly succeeds.
        CFRelease(plist);
        // A reason string is required on every failure, not only on some.
        EXPECT_TRUE(why != nullptr);
        CFRelease(why);
    }
}

// A binary list may carry strings with a NUL inside; the parser underneath
// aborts on such keys, so these lists are refused with a reason instead.
TEST_F(PropertyListTest, BinaryStringsWithNulAreRefused)
{
    // Lengths are given explicitly because the bytes contain NULs, which would end a plain string
    // literal at the first one.
    const std::string cases[] = {
        // ["\u00e9\u0000b"] as plistlib writes it (a UTF-16 value)
        std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xa1\x01\x63\x00\xe9\x00\x00\x00\x62\x08\x0a\x00\x00"
                    "\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00"
                    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x11",
                    51),
        // {"\u00e9\u0000k": 1} (a UTF-16 key)
        std::string("\x62\x70\x6c\x69\x73\x74\x30\x30\xd1\x01\x02\x63\x00\xe9\x00\x00\x00\x6b\x10\x01\x08"
                    "\x0b\x12\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x00"
                    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x14",
                    55),
    };
    for (const auto &bin : cases) {
        CFHold<CFDataRef> data(CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(bin.data()), CFIndex(bin.size())));
        CFStringRef why = nullptr;
        // The result is only compared with null; a reason must still be produced.
        EXPECT_EQ(CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, &why), nullptr);
        EXPECT_TRUE(why != nullptr);
        CFRelease(why);
    }
}

// Binary lists are handed to a parser that recurses once per level and copies
// an object for every reference to it: nesting past the XML reader's limit,
// circular references and references that multiply are refused, quickly and
// with a reason, before it sees them; the same shapes within limits read.
TEST_F(PropertyListTest, BinaryObjectGraphsAreBoundedBeforeParsing)
{
    // Each case pairs a label, a binary list built by BinaryPlistBuilder, and whether it must
    // parse. Depths 257 and 258 pin the depth limit between them. The doubling cases split a graph
    // small enough to expand, 10 levels, from one that doubles 60 times.
    struct Case {
        const char *why;
        std::string bytes;
        bool reads;
    } const cases[] = {
        {"100,000 nested arrays", binplist::nestedArrays(100000), false},
        {"one level past the limit", binplist::nestedArrays(258), false},
        {"at the limit", binplist::nestedArrays(257), true},
        {"an array holding itself", binplist::file({binplist::array({0})}), false},
        {"a dictionary holding itself", binplist::file({binplist::dict({1}, {0}), binplist::ascii("k")}), false},
        {"references doubling over 60 levels", binplist::nestedArrays(60, 2), false},
        {"references doubling over 10 levels", binplist::nestedArrays(10, 2), true},
        {"a reference past the objects", binplist::file({binplist::array({7})}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        CFHold<CFDataRef> data(
            CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(c.bytes.data()), CFIndex(c.bytes.size())));
        CFStringRef why = nullptr;
        CFPropertyListRef plist = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, &why);
        // Exactly one of the two comes back: a list, or a reason.
        EXPECT_EQ(plist != nullptr, c.reads);
        EXPECT_EQ(why != nullptr, !c.reads);
        if (plist)
            CFRelease(plist);
        if (why)
            CFRelease(why);
    }
}

// XML forms that other writers use and that must read to the same values.
TEST_F(PropertyListTest, XMLVariantsRead)
{
    // Expected values for the variants; each variant must parse to an object CFEqual to its
    // expected value.
    const UInt8 bytes[] = {0x00, 0x01, 0xFE, 0xFF, 0x7F};
    CFHold<CFDataRef> data(CFDataCreate(nullptr, bytes, 5));
    CFHold<CFDataRef> noData(CFDataCreate(nullptr, nullptr, 0));
    CFHold<CFNumberRef> minimum(int64Number(INT64_MIN)), sixteen(int64Number(16)), minus(int64Number(-5));
    double half = 0.5, big = 1e300;
    CFHold<CFNumberRef> halfNumber(CFNumberCreate(nullptr, kCFNumberFloat64Type, &half));
    CFHold<CFNumberRef> bigNumber(CFNumberCreate(nullptr, kCFNumberFloat64Type, &big));
    CFHold<CFStringRef> escaped(makeUTF8("<&>\"' \xC3\xA9\r\n")), empty(makeUTF8(""));
    const void *keys[] = {CFSTR("k")}, *values[] = {kCFBooleanFalse};
    // {"k": false}: the later value wins for a repeated key, and it is also the result of the bare
    // dict with a comment and a processing instruction.
    CFHold<CFDictionaryRef> lastWins(CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                                        &kCFTypeDictionaryValueCallBacks));
    struct Variant {
        std::string xml;
        CFTypeRef expected;
    };
    // Standard declaration and DOCTYPE with a public identifier, which must be accepted. This
    // differs from the DOCTYPEs in MalformedInputGivesNullAndReason, which declare entities or
    // name a system file.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";
    // Covers whitespace inside data and integers, empty elements, hex integers, reals with a
    // leading dot or plus-signed exponent, entity and character references, CDATA, repeated keys,
    // and a document with no plist element.
    const Variant variants[] = {
        {head + "<data>\n\tAAH+\n\t/38=\n</data></plist>", data.get()},
        {head + "<data/></plist>", noData.get()},
        {head + "<integer> -9223372036854775808\n</integer></plist>", minimum.get()},
        {head + "<integer>0x10</integer></plist>", sixteen.get()},
        {head + "<integer>-5</integer></plist>", minus.get()},
        {head + "<real>.5</real></plist>", halfNumber.get()},
        {head + "<real>+1E300</real></plist>", bigNumber.get()},
        {head + "<string>&lt;&amp;&gt;&quot;&apos; &#xE9;&#13;\n</string></plist>", escaped.get()},
        {head + "<string><![CDATA[<&>\"' ]]>\xC3\xA9&#13;\n</string></plist>", escaped.get()},
        {head + "<string/></plist>", empty.get()},
        {head + "<dict><key>k</key><true/><key>k</key><false/></dict></plist>", lastWins.get()},
        {"<dict>\n<!-- comment --><key>k</key><?pi x?><false/></dict>", lastWins.get()}, // no plist element
    };
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.xml);
        CFHold<CFDataRef> xml(CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(v.xml.data()),
                                           CFIndex(v.xml.size())));
        CFStringRef why = nullptr;
        CFHold<CFPropertyListRef> got(CFPropertyListCreateFromXMLData(nullptr, xml, kCFPropertyListImmutable, &why));
        // The parser's reason is appended to the failure message to show why a variant did not
        // read.
        EXPECT_TRUE(CFEqual(got, v.expected)) << utf8(why);
        if (why)
            CFRelease(why);
    }
}

// The exact layout of what we write, and strings that XML cannot carry.
TEST_F(PropertyListTest, XMLLayoutAndUnwritableText)
{
    // One value of each type under its own key; the key "t&xt" checks that keys are escaped too.
    CFHold<CFMutableDictionaryRef> dict(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFHold<CFStringRef> text(makeUTF8("a<b>&c\r\n\t\xF0\x9F\x98\x80"));
    CFHold<CFNumberRef> number(int64Number(-42));
    double real = 0.1;
    CFHold<CFNumberRef> realNumber(CFNumberCreate(nullptr, kCFNumberFloat64Type, &real));
    const UInt8 bytes[] = {0xFF, 0x00, 0x41, 0x42};
    CFHold<CFDataRef> data(CFDataCreate(nullptr, bytes, 4));
    CFHold<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    CFHold<CFArrayRef> emptyArray(CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks));
    CFHold<CFDictionaryRef> emptyDict(CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                         &kCFTypeDictionaryValueCallBacks));
    CFArrayAppendValue(array, kCFBooleanTrue);
    CFArrayAppendValue(array, emptyArray);
    CFArrayAppendValue(array, emptyDict);
    CFDictionarySetValue(dict, CFSTR("t&xt"), text);
    CFDictionarySetValue(dict, CFSTR("n"), number);
    CFDictionarySetValue(dict, CFSTR("r"), realNumber);
    CFDictionarySetValue(dict, CFSTR("d"), data);
    CFDictionarySetValue(dict, CFSTR("a"), array);
    CFHold<CFDataRef> xml(CFPropertyListCreateXMLData(nullptr, dict));
    ASSERT_TRUE(xml.get());
    std::string got(reinterpret_cast<const char *>(CFDataGetBytePtr(xml)), size_t(CFDataGetLength(xml)));
    // Expected layout: one tab per depth, empty containers self-closed, CR written as &#13; while
    // LF and tab stay literal, the four-byte character as raw UTF-8, and keys in the order of the
    // SetValue calls.
    EXPECT_EQ(got, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                   "<plist version=\"1.0\">\n"
                   "<dict>\n"
                   "\t<key>t&amp;xt</key>\n"
                   "\t<string>a&lt;b&gt;&amp;c&#13;\n\t\xF0\x9F\x98\x80</string>\n"
                   "\t<key>n</key>\n\t<integer>-42</integer>\n"
                   "\t<key>r</key>\n\t<real>0.1</real>\n"
                   "\t<key>d</key>\n\t<data>/wBBQg==</data>\n"
                   "\t<key>a</key>\n\t<array>\n\t\t<true/>\n\t\t<array/>\n\t\t<dict/>\n\t</array>\n"
                   "</dict>\n"
                   "</plist>\n");
    // The carriage return survives a round trip, here and in plistlib.
    CFHold<CFPropertyListRef> back(CFPropertyListCreateFromXMLData(nullptr, xml, kCFPropertyListImmutable, nullptr));
    // Reading our own output must give back an equal dictionary, CR included.
    EXPECT_TRUE(CFEqual(back, dict));
    CFHold<CFURLRef> url(urlFor(dir + "/layout.plist"));
    SInt32 err = -1;
    ASSERT_TRUE(CFURLWriteDataAndPropertiesToResource(url, xml, nullptr, &err));
    // plistlib's JSON must keep \r and show the four-byte character as a surrogate-pair escape.
    EXPECT_NE(peer("read " + dir + "/layout.plist").find("\"a<b>&c\\r\\n\\t\\ud83d\\ude00\""), std::string::npos);

    // Characters XML 1.0 has no form for, in a value or in a key.
    const std::u16string unwritable[] = {u"a\x01", u"\x1F", u"\xFFFE", u"\xFFFF", u"x\xD800", u"\xDC00y"};
    for (const std::u16string &bad : unwritable) {
        CFHold<CFStringRef> s(CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar *>(bad.data()),
                                                           CFIndex(bad.size())));
        EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, s), nullptr);
        const void *k[] = {s.get()}, *v[] = {kCFBooleanTrue};
        CFHold<CFDictionaryRef> d(CFDictionaryCreate(nullptr, k, v, 1, &kCFTypeDictionaryKeyCallBacks,
                                                     &kCFTypeDictionaryValueCallBacks));
        EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, d), nullptr);
    }
}

TEST_F(PropertyListTest, NonPropertyListValuesAreRefused)
{
    // The URL only serves as a value outside the property-list types; nothing is read or written
    // there.
    CFHold<CFURLRef> url(urlFor("/tmp/x"));
    CFHold<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    CFArrayAppendValue(array, CFSTR("fine"));
    CFArrayAppendValue(array, url);
    EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, array), nullptr);

    CFHold<CFMutableDictionaryRef> dict(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CFHold<CFNumberRef> key(int64Number(1));
    CFDictionarySetValue(dict, key, CFSTR("number keys have no XML form"));
    EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, dict), nullptr);

    // A NUL would silently cut the string short in XML.
    const UniChar withNul[] = {'a', 0, 'b'};
    CFHold<CFStringRef> nulString(CFStringCreateWithCharacters(nullptr, withNul, 3));
    EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, nulString), nullptr);
}

TEST_F(PropertyListTest, AtomicWriteReplacesWholeFileAndKeepsMode)
{
    std::string path = dir + "/list.plist";
    { std::ofstream(path) << "old contents that are longer than the new ones"; }
    // The replacement file must take over this 0640 mode.
    chmod(path.c_str(), 0640);
    CFHold<CFURLRef> url(urlFor(path));
    const UInt8 text[] = "new";
    CFHold<CFDataRef> data(CFDataCreate(nullptr, text, 3));
    SInt32 err = -1;
    ASSERT_TRUE(CFURLWriteDataAndPropertiesToResource(url, data, nullptr, &err));
    EXPECT_EQ(slurp(path), "new");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The directory held only list.plist, so a leftover temporary would make the count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temporary left

    CFDataRef readBack = nullptr;
    ASSERT_TRUE(CFURLCreateDataAndPropertiesFromResource(nullptr, url, &readBack, nullptr, nullptr, &err));
    // Three bytes: CFDataCreate was given 3, so the array's terminating NUL was never written.
    EXPECT_EQ(CFDataGetLength(readBack), 3);
    CFRelease(readBack);
}

TEST_F(PropertyListTest, FailedWriteLeavesTargetAndNoTemporary)
{
    const UInt8 text[] = "new";
    CFHold<CFDataRef> data(CFDataCreate(nullptr, text, 3));
    SInt32 err = 0;

    // The folder is a regular file.
    std::string notDir = dir + "/plain";
    { std::ofstream(notDir) << "x"; }
    // The parent of this path is a regular file, so no temporary can be created beside it.
    CFHold<CFURLRef> underFile(urlFor(notDir + "/list.plist"));
    EXPECT_FALSE(CFURLWriteDataAndPropertiesToResource(underFile, data, nullptr, &err));
    // err carries the errno value of the failure.
    EXPECT_EQ(err, ENOTDIR);

    // The rename fails (the target is a folder): the temporary is removed.
    std::string target = dir + "/target";
    fs::create_directory(target);
    { std::ofstream(target + "/keep") << "kept"; }
    // The target is an existing, non-empty directory, which a rename of a file cannot replace.
    CFHold<CFURLRef> onDir(urlFor(target));
    EXPECT_FALSE(CFURLWriteDataAndPropertiesToResource(onDir, data, nullptr, &err));
    EXPECT_NE(err, 0);
    EXPECT_EQ(slurp(target + "/keep"), "kept");
    // Only plain and target remain in the directory, so 2 means the temporary was removed after
    // the failed rename.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

    // Reading a missing file or a folder reports errno and no data.
    CFDataRef out = reinterpret_cast<CFDataRef>(1);
    CFHold<CFURLRef> missing(urlFor(dir + "/missing"));
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, missing, &out, nullptr, nullptr, &err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_EQ(out, nullptr);
    // Reading the directory at onDir must fail with EISDIR.
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, onDir, &out, nullptr, nullptr, &err));
    EXPECT_EQ(err, EISDIR);
}

TEST_F(PropertyListTest, UnwritableFolderKeepsOldFile)
{
    // Mode bits do not stop root, so the write would succeed and the check would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    std::string path = dir + "/list.plist";
    { std::ofstream(path) << "old"; }
    // Read and execute only: the existing file stays writable, but no new entry such as a
    // temporary can be created. The write fails with EACCES and the old file is untouched.
    // TearDown restores owner access before removing the directory.
    chmod(dir.c_str(), 0555);
    CFHold<CFURLRef> url(urlFor(path));
    const UInt8 text[] = "new";
    CFHold<CFDataRef> data(CFDataCreate(nullptr, text, 3));
    SInt32 err = 0;
    EXPECT_FALSE(CFURLWriteDataAndPropertiesToResource(url, data, nullptr, &err));
    EXPECT_EQ(err, EACCES);
    EXPECT_EQ(slurp(path), "old");
}

} // namespace
