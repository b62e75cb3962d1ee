// The dialog's own panes beside the Color Options pane: Copies & Pages,
// Layout, Paper, Printer Features and Job, each a small widget over one
// QueueModel of the session's PPD.  Each change a person makes becomes a job
// option of the model; the command line's options preset the widgets.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CopiesPane.h"
#include "FeaturesPane.h"
#include "JobPane.h"
#include "LayoutPane.h"
#include "PaperPane.h"
#include "QueueModel.h"
#include "SummaryRow.h"

class JobPanes : public QObject {
    Q_OBJECT
public:
    // Builds the panes (empty until Load).
    explicit JobPanes(QWidget *parent);
    ~JobPanes() override;

    CopiesPane *copiesPane() const { return copies_; }
    PaperPane *paperPane() const { return paper_; }
    FeaturesPane *featuresPane() const { return features_; }
    LayoutPane *layoutPane() const { return layout_; }
    JobPane *jobPane() const { return job_; }

    // Fills the panes from ppd (the session's record, marked by the pane),
    // then applies options (NAME, VALUE) in order, as lp's -o, -n and -P
    // give them; sheets are the queue's cover pages.
    void Load(ppd_file_t *ppd, const std::vector<std::pair<std::string, std::string>> &options,
              const QStringList &sheets = {});
    // Empties the panes (no printer).
    void Clear();

    // The job options that go with Print, and those Save as Defaults stores
    // (the same, without what belongs to one job: copies, page ranges, when
    // it prints).  Collated copies are sent as collate=true, as lp needs it.
    std::map<std::string, std::string> jobOptions() const;
    std::map<std::string, std::string> savedOptions() const;
    // False while the page list is not one CUPS takes; why in problem().
    bool valid() const;
    QString problem() const;
    // The texts of the PPD options in conflict (empty: none).
    QStringList conflicts() const { return conflicts_; }
    // The panes' values for the summary, one list per pane, in chooser order.
    std::vector<std::pair<QString, std::vector<SummaryRow>>> summary() const;

    // The widget of a PPD option in the Paper or Printer Features pane; null
    // when the PPD has no such option.
    QComboBox *optionPopup(const std::string &keyword) const;
    QSpinBox *copiesBox() const { return copies_->copiesBox(); }
    QCheckBox *collateBox() const { return copies_->collateBox(); }
    QLineEdit *pagesField() const { return copies_->pagesField(); }
    QRadioButton *allPages() const { return copies_->allPages(); }
    QComboBox *orientationPopup() const { return paper_->orientationPopup(); }
    QLabel *conflictLabel() const { return features_->conflictLabel(); }

signals:
    // The page list became valid or invalid.
    void validityChanged(bool valid);

private:
    void refreshConflicts();

    std::unique_ptr<QueueModel> model_;
    CopiesPane *copies_ = nullptr;
    PaperPane *paper_ = nullptr;
    FeaturesPane *features_ = nullptr;
    LayoutPane *layout_ = nullptr;
    JobPane *job_ = nullptr;
    QStringList conflicts_;
};
