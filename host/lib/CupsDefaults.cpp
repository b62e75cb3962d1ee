/*
 * Saves and deletes the user's printing defaults and presets in lpoptions. Each save checks, in
 * order, that the option files are regular, that the ticket converts to lpoptions entries and that
 * the scheduler knows the queue. Only then is the file rewritten, through LpOptionsUpdate with a
 * lambda that edits the parsed lines. Presets are QUEUE/NAME lines. Deleting a preset only edits
 * the file and never contacts the scheduler.
 */
#include "CupsDefaults.h"

#include <cups/cups.h>

#include "LpOptionsFile.h"
#include "PaneKeys.h"
#include "ProfileJob.h"

namespace {

// QUEUE of QUEUE/INSTANCE.
std::string sQueueOf(const std::string &name) { return name.substr(0, name.find('/')); }

// Checks that the scheduler knows queue (its queue part); false with status
// 4 and the reason.
bool sQueueExists(const std::string &queue, int timeout, const std::string &what, HostError &error)
{
    // A connection failure keeps CupsConnect's reason, but takes this function's status and a
    // "cannot save" prefix.
    http_t *http = CupsConnect(timeout, error);
    if (http == nullptr)
        return HostFail(error, kHostPrintFailed, "cannot save " + what + ": " + error.message);
    // Only the queue part is looked up: "office/draft" asks for "office", and a name without a
    // slash is used whole.
    cups_dest_t *dest = cupsGetNamedDest(http, sQueueOf(queue).c_str(), nullptr);
    std::string problem;
    if (dest == nullptr) {
        ipp_status_t status = cupsLastError();
        // A null result on a working connection, with status OK or not-found, means the queue is
        // absent. Any other case is a transport or scheduler failure, which CupsRequestProblem
        // describes.
        problem = httpError(http) == 0 && (status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND)
                      ? "no CUPS queue named '" + sQueueOf(queue) + "'"
                      : CupsRequestProblem(http);
    }
    cupsFreeDests(dest != nullptr ? 1 : 0, dest);
    httpClose(http);
    return dest != nullptr || HostFail(error, kHostPrintFailed, "cannot save " + what + ": " + problem);
}

// Adds the job's -o options and the ticket's pane entries to options,
// leaving out the flag and path keys that a custom value replaces.
void sAddChoices(LpOptionList &options, const JobOptions *job, const ProfileJobEntries &entries)
{
    // Job -o options are set first and the ticket's pane keys after, so where both name a key the
    // ticket's value is applied last. Ticket keys that are not pane keys are skipped.
    if (job != nullptr)
        for (const auto &[key, value] : job->options)
            LpOptionSet(options, key, value);
    for (const auto &[key, value] : entries.options)
        if (IsPaneTicketKey(key))
            LpOptionSet(options, key, value);
    // Removal comes last, so a replaced key goes even when a -o option set it.
    for (const std::string &key : entries.replacedKeys)
        LpOptionRemove(options, key);
}

} // namespace

// Checks the queue, then adds the choices to its line of the user's lpoptions.
bool CupsSaveDefaults(const std::string &queue, CFDictionaryRef ticket, HostError &error, const JobOptions *job,
                      int timeout, ppd_file_t *ppd)
{
    // Checked before the ticket is converted or the scheduler asked, so a FIFO in place of
    // lpoptions is reported instead of waited on.
    if (!CupsCheckOptionFiles(error))
        return false;
    ProfileJobEntries entries;
    if (!ProfileJobFromTicket(ticket, ppd, entries, error))
        return false;
    if (!sQueueExists(queue, timeout, "the defaults", error))
        return false;
    return LpOptionsUpdate(
        [&](LpOptionsLines &file, HostError &) {
            // queue is used whole here, so a QUEUE/INSTANCE name edits that instance's line, while
            // only its queue part was checked.
            sAddChoices(file.Get(queue).options, job, entries);
            return true;
        },
        error);
}

std::string CupsPresetNameProblem(const std::string &name)
{
    if (name.empty())
        return "a preset needs a name";
    // The limit is in bytes, not characters: 50 three-byte characters make 150 bytes and are
    // refused.
    if (name.size() > 127)
        return "a preset's name is at most 127 bytes";
    for (size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/')
            return "a preset's name cannot hold '/'";
        if (c <= 0x20 || c == 0x7F)
            return "a preset's name cannot hold spaces or control characters";
        // The sequence length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3,
        // 11110xxx 4. A stray continuation byte gives 0 and is refused.
        size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // Leads 0xC0 and 0xC1 are refused, and so is a sequence cut off at the end of the name.
        // "é" is C3 A9: length 2, C3 is at least C2 and A9 is a continuation byte, so i moves on
        // by 2.
        bool valid = length != 0 && !(length == 2 && c < 0xC2) && i + length <= name.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        if (!valid)
            return "a preset's name must be UTF-8 text";
        i += length;
    }
    return "";
}

// Writes QUEUE/NAME anew from the queue's saved options and the choices.
bool CupsSavePreset(const std::string &queue, const std::string &name, CFDictionaryRef ticket, HostError &error,
                    const JobOptions *job, int timeout, ppd_file_t *ppd)
{
    if (std::string problem = CupsPresetNameProblem(name); !problem.empty())
        return HostFail(error, kHostBadInput, "cannot save the preset '" + name + "': " + problem);
    if (!CupsCheckOptionFiles(error))
        return false;
    ProfileJobEntries entries;
    if (!ProfileJobFromTicket(ticket, ppd, entries, error))
        return false;
    std::string base = sQueueOf(queue);
    if (!sQueueExists(base, timeout, "the preset '" + name + "'", error))
        return false;
    return LpOptionsUpdate(
        [&](LpOptionsLines &file, HostError &) {
            LpOptionList options;
            // The preset starts from the queue's saved line, if there is one, takes the choices on
            // top and replaces whatever the preset held before.
            if (const LpOptionsDest *saved = file.Find(base))
                options = saved->options;
            sAddChoices(options, job, entries);
            file.Get(base + "/" + name).options = options;
            return true;
        },
        error);
}

bool CupsDeletePreset(const std::string &queue, const std::string &name, HostError &error)
{
    std::string preset = sQueueOf(queue) + "/" + name;
    if (std::string problem = CupsPresetNameProblem(name); !problem.empty())
        return HostFail(error, kHostBadInput, "cannot delete the preset '" + name + "': " + problem);
    if (!CupsCheckOptionFiles(error))
        return false;
    return LpOptionsUpdate(
        [&](LpOptionsLines &file, HostError &failure) {
            // Removing a preset that is not there fails with bad input instead of succeeding
            // silently.
            return file.Remove(preset) ||
                   HostFail(failure, kHostBadInput, "there is no preset " + preset + " in your saved options");
        },
        error);
}
