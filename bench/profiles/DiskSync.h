// What the disk alone takes to write a file of a given size and sync it, the
// part of a list file write that no code of ours can shorten.
#pragma once

#include <string>

// Seconds taken to write bytes to probe (created or truncated) and sync it,
// once; the probe stays behind for the caller's cleanup.
double dDiskWriteSyncSeconds(const std::string &probe, const std::string &bytes);
