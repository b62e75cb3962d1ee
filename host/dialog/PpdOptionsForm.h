// A form of PPD options, one popup per option with the PPD's choices: the
// rows of the Paper and Printer Features panes.  A choice a person makes is
// marked in the QueueModel, so that libcups's constraints apply to it.
#pragma once

#include <QStringList>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "SummaryRow.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QueueModel;
struct QueueOption;

class PpdOptionsForm : public QWidget {
    Q_OBJECT
public:
    explicit PpdOptionsForm(QWidget *parent);

    // Empties the form and forgets the model.
    virtual void clear();
    // Adds a row for the model's option, labelled label (a mnemonic may be in it).
    QComboBox *addOption(QueueModel *model, const QueueOption &option, const QString &label);
    // Shows the model's marked choice in every popup.
    void showMarked();
    // Marks the options in conflict (⚠ before the label); their texts.
    QStringList markConflicts();
    // The label and the value of each popup row, in order.
    std::vector<SummaryRow> summary() const;
    QComboBox *popup(const std::string &keyword) const;
    QFormLayout *form() const;
    bool empty() const { return popups_.empty(); }

signals:
    // The person chose another item of a PPD option.
    void optionChosen();

protected:
    QueueModel *model_ = nullptr;
    bool loading_ = false;

private:
    std::map<std::string, QComboBox *> popups_;
    std::map<std::string, QLabel *> labels_;
};
