/*
 * Checks each of the pane's option keywords in the given options against the PPD, failing at the
 * first value the PPD does not list. The message lists the PPD's choices, leaving out "Custom".
 */
#include "PaneChoices.h"

#include "PaneKeys.h"

bool CheckPaneChoices(ppd_file_t *ppd, const std::vector<std::pair<std::string, std::string>> &options,
                      HostError &error)
{
    // Without a PPD nothing is checked.
    if (ppd == nullptr)
        return true;
    for (const auto &[name, value] : options) {
        // The profile options' extra keys are names and paths, not choices.
        if (!IsPaneOptionKeyword(name))
            continue;
        ppd_option_t *option = ppdFindOption(ppd, name.c_str());
        // Options absent from the PPD pass, as do listed choices.
        if (option == nullptr || ppdFindChoice(option, value.c_str()) != nullptr)
            continue;
        // "Custom.5" passes only when the PPD has a custom form of the option.
        if (value.rfind("Custom.", 0) == 0 && ppdFindCustomOption(ppd, name.c_str()) != nullptr)
            continue;
        std::string choices;
        for (int i = 0; i < option->num_choices; ++i)
            if (std::string(option->choices[i].choice) != "Custom")
                choices += (choices.empty() ? "" : ", ") + std::string(option->choices[i].choice);
        return HostFail(error, kHostBadInput,
                        "-o " + name + "=" + value + ": the printer has no choice '" + value + "' for " + name +
                            " (its choices: " + choices + ")");
    }
    return true;
}
