#include "CupsPrint.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TicketJson.h"

namespace {

// True when file can be opened for reading and is not a folder; otherwise
// false with the reason.
bool bReadable(const std::string &file, std::string &reason)
{
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool folder = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    close(fd);
    if (folder)
        reason = "it is a folder";
    return !folder;
}

} // namespace

// Builds the job options from the ticket's string entries; returns their count.
int CupsJobOptionsFromTicket(CFDictionaryRef ticket, cups_option_t **options)
{
    *options = nullptr;
    int count = 0;
    bool gray = false;
    for (const auto &[key, value] : TicketStrings(ticket)) {
        count = cupsAddOption(key.c_str(), value.c_str(), count, options);
        if (key == "VxColorAsGray")
            gray = strcasecmp(value.c_str(), "true") == 0;
    }
    return cupsAddOption("print-color-mode", gray ? "monochrome" : "color", count, options);
}

// Checks the file, then prints it with cupsPrintFile2; the job ID or 0.
int CupsPrintWithTicket(const std::string &queue, const std::string &file, CFDictionaryRef ticket, HostError &error)
{
    return CupsPrintWithTicket(queue, file, ticket, {}, error);
}

int CupsPrintWithTicket(const std::string &queue, const std::string &file, CFDictionaryRef ticket,
                        const std::map<std::string, std::string> &others, HostError &error)
{
    std::string reason;
    if (!bReadable(file, reason)) {
        HostFail(error, kHostPrintFailed, "cannot print " + file + ": " + reason);
        return 0;
    }
    cups_option_t *options = nullptr;
    int count = CupsJobOptionsFromTicket(ticket, &options);
    for (const auto &[name, value] : others)
        if (name != "print-color-mode")
            count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    std::string title = file.substr(file.rfind('/') + 1);
    int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), file.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0) {
        HostFail(error, kHostPrintFailed, "CUPS did not take " + file + " for queue '" + queue +
                                              "': " + cupsLastErrorString());
        return 0;
    }
    return job;
}
