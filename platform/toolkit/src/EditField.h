// What the edit-field input files share: reaching a field, moving the
// keyboard focus, the field's standard editing and its validation routine.
#pragma once

#include "Model.h"

#include <string>

namespace tk {

// Finds an edit field a person can reach: errUnknownControl for an unknown
// control, errDataNotSupported for another kind, errInvalidControlForUserInput
// when it is hidden, disabled or outside the running modal loop's window.
OSStatus reachableField(ControlRef control, Control **out);
// Gives the field its window's keyboard focus (set-focus-part events to the
// field losing it and to the field); then the field must still be reachable.
// Returns the status of reachableField.
OSStatus focusForInput(ControlRef field);

// The field's text in UTF-16 units.
std::u16string fieldText(const Control &c);
// Replaces the selection with text and puts the caret behind it; false (and
// nothing changes) when the text would grow beyond 0x7FFF units, which a
// selection offset cannot address.
bool replaceSelection(Handle field, const std::u16string &text);
// The field's standard answer to a keystroke (see TKUserKey); true when the
// text changed.
bool standardKey(Handle field, const std::string &character, UInt32 modifiers);
// Pastes the clipboard's 'TEXT' over the selection; true when the text changed.
bool standardPaste(Handle field);
// The selected text in UTF-8; "" when nothing is selected.
std::string selectedText(const Control &c);
// Calls the field's validation routine ('vali'), if it has one.
void runValidation(Handle field);

// UTF-8 to UTF-16; false for text that is not well-formed UTF-8.
bool utf16Of(const std::string &utf8, std::u16string *out);

} // namespace tk
