#include "WheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

bool TakesValuesFromTheWheel(const QObject *o)
{
    return qobject_cast<const QComboBox *>(o) != nullptr || qobject_cast<const QAbstractSpinBox *>(o) != nullptr ||
           (qobject_cast<const QAbstractSlider *>(o) != nullptr &&
            qobject_cast<const QWidget *>(o)->focusPolicy() != Qt::NoFocus); // a scroll bar scrolls
}

} // namespace

WheelGuard::WheelGuard(QWidget *root) : QObject(root), root_(root)
{
    // Widgets made later (a queue's options) are guarded when polished; the
    // focus policy must be set before a wheel arrives, since Qt gives the
    // focus by the wheel before any filter sees the event.
    qApp->installEventFilter(this);
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Polish && type != QEvent::Wheel) || !TakesValuesFromTheWheel(watched))
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w != root_ && !root_->isAncestorOf(w))
        return false;
    if (type == QEvent::Polish) {
        if (w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (w->hasFocus())
        return false;
    // Handled here and not accepted: Qt passes it on to the parents.
    event->ignore();
    return true;
}
