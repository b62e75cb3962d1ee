/*
 * Keeps a QFormLayout of popups, one per PPD option, plus two keyword maps for the popups and
 * their labels. addOption builds a row whose choice writes the model and emits optionChosen.
 * showMarked copies the model's marked choices back under loading_, so nothing is written back.
 * markConflicts adds the warning mark to labels or takes it away. clear must come before a
 * rebuild, because the maps point into the rows it deletes.
 */
#include "PpdOptionsForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include <algorithm>

#include "QueueModel.h"

namespace {
const QString kConflictMark = QStringLiteral("⚠ ");
}

// form() casts layout() back to QFormLayout, so this widget must keep this layout.
PpdOptionsForm::PpdOptionsForm(QWidget *parent) : QWidget(parent) { new QFormLayout(this); }

QFormLayout *PpdOptionsForm::form() const { return static_cast<QFormLayout *>(layout()); }

void PpdOptionsForm::clear()
{
    while (form()->rowCount() > 0)
        form()->removeRow(0);
    // The rows' widgets are gone, so the maps are emptied to hold no dead pointers.
    popups_.clear();
    labels_.clear();
    model_ = nullptr;
}

QComboBox *PpdOptionsForm::addOption(QueueModel *model, const QueueOption &option, const QString &label)
{
    // Each call sets the model, so the last model passed in is the one every popup writes to.
    model_ = model;
    auto *popup = new QComboBox(this);
    popup->setObjectName(QString::fromStdString(option.keyword));
    for (const QueueChoice &choice : option.choices)
        popup->addItem(QString::fromStdString(choice.text), QString::fromStdString(choice.keyword));
    // The keyword is copied into the handler, so the handler needs nothing from option after
    // addOption returns.
    const std::string keyword = option.keyword;
    connect(popup, &QComboBox::currentIndexChanged, this, [this, keyword, popup](int index) {
        // index is -1 when the popup is emptied.
        if (loading_ || model_ == nullptr || index < 0)
            return;
        model_->Set(keyword, popup->itemData(index).toString().toStdString());
        emit optionChosen();
    });
    auto *text = new QLabel(label, this);
    text->setBuddy(popup);
    // A repeated keyword replaces the earlier popup and label in the maps, but both rows stay in
    // the form.
    popups_[keyword] = popup;
    labels_[keyword] = text;
    form()->addRow(text, popup);
    return popup;
}

void PpdOptionsForm::showMarked()
{
    if (model_ == nullptr)
        return;
    loading_ = true;
    for (const auto &[keyword, popup] : popups_)
        popup->setCurrentIndex(std::max(0, popup->findData(QString::fromStdString(model_->Marked(keyword)))));
    loading_ = false;
}

QStringList PpdOptionsForm::markConflicts()
{
    QStringList names;
    if (model_ == nullptr)
        return names;
    // When the model reports no conflicts, every label loses its mark without asking each keyword.
    const bool any = model_->Conflicts() > 0;
    for (const auto &[keyword, label] : labels_) {
        const bool conflicted = any && model_->Conflicted(keyword);
        QString text = label->text();
        // An old mark is taken off first, so repeated calls never stack marks.
        if (text.startsWith(kConflictMark))
            text = text.mid(kConflictMark.size());
        label->setText(conflicted ? kConflictMark + text : text);
        if (conflicted)
            names << QString::fromStdString(model_->Find(keyword) ? model_->Find(keyword)->text : keyword);
    }
    return names;
}

std::vector<SummaryRow> PpdOptionsForm::summary() const
{
    std::vector<SummaryRow> rows;
    // Walks the form's rows rather than popups_, so the rows keep their on-screen order (the map
    // sorts by keyword). Rows added by a subclass, such as the orientation popup, count as well.
    for (int r = 0; r < form()->rowCount(); ++r) {
        auto *label = form()->itemAt(r, QFormLayout::LabelRole);
        auto *field = form()->itemAt(r, QFormLayout::FieldRole);
        auto *popup = field ? qobject_cast<QComboBox *>(field->widget()) : nullptr;
        auto *text = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
        if (popup != nullptr && text != nullptr)
            rows.push_back({SummaryLabel(text->text()), popup->currentText()});
    }
    return rows;
}

QComboBox *PpdOptionsForm::popup(const std::string &keyword) const
{
    auto it = popups_.find(keyword);
    return it != popups_.end() ? it->second : nullptr;
}
