// The Profile Management window in the dialog: modal, typed into with the
// field rules, and ended by its OK or Cancel as the pane says.
#include "DialogFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include <Toolkit/DataBrowser.h>

namespace {

class ProfileWindowTest : public DialogTest {
protected:
    // Opens the advanced view and the window; actions runs inside the
    // window's modal loop.  Returns once the loop has ended.
    void OpenWindow(const std::function<void(WindowRef)> &actions)
    {
        PickItem("QuickColorPopup", GetControl32BitMaximum(Control("QuickColorPopup")));
        ClickWidget("GoToAdvancedOptionsButton");
        bool ran = false;
        auto connection = QObject::connect(&dialog->modalWindows(), &ModalWindows::shown, [&] {
            QTimer::singleShot(0, [&] {
                ran = true;
                WindowRef window = ModalWindow();
                ASSERT_NE(window, nullptr);
                QDialog *modal = dialog->modalWindows().current();
                EXPECT_EQ(modal->windowModality(), Qt::ApplicationModal);
                EXPECT_EQ(TKModalDepth(), 1);
                actions(window);
            });
        });
        // The walk blocks the click: the dialog says so before it starts.
        QString said;
        auto starting = QObject::connect(&dialog->mirror(), &ViewMirror::inputStarting, [&](ControlRef control) {
            if (control == Control("ManageProfileButton"))
                said = dialog->status();
        });
        ClickWidget("ManageProfileButton");
        QObject::disconnect(connection);
        QObject::disconnect(starting);
        EXPECT_EQ(said, QString::fromUtf8("Looking for profiles on the printer…"));
        EXPECT_TRUE(dialog->status().isEmpty());
        EXPECT_TRUE(ran);
        EXPECT_EQ(TKModalDepth(), 0);
        EXPECT_EQ(dialog->modalWindows().current(), nullptr);
    }
    QString FieldText(const char *name, WindowRef window)
    {
        CFStringRef text = nullptr;
        GetControlData(Control(name, window), kControlEntireControl, kControlEditTextCFStringTag, sizeof text, &text,
                       nullptr);
        QString s = QStringFromCF(text);
        if (text != nullptr)
            CFRelease(text);
        return s;
    }
    QStringList Items(const char *name)
    {
        auto *combo = Widget(name)->findChild<QComboBox *>();
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};

TEST_F(ProfileWindowTest, TypingFollowsTheFieldRulesAndOkKeepsTheProfile)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenWindow([&](WindowRef w) {
        ClickWidget("AddButton", w);
        EXPECT_TRUE(Widget("FileNameEditText", w)->isEnabled());

        // Keys: the file name keeps its 8.3 shape.
        auto *file = qobject_cast<QLineEdit *>(Widget("FileNameEditText", w));
        QTest::mouseClick(file, Qt::LeftButton);
        QTest::keyClicks(file, "ABCDEFGHI.ICCX");
        EXPECT_EQ(FieldText("FileNameEditText", w), "ABCDEFGH.ICC");
        EXPECT_EQ(file->text(), "ABCDEFGH.ICC");
        QTest::keyClick(file, Qt::Key_Backspace);
        EXPECT_EQ(file->text(), "ABCDEFGH.IC");
        QTest::keyClicks(file, "C");
        EXPECT_TRUE(Widget("OKLocalButton", w)->isEnabled());

        // Ctrl-V pastes the desktop clipboard through the paste check (which
        // drops control bytes); an input method's commit goes through inline
        // input.
        auto *name = qobject_cast<QLineEdit *>(Widget("ProfileNameEditText", w));
        QTest::mouseClick(name, Qt::LeftButton);
        QGuiApplication::clipboard()->setText("Proof\x01");
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(FieldText("ProfileNameEditText", w), "Proof");
        QInputMethodEvent composing(" sto", {});
        QCoreApplication::sendEvent(name, &composing);
        EXPECT_EQ(FieldText("ProfileNameEditText", w), "Proof"); // composing is not typing yet
        EXPECT_EQ(name->text(), "Proof");
        QInputMethodEvent compose;
        compose.setCommitString(" stock");
        QCoreApplication::sendEvent(name, &compose);
        EXPECT_EQ(FieldText("ProfileNameEditText", w), "Proof stock");
        EXPECT_EQ(name->text(), "Proof stock");

        ClickWidget("OKLocalButton", w);
        auto *list = qobject_cast<QTableView *>(Widget("ProfileListBrowser", w));
        ASSERT_NE(list, nullptr);
        QAbstractItemModel *rows = list->model();
        ASSERT_EQ(rows->rowCount(), 1);
        EXPECT_EQ(rows->data(rows->index(0, 2)).toString(), "Proof stock");
        EXPECT_EQ(rows->data(rows->index(0, 3)).toString(), "ABCDEFGH.ICC");
        EXPECT_FALSE(rows->data(rows->index(0, 3), Qt::ToolTipRole).toString().isEmpty());
        // The in-menu box is ticked and unticked by clicks, through the owner.
        QVariant ticked = rows->data(rows->index(0, 0), Qt::CheckStateRole);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows->index(0, 0)).center());
        EXPECT_NE(rows->data(rows->index(0, 0), Qt::CheckStateRole), ticked);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows->index(0, 0)).center());
        EXPECT_EQ(rows->data(rows->index(0, 0), Qt::CheckStateRole), ticked);

        ClickWidget("OKOverallButton", w);
    });
    EXPECT_TRUE(Items("ImageRGBSourcePopup").contains("ABCDEFGH.ICC (Proof stock) Disk")) << Items("ImageRGBSourcePopup").join("|").toStdString();
}

// An input method's committed text reaches the fields as Unicode: accented
// Latin stays whole, and Japanese text is held to the name's 30 bytes.
TEST_F(ProfileWindowTest, InputMethodTextIsUnicode)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenWindow([&](WindowRef w) {
        ClickWidget("AddButton", w);
        auto *name = qobject_cast<QLineEdit *>(Widget("ProfileNameEditText", w));
        EXPECT_TRUE(name->inputMethodHints() & Qt::ImhLatinOnly); // the field asks for roman text
        ClickWidget("ProfileNameEditText", w);
        const struct {
            const char *committed;
            const char *kept;
        } cases[] = {
            {"Café", "Café"},
            // 17 characters of 3 bytes: only 10 fit in 30 bytes.
            {"あいうえおかきくけこさしすせそたち", "あいうえおかきくけこ"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.committed);
            SetControlData(Control("ProfileNameEditText", w), kControlEntireControl, kControlEditTextTextTag, 0, "");
            QInputMethodEvent compose;
            compose.setCommitString(QString::fromUtf8(c.committed));
            QCoreApplication::sendEvent(name, &compose);
            EXPECT_EQ(FieldText("ProfileNameEditText", w), QString::fromUtf8(c.kept));
        }
        ClickWidget("CancelOverallButton", w);
    });
}

// Escape and the window's close button act as its Cancel: the list is put
// back as it was before the window opened.
TEST_F(ProfileWindowTest, EscapeAndClosingActAsCancel)
{
    const struct {
        const char *how;
        std::function<void(QDialog *)> end;
    } ways[] = {
        {"Escape", [](QDialog *modal) { QTest::keyClick(modal->windowHandle(), Qt::Key_Escape); }},
        {"close button", [](QDialog *modal) { modal->close(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_NO_FATAL_FAILURE(Start());
        QStringList before = Items("ImageRGBSourcePopup");
        bool ended = false;
        OpenWindow([&](WindowRef w) {
            ClickWidget("AddButton", w);
            QTest::keyClicks(Widget("FileNameEditText", w), "KEEP.ICC");
            QTest::keyClicks(Widget("ProfileNameEditText", w), "Kept");
            ClickWidget("OKLocalButton", w);
            way.end(dialog->modalWindows().current());
            ended = TKModalLoopQuitRequested(w);
        });
        EXPECT_TRUE(ended);
        EXPECT_EQ(Items("ImageRGBSourcePopup"), before);
        dialog.reset();
    }
}

// A person clicks Add, clicks into the name field and types a name with a
// space: the space goes into the field, not to a button.
TEST_F(ProfileWindowTest, ClickingIntoAFieldAndTypingIsSafe)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenWindow([&](WindowRef w) {
        QDialog *modal = dialog->modalWindows().current();
        ClickWidget("AddButton", w);
        EXPECT_FALSE(Widget("AddButton", w)->hasFocus());
        for (const char *field : {"ProfileNameEditText", "FileNameEditText"}) {
            SCOPED_TRACE(field);
            ClickWidget(field, w);
            ControlRef focus = nullptr;
            GetKeyboardFocus(w, &focus);
            EXPECT_EQ(focus, Control(field, w));
            EXPECT_TRUE(Widget(field, w)->hasFocus());
        }
        ClickWidget("ProfileNameEditText", w);
        for (char c : std::string("My proof"))
            QTest::keyClick(modal->windowHandle(), c);
        QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
        EXPECT_EQ(TKModalDepth(), 1);
        EXPECT_EQ(FieldText("ProfileNameEditText", w), "My proof");
        // A click in the text puts the caret there.
        auto *name = qobject_cast<QLineEdit *>(Widget("ProfileNameEditText", w));
        QPoint at(0, name->height() / 2);
        while (at.x() < name->width() && name->cursorPositionAt(at) != 3)
            at.rx()++;
        ClickAt(name, at);
        ControlEditTextSelectionRec sel{};
        GetControlData(Control("ProfileNameEditText", w), kControlEntireControl, kControlEditTextSelectionTag,
                       sizeof sel, &sel, nullptr);
        EXPECT_EQ(sel.selStart, 3);
        EXPECT_EQ(sel.selEnd, 3);

        ClickWidget("CancelOverallButton", w);
    });
}

// A click on a row selects it; Edit and Delete then work on it.
TEST_F(ProfileWindowTest, ARowClickedIsSelectedAndCanBeDeleted)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenWindow([&](WindowRef w) {
        for (const char *file : {"ONE.ICC", "TWO.ICC"}) {
            ClickWidget("AddButton", w);
            ClickWidget("FileNameEditText", w);
            QTest::keyClicks(QApplication::focusWidget(), file);
            ClickWidget("ProfileNameEditText", w);
            QTest::keyClicks(QApplication::focusWidget(), "Name");
            ClickWidget("OKLocalButton", w);
        }
        auto *list = qobject_cast<QTableView *>(Widget("ProfileListBrowser", w));
        ASSERT_NE(list, nullptr);
        QAbstractItemModel *rows = list->model();
        ASSERT_EQ(rows->rowCount(), 2);
        // The row's check box toggles with a click on it.
        QVariant ticked = rows->data(rows->index(1, 0), Qt::CheckStateRole);
        ClickAt(list->viewport(), list->visualRect(rows->index(1, 0)).center());
        EXPECT_NE(rows->data(rows->index(1, 0), Qt::CheckStateRole), ticked);
        ClickAt(list->viewport(), list->visualRect(rows->index(0, 2)).center());
        EXPECT_TRUE(IsDataBrowserItemSelected(Control("ProfileListBrowser", w),
                                              TKDataBrowserRowItem(Control("ProfileListBrowser", w), 1)));
        EXPECT_TRUE(Widget("EditButton", w)->isEnabled());
        ClickWidget("DeleteButton", w);
        ASSERT_EQ(rows->rowCount(), 1);
        EXPECT_EQ(rows->data(rows->index(0, 3)).toString(), "TWO.ICC");
        ClickWidget("OKOverallButton", w);
    });
}

// While another program edits the profiles (it holds the window's lock),
// Manage Profiles raises the pane's alert: in the dialog a message box that
// waits for the person's OK, and with --screenshot, where nobody could answer
// it, a line on stderr.
TEST_F(ProfileWindowTest, AlertsAreMessageBoxesOrLinesOnStderr)
{
    int lock = open((home + "/Library/Preferences/net.colorpane.printers.QV17PS.profile.window.lock").c_str(),
                    O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const char *says = "The profiles are being edited in another window.";

    ASSERT_NO_FATAL_FAILURE(Start());
    dialog->modalWindows().setAlertBoxes(true);
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || !shown.isEmpty())
            return;
        shown = box->text();
        ClickAt(box->button(QMessageBox::Ok), box->button(QMessageBox::Ok)->rect().center());
    });
    poll.start(20);
    PickItem("QuickColorPopup", GetControl32BitMaximum(Control("QuickColorPopup")));
    ClickWidget("GoToAdvancedOptionsButton");
    ClickWidget("ManageProfileButton");
    poll.stop();
    EXPECT_EQ(shown, QString(says));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(TKModalDepth(), 0);

    const std::string command = "env QT_QPA_PLATFORM=offscreen " QV_BINARY_DIR "/bin/colorpane-dialog --ppd " +
                                SamplePPD() + " --home " + home +
                                " --click QuickColorPopup=4 --click GoToAdvancedOptionsButton"
                                " --click ManageProfileButton --screenshot " + home + "/shot.png 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_NE(output.find(says), std::string::npos) << output;
    close(lock);
}

} // namespace
