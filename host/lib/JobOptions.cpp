/*
 * Turns lp-style flags into a JobOptions record, and that record into a libcups option list.
 * JobOptionsAdd checks each flag's value: copies go through sParseCopies and page lists through
 * CheckPageList. It also keeps -n or -P exclusive with -o copies or page-ranges, so whichever
 * comes later wins. JobOptionsToCups emits copies, page-ranges, then the -o options.
 * JobOptionsAddDestDefaults adds a destination's option only when the list lacks that name, so
 * calling it after JobOptionsToCups lets the job's values win.
 */
#include "JobOptions.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>

namespace {

// The IPP names that -n and -P stand for.
const char kCopies[] = "copies";
const char kPageRanges[] = "page-ranges";

void sRemoveOption(JobOptions &job, const std::string &name)
{
    // Drops every entry with exactly this name, so a later flag replaces an earlier one instead of
    // sending both.
    std::erase_if(job.options, [&](const auto &option) { return option.first == name; });
}

// Copies from their text: a whole number in the hosts' one range.
bool sParseCopies(const std::string &value, int &copies, std::string &error)
{
    char *end = nullptr;
    errno = 0;
    // An empty value skips strtol and leaves end null; the empty() test comes first in the
    // condition below, so end is never read then.
    long n = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
    // Trailing text fails ("12x" stops at 'x'), as does anything outside 1 to 9999 ("10000");
    // strtol itself accepts leading white space and a plus sign.
    if (value.empty() || *end != '\0' || errno == ERANGE || n < kMinCopies || n > kMaxCopies) {
        error = "bad copies '" + value + "': a number from " + std::to_string(kMinCopies) + " to " +
                std::to_string(kMaxCopies);
        return false;
    }
    copies = int(n);
    return true;
}

} // namespace

PageListState CheckPageList(std::string_view text)
{
    // Ranges start at 1, ascend and do not overlap, as the scheduler requires.
    // A number still being typed at the end may grow ("1,1" to "1,10").
    long next = 1;  // the lowest page the next range may start at
    // i moves through the whole text; the outer loop reads one range or single page per pass.
    size_t i = 0;
    for (;;) {
        long range[2] = {0, 0};
        int parts = 0;
        while (parts < 2) {
            if (i == text.size())
                return PageListState::kIncomplete;  // "", "1-" or "1,"
            // A number must start with 1 to 9, so "0", "01", ",1" and "-2" fail here.
            if (text[i] < '1' || text[i] > '9')
                return PageListState::kInvalid;
            long value = 0;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
                value = value * 10 + (text[i] - '0');
                // Stops before a long run of digits can overflow value.
                if (value > INT_MAX)
                    return PageListState::kInvalid;
            }
            range[parts++] = value;
            if (i == text.size() || text[i] != '-')
                break;
            ++i;
        }
        // A single page N is the range N-N.
        if (parts == 1)
            range[1] = range[0];
        bool last = i == text.size();
        if (range[0] < next)
            return last && parts == 1 ? PageListState::kIncomplete : PageListState::kInvalid;
        if (range[1] < range[0])
            return last ? PageListState::kIncomplete : PageListState::kInvalid;
        if (last)
            return PageListState::kValid;
        // After a range only a comma may follow, so "1 2" is invalid.
        if (text[i] != ',')
            return PageListState::kInvalid;
        ++i;
        // The next range must start above this one's end: after "1-3" it needs 4 or more.
        next = range[1] + 1;
    }
}

bool JobOptionsAdd(JobOptions &job, char flag, const std::string &value, std::string &error)
{
    switch (flag) {
    case 'd':
        // A value such as "/x" has no queue part.
        if (value.empty() || value.front() == '/') {
            error = "-d needs a queue name";
            return false;
        }
        job.queue = value;
        return true;
    case 'n': {
        int copies = 0;
        if (!sParseCopies(value, copies, error))
            return false;
        job.copies = copies;
        // A later -n cancels an earlier -o copies=.
        sRemoveOption(job, kCopies);
        return true;
    }
    case 'P':
        if (CheckPageList(value) != PageListState::kValid) {
            error = "bad page list '" + value + "': pages and ranges from 1 in ascending order, such as 1-3,7";
            return false;
        }
        job.pages = value;
        sRemoveOption(job, kPageRanges);
        return true;
    case 'o': {
        cups_option_t *parsed = nullptr;
        int count = cupsParseOptions(value.c_str(), 0, &parsed);
        // Count is 0 when libcups finds no option in the text.
        if (count == 0) {
            cupsFreeOptions(count, parsed);
            error = "bad job option '" + value + "': NAME or NAME=VALUE";
            return false;
        }
        for (int i = 0; i < count; ++i) {
            std::string name = parsed[i].name;
            size_t length = std::strlen(parsed[i].value);
            int copies = 0;
            std::string why;
            if (length > kMaxJobOptionValue)
                why = "-o " + name + ": the value is " + std::to_string(length) +
                      " bytes long; the scheduler takes at most " + std::to_string(kMaxJobOptionValue);
            else if (name == kCopies && !sParseCopies(parsed[i].value, copies, why))
                why = "-o " + why;
            // Options earlier in this same -o have already been stored in job when a later one
            // fails.
            if (!why.empty()) {
                cupsFreeOptions(count, parsed);
                error = why;
                return false;
            }
            // Re-adding moves the name to the end, keeping the order of the last use.
            sRemoveOption(job, name);
            job.options.emplace_back(name, parsed[i].value);
            // A later -o copies= or page-ranges= cancels an earlier -n or -P.
            if (name == kCopies)
                job.copies = 0;
            else if (name == kPageRanges)
                job.pages.clear();
        }
        cupsFreeOptions(count, parsed);
        return true;
    }
    default:
        error = std::string("unknown job flag -") + flag;
        return false;
    }
}

int JobOptionsToCups(const JobOptions &job, int count, cups_option_t **options)
{
    // 0 and empty mean the flag was not given, so nothing is added.
    if (job.copies > 0)
        count = cupsAddOption(kCopies, std::to_string(job.copies).c_str(), count, options);
    if (!job.pages.empty())
        count = cupsAddOption(kPageRanges, job.pages.c_str(), count, options);
    for (const auto &[name, value] : job.options)
        count = cupsAddOption(name.c_str(), value.c_str(), count, options);
    return count;
}

int JobOptionsAddDestDefaults(const cups_dest_t *dest, int count, cups_option_t **options)
{
    if (dest == nullptr)
        return count;
    for (int i = 0; i < dest->num_options; ++i)
        if (cupsGetOption(dest->options[i].name, count, *options) == nullptr)
            count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, options);
    return count;
}
