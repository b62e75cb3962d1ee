// The SNMP library is loaded when the first walk runs, not with the pane:
// it and the crypto libraries it needs cost a run that never walks a good
// share of its start.  The library's functions the walk calls are defined
// here and go to the loaded library.
#pragma once

// Loads the SNMP library once; false when it cannot be loaded (then every
// walk fails before its first request).
bool bSnmpLibraryAvailable(void);
