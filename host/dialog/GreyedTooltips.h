// Why a control of the Color Options pane is greyed out: the pane's rules
// disable controls while others are set, and the dialog says which in the
// greyed control's tooltip.  A table maps control names to the reason; an
// observer of the toolkit's model applies it to the control's widget
// whenever the control is enabled or disabled.
#pragma once

#include <QString>

#include <Toolkit/Toolkit.h>

class ViewMirror;

// The reason the named control is greyed out, in the user's language; empty
// for a control the table does not know.
QString GreyedReason(const char *controlName);

class GreyedTooltips {
public:
    explicit GreyedTooltips(ViewMirror &mirror);
    ~GreyedTooltips();
    GreyedTooltips(const GreyedTooltips &) = delete;
    GreyedTooltips &operator=(const GreyedTooltips &) = delete;

    // Sets the tooltip of every known control of window from its state.
    void refresh(WindowRef window);

private:
    static void observe(ControlRef control, TKChange change, void *self);
    void apply(ControlRef control);

    ViewMirror &mirror_;
    int observer_ = 0;
};
