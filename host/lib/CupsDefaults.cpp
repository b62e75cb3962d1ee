#include "CupsDefaults.h"

#include <cups/cups.h>

#include "PaneKeys.h"
#include "TicketJson.h"

// Reads every destination with its saved options, adds the pane's entries to
// the queue's and writes them back; true on success.
bool CupsSaveDefaults(const std::string &queue, CFDictionaryRef ticket, HostError &error)
{
    return CupsSaveDefaults(queue, ticket, {}, error);
}

bool CupsSaveDefaults(const std::string &queue, CFDictionaryRef ticket,
                      const std::map<std::string, std::string> &others, HostError &error)
{
    cups_dest_t *dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t *dest = cupsGetDest(queue.c_str(), nullptr, count, dests);
    if (dest == nullptr) {
        cupsFreeDests(count, dests);
        return HostFail(error, kHostPrintFailed,
                        "cannot save the defaults: no CUPS queue named '" + queue + "' (" + cupsLastErrorString() + ")");
    }
    for (const auto &[key, value] : TicketStrings(ticket))
        if (IsPaneTicketKey(key))
            dest->num_options = cupsAddOption(key.c_str(), value.c_str(), dest->num_options, &dest->options);
    for (const auto &[key, value] : others)
        dest->num_options = cupsAddOption(key.c_str(), value.c_str(), dest->num_options, &dest->options);
    bool saved = cupsSetDests2(CUPS_HTTP_DEFAULT, count, dests) == 0;
    cupsFreeDests(count, dests);
    if (!saved)
        return HostFail(error, kHostPrintFailed,
                        "cannot save the defaults for queue '" + queue + "': " + cupsLastErrorString());
    return true;
}
