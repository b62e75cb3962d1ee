// The Color Options plug-in, loaded through its bundle and asked for the print
// dialog extension interface, as a print dialog loads it.
#pragma once

#include <string>

#include <Printing/PDE.h>

#include "HostError.h"

struct LoadedPane {
    const PDEPluginInterface *pde = nullptr;
    void *interfaceRecord = nullptr;
    CFPlugInRef plugIn = nullptr;
};

// The bundle that came with the running program: BIN/../lib/colorpane/
// ColorOptions.plugin when installed, else BIN/../ColorOptions.plugin.
std::string PaneDefaultBundle();
// Loads the bundle in bundleDir and fills pane; false with status 1 and the
// reason in error.
bool PaneLoad(const std::string &bundleDir, LoadedPane &pane, HostError &error);
// Releases the interface that PaneLoad obtained.
void PaneRelease(LoadedPane &pane);
// After the pane's Initialize: false with status 1 and the reason in error
// when the pane could not use a resource file of its bundle (missing, not a
// regular file, unreadable or malformed): the installation is damaged.
bool PaneCheckResources(HostError &error);
