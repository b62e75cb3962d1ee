// A printing session built for one printer, as a print dialog hands it to the
// pane: the printer's PPD (checked before the pane sees it), its device URI
// and an empty print settings ticket.
#pragma once

#include <string>

#include <Printing/Printing.h>
#include <cups/ppd.h>

#include "HostError.h"

// The printer a session is built for.
struct HostPrinter {
    std::string name;      // the printer's name in the session
    std::string ppdFile;   // its PPD file
    std::string ppdLabel;  // how messages name the PPD, such as "the PPD file FILE"
    std::string deviceURI; // empty when the printer has none
};

class HostSession {
public:
    HostSession();
    ~HostSession();
    HostSession(const HostSession &) = delete;
    HostSession &operator=(const HostSession &) = delete;

    // Makes printer the session's current printer.  False with status 2 when
    // the PPD cannot be opened, is a folder or does not parse (libcups's
    // reason and line), or the device URI is not a URI.
    bool Open(const HostPrinter &printer, HostError &error);

    PMPrintSession session() const { return session_; }
    // The ticket's PPD dictionary, which the pane reads and writes.
    CFMutableDictionaryRef ticket() const;
    // The session's parsed PPD (owned by the session); null before Open.
    ppd_file_t *ppd() const;

private:
    PMPrintSession session_ = nullptr;
    int ppdDescriptor_ = -1;
};
