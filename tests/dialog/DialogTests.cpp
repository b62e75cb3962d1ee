// The dialog's widgets mirror the toolkit model, and a person's clicks and
// keys reach the pane through the toolkit.
#include "DialogFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/wait.h>

#include "DialogMessages.h"
#include "GreyedTooltips.h"

namespace {

// A printer that takes the walk's requests and never answers: a bound UDP
// port on the loopback that nobody reads, made the SNMP library's default
// port, with the library told to give up after one second.
class SilentPrinter {
public:
    explicit SilentPrinter(const std::string &home) : fd_(socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        std::ofstream(home + "/snmp.conf") << "defaultPort " << ntohs(address.sin_port)
                                           << "\ntimeout 1\nretries 0\nmibs :\n";
        setenv("SNMPCONFPATH", home.c_str(), 1);
        setenv("SNMP_PERSISTENT_DIR", (home + "/snmp").c_str(), 1);
        ready_ = true;
    }
    ~SilentPrinter()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    SilentPrinter(const SilentPrinter &) = delete;
    SilentPrinter &operator=(const SilentPrinter &) = delete;
    bool ready() const { return ready_; }

private:
    int fd_;
    bool ready_ = false;
};

} // namespace

TEST_F(DialogTest, WidgetsMirrorTheModelAndFollowItsChanges)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ExpectMirrors(dialog->hostPane());
    // The host pane sits inset in its window; the views land inside it.
    QWidget *standard = Widget("StandardOptionsPane");
    EXPECT_EQ(standard->mapTo(dialog->paneArea(), QPoint(0, 0)),
              QPoint(PrintDialog::kPaneInset, PrintDialog::kPaneInset));

    // Changes the pane makes are shown; nothing else is.
    ControlRef brightness = Control("BrightnessPopup");
    SetControl32BitValue(brightness, 3);
    DisableControl(Control("EconoModeCheckBox"));
    SetControlTitleWithCFString(Control("ColorSeparationCheckBox"), CFSTR("Separate"));
    SetControlVisibility(Control("EdgeTypePopup"), false, false);
    AppendMenuItemTextWithCFString(GetControlPopupMenuHandle(brightness), CFSTR("Brighter still"), 0, 0, nullptr);
    ExpectMirrors(dialog->hostPane());
    EXPECT_EQ(Widget("BrightnessPopup")->findChild<QComboBox *>()->itemText(CountMenuItems(GetControlPopupMenuHandle(brightness)) - 1),
              "Brighter still");
}

TEST_F(DialogTest, ClicksAndKeysGoThroughTheToolkitAndTheRulesGreyWidgets)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Only the Custom preset opens the advanced view: its button is grey.
    EXPECT_FALSE(Widget("GoToAdvancedOptionsButton")->isEnabled());
    ControlRef quick = Control("QuickColorPopup");
    PickItem("QuickColorPopup", GetControl32BitMaximum(quick));
    EXPECT_EQ(GetControl32BitValue(quick), GetControl32BitMaximum(quick));
    EXPECT_TRUE(Widget("GoToAdvancedOptionsButton")->isEnabled());

    // Grayscale greys the colour-management popups, in the model and on screen.
    ClickWidget("ColorAsGrayCheckBox");
    EXPECT_EQ(GetControl32BitValue(Control("ColorAsGrayCheckBox")), 1);
    ClickWidget("GoToAdvancedOptionsButton");
    EXPECT_FALSE(Widget("StandardOptionsPane")->isVisible());
    EXPECT_TRUE(Widget("AdvancedOptionsPane")->isVisible());
    EXPECT_FALSE(Widget("ImageRGBSourcePopup")->isEnabled());
    ExpectMirrors(dialog->hostPane());

    // A click on a tab selects it through the toolkit; the pane shows its pane.
    auto *bar = Widget("AdvancedOptionsTab")->findChild<QTabBar *>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(GetControl32BitValue(Control("AdvancedOptionsTab")), 3);
    EXPECT_TRUE(Widget("GraphicsTabPane")->isVisible());
    EXPECT_FALSE(Widget("ImageTabPane")->isVisible());

    // Untick through the standard view: the popups come back.
    ClickWidget("GoToStandardOptionsButton");
    ClickWidget("ColorAsGrayCheckBox");
    EXPECT_EQ(GetControl32BitValue(Control("ColorAsGrayCheckBox")), 0);
    ExpectMirrors(dialog->hostPane());
    EXPECT_TRUE(Widget("ImageRGBSourcePopup")->isEnabled());

    // A click on a grey control does nothing to the model.
    PickItem("QuickColorPopup", 1);
    SInt32 tab = GetControl32BitValue(Control("AdvancedOptionsTab"));
    ClickWidget("GoToAdvancedOptionsButton");
    EXPECT_TRUE(Widget("StandardOptionsPane")->isVisible());
    EXPECT_EQ(GetControl32BitValue(Control("AdvancedOptionsTab")), tab);
}

TEST_F(DialogTest, SummaryListsTheTwentySevenPairs)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    PickItem("BrightnessPopup", 2);
    dialog->showPane(1);
    QTreeWidgetItem *pane = dialog->summary()->topLevelItem(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text(0), "Color Options");
    ASSERT_EQ(pane->childCount(), 27);
    EXPECT_EQ(pane->child(1)->text(0), "Brightness");
    EXPECT_EQ(pane->child(1)->text(1),
              Widget("BrightnessPopup")->findChild<QComboBox *>()->itemText(1));
}

namespace {

struct ProgramRun {
    int status;
    std::string output;
};

// Runs colorpane-dialog with the arguments (a shell fragment) offscreen.
ProgramRun RunDialogProgram(const std::string &args, const std::string &environment = "QT_QPA_PLATFORM=offscreen")
{
    std::string command = "env " + environment + " " QV_BINARY_DIR "/bin/colorpane-dialog " + args + " 2>&1";
    ProgramRun run{-1, ""};
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        run.output += buffer;
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST_F(DialogTest, BadInputEndsWithAClearMessage)
{
    const std::string ppd = home + "/broken.ppd", other = home + "/other.ppd";
    std::system(("echo 'not a PPD' > " + ppd + " && printf '*PPD-Adobe: \"4.3\"\\n' > " + other).c_str());
    // A damaged installation: the bundle lacks a resource file.
    const std::string damaged = home + "/Damaged.plugin";
    std::system(("cp -r " QV_BUNDLE_DIR " " + damaged + " && rm " + damaged + "/Contents/Resources/ColorOptions.nib.plist").c_str());
    const std::string window = " --click QuickColorPopup=4 --click GoToAdvancedOptionsButton --click ManageProfileButton";
    const struct {
        std::string args;
        int status;
        std::string says;
    } cases[] = {
        {"--frobnicate", 2, "colorpane-dialog: unknown option '--frobnicate' (see --help)"},
        {"--ppd", 2, "--ppd needs a value"},
        {"--ppd a.ppd --printer QV17", 2, "two printers"},
        {"-d QV17 --printer Other", 2, "-d and --printer name two queues"},
        {"--device-uri socket://x", 2, "--device-uri goes with --ppd"},
        {"--pane colour", 2, "--pane is options, copies, layout, paper, features, job, preview or summary"},
        {"--click QuickColorPopup=x", 2, "bad item number in --click QuickColorPopup=x"},
        {"-n 0", 2, "bad copies '0'"},
        {"-P 3-1", 2, "bad page list '3-1'"},
        {"a.ps b.ps", 2, "unexpected argument 'b.ps'"},
        {"--help", 0, "lp's job flags:\n  -d QUEUE"},
        {"--version", 0, "colorpane-dialog " QV_VERSION "\n"},
        {"--ppd " + home + "/missing.ppd --home " + home + " --screenshot " + home + "/x.png", 2, "missing.ppd"},
        {"--ppd " + ppd + " --home " + home + " --screenshot " + home + "/x.png", 2, "broken.ppd"},
        {"--ppd " + other + " --home " + home + " --screenshot " + home + "/x.png", 3, "not for the supported printer"},
        {"--ppd " + SamplePPD() + " --home " + home + " --click NoSuchControl --screenshot " + home + "/x.png", 2,
         "unknown control 'NoSuchControl'"},
        // One range of copies for both hosts; a pane choice the PPD lacks.
        {"-o copies=99999", 2, "-o bad copies '99999': a number from 1 to 9999"},
        {"--ppd " + SamplePPD() + " --home " + home + " -o VxColorAsGray=maybe --screenshot " + home + "/x.png", 2,
         "no choice 'maybe' for VxColorAsGray (its choices: True, False)"},
        {"--ppd " + SamplePPD() + " --home " + home + " --bundle " + damaged + " --screenshot " + home + "/x.png", 1,
         "Contents/Resources/ColorOptions.nib.plist is missing"},
        // The Profile Management window's screenshot, to a folder that does not exist.
        {"--ppd " + SamplePPD() + " --home " + home + window + " --screenshot " + home + "/no/such/folder/x.png", 2,
         "cannot write " + home + "/no/such/folder/x.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        ProgramRun run = RunDialogProgram(c.args);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    // Without a display: one line and status 2, not an abort.
    ProgramRun run = RunDialogProgram("--ppd " + SamplePPD() + " --home " + home,
                                      "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("cannot open the display"), std::string::npos) << run.output;
}

// The window can grow and shrink: the pane keeps its size, the Summary and
// the printer row take the room, and in a window as small as a 1280 x 800
// screen at scale 2 leaves, every button is still inside it.
TEST_F(DialogTest, TheWindowCanGrowAndShrink)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QSize pane = dialog->paneArea()->size();
    EXPECT_LT(dialog->minimumSize().height(), 400);
    dialog->resize(900, 800);
    QTest::qWait(1);
    EXPECT_EQ(dialog->paneArea()->size(), pane);
    dialog->showPane(1);
    EXPECT_GT(dialog->summary()->height(), pane.height());
    dialog->resize(600, 360); // 640 x 400 less the window's frame
    QTest::qWait(1);
    EXPECT_EQ(dialog->paneArea()->size(), pane);
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->window() == dialog.get() && button->isVisibleTo(dialog.get()) &&
            dialog->mirror().controlOf(button) == nullptr) {
            EXPECT_TRUE(dialog->rect().contains(QRect(button->mapTo(dialog.get(), QPoint(0, 0)), button->size())))
                << button->text().toStdString();
        }
    }
}

// The printer walk blocks Initialize: the dialog says why before it starts.
TEST_F(DialogTest, SaysItLooksForProfilesWhileThePaneStarts)
{
    struct Seen {
        std::unique_ptr<PrintDialog> *dialog;
        QString status;
    } seen{&dialog, QString()};
    int observer = TKAddObserver(
        [](ControlRef, TKChange change, void *data) {
            auto *s = static_cast<Seen *>(data);
            if (change == kTKChangeEmbedding && s->status.isEmpty() && *s->dialog)
                s->status = (*s->dialog)->status();
        },
        &seen);
    ASSERT_NO_FATAL_FAILURE(Start());
    TKRemoveObserver(observer);
    EXPECT_EQ(seen.status, QString::fromUtf8("Looking for profiles on the printer…"));
    EXPECT_TRUE(dialog->status().isEmpty());
}

// A printer that takes the walk's requests and never answers (a bound UDP
// port that nobody reads), with the SNMP library told to give up after one
// second: the dialog says so under the pane, in the user's language.  So it
// does for a printer without a network host and one whose host does not
// resolve, which are not walked.
TEST_F(DialogTest, SaysWhenThePrinterDidNotAnswer)
{
    SilentPrinter silent(home);
    ASSERT_TRUE(silent.ready());

    const struct {
        const char *language;
        const char *deviceURI;
        const char *says;
    } cases[] = {
        {"en", "socket://127.0.0.1/", "The printer did not answer; showing the profiles known so far."},
        {"ja", "socket://127.0.0.1/", "プリンタが応答しませんでした。これまでに分かっているプロファイルを表示しています。"},
        {"en", "file:///dev/null",
         "The printer's stored profiles can be read only over the network; showing the profiles known so far."},
        {"ja", "usb://ORVEN/QV17?serial=A1B2",
         "プリンタに保存されたプロファイルはネットワーク経由でのみ読み込めます。"
         "これまでに分かっているプロファイルを表示しています。"},
        {"en", "socket://printer.invalid/",
         "The printer's host printer.invalid cannot be found; showing the profiles known so far."},
        {"ja", "ipp://alice:S3cretPw@printer.invalid/ipp/print",
         "プリンタのホスト printer.invalid が見つかりません。これまでに分かっているプロファイルを表示しています。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deviceURI);
        CFBundleSetPreferredLanguages(c.language);
        dialog = std::make_unique<PrintDialog>();
        dialog->show();
        DialogOptions options;
        options.home = home;
        options.bundle = QV_BUNDLE_DIR;
        options.ppd = SamplePPD();
        options.deviceURI = c.deviceURI;
        HostError error;
        ASSERT_TRUE(dialog->start(options, error)) << error.message;
        EXPECT_EQ(dialog->walkNote(), QString::fromUtf8(c.says));
        EXPECT_EQ(dialog->findChild<QLabel *>("WalkNote")->isVisibleTo(dialog.get()), *c.says != '\0');
    }
}

// The walk behind Manage Profiles asks the host the first walk decided on,
// and the status line names it while the dialog waits.
TEST_F(DialogTest, ManageProfilesNamesTheHostItAsks)
{
    SilentPrinter silent(home);
    ASSERT_TRUE(silent.ready());

    CFBundleSetPreferredLanguages("en");
    dialog = std::make_unique<PrintDialog>();
    dialog->show();
    DialogOptions options;
    options.home = home;
    options.bundle = QV_BUNDLE_DIR;
    options.ppd = SamplePPD();
    options.deviceURI = "socket://alice:S3cretPw@127.0.0.1:9100/";
    HostError error;
    ASSERT_TRUE(dialog->start(options, error)) << error.message;

    PickItem("QuickColorPopup", GetControl32BitMaximum(Control("QuickColorPopup")));
    ClickWidget("GoToAdvancedOptionsButton");
    auto shown = QObject::connect(&dialog->modalWindows(), &ModalWindows::shown, [&] {
        QTimer::singleShot(0, [&] { ClickWidget("CancelOverallButton", ModalWindow()); });
    });
    QString said;
    auto starting = QObject::connect(&dialog->mirror(), &ViewMirror::inputStarting, [&](ControlRef control) {
        if (control == Control("ManageProfileButton"))
            said = dialog->status();
    });
    ClickWidget("ManageProfileButton");
    QObject::disconnect(shown);
    QObject::disconnect(starting);
    EXPECT_EQ(said, QString::fromUtf8("Looking for profiles on the printer at 127.0.0.1…"));
    EXPECT_TRUE(dialog->status().isEmpty());
    EXPECT_EQ(dialog->walkNote(), QString::fromUtf8("The printer did not answer; showing the profiles known so far."));
}

// A greyed control of the pane says in its tooltip why it is greyed, and
// says nothing once it can be used; in either language.
TEST_F(DialogTest, GreyedControlsSayWhy)
{
    for (const char *language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        ASSERT_NO_FATAL_FAILURE(Start(language));
        QWidget *advanced = Widget("GoToAdvancedOptionsButton");
        ASSERT_FALSE(IsControlEnabled(Control("GoToAdvancedOptionsButton")));
        EXPECT_EQ(advanced->toolTip(), GreyedReason("GoToAdvancedOptionsButton"));
        EXPECT_TRUE(std::string(language) == "ja" ||
                    advanced->toolTip() == "Choose Custom in Quick Color to change the advanced options.");
        PickItem("QuickColorPopup", 4);
        ASSERT_TRUE(IsControlEnabled(Control("GoToAdvancedOptionsButton")));
        EXPECT_TRUE(advanced->toolTip().isEmpty());

        ClickWidget("ColorSeparationCheckBox");
        ASSERT_FALSE(IsControlEnabled(Control("ColorAsGrayCheckBox")));
        EXPECT_EQ(Widget("ColorAsGrayCheckBox")->toolTip(), GreyedReason("ColorAsGrayCheckBox"));
        EXPECT_FALSE(Widget("ColorAsGrayCheckBox")->toolTip().isEmpty());
        ClickWidget("ColorSeparationCheckBox");
        EXPECT_TRUE(Widget("ColorAsGrayCheckBox")->toolTip().isEmpty());
        dialog.reset();
    }
}

// A failure's message box has a headline, the reason in its text and a
// standard button; the reason never sits on a button.
TEST_F(DialogTest, FailureMessagesHaveAHeadlineAndTheReason)
{
    CFBundleSetPreferredLanguages("en");
    HostError error{kHostBadInput, "cannot reach the CUPS scheduler 127.0.0.1:9: Connection refused"};
    std::unique_ptr<QMessageBox> box(CreateFailureBox(nullptr, error, QMessageBox::Close));
    EXPECT_EQ(box->text(), "The printer cannot be used.");
    EXPECT_EQ(box->informativeText(), "Cannot reach the CUPS scheduler 127.0.0.1:9: Connection refused.");
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Close);
}

// With the scheduler down and no --printer, the reason is the scheduler,
// with no command-line advice.
TEST_F(DialogTest, NoSchedulerIsTheReason)
{
    // A loopback port nobody listens on.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
    const std::string server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    close(s);
    const std::string command = "CUPS_SERVER=" + server + " QT_QPA_PLATFORM=offscreen " QV_BINARY_DIR
                                "/bin/colorpane-dialog --home " + home + " --screenshot " + home + "/shot.png 2>&1";
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2) << output;
    EXPECT_NE(output.find("cannot reach the CUPS scheduler " + server), std::string::npos) << output;
    EXPECT_EQ(output.find("--printer"), std::string::npos) << output;
}
