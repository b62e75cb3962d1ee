// Finding the printer's host: the network location rule, and the calls that
// end before any walk (only the backup of the file is made).
#include <gtest/gtest.h>

#include <string>

#include <CoreFoundation/CoreFoundation.h>
#include <Printing/Printing.h>

#include "CustomContext.h"
#include "DiscoveryTestSupport.h"
#include "ProfileWalk.h"
#include "WalkTarget.h"

namespace {

// The device URI read without asking anyone: which schemes name the printer's
// host, and which hosts cannot be one.
TEST(WalkTargetTest, ReadsTheHostFromTheDeviceURI)
{
    const std::string longHost(300, 'a');
    struct {
        std::string uri;
        int kind;
        const char *agent;  // the SNMP peer name, for kWalkTargetHost
        const char *host;   // as shown
    } const table[] = {
        {"socket://printer.local", kWalkTargetHost, "printer.local", "printer.local"},
        {"socket://192.168.1.20:9100", kWalkTargetHost, "192.168.1.20", "192.168.1.20"},
        {"lpd://printer.local/queue", kWalkTargetHost, "printer.local", "printer.local"},
        {"ipps://alice:S3cretPw@printer.local:631/ipp/print", kWalkTargetHost, "printer.local", "printer.local"},
        {"HTTP://printer.local/", kWalkTargetHost, "printer.local", "printer.local"},
        {"socket://[fe80::1]:9100/", kWalkTargetHost, "udp6:[fe80::1]", "fe80::1"},
        {"socket://[::1]", kWalkTargetHost, "udp6:[::1]", "::1"},
        {"usb://ORVEN/QV17?serial=A1B2", kWalkTargetNoNetworkHost, "", ""},
        {"dnssd://QV17._ipp._tcp.local/?uuid=1", kWalkTargetNoNetworkHost, "", ""},
        {"file:///dev/null", kWalkTargetNoNetworkHost, "", ""},
        {"parallel:/dev/lp0", kWalkTargetNoNetworkHost, "", ""},
        {"serial:/dev/ttyS0?baud=9600", kWalkTargetNoNetworkHost, "", ""},
        {"socket:///", kWalkTargetNoNetworkHost, "", ""},
        {"socket://-x", kWalkTargetBadHost, "", ""},
        {"socket://-Ci:161/", kWalkTargetBadHost, "", ""},
        {"socket://[::1", kWalkTargetBadHost, "", ""},
        {"socket://" + longHost + ":9100/", kWalkTargetBadHost, "", ""},
        {"socket://a b/", kWalkTargetBadHost, "", ""},
        {"socket://printer:x/", kWalkTargetBadHost, "", ""},
    };
    for (const auto &t : table) {
        SCOPED_TRACE(t.uri);
        WalkTarget target = WalkTargetOfURIText(t.uri.c_str());
        EXPECT_EQ(target.kind, t.kind);
        EXPECT_EQ(target.agent, t.agent);
        EXPECT_EQ(target.host, t.host);
    }
}

// Sessions whose printer cannot be walked: GetProfilesFromMIB answers 0, backs
// the file up, and neither walks (the spool keeps its content) nor merges
// (the file keeps its content).
class NoWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SeedFile({{2, 11, "PROF01.ICC", 4, "Office", 1}}));
        PlistForSpool.iNum = 77;
    }
    void TearDown() override
    {
        EXPECT_EQ(PlistForSpool.iNum, 77);
        EXPECT_TRUE(FileExists(true));
        StoredLists stored = ReadFile();
        EXPECT_EQ(stored.rgb, (Rows{{2, 11, "PROF01.ICC", 4, "Office", 1}}));
        PlistForSpool.iNum = 0;
    }
    // Runs GetProfilesFromMIB on a session whose printer has this device URI
    // (none for null); returns the note the walk left in the session.
    SInt32 WalkPrinterWithURI(const char *uri, std::string *host = nullptr)
    {
        PMPrintSession session = PMHostCreateSession();
        CFStringRef ppd = CFStringCreateWithCString(nullptr, QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd",
                                                    kCFStringEncodingUTF8);
        CFStringRef deviceURI =
            uri != nullptr ? CFStringCreateWithCString(nullptr, uri, kCFStringEncodingUTF8) : nullptr;
        PMHostSessionSetPrinter(session, CFSTR("QV17"), ppd, deviceURI);
        CustomContext context{};
        context.printSession = session;
        EXPECT_EQ(GetProfilesFromMIB(&context), 0);
        SInt32 note = WalkNoteOf(session, host);
        if (deviceURI != nullptr)
            CFRelease(deviceURI);
        CFRelease(ppd);
        PMHostReleaseSession(session);
        return note;
    }
    TempHome home;
};

TEST_F(NoWalkTest, NoContextOrSession)
{
    EXPECT_EQ(GetProfilesFromMIB(nullptr), 0);
    CustomContext context{};
    EXPECT_EQ(GetProfilesFromMIB(&context), 0);
}

TEST_F(NoWalkTest, SessionWithoutPrinter)
{
    PMPrintSession session = PMHostCreateSession();
    CustomContext context{};
    context.printSession = session;
    EXPECT_EQ(GetProfilesFromMIB(&context), 0);
    PMHostReleaseSession(session);
}

TEST_F(NoWalkTest, PrinterWithoutDeviceURI)
{
    EXPECT_EQ(WalkPrinterWithURI(nullptr), kPMWalkNoteNone);
}

// A printer that cannot be asked over the network leaves the lists as they
// are (a failed walk's merge would drop the printer's entries), and the
// session says why.
TEST_F(NoWalkTest, PrintersThatCannotBeAsked)
{
    const std::string longHost = "socket://" + std::string(300, 'a') + ":9100/";
    struct {
        std::string uri;
        SInt32 note;
        const char *host;
    } const table[] = {
        {"file:///dev/null", kPMWalkNoteNoNetworkHost, ""},
        {"socket:///", kPMWalkNoteNoNetworkHost, ""},
        {"usb://ORVEN/QV17?serial=A1B2", kPMWalkNoteNoNetworkHost, ""},
        {"socket://-Ci/", kPMWalkNoteNoNetworkHost, ""},
        {longHost, kPMWalkNoteNoNetworkHost, ""},
        {"socket://printer.invalid:9100/", kPMWalkNoteUnknownHost, "printer.invalid"},
        {"ipp://alice:S3cretPw@printer.invalid/printers/QV17", kPMWalkNoteUnknownHost, "printer.invalid"},
    };
    for (const auto &t : table) {
        SCOPED_TRACE(t.uri);
        std::string host = "sentinel";
        EXPECT_EQ(WalkPrinterWithURI(t.uri.c_str(), &host), t.note);
        EXPECT_EQ(host, t.host);
    }
}

} // namespace
