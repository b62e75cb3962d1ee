// The Profile Management window's actions for colorpane: parsing them in
// command-line order, performing them inside the window's modal loop through
// the toolkit's user-input calls, printing the list view, and closing the
// window with CancelOverallButton when the actions run out.
#include "WindowActions.h"
#include "HostStrings.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Options that take a value; "--list" takes none and is accepted through IsWindowActionFlag
// instead.
const char *const kValueOptions[] = {"--click", "--type",  "--key", "--select", "--paste",
                                     "--compose", "--row", "--tick", "--choose-file"};
// Actions of the form NAME=TEXT, whose NAME is an edit field.
const char *const kFieldOptions[] = {"--type", "--key", "--select", "--paste", "--compose"};

bool IsOneOf(const std::string &option, const char *const *names, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (option == names[i])
            return true;
    }
    return false;
}

bool IsFieldOption(const std::string &option)
{
    return IsOneOf(option, kFieldOptions, sizeof kFieldOptions / sizeof kFieldOptions[0]);
}

// A whole decimal number within [low, high].
bool ParseNumber(const std::string &text, long low, long high, long &out)
{
    // Without this test an empty text would pass: strtol would leave end at the terminating '\0'
    // and return 0.
    if (text.empty())
        return false;
    char *end = nullptr;
    // The whole text must be consumed: "12x" stops at 'x' and fails, and "-1" parses but falls
    // below a low bound of 0. An out-of-range value is clamped by strtol to LONG_MIN or LONG_MAX,
    // which the bounds then reject.
    out = std::strtol(text.c_str(), &end, 10);
    return *end == '\0' && out >= low && out <= high;
}

// START[:END] of --select.
bool ParseSelection(const std::string &text, long &start, long &end)
{
    // "7" selects from 7 to 7; "2:5" gives start 2 and end 5; "2:" fails because the empty text
    // after the colon is rejected.
    size_t colon = text.find(':');
    if (colon == std::string::npos) {
        if (!ParseNumber(text, 0, 32767, start))
            return false;
        end = start;
        return true;
    }
    return ParseNumber(text.substr(0, colon), 0, 32767, start) && ParseNumber(text.substr(colon + 1), 0, 32767, end);
}

// Says on stderr why a user-input call did nothing; the actions go on.
void ReportInput(const WindowAction &action, const std::string &name, OSStatus status)
{
    // errInvalidControlForUserInput is reported as the control being disabled or hidden; any other
    // non-zero status is printed as a number.
    if (status == errInvalidControlForUserInput)
        std::cerr << "colorpane: " << name << " is disabled or hidden; " << action.option << " did nothing\n";
    else if (status != noErr)
        std::cerr << "colorpane: " << action.option << " " << action.value << " did nothing (status " << status
                  << ")\n";
}

// One cell of the list view as text: a check box as 1 or 0, an icon as
// "icon", text as it stands.
std::string CellText(ControlRef browser, DataBrowserItemID item, const TKDataBrowserColumn &column)
{
    // Zero-initialised, so the has-flags read as false when the copy call sets nothing.
    TKDataBrowserCell cell = {};
    if (TKDataBrowserCopyCell(browser, item, column.property, &cell) != noErr)
        return "";
    std::string text;
    // A check box without a button value prints as an empty field rather than as 0.
    if (column.kind == kDataBrowserCheckboxType)
        text = cell.hasButtonValue ? (cell.buttonValue == kThemeButtonOn ? "1" : "0") : "";
    else if (column.kind == kDataBrowserIconType)
        text = (cell.hasIcon && cell.icon != nullptr) ? "icon" : "";
    else
        text = HostToStdString(cell.text);
    if (cell.text != nullptr)
        CFRelease(cell.text);
    return text;
}

// --list: each row's cells in column order, then the file-name cell's help
// tag, tab-separated, each escaped so that no text adds a field or a line.
void PrintRows(ControlRef browser)
{
    const ItemCount columns = TKDataBrowserCountColumns(browser);
    const ItemCount rows = TKDataBrowserCountRows(browser);
    for (ItemCount row = 1; row <= rows; ++row) {
        DataBrowserItemID item = TKDataBrowserRowItem(browser, row);
        for (ItemCount c = 1; c <= columns; ++c) {
            TKDataBrowserColumn column = {};
            if (TKDataBrowserGetColumn(browser, c, &column) == noErr)
                std::cout << HostEscapeField(CellText(browser, item, column));
            // The tab follows every column, even one that could not be read, so each field keeps
            // its column position and the help tag is always the last field.
            std::cout << '\t';
        }
        CFStringRef tag = TKDataBrowserCopyHelpTag(browser, item, FourCC("fnam"));
        std::cout << HostEscapeField(HostToStdString(tag)) << '\n';
        if (tag != nullptr)
            CFRelease(tag);
    }
    std::cout.flush();
}

// Performs one action in the window; false (with actions.error set) when it
// names something the window does not have.
bool Perform(WindowRef window, WindowActions &actions, const WindowAction &action)
{
    if (action.option == "--list" || action.option == "--row" || action.option == "--tick") {
        ControlRef browser = TKFindControlByName(window, "ProfileListBrowser");
        if (browser == nullptr) {
            actions.error = "the window has no ProfileListBrowser";
            return false;
        }
        if (action.option == "--list") {
            PrintRows(browser);
            return true;
        }
        long row = 0;
        // The row was already checked by AddWindowAction, so the result is not looked at again; a
        // failure would leave row at 0.
        ParseNumber(action.value, 0, 100000, row);
        OSStatus status = action.option == "--row"
                              ? TKUserSelectDataBrowserRow(browser, ItemCount(row))
                              : TKUserClickDataBrowserCell(browser, ItemCount(row), FourCC("indr"));
        // paramErr is taken to mean the row does not exist; every other status goes through
        // ReportInput.
        if (status == paramErr)
            std::cerr << "colorpane: the list has no row " << row << "; " << action.option << " did nothing\n";
        else
            ReportInput(action, "ProfileListBrowser", status);
        return true;
    }
    // Touches no control: it only arms ChooseFile for the next file chooser that appears.
    if (action.option == "--choose-file") {
        actions.chosenFile = action.value;
        actions.hasChosenFile = true;
        return true;
    }
    // A value without "=" is the whole control name, as in "--click OKOverallButton"; with one,
    // "Popup=3" gives name "Popup" and text "3".
    std::string name = action.value;
    std::string text;
    size_t eq = action.value.find('=');
    if (eq != std::string::npos) {
        name = action.value.substr(0, eq);
        text = action.value.substr(eq + 1);
    }
    ControlRef control = TKFindControlByName(window, name.c_str());
    if (control == nullptr) {
        actions.error = "unknown control '" + name + "' in the Profile Management window";
        return false;
    }
    OSStatus status = noErr;
    if (action.option == "--click") {
        // With no "=N" the click passes -1, meaning no item is chosen; "--click Popup=3" passes 3.
        long value = -1;
        if (eq != std::string::npos)
            ParseNumber(text, 0, 32767, value);
        status = TKUserClick(control, SInt32(value));
        // paramErr is taken as a missing popup item; the early return skips ReportInput, which
        // would otherwise report it a second time.
        if (status == paramErr) {
            std::cerr << "colorpane: " << name << " has no item " << value << "; the click did nothing\n";
            return true;
        }
    } else if (action.option == "--type") {
        status = TKUserKeyText(control, text.c_str(), 0);
    } else if (action.option == "--key") {
        // The code becomes a one-character key string: for example 8 is backspace and 13 is
        // return.
        long code = 0;
        ParseNumber(text, 1, 127, code);
        const char key[2] = {char(code), '\0'};
        status = TKUserKey(control, key, 0);
    } else if (action.option == "--select") {
        long start = 0, end = 0;
        ParseSelection(text, start, end);
        // Both values were limited to 0 to 32767, so the SInt16 casts cannot wrap.
        status = TKUserSelectText(control, SInt16(start), SInt16(end));
    } else if (action.option == "--paste") {
        ScrapRef scrap = nullptr;
        // The scrap is emptied first, so that Command-V pastes only this text; if the current
        // scrap cannot be had, the paste key is still sent.
        ClearCurrentScrap();
        if (GetCurrentScrap(&scrap) == noErr)
            PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(text.size()), text.data());
        status = TKUserKey(control, "v", cmdKey);
    } else if (action.option == "--compose") {
        status = TKUserComposeText(control, text.c_str(), smUnicodeScript, 0);
    }
    ReportInput(action, name, status);
    return true;
}

// The person at the keyboard of a modal loop: performs the actions in order
// while the window is open, then closes it as its close box would.
void Driver(WindowRef window, void *userData)
{
    auto &actions = *static_cast<WindowActions *>(userData);
    // next is advanced before Perform runs, so an action that fails is used up. The loop stops
    // when an action closes the window, when the list runs out, or on the first failure.
    while (IsWindowVisible(window) && actions.next < actions.list.size()) {
        if (!Perform(window, actions, actions.list[actions.next++]))
            break;
    }
    // An action such as OKOverallButton closed the window: nothing is left to do.
    if (!IsWindowVisible(window))
        return;
    // When an error ended the loop no message is printed, but the window is still cancelled so
    // that the modal loop returns.
    if (actions.error.empty())
        std::cerr << "colorpane: the actions ran out with the Profile Management window open; pressing "
                     "CancelOverallButton\n";
    ControlRef cancel = TKFindControlByName(window, "CancelOverallButton");
    if (cancel != nullptr)
        TKUserClick(cancel, -1);
}

// Answers a file chooser with the path of the last --choose-file, once.
bool ChooseFile(const char *startFolder, const char *clientName, NavDialogOptionFlags flags, char *path,
                size_t pathSize, void *userData)
{
    auto &actions = *static_cast<WindowActions *>(userData);
    // The path must fit together with its terminating '\0'. A path that is too long is refused and
    // stays armed.
    if (!actions.hasChosenFile || actions.chosenFile.size() + 1 > pathSize)
        return false;
    // Disarmed, so a second chooser is not answered with the same path.
    actions.hasChosenFile = false;
    std::memcpy(path, actions.chosenFile.c_str(), actions.chosenFile.size() + 1);
    return true;
}

// Shows an alert on stderr, as "colorpane: message explanation".
void PrintAlert(AlertType type, CFStringRef error, CFStringRef explanation, void *userData)
{
    auto &actions = *static_cast<WindowActions *>(userData);
    std::cerr << "colorpane: " << HostToStdString(error);
    if (explanation != nullptr)
        std::cerr << " " << HostToStdString(explanation);
    std::cerr << "\n";
    // Only stop alerts are counted as failures; other alert types are printed but leave the count
    // unchanged.
    if (type == kAlertStopAlert)
        actions.failureAlerts++;
}

} // namespace

// The help table: each option's name, its argument syntax (null for a flag), and what it does.
const WindowActionOption kWindowActionOptions[] = {
    {"--click", "NAME[=N]", "Click the control NAME (choosing item N of a popup): in the pane, or in the window"},
    {"--type", "NAME=TEXT", "Type TEXT into the edit field NAME of the Profile Management window"},
    {"--key", "NAME=CODE", "Press the key CODE (8 backspace, 127 delete, 13 return, 28-31 arrows) in field NAME"},
    {"--select", "NAME=START[:END]", "Select the characters START to END of field NAME"},
    {"--paste", "NAME=TEXT", "Paste TEXT into field NAME"},
    {"--compose", "NAME=TEXT", "Commit TEXT into field NAME through an input method"},
    {"--row", "N", "Select row N of the profile list"},
    {"--tick", "N", "Click the check box of row N of the profile list"},
    {"--choose-file", "PATH", "Answer the next file chooser with PATH"},
    {"--list", nullptr, "Print the profile list's rows, tab-separated"},
};
const size_t kWindowActionOptionCount = sizeof kWindowActionOptions / sizeof kWindowActionOptions[0];

bool IsWindowActionOption(const std::string &option)
{
    return IsOneOf(option, kValueOptions, sizeof kValueOptions / sizeof kValueOptions[0]) || IsWindowActionFlag(option);
}

bool IsWindowActionFlag(const std::string &option)
{
    return option == "--list";
}

// Checks a value once, when it is added, and stores it raw; Perform parses it again later. A field
// option needs a non-empty NAME before "=", so "=x" fails, while "Name=" is accepted and, for
// --type, types nothing.
bool AddWindowAction(WindowActions &actions, const std::string &option, const std::string &value, std::string &error)
{
    size_t eq = value.find('=');
    long number = 0, start = 0, end = 0;
    if (IsFieldOption(option)) {
        if (eq == std::string::npos || eq == 0) {
            error = option + " needs NAME=VALUE, not '" + value + "'";
            return false;
        }
        std::string text = value.substr(eq + 1);
        if (option == "--key" && !ParseNumber(text, 1, 127, number)) {
            error = "--key needs a key code from 1 to 127 (8 backspace, 127 delete, 13 return, 28-31 arrows)";
            return false;
        }
        if (option == "--select" && !ParseSelection(text, start, end)) {
            error = "--select needs NAME=START or NAME=START:END";
            return false;
        }
    } else if (option == "--click" && eq != std::string::npos && !ParseNumber(value.substr(eq + 1), 0, 32767, number)) {
        error = "bad item number in --click " + value;
        return false;
    } else if ((option == "--row" || option == "--tick") && !ParseNumber(value, 0, 100000, number)) {
        error = option + " needs a row number";
        return false;
    }
    actions.list.push_back({option, value});
    return true;
}

// Only the order of opening and closing is checked here, not the control names. For example,
// "--click ManageProfileButton --type Name=x --click OKOverallButton --row 1" fails on "--row 1",
// reported as coming after OKOverallButton closed the window. While the window is closed, any
// click is allowed as a click in the pane.
bool CheckWindowActionOrder(const WindowActions &actions, std::string &error)
{
    // The window opens with the pane's ManageProfileButton and closes with
    // its OK or Cancel button; every other action must fall while it is open.
    bool open = false;
    std::string closedBy;
    for (const WindowAction &action : actions.list) {
        const std::string name = action.value.substr(0, action.value.find('='));
        if (open) {
            if (action.option == "--click" && (name == "OKOverallButton" || name == "CancelOverallButton")) {
                open = false;
                closedBy = name;
            }
            continue;
        }
        if (action.option == "--click") {
            open = name == "ManageProfileButton";
            continue;
        }
        std::string what = action.option + (action.value.empty() ? "" : " " + action.value);
        error = closedBy.empty()
                    ? what + " acts in the Profile Management window, which is not open (open it with "
                             "--click ManageProfileButton)"
                    : what + " acts in the Profile Management window after --click " + closedBy +
                          " closed it; nothing was done";
        return false;
    }
    return true;
}

// Hands out the clicks meant for the pane, one per call. It stops when an error is already set or
// the list is used up. A non-click found while the window is closed means that action would have
// needed the window open, so it is recorded as an error.
bool NextPaneClick(WindowActions &actions, std::string &click)
{
    if (!actions.error.empty() || actions.next >= actions.list.size())
        return false;
    const WindowAction &action = actions.list[actions.next];
    if (action.option != "--click") {
        actions.error = action.option + " acts in the Profile Management window, which is not open (open it with "
                                        "--click ManageProfileButton)";
        return false;
    }
    ++actions.next;
    click = action.value;
    return true;
}

// All three callbacks keep the address of actions, so actions must outlive every modal loop, file
// chooser and alert that the toolkit runs after this call.
void InstallWindowActionDriver(WindowActions &actions)
{
    TKSetModalDriver(Driver, &actions);
    TKSetFileChooser(ChooseFile, &actions);
    TKSetAlertPresenter(PrintAlert, &actions);
}
