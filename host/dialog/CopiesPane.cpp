/*
 * Lets the user choose the number of copies, collation and a page list, and writes each change
 * into the QueueModel as the job options "copies", "collate" and "page-ranges". load() fills the
 * widgets from the model while loading_ is set, so the widgets' change signals do not write back.
 * checkPages() tests the page list with CheckPageList, shows PageListProblem's explanation below
 * the field, and emits validityChanged only when validity flips. problem() and summary() report
 * the widgets as they stand.
 */
#include "CopiesPane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "DialogTexts.h"
#include "JobOptions.h"
#include "QueueModel.h"

// Strips mnemonics in both the "(&R)" suffix style and the inline "&" style, then a leading
// warning sign and a trailing ASCII or fullwidth colon. For example, "Print &range:" becomes
// "Print range".
QString SummaryLabel(QString text)
{
    static const QRegularExpression kMnemonic(QStringLiteral("\\(&.\\)|&(?=.)"));
    text.remove(kMnemonic);
    // The warning sign and the space after it are two QChars, hence mid(2).
    if (text.startsWith(QStringLiteral("⚠ ")))
        text = text.mid(2);
    if (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    return text;
}

// Walks the list as CheckPageList does and names the first thing that keeps
// it from printing.
QString PageListProblem(const QString &typed)
{
    const QString text = typed.trimmed();
    if (CheckPageList(text.toStdString()) == PageListState::kValid)
        return {};
    if (text.isEmpty())
        return DialogText("Type the pages to print, such as 1-3,7.");
    // Any list that passes this shape test but still fails CheckPageList is diagnosed by the
    // checks below.
    static const QRegularExpression kShape(QStringLiteral("^[0-9]+(-[0-9]*)?(,[0-9]+(-[0-9]*)?)*,?$"));
    if (!kShape.match(text).hasMatch())
        return DialogText("Give pages as numbers and ranges, such as 1-3,7.");
    if (text.endsWith(QLatin1Char('-')))
        return DialogText("Give the last page of the range %1.").arg(text.section(QLatin1Char(','), -1));
    if (text.endsWith(QLatin1Char(',')))
        return DialogText("Give a page after the last comma.");
    // next is the lowest page the next range may start at. For "1-3,2", the range 1-3 sets next to
    // 4, so "2" is reported as out of order. For "5-2", the message suggests "2-5".
    long next = 1;
    for (const QString &range : text.split(QLatin1Char(','))) {
        const long first = range.section(QLatin1Char('-'), 0, 0).toLong();
        const long last = range.contains(QLatin1Char('-')) ? range.section(QLatin1Char('-'), 1).toLong() : first;
        if (first == 0 || last == 0)
            return DialogText("Pages are counted from 1.");
        if (last < first)
            return DialogText("The range %1 runs backwards: write it as %2-%3.").arg(range).arg(last).arg(first);
        if (first < next)
            return DialogText("Give the pages in ascending order, each once: %1 comes after a higher page.").arg(range);
        next = last + 1;
    }
    // Reached when CheckPageList rejects a list in which this walk finds no fault.
    return DialogText("Give pages as numbers and ranges, such as 1-3,7.");
}

CopiesPane::CopiesPane(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    copies_ = new QSpinBox(this);
    copies_->setObjectName("CopiesBox");
    copies_->setAccessibleName(DialogText("Copies"));
    copies_->setRange(kMinCopies, kMaxCopies);
    collate_ = new QCheckBox(DialogText("Co&llated"), this);
    collate_->setObjectName("CollateBox");
    collate_->setChecked(true);
    auto *copiesRow = new QHBoxLayout;
    copiesRow->addWidget(copies_);
    copiesRow->addWidget(collate_);
    copiesRow->addStretch(1);
    auto *copiesLabel = new QLabel(DialogText("C&opies:"), this);
    copiesLabel->setBuddy(copies_);
    form->addRow(copiesLabel, copiesRow);
    allPages_ = new QRadioButton(DialogText("&All"), this);
    allPages_->setObjectName("AllPages");
    allPages_->setChecked(true);
    rangePages_ = new QRadioButton(DialogText("Pa&ges:"), this);
    rangePages_->setObjectName("PageRange");
    pagesField_ = new QLineEdit(this);
    pagesField_->setObjectName("PagesField");
    pagesField_->setAccessibleName(DialogText("Pages"));
    pagesField_->setPlaceholderText(DialogText("e.g. 1-3,7"));
    pagesError_ = new QLabel(this);
    pagesError_->setObjectName("PagesError");
    pagesError_->setWordWrap(true);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(rangePages_);
    rangeRow->addWidget(pagesField_, 1);
    auto *pages = new QVBoxLayout;
    pages->addWidget(allPages_);
    pages->addLayout(rangeRow);
    pages->addWidget(pagesError_);
    // "Print &range:", not "&Print": Alt+P is the Print button's.
    auto *rangeLabel = new QLabel(DialogText("Print &range:"), this);
    // Alt+R moves focus to the All button, which is the first of the two radio buttons.
    rangeLabel->setBuddy(allPages_);
    form->addRow(rangeLabel, pages);

    // Nothing is written before load() has set model_, or while load() fills the widgets.
    connect(copies_, &QSpinBox::valueChanged, this, [this](int n) {
        if (!loading_ && model_)
            model_->Set("copies", std::to_string(n));
    });
    connect(collate_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_ && model_)
            model_->Set("collate", on ? "true" : "false");
    });
    // textEdited fires only when the user types, not on setText in load(). Typing selects the
    // Pages button.
    connect(pagesField_, &QLineEdit::textEdited, this, [this] {
        rangePages_->setChecked(true);
        checkPages();
    });
    // Selecting Pages unchecks All, so this one connection rechecks the list for either choice.
    connect(allPages_, &QRadioButton::toggled, this, [this] { checkPages(); });
}

void CopiesPane::load(QueueModel *model)
{
    model_ = model;
    loading_ = true;
    auto value = [model](const char *name) { return model ? model->Value(name) : std::string(); };
    // atoi gives 0 for an empty or non-numeric value, so the result is clamped to 1; a value of
    // "20000" becomes 9999.
    copies_->setValue(std::max(1, std::min(9999, std::atoi(value("copies").c_str()))));
    const std::string collate = value("collate");
    // Collation is on unless the value is exactly "false", "no" or "off"; with no model the value
    // is empty, so it is on.
    collate_->setChecked(collate != "false" && collate != "no" && collate != "off");
    pagesField_->setText(QString::fromStdString(value("page-ranges")));
    (pagesField_->text().isEmpty() ? allPages_ : rangePages_)->setChecked(true);
    loading_ = false;
    // Runs with loading_ cleared, so a valid loaded list is written back trimmed, and
    // validityChanged can fire for the loaded list.
    checkPages();
}

// Checks the page list as the person types it; the job carries it when valid.
void CopiesPane::checkPages()
{
    bool valid = true;
    if (!allPages_->isChecked()) {
        const std::string text = pagesField_->text().trimmed().toStdString();
        valid = CheckPageList(text) == PageListState::kValid;
        // Gives an empty text when the list is valid, which clears an earlier error.
        pagesError_->setText(PageListProblem(pagesField_->text()));
        // An invalid list leaves the model's last valid page-ranges value in place.
        if (valid && model_ && !loading_)
            model_->Set("page-ranges", text);
    } else {
        pagesError_->clear();
        // Only sets the value when it is non-empty, so selecting All when it is already clear
        // writes nothing.
        if (model_ && !loading_ && !model_->Value("page-ranges").empty())
            model_->Set("page-ranges", "");
    }
    // valid_ starts true, so the first invalid list emits false.
    if (valid != valid_) {
        valid_ = valid;
        emit validityChanged(valid);
    }
}

QString CopiesPane::problem() const { return valid_ ? QString() : PageListProblem(pagesField_->text()); }

std::vector<SummaryRow> CopiesPane::summary() const
{
    return {
        {DialogText("Copies"), QString::number(copies_->value())},
        {DialogText("Collated"), collate_->isChecked() ? DialogText("On") : DialogText("Off")},
        {DialogText("Pages"), allPages_->isChecked() ? DialogText("All") : pagesField_->text()},
    };
}
