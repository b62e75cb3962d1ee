// What a host reports when a step fails: the exit status the command-line
// host ends with, and a one-line message for a person.
#pragma once

#include <string>

// Exit statuses shared by the hosts.
enum HostStatus {
    kHostOK = 0,
    kHostPaneFailed = 1,   // the plug-in cannot be loaded or fails
    kHostBadInput = 2,     // bad command line, unreadable file, unknown queue, no scheduler
    kHostOtherModel = 3,   // a printer of another model
    kHostPrintFailed = 4,  // CUPS refused the job or the saved options
};

struct HostError {
    int status = kHostOK;
    std::string message;
};

// Fills error and returns false, so that a step can end with one line.
inline bool HostFail(HostError &error, int status, std::string message)
{
    error.status = status;
    error.message = std::move(message);
    return false;
}
