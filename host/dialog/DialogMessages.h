// The dialog's message boxes for a failure: a headline that says what
// failed, the reason in the box's text, and a standard button.
#pragma once

#include <QMessageBox>

#include "HostError.h"

// A warning box over parent (null: a window of its own) for the failure.
QMessageBox *CreateFailureBox(QWidget *parent, const HostError &error, QMessageBox::StandardButton button);
