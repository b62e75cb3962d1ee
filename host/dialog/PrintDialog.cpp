// The print dialog's window and what its own buttons do.
#include "PrintDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cups/cups.h>

#include "CupsDefaults.h"
#include "CupsPrint.h"
#include "DialogTexts.h"
#include "HostStrings.h"

namespace {

// The commands a print dialog sends its window, as the pane expects them.
constexpr UInt32 kCommandPrint = FourCC("ok  ");
constexpr UInt32 kCommandCancel = FourCC("not!");
constexpr UInt32 kCommandHelp = FourCC("help");

// The names of the CUPS destinations, the default first.
QStringList CupsQueues()
{
    cups_dest_t *dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance != nullptr)
            continue;
        QString name = QString::fromUtf8(dests[i].name);
        if (dests[i].is_default)
            names.prepend(name);
        else
            names.append(name);
    }
    cupsFreeDests(count, dests);
    return names;
}

} // namespace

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

    paneChooser_ = new QComboBox(this);
    layout->addWidget(paneChooser_, 0, Qt::AlignHCenter);

    pages_ = new QStackedWidget(this);
    paneArea_ = new QWidget(pages_);
    paneArea_->setFixedSize(kPaneWidth + 2 * kPaneInset, kPaneHeight + 2 * kPaneInset);
    UsePaneFont(paneArea_);
    summary_ = new QTreeWidget(pages_);
    summary_->setColumnCount(2);
    summary_->setHeaderLabels({DialogText("Option"), DialogText("Setting")});
    summary_->setRootIsDecorated(false);
    summary_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    pages_->addWidget(paneArea_);
    pages_->addWidget(summary_);
    layout->addWidget(pages_);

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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(helpButton, &QPushButton::clicked, this, &PrintDialog::help);
    connect(save_, &QPushButton::clicked, this, &PrintDialog::saveDefaults);
    connect(cancelButton, &QPushButton::clicked, this, &PrintDialog::cancel);
    connect(print_, &QPushButton::clicked, this, &PrintDialog::print);
    connect(paneChooser_, &QComboBox::activated, this, &PrintDialog::showPane);
    connect(printers_, &QComboBox::activated, this, &PrintDialog::choosePrinter);

    // The Manage Profile button walks the printer before its window opens.
    connect(&mirror_, &ViewMirror::inputStarting, this, [this](ControlRef control) {
        CFStringRef name = TKGetControlName(control);
        if (name != nullptr && CFEqual(name, CFSTR("ManageProfileButton")))
            announceWalk();
    });
    connect(&mirror_, &ViewMirror::inputDone, this, [this](ControlRef) {
        if (status_->text() == DialogText("Looking for profiles on the printer…"))
            setStatus(QString());
    });
    connect(modal_.get(), &ModalWindows::opening, this, [this] { setStatus(QString()); });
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
        QStringList queues = CupsQueues();
        if (!options.queue.empty() && !queues.contains(QString::fromStdString(options.queue)))
            queues.prepend(QString::fromStdString(options.queue));
        printers_->addItems(queues);
        if (!options.queue.empty())
            printers_->setCurrentText(QString::fromStdString(options.queue));
        if (queues.isEmpty())
            return HostFail(error, kHostBadInput, "no CUPS queue to print to; give one with --printer or a PPD with --ppd");
    }
    return startPane(options.ppd.empty() ? printers_->currentText().toStdString() : std::string(), error);
}

// Builds the session for the printer and runs Prologue and Initialize into a
// host pane that sits inset in its window, as a dialog's layout puts it.
bool PrintDialog::startPane(const std::string &queue, HostError &error)
{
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
    if (queue_)
        queue_->StartTicket(session_->ppd(), session_->ticket());

    OSType creator = 0;
    CFStringRef kind = nullptr, title = nullptr;
    UInt32 width = 0, height = 0;
    if (pane_.pde->Prologue(&context_, &creator, &kind, &title, &width, &height) != noErr)
        return HostFail(error, kHostPaneFailed, "the pane could not start (Prologue failed)");
    paneChooser_->clear();
    paneChooser_->addItem(QStringFromCF(title));
    paneChooser_->addItem(DialogText("Summary"));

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
    setStatus(QString());
    if (status == -1)
        return HostFail(error, kHostOtherModel,
                        printer.ppdLabel + " is not for the supported printer model (\"ORVEN QV17 PPD\")");
    ShowWindow(window_);
    TKDrawWindow(window_);
    mirror_.orderTabs(root);
    bool canPrint = queue_ != nullptr;
    save_->setEnabled(canPrint);
    print_->setEnabled(canPrint && !options_.file.empty());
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
    if (!startPane(printers_->itemText(index).toStdString(), error))
        setStatus(QString::fromStdString(error.message));
}

void PrintDialog::showPane(int index)
{
    if (index == 1)
        fillSummary();
    pages_->setCurrentIndex(index == 1 ? 1 : 0);
    paneChooser_->setCurrentIndex(index == 1 ? 1 : 0);
}

// The pane's summary, one row per label and value.
void PrintDialog::fillSummary()
{
    summary_->clear();
    if (context_ == nullptr)
        return;
    CFArrayRef titles = nullptr, values = nullptr;
    if (pane_.pde->GetSummaryText(context_, &titles, &values) == noErr && titles != nullptr && values != nullptr)
        for (CFIndex i = 0; i < CFArrayGetCount(titles) && i < CFArrayGetCount(values); ++i)
            new QTreeWidgetItem(summary_,
                                {QStringFromCF(static_cast<CFStringRef>(CFArrayGetValueAtIndex(titles, i))),
                                 QStringFromCF(static_cast<CFStringRef>(CFArrayGetValueAtIndex(values, i)))});
    if (titles != nullptr)
        CFRelease(titles);
    if (values != nullptr)
        CFRelease(values);
}

QString PrintDialog::status() const { return status_->text(); }

void PrintDialog::setStatus(const QString &text) { status_->setText(text); }

void PrintDialog::announceWalk()
{
    setStatus(DialogText("Looking for profiles on the printer…"));
    status_->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The pane hears the Print command, writes the ticket, and the file goes to
// the queue with the ticket's options.
void PrintDialog::print()
{
    if (window_ == nullptr || queue_ == nullptr || options_.file.empty())
        return;
    TKUserSendCommand(window_, kCommandPrint);
    pane_.pde->Sync(context_, session_->session(), false);
    HostError error;
    int job = CupsPrintWithTicket(queue_->name(), options_.file, session_->ticket(), error);
    if (job == 0) {
        setStatus(QString::fromStdString(error.message));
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
    if (CupsSaveDefaults(queue_->name(), session_->ticket(), error))
        setStatus(DialogText("Saved these options as your defaults for %1.").arg(QString::fromStdString(queue_->name())));
    else
        setStatus(QString::fromStdString(error.message));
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
