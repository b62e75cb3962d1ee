// The Printer Features pane: every PPD option that is neither the Color
// Options pane's nor a paper option, with a line naming the options that
// conflict.
#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QueueModel;
class PpdOptionsForm;

class FeaturesPane : public QWidget {
    Q_OBJECT
public:
    explicit FeaturesPane(QWidget *parent);
    void clear();
    void load(QueueModel *model);
    PpdOptionsForm *body() const { return body_; }
    // Shows the conflicts' names under the options (empty: none).
    void showConflicts(const QStringList &names);
    QLabel *conflictLabel() const { return conflicts_; }

private:
    PpdOptionsForm *body_ = nullptr;
    QLabel *conflicts_ = nullptr;
};
