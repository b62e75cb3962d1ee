/*
 * Wraps CLI11 so that every host's options, help groups and errors look alike. Options are
 * registered first with AddValue, AddFlag, AddRepeated and AddJobFlags, then Parse runs once.
 * Parse lets CLI11 parse, rejects leftover words and empty values, and replays lp's job flags in
 * command-line order into the JobOptions given to AddJobFlags. InOrder rebuilds that order from
 * CLI11's parse order and each option's results. Each failure prints one line through Fail and
 * returns 2.
 */
#include "CommandLine.h"

#include <algorithm>
#include <iostream>
#include <map>

#ifndef QV_VERSION
#error "QV_VERSION comes from the project's version in CMake"
#endif

const char *ProjectVersion() { return QV_VERSION; }

CommandLine::CommandLine(std::string program, const std::string &description, const std::string &exitStatuses)
    : program_(std::move(program)), app_(description, program_)
{
    app_.set_help_flag("-h,--help", "Show this help and exit");
    app_.set_version_flag("--version", program_ + " " + QV_VERSION, "Show the version and exit");
    // Unknown words are reported in this program's own words.
    app_.allow_extras(true);
    app_.footer("Exit status: " + exitStatuses);
}

CLI::Option *CommandLine::AddValue(const std::string &names, std::string &target, const std::string &valueName,
                                   const std::string &description, const char *group)
{
    CLI::Option *option = app_.add_option(names, target, description);
    // Recorded so Parse can reject an option given with an empty value.
    values_.push_back(option);
    return option->type_name(valueName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group(group);
}

CLI::Option *CommandLine::AddFlag(const std::string &names, bool &target, const std::string &description,
                                  const char *group)
{
    return app_.add_flag(names, target, description)->group(group);
}

CLI::Option *CommandLine::AddRepeated(const std::string &names, const std::string &valueName,
                                      const std::string &description, const char *group)
{
    return app_.add_option(names, description)
        ->type_name(valueName)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false)
        ->group(group);
}

void CommandLine::AddJobFlags(JobOptions &job)
{
    // Kept by address: Parse writes into job, so job must outlive the call to Parse.
    job_ = &job;
    jobFlags_ = {
        AddRepeated("-d", "QUEUE", "The printer's CUPS queue, as --printer", kGroupJob),
        AddRepeated("-n", "COPIES", "Copies, 1 to 9999", kGroupJob),
        AddRepeated("-P", "PAGE-LIST", "Pages to print, such as 1-3,7", kGroupJob),
        AddRepeated("-o", "NAME[=VALUE]",
                    "A PPD option or CUPS job option (media, sides, orientation-requested, collate...); repeatable",
                    kGroupJob),
    };
}

std::vector<std::pair<std::string, std::string>> CommandLine::InOrder(const std::vector<CLI::Option *> &options) const
{
    std::map<const CLI::Option *, size_t> seen;
    std::vector<std::pair<std::string, std::string>> values;
    for (const CLI::Option *option : app_.parse_order()) {
        if (std::find(options.begin(), options.end(), option) == options.end())
            continue;
        // parse_order lists an option once per occurrence; seen counts occurrences so the n-th
        // entry pairs with the n-th result. For "-o a -n 2 -o b" the second "-o" gets results[1],
        // "b".
        size_t n = seen[option]++;
        const CLI::results_t &results = option->results();
        std::string name = option->get_name(false, true);
        if (auto comma = name.find(','); comma != std::string::npos)
            name = name.substr(comma + 1);  // "-d,--printer" gives "--printer"
        // Flags expect no value and get an empty one, as does an occurrence with no matching
        // result.
        values.emplace_back(name, option->get_expected_min() == 0 || n >= results.size() ? "" : results[n]);
    }
    return values;
}

int CommandLine::Parse(int argc, const char *const *argv)
{
    try {
        app_.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app_.exit(e);
    } catch (const CLI::CallForVersion &e) {
        return app_.exit(e);
    } catch (const CLI::ArgumentMismatch &e) {
        // "--ppd: 1 required TEXT missing": the option came last, or before another option.
        std::string what = e.what();
        // Keeps the text before the colon: "--ppd: 1 required TEXT missing" becomes "--ppd needs a
        // value".
        return Fail(what.substr(0, what.find(':')) + " needs a value");
    } catch (const CLI::ParseError &e) {
        return Fail(e.what());
    }
    // Only the first leftover is reported; "-x" reads as an unknown option, while a lone "-" or
    // "file" reads as an argument.
    for (const std::string &word : app_.remaining())
        return Fail(word.size() > 1 && word[0] == '-' ? "unknown option '" + word + "'"
                                                      : "unexpected argument '" + word + "'");
    // An empty value is never meant: --home "" would be the real home.
    for (const CLI::Option *option : values_)
        if (option->count() > 0 && option->results().back().empty())
            return Fail(option->get_name() + " needs a value");
    if (job_ != nullptr) {
        std::string error;
        // flag[1] is the letter after the dash; the job flags have only short names, so "-n"
        // passes 'n'.
        for (const auto &[flag, value] : InOrder(jobFlags_))
            if (!JobOptionsAdd(*job_, flag[1], value, error))
                return Fail(error);
    }
    // -1 tells the caller to go on, and stays distinct from the exit statuses 0 and 2.
    return -1;
}

int CommandLine::Fail(const std::string &message) const
{
    std::cerr << program_ << ": " << message << " (see --help)\n";
    return 2;
}
