// The desktop print dialog: a printer chooser, a pane chooser (the pane, the
// dialog's own panes and the summary), the pane's area and the dialog's
// buttons.  The pane comes from its bundle through the host library, as in
// every host; the area shows the toolkit's model of the pane through a
// ViewMirror.  A queue of another model keeps the dialog's own panes.
#pragma once

#include <QDialog>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <Printing/PDE.h>

#include "ControlView.h"
#include "CupsPrint.h"
#include "CupsPrinter.h"
#include "GreyedTooltips.h"
#include "HostError.h"
#include "HostSession.h"
#include "JobOptions.h"
#include "JobPanes.h"
#include "ModalWindow.h"
#include "PanePlugin.h"

class PreviewPane;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

struct DialogOptions {
    std::string queue;     // a CUPS queue, or
    std::string ppd;       // a PPD file (no scheduler needed)
    std::string deviceURI; // with ppd
    std::string home;      // the profile list's home folder
    std::string bundle;    // the plug-in bundle (default: next to the program)
    std::string file;      // the file Print sends ("-": standard input); empty: chosen in the dialog
    // lp's -n, -P and -o, in order, as job option names and values: the
    // pane's keys go into the ticket, the others preset the dialog's panes.
    std::vector<std::pair<std::string, std::string>> jobOptions;
};

// A job as Print sends it: the queue, the file and every job option (the
// pane's ticket, the dialog's panes, the queue's saved options).
struct DialogJob {
    std::string queue; // empty when Print cannot send (no queue or no file)
    std::string file;
    std::vector<std::pair<std::string, std::string>> options;
};

class PrintDialog : public QDialog {
    Q_OBJECT
public:
    // The pane's area: the host's pane of 440 x 310, inset in the area's
    // window so that it does not sit at the window's corner.
    static constexpr int kPaneWidth = 440, kPaneHeight = 310, kPaneInset = 8;

    explicit PrintDialog(QWidget *parent = nullptr);
    ~PrintDialog() override;

    // Loads the pane and starts it for the options' printer; false with the
    // status and reason when that cannot be done.
    bool start(const DialogOptions &options, HostError &error);

    // For hosts and tests.
    QString paneMessage() const;
    // The line under the pane when the printer did not answer the last walk
    // of its profiles (empty otherwise).
    QString walkNote() const;
    QPushButton *saveButton() const { return save_; }
    QPushButton *savePresetButton() const { return savePreset_; }
    QPushButton *deletePresetButton() const { return deletePreset_; }
    QComboBox *printers() const { return printers_; }
    QPushButton *openButton() const { return open_; }
    // Where further buttons go in the button row, after Help.
    QHBoxLayout *extraButtons() const { return extraButtons_; }
    // The job Print would send now, the pane's choices written into its
    // ticket first (the pane hears no Print command).
    DialogJob printJob();
    // The document Print sends; empty when none is chosen yet.
    const std::string &document() const { return options_.file; }
    // The question Print asks about conflicting options while it is open.
    QMessageBox *conflictQuestion() const { return conflictQuestion_; }
    // True when the chosen queue is not of the pane's model.
    bool otherModel() const { return otherModel_; }
    WindowRef paneWindow() const { return window_; }
    ControlRef hostPane() const { return hostPane_; }
    ViewMirror &mirror() { return mirror_; }
    ModalWindows &modalWindows() { return *modal_; }
    QWidget *paneArea() const { return paneArea_; }
    QPushButton *printButton() const { return print_; }
    QComboBox *paneChooser() const { return paneChooser_; }
    QStackedWidget *pages() const { return pages_; }
    QTreeWidget *summary() const { return summary_; }
    JobPanes *jobPanes() const { return jobPanes_; }
    PreviewPane *previewPane() const { return preview_; }
    QPushButton *printToFileButton() const { return printToFile_; }
    // The chooser's line on the chosen queue: state, location and model.
    QLabel *printerState() const { return printerState_; }
    QString status() const;
    // The job Print sent last (0: none).
    int lastJob() const { return lastJob_; }

public slots:
    void print();
    // Makes file the document Print sends, and names it in the title.
    void setDocument(const QString &file);
    // A file chooser for the documents CUPS can print.
    void openDocument();
    void saveDefaults();
    // Saves what the printer would receive for the file, with the panes'
    // and the pane's choices, to path (Print to File…).
    bool printToFile(const QString &path);
    void choosePrintToFile();
    // Saves the pane's choices with the paper and layout as the preset
    // QUEUE/NAME and lists it in the chooser; Delete Preset removes the
    // chosen preset.
    void savePreset(const std::string &name);
    void deletePreset();
    void cancel();
    void help();
    // 0 the pane, 1 its summary, then the dialog's panes: 2 Copies & Pages,
    // 3 Paper, 4 Printer Features, 5 Layout, 6 Job, 7 Preview.
    void showPane(int index);
    void reject() override;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Sends the job; the conflicts were asked about.
    void send();
    // The job's extras as lp would send them: the panes' options as flags, the
    // queue's saved options and the PPD; flags and saved are filled and
    // pointed to.
    CupsJobExtras jobExtras(JobOptions &flags, std::map<std::string, std::string> &saved) const;
    // Closes and ends the pane and disposes of its window, keeping the
    // session (a queue of another model keeps its PPD for the job panes).
    void endPane();
    // Runs Prologue and Initialize for the printer (a queue's or the PPD's).
    bool startPane(const std::string &queue, HostError &error);
    // Closes and ends the pane and disposes of its window.
    void stopPane();
    void choosePrinter(int index);
    void fillSummary();
    // The dialog's panes for the session's PPD, and the chooser's state line.
    void startJobPanes();
    void showQueueState();
    void updatePrintButton();
    void setStatus(const QString &text);
    // Shows the message and lets it paint before a blocking printer walk;
    // the wait ends (input made meanwhile dropped) with endWait.
    void announceWalk();
    void beginWait();
    void endWait();
    void fitToScreen();
    void showOtherModel();
    // The chooser's line for the queue chosen, whatever came of opening it.
    void showQueueLine(const QString &queue);
    void showFailure(const HostError &error);
    // Shows or hides the walk note from what the pane's last walk left in
    // the session.
    void showWalkNote();
    // The job's options in the order they apply: the queue's saved ones
    // that are job or PPD options, the command line's, then the panes'.
    std::vector<std::pair<std::string, std::string>> layoutOptions() const;

    DialogOptions options_;
    ViewMirror mirror_;
    std::unique_ptr<ModalWindows> modal_;
    LoadedPane pane_;
    bool paneLoaded_ = false;
    std::unique_ptr<CupsPrinter> queue_;
    std::unique_ptr<HostSession> session_;
    PMPDEContext context_ = nullptr;
    bool initialized_ = false;
    WindowRef window_ = nullptr;
    ControlRef hostPane_ = nullptr;
    int lastJob_ = 0;
    bool waiting_ = false;
    bool otherModel_ = false; // a printer of another model: the dialog's panes only

    QComboBox *printers_ = nullptr;
    QComboBox *paneChooser_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    QWidget *paneArea_ = nullptr;
    QTreeWidget *summary_ = nullptr;
    QLabel *status_ = nullptr;
    QLabel *printerState_ = nullptr;
    JobPanes *jobPanes_ = nullptr;
    bool canPrint_ = false;
    QLabel *paneMessage_ = nullptr; // why the pane area is empty
    QLabel *walkNote_ = nullptr;    // why the last walk could not read the printer's profiles
    QString walkStatus_;            // the status line while a walk runs
    QPushButton *print_ = nullptr;
    QPushButton *save_ = nullptr;
    PreviewPane *preview_ = nullptr;
    QPushButton *printToFile_ = nullptr;
    QPushButton *savePreset_ = nullptr;
    QPushButton *deletePreset_ = nullptr;
    std::string warnedProfiles_; // the unreachable profiles the last Print said
    QPushButton *open_ = nullptr;
    QHBoxLayout *extraButtons_ = nullptr;
    QMessageBox *conflictQuestion_ = nullptr;
    GreyedTooltips tooltips_;
};
