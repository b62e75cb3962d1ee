/*
 * Builds three panes on a parent widget, for copies and pages, paper, and printer features, all
 * driven by one QueueModel that the object owns. Load rebuilds the paper and features forms from a
 * PPD and presets every widget from the command line's options. It then lowers loading_ and
 * recomputes conflicts and page validity. Before Load, model_ is null and the handlers write
 * nothing. Each widget's signal writes its choice into the model, and a PPD option change also
 * refreshes the conflict marks on the labels. jobOptions turns the model's values into lp-style
 * options through JobOptionsToCups, savedOptions drops the per-job ones, and summary reads the
 * forms back row by row.
 */
#include "JobPanes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "DialogTexts.h"
#include "JobOptions.h"

namespace {

// orientation-requested's values, in the popup's order.
const struct {
    const char *value;
    const char *text;
} kOrientations[] = {
    {"3", "Portrait"},
    {"4", "Landscape"},
    {"5", "Reverse landscape"},
    {"6", "Reverse portrait"},
};

// The Paper pane's labels for the PPD's paper options.
const char *PaperLabel(const std::string &keyword)
{
    // Only paper keywords have labels here. Any other keyword falls through to the two-sided
    // label, so callers pass only entries of kPaperOptionKeywords.
    if (keyword == "PageSize")
        return "Paper size:";
    if (keyword == "InputSlot")
        return "Paper source:";
    if (keyword == "MediaType")
        return "Paper type:";
    return "Two-sided:";
}

// The colon comes from a translatable "%1:" pattern, so a translation can change it. summary
// strips either an ASCII or a full-width colon.
QString Colon(const QString &text) { return DialogText("%1:").arg(text); }

} // namespace

JobPanes::JobPanes(QWidget *parent) : QObject(parent)
{
    copies_ = new QWidget(parent);
    auto *form = new QFormLayout(copies_);
    copiesBox_ = new QSpinBox(copies_);
    copiesBox_->setObjectName("CopiesBox");
    copiesBox_->setRange(kMinCopies, kMaxCopies);
    collate_ = new QCheckBox(DialogText("Collated"), copies_);
    collate_->setObjectName("CollateBox");
    collate_->setChecked(true);
    auto *copiesRow = new QHBoxLayout;
    copiesRow->addWidget(copiesBox_);
    copiesRow->addWidget(collate_);
    copiesRow->addStretch(1);
    form->addRow(DialogText("Copies:"), copiesRow);
    allPages_ = new QRadioButton(DialogText("All"), copies_);
    allPages_->setObjectName("AllPages");
    allPages_->setChecked(true);
    rangePages_ = new QRadioButton(DialogText("Pages:"), copies_);
    rangePages_->setObjectName("PageRange");
    pagesField_ = new QLineEdit(copies_);
    pagesField_->setObjectName("PagesField");
    pagesField_->setPlaceholderText(DialogText("e.g. 1-3,7"));
    pagesError_ = new QLabel(copies_);
    pagesError_->setObjectName("PagesError");
    pagesError_->setWordWrap(true);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(rangePages_);
    rangeRow->addWidget(pagesField_, 1);
    auto *pages = new QVBoxLayout;
    pages->addWidget(allPages_);
    pages->addLayout(rangeRow);
    pages->addWidget(pagesError_);
    form->addRow(DialogText("Print:"), pages);

    // The copies and collate handlers write only after Load, when model_ exists and loading_ is
    // down.
    connect(copiesBox_, &QSpinBox::valueChanged, this, [this](int n) {
        if (!loading_ && model_)
            model_->Set("copies", std::to_string(n));
    });
    connect(collate_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_ && model_)
            model_->Set("collate", on ? "true" : "false");
    });
    // textEdited fires only for a person's edits, not for Load's setText. Typing therefore selects
    // the Pages button before the check runs.
    connect(pagesField_, &QLineEdit::textEdited, this, [this] {
        rangePages_->setChecked(true);
        checkPages();
    });
    // The two radio buttons share a parent and are auto-exclusive, so this toggle also fires when
    // the range button is chosen.
    connect(allPages_, &QRadioButton::toggled, this, [this] { checkPages(); });

    paper_ = new QWidget(parent);
    // Load fills this form. clearPane and summary cast the pane's layout to QFormLayout, so these
    // layouts must stay form layouts.
    new QFormLayout(paper_);

    features_ = new QWidget(parent);
    auto *column = new QVBoxLayout(features_);
    auto *scroll = new QScrollArea(features_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body has no parent until setWidget hands it to the scroll area, which then owns it.
    featuresBody_ = new QWidget;
    new QFormLayout(featuresBody_);
    scroll->setWidget(featuresBody_);
    conflicts_ = new QLabel(features_);
    conflicts_->setObjectName("ConflictLabel");
    conflicts_->setWordWrap(true);
    column->addWidget(scroll, 1);
    column->addWidget(conflicts_);
}

JobPanes::~JobPanes() = default;

void JobPanes::clearPane(QWidget *pane)
{
    // removeRow deletes each row's widgets as well as its layout items, so the popups and labels
    // the maps point to are gone afterwards.
    auto *form = static_cast<QFormLayout *>(pane->layout());
    while (form->rowCount() > 0)
        form->removeRow(0);
}

void JobPanes::Clear()
{
    clearPane(paper_);
    clearPane(featuresBody_);
    // Every stored pointer into the removed rows is dropped here, including the orientation popup,
    // before the model is released.
    popups_.clear();
    labels_.clear();
    orientation_ = nullptr;
    conflicts_->clear();
    model_.reset();
}

// A popup of the option's choices, which marks the chosen one in the model.
QComboBox *JobPanes::addPopup(QWidget *pane, const QueueOption &option)
{
    // The popup's object name is the option keyword. Each item carries its choice keyword as data,
    // and setOption sends that data to the model.
    auto *popup = new QComboBox(pane);
    popup->setObjectName(QString::fromStdString(option.keyword));
    for (const QueueChoice &choice : option.choices)
        popup->addItem(QString::fromStdString(choice.text), QString::fromStdString(choice.keyword));
    const std::string keyword = option.keyword;
    // The keyword is copied into the lambda, since option is a reference that need not outlive
    // this call.
    connect(popup, &QComboBox::currentIndexChanged, this, [this, keyword](int index) { setOption(keyword, index); });
    // A keyword seen twice replaces the earlier popup in the map, but both popups stay in their
    // forms.
    popups_[keyword] = popup;
    return popup;
}

void JobPanes::Load(ppd_file_t *ppd, const std::vector<std::pair<std::string, std::string>> &options)
{
    // Clear runs first so that a second Load keeps no rows or popups from the previous PPD.
    Clear();
    loading_ = true;
    model_ = std::make_unique<QueueModel>(ppd);
    auto *paperForm = static_cast<QFormLayout *>(paper_->layout());
    // Paper options are laid out in kPaperOptionKeywords order. The orientation popup goes right
    // after the PageSize row, and it is added even when the PPD has no PageSize option.
    for (const char *keyword : kPaperOptionKeywords) {
        if (const QueueOption *option = model_->Find(keyword)) {
            QComboBox *popup = addPopup(paper_, *option);
            auto *label = new QLabel(DialogText(PaperLabel(keyword)), paper_);
            labels_[keyword] = label;
            paperForm->addRow(label, popup);
        }
        if (std::string(keyword) == "PageSize") {
            orientation_ = new QComboBox(paper_);
            orientation_->setObjectName("Orientation");
            for (const auto &o : kOrientations)
                orientation_->addItem(DialogText(o.text), QString::fromLatin1(o.value));
            // Writes the item's data, for example "4" for Landscape, not the text shown.
            connect(orientation_, &QComboBox::currentIndexChanged, this, [this](int index) {
                if (!loading_ && model_ && index >= 0)
                    model_->Set("orientation-requested", orientation_->itemData(index).toString().toStdString());
            });
            paperForm->addRow(DialogText("Orientation:"), orientation_);
        }
    }
    auto *featureForm = static_cast<QFormLayout *>(featuresBody_->layout());
    for (const QueueOption &option : model_->options()) {
        // Paper options are already in the Paper pane, so they are skipped here. Every other
        // option gets a popup labelled with the option's own text.
        if (IsPaperOption(option.keyword))
            continue;
        QComboBox *popup = addPopup(featuresBody_, option);
        auto *label = new QLabel(Colon(QString::fromStdString(option.text)), featuresBody_);
        labels_[option.keyword] = label;
        featureForm->addRow(label, popup);
    }
    // An empty features form gets a text-only row, which summary skips because the row has no
    // popup.
    if (featureForm->rowCount() == 0)
        featureForm->addRow(new QLabel(DialogText("This printer has no other options."), featuresBody_));

    // The command line's options, as lp applies them.
    for (const auto &[name, value] : options)
        model_->Set(name, value);
    // Copies are clamped to 1 through 9999. atoi turns an empty or non-numeric value into 0, which
    // becomes 1.
    copiesBox_->setValue(std::max(1, std::min(9999, std::atoi(model_->Value("copies").c_str()))));
    const std::string collate = model_->Value("collate");
    // Collation stays on unless the value is false, no or off, so an empty value reads as
    // collated.
    collate_->setChecked(collate != "false" && collate != "no" && collate != "off");
    pagesField_->setText(QString::fromStdString(model_->Value("page-ranges")));
    (pagesField_->text().isEmpty() ? allPages_ : rangePages_)->setChecked(true);
    // An unknown or missing orientation value selects the first item, Portrait.
    const int orientation = orientation_ ? orientation_->findData(QString::fromStdString(model_->Value("orientation-requested"))) : -1;
    if (orientation_)
        orientation_->setCurrentIndex(std::max(0, orientation));
    // Each popup shows the choice the model marks for its keyword, or its first item when that
    // choice is not listed.
    for (const auto &[keyword, popup] : popups_)
        popup->setCurrentIndex(std::max(0, popup->findData(QString::fromStdString(model_->Marked(keyword)))));
    // loading_ drops before refreshConflicts and checkPages, so a valid page list is written into
    // the model.
    loading_ = false;
    refreshConflicts();
    checkPages();
}

// The person chose item index of a PPD option's popup.
void JobPanes::setOption(const std::string &keyword, int index)
{
    // Signals raised while Load fills or sets the popups are ignored, as are negative indexes from
    // a cleared popup.
    if (loading_ || !model_ || index < 0)
        return;
    // popups_ is expected to hold the keyword, because only addPopup connects this handler and it
    // registers the popup first.
    model_->Set(keyword, popups_[keyword]->itemData(index).toString().toStdString());
    refreshConflicts();
}

// Marks every option in conflict and says which, as libcups counts them.
void JobPanes::refreshConflicts()
{
    if (!model_)
        return;
    // When the model counts no conflicts, every mark is removed without asking about each option.
    const int count = model_->Conflicts();
    QStringList names;
    for (const auto &[keyword, label] : labels_) {
        const bool conflicted = count > 0 && model_->Conflicted(keyword);
        QString text = label->text();
        // The mark is stripped before deciding, so repeated refreshes never stack it. For example,
        // "⚠ Paper size:" stays while conflicted and returns to "Paper size:" when not. The list
        // names the option's PPD text when the model finds the option, and otherwise its keyword.
        const QString mark = QStringLiteral("⚠ ");
        if (text.startsWith(mark))
            text = text.mid(mark.size());
        label->setText(conflicted ? mark + text : text);
        if (conflicted)
            names << QString::fromStdString(model_->Find(keyword) ? model_->Find(keyword)->text : keyword);
    }
    conflicts_->setText(names.isEmpty() ? QString()
                                        : DialogText("These options conflict: %1.").arg(names.join(QStringLiteral(", "))));
}

// Checks the page list as the person types it; the job carries it when valid.
void JobPanes::checkPages()
{
    bool valid = true;
    if (!allPages_->isChecked()) {
        const std::string text = pagesField_->text().trimmed().toStdString();
        // A list still being typed is not an error yet, but not printable.
        const PageListState state = CheckPageList(text);
        // The error text appears only for kInvalid. Any other state that is not kValid leaves
        // page-ranges at its last written value.
        valid = state == PageListState::kValid;
        pagesError_->setText(state != PageListState::kInvalid
                                 ? QString()
                                 : DialogText("Give pages as numbers and ranges, such as 1-3,7."));
        if (valid && model_ && !loading_)
            model_->Set("page-ranges", text);
    } else {
        pagesError_->clear();
        // Choosing All clears a stored range, and writes only when a range is stored.
        if (model_ && !loading_ && !model_->Value("page-ranges").empty())
            model_->Set("page-ranges", "");
    }
    // The signal fires only when validity flips, not on every check.
    if (valid != valid_) {
        valid_ = valid;
        emit validityChanged(valid);
    }
}

bool JobPanes::valid() const { return valid_; }

QComboBox *JobPanes::optionPopup(const std::string &keyword) const
{
    auto it = popups_.find(keyword);
    return it != popups_.end() ? it->second : nullptr;
}

// The panes' values as lp's flags, and so as the job options lp sends.
std::map<std::string, std::string> JobPanes::jobOptions() const
{
    // With no loaded model the result is empty.
    std::map<std::string, std::string> options;
    if (!model_)
        return options;
    JobOptions job;
    // copies and page-ranges go into JobOptions' own fields. Every other model value passes
    // through as a named option.
    for (const auto &[name, value] : model_->jobOptions()) {
        if (name == "copies")
            job.copies = std::atoi(value.c_str());
        else if (name == "page-ranges")
            job.pages = value; // empty: all pages, no option
        else
            job.options.emplace_back(name, value);
    }
    cups_option_t *list = nullptr;
    // JobOptionsToCups allocates the list. Its pairs are copied into the map, where a repeated
    // name keeps its last value, and then cupsFreeOptions releases it.
    int count = JobOptionsToCups(job, 0, &list);
    for (int i = 0; i < count; ++i)
        options[list[i].name] = list[i].value;
    cupsFreeOptions(count, list);
    return options;
}

std::map<std::string, std::string> JobPanes::savedOptions() const
{
    // savedOptions is jobOptions without copies and page-ranges, so a stored default never fixes a
    // count or a range.
    std::map<std::string, std::string> options = jobOptions();
    options.erase("copies");
    options.erase("page-ranges");
    return options;
}

std::vector<std::pair<QString, std::vector<SummaryRow>>> JobPanes::summary() const
{
    std::vector<std::pair<QString, std::vector<SummaryRow>>> panes;
    if (!model_)
        return panes;
    // These rows come from the widgets. Pages shows the typed text even when it is not valid.
    std::vector<SummaryRow> copies{
        {DialogText("Copies"), QString::number(copiesBox_->value())},
        {DialogText("Collated"), collate_->isChecked() ? DialogText("On") : DialogText("Off")},
        {DialogText("Pages"), allPages_->isChecked() ? DialogText("All") : pagesField_->text()},
    };
    panes.emplace_back(DialogText("Copies & Pages"), copies);
    // Only rows whose label is a QLabel and whose field is a QComboBox are read, so the no-options
    // notice is skipped.
    auto rowsOf = [this](QWidget *pane) {
        std::vector<SummaryRow> rows;
        auto *form = static_cast<QFormLayout *>(pane->layout());
        for (int r = 0; r < form->rowCount(); ++r) {
            auto *label = form->itemAt(r, QFormLayout::LabelRole);
            auto *field = form->itemAt(r, QFormLayout::FieldRole);
            auto *popup = field ? qobject_cast<QComboBox *>(field->widget()) : nullptr;
            auto *text = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
            if (popup == nullptr || text == nullptr)
                continue;
            QString name = text->text();
            // Strips the two-character conflict mark, then one trailing ASCII or full-width colon.
            // For example, "⚠ Paper size:" becomes "Paper size".
            if (name.startsWith(QStringLiteral("⚠ ")))
                name = name.mid(2);
            if (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)))
                name.chop(1);
            rows.push_back({name, popup->currentText()});
        }
        return rows;
    };
    panes.emplace_back(DialogText("Paper"), rowsOf(paper_));
    panes.emplace_back(DialogText("Printer Features"), rowsOf(featuresBody_));
    return panes;
}
