// Combo boxes as screen readers see them.  Qt names a non-editable combo box
// on this platform by its current item and leaves the label to the
// labelled-by relation, so a reader that reads the name says "sRGB combo
// box".  This interface names it as every other widget is named (its
// accessible name, else the text of the label whose buddy it is) and keeps
// the item as its value and in its list.
#include "ControlViews.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>

namespace {

class AccessibleMenu : public QAccessibleWidget {
public:
    explicit AccessibleMenu(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox *combo() const { return static_cast<QComboBox *>(object()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    // The list of items, as the platform's own interface offers it.
    int childCount() const override { return combo()->view() != nullptr ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && combo()->view() != nullptr ? QAccessible::queryAccessibleInterface(combo()->view())
                                                        : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child != nullptr && child->object() == combo()->view() ? 0 : -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() != nullptr && combo()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *MenuFactory(const QString &key, QObject *object)
{
    auto *combo = qobject_cast<QComboBox *>(object);
    if (combo == nullptr || combo->isEditable() || key.isEmpty())
        return nullptr;
    return new AccessibleMenu(combo);
}

} // namespace

void InstallAccessibleMenus()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(&MenuFactory);
    installed = true;
}
