// Every view fits the pane's 440 x 310 in English and Japanese: each control
// lies inside the pane, no two visible controls of one container overlap,
// no title is cut off, and a click at a control's centre reaches it.
#include "DialogFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QHeaderView>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

#include <vector>

namespace {

std::string NameOf(ControlRef control)
{
    CFStringRef name = TKGetControlName(control);
    return name != nullptr ? QStringFromCF(name).toStdString() : std::string("(unnamed)");
}

bool IsAncestor(ControlRef above, ControlRef control)
{
    for (ControlRef c = control, up = nullptr; GetSuperControl(c, &up) == noErr && up != nullptr; c = up)
        if (up == above)
            return true;
    return false;
}

// Whether the kind draws something of its own (containers only frame or
// group what they hold).
bool Draws(OSType kind)
{
    return kind != kControlKindUserPane && kind != kControlKindGroupBox && kind != kControlKindRoot;
}

// Room a text needs in a widget with its font, with a small margin.
int TextWidth(const QWidget *w, const QString &text) { return w->fontMetrics().horizontalAdvance(text) + 6; }

class LayoutTest : public DialogTest, public ::testing::WithParamInterface<const char *> {
protected:
    // Checks the visible controls under container, whose widgets lie in area
    // (in the coordinates of top): inside it, no title cut off, and no two
    // controls that draw overlapping (a control and what it holds aside).
    void ExpectFits(ControlRef container, QWidget *top, const QRect &area, const std::string &view)
    {
        std::vector<std::pair<ControlRef, QRect>> shown;
        Collect(container, top, area, view, &shown);
        for (size_t a = 0; a < shown.size(); ++a)
            for (size_t b = a + 1; b < shown.size(); ++b)
                if (!IsAncestor(shown[a].first, shown[b].first) && !IsAncestor(shown[b].first, shown[a].first))
                    EXPECT_FALSE(shown[a].second.intersects(shown[b].second))
                        << view << ": " << NameOf(shown[a].first) << " overlaps " << NameOf(shown[b].first);
    }
    void Collect(ControlRef container, QWidget *top, const QRect &area, const std::string &view,
                 std::vector<std::pair<ControlRef, QRect>> *shown)
    {
        UInt16 count = 0;
        CountSubControls(container, &count);
        for (UInt16 i = 1; i <= count; ++i) {
            ControlRef child = nullptr;
            GetIndexedSubControl(container, i, &child);
            QWidget *w = dialog->mirror().widgetOf(child);
            if (w == nullptr || !w->isVisibleTo(top))
                continue;
            const std::string name = view + ": " + NameOf(child);
            QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
            EXPECT_TRUE(area.contains(r)) << name << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                                          << r.height();
            ControlKind kind{};
            GetControlKind(child, &kind);
            if (Draws(kind.kind)) {
                shown->emplace_back(child, r);
                // A click at the control's centre reaches its widget, as Qt
                // hit-tests the window (containers lie over nothing).
                QWidget *window = w->window();
                QPoint centre = CentreOf(child);
                QWidget *hit = window->childAt(centre);
                EXPECT_TRUE(hit == w || w->isAncestorOf(hit))
                    << name << ": a click at its centre reaches "
                    << (hit ? NameOf(dialog->mirror().controlOf(hit)) + " " + hit->metaObject()->className()
                            : std::string("nothing"));
            }
            // Titles are not cut off.
            if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                int indicator = kind.kind == kControlKindCheckBox ? 22 : 8;
                EXPECT_LE(TextWidth(button, button->text()) + indicator, button->width())
                    << name << " \"" << button->text().toStdString() << "\"";
            } else if (auto *label = qobject_cast<QLabel *>(w)) {
                EXPECT_LE(TextWidth(label, label->text()), label->width()) << name;
            } else if (kind.kind == kControlKindPopupButton) {
                auto *title = w->findChild<QLabel *>();
                if (title != nullptr && !title->text().isEmpty())
                    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width()) << name;
                auto *combo = w->findChild<QComboBox *>();
                EXPECT_LE(TextWidth(combo, combo->currentText()) + 24, combo->width()) << name;
            } else if (auto *list = qobject_cast<QTableView *>(w)) {
                QAbstractItemModel *columns = list->model();
                for (int c = 0; c < columns->columnCount(); ++c) {
                    QString title = columns->headerData(c, Qt::Horizontal).toString();
                    EXPECT_LE(TextWidth(list->horizontalHeader(), title), list->columnWidth(c))
                        << name << " column \"" << title.toStdString() << "\"";
                }
            } else if (kind.kind == kControlKindTabs) {
                auto *bar = w->findChild<QTabBar *>();
                EXPECT_LE(bar->sizeHint().width(), bar->width()) << name;
            }
            Collect(child, top, area, view, shown);
        }
    }
    void ExpectPaneFits(const std::string &view)
    {
        const int inset = PrintDialog::kPaneInset;
        ExpectFits(dialog->hostPane(), dialog->paneArea(),
                   QRect(inset, inset, PrintDialog::kPaneWidth, PrintDialog::kPaneHeight), view);
    }
};

TEST_P(LayoutTest, EveryViewFitsThePane)
{
    ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
    ExpectPaneFits("standard");
    PickItem("QuickColorPopup", GetControl32BitMaximum(Control("QuickColorPopup")));
    ClickWidget("GoToAdvancedOptionsButton");
    auto *bar = Widget("AdvancedOptionsTab")->findChild<QTabBar *>();
    for (int tab = 0; tab < 4; ++tab) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        ASSERT_EQ(GetControl32BitValue(Control("AdvancedOptionsTab")), tab + 1);
        ExpectPaneFits("tab " + std::to_string(tab + 1));
    }
    bool checked = false;
    auto connection = QObject::connect(&dialog->modalWindows(), &ModalWindows::shown, [&](QDialog *modal) {
        QTimer::singleShot(0, [&, modal] {
            checked = true;
            WindowRef w = ModalWindow();
            ControlRef root = nullptr;
            GetRootControl(w, &root);
            ExpectFits(root, modal, QRect(0, 0, 440, 310), "Profile Management");
            ClickWidget("AddButton", w);
            ExpectFits(root, modal, QRect(0, 0, 440, 310), "Profile Management, adding");
            ClickWidget("CancelOverallButton", w);
        });
    });
    ClickWidget("ManageProfileButton");
    QObject::disconnect(connection);
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutTest, ::testing::Values("en", "ja"));

} // namespace
