/*
 * Opens connections to the scheduler libcups is configured for and puts its failures into words.
 * CupsConnect bounds both the connect and every later wait by one timeout. CupsRequestProblem
 * turns a failed request into a sentence that names the scheduler. CupsCheckOptionFiles checks the
 * lpoptions files that libcups reads.
 */
#include "CupsConnection.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// Ends a wait for the scheduler's answer once the timeout has passed.
int sGiveUp(http_t *, void *) { return 0; }

} // namespace

std::string CupsSchedulerName()
{
    const char *server = cupsServer();
    // A domain-socket path is shown as it is; a host gets the IPP port, as in "localhost:631".
    return server[0] == '/' ? server : std::string(server) + ":" + std::to_string(ippPort());
}

http_t *CupsConnect(int timeoutSeconds, HostError &error)
{
    // A blocking connection whose connect wait is the timeout in milliseconds: 30 seconds becomes
    // 30000.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                timeoutSeconds * 1000, nullptr);
    if (http == nullptr) {
        HostFail(error, kHostBadInput, "cannot reach the CUPS scheduler " + CupsSchedulerName() + ": " +
                                           cupsLastErrorString());
        return nullptr;
    }
    // The callback returns 0, so libcups abandons a wait once timeoutSeconds pass instead of
    // waiting again.
    httpSetTimeout(http, double(timeoutSeconds), sGiveUp, nullptr);
    return http;
}

std::string CupsRequestProblem(http_t *http)
{
    // The connection's errno is checked before the IPP status, so a timeout or a dropped socket is
    // reported as such.
    int lost = http != nullptr ? httpError(http) : 0;
    std::string scheduler = "the CUPS scheduler " + CupsSchedulerName();
    if (lost == ETIMEDOUT)
        return scheduler + " did not answer in time";
    if (lost != 0)
        return scheduler + " closed the connection (" + std::strerror(lost) + ")";
    ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
        return scheduler + " did not answer: " + cupsLastErrorString();
    return cupsLastErrorString();
}

std::string CupsUserOptionsFile()
{
    const char *home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0' ? std::string(home) + "/.cups/lpoptions" : "";
}

bool CupsCheckOptionFiles(HostError &error)
{
    const char *root = std::getenv("CUPS_SERVERROOT");
    std::string system = std::string(root != nullptr && root[0] != '\0' ? root : "/etc/cups") + "/lpoptions";
    for (const std::string &file : {system, CupsUserOptionsFile()}) {
        struct stat info {};
        // stat follows symlinks. A missing file is skipped, and so is an empty path, which stands
        // for an unset HOME.
        if (file.empty() || stat(file.c_str(), &info) != 0)
            continue;
        if (!S_ISREG(info.st_mode))
            return HostFail(error, kHostBadInput, "the saved options file " + file + " is not a regular file");
    }
    return true;
}
