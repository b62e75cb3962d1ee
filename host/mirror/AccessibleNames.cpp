// Accessible names of the mirrored controls.  A control with a title is
// named by it; an edit field, an untitled popup or a list is named by the
// text that labels it in the window, and where that label is a widget of its
// own, the label becomes the control's buddy (the labelled-by relation).
// The value a control shows is never its name.
#include "AccessibleNames.h"

#include "ControlViews.h"

#include <QLabel>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace {

// How far a label may lie from what it labels, in pixels.
constexpr int kRowGap = 40;
constexpr int kAboveGap = 24;
constexpr int kSlack = 4;

int Middle(const Rect &b) { return (b.top + b.bottom) / 2; }

OSType KindOf(ControlRef control)
{
    ControlKind kind{};
    GetControlKind(control, &kind);
    return kind.kind;
}

bool IsContainer(OSType kind)
{
    return kind == kControlKindUserPane || kind == kControlKindGroupBox || kind == kControlKindRoot;
}

} // namespace

int NearestLabel(const Rect &bounds, const std::vector<LabelCandidate> &labels)
{
    int best = -1, bestGap = INT_MAX;
    // On the row: the label's middle within the control's height, its right
    // edge at or before the control's left edge.
    for (size_t i = 0; i < labels.size(); ++i) {
        const Rect &l = labels[i].bounds;
        if (labels[i].text.isEmpty() || Middle(l) < bounds.top || Middle(l) > bounds.bottom)
            continue;
        int gap = bounds.left - l.right;
        if (gap >= -kSlack && gap <= kRowGap && gap < bestGap)
            best = int(i), bestGap = gap;
    }
    if (best >= 0)
        return best;
    // Above: ending just over the control's top, overlapping it sideways.
    for (size_t i = 0; i < labels.size(); ++i) {
        const Rect &l = labels[i].bounds;
        if (labels[i].text.isEmpty() || l.left >= bounds.right || l.right <= bounds.left)
            continue;
        int gap = bounds.top - l.bottom;
        if (gap >= -kSlack && gap <= kAboveGap && gap < bestGap)
            best = int(i), bestGap = gap;
    }
    return best;
}

QString NameFromLabel(const QString &label)
{
    QString name = label;
    static const QRegularExpression japaneseMnemonic(QStringLiteral("\\(&.\\)"));
    name.remove(japaneseMnemonic);
    name.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    name.remove(QLatin1Char('&'));
    name.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    name = name.trimmed();
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)))
        name.chop(1);
    return name.trimmed();
}

// Names every view of root's tree.  The labels are the window's shown
// static texts and titled popups (a popup's title is drawn at its left, so
// it can stand above a list).
void ViewMirror::nameControls(ControlRef root)
{
    std::vector<ControlRef> controls;
    std::vector<ControlRef> pending{root};
    while (!pending.empty()) {
        ControlRef c = pending.back();
        pending.pop_back();
        controls.push_back(c);
        UInt16 count = 0;
        CountSubControls(c, &count);
        for (UInt16 i = 1; i <= count; ++i) {
            ControlRef child = nullptr;
            if (GetIndexedSubControl(c, i, &child) == noErr && child != nullptr)
                pending.push_back(child);
        }
    }
    std::vector<LabelCandidate> labels;
    std::vector<ControlRef> labelControls;
    for (ControlRef c : controls) {
        OSType kind = KindOf(c);
        if ((kind != kControlKindStaticText && kind != kControlKindPopupButton) || !IsControlVisible(c))
            continue;
        QString title = ControlTitle(c);
        if (title.isEmpty())
            continue;
        Rect b{};
        GetControlBounds(c, &b);
        labels.push_back({b, title});
        labelControls.push_back(c);
    }
    for (ControlRef c : controls) {
        auto it = views_.find(c);
        OSType kind = KindOf(c);
        if (it == views_.end() || IsContainer(kind) || kind == kControlKindStaticText)
            continue;
        ControlView *view = it->second;
        QWidget *target = view->nameTarget();
        QString name = NameFromLabel(ControlTitle(c));
        QLabel *buddyLabel = nullptr;
        if (name.isEmpty()) {
            Rect b{};
            GetControlBounds(c, &b);
            int found = NearestLabel(b, labels);
            if (found >= 0) {
                name = NameFromLabel(labels[size_t(found)].text);
                if (KindOf(labelControls[size_t(found)]) == kControlKindStaticText)
                    buddyLabel = qobject_cast<QLabel *>(widgetOf(labelControls[size_t(found)]));
            }
        }
        if (target->accessibleName() != name)
            target->setAccessibleName(name);
        if (buddyLabel != nullptr && buddyLabel->buddy() != target)
            buddyLabel->setBuddy(target);
    }
}
