/*
 * Builds the Paper pane from the model. Each paper option the model has gets a popup row through
 * PpdOptionsForm::addOption. An orientation popup follows the first keyword's place. The model's
 * values are then shown. An orientation choice goes straight to the model, while the PPD popups
 * report through the base form.
 */
#include "PaperPane.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include <algorithm>

#include "DialogTexts.h"
#include "QueueModel.h"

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

// The labels of the PPD's paper options, in kPaperOptionKeywords's order.
const char *const kPaperLabels[] = {"Paper &size:", "Paper s&ource:", "Paper &type:", "T&wo-sided:"};

} // namespace

void PaperPane::clear()
{
    // The base class removes every row, and removing a row deletes its widgets, so the orientation
    // pointer is dropped as well; load builds a new popup.
    PpdOptionsForm::clear();
    orientation_ = nullptr;
}

void PaperPane::load(QueueModel *model)
{
    clear();
    model_ = model;
    for (size_t k = 0; k < std::size(kPaperOptionKeywords); ++k) {
        if (const QueueOption *option = model->Find(kPaperOptionKeywords[k]))
            addOption(model, *option, DialogText(kPaperLabels[k]));
        // Orientation is added at k == 0, even when the model has no option for that keyword, so
        // it always sits right after the size row's place.
        if (k != 0)
            continue;
        orientation_ = new QComboBox(this);
        orientation_->setObjectName("Orientation");
        for (const auto &o : kOrientations)
            orientation_->addItem(DialogText(o.text), QString::fromLatin1(o.value));
        connect(orientation_, &QComboBox::currentIndexChanged, this, [this](int index) {
            // loading_ keeps the index set during load from being written back into the model.
            if (!loading_ && model_ && index >= 0)
                model_->Set("orientation-requested", orientation_->itemData(index).toString().toStdString());
        });
        auto *label = new QLabel(DialogText("O&rientation:"), this);
        label->setBuddy(orientation_);
        form()->addRow(label, orientation_);
    }
    loading_ = true;
    const int orientation = orientation_->findData(QString::fromStdString(model->Value("orientation-requested")));
    // A value that matches no item makes findData return -1, so the first item, Portrait, shows.
    orientation_->setCurrentIndex(std::max(0, orientation));
    loading_ = false;
    showMarked();
}
