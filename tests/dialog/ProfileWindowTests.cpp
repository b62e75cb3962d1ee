// The Profile Management window in the dialog: modal, typed into with the
// field rules, and ended by its OK or Cancel as the pane says.
#include "DialogFixture.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include <functional>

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

TEST_F(ProfileWindowTest, CancelPutsTheListBackAndEscapeDoesNotEndTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    QStringList before = Items("ImageRGBSourcePopup");
    OpenWindow([&](WindowRef w) {
        ClickWidget("AddButton", w);
        QTest::keyClicks(Widget("FileNameEditText", w), "KEEP.ICC");
        QTest::keyClicks(Widget("ProfileNameEditText", w), "Kept");
        ClickWidget("OKLocalButton", w);
        // Escape and the close button are no way out of the pane's window.
        QTest::keyClick(dialog->modalWindows().current(), Qt::Key_Escape);
        dialog->modalWindows().current()->close();
        EXPECT_EQ(TKModalDepth(), 1);
        EXPECT_TRUE(dialog->modalWindows().current()->isVisible());
        ClickWidget("CancelOverallButton", w);
    });
    EXPECT_EQ(Items("ImageRGBSourcePopup"), before);
}

} // namespace
