// colorpane-dialog's command line, read with the hosts' shared parser.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "PrintDialog.h"

// What the command line asks of the dialog.
struct DialogArguments {
    DialogOptions dialog;
    std::vector<std::pair<std::string, SInt32>> clicks; // control name, item (-1: none)
    int pane = 0; // as PrintDialog::showPane numbers them
    std::string screenshot;
};

// Reads the command line into args; -1 when the program goes on, else its
// exit status (0 after --help or --version, 2 for a bad command line, said on
// stderr as every host says it).
int ParseDialogCommandLine(int argc, const char *const *argv, DialogArguments &args);
