// Standard alerts: a message and an explanation that the person
// acknowledges.  Headless, the host shows them: a host installs a presenter;
// without one the alert's text goes to the standard error stream.
#pragma once

#include <Toolkit/Toolkit.h>

typedef struct OpaqueDialogPtr *DialogRef;
typedef SInt16 AlertType;
typedef SInt16 DialogItemIndex;
typedef void *ModalFilterUPP;
enum { kAlertStopAlert = 0, kAlertNoteAlert = 1, kAlertCautionAlert = 2, kAlertPlainAlert = 3 };
enum { kAlertStdAlertOKButton = 1 };
// Custom buttons are not offered: the parameter must be null.
struct AlertStdCFStringAlertParamRec;

// Makes an alert with the message and, when not null, the explanation (both
// retained).  paramErr for a null message or output, or a parameter record.
OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec *param, DialogRef *outAlert);
// Shows the alert until the person acknowledges it, then disposes of it;
// *outItemHit (when given) is its OK button.  The filter is not used.
OSStatus RunStandardAlert(DialogRef alert, ModalFilterUPP filterProc, DialogItemIndex *outItemHit);

// What a host installs to show an alert; it returns when the person has
// acknowledged it.
typedef void (*TKAlertPresenter)(AlertType alertType, CFStringRef error, CFStringRef explanation, void *userData);
void TKSetAlertPresenter(TKAlertPresenter presenter, void *userData);
