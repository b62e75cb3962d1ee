// Accessible names: the label rule on its own, then the names the mirrored
// windows give their controls in both languages.
#include "DialogFixture.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

#include "AccessibleNames.h"

namespace {

Rect R(SInt16 top, SInt16 left, SInt16 bottom, SInt16 right) { return Rect{top, left, bottom, right}; }

// Each case names the index of the label it expects, or -1 for none. The control left edges trace
// the sideways gaps: 120 against a right edge of 116 (gap 4) and 410 against 400 (gap 10) both
// match, but 200 against 116 (gap 84) does not. The above cases have small gaps too: 166 to 170,
// and 30 to 36.
TEST(AccessibleNameRule, TheLabelIsOnTheRowToTheLeftElseJustAbove)
{
    // The vector order matters, because NearestLabel reports a label by its index here.
    const std::vector<LabelCandidate> labels = {
        {R(200, 20, 216, 116), "Profile Name:"}, // 0: left of the field
        {R(224, 20, 240, 116), "File Name:"},    // 1: the row below
        {R(150, 120, 166, 300), "Above:"},       // 2: above a field at 170
        {R(200, 320, 216, 400), "Right:"},       // 3: right of the field
        {R(10, 10, 30, 250), "Profile List:"},   // 4: a popup above the list
        {R(300, 0, 316, 40), ""},                // 5: empty text labels nothing
    };
    const struct {
        Rect control;
        int label;
        const char *why;
    } cases[] = {
        {R(200, 120, 216, 310), 0, "on the row, to the left"},
        {R(198, 120, 218, 310), 0, "a taller control on the row"},
        {R(224, 120, 240, 310), 1, "the next row's label, not the one above"},
        {R(170, 120, 186, 300), 2, "just above, overlapping sideways"},
        {R(36, 10, 156, 430), 4, "a list under a titled popup"},
        {R(200, 410, 216, 500), 3, "the nearest on the left wins"},
        {R(260, 120, 276, 310), -1, "too far below every label"},
        {R(300, 44, 316, 100), -1, "an empty label"},
        {R(200, 200, 216, 300), -1, "a label too far to the left"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NearestLabel(c.control, labels), c.label) << c.why;
}

// Labels become names by dropping a trailing ASCII or full-width colon, a "(&P)" style mnemonic or
// a lone '&'. A "&&" keeps one '&', and an ellipsis stays.
TEST(AccessibleNameRule, NamesLoseColonsAndMnemonics)
{
    const struct {
        const char *label, *name;
    } cases[] = {
        {"Quick Color:", "Quick Color"},
        {"プロファイル名:", "プロファイル名"},
        {"プロファイル名：", "プロファイル名"},
        {"印刷(&P)", "印刷"},
        {"Save as &Defaults", "Save as Defaults"},
        {"Fish && Chips:", "Fish & Chips"},
        {"Browse...", "Browse..."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NameFromLabel(QString::fromUtf8(c.label)), QString::fromUtf8(c.name)) << c.label;
}

// The parameter is the language code passed to Start; the suite is instantiated below for "en" and
// "ja".
class AccessibleNames : public DialogTest, public ::testing::WithParamInterface<const char *> {};

// Every shown widget that takes the focus in the standard view, the advanced
// view and the Profile Management window has a name that is not its value.
TEST_P(AccessibleNames, EveryFocusableControlIsNamedByItsLabel)
{
    // Start's assertions only leave Start, so ASSERT_NO_FATAL_FAILURE is what stops this test when
    // the dialog fails to open.
    ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
    // The lambda checks every widget in top that is shown relative to it and takes tab focus. Tab
    // bars are skipped.
    auto expectNamed = [](QWidget *top, const char *view) {
        int checked = 0;
        for (QWidget *w : top->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(top) || !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QTabBar *>(w))
                continue;
            ++checked;
            QString value;
            if (auto *combo = qobject_cast<QComboBox *>(w))
                value = combo->currentText();
            // An empty name fails unless the widget is a button.
            EXPECT_FALSE(w->accessibleName().isEmpty() && qobject_cast<QAbstractButton *>(w) == nullptr)
                << view << ": " << w->metaObject()->className() << " " << value.toStdString();
            // A popup's name must differ from its shown item, or the current value would be read
            // as what the control is.
            if (!value.isEmpty())
                EXPECT_NE(w->accessibleName(), value) << view;
        }
        // Requiring more than three checked widgets keeps a view that yielded almost nothing from
        // passing silently.
        EXPECT_GT(checked, 3) << view;
    };
    QCoreApplication::processEvents();
    expectNamed(Widget("StandardOptionsPane"), "standard");
    auto *quick = Widget("QuickColorPopup")->findChild<QComboBox *>();
    const bool ja = std::string(GetParam()) == "ja";
    EXPECT_EQ(quick->accessibleName(), QString::fromUtf8(ja ? "クイックカラー" : "Quick Color"));
    // The Quick Color popup is set to its last item, its control maximum, before the advanced view
    // is opened.
    PickItem("QuickColorPopup", GetControl32BitMaximum(Control("QuickColorPopup")));
    ClickWidget("GoToAdvancedOptionsButton");
    QCoreApplication::processEvents();
    expectNamed(Widget("AdvancedOptionsPane"), "advanced");
    EXPECT_EQ(Widget("ImageRGBSourcePopup")->findChild<QComboBox *>()->accessibleName(),
              QString::fromUtf8(ja ? "RGB ソース" : "RGB Source"));
    // ran proves the deferred checks happened at all; without it, a window that never opened would
    // leave the test passing.
    bool ran = false;
    // The checks are posted with a zero-delay timer on shown, so they run from the event loop once
    // the profiles window is up. They end with a Cancel click that closes the window.
    auto shown = QObject::connect(&dialog->modalWindows(), &ModalWindows::shown, [&] {
        QTimer::singleShot(0, [&] {
            ran = true;
            WindowRef w = ModalWindow();
            QCoreApplication::processEvents();
            expectNamed(dialog->modalWindows().current(), "profiles");
            QWidget *name = Widget("ProfileNameEditText", w);
            EXPECT_EQ(name->accessibleName(), QString::fromUtf8(ja ? "プロファイル名" : "Profile Name"));
            // The label beside the field is its buddy: the labelled-by relation.
            auto *label = qobject_cast<QLabel *>(Widget("ProfileNameLabel", w));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->buddy(), name);
            EXPECT_FALSE(Widget("ProfileListBrowser", w)->accessibleName().isEmpty());
            ClickWidget("CancelOverallButton", w);
        });
    });
    ClickWidget("ManageProfileButton");
    // The handler captures this test's locals by reference, so it is disconnected before they go
    // out of scope.
    QObject::disconnect(shown);
    EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibleNames, ::testing::Values("en", "ja"));

} // namespace
