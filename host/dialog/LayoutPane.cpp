/*
 * Builds the Layout pane: popups for pages per sheet, page order and page set, and checkboxes for
 * reverse order and fit to page. Each popup item carries its option value as data, and each change
 * writes that value into the QueueModel set by load, under number-up, number-up-layout, page-set,
 * outputorder or fit-to-page. load shows the model's values while loading_ is raised, so those
 * writes are suppressed. The order popup is enabled only while more than one page per sheet is
 * chosen, and summary follows this by leaving the order out while it is disabled.
 */
#include "LayoutPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include <algorithm>

#include "DialogTexts.h"
#include "QueueModel.h"

namespace {

struct Item {
    const char *value;
    const char *text;
};

// The first item of each table is what load shows for a missing or unknown value, for example 1
// page per sheet.
const Item kNumberUp[] = {{"1", "1"}, {"2", "2"}, {"4", "4"}, {"6", "6"}, {"9", "9"}, {"16", "16"}};
const Item kOrders[] = {
    {"lrtb", "Left to right, top to bottom"}, {"rltb", "Right to left, top to bottom"},
    {"tblr", "Top to bottom, left to right"}, {"tbrl", "Top to bottom, right to left"},
    {"lrbt", "Left to right, bottom to top"}, {"rlbt", "Right to left, bottom to top"},
    {"btlr", "Bottom to top, left to right"}, {"btrl", "Bottom to top, right to left"},
};
const Item kPageSets[] = {{"all", "All pages"}, {"odd", "Odd pages"}, {"even", "Even pages"}};

// Templated on the array size, so any table can be passed without a separate count.
template <size_t N> QComboBox *MakePopup(QWidget *parent, const char *name, const Item (&items)[N])
{
    auto *popup = new QComboBox(parent);
    popup->setObjectName(name);
    for (const Item &item : items)
        popup->addItem(DialogText(item.text), QString::fromLatin1(item.value));
    return popup;
}

// CUPS reads these booleans as lp's -o does.
bool IsTrue(const std::string &value) { return value == "true" || value == "yes" || value == "on"; }

} // namespace

LayoutPane::LayoutPane(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    auto addRow = [this, form](const char *label, QWidget *field) {
        auto *text = new QLabel(DialogText(label), this);
        text->setBuddy(field);
        form->addRow(text, field);
    };
    numberUp_ = MakePopup(this, "NumberUp", kNumberUp);
    addRow("Pages per &sheet:", numberUp_);
    order_ = MakePopup(this, "NumberUpLayout", kOrders);
    addRow("Page &order:", order_);
    pageSet_ = MakePopup(this, "PageSet", kPageSets);
    addRow("Onl&y print:", pageSet_);
    reverse_ = new QCheckBox(DialogText("&Reverse order"), this);
    reverse_->setObjectName("ReverseOrder");
    form->addRow(QString(), reverse_);
    fit_ = new QCheckBox(DialogText("Scale to &fit the paper"), this);
    fit_->setObjectName("FitToPage");
    form->addRow(QString(), fit_);

    // name is a string literal held by pointer in the lambda, so it stays valid for the life of
    // the connection.
    auto popupOption = [this](QComboBox *popup, const char *name) {
        connect(popup, &QComboBox::currentIndexChanged, this, [this, popup, name](int index) {
            if (index >= 0)
                setOption(name, popup->itemData(index).toString().toStdString());
        });
    };
    popupOption(numberUp_, "number-up");
    popupOption(order_, "number-up-layout");
    popupOption(pageSet_, "page-set");
    connect(numberUp_, &QComboBox::currentIndexChanged, this, &LayoutPane::showOrderState);
    connect(reverse_, &QCheckBox::toggled, this,
            [this](bool on) { setOption("outputorder", on ? "reverse" : "normal"); });
    connect(fit_, &QCheckBox::toggled, this, [this](bool on) { setOption("fit-to-page", on ? "true" : "false"); });
    // Sets the initial state: the popup starts on "1", so page order starts disabled with its
    // tooltip.
    showOrderState();
}

void LayoutPane::setOption(const char *name, const std::string &value)
{
    // Writes are dropped before load supplies a model and while load is applying values.
    if (!loading_ && model_ != nullptr)
        model_->Set(name, value);
}

// The order of pages on a sheet means something with more than one.
void LayoutPane::showOrderState()
{
    // Index 0 is the "1" item, so any later item means several pages per sheet.
    const bool several = numberUp_->currentIndex() > 0;
    order_->setEnabled(several);
    order_->setToolTip(several ? QString() : DialogText("Choose more than one page per sheet to set their order."));
}

void LayoutPane::load(QueueModel *model)
{
    model_ = model;
    loading_ = true;
    auto value = [model](const char *name) { return model ? model->Value(name) : std::string(); };
    // A value with no matching item, including an empty one, selects item 0.
    auto show = [](QComboBox *popup, const std::string &v) {
        popup->setCurrentIndex(std::max(0, popup->findData(QString::fromStdString(v))));
    };
    show(numberUp_, value("number-up"));
    show(order_, value("number-up-layout"));
    show(pageSet_, value("page-set"));
    // Only "reverse" checks the box; any other outputorder value leaves it unchecked.
    reverse_->setChecked(value("outputorder") == "reverse");
    fit_->setChecked(IsTrue(value("fit-to-page")));
    loading_ = false;
    // Runs after loading_ is lowered, because setting an unchanged index during load emits no
    // signal. It touches only the order popup's enabled state and tooltip.
    showOrderState();
}

std::vector<SummaryRow> LayoutPane::summary() const
{
    std::vector<SummaryRow> rows{{DialogText("Pages per sheet"), numberUp_->currentText()}};
    // Page order is listed only when it applies, which matches the enabled state showOrderState
    // sets.
    if (order_->isEnabled())
        rows.push_back({DialogText("Page order"), order_->currentText()});
    rows.push_back({DialogText("Only print"), pageSet_->currentText()});
    rows.push_back({DialogText("Reverse order"), reverse_->isChecked() ? DialogText("On") : DialogText("Off")});
    rows.push_back({DialogText("Scale to fit"), fit_->isChecked() ? DialogText("On") : DialogText("Off")});
    return rows;
}
