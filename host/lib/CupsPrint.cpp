#include "CupsPrint.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PaneKeys.h"
#include "ProfileJob.h"

namespace {

// Opens file for printing without blocking (a FIFO would wait for a writer);
// only a regular file is taken.  -1 with the reason otherwise.
int sOpenRegular(const std::string &file, std::string &reason)
{
    int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Adds the ticket's entries for a job on ppd and print-color-mode to the
// list; nothing for no ticket (a printer of another model); false with the
// reason when a custom profile's path cannot be sent.
bool sAddTicket(CFDictionaryRef ticket, ppd_file_t *ppd, int &count, cups_option_t **options, HostError &error)
{
    if (ticket == nullptr)
        return true;
    ProfileJobEntries entries;
    if (!ProfileJobFromTicket(ticket, ppd, entries, error))
        return false;
    bool gray = false;
    for (const auto &[key, value] : entries.options) {
        count = cupsAddOption(key.c_str(), value.c_str(), count, options);
        if (key == "VxColorAsGray")
            gray = strcasecmp(value.c_str(), "true") == 0;
    }
    // Flag and path entries that -o gave go no further than the ticket.
    for (const std::string &key : entries.replacedKeys)
        count = cupsRemoveOption(key.c_str(), count, options);
    count = cupsAddOption("print-color-mode", gray ? "monochrome" : "color", count, options);
    return true;
}

// Sends the document's bytes from fd as the job's only document; true when
// the scheduler took it all.
bool sSendDocument(http_t *http, const std::string &queue, int job, int fd, const char *docname, const char *format)
{
    if (cupsStartDocument(http, queue.c_str(), job, docname, format, 1) != HTTP_STATUS_CONTINUE)
        return false;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (cupsWriteRequestData(http, buffer, size_t(n)) != HTTP_STATUS_CONTINUE)
            return false;
    }
    return cupsFinishDocument(http, queue.c_str()) == IPP_STATUS_OK;
}

} // namespace

int CupsJobOptionsFor(CFDictionaryRef ticket, const CupsJobExtras &extras, cups_option_t **options, HostError &error)
{
    *options = nullptr;
    int count = extras.job != nullptr ? JobOptionsToCups(*extras.job, 0, options) : 0;
    if (!sAddTicket(ticket, extras.ppd, count, options, error)) {
        cupsFreeOptions(count, *options);
        *options = nullptr;
        return -1;
    }
    if (extras.destOptions != nullptr)
        for (const auto &[name, value] : *extras.destOptions)
            if (!IsPaneTicketKey(name) && cupsGetOption(name.c_str(), count, *options) == nullptr)
                count = cupsAddOption(name.c_str(), value.c_str(), count, options);
    return count;
}

// Checks the file, then creates the job and sends the file, as lp does.
int CupsPrintWithTicket(const std::string &queue, const std::string &file, CFDictionaryRef ticket, HostError &error,
                        const CupsJobExtras &extras)
{
    bool standardInput = file == "-";
    std::string reason;
    int fd = standardInput ? STDIN_FILENO : sOpenRegular(file, reason);
    if (fd < 0) {
        HostFail(error, kHostPrintFailed, "cannot print " + file + ": " + reason);
        return 0;
    }
    cups_option_t *options = nullptr;
    int count = CupsJobOptionsFor(ticket, extras, &options, error);
    if (count < 0) {
        if (!standardInput)
            close(fd);
        return 0;
    }

    std::string title = standardInput ? "(stdin)" : file.substr(file.rfind('/') + 1);
    const char *format = cupsGetOption("document-format", count, options);
    int job = 0;
    std::string problem;
    if (http_t *http = CupsConnect(extras.timeout, error); http != nullptr) {
        job = cupsCreateJob(http, queue.c_str(), title.c_str(), count, options);
        if (job > 0 && !sSendDocument(http, queue, job, fd, standardInput ? nullptr : title.c_str(),
                                      format != nullptr ? format : CUPS_FORMAT_AUTO)) {
            problem = CupsRequestProblem(http);
            cupsCancelJob2(http, queue.c_str(), job, 0);
            job = 0;
        } else if (job <= 0) {
            problem = CupsRequestProblem(http);
        }
        httpClose(http);
    } else {
        problem = error.message;
    }
    cupsFreeOptions(count, options);
    if (!standardInput)
        close(fd);
    if (job <= 0) {
        HostFail(error, kHostPrintFailed, "CUPS did not take " + file + " for queue '" + queue + "': " + problem);
        return 0;
    }
    return job;
}
