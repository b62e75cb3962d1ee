/*
 * Shows the printer's options that IsPaperOption does not claim, in a scrolling PpdOptionsForm
 * with a conflict label below it. load() clears and rebuilds the form from the model each time,
 * and showConflicts() rewrites the label from the names it is given.
 */
#include "FeaturesPane.h"

#include <QFormLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "DialogTexts.h"
#include "PpdOptionsForm.h"
#include "QueueModel.h"

FeaturesPane::FeaturesPane(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent; setWidget makes the scroll area its owner.
    body_ = new PpdOptionsForm(nullptr);
    scroll->setWidget(body_);
    conflicts_ = new QLabel(this);
    conflicts_->setObjectName("ConflictLabel");
    conflicts_->setWordWrap(true);
    // The stretch of 1 gives the spare height to the scroll area and keeps the label at the
    // bottom.
    column->addWidget(scroll, 1);
    column->addWidget(conflicts_);
}

void FeaturesPane::clear()
{
    body_->clear();
    conflicts_->clear();
}

void FeaturesPane::load(QueueModel *model)
{
    // Clearing first keeps a second load() from adding every row again.
    clear();
    for (const QueueOption &option : model->options())
        if (!IsPaperOption(option.keyword))
            body_->addOption(model, option, DialogText("%1:").arg(QString::fromStdString(option.text)));
    // A form with no rows gets one explanatory line instead.
    if (body_->empty())
        body_->form()->addRow(new QLabel(DialogText("This printer has no other options."), body_));
    body_->showMarked();
}

void FeaturesPane::showConflicts(const QStringList &names)
{
    // An empty list clears the label. ["Duplex", "PageSize"] gives "These options conflict:
    // Duplex, PageSize."
    conflicts_->setText(names.isEmpty() ? QString()
                                        : DialogText("These options conflict: %1.").arg(names.join(QStringLiteral(", "))));
}
