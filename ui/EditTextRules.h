// The input rules of the Profile Management window's edit fields that need no
// field: the field table, the character tests, the cleaning of a string and
// the 8.3 shape of an edit in the file-name field.
#pragma once

#include <Toolkit/Toolkit.h>

// Filter types of the field table.
enum {
    kEditFilterWideChar = 0,
    kEditFilterAscii = 1,
    kEditFilterAlphaNumeric = 2,
    kEditFilterNumeric = 3,
    kEditFilterFileName = 4,
};

// One row of the field table; the fourth member is read by nothing.
struct EditInfo {
    SInt32 id;
    SInt32 type;
    SInt32 maxLength;
    SInt32 reserved;
};
extern const EditInfo myEditInfTable[];

// A character test: 1 accepts the code, 0 refuses it.
typedef Boolean (*EditKeyFilterProc)(SInt32 code);

Boolean WideCharKeyFilter(SInt32 code);
Boolean AsciiKeyFilter(SInt32 code);
Boolean AlphaNumericKeyFilter(SInt32 code);
Boolean NumericKeyFilter(SInt32 code);
Boolean FileNameFilter(SInt32 code);
// 1 for enter, backspace, tab, return, function keys, escape, the arrows and
// forward delete.
Boolean SpecialKeyFilter(SInt32 code);

// Index of the row for control ID number id, or -1.
SInt32 GetEditInfoTableIndex(SInt32 id);
// The row's filter type (0 for a field without a row) and maximum length in
// bytes (255, the most a field's byte text holds, for a field without a row).
SInt32 GetEditTextType(SInt32 id);
SInt32 GetEditTextMaxLength(SInt32 id);
// The field's test applied to code, and the test itself.
Boolean FilterEditTextInputKey(SInt32 id, SInt32 code);
EditKeyFilterProc GetFilterEditTextInputKey(SInt32 id);

// Cleans a length-prefixed string in place: keeps the bytes that are part of
// a multi-byte character of the script or that the test accepts (all bytes
// without a test), at most maximum of them, and no trailing partial
// character.  1 when bytes were removed, else 0.
Boolean ValidateString(StringPtr string, ScriptCode script, SInt32 maximum, EditKeyFilterProc test);

// The same for bytes of any length: writes at most maximum kept bytes to out
// and returns their count.
size_t ValidateBytes(const UInt8 *text, size_t length, ScriptCode script, size_t maximum, EditKeyFilterProc test,
                     UInt8 *out);

// Copies a length-prefixed string; returns the destination.
StringPtr CopyPascalString(StringPtr destination, ConstStr255Param source);

// What an edit of the file-name field leaves: text (length bytes) with the
// selection start..end replaced by the edit.  A typed byte 8 deletes
// backwards, 127 forwards, any other byte is inserted; a paste inserts its
// bytes.  False when the selection is reversed (start after end).
enum EditKind { kEditTyped, kEditPasted };
bool bEditResult(const UInt8 *text, size_t length, SInt32 start, SInt32 end, EditKind kind, const UInt8 *input,
                 size_t inputLength, UInt8 *result, size_t resultSize, size_t *resultLength);
// 1 when text keeps the 8.3 shape the field allows while it is edited: at
// most one dot, at most 8 bytes before it and 3 after it (8 without a dot);
// empty text passes.
Boolean bKeeps8point3Shape(const UInt8 *text, size_t length);
