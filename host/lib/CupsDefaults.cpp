#include "CupsDefaults.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <cups/cups.h>

#include "PaneKeys.h"
#include "TicketJson.h"

namespace {

// Why the user's lpoptions could not be written: what is in the folder's
// place, else the error the write left.
std::string sWriteProblem(const std::string &file, int writeError)
{
    std::string folder = file.substr(0, file.rfind('/'));
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        return folder + " is not a folder";
    if (cupsLastError() != IPP_STATUS_OK)
        return cupsLastErrorString();
    return writeError != 0 ? std::strerror(writeError) : "the write failed";
}

} // namespace

// Reads every destination with its saved options, adds the pane's entries to
// the queue's and writes them back; true on success.
bool CupsSaveDefaults(const std::string &queue, CFDictionaryRef ticket, HostError &error, const JobOptions *job,
                      int timeout)
{
    if (!CupsCheckOptionFiles(error))
        return false;
    http_t *http = CupsConnect(timeout, error);
    if (http == nullptr)
        return HostFail(error, kHostPrintFailed, "cannot save the defaults: " + error.message);
    cups_dest_t *dests = nullptr;
    int count = cupsGetDests2(http, &dests);
    size_t slash = queue.find('/');
    std::string instance = slash == std::string::npos ? "" : queue.substr(slash + 1);
    cups_dest_t *dest = cupsGetDest(queue.substr(0, slash).c_str(), instance.empty() ? nullptr : instance.c_str(),
                                    count, dests);
    if (dest == nullptr) {
        std::string problem = httpError(http) != 0 || count == 0 ? CupsRequestProblem(http) : "no CUPS queue named '" +
                                                                                                   queue + "'";
        cupsFreeDests(count, dests);
        httpClose(http);
        return HostFail(error, kHostPrintFailed, "cannot save the defaults: " + problem);
    }
    if (job != nullptr)
        for (const auto &[key, value] : job->options)
            dest->num_options = cupsAddOption(key.c_str(), value.c_str(), dest->num_options, &dest->options);
    for (const auto &[key, value] : TicketStrings(ticket))
        if (IsPaneTicketKey(key))
            dest->num_options = cupsAddOption(key.c_str(), value.c_str(), dest->num_options, &dest->options);
    errno = 0;
    bool saved = cupsSetDests2(http, count, dests) == 0;
    int writeError = errno;
    cupsFreeDests(count, dests);
    httpClose(http);
    if (!saved) {
        std::string file = CupsUserOptionsFile();
        return HostFail(error, kHostPrintFailed,
                        "cannot save the defaults for queue '" + queue + "'" + (file.empty() ? "" : " in " + file) +
                            ": " + sWriteProblem(file.empty() ? "/" : file, writeError));
    }
    return true;
}
