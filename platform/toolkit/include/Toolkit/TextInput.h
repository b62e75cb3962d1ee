// Edit fields as a person uses them: keyboard focus, keystrokes, paste,
// inline input from an input method, and the validation routine; the
// clipboard; and the byte classification of text in a script.
#pragma once

#include <Toolkit/Toolkit.h>

typedef SInt16 ScriptCode;
typedef SInt16 LangCode;
enum { smRoman = 0, smJapanese = 1, smUnicodeScript = 0x7E };
enum { langJapanese = 11 };

// ---- Event parameters of keyboard and text-input events -------------------------
enum {
    kEventParamTextInputSendSLRec = FourCC("tssl"),
    kEventParamTextInputSendComponentInstance = FourCC("tsci"),
    typeIntlWritingCode = FourCC("intl"),
};
struct ScriptLanguageRecord {
    ScriptCode fScript;
    LangCode fLanguage;
};
// Modifier keys (kEventParamKeyModifiers, typeUInt32).
enum { cmdKey = 0x0100, shiftKey = 0x0200, optionKey = 0x0800, controlKey = 0x1000 };
// Commands (HICommand.commandID).
enum { kHICommandPaste = FourCC("past"), kHICommandCopy = FourCC("copy"), kHICommandCut = FourCC("cut ") };
// Focus parts (kEventParamControlPart of kEventControlSetFocusPart).
enum { kControlFocusNoPart = 0, kControlFocusNextPart = -1, kControlFocusPrevPart = -2 };
// Special key codes.
enum {
    kEnterCharCode = 3,
    kBackspaceCharCode = 8,
    kTabCharCode = 9,
    kReturnCharCode = 13,
    kFunctionKeyCharCode = 16,
    kEscapeCharCode = 27,
    kLeftArrowCharCode = 28,
    kRightArrowCharCode = 29,
    kUpArrowCharCode = 30,
    kDownArrowCharCode = 31,
    kDeleteCharCode = 127,
};

// ---- The validation routine of an edit field ------------------------------------
// Stored with SetControlData under 'vali'.  The toolkit calls it after every
// change that a person's input makes to the field's text (keystroke, paste,
// inline input); the routine may set the text again.
typedef void (*ControlEditTextValidationProcPtr)(ControlRef control);
typedef ControlEditTextValidationProcPtr ControlEditTextValidationUPP;
ControlEditTextValidationUPP NewControlEditTextValidationUPP(ControlEditTextValidationProcPtr proc);
enum { kControlEditTextValidationProcTag = FourCC("vali") };

// ---- Keyboard focus -------------------------------------------------------------
// The field that has the window's keyboard focus, or null.
OSStatus GetKeyboardFocus(WindowRef window, ControlRef *outControl);
typedef ControlPartCode ControlFocusPart;
// Moves the window's focus as a click into the field would (see TKUserFocus):
// to the field for kControlEditTextPart, to no field for kControlFocusNoPart.
// errInvalidWindowRef when the field is not the window's; the status of
// reaching the field (hidden, disabled, another kind) otherwise.
OSStatus SetKeyboardFocus(WindowRef window, ControlRef control, ControlFocusPart part);

// ---- User input on edit fields ----------------------------------------------------
// Each fails with errInvalidControlForUserInput, doing nothing, as TKUserClick.
// Events go to the field's event target and travel on as dispatch says.
//
// Focus: the field that had the focus receives a set-focus-part event with
// kControlFocusNoPart (it loses the focus), then the field receives one with
// kControlEditTextPart (kEventParamControlPart, typeControlPartCode).  Nothing
// when the field already has the focus.  The focus moves whatever the
// handlers answer; observers hear kTKChangeFocus for both fields.
OSStatus TKUserFocus(ControlRef field);
// A keystroke in the focused field (focusing it first when it is not), in the
// toolkit's order:
//  1. raw key down ('keyb' 1): kchr (typeChar, the first byte of the
//     character), kmod (typeUInt32, modifiers);
//  2. unless a handler consumed 1: text for the key ('text' 2) with tstx
//     (typeChar, the character's UTF-8 bytes) and kmod;
//  3. unless a handler consumed 2: the field's standard behaviour: Command-V
//     pastes the clipboard's 'TEXT'; 8 deletes backwards, 127 forwards (the
//     selection, or one character); 28/29 move the caret left/right, 30/31 to
//     the start/end; 13 does nothing in a single-line field ('sglc' set) and
//     starts a new line ("\r") in others; 3, 9, 16, 27, other control
//     characters and other Command keys do nothing; any other character
//     replaces the selection; then the validation routine runs when the text
//     changed.  Text that would grow beyond 0x7FFF UTF-16 units (the reach of
//     a selection offset) is not inserted.
// Keyboard, text-input and focus events carry the field as direct object
// (typeControlRef); the paste command carries its HICommand there.
// character is one character in UTF-8 (one to four bytes).
OSStatus TKUserKey(ControlRef field, const char *character, UInt32 modifiers);
// Each character of utf8 as a keystroke, in order.
OSStatus TKUserTypeText(ControlRef field, const char *utf8);
// The text a key produced on whatever keyboard layout (or a host's typed
// text): each plain ASCII character as a keystroke with modifiers (see
// TKUserKey); each run of other characters (a dead key, AltGr, compose, a
// kana keyboard) as committed inline input in the Unicode script, Japanese
// when it holds kana or ideographs (see TKUserComposeText), so that the
// field's rules for input-method text judge it.  Stops at the first input
// that fails; paramErr (doing nothing) for malformed UTF-8.
OSStatus TKUserKeyText(ControlRef field, const char *utf8, UInt32 modifiers);
// The paste command: a command event (kHICommandPaste) to the field's target;
// unless a handler consumed it, the standard paste (as for Command-V).
OSStatus TKUserPaste(ControlRef field);
// A click and drag in the field: focuses it, then sets the selection (UTF-16
// offsets, clamped to the text).
OSStatus TKUserSelectText(ControlRef field, SInt16 start, SInt16 end);
// Select All: focuses the field and selects its whole text.
OSStatus TKUserSelectAll(ControlRef field);
// Copy: focuses the field and puts the selected text on the clipboard as
// 'TEXT' (UTF-8); the clipboard stays as it is when nothing is selected.
OSStatus TKUserCopy(ControlRef field);
// Cut: Copy, then the selection goes as a forward-delete keystroke (127)
// takes it, so that the field's handlers judge the removal like any other.
// Nothing when nothing is selected.
OSStatus TKUserCut(ControlRef field);
// An input method composing utf8 inline and committing it:
//  1. for each prefix of the text, an update of the inline area ('text' 1)
//     with tstx (typeChar, the prefix's bytes), tsfx 0 (typeLongInteger) and
//     tssl (typeIntlWritingCode, script and language);
//  2. the commit: one more update with the whole text and tsfx = the text's
//     length in bytes of UTF-16; unless a handler consumed it, the text
//     replaces the selection, the caret goes behind it, and the validation
//     routine runs;
//  3. the input window is hidden: 'text' 5 with tssh (typeBoolean, false).
OSStatus TKUserComposeText(ControlRef field, const char *utf8, ScriptCode script, LangCode language);

// ---- Clipboard ---------------------------------------------------------------------
typedef struct OpaqueScrapRef *ScrapRef;
typedef OSType ScrapFlavorType;
typedef UInt32 ScrapFlavorFlags;
enum { kScrapFlavorTypeText = FourCC("TEXT"), kScrapFlavorMaskNone = 0 };
enum { noScrapErr = -100, noTypeErr = -102 };
OSStatus GetCurrentScrap(ScrapRef *scrap);
OSStatus ClearCurrentScrap(void);
OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType flavor, ScrapFlavorFlags flags, Size size,
                        const void *data);
// noTypeErr when the clipboard holds no data of that flavor.
OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType flavor, Size *byteCount);
// Copies up to *byteCount bytes; *byteCount becomes the number copied.
OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType flavor, Size *byteCount, void *destination);

// ---- Text classification -------------------------------------------------------------
enum { smSingleByte = 0, smFirstByte = -1, smLastByte = 1, smMiddleByte = 2 };
// The kind of the byte at textOffset in textBuf: smUnicodeScript reads the
// bytes as UTF-8, smJapanese as Shift_JIS, every other script as single bytes.
// A byte that is no part of a well-formed character is a single byte.
// The text is read from its start up to the end of the character at
// textOffset; a byte that cannot continue a character (a NUL, say) ends it.
// A negative offset answers single.
SInt16 CharacterByteType(Ptr textBuf, SInt16 textOffset, ScriptCode script);
// The same for a text of known length: nothing past it is read, an offset
// past it answers single, and a character cut off by its end is malformed.
SInt16 TKCharacterByteTypeInText(const void *text, ByteCount length, SInt16 textOffset, ScriptCode script);
