// The view factories of the control kinds, and what they share.
#pragma once

#include "ControlView.h"

ControlView *CreatePushButtonView(ViewMirror &mirror, ControlRef control, QWidget *parent);
ControlView *CreateCheckBoxView(ViewMirror &mirror, ControlRef control, QWidget *parent);
ControlView *CreateStaticTextView(ViewMirror &mirror, ControlRef control, QWidget *parent);
ControlView *CreateGroupBoxView(ViewMirror &mirror, ControlRef control, QWidget *parent);
ControlView *CreatePlainView(ViewMirror &mirror, ControlRef control, QWidget *parent);
ControlView *CreatePopupView(ViewMirror &mirror, ControlRef control, QWidget *parent);
ControlView *CreateTabsView(ViewMirror &mirror, ControlRef control, QWidget *parent);
ControlView *CreateEditFieldView(ViewMirror &mirror, ControlRef control, QWidget *parent);
ControlView *CreateListView(ViewMirror &mirror, ControlRef control, QWidget *parent);

// The control's title as the model has it.
QString ControlTitle(ControlRef control);

// The English or Japanese text, as the locale chooses among the two (as the
// bundle chooses its own localization).
QString MirrorText(const char *english, const char *japanese);

// Makes every non-editable combo box named by its label, not its current
// item, for screen readers (once per process).
void InstallAccessibleMenus();
