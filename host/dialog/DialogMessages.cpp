/*
 * Builds the message box for a failure, with a headline chosen by the error's status and the
 * error's message as the box's informative text.
 */
#include "DialogMessages.h"

#include "DialogTexts.h"

QMessageBox *CreateFailureBox(QWidget *parent, const HostError &error, QMessageBox::StandardButton button)
{
    // Shown as a warning over a parent window, or as critical when the box has no parent.
    auto *box = new QMessageBox(parent != nullptr ? QMessageBox::Warning : QMessageBox::Critical, DialogText("Print"),
                                DialogFailureText(error.status), button, parent);
    box->setObjectName("FailureMessage");
    // The reason begins in lower case, as the hosts' one-line messages do.
    QString reason = QString::fromStdString(error.message);
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    // For example, "queue not found" becomes "Queue not found.".
    if (!reason.isEmpty() && !reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    box->setInformativeText(reason);
    return box;
}
