// The dialog's own panes beside the Color Options pane: Copies & Pages,
// Paper and Printer Features, over a QueueModel of the session's PPD.  Each
// change a person makes becomes a job option of the model; the command
// line's options preset the widgets.
#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QueueModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

// One row of the summary: a label and its value, under a pane's heading.
struct SummaryRow {
    QString label, value;
};

class JobPanes : public QObject {
    Q_OBJECT
public:
    // Builds the three panes (empty until Load).
    explicit JobPanes(QWidget *parent);
    ~JobPanes() override;

    QWidget *copiesPane() const { return copies_; }
    QWidget *paperPane() const { return paper_; }
    QWidget *featuresPane() const { return features_; }

    // Fills the panes from ppd (the session's record, marked by the pane),
    // then applies options (NAME, VALUE) in order, as lp's -o, -n and -P give them.
    void Load(ppd_file_t *ppd, const std::vector<std::pair<std::string, std::string>> &options);
    // Empties the panes (no printer).
    void Clear();

    // The job options that go with Print, and those Save as Defaults stores
    // (the same, without copies and page ranges, which belong to one job).
    std::map<std::string, std::string> jobOptions() const;
    std::map<std::string, std::string> savedOptions() const;
    // False while the page list is not one CUPS takes.
    bool valid() const;
    // The panes' values for the summary, one list per pane, in chooser order.
    std::vector<std::pair<QString, std::vector<SummaryRow>>> summary() const;

    // The widget of a PPD option in the Paper or Printer Features pane; null
    // when the PPD has no such option.
    QComboBox *optionPopup(const std::string &keyword) const;
    QSpinBox *copiesBox() const { return copiesBox_; }
    QCheckBox *collateBox() const { return collate_; }
    QLineEdit *pagesField() const { return pagesField_; }
    QRadioButton *allPages() const { return allPages_; }
    QComboBox *orientationPopup() const { return orientation_; }
    QLabel *conflictLabel() const { return conflicts_; }

signals:
    // The page list became valid or invalid.
    void validityChanged(bool valid);

private:
    void setOption(const std::string &keyword, int index);
    void refreshConflicts();
    void checkPages();
    QComboBox *addPopup(QWidget *pane, const QueueOption &option);
    void clearPane(QWidget *pane);

    std::unique_ptr<QueueModel> model_;
    QWidget *copies_ = nullptr;
    QWidget *paper_ = nullptr;
    QWidget *features_ = nullptr;
    QWidget *featuresBody_ = nullptr;
    QSpinBox *copiesBox_ = nullptr;
    QCheckBox *collate_ = nullptr;
    QRadioButton *allPages_ = nullptr;
    QRadioButton *rangePages_ = nullptr;
    QLineEdit *pagesField_ = nullptr;
    QLabel *pagesError_ = nullptr;
    QComboBox *orientation_ = nullptr;
    QLabel *conflicts_ = nullptr;
    std::map<std::string, QComboBox *> popups_;
    std::map<std::string, QLabel *> labels_;
    bool valid_ = true;
    bool loading_ = false;
};
