// Fuzz target: the window-resource loader.  Each input becomes the resource
// file Fuzz.nib.plist of a bundle in a temporary folder (XML or binary
// property list); the loader opens it and builds every window it names.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <Toolkit/Toolkit.h>
#include <CoreFoundation/CoreFoundation.h>

namespace {

// The bundle of this process, made once; its resource file is rewritten for
// every input.
struct FuzzBundle {
    std::string dir;
    CFBundleRef bundle = nullptr;
    FuzzBundle()
    {
        char pattern[] = "/tmp/qv-nib-fuzz-XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "";
        std::filesystem::create_directories(dir + "/Contents/Resources");
        std::ofstream(dir + "/Contents/Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
               "<string>net.colorpane.nibfuzz</string></dict></plist>";
        CFStringRef path = CFStringCreateWithCString(nullptr, dir.c_str(), kCFStringEncodingUTF8);
        CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, true);
        bundle = CFBundleCreate(nullptr, url);
        CFRelease(url);
        CFRelease(path);
    }
    ~FuzzBundle()
    {
        if (bundle)
            CFRelease(bundle);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzBundle fuzz;
    if (!fuzz.bundle)
        std::abort();
    {
        std::ofstream out(fuzz.dir + "/Contents/Resources/Fuzz.nib.plist", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
    }
    IBNibRef nib = nullptr;
    if (CreateNibReferenceWithCFBundle(fuzz.bundle, CFSTR("Fuzz"), &nib) != noErr)
        return 0;
    for (const char *name : {"W", "MainWindow", "Main"}) {
        CFStringRef windowName = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
        WindowRef window = nullptr;
        if (CreateWindowFromNib(nib, windowName, &window) == noErr)
            DisposeWindow(window);
        CFRelease(windowName);
    }
    DisposeNibReference(nib);
    return 0;
}
