// Device URIs as the hosts print them: never with the user's name or password.
#pragma once

#include <string>

// uri without its user information ("user:password@" of the authority).  A
// URI that does not parse loses everything from its "//" to its last "@", so
// that no part of a password survives a malformed authority either.  A URI
// without user information comes back unchanged.
std::string HostURIWithoutUserInfo(const std::string &uri);
