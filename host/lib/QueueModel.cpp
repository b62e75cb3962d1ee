#include "QueueModel.h"

#include <cstring>

#include <CoreFoundation/CoreFoundation.h>

#include "HostStrings.h"
#include "PaneKeys.h"

const char *const kPaperOptionKeywords[4] = {"PageSize", "InputSlot", "MediaType", "Duplex"};

bool IsPaperOption(const std::string &keyword)
{
    for (const char *paper : kPaperOptionKeywords)
        if (keyword == paper)
            return true;
    return false;
}

namespace {

// A PPD text as UTF-8.  libcups hands texts over in UTF-8, save those of a
// PPD whose LanguageEncoding it does not know, which keep their bytes; such a
// text is read as Mac Roman, as the pane reads it.
std::string Utf8Text(const char *text)
{
    CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
    if (s == nullptr)
        s = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingMacRoman);
    std::string out = HostToStdString(s);
    if (s != nullptr)
        CFRelease(s);
    return out;
}

} // namespace

QueueModel::QueueModel(ppd_file_t *ppd) : ppd_(ppd)
{
    if (ppd_ == nullptr)
        return;
    for (int g = 0; g < ppd_->num_groups; ++g) {
        const ppd_group_t &group = ppd_->groups[g];
        // Sub-groups hold options as well; walk one level, as PPDs use them.
        std::vector<const ppd_group_t *> groups{&group};
        for (int s = 0; s < group.num_subgroups; ++s)
            groups.push_back(&group.subgroups[s]);
        for (const ppd_group_t *gr : groups)
            for (int o = 0; o < gr->num_options; ++o) {
                const ppd_option_t &option = gr->options[o];
                if (IsPaneTicketKey(option.keyword) || std::strcmp(option.keyword, "PageRegion") == 0 ||
                    option.num_choices == 0)
                    continue;
                QueueOption entry{option.keyword, Utf8Text(option.text[0] ? option.text : option.keyword),
                                  Utf8Text(group.text), {}};
                for (int c = 0; c < option.num_choices; ++c)
                    entry.choices.push_back({option.choices[c].choice, Utf8Text(option.choices[c].text)});
                options_.push_back(std::move(entry));
            }
    }
}

const QueueOption *QueueModel::Find(const std::string &keyword) const
{
    for (const QueueOption &option : options_)
        if (option.keyword == keyword)
            return &option;
    return nullptr;
}

std::string QueueModel::Marked(const std::string &keyword) const
{
    if (ppd_ == nullptr)
        return {};
    ppd_choice_t *choice = ppdFindMarkedChoice(ppd_, keyword.c_str());
    return choice != nullptr ? choice->choice : std::string();
}

// Keeps the option for the job and lets libcups mark what it stands for.
void QueueModel::Set(const std::string &name, const std::string &value)
{
    job_[name] = value;
    if (ppd_ == nullptr)
        return;
    cups_option_t *one = nullptr;
    int count = cupsAddOption(name.c_str(), value.c_str(), 0, &one);
    cupsMarkOptions(ppd_, count, one);
    cupsFreeOptions(count, one);
}

std::string QueueModel::Value(const std::string &name) const
{
    auto it = job_.find(name);
    return it != job_.end() ? it->second : std::string();
}

int QueueModel::AddTo(int count, cups_option_t **options) const
{
    for (const auto &[name, value] : job_)
        count = cupsAddOption(name.c_str(), value.c_str(), count, options);
    return count;
}

int QueueModel::Conflicts() const { return ppd_ != nullptr ? ppdConflicts(ppd_) : 0; }

bool QueueModel::Conflicted(const std::string &keyword) const
{
    if (ppd_ == nullptr)
        return false;
    ppdConflicts(ppd_);
    ppd_option_t *option = ppdFindOption(ppd_, keyword.c_str());
    return option != nullptr && option->conflicted;
}
