// The Copies & Pages pane: how many copies, collated or not, and which
// pages, as lp's -n, -o collate and -P give them.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "SummaryRow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QueueModel;

// What is wrong with a page list a person typed, in the user's language;
// empty when CUPS can print it.
QString PageListProblem(const QString &text);

class CopiesPane : public QWidget {
    Q_OBJECT
public:
    explicit CopiesPane(QWidget *parent);

    // Shows what the model's job options say (null: the defaults).
    void load(QueueModel *model);
    // False while the page list is not one CUPS takes; problem() says why.
    bool valid() const { return valid_; }
    QString problem() const;
    std::vector<SummaryRow> summary() const;

    QSpinBox *copiesBox() const { return copies_; }
    QCheckBox *collateBox() const { return collate_; }
    QLineEdit *pagesField() const { return pagesField_; }
    QRadioButton *allPages() const { return allPages_; }

signals:
    void validityChanged(bool valid);

private:
    void checkPages();

    QueueModel *model_ = nullptr;
    QSpinBox *copies_ = nullptr;
    QCheckBox *collate_ = nullptr;
    QRadioButton *allPages_ = nullptr;
    QRadioButton *rangePages_ = nullptr;
    QLineEdit *pagesField_ = nullptr;
    QLabel *pagesError_ = nullptr;
    bool valid_ = true;
    bool loading_ = false;
};
