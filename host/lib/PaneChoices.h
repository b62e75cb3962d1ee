// Checks the pane's options given on the command line (-o VxQuickColor=Vivid)
// against the printer's PPD before they go into the ticket.
#pragma once

#include <cups/ppd.h>

#include <string>
#include <utility>
#include <vector>

#include "HostError.h"

// False with status 2 and a reason naming the option and its choices when a
// -o option of the pane's 27 gives a value that the PPD's option does not
// list.  A custom value ("Custom.VALUE") passes when the PPD has a custom
// form of the option; options the PPD lacks and the pane's other ticket keys
// are not checked.
bool CheckPaneChoices(ppd_file_t *ppd, const std::vector<std::pair<std::string, std::string>> &options,
                      HostError &error);
