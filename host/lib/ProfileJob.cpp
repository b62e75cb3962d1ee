#include "ProfileJob.h"

#include <algorithm>
#include <cstring>

#include "PaneKeys.h"
#include "TicketJson.h"

namespace {

// The chosen custom profile of a profile option: the ticket's path when its
// flag is "True" and the path is not empty.
struct ChosenProfile {
    std::string keyword;
    std::string path;
};

std::vector<ChosenProfile> sChosenProfiles(const std::map<std::string, std::string> &strings)
{
    std::vector<ChosenProfile> chosen;
    for (const std::string &keyword : PaneProfileKeywords()) {
        auto flag = strings.find(keyword + "Custom");
        auto path = strings.find(keyword + "CustomFilename");
        if (flag != strings.end() && flag->second == "True" && path != strings.end() && !path->second.empty())
            chosen.push_back({keyword, path->second});
    }
    return chosen;
}

// The string parameter of the option's custom option, or nullptr when the
// PPD declares none.
ppd_cparam_t *sPathParameter(ppd_file_t *ppd, const std::string &keyword)
{
    ppd_coption_t *custom = ppd != nullptr ? ppdFindCustomOption(ppd, keyword.c_str()) : nullptr;
    ppd_cparam_t *parameter = custom != nullptr ? ppdFirstCustomParam(custom) : nullptr;
    return parameter != nullptr && parameter->type == PPD_CUSTOM_STRING ? parameter : nullptr;
}

// Why path cannot be the parameter's value; empty when it can.  libcups
// writes the value as a PostScript string escaping only parentheses and bytes
// outside printable ASCII, so a backslash would be read as an escape.
std::string sPathProblem(const std::string &path, const ppd_cparam_t *parameter)
{
    if (path.size() > size_t(parameter->maximum.custom_string))
        return "it is " + std::to_string(path.size()) + " bytes long and the printer takes at most " +
               std::to_string(parameter->maximum.custom_string);
    if (path.size() < size_t(parameter->minimum.custom_string))
        return "it is shorter than the printer's " + std::to_string(parameter->minimum.custom_string) + " bytes";
    // The ticket's strings are UTF-8; what else cannot be a path goes here.
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F)
            return "it holds a control character";
        if (c == '\\')
            return "it holds a backslash";
    }
    return "";
}

// The option's first choice of the PPD's own (libcups appends its "Custom"
// behind them).
std::string sFirstChoice(ppd_file_t *ppd, const std::string &keyword)
{
    ppd_option_t *option = ppd != nullptr ? ppdFindOption(ppd, keyword.c_str()) : nullptr;
    return option != nullptr && option->num_choices > 0 ? option->choices[0].choice : "";
}

} // namespace

bool ProfileJobFromTicket(CFDictionaryRef ticket, ppd_file_t *ppd, ProfileJobEntries &entries, HostError &error)
{
    entries = {};
    entries.options = TicketStrings(ticket);
    for (const std::string &keyword : PaneProfileKeywords()) {
        // On a PPD with the custom option the flag and path mean nothing to
        // the printer; the option's own value says it all.
        if (sPathParameter(ppd, keyword) == nullptr)
            continue;
        for (const std::string &key : {keyword + "Custom", keyword + "CustomFilename"})
            entries.replacedKeys.push_back(key);
    }
    for (const ChosenProfile &profile : sChosenProfiles(entries.options)) {
        ppd_cparam_t *parameter = sPathParameter(ppd, profile.keyword);
        if (parameter == nullptr) {
            entries.unreachable.push_back(profile.keyword);
            continue;
        }
        if (std::string problem = sPathProblem(profile.path, parameter); !problem.empty())
            return HostFail(error, kHostBadInput,
                            "the custom profile '" + profile.path + "' chosen for " + profile.keyword +
                                " cannot be sent to the printer: " + problem);
        entries.options[profile.keyword] = kCustomValuePrefix + profile.path;
    }
    for (const std::string &key : entries.replacedKeys)
        entries.options.erase(key);
    return true;
}

std::vector<std::string> ProfileUnreachableLines(CFDictionaryRef ticket, ppd_file_t *ppd)
{
    std::vector<std::string> lines;
    for (const ChosenProfile &profile : sChosenProfiles(TicketStrings(ticket)))
        if (sPathParameter(ppd, profile.keyword) == nullptr)
            lines.push_back("the custom profile '" + profile.path + "' chosen for " + profile.keyword +
                            " cannot reach the printer: its PPD declares no *Custom" + profile.keyword +
                            "; the job prints with the rest");
    return lines;
}

void ProfileSetTicketValue(ppd_file_t *ppd, CFMutableDictionaryRef ticket, const std::string &key,
                           const std::string &value)
{
    const std::vector<std::string> &profiles = PaneProfileKeywords();
    bool isProfile = std::find(profiles.begin(), profiles.end(), key) != profiles.end();
    if (!isProfile || value.rfind(kCustomValuePrefix, 0) != 0) {
        TicketSetString(ticket, key, value);
        if (isProfile)
            TicketSetString(ticket, key + "Custom", "False");
        return;
    }
    std::string first = sFirstChoice(ppd, key);
    if (!first.empty())
        TicketSetString(ticket, key, first);
    TicketSetString(ticket, key + "Custom", "True");
    TicketSetString(ticket, key + "CustomFilename", value.substr(std::strlen(kCustomValuePrefix)));
}
