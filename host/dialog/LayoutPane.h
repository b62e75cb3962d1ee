// The Layout pane: pages per sheet (number-up) and their order
// (number-up-layout), odd or even pages only (page-set), reverse order
// (outputorder) and scale to fit (fit-to-page), as CUPS's job options.
#pragma once

#include <QWidget>

#include <vector>

#include "SummaryRow.h"

class QCheckBox;
class QComboBox;
class QueueModel;

class LayoutPane : public QWidget {
    Q_OBJECT
public:
    explicit LayoutPane(QWidget *parent);
    // Shows the model's values (null: the defaults).
    void load(QueueModel *model);
    std::vector<SummaryRow> summary() const;

    QComboBox *pagesPerSheet() const { return numberUp_; }
    QComboBox *pageOrder() const { return order_; }
    QComboBox *pageSet() const { return pageSet_; }
    QCheckBox *reverseBox() const { return reverse_; }
    QCheckBox *fitBox() const { return fit_; }

private:
    void setOption(const char *name, const std::string &value);
    void showOrderState();

    QueueModel *model_ = nullptr;
    QComboBox *numberUp_ = nullptr;
    QComboBox *order_ = nullptr;
    QComboBox *pageSet_ = nullptr;
    QCheckBox *reverse_ = nullptr;
    QCheckBox *fit_ = nullptr;
    bool loading_ = false;
};
