// The print dialog's window and what its own buttons do.
#include "PrintDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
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
#include "DialogTexts.h"
#include "HostStrings.h"
#include "PaneChoices.h"
#include "PaneKeys.h"
#include "QueueStates.h"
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
} kJobPanes[] = {{2, "Copies & Pages"}, {3, "Paper"}, {4, "Printer Features"}};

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

PrintDialog::PrintDialog(QWidget *parent) : QDialog(parent), modal_(std::make_unique<ModalWindows>(mirror_, this))
{
    setWindowTitle(DialogText("Print"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *printerLabel = new QLabel(DialogText("Printer:"), this);
    printers_ = new QComboBox(this);
    printers_->setMinimumContentsLength(24);
    printerLabel->setBuddy(printers_);
    top->addWidget(printerLabel);
    top->addWidget(printers_, 1);
    layout->addLayout(top);
    printerState_ = new QLabel(this);
    printerState_->setObjectName("PrinterState");
    printerState_->setWordWrap(true);
    layout->addWidget(printerState_);

    paneChooser_ = new QComboBox(this);
    layout->addWidget(paneChooser_, 0, Qt::AlignHCenter);

    // The pane keeps its size; when the window is smaller than it (a large
    // scale factor on a small screen) the pane scrolls, so that the
    // dialog's buttons stay on the screen.
    pages_ = new QStackedWidget(this);
    auto *paneScroll = new PaneScroll(pages_);
    paneScroll->setFrameShape(QFrame::NoFrame);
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
    summary_->setHeaderLabels({DialogText("Option"), DialogText("Setting")});
    summary_->setRootIsDecorated(false);
    summary_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    pages_->addWidget(paneScroll);
    pages_->addWidget(summary_);
    jobPanes_ = new JobPanes(pages_);
    for (QWidget *pane : {jobPanes_->copiesPane(), jobPanes_->paperPane(), jobPanes_->featuresPane()})
        pages_->addWidget(pane);
    connect(jobPanes_, &JobPanes::validityChanged, this, &PrintDialog::updatePrintButton);
    layout->addWidget(pages_, 1);

    status_ = new QLabel(this);
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto *buttons = new QHBoxLayout;
    auto *helpButton = new QPushButton(DialogText("Help"), this);
    save_ = new QPushButton(DialogText("Save as Defaults"), this);
    auto *cancelButton = new QPushButton(DialogText("Cancel"), this);
    print_ = new QPushButton(DialogText("Print"), this);
    for (QPushButton *b : {helpButton, save_, cancelButton})
        b->setAutoDefault(false);
    print_->setDefault(true);
    buttons->addWidget(helpButton);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(cancelButton);
    buttons->addWidget(print_);
    layout->addLayout(buttons);
    setSizeGripEnabled(true);

    connect(helpButton, &QPushButton::clicked, this, &PrintDialog::help);
    connect(save_, &QPushButton::clicked, this, &PrintDialog::saveDefaults);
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
        if (status_->text() == DialogText("Looking for profiles on the printer…"))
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
        if (queues.empty())
            return HostFail(error, kHostBadInput, "no CUPS queue to print to; give one with --printer or a PPD with --ppd");
    }
    bool started = startPane(options.ppd.empty() ? printers_->currentText().toStdString() : std::string(), error);
    // Without --printer, a default queue of another model gives way to the
    // first queue of this one; with none, the default stays, without the pane.
    if (!started && error.status == kHostOtherModel && options.ppd.empty() && options.queue.empty()) {
        for (int i = 1; i < printers_->count() && !started; ++i) {
            stopPane();
            HostError other;
            if (startPane(printers_->itemText(i).toStdString(), other)) {
                printers_->setCurrentIndex(i);
                started = true;
            }
        }
        if (!started) {
            stopPane();
            showOtherModel(printers_->itemText(0).toStdString());
            started = true;
        }
    }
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

// A queue of another model: the pane area says why it is empty, Save as
// Defaults is off, and Print sends the file with the queue's own defaults.
void PrintDialog::showOtherModel(const std::string &queue)
{
    otherQueue_ = queue;
    paneMessage_->setText(
        DialogText("This printer is not an ORVEN QV17, so Color Options has nothing to set. Print uses the printer's "
                   "own defaults."));
    paneMessage_->show();
    paneMessage_->raise();
    save_->setEnabled(false);
    print_->setEnabled(!options_.file.empty());
    showPane(0);
}

// Builds the session for the printer and runs Prologue and Initialize into a
// host pane that sits inset in its window, as a dialog's layout puts it.
bool PrintDialog::startPane(const std::string &queue, HostError &error)
{
    otherQueue_.clear();
    paneMessage_->hide();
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
            TicketSetString(session_->ticket(), name, value);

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
    if (status == -1)
        return HostFail(error, kHostOtherModel,
                        printer.ppdLabel + " is not for the supported printer model (\"ORVEN QV17 PPD\")");
    if (!PaneCheckResources(error))
        return false;
    ShowWindow(window_);
    TKDrawWindow(window_);
    showWalkNote();
    startJobPanes();
    showQueueState();
    mirror_.orderTabs(root);
    bool canPrint = queue_ != nullptr;
    canPrint_ = canPrint;
    save_->setEnabled(canPrint);
    updatePrintButton();
    print_->setToolTip(canPrint ? (options_.file.empty() ? DialogText("Give a file to print on the command line.")
                                                         : QString())
                                : DialogText("Printing and saving defaults need a CUPS queue."));
    save_->setToolTip(canPrint ? QString() : DialogText("Printing and saving defaults need a CUPS queue."));
    showPane(0);
    return true;
}

void PrintDialog::stopPane()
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
    walkNote_->hide();
    // The panes' model points into the session's PPD record.
    jobPanes_->Clear();
    session_.reset();
    queue_.reset();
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
    if (error.status == kHostOtherModel) {
        showOtherModel(printers_->itemText(index).toStdString());
        return;
    }
    save_->setEnabled(false);
    print_->setEnabled(false);
    showFailure(error);
}

// A message box over the dialog with what failed and why; the dialog stays
// open.
void PrintDialog::showFailure(const HostError &error)
{
    setStatus(QString::fromStdString(error.message));
    auto *box = new QMessageBox(QMessageBox::Warning, DialogText("Print"), DialogFailureText(error.status),
                                QMessageBox::Ok, this);
    box->setInformativeText(QString::fromStdString(error.message));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void PrintDialog::showPane(int index)
{
    if (index < 0 || index >= pages_->count())
        index = 0;
    if (index == 1)
        fillSummary();
    pages_->setCurrentIndex(index);
    int row = paneChooser_->findData(index);
    paneChooser_->setCurrentIndex(row >= 0 ? row : 0);
}

// Presets the dialog's panes: the queue's saved options that are lp's, then
// the command line's, as lp applies them.
void PrintDialog::startJobPanes()
{
    std::vector<std::pair<std::string, std::string>> options;
    if (queue_) {
        ppd_file_t *ppd = session_->ppd();
        for (const auto &[name, value] : queue_->options()) {
            static const char *const kJobNames[] = {"copies", "collate", "sides", "media", "orientation-requested"};
            bool isJob = std::find_if(std::begin(kJobNames), std::end(kJobNames),
                                      [&](const char *n) { return name == n; }) != std::end(kJobNames);
            if (!IsPaneTicketKey(name) && (isJob || (ppd && ppdFindOption(ppd, name.c_str()))))
                options.emplace_back(name, value);
        }
    }
    for (const auto &option : options_.jobOptions)
        if (!IsPaneTicketKey(option.first))
            options.push_back(option);
    jobPanes_->Load(session_->ppd(), options);
}

// The chosen queue's state, location and model; a stopped queue or one that
// takes no jobs is said so before the person prints.
void PrintDialog::showQueueState()
{
    printerState_->clear();
    if (!queue_)
        return;
    for (const QueueState &q : CupsQueueStates())
        if (q.name == QString::fromStdString(queue_->name())) {
            printerState_->setText(DescribeQueue(q));
            if (q.stopped || !q.accepting)
                setStatus(q.accepting ? DialogText("%1 is stopped: a job waits until the queue is resumed.").arg(q.name)
                                      : DialogText("%1 does not accept jobs now.").arg(q.name));
        }
}

void PrintDialog::updatePrintButton()
{
    print_->setEnabled(canPrint_ && !options_.file.empty() && jobPanes_->valid());
}

// The summary, one heading per pane with a row per label and value: the
// pane's summary first, then the dialog's panes.
void PrintDialog::fillSummary()
{
    summary_->clear();
    if (context_ == nullptr)
        return;
    summary_->setRootIsDecorated(true);
    auto *pane = new QTreeWidgetItem(summary_, {paneChooser_->itemText(0)});
    CFArrayRef titles = nullptr, values = nullptr;
    if (pane_.pde->GetSummaryText(context_, &titles, &values) == noErr && titles != nullptr && values != nullptr)
        for (CFIndex i = 0; i < CFArrayGetCount(titles) && i < CFArrayGetCount(values); ++i)
            new QTreeWidgetItem(pane,
                                {QStringFromCF(static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles, i))),
                                 QStringFromCF(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, i)))});
    if (titles != nullptr)
        CFRelease(titles);
    if (values != nullptr)
        CFRelease(values);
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
    setStatus(DialogText("Looking for profiles on the printer…"));
    status_->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The pane hears the Print command, writes the ticket, and the file goes to
// the queue with the ticket's options.
void PrintDialog::print()
{
    if (!otherQueue_.empty() && !options_.file.empty()) {
        printWithQueueDefaults();
        return;
    }
    if (window_ == nullptr || queue_ == nullptr || options_.file.empty() || !jobPanes_->valid())
        return;
    TKUserSendCommand(window_, kCommandPrint);
    pane_.pde->Sync(context_, session_->session(), false);
    HostError error;
    // As lp, the queue's saved options and defaults go with the job unless named.
    JobOptions flags;
    for (const auto &[name, value] : jobPanes_->jobOptions())
        flags.options.emplace_back(name, value);
    std::map<std::string, std::string> saved;
    for (const auto &[name, value] : queue_->options())
        if (!IsPaneTicketKey(name))
            saved.emplace(name, value);
    CupsJobExtras extras;
    extras.job = &flags;
    extras.destOptions = &saved;
    int job = CupsPrintWithTicket(queue_->name(), options_.file, session_->ticket(), error, extras);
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
    if (CupsSaveDefaults(queue_->name(), session_->ticket(), error, &flags))
        setStatus(DialogText("Saved these options as your defaults for %1.").arg(QString::fromStdString(queue_->name())));
    else
        showFailure(error);
}

// Another model's queue: the file goes with none of the pane's options.
void PrintDialog::printWithQueueDefaults()
{
    const std::string &file = options_.file;
    std::string title = file.substr(file.rfind('/') + 1);
    int job = access(file.c_str(), R_OK) == 0
                  ? cupsPrintFile2(CUPS_HTTP_DEFAULT, otherQueue_.c_str(), file.c_str(), title.c_str(), 0, nullptr)
                  : 0;
    if (job <= 0) {
        HostError error;
        HostFail(error, kHostPrintFailed,
                 "CUPS did not take " + file + " for queue '" + otherQueue_ + "': " +
                     (access(file.c_str(), R_OK) == 0 ? cupsLastErrorString() : std::strerror(errno)));
        showFailure(error);
        return;
    }
    lastJob_ = job;
    accept();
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

void PrintDialog::showWalkNote()
{
    CFTypeRef unanswered = nullptr;
    if (session_ != nullptr)
        PMSessionGetDataFromSession(session_->session(), kPMPrinterDidNotAnswerKey, &unanswered);
    const bool show = unanswered != nullptr && CFEqual(unanswered, kCFBooleanTrue);
    const bool appears = show && walkNote_->isHidden();
    walkNote_->setVisible(show);
    // A note that comes after the dialog was sized (a walk behind Manage
    // Profiles) grows the window rather than squeezing the pane.
    if (appears && isVisible() && height() < sizeHint().height())
        fitToScreen();
}

QString PrintDialog::walkNote() const { return walkNote_->isHidden() ? QString() : walkNote_->text(); }
