// The keyboard alone: the profile list's keys, text from any keyboard
// layout, the editing keys and the context menu's commands, the focus after
// a change of views, and the wheel over a popup without the focus.
#include "DialogFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include <Toolkit/DataBrowser.h>

namespace {

// A key event as a layout sends it: the key and the text it produced.
void Key(QWidget *w, int key, const QString &text = {}, Qt::KeyboardModifiers mods = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

// Each character as the key event a French or Japanese layout sends for it.
void TypeAsKeys(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        // Latin-1 keys have the code of their upper case; kana have none.
        char16_t upper = ch.toUpper().unicode();
        Key(w, upper < 0x100 ? int(upper) : int(Qt::Key_unknown), QString(ch));
    }
}

class KeyboardTest : public DialogTest {
protected:
    void OpenWindow(const std::function<void(WindowRef)> &actions)
    {
        PickItem("QuickColorPopup", GetControl32BitMaximum(Control("QuickColorPopup")));
        ClickWidget("GoToAdvancedOptionsButton");
        bool ran = false;
        auto shown = QObject::connect(&dialog->modalWindows(), &ModalWindows::shown, [&] {
            QTimer::singleShot(0, [&] {
                ran = true;
                actions(ModalWindow());
            });
        });
        ClickWidget("ManageProfileButton");
        QObject::disconnect(shown);
        EXPECT_TRUE(ran);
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
    std::pair<int, int> Selection(const char *name, WindowRef window)
    {
        ControlEditTextSelectionRec sel{-1, -1};
        GetControlData(Control(name, window), kControlEntireControl, kControlEditTextSelectionTag, sizeof sel, &sel,
                       nullptr);
        return {sel.selStart, sel.selEnd};
    }
};

// Typed on any layout, accented and Japanese letters reach the name field as
// an input method's text does; the file name keeps its rules.  The editing
// keys select, copy, cut and paste through the field's rules.
TEST_F(KeyboardTest, LayoutTextAndEditingKeysGoThroughTheFieldRules)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenWindow([&](WindowRef w) {
        ClickWidget("AddButton", w);
        QWidget *name = Widget("ProfileNameEditText", w);
        EXPECT_EQ(QApplication::focusWidget(), name); // Add puts the focus there
        TypeAsKeys(name, QString::fromUtf8("Épreuve café crème"));
        EXPECT_EQ(FieldText("ProfileNameEditText", w), QString::fromUtf8("Épreuve café crème"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(name)->text(), QString::fromUtf8("Épreuve café crème"));

        // Shift+Home selects back to the start, Ctrl+C copies, Ctrl+X cuts.
        Key(name, Qt::Key_Left, {}, Qt::ShiftModifier);
        Key(name, Qt::Key_Left, {}, Qt::ShiftModifier);
        EXPECT_EQ(Selection("ProfileNameEditText", w), std::make_pair(16, 18));
        Key(name, Qt::Key_Home, {}, Qt::ShiftModifier);
        EXPECT_EQ(Selection("ProfileNameEditText", w), std::make_pair(0, 18));
        Key(name, Qt::Key_A, "a", Qt::ControlModifier);
        EXPECT_EQ(Selection("ProfileNameEditText", w), std::make_pair(0, 18));
        Key(name, Qt::Key_C, "c", Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Épreuve café crème"));
        Key(name, Qt::Key_X, "x", Qt::ControlModifier);
        EXPECT_EQ(FieldText("ProfileNameEditText", w), QString());
        // Pasted back: still cleaned by the paste check (the control byte goes).
        QGuiApplication::clipboard()->setText(QString::fromUtf8("日本\x01"));
        Key(name, Qt::Key_V, "v", Qt::ControlModifier);
        EXPECT_EQ(FieldText("ProfileNameEditText", w), QString::fromUtf8("日本"));
        // A kana keyboard's keys.
        TypeAsKeys(name, QString::fromUtf8("かな"));
        EXPECT_EQ(FieldText("ProfileNameEditText", w), QString::fromUtf8("日本かな"));

        // The file name keeps its characters and its 8.3 shape, whatever
        // the layout sends.
        QWidget *file = Widget("FileNameEditText", w);
        ClickWidget("FileNameEditText", w);
        TypeAsKeys(file, QString::fromUtf8("AB+C.ICCX"));
        EXPECT_EQ(FieldText("FileNameEditText", w), "ABC.ICC");
        ClickWidget("CancelOverallButton", w);
    });
}

// The list is one Tab stop: Down, Up, Home and End select through the
// toolkit (Edit and Delete follow), Space ticks the selected row, Tab leaves.
TEST_F(KeyboardTest, TheProfileListWorksWithKeys)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    OpenWindow([&](WindowRef w) {
        for (const char *file : {"ONE.ICC", "TWO.ICC", "THREE.ICC"}) {
            ClickWidget("AddButton", w);
            ClickWidget("FileNameEditText", w);
            QTest::keyClicks(QApplication::focusWidget(), file);
            ClickWidget("ProfileNameEditText", w);
            QTest::keyClicks(QApplication::focusWidget(), "Name");
            ClickWidget("OKLocalButton", w);
        }
        auto *list = qobject_cast<QTableView *>(Widget("ProfileListBrowser", w));
        ASSERT_NE(list, nullptr);
        ControlRef browser = Control("ProfileListBrowser", w);
        auto selected = [&] {
            for (int row = 1; row <= 3; ++row)
                if (IsDataBrowserItemSelected(browser, TKDataBrowserRowItem(browser, ItemCount(row))))
                    return row;
            return 0;
        };
        list->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(selected(), 0);
        EXPECT_FALSE(Widget("EditButton", w)->isEnabled());
        const struct {
            int key;
            int row;
        } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_End, 3}, {Qt::Key_Down, 3},
                     {Qt::Key_Up, 2},   {Qt::Key_Home, 1}, {Qt::Key_Up, 1}};
        for (const auto &s : steps) {
            QTest::keyClick(list, Qt::Key(s.key));
            EXPECT_EQ(selected(), s.row) << s.key;
            EXPECT_TRUE(Widget("EditButton", w)->isEnabled());
            EXPECT_TRUE(Widget("DeleteButton", w)->isEnabled());
        }
        QAbstractItemModel *rows = list->model();
        QVariant ticked = rows->data(rows->index(0, 0), Qt::CheckStateRole);
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_NE(rows->data(rows->index(0, 0), Qt::CheckStateRole), ticked);
        EXPECT_EQ(rows->data(rows->index(1, 0), Qt::CheckStateRole), ticked);
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(rows->data(rows->index(0, 0), Qt::CheckStateRole), ticked);
        // Tab leaves the list for Add; Shift+Tab comes back and leaves it
        // the other way.
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Widget("AddButton", w));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), list);
        QTest::keyClick(list, Qt::Key_Backtab);
        EXPECT_NE(QApplication::focusWidget(), list);
        ClickWidget("CancelOverallButton", w);
    });
}

// Switching views puts the focus on the first control of the view shown;
// the tab strip comes before its pane's popups; no scroll area takes Tab.
TEST_F(KeyboardTest, TheFocusFollowsTheViewsInTabOrder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    QCoreApplication::processEvents();
    PickItem("QuickColorPopup", GetControl32BitMaximum(Control("QuickColorPopup")));
    QWidget *advanced = Widget("GoToAdvancedOptionsButton");
    advanced->setFocus(Qt::TabFocusReason);
    QTest::keyClick(advanced, Qt::Key_Space);
    QCoreApplication::processEvents();
    QWidget *strip = Widget("AdvancedOptionsTab")->findChild<QTabBar *>();
    EXPECT_EQ(QApplication::focusWidget(), strip);
    QTest::keyClick(strip, Qt::Key_Tab); // the strip comes before its tab's popups
    EXPECT_EQ(QApplication::focusWidget(), Widget("ImageRGBSourcePopup")->findChild<QComboBox *>());
    QWidget *back = Widget("GoToStandardOptionsButton");
    back->setFocus(Qt::TabFocusReason);
    QTest::keyClick(back, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), Widget("QuickColorPopup")->findChild<QComboBox *>());
    for (QScrollArea *area : dialog->findChildren<QScrollArea *>())
        if (area->isVisible())
            EXPECT_FALSE(area->focusPolicy() & Qt::TabFocus);
}

// The wheel over a popup without the focus goes on to the pane's scroll
// area and never changes the popup.
TEST_F(KeyboardTest, TheWheelChangesOnlyAFocusedPopup)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    auto *edge = Widget("EdgeTypePopup")->findChild<QComboBox *>();
    const SInt32 before = GetControl32BitValue(Control("EdgeTypePopup"));
    Widget("QuickColorPopup")->findChild<QComboBox *>()->setFocus();
    for (int delta : {-120, 120, -120})
        WheelAt(edge, delta);
    EXPECT_EQ(GetControl32BitValue(Control("EdgeTypePopup")), before);
    EXPECT_EQ(edge->currentIndex(), before - 1);
}

} // namespace
