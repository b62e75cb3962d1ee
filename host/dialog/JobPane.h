// The Job pane: the job's priority (job-priority), when it prints
// (job-hold-until: now, at a time of day, or held) and its cover pages
// (job-sheets, from the banners the queue offers).
#pragma once

#include <QStringList>
#include <QTime>
#include <QWidget>

#include <vector>

#include "SummaryRow.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTimeEdit;
class QueueModel;

// job-hold-until for a local time of day: CUPS takes HH:MM in UTC.
std::string HoldUntilValue(const QTime &local);
// The local time of day of a job-hold-until HH:MM[:SS] (UTC); invalid for other values.
QTime HoldUntilLocalTime(const std::string &value);

class JobPane : public QWidget {
    Q_OBJECT
public:
    explicit JobPane(QWidget *parent);
    // Shows the model's values; sheets are the queue's job-sheets-supported
    // (empty: no cover pages to offer).
    void load(QueueModel *model, const QStringList &sheets);
    std::vector<SummaryRow> summary() const;

    QSpinBox *priorityBox() const { return priority_; }
    QComboBox *whenPopup() const { return when_; }
    QTimeEdit *timeEdit() const { return time_; }
    QComboBox *coverBefore() const { return before_; }
    QComboBox *coverAfter() const { return after_; }

private:
    void setHold();
    void setSheets();

    QueueModel *model_ = nullptr;
    QSpinBox *priority_ = nullptr;
    QComboBox *when_ = nullptr;
    QTimeEdit *time_ = nullptr;
    QLabel *coverLabel_ = nullptr;
    QLabel *beforeLabel_ = nullptr;
    QLabel *afterLabel_ = nullptr;
    QComboBox *before_ = nullptr;
    QComboBox *after_ = nullptr;
    bool loading_ = false;
};
