// Whether a choice would put its option in conflict with the marked choices,
// found by marking it for a moment.
#include "PPDAccess.h"

#include <strings.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using ConflictFlags = std::vector<std::pair<ppd_option_t *, char>>;

// The conflict flag of every option of ppd, groups and subgroups included.
ConflictFlags saveConflictFlags(ppd_file_t *ppd)
{
    ConflictFlags flags;
    auto saveGroup = [&flags](ppd_group_t &group) {
        for (int i = 0; i < group.num_options; ++i)
            flags.emplace_back(&group.options[i], group.options[i].conflicted);
    };
    for (int g = 0; g < ppd->num_groups; ++g) {
        saveGroup(ppd->groups[g]);
        for (int s = 0; s < ppd->groups[g].num_subgroups; ++s)
            saveGroup(ppd->groups[g].subgroups[s]);
    }
    return flags;
}

void restoreConflictFlags(const ConflictFlags &flags)
{
    for (const auto &[option, conflicted] : flags)
        option->conflicted = conflicted;
}

// Moves the option's mark from one choice record to another (either may be
// null) in the record's marked set.  libcups keeps one marked choice per
// option in that set, found by option.
void vMoveMark(ppd_file_t *ppd, ppd_choice_t *from, ppd_choice_t *to)
{
    if (from) {
        cupsArrayRemove(ppd->marked, from);
        from->marked = 0;
    }
    if (to) {
        to->marked = 1;
        cupsArrayAdd(ppd->marked, to);
    }
}

// Options whose marking libcups couples to other options or to custom
// values; their choices go through ppdMarkOption as a person's choice would.
bool bMarksOtherOptions(const ppd_option_t *option, const ppd_choice_t *tested)
{
    static const char *const kCoupled[] = {"PageSize", "PageRegion", "InputSlot", "ManualFeed", "AP_D_InputSlot"};
    for (const char *keyword : kCoupled)
        if (strcasecmp(option->keyword, keyword) == 0)
            return true;
    return option->ui == PPD_UI_PICKMANY || strncasecmp(tested->choice, "Custom.", 7) == 0 || tested->choice[0] == '{';
}

// The conflict flag of option once tested is marked, by ppdMarkOption; the
// marks and flags are put back as before.
SInt32 iConflictByMarking(ppd_file_t *ppd, ppd_option_t *option, ppd_choice_t *tested, ppd_choice_t *previous)
{
    if (previous) {
        // Marking the previous choice again restores both marks and flags.
        ppdMarkOption(ppd, option->keyword, tested->choice);
        const SInt32 conflicted = option->conflicted ? 1 : 0;
        ppdMarkOption(ppd, option->keyword, previous->choice);
        return conflicted;
    }
    // No choice was marked, and libcups cannot unmark an option: take the
    // tested choice out of the record's marked set ourselves, and put back the
    // flags that were computed without it.
    const ConflictFlags flags = saveConflictFlags(ppd);
    ppdMarkOption(ppd, option->keyword, tested->choice);
    const SInt32 conflicted = option->conflicted ? 1 : 0;
    ppd_choice_t *marked = ppdFindMarkedChoice(ppd, option->keyword);
    vMoveMark(ppd, marked, nullptr);
    restoreConflictFlags(flags);
    return conflicted;
}

} // namespace

// 1 when marking choice puts option keyword in conflict, else 0; the PPD's
// marks and conflict flags are restored before returning.
SInt32 IsPPDChoiceConflicted(ppd_file_t *ppd, const char *keyword, const char *choice)
{
    ppd_option_t *option = ppd && keyword ? ppdFindOption(ppd, keyword) : nullptr;
    if (!option || !choice)
        return 0;
    if (ppdIsMarked(ppd, keyword, choice))
        return option->conflicted ? 1 : 0;
    return IsPPDChoiceRecordConflicted(ppd, option, ppdFindChoice(option, choice));
}

// The same test for a choice record of option that the caller already holds.
// Looking a choice up by name is linear in the option's choices, and so is
// each ppdMarkOption: for every choice of a large option that made building
// its array quadratic.  Here the record itself is marked in the PPD's marked
// set and libcups recomputes only the conflicts (ppdConflicts), which is what
// ppdMarkOption does after marking; the few options whose marking libcups
// couples to others still go through ppdMarkOption.
SInt32 IsPPDChoiceRecordConflicted(ppd_file_t *ppd, ppd_option_t *option, ppd_choice_t *tested)
{
    if (!ppd || !option || !tested)
        return 0;
    ppd_choice_t *previous = ppdFindMarkedChoice(ppd, option->keyword);
    if (previous && std::strcmp(previous->choice, tested->choice) == 0)
        return option->conflicted ? 1 : 0;
    if (bMarksOtherOptions(option, tested))
        return iConflictByMarking(ppd, option, tested, previous);

    const ConflictFlags flags = previous ? ConflictFlags() : saveConflictFlags(ppd);
    vMoveMark(ppd, previous, tested);
    ppdConflicts(ppd);
    const SInt32 conflicted = option->conflicted ? 1 : 0;
    vMoveMark(ppd, tested, previous);
    if (previous)
        ppdConflicts(ppd);
    else
        restoreConflictFlags(flags);
    return conflicted;
}
