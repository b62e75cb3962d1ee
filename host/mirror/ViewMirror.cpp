// Keeping the views of mirrored control trees in step with the model.
#include "ControlView.h"
#include "ControlViews.h"

#include <QApplication>

#include <algorithm>
#include <vector>

namespace {

bool IsContainer(ControlRef control)
{
    ControlKind kind{};
    GetControlKind(control, &kind);
    return kind.kind == kControlKindUserPane || kind.kind == kControlKindGroupBox || kind.kind == kControlKindRoot;
}

// The widget of a control's view that takes focus from Tab: the view's own,
// or the part inside it that does (a popup's menu, a tab strip).
QWidget *TabTarget(QWidget *w)
{
    if (w->focusPolicy() & Qt::TabFocus)
        return w;
    for (QWidget *part : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (part->focusPolicy() & Qt::TabFocus)
            return part;
    return nullptr;
}

// The controls embedded in control, in embedding order.
std::vector<ControlRef> SubControls(ControlRef control)
{
    std::vector<ControlRef> children;
    UInt16 count = 0;
    CountSubControls(control, &count);
    for (UInt16 i = 1; i <= count; ++i) {
        ControlRef child = nullptr;
        if (GetIndexedSubControl(control, i, &child) == noErr && child != nullptr)
            children.push_back(child);
    }
    return children;
}

} // namespace

OSStatus ControlView::input(const std::function<OSStatus()> &call)
{
    // The view may be gone after the call: only the mirror is used.
    return mirror_.input(control_, call);
}

OSStatus ViewMirror::input(ControlRef control, const std::function<OSStatus()> &call)
{
    emit inputStarting(control);
    OSStatus status = call();
    emit inputDone(control);
    return status;
}

ViewMirror::ViewMirror(QObject *parent) : QObject(parent)
{
    observer_ = TKAddObserver(&ViewMirror::observe, this);
    InstallAccessibleMenus();
}

ViewMirror::~ViewMirror()
{
    TKRemoveObserver(observer_);
    std::vector<ControlRef> roots;
    for (const auto &[root, host] : roots_)
        roots.push_back(root);
    for (ControlRef root : roots)
        unmirror(root);
}

// Builds the views of root's tree into host.  The root's own view is a plain
// widget covering host.
QWidget *ViewMirror::mirror(ControlRef root, QWidget *host, QWidget *tabAfter)
{
    roots_[root] = host;
    tabAfter_[root] = tabAfter;
    build(root, host);
    QWidget *w = widgetOf(root);
    if (w != nullptr) {
        w->move(0, 0);
        w->show();
    }
    orderTabs(root);
    nameControls(root);
    // Keyboard focus is drawn from the start, not only after a first Tab.
    host->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    return w;
}

// Controls in rows: a control whose middle lies within the height of a
// row's first control shares its row (a button beside a field a little
// taller); rows go top to bottom, each left to right.
void ViewMirror::orderTabs(ControlRef root)
{
    struct Stop {
        Rect bounds;
        QWidget *widget;
    };
    std::vector<Stop> stops;
    std::vector<ControlRef> pending{root};
    while (!pending.empty()) {
        ControlRef c = pending.back();
        pending.pop_back();
        QWidget *w = widgetOf(c);
        if (w == nullptr)
            continue;
        if (!IsContainer(c))
            if (QWidget *target = TabTarget(w)) {
                Rect b{}, content{};
                GetControlBounds(c, &b);
                // A tab control's stop is its strip, above its panes' controls.
                ControlKind kind{};
                GetControlKind(c, &kind);
                if (kind.kind == kControlKindTabs && GetTabContentRect(c, &content) == noErr)
                    b.bottom = content.top;
                stops.push_back({b, target});
            }
        for (ControlRef child : SubControls(c))
            pending.push_back(child);
    }
    auto middle = [](const Rect &b) { return (b.top + b.bottom) / 2; };
    std::stable_sort(stops.begin(), stops.end(),
                     [&](const Stop &a, const Stop &b) { return middle(a.bounds) < middle(b.bounds); });
    for (size_t first = 0; first < stops.size();) {
        size_t end = first + 1;
        while (end < stops.size() && middle(stops[end].bounds) < stops[first].bounds.bottom)
            ++end;
        std::stable_sort(stops.begin() + long(first), stops.begin() + long(end),
                         [](const Stop &a, const Stop &b) { return a.bounds.left < b.bounds.left; });
        first = end;
    }
    QWidget *previous = tabAfter_.count(root) ? tabAfter_[root].data() : nullptr;
    std::vector<QPointer<QWidget>> &order = stops_[root];
    order.clear();
    for (const Stop &stop : stops) {
        order.push_back(stop.widget);
        if (previous != nullptr)
            QWidget::setTabOrder(previous, stop.widget);
        previous = stop.widget;
    }
}

void ViewMirror::scheduleTabOrder()
{
    if (tabOrderPending_)
        return;
    tabOrderPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            tabOrderPending_ = false;
            std::vector<ControlRef> roots;
            for (const auto &[root, host] : roots_)
                roots.push_back(root);
            for (ControlRef root : roots) {
                orderTabs(root);
                nameControls(root);
                // The focus starts on the first control, and goes there
                // again when the view that had it went (a switch of views).
                QWidget *host = roots_[root];
                bool none = host != nullptr && host->window()->focusWidget() == nullptr;
                if (refocus_[root] || none)
                    if (QWidget *first = firstStop(root))
                        first->setFocus(Qt::TabFocusReason);
                refocus_[root] = false;
            }
        },
        Qt::QueuedConnection);
}

// Unmirroring happens outside the views' own signal handlers (the dialog
// ends a pane, a modal loop has ended), so the widgets go at once.
void ViewMirror::unmirror(ControlRef root)
{
    refocus_.erase(root);
    stops_.erase(root);
    QPointer<QWidget> w = widgetOf(root);
    drop(root);
    roots_.erase(root);
    tabAfter_.erase(root);
    delete w.data();
}

QWidget *ViewMirror::widgetOf(ControlRef control) const
{
    auto it = views_.find(control);
    return it == views_.end() ? nullptr : it->second->widget();
}

ControlRef ViewMirror::controlOf(const QWidget *widget) const
{
    for (const auto &[control, view] : views_)
        if (view->widget() == widget)
            return control;
    return nullptr;
}

void ViewMirror::observe(ControlRef control, TKChange change, void *self)
{
    static_cast<ViewMirror *>(self)->changed(control, change);
}

// The root of the control's tree when this mirror shows it, else null.
ControlRef ViewMirror::mirroredRootOf(ControlRef control) const
{
    ControlRef top = control;
    for (ControlRef up = nullptr; GetSuperControl(top, &up) == noErr && up != nullptr;)
        top = up;
    return roots_.count(top) ? top : nullptr;
}

void ViewMirror::changed(ControlRef control, TKChange change)
{
    auto it = views_.find(control);
    switch (change) {
    case kTKChangeDisposed:
        if (it != views_.end())
            drop(control);
        roots_.erase(control);
        tabAfter_.erase(control);
        stops_.erase(control);
        refocus_.erase(control);
        return;
    case kTKChangeEmbedding: {
        // Moved within a mirrored tree, into one, or out of it.
        ControlRef parent = nullptr;
        GetSuperControl(control, &parent);
        QWidget *parentWidget = parent != nullptr ? widgetOf(parent) : nullptr;
        if (parentWidget == nullptr || mirroredRootOf(control) == nullptr) {
            if (it != views_.end())
                drop(control);
            return;
        }
        if (it == views_.end()) {
            build(control, parentWidget);
        } else {
            QWidget *w = it->second->widget();
            w->setParent(parentWidget);
            place(control);
            showSubtree(control);
        }
        if (QWidget *w = widgetOf(control))
            w->raise(); // the newest embedded control lies on top, as in the model
                        // (group boxes and user panes let clicks through)
        scheduleTabOrder();
        return;
    }
    default:
        break;
    }
    if (it == views_.end())
        return;
    switch (change) {
    case kTKChangeBounds:
        place(control);
        scheduleTabOrder();
        break;
    case kTKChangeVisible:
        if (!IsControlVisible(control))
            keepFocus(control);
        showSubtree(control);
        scheduleTabOrder(); // labels shown or hidden name other controls
        break;
    case kTKChangeEnabled:
        it->second->widget()->setEnabled(IsControlEnabled(control));
        break;
    default:
        it->second->refresh(change);
        if (change == kTKChangeTitle)
            scheduleTabOrder();
        break;
    }
}

// Creates the control's view in parent, places it, then its children's.
void ViewMirror::build(ControlRef control, QWidget *parent)
{
    ControlView *view = CreateControlView(*this, control, parent);
    if (view == nullptr)
        return;
    views_[control] = view;
    QWidget *w = view->widget();
    w->setEnabled(IsControlEnabled(control));
    view->refresh(kTKChangeValue);
    place(control);
    for (ControlRef child : SubControls(control))
        build(child, w);
    showSubtree(control);
}

// Bounds are in window coordinates; a widget's position is relative to its
// container's widget.  A root's view fills the host widget.
void ViewMirror::place(ControlRef control)
{
    QWidget *w = widgetOf(control);
    if (w == nullptr)
        return;
    Rect b{};
    GetControlBounds(control, &b);
    ControlRef parent = nullptr;
    if (GetSuperControl(control, &parent) != noErr || parent == nullptr) {
        w->setGeometry(0, 0, b.right - b.left, b.bottom - b.top);
        return;
    }
    Rect p{};
    GetControlBounds(parent, &p);
    w->setGeometry(b.left - p.left, b.top - p.top, b.right - b.left, b.bottom - b.top);
}

// A widget is shown when the control and all its containers are visible;
// the model has no other way to tell a control's own flag, so the whole
// subtree is judged again whenever one flag changes.  A root's view stays
// shown: the window's visibility is the dialog's.
void ViewMirror::showSubtree(ControlRef control)
{
    QWidget *w = widgetOf(control);
    if (w == nullptr)
        return;
    ControlRef parent = nullptr;
    bool isRoot = GetSuperControl(control, &parent) != noErr || parent == nullptr;
    w->setVisible(isRoot || IsControlVisible(control));
    for (ControlRef child : SubControls(control))
        showSubtree(child);
}

void ViewMirror::drop(ControlRef control)
{
    auto it = views_.find(control);
    if (it == views_.end())
        return;
    keepFocus(control);
    QWidget *w = it->second->widget();
    // The subtree's views go with the widget (Qt deletes children).
    std::vector<ControlRef> gone;
    std::vector<ControlRef> pending{control};
    while (!pending.empty()) {
        ControlRef c = pending.back();
        pending.pop_back();
        gone.push_back(c);
        for (ControlRef child : SubControls(c))
            pending.push_back(child);
    }
    for (ControlRef c : gone)
        views_.erase(c);
    // Views whose control is gone from the model already (a subtree in
    // disposal) are found by their widget's ancestry.
    for (auto v = views_.begin(); v != views_.end();) {
        if (w->isAncestorOf(v->second->widget()))
            v = views_.erase(v);
        else
            ++v;
    }
    // The model may change inside a view's own signal handler: the widget
    // goes once control is back in the event loop.
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void ViewMirror::keepFocus(ControlRef control)
{
    QWidget *w = widgetOf(control);
    QWidget *focus = QApplication::focusWidget();
    if (w == nullptr || focus == nullptr || (focus != w && !w->isAncestorOf(focus)))
        return;
    if (ControlRef root = mirroredRootOf(control); root != nullptr && root != control) {
        refocus_[root] = true;
        scheduleTabOrder();
    }
}

// The first shown, enabled Tab stop in the order orderTabs chains.
QWidget *ViewMirror::firstStop(ControlRef root)
{
    QWidget *top = widgetOf(root);
    if (top == nullptr || !stops_.count(root))
        return nullptr;
    for (const QPointer<QWidget> &w : stops_[root])
        if (w && w->isVisibleTo(top->window()) && w->isEnabled())
            return w;
    return nullptr;
}
