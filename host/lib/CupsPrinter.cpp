#include "CupsPrinter.h"

#include <unistd.h>

#include <cups/cups.h>

#include "CupsConnection.h"
#include "PaneKeys.h"
#include "ProfileJob.h"
#include "TicketJson.h"

CupsPrinter::~CupsPrinter()
{
    if (!ppdFile_.empty())
        unlink(ppdFile_.c_str());
}

// Connects to the scheduler, finds the destination (with the user's lpoptions
// merged in by libcups), keeps its options and device URI, and copies its
// PPD; true on success.
bool CupsPrinter::Open(const std::string &queue, HostError &error)
{
    if (!CupsCheckOptionFiles(error))
        return false;
    http_t *http = CupsConnect(timeout_, error);
    if (http == nullptr)
        return false;
    // libcups looks a destination up partly on a connection of its own,
    // which waits minutes for a silent scheduler: ask on the bounded one first.
    if (!bSchedulerAnswers(http)) {
        HostFail(error, kHostBadInput, "cannot look up the CUPS queue '" + queue + "': " + CupsRequestProblem(http));
        httpClose(http);
        return false;
    }
    bool found = bReadQueue(http, queue, error);
    httpClose(http);
    return found;
}

// Reads the queue's destination and PPD over http; true on success.
bool CupsPrinter::bReadQueue(http_t *http, const std::string &queue, HostError &error)
{
    // QUEUE/INSTANCE names one of the user's instances of the queue, as with lp.
    size_t slash = queue.find('/');
    std::string instance = slash == std::string::npos ? "" : queue.substr(slash + 1);
    cups_dest_t *dest = cupsGetNamedDest(http, queue.substr(0, slash).c_str(), instance.empty() ? nullptr : instance.c_str());
    if (dest == nullptr) {
        // libcups says "not found" also when the scheduler went away during
        // the request; the connection tells which.
        ipp_status_t status = cupsLastError();
        if (httpError(http) == 0 && (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND) &&
            bSchedulerAnswers(http))
            return HostFail(error, kHostBadInput, "no CUPS queue named '" + queue + "' on " + CupsSchedulerName());
        return HostFail(error, kHostBadInput, "cannot look up the CUPS queue '" + queue + "': " + CupsRequestProblem(http));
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
                                                  "': " + CupsRequestProblem(http));
    }
    ppdFile_ = file;
    return true;
}

// Asks the scheduler for its default destination, which any running
// scheduler answers (with a queue or "not found"); false when it does not.
bool CupsPrinter::bSchedulerAnswers(http_t *http)
{
    ipp_t *response = cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    ippDelete(response);
    return response != nullptr;
}

// Returns the queue as a printer of a printing session.
HostPrinter CupsPrinter::AsHostPrinter() const
{
    return HostPrinter{name_, ppdFile_, "the PPD of the CUPS queue '" + name_ + "'", deviceURI_};
}

// Writes each pane option's PPD default, then every pane key that the
// destination's options hold (a custom profile's Custom.PATH as the pane's
// three entries), into ticket.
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
            ProfileSetTicketValue(ppd, ticket, key, saved->second);
}
