// The dialog fixture.
#include "DialogFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QTabBar>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <cstdlib>

#include "ControlViews.h"

// Each test gets a fresh home folder from mkdtemp, with Library/Preferences already made inside
// it.
void DialogTest::SetUp()
{
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array.
    char folder[] = "/tmp/qv-dialog-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    home = folder;
    std::system(("mkdir -p " + home + "/Library/Preferences").c_str());
}

// The dialog is destroyed and pending deferred deletes are flushed before the home folder is
// removed. The preferred language is reset so the next test starts from none.
void DialogTest::TearDown()
{
    dialog.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CFBundleSetPreferredLanguages(nullptr);
    // home stays empty when mkdtemp failed in SetUp, and then there is nothing to remove.
    if (!home.empty())
        std::system(("rm -rf " + home).c_str());
}

void DialogTest::Start(const char *language, const std::string &queue, const std::string &file)
{
    // The language is set before the dialog is built, so the dialog built next sees it.
    CFBundleSetPreferredLanguages(language);
    dialog = std::make_unique<PrintDialog>();
    dialog->show();
    DialogOptions options;
    options.home = home;
    options.bundle = QV_BUNDLE_DIR;
    options.file = file;
    // With no queue, the dialog runs on the sample PPD instead of a scheduler queue.
    if (queue.empty())
        options.ppd = SamplePPD();
    else
        options.queue = queue;
    HostError error;
    ASSERT_TRUE(dialog->start(options, error)) << error.message;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
}

ControlRef DialogTest::Control(const char *name, WindowRef window)
{
    // A null window means the pane window. EXPECT_NE is non-fatal, so a missing control still
    // returns null to the caller.
    ControlRef control = TKFindControlByName(window ? window : dialog->paneWindow(), name);
    EXPECT_NE(control, nullptr) << "no control " << name;
    return control;
}

QWidget *DialogTest::Widget(const char *name, WindowRef window)
{
    QWidget *w = dialog->mirror().widgetOf(Control(name, window));
    EXPECT_NE(w, nullptr) << "no widget for " << name;
    return w;
}

void DialogTest::ClickWidget(const char *name, WindowRef window)
{
    QWidget *w = Widget(name, window);
    ASSERT_NE(w, nullptr);
    // A check box's box, or the middle of anything else.
    if (qobject_cast<QCheckBox *>(w) != nullptr)
        ClickAt(w, QPoint(8, w->height() / 2));
    else
        ClickAt(w, w->rect().center());
}

// The point is mapped into top-level coordinates and the click is sent to that window. Qt then
// finds the target by position, as it would for a real click.
void DialogTest::ClickAt(QWidget *w, QPoint point, Qt::KeyboardModifiers modifiers)
{
    QWidget *top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, modifiers, w->mapTo(top, point));
}

void DialogTest::WheelAt(QWidget *w, int delta)
{
    QWidget *top = w->window();
    const QPoint at = w->mapTo(top, w->rect().center());
    QWheelEvent event(at, top->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    // Spontaneous, and through notify() rather than sendEvent() (which makes
    // it synthetic): the window finds the widget under the point, and Qt
    // gives the focus and passes the event on to parents as it does for a
    // real wheel.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(top->windowHandle(), &event);
    QCoreApplication::processEvents();
}

// This gives the control's bounds centre in top-level window coordinates. For bounds
// (200,120,216,310) under a root at top 40, left 0, it is (215,168) in the root widget, then
// mapped up.
QPoint DialogTest::CentreOf(ControlRef control, QWidget **top)
{
    ControlRef root = nullptr;
    GetRootControl(GetControlOwner(control), &root);
    QWidget *rootWidget = dialog->mirror().widgetOf(root);
    EXPECT_NE(rootWidget, nullptr);
    // When the root control has no widget, this returns a null point and leaves *top unchanged.
    if (rootWidget == nullptr)
        return {};
    Rect b{}, r{};
    GetControlBounds(control, &b);
    GetControlBounds(root, &r);
    if (top != nullptr)
        *top = rootWidget->window();
    return rootWidget->mapTo(rootWidget->window(),
                             QPoint((b.left + b.right) / 2 - r.left, (b.top + b.bottom) / 2 - r.top));
}

// item is 1-based: Home selects the first entry, then item-1 Down keys follow. So item 4 sends
// three Downs, and focus goes first to the combo that receives them.
void DialogTest::PickItem(const char *name, int item, WindowRef window)
{
    QWidget *w = Widget(name, window);
    ASSERT_NE(w, nullptr);
    auto *combo = w->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 1; i < item; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// This returns the owner window of the first direct child widget of the current modal that mirrors
// a control. It returns null if there is no modal or no such child.
WindowRef DialogTest::ModalWindow()
{
    QDialog *modal = dialog->modalWindows().current();
    if (modal == nullptr)
        return nullptr;
    for (QObject *o : modal->children())
        if (auto *w = qobject_cast<QWidget *>(o))
            if (ControlRef root = dialog->mirror().controlOf(w))
                return GetControlOwner(root);
    return nullptr;
}

namespace {

// A control counts as enabled only if it and every super control are enabled, which is how a Qt
// widget's isEnabled treats its parents.
bool EnabledInTree(ControlRef control)
{
    for (ControlRef c = control; c != nullptr;) {
        if (!IsControlEnabled(c))
            return false;
        ControlRef up = nullptr;
        GetSuperControl(c, &up);
        c = up;
    }
    return true;
}

std::string NameOf(ControlRef control)
{
    CFStringRef name = TKGetControlName(control);
    return name != nullptr ? QStringFromCF(name).toStdString() : std::string("(unnamed)");
}

} // namespace

// This walks the control tree depth-first, with 1-based subcontrol indices, and checks each widget
// against its control. Geometry is relative to the parent's bounds: a parent at left 10, top 20
// with a child at (30,40,46,140) expects QRect(30,10,100,16).
void DialogTest::ExpectMirrors(ControlRef control)
{
    UInt16 count = 0;
    CountSubControls(control, &count);
    Rect outer{};
    GetControlBounds(control, &outer);
    for (UInt16 i = 1; i <= count; ++i) {
        ControlRef child = nullptr;
        GetIndexedSubControl(control, i, &child);
        const std::string name = NameOf(child);
        QWidget *w = dialog->mirror().widgetOf(child);
        ASSERT_NE(w, nullptr) << name;
        Rect b{};
        GetControlBounds(child, &b);
        EXPECT_EQ(w->geometry(), QRect(b.left - outer.left, b.top - outer.top, b.right - b.left, b.bottom - b.top))
            << name;
        EXPECT_EQ(w->isVisibleTo(w->window()), bool(IsControlVisible(child))) << name;
        EXPECT_EQ(w->isEnabled(), EnabledInTree(child)) << name;
        ControlKind kind{};
        GetControlKind(child, &kind);
        if (kind.kind == kControlKindCheckBox) {
            auto *box = qobject_cast<QCheckBox *>(w);
            ASSERT_NE(box, nullptr) << name;
            EXPECT_EQ(box->isChecked(), GetControl32BitValue(child) != 0) << name;
            EXPECT_EQ(box->text(), ControlTitle(child)) << name;
        } else if (kind.kind == kControlKindPopupButton) {
            auto *combo = w->findChild<QComboBox *>();
            ASSERT_NE(combo, nullptr) << name;
            MenuRef menu = GetControlPopupMenuHandle(child);
            EXPECT_EQ(combo->count(), CountMenuItems(menu)) << name;
            // Popup and tab values are 1-based, while combo and tab-bar indices are 0-based, hence
            // the minus one.
            EXPECT_EQ(combo->currentIndex(), GetControl32BitValue(child) - 1) << name;
            // The label is only checked when the popup has a title.
            if (!ControlTitle(child).isEmpty())
                EXPECT_EQ(w->findChild<QLabel *>()->text(), ControlTitle(child)) << name;
        } else if (kind.kind == kControlKindPushButton) {
            EXPECT_EQ(qobject_cast<QAbstractButton *>(w)->text(), ControlTitle(child)) << name;
        } else if (kind.kind == kControlKindTabs) {
            EXPECT_EQ(w->findChild<QTabBar *>()->currentIndex(), GetControl32BitValue(child) - 1) << name;
        }
        ExpectMirrors(child);
    }
}
