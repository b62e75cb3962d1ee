#include "CupsPrinter.h"

#include <unistd.h>

#include <cups/cups.h>

#include "PaneKeys.h"
#include "TicketJson.h"

CupsPrinter::~CupsPrinter()
{
    if (!ppdFile_.empty())
        unlink(ppdFile_.c_str());
}

namespace {

// The scheduler libcups chooses, as a person writes it: HOST:PORT or a socket path.
std::string sSchedulerName()
{
    const char *server = cupsServer();
    return server[0] == '/' ? server : std::string(server) + ":" + std::to_string(ippPort());
}

} // namespace

// Connects to the scheduler, finds the destination (with the user's lpoptions
// merged in by libcups), keeps its options and device URI, and copies its
// PPD; true on success.
bool CupsPrinter::Open(const std::string &queue, HostError &error)
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (http == nullptr)
        return HostFail(error, kHostBadInput, "cannot reach the CUPS scheduler " + sSchedulerName() + ": " +
                                                  cupsLastErrorString());
    bool found = bReadQueue(http, queue, error);
    httpClose(http);
    return found;
}

// Reads the queue's destination and PPD over http; true on success.
bool CupsPrinter::bReadQueue(http_t *http, const std::string &queue, HostError &error)
{
    cups_dest_t *dest = cupsGetNamedDest(http, queue.c_str(), nullptr);
    if (dest == nullptr) {
        ipp_status_t status = cupsLastError();
        if (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND)
            return HostFail(error, kHostBadInput, "no CUPS queue named '" + queue + "' on " + sSchedulerName());
        return HostFail(error, kHostBadInput, "the CUPS scheduler " + sSchedulerName() + " did not answer for queue '" +
                                                  queue + "': " + cupsLastErrorString());
    }
    name_ = dest->name;
    options_.clear();
    for (int i = 0; i < dest->num_options; ++i)
        options_[dest->options[i].name] = dest->options[i].value;
    cupsFreeDests(1, dest);
    auto uri = options_.find("device-uri");
    deviceURI_ = uri != options_.end() ? uri->second : "";
    auto state = options_.find("printer-state");
    stopped_ = state != options_.end() && state->second == std::to_string(IPP_PSTATE_STOPPED);

    char file[1024] = "";
    time_t modified = 0;
    http_status_t got = cupsGetPPD3(http, name_.c_str(), &modified, file, sizeof file);
    if (got != HTTP_STATUS_OK) {
        if (file[0] != '\0')
            unlink(file);
        if (got == HTTP_STATUS_NOT_FOUND)
            return HostFail(error, kHostOtherModel,
                            "the CUPS queue '" + name_ + "' has no PPD, so it is not the supported printer model");
        return HostFail(error, kHostBadInput, "cannot fetch the PPD of the CUPS queue '" + name_ +
                                                  "': " + cupsLastErrorString());
    }
    ppdFile_ = file;
    return true;
}

// Returns the queue as a printer of a printing session.
HostPrinter CupsPrinter::AsHostPrinter() const
{
    return HostPrinter{name_, ppdFile_, "the PPD of the CUPS queue '" + name_ + "'", deviceURI_};
}

// Writes each pane option's PPD default, then every pane key that the
// destination's options hold, into ticket.
void CupsPrinter::StartTicket(ppd_file_t *ppd, CFMutableDictionaryRef ticket) const
{
    for (const std::string &key : PaneTicketKeys()) {
        if (ppd == nullptr)
            break;
        if (ppd_option_t *option = ppdFindOption(ppd, key.c_str()); option != nullptr && option->defchoice[0] != '\0')
            TicketSetString(ticket, key, option->defchoice);
    }
    for (const std::string &key : PaneTicketKeys())
        if (auto saved = options_.find(key); saved != options_.end())
            TicketSetString(ticket, key, saved->second);
}
