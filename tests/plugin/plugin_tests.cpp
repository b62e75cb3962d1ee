// The plug-in shell: the factory and interface objects as a host reaches them,
// and the host operations' life cycle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PluginShell.h"
#include "ProfileFile.h"

// Declared with C linkage so the test can call the factory by its exported name, the same entry
// point a host reaches through the bundle.
extern "C" void *VxPluginFactoryFunction(CFAllocatorRef allocator, CFUUIDRef typeID);

namespace {

CFUUIDRef PDEType()
{
    // The type UUID is created on the first call and then reused by every test in the process; it
    // is never released.
    static CFUUIDRef type = CFUUIDCreateFromString(nullptr, CFSTR(kPMPDETypeIDStr));
    return type;
}

// Turns a textual UUID into the raw byte form QueryInterface takes. The bytes are returned by
// value, so the string and the UUID can be released before returning.
REFIID Bytes(const char *uuid)
{
    CFStringRef s = CFStringCreateWithCString(nullptr, uuid, kCFStringEncodingASCII);
    CFUUIDRef u = CFUUIDCreateFromString(nullptr, s);
    CFUUIDBytes bytes = CFUUIDGetUUIDBytes(u);
    CFRelease(u);
    CFRelease(s);
    return bytes;
}

class PluginShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        CFStringRef path = CFStringCreateWithCString(nullptr, QV_BUNDLE_DIR, kCFStringEncodingUTF8);
        // The trailing TRUE marks the path as a directory, so the URL names the bundle folder
        // itself.
        CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, TRUE);
        bundle = CFBundleCreate(nullptr, url);
        CFRelease(url);
        CFRelease(path);
        // An assertion in SetUp ends the test before its body runs; TearDown still runs, which is
        // why it checks bundle for null.
        ASSERT_NE(bundle, nullptr);
        // mkdtemp rewrites the Xs in this writable array in place; home keeps a copy because tmpl
        // goes out of scope when SetUp returns.
        char tmpl[] = "/tmp/qv-plugin-XXXXXX";
        home = mkdtemp(tmpl);
        // Points the plist code at the temporary directory, so profile files written during a test
        // land there and are removed in TearDown.
        VxPListSetHomeDirectoryForTesting(home.c_str());
    }
    void TearDown() override
    {
        // The override is cleared before the directory is deleted, so no later code resolves a
        // path inside the removed folder.
        VxPListSetHomeDirectoryForTesting(nullptr);
        std::system(("rm -rf " + home).c_str());
        if (bundle != nullptr)
            CFRelease(bundle);
    }
    CFBundleRef bundle = nullptr;
    std::string home;
};

TEST_F(PluginShell, FactoryAndInterfaceQueries)
{
    void *obj = VxPluginFactoryFunction(nullptr, PDEType());
    ASSERT_NE(obj, nullptr);
    // The object's first word points to its IUnknown function table, which is the layout CFPlugIn
    // expects.
    auto *unknown = *static_cast<IUnknownVTbl **>(obj);
    CFUUIDRef factory = CFUUIDCreateFromString(nullptr, CFSTR("D94E89B9-7E1E-48F1-A1B2-B2726F59F5B7"));
    // The factory has created exactly one instance at this point.
    EXPECT_EQ(CFPlugInDebugInstanceCount(factory), 1);

    // Two PDE queries give two records; the object itself is not retained.
    void *pde1 = nullptr, *pde2 = nullptr;
    EXPECT_EQ(unknown->QueryInterface(obj, Bytes(kDialogExtensionIntfIDStr), &pde1), S_OK);
    EXPECT_EQ(unknown->QueryInterface(obj, Bytes(kDialogExtensionIntfIDStr), &pde2), S_OK);
    ASSERT_NE(pde1, nullptr);
    EXPECT_NE(pde1, pde2);

    // IUnknown answers with the object, retained; anything else with nothing.
    void *same = nullptr;
    EXPECT_EQ(unknown->QueryInterface(obj, Bytes("00000000-0000-0000-C000-000000000046"), &same), S_OK);
    EXPECT_EQ(same, obj);
    // Starts non-null so the test can see that a refused query writes null.
    void *other = &other;
    EXPECT_EQ(unknown->QueryInterface(obj, Bytes("11111111-2222-3333-4444-555555555555"), &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // A null object is not counted. The two releases at the end, 2 to 1 to 0, show that these
    // calls left obj's count alone.
    EXPECT_EQ(unknown->AddRef(nullptr), 1u);
    EXPECT_EQ(unknown->Release(nullptr), 0u);

    // Releasing the first PDE record to 0 empties the title and bundle caches.
    const PDEPluginInterface *vt =
        static_cast<const PDEPluginInterface *>(static_cast<PlugInIntf *>(pde1)->vtable);
    PMPlugInAPIVersion version = {};
    EXPECT_EQ(vt->plugInHeader.GetAPIVersion(pde1, &version), noErr);
    EXPECT_EQ(version.buildVersionMajor, 1u);
    EXPECT_EQ(version.baseVersionMinor, 0u);
    CFStringRef title = MyGetTitle();
    ASSERT_NE(title, nullptr);
    // Taken before releasing pde1, so the drop of exactly one retain can be traced to the bundle
    // cache being emptied.
    CFIndex bundleCount = CFGetRetainCount(bundle);
    vt->plugInHeader.Release(&pde1);
    EXPECT_EQ(pde1, nullptr);
    EXPECT_EQ(CFGetRetainCount(bundle), bundleCount - 1);
    // Calling MyGetTitle after the caches are emptied rebuilds the title, and it still reads as
    // the expected title.
    CFStringRef again = MyGetTitle();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(CFEqual(again, CFSTR("Color Options")));
    vt->plugInHeader.Release(&pde2);

    // Two references are held here, one from the factory and one from the IUnknown query.
    EXPECT_EQ(unknown->Release(obj), 1u);
    EXPECT_EQ(unknown->Release(obj), 0u);
    EXPECT_EQ(CFPlugInDebugInstanceCount(factory), 0);
    CFRelease(factory);
    // Clears the caches that the MyGetTitle call above filled, so the next test starts without
    // them.
    MyFreeTitle();
    MyFreeBundle();
}

TEST_F(PluginShell, FactoryRefusesUnknownTypes)
{
    CFUUIDRef other = CFUUIDCreateFromString(nullptr, CFSTR("11111111-2222-3333-4444-555555555555"));
    EXPECT_EQ(VxPluginFactoryFunction(nullptr, other), nullptr);
    EXPECT_EQ(VxPluginFactoryFunction(nullptr, nullptr), nullptr);
    CFRelease(other);
    // Clears the bundle cache so nothing carries over into the next test.
    MyFreeBundle();
}

// Operations handed no instance leave globalContext null and do not touch
// anything: Terminate answers 0, the others paramErr.
TEST_F(PluginShell, OperationsWithoutInstance)
{
    EXPECT_EQ(MyTerminate(nullptr, noErr), noErr);
    EXPECT_EQ(globalContext, nullptr);
    EXPECT_EQ(MyOpen(nullptr), paramErr);
    EXPECT_EQ(globalContext, nullptr);
    EXPECT_EQ(MyClose(nullptr), paramErr);
    EXPECT_EQ(globalContext, nullptr);
    // A sentinel value: the paramErr path must leave the caller's flags unwritten.
    PMPDEFlags flags = 7;
    EXPECT_EQ(MyInitialize(nullptr, &flags, nullptr, nullptr, nullptr), paramErr);
    EXPECT_EQ(flags, 7u);
}

// A dialog's pane: the host window, its 440 x 310 user pane, a session.
struct Dialog {
    WindowRef window = nullptr;
    ControlRef pane = nullptr;
    PMPrintSession session = nullptr;
    PMPDEContext context = nullptr;

    explicit Dialog(const std::string &ppd)
    {
        // Rect fields run top, left, bottom, right, so the pane is 440 wide and 310 tall.
        Rect bounds = {0, 0, 310, 440};
        CreateNewWindow(0, 0, &bounds, &window);
        CreateUserPaneControl(window, &bounds, 0, &pane);
        session = PMHostCreateSession();
        CFStringRef path = CFStringCreateWithCString(nullptr, ppd.c_str(), kCFStringEncodingUTF8);
        // Ties the session to printer "QV17" and to the given PPD file, which Initialize later
        // uses to judge the model.
        PMHostSessionSetPrinter(session, CFSTR("QV17"), path, nullptr);
        CFRelease(path);
    }
    ~Dialog()
    {
        // Only MyPrologue sets context, so Terminate runs only for dialogs whose prologue actually
        // ran.
        if (context != nullptr)
            MyTerminate(context, noErr);
        DisposeWindow(window);
        PMHostReleaseSession(session);
        MyFreeTitle();
        MyFreeBundle();
    }
    UInt16 Children() const
    {
        UInt16 n = 0;
        // n stays 0 if the count fails.
        CountSubControls(pane, &n);
        return n;
    }
};

TEST_F(PluginShell, PrologueReportsTheIdentity)
{
    Dialog dialog(QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd");
    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 w = 0, h = 0;
    ASSERT_EQ(MyPrologue(&dialog.context, &creator, &kind, &title, &w, &h), noErr);
    EXPECT_EQ(globalContext, dialog.context);
    EXPECT_EQ(creator, FourCC("vxco"));
    EXPECT_TRUE(CFEqual(kind, CFSTR(kColorOptionsBundleID)));
    EXPECT_TRUE(CFEqual(title, CFSTR("Color Options")));
    EXPECT_EQ(w, 440u);
    EXPECT_EQ(h, 310u);
    auto *instance = static_cast<PDEInstance *>(dialog.context);
    ASSERT_NE(instance->context, nullptr);
    // Right after the prologue, the pane context exists but holds no session and shows the first
    // tab.
    EXPECT_EQ(instance->context->currentTab, 0);
    EXPECT_EQ(instance->context->printSession, nullptr);
}

TEST_F(PluginShell, InitializeRefusesAnotherModel)
{
    // The model name in this fixture does not match, so Initialize answers -1, leaves the flags
    // alone and embeds nothing.
    Dialog dialog(QV_SOURCE_DIR "/tests/ppd/fixtures/model-lowercase.ppd");
    OSType creator;
    CFStringRef kind, title;
    UInt32 w, h;
    ASSERT_EQ(MyPrologue(&dialog.context, &creator, &kind, &title, &w, &h), noErr);
    PMPDEFlags flags = 0x55;
    EXPECT_EQ(MyInitialize(dialog.context, &flags, nullptr, dialog.pane, dialog.session), -1);
    EXPECT_EQ(flags, 0x55u);
    EXPECT_EQ(dialog.Children(), 0);
}

TEST_F(PluginShell, OpenAfterCloseReinstallsOnlyTheHelpHandler)
{
    Dialog dialog(QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd");
    OSType creator;
    CFStringRef kind, title;
    UInt32 w, h;
    ASSERT_EQ(MyPrologue(&dialog.context, &creator, &kind, &title, &w, &h), noErr);
    PMPDEFlags flags = 0x55;
    EXPECT_EQ(MyInitialize(dialog.context, &flags, nullptr, dialog.pane, dialog.session), noErr);
    // A successful Initialize clears every flag bit.
    EXPECT_EQ(flags, 0u);
    auto *instance = static_cast<PDEInstance *>(dialog.context);
    EXPECT_EQ(instance->controlsEmbedded, 1);
    EXPECT_EQ(instance->helpInstalled, 1);
    UInt16 embedded = dialog.Children();
    EXPECT_EQ(embedded, 2); // the standard and the advanced view

    // Close removes only the help handler. The embedded views stay, so Open reinstalls the handler
    // without adding children.
    EXPECT_EQ(MyClose(dialog.context), noErr);
    EXPECT_EQ(instance->helpInstalled, 0);
    EXPECT_EQ(instance->helpHandlerRef, nullptr);
    EXPECT_EQ(MyOpen(dialog.context), noErr);
    EXPECT_EQ(instance->helpInstalled, 1);
    EXPECT_NE(instance->helpHandlerRef, nullptr);
    EXPECT_EQ(dialog.Children(), embedded);

    // The watcher is live again: a Cancel makes the pane forget its session.
    EXPECT_NE(instance->context->printSession, nullptr);
    // Sends the cancel command, so the reinstalled watcher can react to it.
    TKUserSendCommand(dialog.window, FourCC("not!"));
    EXPECT_EQ(instance->context->printSession, nullptr);
}

TEST_F(PluginShell, InitializeWithoutPPDStillBuildsThePane)
{
    Dialog dialog(QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd");
    // The session loses its parsed PPD; the printer's PPD file is still the model's.
    PMSessionSetDataInSession(dialog.session, CFSTR("kPMPPDReference"), nullptr);
    OSType creator;
    CFStringRef kind, title;
    UInt32 w, h;
    ASSERT_EQ(MyPrologue(&dialog.context, &creator, &kind, &title, &w, &h), noErr);
    PMPDEFlags flags = 0x55;
    // Captures stderr so the diagnostic about the missing PPD stays out of the test output; the
    // captured text is thrown away.
    testing::internal::CaptureStderr();
    MyInitialize(dialog.context, &flags, nullptr, dialog.pane, dialog.session);
    testing::internal::GetCapturedStderr();
    auto *instance = static_cast<PDEInstance *>(dialog.context);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(instance->controlsEmbedded, 1);
    // Without a parsed PPD, no QuickColor array is built, yet the dispatch handler is still
    // installed.
    EXPECT_EQ(instance->context->ppdarrays.QuickColorPPDInfoArrayRef, nullptr);
    EXPECT_NE(instance->context->dispatchHandlerUPP, nullptr);
}

} // namespace
