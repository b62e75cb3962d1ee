// A CUPS queue as a host prints to it: the queue's PPD, its device URI, and
// the options CUPS would print with (the queue's defaults, then the user's
// saved options).  The server is the one libcups chooses: CUPS_SERVER, the
// user's client.conf, or the local scheduler.
#pragma once

#include <map>
#include <string>

#include <CoreFoundation/CoreFoundation.h>
#include <cups/cups.h>
#include <cups/ppd.h>

#include "CupsConnection.h"
#include "HostError.h"
#include "HostSession.h"

class CupsPrinter {
public:
    CupsPrinter() = default;
    ~CupsPrinter();
    CupsPrinter(const CupsPrinter &) = delete;
    CupsPrinter &operator=(const CupsPrinter &) = delete;

    // Looks the queue up and fetches its PPD into a temporary file.  False
    // with status 2 for an unknown queue or an unreachable scheduler, status 3
    // for a queue without a PPD, and CUPS's own reason in the message.
    bool Open(const std::string &queue, HostError &error);

    // How long each request to the scheduler may wait for an answer.
    void SetTimeout(int seconds) { timeout_ = seconds; }
    int timeout() const { return timeout_; }

    const std::string &name() const { return name_; }
    const std::string &ppdFile() const { return ppdFile_; }
    const std::string &deviceURI() const { return deviceURI_; }
    // True when the scheduler reports the queue stopped (jobs wait).
    bool stopped() const { return stopped_; }
    // The destination's options: the scheduler's attributes and the user's
    // saved options (lpoptions) for the queue.
    const std::map<std::string, std::string> &options() const { return options_; }
    // The printer as a HostSession opens it.
    HostPrinter AsHostPrinter() const;

    // Fills ticket with the pane's keys as CUPS would print them: each
    // option's default in the queue's PPD, then the user's saved options.
    void StartTicket(ppd_file_t *ppd, CFMutableDictionaryRef ticket) const;

private:
    bool bReadQueue(http_t *http, const std::string &queue, HostError &error);
    static bool bSchedulerAnswers(http_t *http);

    std::string name_;
    std::string ppdFile_;
    std::string deviceURI_;
    bool stopped_ = false;
    int timeout_ = kCupsDefaultTimeout;
    std::map<std::string, std::string> options_;
};
