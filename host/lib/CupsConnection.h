// Connections to the CUPS scheduler that never wait without end: each
// connection and each answer is bounded by a timeout, and the files libcups
// reads for the user's saved options must be regular files (a FIFO there
// would block libcups for ever).
#pragma once

#include <string>

#include <cups/cups.h>

#include "HostError.h"

inline constexpr int kCupsDefaultTimeout = 30;

// The scheduler libcups chooses, as a person writes it: HOST:PORT or a socket path.
std::string CupsSchedulerName();

// Connects to the scheduler; every later request on the connection gives up
// after timeoutSeconds without an answer.  nullptr with status 2 and the
// scheduler's name in error.
http_t *CupsConnect(int timeoutSeconds, HostError &error);

// The reason of the last failed request on http, naming the scheduler: a
// lost or timed-out connection, else CUPS's own words.
std::string CupsRequestProblem(http_t *http);

// True when the user's and the system's lpoptions files are absent or
// regular files; else false with status 2 naming the file.
bool CupsCheckOptionFiles(HostError &error);

// The user's lpoptions file, which libcups writes the saved options to.
std::string CupsUserOptionsFile();
