// The user's lpoptions file, changed by every host under a lock of its own
// and replaced whole (a temporary file renamed over it), so that two saves at
// once never lose each other's options and a crash never leaves half a file.
// The lines are those lpoptions writes: "Dest NAME[/INSTANCE] OPTIONS" and
// "Default NAME[/INSTANCE] OPTIONS"; any other line is kept as it was.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HostError.h"

using LpOptionList = std::vector<std::pair<std::string, std::string>>;

struct LpOptionsDest {
    bool isDefault = false;  // a "Default" line: the user's default destination
    std::string name;        // QUEUE or QUEUE/INSTANCE
    LpOptionList options;    // in file order
    std::string text;        // the line as read; empty once changed
};

struct LpOptionsLines {
    std::vector<LpOptionsDest> lines;  // every line; name empty for a line that is not a destination

    // The destination line of name (QUEUE or QUEUE/INSTANCE), or nullptr.
    LpOptionsDest *Find(const std::string &name);
    // The line of name to change (it is written anew), added at the end when
    // the file has none.
    LpOptionsDest &Get(const std::string &name);
    // Removes the line of name; false when there was none.
    bool Remove(const std::string &name);
};

// Sets name to value in options (replacing an earlier value in place), or
// removes name.
void LpOptionSet(LpOptionList &options, const std::string &name, const std::string &value);
void LpOptionRemove(LpOptionList &options, const std::string &name);
const std::string *LpOptionFind(const LpOptionList &options, const std::string &name);

// Parses the text of an lpoptions file; writes it back in the same form.
LpOptionsLines LpOptionsParse(const std::string &text);
std::string LpOptionsFormat(const LpOptionsLines &file);

// Locks the user's lpoptions (waiting at most a few seconds for another
// host), reads it, lets change edit the lines and, when change returns true,
// writes the file atomically.  False with the reason in error: status 4 when
// the file cannot be locked or written, or whatever change set when it
// returns false with a status.
bool LpOptionsUpdate(const std::function<bool(LpOptionsLines &, HostError &)> &change, HostError &error);
