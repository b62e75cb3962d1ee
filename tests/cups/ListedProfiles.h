// Writes a profile list of listed RGB profiles into a home, as the Profile
// Management window would.  A walk that fails (the printing tests' sinks
// answer no SNMP) keeps them, because each has an index on the printer:
// the n-th profile has index n + 3.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProfileFile.h"

struct ListedProfile {
    const char *file, *name;
    UInt8 location;
};

// Answers whether the list was written.
inline bool WriteListedProfiles(const std::string &home, const std::vector<ListedProfile> &profiles)
{
    std::unique_ptr<ProfileList[]> lists(new ProfileList[3]());
    for (size_t i = 0; i < profiles.size(); ++i) {
        ProfileEntry &entry = lists[kProfileClassRGB].entry[i];
        entry.InMenu = kInMenuUserListed;
        entry.IndexOnDevice = UInt16(i + 3);
        entry.ProfileClass = 1;
        entry.Location = profiles[i].location;
        std::snprintf(entry.FileName, sizeof entry.FileName, "%s", profiles[i].file);
        std::snprintf(entry.ProfileName, sizeof entry.ProfileName, "%s", profiles[i].name);
    }
    lists[kProfileClassRGB].iNum = SInt32(profiles.size());
    std::error_code error;
    std::filesystem::create_directories(home + "/Library/Preferences", error);
    VxPListSetHomeDirectoryForTesting(home.c_str());
    const bool written = VxPListWriteProfile_All(&lists[0], &lists[1], &lists[2]) == 0;
    VxPListSetHomeDirectoryForTesting(nullptr);
    return written;
}
