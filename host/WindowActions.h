// A person's actions in the Profile Management window, for colorpane: the
// options that name them, kept in command-line order together with the
// pane's clicks, and the modal driver that performs them through the
// toolkit's user-input calls while the window is open.
#pragma once

#include <string>
#include <vector>

#include <Toolkit/Toolkit.h>

struct WindowAction {
    std::string option;   // "--click", "--type", ... as given
    std::string value;    // empty for --list
};

struct WindowActions {
    std::vector<WindowAction> list;
    size_t next = 0;
    std::string error;        // the first action that could not be performed
    std::string chosenFile;   // the answer of the next file chooser
    bool hasChosenFile = false;
    int failureAlerts = 0;    // stop alerts shown (edits that could not be saved)
};

// Options this module takes: --click and the window's actions.
bool IsWindowActionOption(const std::string &option);
// True for the window actions that take no value (--list).
bool IsWindowActionFlag(const std::string &option);
// Checks the value's form and appends the action; false with error set.
bool AddWindowAction(WindowActions &actions, const std::string &option, const std::string &value,
                     std::string &error);
// Checks the whole list before the pane starts: false with error set when an
// action of the Profile Management window comes while the window is not open
// (before --click ManageProfileButton, or after its OK or Cancel button), so
// that such a command line is refused before anything is written.
bool CheckWindowActionOrder(const WindowActions &actions, std::string &error);
// The next action for the pane itself, which must be a --click; false when
// the actions are used up, or (with actions.error set) when the next one
// acts in the Profile Management window while that window is not open.
bool NextPaneClick(WindowActions &actions, std::string &click);
// Makes the actions the person at the keyboard of every modal loop and the
// answer of every file chooser; alerts go to stderr, and stop alerts are
// counted in failureAlerts.
void InstallWindowActionDriver(WindowActions &actions);
// The options of this module as --help lists them.
struct WindowActionOption {
    const char *name;         // "--click", ...
    const char *valueName;    // "NAME[=N]", ...; nullptr for a flag
    const char *description;  // one line
};
extern const WindowActionOption kWindowActionOptions[];
extern const size_t kWindowActionOptionCount;
