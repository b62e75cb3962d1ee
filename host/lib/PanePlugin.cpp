#include "PanePlugin.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <Toolkit/Toolkit.h>

#include "HostStrings.h"
#include "InstallLayout.h"

namespace {

// Why the bundle folder or its Info.plist cannot be opened, for the message
// of a bundle that does not open.
std::string BundleOpenFailure(const std::string &bundleDir)
{
    struct stat st;
    if (stat(bundleDir.c_str(), &st) != 0)
        return std::string(": ") + std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return ": not a folder";
    const std::string info = bundleDir + "/Contents/Info.plist";
    if (stat(info.c_str(), &st) != 0)
        return std::string(" (it is damaged: Contents/Info.plist: ") + std::strerror(errno) + ")";
    if (!S_ISREG(st.st_mode))
        return " (it is damaged: Contents/Info.plist is not a regular file)";
    return " (it is damaged: Contents/Info.plist is not a readable property list dictionary)";
}

} // namespace

// Returns the folder of the bundle that came with the running program: in an
// installed tree PREFIX/lib/colorpane/ColorOptions.plugin, in the build tree
// the bundle beside bin/.
std::string PaneDefaultBundle()
{
    return HostFindBesideProgram({"../" QV_INSTALL_PKGLIBDIR "/ColorOptions.plugin", "../ColorOptions.plugin"});
}

// Opens the bundle, finds its print dialog extension factory, creates an
// instance and asks it for the dialog extension interface; true on success.
bool PaneLoad(const std::string &bundleDir, LoadedPane &pane, HostError &error)
{
    CFStringRef path = HostMakeString(bundleDir);
    CFURLRef url = path != nullptr ? CFURLCreateWithFileSystemPath(kCFAllocatorDefault, path, kCFURLPOSIXPathStyle, TRUE)
                                   : nullptr;
    if (path != nullptr)
        CFRelease(path);
    pane.plugIn = url != nullptr ? CFPlugInCreate(kCFAllocatorDefault, url) : nullptr;
    if (url != nullptr)
        CFRelease(url);
    if (pane.plugIn == nullptr)
        return HostFail(error, kHostPaneFailed, "cannot open the plug-in bundle " + bundleDir + BundleOpenFailure(bundleDir));
    if (CFBundleGetValueForInfoDictionaryKey(CFPlugInGetBundle(pane.plugIn), CFSTR("CFPlugInTypes")) == nullptr)
        return HostFail(error, kHostPaneFailed,
                        "the bundle " + bundleDir + " declares no plug-in types (\"CFPlugInTypes\" is missing)");
    CFUUIDRef type = CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kPMPDETypeIDStr));
    CFArrayRef factories = CFPlugInFindFactoriesForPlugInType(type);
    void *unknown = nullptr;
    if (factories != nullptr && CFArrayGetCount(factories) > 0) {
        auto factory = static_cast<CFUUIDRef>(CFArrayGetValueAtIndex(factories, 0));
        unknown = CFPlugInInstanceCreate(kCFAllocatorDefault, factory, type);
    }
    if (factories != nullptr)
        CFRelease(factories);
    CFRelease(type);
    if (unknown == nullptr) {
        if (CFStringRef why = CFBundleCopyLoadFailure(CFPlugInGetBundle(pane.plugIn))) {
            std::string text = HostToStdString(why);
            CFRelease(why);
            return HostFail(error, kHostPaneFailed, "the plug-in bundle " + bundleDir + " is damaged: " + text);
        }
        return HostFail(error, kHostPaneFailed, "the bundle " + bundleDir + " offers no print dialog extension");
    }
    auto *iunknown = *static_cast<IUnknownVTbl **>(unknown);
    CFUUIDRef interfaceID = CFUUIDCreateFromString(kCFAllocatorDefault, CFSTR(kDialogExtensionIntfIDStr));
    HRESULT result = iunknown->QueryInterface(unknown, CFUUIDGetUUIDBytes(interfaceID), &pane.interfaceRecord);
    CFRelease(interfaceID);
    iunknown->Release(unknown);
    if (result != S_OK || pane.interfaceRecord == nullptr)
        return HostFail(error, kHostPaneFailed, "the plug-in does not answer the print dialog extension interface");
    pane.pde = static_cast<const PDEPluginInterface *>(static_cast<PlugInIntf *>(pane.interfaceRecord)->vtable);
    return true;
}

// Releases the interface record; the bundle stays loaded for the process.
void PaneRelease(LoadedPane &pane)
{
    if (pane.pde == nullptr || pane.interfaceRecord == nullptr)
        return;
    void *record = pane.interfaceRecord;
    pane.pde->plugInHeader.Release(&record);
    pane.interfaceRecord = nullptr;
}

// False, with the reason, when the pane could not use one of its bundle's
// resource files (a damaged installation: the pane then lacks controls, rows
// of its summary and entries of its ticket).
bool PaneCheckResources(HostError &error)
{
    CFStringRef failure = TKCopyResourceFailure();
    if (failure == nullptr)
        return true;
    std::string text = HostToStdString(failure);
    CFRelease(failure);
    return HostFail(error, kHostPaneFailed, text + "; reinstall the program");
}
