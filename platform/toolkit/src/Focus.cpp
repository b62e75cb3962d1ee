// The keyboard focus: one edit field per window, moved by a person's click
// or keystroke.  The set-focus-part events tell the two fields; the focus
// moves whatever their handlers answer.
#include "EditField.h"
#include "Event.h"

using namespace tk;

namespace {

// Sends a set-focus-part event with the part to the control alone.
void sendFocusPart(Handle control, ControlPartCode part)
{
    const Control *c = findControl(control);
    if (!c)
        return;
    OpaqueEventRef event;
    event.eventClass = kEventClassControl;
    event.eventKind = kEventControlSetFocusPart;
    ControlRef ref = refOf<ControlRef>(control);
    SetEventParameter(&event, kEventParamDirectObject, typeControlRef, sizeof ref, &ref);
    SetEventParameter(&event, kEventParamControlPart, typeControlPartCode, sizeof part, &part);
    SendEventToEventTarget(&event, refOf<EventTargetRef>(c->target));
}

// The field that has the window's focus, or 0 (a field since disposed of or
// moved to another window has lost it).
Handle focusOf(const Window &w)
{
    const Control *c = findControl(w.focus);
    return c && c->window == w.self ? w.focus : 0;
}

} // namespace

namespace tk {

// Finds a reachable edit field (see EditField.h).
OSStatus reachableField(ControlRef control, Control **out)
{
    *out = findControl(control);
    if (!*out)
        return errUnknownControl;
    if ((*out)->kind != kControlKindEditUnicodeText)
        return errDataNotSupported;
    return reachable(**out) ? OSStatus(noErr) : OSStatus(errInvalidControlForUserInput);
}

// Moves the focus to the field unless it has it: the field losing it hears
// kControlFocusNoPart, then the field hears kControlEditTextPart.
OSStatus focusForInput(ControlRef field)
{
    Control *c;
    if (OSStatus status = reachableField(field, &c))
        return status;
    Handle self = c->self, window = c->window;
    Window *w = findWindow(window);
    if (!w)
        return errInvalidWindowRef;
    Handle old = focusOf(*w);
    if (old == self)
        return noErr;
    if (old) {
        sendFocusPart(old, kControlFocusNoPart);
        if ((w = findWindow(window)) && w->focus == old) {
            w->focus = 0;
            notify(old, kTKChangeFocus);
        }
    }
    sendFocusPart(self, kControlEditTextPart);
    c = findControl(self);
    w = findWindow(window);
    if (c && w && c->window == window && focusOf(*w) != self) {
        w->focus = self;
        notify(self, kTKChangeFocus);
    }
    return reachableField(field, &c);
}

} // namespace tk

// The field with the window's keyboard focus (null for none).
OSStatus GetKeyboardFocus(WindowRef window, ControlRef *outControl)
{
    if (!outControl)
        return paramErr;
    *outControl = nullptr;
    const Window *w = findWindow(window);
    if (!w)
        return errInvalidWindowRef;
    *outControl = refOf<ControlRef>(focusOf(*w));
    return noErr;
}

// The program moves the focus: into the field, or out of whichever has it.
OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, ControlFocusPart part)
{
    Window *w = findWindow(window);
    if (!w)
        return errInvalidWindowRef;
    if (part == kControlFocusNoPart) {
        Handle old = focusOf(*w);
        if (!old)
            return noErr;
        sendFocusPart(old, kControlFocusNoPart);
        if ((w = findWindow(window)) && w->focus == old) {
            w->focus = 0;
            notify(old, kTKChangeFocus);
        }
        return noErr;
    }
    const Control *c = findControl(control);
    if (!c)
        return errUnknownControl;
    if (c->window != w->self)
        return errInvalidWindowRef;
    return focusForInput(control);
}

// A person's click into the field: it takes the focus.
OSStatus TKUserFocus(ControlRef field) { return focusForInput(field); }
