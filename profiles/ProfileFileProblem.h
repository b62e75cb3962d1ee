// Why the profile list file could not be written, in words for a person.
#pragma once

#include <string>

// The reason a write of the profile list file failed: its path over the
// length limit, what is in the way (a folder or something other than a
// regular file in the file's place, a file in the preferences folder's place,
// no permission), else the error the write left (writeError, 0 for none),
// else that the write failed.  path receives the file's path, or "" when it
// has none.
std::string VxPListWriteProblem(int writeError, std::string *path);

// Why a lock beside the list could not be had (error as VxPListLockError or
// VxPListWindowLockError give it): that another program holds the list, or
// which lock file is in the way and why.  window: the window's lock file.
std::string VxPListLockProblem(int error, bool window);
