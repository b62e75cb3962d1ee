// The ticket keys the pane reads and writes: its 27 option keywords, and the
// "Custom" and "CustomFilename" entries of its seven profile options.  The
// hosts take these from CUPS and hand these to CUPS; other keys are not theirs.
#pragma once

#include <string>
#include <vector>

// Every key, option keywords first, in the pane's order.
const std::vector<std::string> &PaneTicketKeys();
// True when key is one of PaneTicketKeys().
bool IsPaneTicketKey(const std::string &key);
// The seven profile options' keywords, which may name a custom profile.
const std::vector<std::string> &PaneProfileKeywords();
// True when key is one of the pane's 27 option keywords (a PPD option).
bool IsPaneOptionKeyword(const std::string &key);
