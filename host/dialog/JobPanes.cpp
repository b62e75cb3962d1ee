#include "JobPanes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include "DialogTexts.h"
#include "JobOptions.h"

JobPanes::JobPanes(QWidget *parent) : QObject(parent)
{
    copies_ = new CopiesPane(parent);
    paper_ = new PaperPane(parent);
    features_ = new FeaturesPane(parent);
    layout_ = new LayoutPane(parent);
    job_ = new JobPane(parent);
    connect(copies_, &CopiesPane::validityChanged, this, &JobPanes::validityChanged);
    connect(paper_, &PpdOptionsForm::optionChosen, this, &JobPanes::refreshConflicts);
    connect(features_->body(), &PpdOptionsForm::optionChosen, this, &JobPanes::refreshConflicts);
}

JobPanes::~JobPanes() = default;

void JobPanes::Clear()
{
    paper_->clear();
    features_->clear();
    copies_->load(nullptr);
    layout_->load(nullptr);
    job_->load(nullptr, {});
    conflicts_.clear();
    model_.reset();
}

void JobPanes::Load(ppd_file_t *ppd, const std::vector<std::pair<std::string, std::string>> &options,
                    const QStringList &sheets)
{
    Clear();
    model_ = std::make_unique<QueueModel>(ppd);
    for (const auto &[name, value] : options)
        model_->Set(name, value);
    paper_->load(model_.get());
    features_->load(model_.get());
    copies_->load(model_.get());
    layout_->load(model_.get());
    job_->load(model_.get(), sheets);
    refreshConflicts();
}

// Marks every option in conflict, in either pane, as libcups counts them.
void JobPanes::refreshConflicts()
{
    conflicts_ = paper_->markConflicts() + features_->body()->markConflicts();
    features_->showConflicts(conflicts_);
}

bool JobPanes::valid() const { return copies_->valid(); }

QString JobPanes::problem() const { return copies_->problem(); }

QComboBox *JobPanes::optionPopup(const std::string &keyword) const
{
    if (QComboBox *popup = paper_->popup(keyword))
        return popup;
    return features_->body()->popup(keyword);
}

// The panes' values as lp's flags, and so as the job options lp sends.
std::map<std::string, std::string> JobPanes::jobOptions() const
{
    std::map<std::string, std::string> options;
    if (!model_)
        return options;
    JobOptions job;
    for (const auto &[name, value] : model_->jobOptions()) {
        if (name == "copies")
            job.copies = std::atoi(value.c_str());
        else if (name == "page-ranges")
            job.pages = value; // empty: all pages, no option
        else
            job.options.emplace_back(name, value);
    }
    cups_option_t *list = nullptr;
    int count = JobOptionsToCups(job, 0, &list);
    for (int i = 0; i < count; ++i)
        options[list[i].name] = list[i].value;
    cupsFreeOptions(count, list);
    // CUPS prints copies uncollated unless the job asks: the ticked box asks.
    if (copies_->copiesBox()->value() > 1)
        options["collate"] = copies_->collateBox()->isChecked() ? "true" : "false";
    return options;
}

std::map<std::string, std::string> JobPanes::savedOptions() const
{
    std::map<std::string, std::string> options = jobOptions();
    for (const char *oneJob : {"copies", "page-ranges", "job-hold-until"})
        options.erase(oneJob);
    return options;
}

std::vector<std::pair<QString, std::vector<SummaryRow>>> JobPanes::summary() const
{
    std::vector<std::pair<QString, std::vector<SummaryRow>>> panes;
    if (!model_)
        return panes;
    panes.emplace_back(DialogText("Copies & Pages"), copies_->summary());
    panes.emplace_back(DialogText("Layout"), layout_->summary());
    panes.emplace_back(DialogText("Paper"), paper_->summary());
    panes.emplace_back(DialogText("Printer Features"), features_->body()->summary());
    panes.emplace_back(DialogText("Job"), job_->summary());
    return panes;
}
