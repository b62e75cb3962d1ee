// The Paper pane: the PPD's paper size, source, type and two-sided printing,
// and the orientation (orientation-requested).
#pragma once

#include "PpdOptionsForm.h"

class PaperPane : public PpdOptionsForm {
    Q_OBJECT
public:
    explicit PaperPane(QWidget *parent) : PpdOptionsForm(parent) {}
    void clear() override;
    // Builds the rows for the model's paper options and shows its values.
    void load(QueueModel *model);
    QComboBox *orientationPopup() const { return orientation_; }

private:
    QComboBox *orientation_ = nullptr;
};
