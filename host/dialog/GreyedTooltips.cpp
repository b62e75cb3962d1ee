/*
 * Gives each greyed control of the Color Options pane a tooltip that says why it is disabled. A
 * table pairs control names with reason texts, and GreyedReason finds a name's reason by scanning
 * it. A GreyedTooltips object registers a toolkit observer when built and removes it when
 * destroyed, so the observer's self pointer is valid only while the object lives. On an enabled,
 * visible or embedding change, the observer calls apply, which puts the reason on the mirrored
 * widget while the control is disabled and clears it once the control is enabled. refresh runs
 * apply over every table name found in a window.
 */
#include "GreyedTooltips.h"

#include <QWidget>

#include <cstring>
#include <string>

#include "ControlView.h"
#include "DialogTexts.h"

namespace {

// The pane's greying rules, as a person reads them.
const char kGrayReason[] = "Not used while Color as Grayscale is on.";
const char kIntentReason[] = "Not used while Color as Grayscale is on or the RGB source is None.";
const char kTreatmentReason[] = "Not used while Color as Grayscale is on or the destination profile is not Auto.";
const char kSimulationReason[] = "Not used while Color as Grayscale is on or the simulation profile is None.";
const char kEdgeReason[] = "Not used while EconoMode is on or EdgeType is Off.";

// Several rows share one reason constant. Names must match the toolkit's control names exactly,
// because lookup compares them with strcmp.
const struct {
    const char *name;
    const char *reason;
} kReasons[] = {
    {"GoToAdvancedOptionsButton", "Choose Custom in Quick Color to change the advanced options."},
    {"ColorAsGrayCheckBox", "Turn off Color Separation to print colour as grayscale."},
    {"ColorSeparationCheckBox", "Turn off Color as Grayscale to print colour separations."},
    {"ImageRGBSourcePopup", kGrayReason},
    {"TextRGBSourcePopup", kGrayReason},
    {"GraphicsRGBSourcePopup", kGrayReason},
    {"ImageDestinationProfilePopup", kGrayReason},
    {"TextDestinationProfilePopup", kGrayReason},
    {"GraphicsDestinationProfilePopup", kGrayReason},
    {"SimulationSourcePopup", kGrayReason},
    {"ImageRenderIntentPopup", kIntentReason},
    {"TextRenderIntentPopup", kIntentReason},
    {"GraphicsRenderIntentPopup", kIntentReason},
    {"ImageGrayTreatmentPopup", kTreatmentReason},
    {"TextGrayTreatmentPopup", kTreatmentReason},
    {"GraphicsGrayTreatmentPopup", kTreatmentReason},
    {"SimulationRenderIntentPopup", kSimulationReason},
    {"SimulationGrayTreatmentPopup", kSimulationReason},
    {"ImageEdgeEnhancePopup", kEdgeReason},
    {"TextEdgeEnhancePopup", kEdgeReason},
    {"GraphicsEdgeEnhancePopup", kEdgeReason},
};

// A control with no name gives an empty std::string, which matches no table row, so apply then
// leaves the widget alone.
std::string ControlName(ControlRef control)
{
    CFStringRef name = TKGetControlName(control);
    return name != nullptr ? QStringFromCF(name).toStdString() : std::string();
}

} // namespace

QString GreyedReason(const char *controlName)
{
    // The first matching row wins. A name that matches no row yields an empty QString.
    for (const auto &r : kReasons)
        if (std::strcmp(r.name, controlName) == 0)
            return DialogText(r.reason);
    return {};
}

GreyedTooltips::GreyedTooltips(ViewMirror &mirror) : mirror_(mirror)
{
    observer_ = TKAddObserver(&GreyedTooltips::observe, this);
}

GreyedTooltips::~GreyedTooltips() { TKRemoveObserver(observer_); }

void GreyedTooltips::observe(ControlRef control, TKChange change, void *self)
{
    // Only these three kinds of change reach apply; any other change leaves tooltips as they are.
    if (change == kTKChangeEnabled || change == kTKChangeVisible || change == kTKChangeEmbedding)
        static_cast<GreyedTooltips *>(self)->apply(control);
}

// The widget's tooltip says why while the control is disabled.
void GreyedTooltips::apply(ControlRef control)
{
    // Controls outside the table stop here, so their tooltips are never touched.
    const QString reason = GreyedReason(ControlName(control).c_str());
    if (reason.isEmpty())
        return;
    // widgetOf may give null for a control with no mirrored widget, and then nothing is set. An
    // enabled control gets an empty tooltip so that an earlier reason does not stay.
    if (QWidget *widget = mirror_.widgetOf(control))
        widget->setToolTip(IsControlEnabled(control) ? QString() : reason);
}

void GreyedTooltips::refresh(WindowRef window)
{
    // A null window is ignored. Otherwise, each table name found in the window is applied, so
    // tooltips match the current state without waiting for a change notification.
    if (window == nullptr)
        return;
    for (const auto &r : kReasons)
        if (ControlRef control = TKFindControlByName(window, r.name))
            apply(control);
}
