// The print dialog's window and what its own buttons do.
#include "PrintDialog.h"

#include "AccessibleNames.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include <cups/cups.h>
#include <cups/ppd.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "CupsDefaults.h"
#include "CupsPrint.h"
#include "DialogMessages.h"
#include "DialogTexts.h"
#include "HostStrings.h"
#include "PaneChoices.h"
#include "PaneKeys.h"
#include "PreviewPane.h"
#include "PrintToFile.h"
#include "PresetActions.h"
#include "ProfileJob.h"
#include "QueueStates.h"
#include "WheelGuard.h"
#include "TicketJson.h"

namespace {

// The commands a print dialog sends its window, as the pane expects them.
constexpr UInt32 kCommandPrint = FourCC("ok  ");
constexpr UInt32 kCommandCancel = FourCC("not!");
constexpr UInt32 kCommandHelp = FourCC("help");

// The dialog's panes after the pane's: stack page and chooser title.
const struct {
    int page;
    const char *title;
} kJobPanes[] = {{2, "Copies & Pages"}, {5, "Layout"}, {3, "Paper"}, {4, "Printer Features"}, {6, "Job"},
                 {7, "Preview"}};

// The documents CUPS's filters print, for the file chooser.
const char kDocumentFilter[] = "*.pdf *.ps *.eps *.png *.jpg *.jpeg *.tif *.tiff *.gif *.pnm *.txt";

// The local file a drag carries, or empty.
QString DroppedFile(const QMimeData *data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return {};
    const QString file = data->urls().front().toLocalFile();
    return QFileInfo(file).isFile() ? file : QString();
}

// While the printer walk blocks the dialog: a busy cursor, and the clicks
// and keys a person makes meanwhile are dropped when it ends rather than
// carried out afterwards.
class DropInputFilter : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ShortcutOverride:
            return true;
        default:
            return false;
        }
    }
};

// The pane's scroll area asks for room for the whole pane; it scrolls only
// when the window is made smaller than that.
class PaneScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override
    {
        return widget() ? widget()->sizeHint() + QSize(2 * frameWidth(), 2 * frameWidth()) : QScrollArea::sizeHint();
    }
};

} // namespace

void PrintDialog::beginWait()
{
    if (waiting_)
        return;
    waiting_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// The input that queued up during the wait is delivered to a filter that
// drops it, then the cursor comes back.
void PrintDialog::endWait()
{
    if (!waiting_)
        return;
    waiting_ = false;
    DropInputFilter drop;
    qApp->installEventFilter(&drop);
    QApplication::processEvents();
    QApplication::processEvents();
    qApp->removeEventFilter(&drop);
    QApplication::restoreOverrideCursor();
}

PrintDialog::PrintDialog(QWidget *parent)
    : QDialog(parent), modal_(std::make_unique<ModalWindows>(mirror_, this)), tooltips_(mirror_)
{
    setWindowTitle(DialogText("Print"));
    setAcceptDrops(true);
    new WheelGuard(this);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *printerLabel = new QLabel(DialogText("P&rinter:"), this);
    printers_ = new QComboBox(this);
    printers_->setMinimumContentsLength(24);
    printerLabel->setBuddy(printers_);
    printers_->setAccessibleName(NameFromLabel(printerLabel->text()));
    top->addWidget(printerLabel);
    top->addWidget(printers_, 1);
    layout->addLayout(top);
    printerState_ = new QLabel(this);
    printerState_->setObjectName("PrinterState");
    printerState_->setWordWrap(true);
    layout->addWidget(printerState_);

    paneChooser_ = new QComboBox(this);
    paneChooser_->setAccessibleName(DialogText("Pane")); // no label beside it names it
    layout->addWidget(paneChooser_, 0, Qt::AlignHCenter);

    // The pane keeps its size; when the window is smaller than it (a large
    // scale factor on a small screen) the pane scrolls, so that the
    // dialog's buttons stay on the screen.
    pages_ = new QStackedWidget(this);
    auto *paneScroll = new PaneScroll(pages_);
    paneScroll->setFrameShape(QFrame::NoFrame);
    paneScroll->setFocusPolicy(Qt::NoFocus); // no silent Tab stop around the pane
    paneScroll->setWidgetResizable(true);
    auto *panePage = new QWidget;
    auto *paneLayout = new QVBoxLayout(panePage);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneArea_ = new QWidget(panePage);
    paneArea_->setFixedSize(kPaneWidth + 2 * kPaneInset, kPaneHeight + 2 * kPaneInset);
    UsePaneFont(paneArea_);
    paneLayout->addWidget(paneArea_, 0, Qt::AlignHCenter | Qt::AlignTop);
    walkNote_ = new QLabel(DialogText("The printer did not answer; showing the profiles known so far."), panePage);
    walkNote_->setObjectName("WalkNote");
    walkNote_->setWordWrap(true);
    walkNote_->setAlignment(Qt::AlignHCenter);
    walkNote_->hide();
    paneLayout->addWidget(walkNote_);
    paneMessage_ = new QLabel(paneArea_);
    paneMessage_->setWordWrap(true);
    paneMessage_->setAlignment(Qt::AlignCenter);
    paneMessage_->setGeometry(kPaneInset, kPaneInset, kPaneWidth, kPaneHeight);
    paneMessage_->hide();
    paneScroll->setWidget(panePage);
    paneScroll->setMinimumSize(120, 80);
    summary_ = new QTreeWidget(pages_);
    summary_->setColumnCount(2);
    summary_->setAccessibleName(DialogText("Summary"));
    summary_->setHeaderLabels({DialogText("Option"), DialogText("Setting")});
    summary_->setRootIsDecorated(false);
    summary_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    pages_->addWidget(paneScroll);
    pages_->addWidget(summary_);
    jobPanes_ = new JobPanes(pages_);
    for (QWidget *pane : std::initializer_list<QWidget *>{jobPanes_->copiesPane(), jobPanes_->paperPane(),
                                                         jobPanes_->featuresPane(), jobPanes_->layoutPane(),
                                                         jobPanes_->jobPane()})
        pages_->addWidget(pane);
    preview_ = new PreviewPane(pages_);
    pages_->addWidget(preview_);
    connect(jobPanes_, &JobPanes::validityChanged, this, &PrintDialog::updatePrintButton);
    layout->addWidget(pages_, 1);

    status_ = new QLabel(this);
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto *buttons = new QHBoxLayout;
    auto *helpButton = new QPushButton(DialogText("&Help"), this);
    open_ = new QPushButton(DialogText("&Open…"), this);
    open_->setObjectName("OpenButton");
    save_ = new QPushButton(DialogText("Save as &Defaults"), this);
    savePreset_ = new QPushButton(DialogText("Save as Pre&set…"), this);
    deletePreset_ = new QPushButton(DialogText("Dele&te Preset"), this);
    printToFile_ = new QPushButton(DialogText("Print to &File…"), this);
    auto *cancelButton = new QPushButton(DialogText("&Cancel"), this);
    print_ = new QPushButton(DialogText("&Print"), this);
    // Screen readers read the names without the mnemonic marks ("印刷(&P)").
    for (QPushButton *b : {helpButton, open_, save_, savePreset_, deletePreset_, printToFile_, cancelButton, print_})
        b->setAccessibleName(NameFromLabel(b->text()));
    for (QPushButton *b : {helpButton, open_, save_, savePreset_, deletePreset_, printToFile_, cancelButton})
        b->setAutoDefault(false);
    print_->setDefault(true);
    buttons->addWidget(helpButton);
    extraButtons_ = new QHBoxLayout;
    buttons->addLayout(extraButtons_);
    buttons->addStretch(1);
    buttons->addWidget(open_);
    buttons->addWidget(save_);
    buttons->addWidget(savePreset_);
    buttons->addWidget(deletePreset_);
    buttons->addWidget(printToFile_);
    buttons->addWidget(cancelButton);
    buttons->addWidget(print_);
    layout->addLayout(buttons);
    setSizeGripEnabled(true);

    connect(helpButton, &QPushButton::clicked, this, &PrintDialog::help);
    connect(open_, &QPushButton::clicked, this, &PrintDialog::openDocument);
    connect(save_, &QPushButton::clicked, this, &PrintDialog::saveDefaults);
    connect(printToFile_, &QPushButton::clicked, this, &PrintDialog::choosePrintToFile);
    connect(savePreset_, &QPushButton::clicked, this,
            [this] { AskPresetName(this, [this](const std::string &name) { savePreset(name); }); });
    connect(deletePreset_, &QPushButton::clicked, this, &PrintDialog::deletePreset);
    connect(cancelButton, &QPushButton::clicked, this, &PrintDialog::cancel);
    connect(print_, &QPushButton::clicked, this, &PrintDialog::print);
    connect(paneChooser_, &QComboBox::activated, this,
            [this](int row) { showPane(paneChooser_->itemData(row).toInt()); });
    connect(printers_, &QComboBox::activated, this, &PrintDialog::choosePrinter);

    // The Manage Profile button walks the printer before its window opens.
    connect(&mirror_, &ViewMirror::inputStarting, this, [this](ControlRef control) {
        CFStringRef name = TKGetControlName(control);
        if (name != nullptr && CFEqual(name, CFSTR("ManageProfileButton")))
            announceWalk();
    });
    connect(&mirror_, &ViewMirror::inputDone, this, [this](ControlRef) {
        endWait();
        showWalkNote();
        if (status_->text() == walkStatus_)
            setStatus(QString());
    });
    connect(modal_.get(), &ModalWindows::opening, this, [this] {
        endWait();
        showWalkNote();
        setStatus(QString());
    });
}

PrintDialog::~PrintDialog()
{
    stopPane();
    modal_.reset();
    if (paneLoaded_)
        PaneRelease(pane_);
}

bool PrintDialog::start(const DialogOptions &options, HostError &error)
{
    options_ = options;
    if (!options.home.empty())
        PMHostSetUserHomeDirectory(options.home.c_str());
    if (!PaneLoad(options.bundle.empty() ? PaneDefaultBundle() : options.bundle, pane_, error))
        return false;
    paneLoaded_ = true;
    if (!options.file.empty())
        setDocument(QString::fromStdString(options.file));
    if (!options.ppd.empty()) {
        printers_->addItem(DialogText("%1 (PPD file)").arg(QString::fromStdString(options.ppd)));
        printers_->setEnabled(false);
    } else {
        std::vector<QueueState> queues = CupsQueueStates();
        const QString wanted = QString::fromStdString(options.queue);
        auto named = [&](const QueueState &q) { return q.name == wanted; };
        if (!wanted.isEmpty() && std::none_of(queues.begin(), queues.end(), named)) {
            QueueState unknown;
            unknown.name = wanted;
            queues.insert(queues.begin(), unknown);
        }
        for (const QueueState &q : queues) {
            printers_->addItem(q.name);
            printers_->setItemData(printers_->count() - 1, DescribeQueue(q), Qt::ToolTipRole);
        }
        if (!options.queue.empty())
            printers_->setCurrentText(wanted);
        if (queues.empty()) {
            // No queue: either none is set up, or the scheduler does not answer.
            HostError reach;
            http_t *http = CupsConnect(5, reach);
            if (http == nullptr)
                return HostFail(error, kHostBadInput, reach.message);
            httpClose(http);
            return HostFail(error, kHostBadInput, "no printer is set up on the CUPS scheduler " + CupsSchedulerName());
        }
    }
    bool started = startPane(options.ppd.empty() ? printers_->currentText().toStdString() : std::string(), error);
    // Without --printer, a default queue of another model gives way to the
    // first queue of this one; with none, the default stays, with the
    // dialog's own panes only.
    if (started && otherModel_ && options.ppd.empty() && options.queue.empty()) {
        bool found = false;
        for (int i = 1; i < printers_->count() && !found; ++i) {
            stopPane();
            HostError other;
            if (startPane(printers_->itemText(i).toStdString(), other) && !otherModel_) {
                printers_->setCurrentIndex(i);
                found = true;
            }
        }
        if (!found) {
            stopPane();
            started = startPane(printers_->itemText(0).toStdString(), error);
        }
    }
    if (!started)
        showQueueLine(printers_->currentText());
    fitToScreen();
    return started;
}

// The dialog's natural size, within the screen it is on.
void PrintDialog::fitToScreen()
{
    // Lines shown since the last layout pass (the queue's state, the walk's
    // note) are not in the layout's cached hint yet.
    for (QWidget *w : {static_cast<QWidget *>(pages_), static_cast<QWidget *>(printerState_), static_cast<QWidget *>(status_)})
        w->updateGeometry();
    if (layout() != nullptr)
        layout()->invalidate();
    QSize size = sizeHint().expandedTo(minimumSizeHint());
    // Word-wrapped lines (the queue's state, the walk's note) need the height
    // they take at this width, which the plain size hint leaves out.
    if (layout() != nullptr && layout()->hasHeightForWidth())
        size.setHeight(std::max(size.height(), layout()->totalHeightForWidth(size.width())));
    if (QScreen *s = screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(16, 48));
    resize(size);
}

// A printer of another model: the pane area says the colour options are for
// the pane's model; copies, pages, paper and the other panes work as for
// any queue, and Print sends them without the pane's options.
void PrintDialog::showOtherModel()
{
    otherModel_ = true;
    paneMessage_->setText(DialogText("Color Options are for ORVEN QV17 printers; this printer is another model. "
                                     "Copies, pages, layout and paper are in the other panes."));
    paneMessage_->show();
    paneMessage_->raise();
    startJobPanes();
    showQueueState();
    canPrint_ = queue_ != nullptr;
    save_->setEnabled(false);
    save_->setToolTip(DialogText("Saving defaults is for ORVEN QV17 printers."));
    savePreset_->setEnabled(false);
    deletePreset_->setEnabled(false);
    updatePrintButton();
    showPane(0);
}

// Builds the session for the printer and runs Prologue and Initialize into a
// host pane that sits inset in its window, as a dialog's layout puts it.
bool PrintDialog::startPane(const std::string &queue, HostError &error)
{
    otherModel_ = false;
    paneMessage_->hide();
    printerState_->clear();
    HostPrinter printer{"QV17", options_.ppd, "the PPD file " + options_.ppd, options_.deviceURI};
    if (!queue.empty()) {
        queue_ = std::make_unique<CupsPrinter>();
        if (!queue_->Open(queue, error))
            return false;
        printer = queue_->AsHostPrinter();
    }
    session_ = std::make_unique<HostSession>();
    if (!session_->Open(printer, error))
        return false;
    if (!CheckPaneChoices(session_->ppd(), options_.jobOptions, error))
        return false;
    if (queue_)
        queue_->StartTicket(session_->ppd(), session_->ticket());
    // A pane option given on the command line, as a saved default.
    for (const auto &[name, value] : options_.jobOptions)
        if (IsPaneTicketKey(name))
            ProfileSetTicketValue(session_->ppd(), session_->ticket(), name, value);

    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 width = 0, height = 0;
    if (pane_.pde->Prologue(&context_, &creator, &kind, &title, &width, &height) != noErr)
        return HostFail(error, kHostPaneFailed, "the pane could not start (Prologue failed)");
    paneChooser_->clear();
    paneChooser_->addItem(QStringFromCF(title), 0);
    for (const auto &pane : kJobPanes)
        paneChooser_->addItem(DialogText(pane.title), pane.page);
    paneChooser_->addItem(DialogText("Summary"), 1);

    Rect content = {0, 0, SInt16(kPaneHeight + 2 * kPaneInset), SInt16(kPaneWidth + 2 * kPaneInset)};
    Rect paneBounds = {kPaneInset, kPaneInset, SInt16(kPaneInset + std::min<UInt32>(height, kPaneHeight)),
                       SInt16(kPaneInset + std::min<UInt32>(width, kPaneWidth))};
    CreateNewWindow(0, 0, &content, &window_);
    CreateUserPaneControl(window_, &paneBounds, 0, &hostPane_);
    ControlRef root = nullptr;
    GetRootControl(window_, &root);
    mirror_.mirror(root, paneArea_, paneChooser_);

    announceWalk();
    PMPDEFlags flags = 0;
    OSStatus status = pane_.pde->Initialize(context_, &flags, nullptr, hostPane_, session_->session());
    initialized_ = true;
    endWait();
    setStatus(QString());
    // A queue of another model still prints with the dialog's panes; a PPD
    // file of another model has nothing to show.
    if (status == -1 && queue.empty())
        return HostFail(error, kHostOtherModel,
                        printer.ppdLabel + " is not for the supported printer model (\"ORVEN QV17 PPD\")");
    if (status == -1) {
        endPane();
        showOtherModel();
        return true;
    }
    if (!PaneCheckResources(error))
        return false;
    ShowWindow(window_);
    TKDrawWindow(window_);
    tooltips_.refresh(window_);
    showWalkNote();
    startJobPanes();
    showQueueState();
    mirror_.orderTabs(root);
    bool canPrint = queue_ != nullptr;
    canPrint_ = canPrint;
    save_->setEnabled(canPrint);
    save_->setToolTip(QString());
    savePreset_->setEnabled(canPrint);
    std::string presetQueue, presetName;
    deletePreset_->setEnabled(canPrint && SplitPresetEntry(queue, presetQueue, presetName));
    warnedProfiles_.clear();
    updatePrintButton();
    save_->setToolTip(canPrint_ ? QString() : DialogText("Printing and saving defaults need a CUPS queue."));
    showPane(0);
    return true;
}

void PrintDialog::stopPane()
{
    endPane();
    walkNote_->hide();
    // The panes' model points into the session's PPD record.
    jobPanes_->Clear();
    session_.reset();
    queue_.reset();
    otherModel_ = false;
}

void PrintDialog::endPane()
{
    if (context_ != nullptr) {
        if (initialized_)
            pane_.pde->Close(context_);
        pane_.pde->Terminate(context_, noErr);
    }
    context_ = nullptr;
    initialized_ = false;
    if (window_ != nullptr) {
        ControlRef root = nullptr;
        GetRootControl(window_, &root);
        mirror_.unmirror(root);
        DisposeWindow(window_);
    }
    window_ = nullptr;
    hostPane_ = nullptr;
}

// Another queue: the pane starts again for that printer.
void PrintDialog::choosePrinter(int index)
{
    if (!options_.ppd.empty() || index < 0)
        return;
    stopPane();
    HostError error;
    if (startPane(printers_->itemText(index).toStdString(), error))
        return;
    stopPane();
    showQueueLine(printers_->itemText(index));
    canPrint_ = false;
    save_->setEnabled(false);
    savePreset_->setEnabled(false);
    deletePreset_->setEnabled(false);
    updatePrintButton();
    showFailure(error);
}

// A message box over the dialog with what failed and why; the dialog stays
// open.
void PrintDialog::showFailure(const HostError &error)
{
    setStatus(QString::fromStdString(error.message));
    QMessageBox *box = CreateFailureBox(this, error, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void PrintDialog::showPane(int index)
{
    if (index < 0 || index >= pages_->count())
        index = 0;
    if (index == 1)
        fillSummary();
    if (pages_->widget(index) == preview_) {
        std::map<std::string, std::string> options;
        for (const auto &[name, value] : layoutOptions())
            options[name] = value;
        preview_->setDocument(QString::fromStdString(options_.file));
        preview_->setLayout(PreviewLayoutFromOptions(options));
    }
    pages_->setCurrentIndex(index);
    int row = paneChooser_->findData(index);
    paneChooser_->setCurrentIndex(row >= 0 ? row : 0);
}

// Presets the dialog's panes: the queue's saved options that are lp's, then
// the command line's, as lp applies them.
void PrintDialog::startJobPanes()
{
    std::vector<std::pair<std::string, std::string>> options;
    QStringList sheets;
    if (queue_) {
        ppd_file_t *ppd = session_->ppd();
        sheets = CupsJobSheets(QString::fromStdString(queue_->name()));
        for (const auto &[name, value] : queue_->options()) {
            static const char *const kJobNames[] = {"copies",      "collate",      "sides",          "media",
                                                    "orientation-requested",       "number-up",
                                                    "number-up-layout",            "page-set",
                                                    "outputorder", "fit-to-page",  "job-priority",   "job-hold-until",
                                                    "job-sheets"};
            bool isJob = std::find_if(std::begin(kJobNames), std::end(kJobNames),
                                      [&](const char *n) { return name == n; }) != std::end(kJobNames);
            if (!IsPaneTicketKey(name) && (isJob || (ppd && ppdFindOption(ppd, name.c_str()))))
                options.emplace_back(name, value);
        }
    }
    for (const auto &option : options_.jobOptions)
        if (!IsPaneTicketKey(option.first))
            options.push_back(option);
    jobPanes_->Load(session_->ppd(), options, sheets);
}

// The chosen queue's state, location and model; a stopped queue or one that
// takes no jobs is said so before the person prints.
void PrintDialog::showQueueState()
{
    printerState_->clear();
    if (queue_)
        showQueueLine(QString::fromStdString(queue_->name()));
}

void PrintDialog::showQueueLine(const QString &queue)
{
    printerState_->setText(DialogText("Unknown queue"));
    for (const QueueState &q : CupsQueueStates())
        if (q.name == queue) {
            printerState_->setText(DescribeQueue(q));
            if (q.stopped || !q.accepting)
                setStatus(q.accepting ? DialogText("%1 is stopped: a job waits until the queue is resumed.").arg(q.name)
                                      : DialogText("%1 does not accept jobs now.").arg(q.name));
        }
}

// Print is greyed while something is missing, and its tooltip says what.
void PrintDialog::updatePrintButton()
{
    const bool ready = canPrint_ && !options_.file.empty() && jobPanes_->valid();
    print_->setEnabled(ready);
    QString why;
    if (!canPrint_)
        why = DialogText("Printing and saving defaults need a CUPS queue.");
    else if (options_.file.empty())
        why = DialogText("Choose a document with Open…, or drop one on this window.");
    else if (!jobPanes_->valid())
        why = DialogText("The page list cannot be printed: %1").arg(jobPanes_->problem());
    print_->setToolTip(why);
    // Print to File needs the pane's session and a file it can read twice.
    const bool toFile = session_ != nullptr && !otherModel_ && !options_.file.empty() && options_.file != "-" &&
                        jobPanes_->valid();
    printToFile_->setEnabled(toFile);
    QString fileWhy;
    if (options_.file == "-")
        fileWhy = DialogText("A document read from standard input can only be printed.");
    else if (options_.file.empty())
        fileWhy = DialogText("Choose a document with Open…, or drop one on this window.");
    else if (!toFile && !jobPanes_->valid())
        fileWhy = why;
    printToFile_->setToolTip(toFile ? QString() : fileWhy);
}

void PrintDialog::setDocument(const QString &file)
{
    if (file.isEmpty())
        return;
    options_.file = file.toStdString();
    const QString name = file == QLatin1String("-") ? DialogText("standard input") : QFileInfo(file).fileName();
    setWindowTitle(DialogText("Print “%1”").arg(name));
    updatePrintButton();
}

void PrintDialog::openDocument()
{
    auto *chooser = new QFileDialog(this, DialogText("Choose a Document to Print"));
    chooser->setObjectName("DocumentChooser");
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setNameFilters({DialogText("Documents (%1)").arg(QLatin1String(kDocumentFilter)),
                             DialogText("All files (*)")});
    if (!options_.file.empty() && options_.file != "-")
        chooser->setDirectory(QFileInfo(QString::fromStdString(options_.file)).absolutePath());
    connect(chooser, &QFileDialog::fileSelected, this, &PrintDialog::setDocument);
    chooser->open();
}

void PrintDialog::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PrintDialog::dropEvent(QDropEvent *event)
{
    const QString file = DroppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    setDocument(file);
}

// The summary, one heading per pane with a row per label and value: the
// pane's summary first, then the dialog's panes.
void PrintDialog::fillSummary()
{
    summary_->clear();
    summary_->setRootIsDecorated(true);
    CFArrayRef titles = nullptr, values = nullptr;
    if (context_ != nullptr && pane_.pde->GetSummaryText(context_, &titles, &values) == noErr && titles != nullptr &&
        values != nullptr) {
        auto *pane = new QTreeWidgetItem(summary_, {paneChooser_->itemText(0)});
        for (CFIndex i = 0; i < CFArrayGetCount(titles) && i < CFArrayGetCount(values); ++i)
            new QTreeWidgetItem(pane,
                                {QStringFromCF(static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles, i))),
                                 QStringFromCF(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, i)))});
    }
    if (titles != nullptr)
        CFRelease(titles);
    if (values != nullptr)
        CFRelease(values);
    if (queue_ != nullptr) {
        pane_.pde->Sync(context_, session_->session(), false);
        std::vector<std::string> unreachable = ProfileUnreachableLines(session_->ticket(), session_->ppd());
        if (!unreachable.empty()) {
            auto *item = new QTreeWidgetItem(summary_, {DialogText("Profiles that cannot reach the printer")});
            for (const std::string &line : unreachable)
                new QTreeWidgetItem(item, {QString(), QString::fromStdString(line)});
        }
    }
    for (const auto &[heading, rows] : jobPanes_->summary()) {
        auto *item = new QTreeWidgetItem(summary_, {heading});
        for (const SummaryRow &row : rows)
            new QTreeWidgetItem(item, {row.label, row.value});
    }
    summary_->expandAll();
}

QString PrintDialog::status() const { return status_->text(); }

void PrintDialog::setStatus(const QString &text) { status_->setText(text); }

void PrintDialog::announceWalk()
{
    beginWait();
    // The host the last walk asked, when there was one (the first walk
    // decides it).
    CFTypeRef host = nullptr;
    if (session_ != nullptr &&
        PMSessionGetDataFromSession(session_->session(), kPMPrinterWalkHostKey, &host) == noErr && host != nullptr &&
        CFGetTypeID(host) == CFStringGetTypeID() && CFStringGetLength(static_cast<CFStringRef>(host)) > 0)
        walkStatus_ = DialogText("Looking for profiles on the printer at %1…")
                          .arg(QStringFromCF(static_cast<CFStringRef>(host)));
    else
        walkStatus_ = DialogText("Looking for profiles on the printer…");
    setStatus(walkStatus_);
    status_->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Print: with options in conflict, the person is asked first.
void PrintDialog::print()
{
    if (!canPrint_ || options_.file.empty() || !jobPanes_->valid() || (window_ == nullptr && !otherModel_))
        return;
    const QStringList conflicts = jobPanes_->conflicts();
    if (conflicts.isEmpty()) {
        send();
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, DialogText("Print"),
                                DialogText("These options conflict: %1.").arg(conflicts.join(QStringLiteral(", "))),
                                QMessageBox::NoButton, this);
    box->setObjectName("ConflictQuestion");
    box->setInformativeText(DialogText("The printer may not print them as chosen. Change them in Paper or Printer "
                                       "Features, or print anyway."));
    QPushButton *anyway = box->addButton(DialogText("Print Anyway"), QMessageBox::AcceptRole);
    box->setDefaultButton(box->addButton(QMessageBox::Cancel));
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box, anyway] {
        conflictQuestion_ = nullptr;
        if (box->clickedButton() == anyway)
            send();
    });
    conflictQuestion_ = box;
    box->open();
}

// The dialog's panes as lp's flags, and the queue's saved options other
// than the pane's.
CupsJobExtras PrintDialog::jobExtras(JobOptions &flags, std::map<std::string, std::string> &saved) const
{
    for (const auto &[name, value] : jobPanes_->jobOptions())
        flags.options.emplace_back(name, value);
    for (const auto &[name, value] : queue_->options())
        if (!IsPaneTicketKey(name))
            saved.emplace(name, value);
    CupsJobExtras extras;
    extras.job = &flags;
    extras.destOptions = &saved;
    extras.ppd = otherModel_ ? nullptr : session_->ppd();
    return extras;
}

// The job's options as CUPS receives them: the dialog's panes as lp's flags,
// the pane's ticket (none for another model), and the queue's saved options
// where nothing else names them, as lp adds them.
DialogJob PrintDialog::printJob()
{
    DialogJob job;
    if (queue_ == nullptr || (window_ == nullptr && !otherModel_))
        return job;
    if (window_ != nullptr)
        pane_.pde->Sync(context_, session_->session(), false);
    JobOptions flags;
    std::map<std::string, std::string> saved;
    const CupsJobExtras extras = jobExtras(flags, saved);
    cups_option_t *options = nullptr;
    HostError error;
    const int count = CupsJobOptionsFor(otherModel_ ? nullptr : session_->ticket(), extras, &options, error);
    for (int i = 0; i < count; ++i)
        job.options.emplace_back(options[i].name, options[i].value);
    cupsFreeOptions(count, options);
    job.queue = queue_->name();
    job.file = options_.file;
    return job;
}

// The pane hears the Print command and writes the ticket; the file goes to
// the queue with the ticket's and the panes' options.
void PrintDialog::send()
{
    if (queue_ == nullptr || options_.file.empty())
        return;
    if (window_ != nullptr) {
        TKUserSendCommand(window_, kCommandPrint);
        pane_.pde->Sync(context_, session_->session(), false);
        // Custom profiles the PPD cannot carry are said before the job goes;
        // a second Print sends it with the rest.
        std::vector<std::string> unreachable = ProfileUnreachableLines(session_->ticket(), session_->ppd());
        std::string warning = PresetUnreachableText(unreachable).toStdString();
        if (!unreachable.empty() && warning != warnedProfiles_) {
            warnedProfiles_ = warning;
            setStatus(QString::fromStdString(warning) + "\n" + DialogText("Print again to print without them."));
            return;
        }
    }
    HostError error;
    // As lp, the queue's saved options and defaults go with the job unless named.
    JobOptions flags;
    std::map<std::string, std::string> saved;
    const CupsJobExtras extras = jobExtras(flags, saved);
    int job = CupsPrintWithTicket(queue_->name(), options_.file, otherModel_ ? nullptr : session_->ticket(), error,
                                  extras);
    if (job == 0) {
        showFailure(error);
        return;
    }
    lastJob_ = job;
    setStatus(DialogText("Sent %1 to %2 as job %3.")
                  .arg(QString::fromStdString(options_.file), QString::fromStdString(queue_->name()))
                  .arg(job));
    accept();
}

// The pane writes the ticket, whose options become the user's defaults for
// the queue; the dialog stays open.
void PrintDialog::saveDefaults()
{
    if (window_ == nullptr || queue_ == nullptr)
        return;
    pane_.pde->Sync(context_, session_->session(), false);
    HostError error;
    JobOptions flags;
    for (const auto &[name, value] : jobPanes_->savedOptions())
        flags.options.emplace_back(name, value);
    // A preset chosen in the chooser keeps its own defaults.
    std::string entry = printers_->currentText().toStdString();
    if (CupsSaveDefaults(entry, session_->ticket(), error, &flags, kCupsDefaultTimeout, session_->ppd()))
        setStatus(DialogText("Saved these options as your defaults for %1.").arg(QString::fromStdString(entry)));
    else
        showFailure(error);
}

void PrintDialog::savePreset(const std::string &name)
{
    if (window_ == nullptr || queue_ == nullptr)
        return;
    pane_.pde->Sync(context_, session_->session(), false);
    HostError error;
    JobOptions flags;
    for (const auto &[option, value] : jobPanes_->savedOptions())
        flags.options.emplace_back(option, value);
    if (!CupsSavePreset(queue_->name(), name, session_->ticket(), error, &flags, kCupsDefaultTimeout,
                        session_->ppd())) {
        showFailure(error);
        return;
    }
    QString entry = QString::fromStdString(queue_->name() + "/" + name);
    if (printers_->findText(entry) < 0) {
        // Behind the queue's entry and its other presets, as libcups lists them.
        int row = printers_->findText(QString::fromStdString(queue_->name())) + 1;
        while (row > 0 && row < printers_->count() && printers_->itemText(row).startsWith(
                                                          QString::fromStdString(queue_->name()) + "/"))
            ++row;
        printers_->insertItem(row, entry);
    }
    setStatus(DialogText("Saved these options as the preset %1.").arg(entry));
}

void PrintDialog::deletePreset()
{
    std::string entry = printers_->currentText().toStdString(), queue, name;
    if (!SplitPresetEntry(entry, queue, name))
        return;
    HostError error;
    if (!CupsDeletePreset(queue, name, error)) {
        showFailure(error);
        return;
    }
    int row = printers_->currentIndex();
    int queueRow = printers_->findText(QString::fromStdString(queue));
    printers_->removeItem(row);
    printers_->setCurrentIndex(queueRow >= 0 ? queueRow : 0);
    choosePrinter(printers_->currentIndex());
    setStatus(DialogText("Deleted the preset %1.").arg(QString::fromStdString(entry)));
}

std::vector<std::pair<std::string, std::string>> PrintDialog::layoutOptions() const
{
    std::vector<std::pair<std::string, std::string>> options;
    if (session_ == nullptr)
        return options;
    static const char *const kJobNames[] = {"copies", "collate", "sides", "media", "orientation-requested",
                                            "landscape", "number-up", "number-up-layout", "page-ranges",
                                            "page-set", "outputorder", "fit-to-page"};
    auto isJob = [](const std::string &name) {
        return std::find_if(std::begin(kJobNames), std::end(kJobNames), [&](const char *n) { return name == n; }) !=
               std::end(kJobNames);
    };
    if (queue_)
        for (const auto &[name, value] : queue_->options())
            if (!IsPaneTicketKey(name) && (isJob(name) || ppdFindOption(session_->ppd(), name.c_str())))
                options.emplace_back(name, value);
    for (const auto &option : options_.jobOptions)
        if (!IsPaneTicketKey(option.first))
            options.push_back(option);
    for (const auto &option : jobPanes_->jobOptions())
        options.push_back(option);
    return options;
}

void PrintDialog::choosePrintToFile()
{
    const std::string &file = options_.file;
    const QString base = QString::fromStdString(file.substr(file.rfind('/') + 1)).section('.', 0, 0);
    const QString path = QFileDialog::getSaveFileName(this, DialogText("Print to File"),
                                                      (base.isEmpty() ? QStringLiteral("output") : base) +
                                                          QStringLiteral(".prn"),
                                                      DialogText("Printer data (*.prn *.ps);;All files (*)"));
    if (!path.isEmpty())
        printToFile(path);
}

// The pane writes the ticket; cupsfilter runs the queue's filter chain on
// the file with the job's options and the ticket's, as the printer would
// receive it.
bool PrintDialog::printToFile(const QString &path)
{
    if (session_ == nullptr || options_.file.empty() || options_.file == "-" || !jobPanes_->valid())
        return false;
    pane_.pde->Sync(context_, session_->session(), false);
    PrintToFileJob job;
    job.ppd = queue_ ? queue_->ppdFile() : options_.ppd;
    job.input = options_.file;
    job.output = path.toStdString();
    job.options = layoutOptions();
    // The ticket's entries as a job sends them: a custom profile as the
    // PPD's custom option, so the file shows what the printer gets.
    HostError error;
    ProfileJobEntries entries;
    if (!ProfileJobFromTicket(session_->ticket(), session_->ppd(), entries, error)) {
        showFailure(error);
        return false;
    }
    for (const auto &[key, value] : entries.options)
        job.options.emplace_back(key, value);
    beginWait();
    setStatus(DialogText("Saving what the printer would receive…"));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool saved = PrintToFile(job, error);
    endWait();
    if (!saved) {
        showFailure(error);
        return false;
    }
    setStatus(DialogText("Saved what the printer would receive to %1.").arg(path));
    return true;
}

void PrintDialog::cancel() { reject(); }

// Cancel, Escape or closing the window: the pane hears the Cancel command.
void PrintDialog::reject()
{
    if (window_ != nullptr)
        TKUserSendCommand(window_, kCommandCancel);
    QDialog::reject();
}

void PrintDialog::help()
{
    if (window_ != nullptr)
        TKUserSendCommand(window_, kCommandHelp);
    QMessageBox::information(this, DialogText("Help: Color Options"),
                             DialogText("Color Options sets how the printer reproduces colour. Choose a Quick Color "
                                        "preset, or choose Custom and open Advanced Color Options to set images, "
                                        "text and graphics separately and to manage the printer's custom profiles. "
                                        "Summary lists every choice."));
}

QString PrintDialog::paneMessage() const { return paneMessage_->isVisibleTo(this) ? paneMessage_->text() : QString(); }

// The line under the pane: why the last walk could not read the printer's
// profiles, as the walk left it in the session.
void PrintDialog::showWalkNote()
{
    CFTypeRef value = nullptr;
    SInt32 note = kPMWalkNoteNone;
    QString host;
    if (session_ != nullptr) {
        if (PMSessionGetDataFromSession(session_->session(), kPMPrinterWalkNoteKey, &value) == noErr &&
            value != nullptr && CFGetTypeID(value) == CFNumberGetTypeID())
            CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &note);
        if (PMSessionGetDataFromSession(session_->session(), kPMPrinterWalkHostKey, &value) == noErr &&
            value != nullptr && CFGetTypeID(value) == CFStringGetTypeID())
            host = QStringFromCF(static_cast<CFStringRef>(value));
    }
    QString text;
    switch (note) {
    case kPMWalkNoteDidNotAnswer:
        text = DialogText("The printer did not answer; showing the profiles known so far.");
        break;
    case kPMWalkNoteNoNetworkHost:
        text = DialogText(
            "The printer's stored profiles can be read only over the network; showing the profiles known so far.");
        break;
    case kPMWalkNoteUnknownHost:
        text = DialogText("The printer's host %1 cannot be found; showing the profiles known so far.").arg(host);
        break;
    case kPMWalkNoteNoLibrary:
        text = DialogText("The SNMP library cannot be loaded, so the printer's stored profiles cannot be read; "
                          "showing the profiles known so far.");
        break;
    }
    const bool show = !text.isEmpty();
    const bool appears = show && (walkNote_->isHidden() || walkNote_->text() != text);
    walkNote_->setText(text);
    walkNote_->setVisible(show);
    // A note that comes after the dialog was sized (a walk behind Manage
    // Profiles) grows the window rather than squeezing the pane.
    if (appears && isVisible() && height() < sizeHint().height())
        fitToScreen();
}

QString PrintDialog::walkNote() const { return walkNote_->isHidden() ? QString() : walkNote_->text(); }
