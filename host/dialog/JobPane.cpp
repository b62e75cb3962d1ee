/*
 * Builds and runs the Job pane: a priority spin box, a popup for when the job prints with a time
 * field beside it, and two cover-page popups, all in one form. Each widget's change signal writes
 * into the QueueModel given to load, as job-priority, job-hold-until or job-sheets. load sets the
 * widgets from the model while loading_ is raised, so the handlers do not write back the values
 * just read. Nothing is written until load supplies a model, since model_ starts null. The free
 * functions convert between a local time of day and the UTC HH:mm text of job-hold-until, using
 * today's date for the offset.
 */
#include "JobPane.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimeZone>
#include <QTime>

#include <algorithm>

#include "DialogTexts.h"
#include "QueueModel.h"

namespace {

// The "Print" popup's items and the job-hold-until each sends (a time for "At").
enum When { kNow, kAt, kHeld };

// A banner's name as the person reads it: "standard" as "Standard".
QString SheetText(const QString &keyword)
{
    // "none" gets the dialog's own text. Other keywords keep their spelling with the first letter
    // capitalised, for example "standard" becomes "Standard". An empty keyword is returned
    // unchanged.
    if (keyword == QLatin1String("none"))
        return DialogText("None");
    QString text = keyword;
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

std::string HoldUntilValue(const QTime &local)
{
    // The local time is placed on today's date and then converted. For example, 18:30 local at
    // UTC+2 gives "16:30".
    const QDateTime when(QDate::currentDate(), local);
    return when.toUTC().time().toString(QStringLiteral("HH:mm")).toStdString();
}

QTime HoldUntilLocalTime(const std::string &value)
{
    // HH:mm is tried first, then HH:mm:ss. Anything else, such as "no-hold" or a named period,
    // gives an invalid QTime. For example, "16:30" at UTC+2 yields 18:30.
    QTime utc = QTime::fromString(QString::fromStdString(value), QStringLiteral("HH:mm"));
    if (!utc.isValid())
        utc = QTime::fromString(QString::fromStdString(value), QStringLiteral("HH:mm:ss"));
    if (!utc.isValid())
        return {};
    return QDateTime(QDate::currentDate(), utc, QTimeZone::utc()).toLocalTime().time();
}

JobPane::JobPane(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    // Each label gets its field as buddy so the & mnemonic moves focus there. The label is
    // returned so the caller can change it afterwards.
    auto addRow = [this, form](const char *label, QWidget *buddy, QLayout *row) {
        auto *text = new QLabel(DialogText(label), this);
        text->setBuddy(buddy);
        form->addRow(text, row);
        return text;
    };
    priority_ = new QSpinBox(this);
    priority_->setObjectName("JobPriority");
    // The range is 1 to 100 with a default of 50, the same value load falls back on for a missing
    // or out-of-range priority.
    priority_->setRange(1, 100);
    priority_->setValue(50);
    auto *priorityRow = new QHBoxLayout;
    priorityRow->addWidget(priority_);
    priorityRow->addWidget(new QLabel(DialogText("(1 lowest, 100 highest)"), this));
    priorityRow->addStretch(1);
    addRow("&Priority:", priority_, priorityRow);

    when_ = new QComboBox(this);
    when_->setObjectName("HoldUntil");
    when_->addItems({DialogText("Now"), DialogText("At"), DialogText("On hold")});
    // Starts at the next full hour: 14:37 gives 15:00, and 23:xx wraps to 00:00.
    time_ = new QTimeEdit(QTime(QTime::currentTime().hour(), 0).addSecs(3600), this);
    time_->setObjectName("HoldTime");
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *whenRow = new QHBoxLayout;
    whenRow->addWidget(when_);
    whenRow->addWidget(time_);
    whenRow->addStretch(1);
    addRow("Print &at:", when_, whenRow);

    before_ = new QComboBox(this);
    before_->setObjectName("CoverBefore");
    after_ = new QComboBox(this);
    after_->setObjectName("CoverAfter");
    auto *coverRow = new QHBoxLayout;
    beforeLabel_ = new QLabel(DialogText("&Before:"), this);
    beforeLabel_->setBuddy(before_);
    afterLabel_ = new QLabel(DialogText("A&fter:"), this);
    afterLabel_->setBuddy(after_);
    QLabel *beforeLabel = beforeLabel_, *afterLabel = afterLabel_;
    coverRow->addWidget(beforeLabel);
    coverRow->addWidget(before_);
    coverRow->addWidget(afterLabel);
    coverRow->addWidget(after_);
    coverRow->addStretch(1);
    coverLabel_ = addRow("Cover pages:", before_, coverRow);
    // The cover row holds two fields, so its label drops the buddy addRow gave it. The Before and
    // After labels carry their own mnemonics.
    coverLabel_->setBuddy(nullptr);

    // This handler, setHold and setSheets all check loading_ and model_, so load's own setValue
    // calls, and edits made before any model is set, do not write.
    connect(priority_, &QSpinBox::valueChanged, this, [this](int n) {
        if (!loading_ && model_)
            model_->Set("job-priority", std::to_string(n));
    });
    connect(when_, &QComboBox::currentIndexChanged, this, [this] { setHold(); });
    connect(time_, &QTimeEdit::timeChanged, this, [this] { setHold(); });
    connect(before_, &QComboBox::currentIndexChanged, this, [this] { setSheets(); });
    connect(after_, &QComboBox::currentIndexChanged, this, [this] { setSheets(); });
    // Starts disabled because the popup starts on Now. setHold keeps the enabled state and the
    // tooltip in step after that.
    time_->setEnabled(false);
    time_->setToolTip(DialogText("Choose At to print at a time of day."));
}

void JobPane::setHold()
{
    // The time field's state is updated even while loading, so load can call setHold just to
    // refresh it.
    const bool at = when_->currentIndex() == kAt;
    time_->setEnabled(at);
    time_->setToolTip(at ? QString() : DialogText("Choose At to print at a time of day."));
    if (loading_ || model_ == nullptr)
        return;
    switch (when_->currentIndex()) {
    case kNow:
        model_->Set("job-hold-until", "no-hold");
        break;
    case kAt:
        // The time is converted to UTC text when it is chosen, using today's offset.
        model_->Set("job-hold-until", HoldUntilValue(time_->time()));
        break;
    default:
        model_->Set("job-hold-until", "indefinite");
    }
}

void JobPane::setSheets()
{
    // A popup with no current item, as happens while load clears and refills them, stops the
    // write, so job-sheets is set only as a complete before,after pair.
    if (loading_ || model_ == nullptr || before_->currentIndex() < 0 || after_->currentIndex() < 0)
        return;
    // For example, Standard before and None after sends "standard,none".
    model_->Set("job-sheets",
                (before_->currentData().toString() + QLatin1Char(',') + after_->currentData().toString()).toStdString());
}

void JobPane::load(QueueModel *model, const QStringList &sheets)
{
    model_ = model;
    // loading_ stays raised until the end, so the setters below emit their signals without writing
    // to the model.
    loading_ = true;
    // With a null model every value reads as empty, which shows priority 50, Now and the first
    // cover item.
    auto value = [model](const char *name) { return model ? model->Value(name) : std::string(); };
    const int priority = std::atoi(value("job-priority").c_str());
    // atoi gives 0 for empty or non-numeric text, which is outside 1 to 100, so 50 is shown.
    priority_->setValue(priority >= 1 && priority <= 100 ? priority : 50);

    const std::string hold = value("job-hold-until");
    // The time field keeps its earlier time unless the value parses. An empty value or "no-hold"
    // selects Now, a parsed time selects At, and any other value selects On hold.
    const QTime at = HoldUntilLocalTime(hold);
    if (at.isValid())
        time_->setTime(at);
    // Named periods (night, weekend ...) hold the job as well.
    when_->setCurrentIndex(hold.empty() || hold == "no-hold" ? kNow : at.isValid() ? kAt : kHeld);

    before_->clear();
    after_->clear();
    // A non-empty banner list always offers "none" first, so ["standard"] becomes ["none",
    // "standard"]. An empty list adds no items.
    QStringList offered = sheets;
    if (!offered.isEmpty() && !offered.contains(QStringLiteral("none")))
        offered.prepend(QStringLiteral("none"));
    for (const QString &sheet : offered) {
        before_->addItem(SheetText(sheet), sheet);
        after_->addItem(SheetText(sheet), sheet);
    }
    // job-sheets is read as "before,after". A missing after part falls back to "none", and an
    // unknown keyword selects item 0.
    const QStringList chosen = QString::fromStdString(value("job-sheets")).split(QLatin1Char(','));
    before_->setCurrentIndex(std::max(0, before_->findData(chosen.value(0))));
    after_->setCurrentIndex(std::max(0, after_->findData(chosen.value(1, QStringLiteral("none")))));
    // Covers are offered only when the queue lists banners. Otherwise every cover widget is
    // disabled, and the row label's tooltip says why.
    const bool covers = !offered.isEmpty();
    for (QWidget *w : std::initializer_list<QWidget *>{coverLabel_, beforeLabel_, afterLabel_, before_, after_})
        w->setEnabled(covers);
    coverLabel_->setToolTip(covers ? QString() : DialogText("Cover pages need a CUPS queue."));
    setHold(); // only the time field's state while loading
    loading_ = false;
}

std::vector<SummaryRow> JobPane::summary() const
{
    // The summary reads the widgets, not the model. For example, At with 18:30 in the time field
    // shows "At 18:30".
    QString when = when_->currentText();
    if (when_->currentIndex() == kAt)
        when += QLatin1Char(' ') + time_->time().toString(QStringLiteral("HH:mm"));
    std::vector<SummaryRow> rows{{DialogText("Priority"), QString::number(priority_->value())},
                                 {DialogText("Print at"), when}};
    // No cover items means the queue offered no banners, so the row is left out.
    if (before_->count() > 0)
        rows.push_back({DialogText("Cover pages"), before_->currentText() + QStringLiteral(" / ") + after_->currentText()});
    return rows;
}
