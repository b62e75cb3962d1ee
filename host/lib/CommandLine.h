// The command line of every host: options with a one-line description in a
// group of --help, --version with the project's version, lp's job flags, the
// values of order-sensitive options in the order given, and one style for a
// bad command line ("PROGRAM: reason (see --help)" on stderr, exit status 2).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "JobOptions.h"

// The groups of --help.
inline constexpr const char kGroupPrinter[] = "Printer";
inline constexpr const char kGroupTicket[] = "Ticket";
inline constexpr const char kGroupOutput[] = "Output";
inline constexpr const char kGroupWindow[] = "Profile Management window actions (in the order given)";
inline constexpr const char kGroupJob[] = "lp's job flags";

class CommandLine {
public:
    // program names the program in messages and --version; description heads
    // --help and exitStatuses ends it ("0 done, 2 bad command line, ...").
    CommandLine(std::string program, const std::string &description, const std::string &exitStatuses);

    // The parser, for adding the program's own options.  A value option
    // given twice keeps the last value, as a person retyping it expects.
    CLI::App &app() { return app_; }
    CLI::Option *AddValue(const std::string &names, std::string &target, const std::string &valueName,
                          const std::string &description, const char *group);
    CLI::Option *AddFlag(const std::string &names, bool &target, const std::string &description, const char *group);
    // An option that may be repeated, whose values InOrder hands back.
    CLI::Option *AddRepeated(const std::string &names, const std::string &valueName, const std::string &description,
                             const char *group);

    // Adds -d QUEUE, -n COPIES, -P PAGE-LIST and -o NAME[=VALUE] (repeatable),
    // which Parse reads into job in the order given.
    void AddJobFlags(JobOptions &job);

    // Reads argv.  Returns -1 when the program goes on, 0 after --help or
    // --version (printed on stdout), and 2 after a bad command line (said on
    // stderr).
    int Parse(int argc, const char *const *argv);

    // Each value of the options (added with AddRepeated or AddFlag) as
    // (the option's long name, value) in command-line order; a flag's value
    // is empty.
    std::vector<std::pair<std::string, std::string>> InOrder(const std::vector<CLI::Option *> &options) const;

    // Says "PROGRAM: message (see --help)" on stderr; returns 2.
    int Fail(const std::string &message) const;

    const std::string &program() const { return program_; }

private:
    std::string program_;
    CLI::App app_;
    std::vector<CLI::Option *> values_;  // added with AddValue
    JobOptions *job_ = nullptr;
    std::vector<CLI::Option *> jobFlags_;
};

// The project's version, as CMake has it.
const char *ProjectVersion();
