#include "PanePlugin.h"

#include "HostStrings.h"
#include "InstallLayout.h"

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
        return HostFail(error, kHostPaneFailed, "cannot open the plug-in bundle " + bundleDir);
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
    if (unknown == nullptr)
        return HostFail(error, kHostPaneFailed, "the bundle " + bundleDir + " offers no print dialog extension");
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
