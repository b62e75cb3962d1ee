// Edit fields as a person uses them: the order in which handlers see a
// keystroke, a paste, a focus change and inline input; consuming at each
// stage; the standard editing; the validation routine; the clipboard.
#include "ToolkitTestSupport.h"

#include <string>

using namespace tktest;

namespace {

// The event kinds every listener registers for. describe() has a branch for each of these classes,
// and the text-input kinds are told apart there by kind.
const std::vector<EventTypeSpec> kInputEvents = {
    {kEventClassControl, kEventControlSetFocusPart},
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassKeyboard, kEventRawKeyDown},
    {kEventClassTextInput, kEventTextInputUpdateActiveInputArea},
    {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
    {kEventClassTextInput, kEventTextInputShowHideBottomWindow},
};

// One event as a handler saw it, with the parameters that matter for it.
struct Heard {
    // Label of the target the listener sits on, such as "field", "box" or "window", so a log shows
    // where each event arrived.
    std::string who;
    std::string event; // "focus 5", "key a cmd", "text ab", "inline ab fix 4", "hide", "command past"
    // Defaulted equality lets EXPECT_EQ compare a whole log against an expected vector in one
    // step.
    bool operator==(const Heard &) const = default;
};

// Unpacks a four-character code, most significant byte first, so a command ID prints as its four
// letters; the paste command shows as "past". Each char conversion keeps only the low byte of the
// shifted value.
std::string fourCC(UInt32 code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// Describes the event from its parameters.
std::string describe(EventRef event)
{
    // The event class picks the branch. Within the text-input class, the kind picks between
    // show/hide, the text of a key and an inline update.
    UInt32 cls = GetEventClass(event), kind = GetEventKind(event);
    // Shared by the key and text branches. n receives the byte count actually stored, so the
    // result holds only real bytes and never the trailing zeros.
    char bytes[300] = {};
    ByteCount n = 0;
    if (cls == kEventClassControl) {
        // 99 stands apart from the part codes the tests expect (5 when focus arrives, 0 when it
        // leaves), so a missing part would be visible in a log.
        ControlPartCode part = 99;
        GetEventParameter(event, kEventParamControlPart, typeControlPartCode, nullptr, sizeof part, nullptr, &part);
        return "focus " + std::to_string(part);
    }
    if (cls == kEventClassCommand) {
        HICommand command{};
        GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
        return "command " + fourCC(command.commandID);
    }
    if (cls == kEventClassKeyboard) {
        UInt32 modifiers = 0;
        // The character codes arrive as raw bytes. For a character of several bytes only the first
        // comes through, which is why "é" shows as "key \xC3".
        GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, sizeof bytes, &n, bytes);
        GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
        // Only the Command bit is reported. Shift and other modifiers leave no mark, so a shifted
        // "a" still reads "key a".
        return "key " + std::string(bytes, n) + (modifiers & cmdKey ? " cmd" : "");
    }
    // shown starts true, so only an explicit false reads as "hide".
    if (kind == kEventTextInputShowHideBottomWindow) {
        Boolean shown = true;
        GetEventParameter(event, kEventParamTextInputSendShowHide, typeBoolean, nullptr, sizeof shown, nullptr, &shown);
        return shown ? "show" : "hide";
    }
    // The two remaining kinds share the text parameter: the Unicode-for-key event prints as
    // "text", the active-input-area update as "inline".
    GetEventParameter(event, kEventParamTextInputSendText, typeChar, nullptr, sizeof bytes, &n, bytes);
    std::string out = (kind == kEventTextInputUnicodeForKeyEvent ? "text " : "inline ") + std::string(bytes, n);
    SInt32 fix = -1;
    // Only events that carry a fixed length get the suffix; in the tests those are the inline
    // updates. Their fixed lengths match two bytes per UTF-16 unit: "日本" commits with fix 4, "x"
    // with fix 2, and fix 0 means still composing.
    if (GetEventParameter(event, kEventParamTextInputSendFixLen, typeLongInteger, nullptr, sizeof fix, nullptr,
                          &fix) == noErr) {
        ScriptLanguageRecord record{};
        GetEventParameter(event, kEventParamTextInputSendSLRec, typeIntlWritingCode, nullptr, sizeof record, nullptr,
                          &record);
        out += " fix " + std::to_string(fix) + " script " + std::to_string(record.fScript) + "/" +
               std::to_string(record.fLanguage);
    }
    return out;
}

// A handler that records what it hears and answers result for one event
// description (or every event when consume is "*").
struct Listener {
    // Points at the fixture's single log, so entries from every listener interleave in the order
    // the events reached them.
    std::vector<Heard> *log;
    std::string who;
    // A description to take exactly as describe() prints it, or "*" for every event; left empty,
    // it matches nothing and the listener only records.
    std::string consume;
    // Returned when the listener consumes. Any value but eventNotHandledErr stops the event,
    // paramErr included.
    OSStatus result = noErr;
};

// Records before deciding, so a consuming listener still appears in the log. Returning
// eventNotHandledErr lets the event go on to the next handler or target.
OSStatus listen(EventHandlerCallRef, EventRef event, void *userData)
{
    auto *l = static_cast<Listener *>(userData);
    std::string what = describe(event);
    l->log->push_back({l->who, what});
    return l->consume == "*" || l->consume == what ? l->result : OSStatus(eventNotHandledErr);
}

// The validation routine of the tests: counts its calls and removes digits.
int validations = 0;
void validate(ControlRef field)
{
    ++validations;
    CFStringRef text = nullptr;
    // The CFString obtained here belongs to this function and is released once converted.
    GetControlData(field, 0, kControlEditTextCFStringTag, sizeof text, &text, nullptr);
    char bytes[512] = {};
    CFStringGetCString(text, bytes, sizeof bytes, kCFStringEncodingUTF8);
    CFRelease(text);
    std::string kept;
    // Works byte by byte on UTF-8. Bytes of multibyte characters fall outside '0'..'9' whether
    // char is signed or not, so only ASCII digits go: "é1€" becomes "é€".
    for (const char *p = bytes; *p; ++p)
        if (*p < '0' || *p > '9')
            kept += *p;
    // Writes back only when a digit was removed, so unchanged text is left as it is.
    if (kept != bytes)
        SetControlData(field, 0, kControlEditTextTextTag, Size(kept.size()), kept.data());
}

// Runs on the window ListsWindow builds. The fixture owns the log and the listeners its handlers
// point into.
class EditFieldInput : public ListsWindow {
protected:
    void SetUp() override
    {
        ListsWindow::SetUp();
        field = named("FileField");
        // Every edit to FileField now ends in validate, which counts the calls and strips digits.
        ControlEditTextValidationUPP routine = NewControlEditTextValidationUPP(validate);
        ASSERT_EQ(noErr, SetControlData(field, 0, kControlEditTextValidationProcTag, sizeof routine, &routine));
        // Reset after installing so nothing during setup is counted; each test starts at zero.
        validations = 0;
        // Starts each test with an empty clipboard, so a paste finds only what the test put there.
        ClearCurrentScrap();
    }
    void TearDown() override
    {
        // Removes the handlers before the window goes, since their userData points into this
        // fixture's listeners.
        forgetListeners();
        ListsWindow::TearDown();
    }
    // Installs a listener on the target.
    void hear(EventTargetRef target, const std::string &who, const std::string &consume = "",
              OSStatus result = noErr)
    {
        // The handler gets a pointer to this element. A deque keeps earlier elements in place as
        // more are pushed, so earlier pointers stay valid.
        listeners.push_back({&log, who, consume, result});
        EventHandlerRef ref = nullptr;
        ASSERT_EQ(noErr, InstallEventHandler(target, NewEventHandlerUPP(listen), ItemCount(kInputEvents.size()),
                                             kInputEvents.data(), &listeners.back(), &ref));
        handlers.push_back(ref);
    }
    // Listeners on the field, its container and the window; consumer's
    // takes the event described by consume with result.
    void hearEverywhere(const std::string &consumer = "", const std::string &consume = "", OSStatus result = noErr)
    {
        // Installed field, box, window, the order in which the tests expect events to bubble. Only
        // the target named by consumer gets consume; the others record only. hearEverywhere("box",
        // "text b") makes only the box take "text b".
        hear(GetControlEventTarget(field), "field", consumer == "field" ? consume : "", result);
        hear(GetControlEventTarget(named("Box")), "box", consumer == "box" ? consume : "", result);
        hear(GetWindowEventTarget(window), "window", consumer == "window" ? consume : "", result);
    }
    void forgetListeners()
    {
        // Removes every installed handler and clears the log. The Listener entries stay in the
        // deque but are no longer reached.
        for (EventHandlerRef h : handlers)
            RemoveEventHandler(h);
        handlers.clear();
        log.clear();
    }
    void setText(ControlRef f, const std::string &utf8, SInt16 start, SInt16 end)
    {
        // The text goes in first and the selection after, because setting the text leaves the
        // caret at its end, as shown when a CFString fills the field.
        ASSERT_EQ(noErr, SetControlData(f, 0, kControlEditTextTextTag, Size(utf8.size()), utf8.data()));
        ControlEditTextSelectionRec sel{start, end};
        ASSERT_EQ(noErr, SetControlData(f, 0, kControlEditTextSelectionTag, sizeof sel, &sel));
    }
    // Reads the size first, then the bytes, so the string is exactly as long as the field's UTF-8
    // text. A null control means the fixture's field.
    std::string text(ControlRef f = nullptr)
    {
        Size size = 0;
        GetControlDataSize(f ? f : field, 0, kControlEditTextTextTag, &size);
        std::string bytes(size_t(size), '\0');
        GetControlData(f ? f : field, 0, kControlEditTextTextTag, size, bytes.data(), &size);
        return bytes;
    }
    std::pair<SInt16, SInt16> selection(ControlRef f = nullptr)
    {
        // -1 marks a selection that could not be read, since the real offsets are never negative.
        ControlEditTextSelectionRec sel{-1, -1};
        GetControlData(f ? f : field, 0, kControlEditTextSelectionTag, sizeof sel, &sel, nullptr);
        return {sel.selStart, sel.selEnd};
    }
    // Adds a plain-text flavor to the current clipboard. A later put of the same flavor replaces
    // it, as the Clipboard test shows.
    void putClipboard(const std::string &bytes)
    {
        ScrapRef scrap = nullptr;
        ASSERT_EQ(noErr, GetCurrentScrap(&scrap));
        ASSERT_EQ(noErr, PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(bytes.size()),
                                        bytes.data()));
    }

    ControlRef field = nullptr;
    std::vector<Heard> log;
    // A deque rather than a vector, so installed handlers keep valid pointers to their Listener
    // when more are added.
    std::deque<Listener> listeners;
    std::vector<EventHandlerRef> handlers;
};

TEST_F(EditFieldInput, AKeystrokeTravelsAsKeyThenTextThenEdits)
{
    // The field has no focus yet, so the keystroke first brings "focus 5" to the field alone.
    hearEverywhere();
    EXPECT_EQ(noErr, TKUserKey(field, "a", 0));
    // The key event bubbles field, box, window; then the text event takes the same path; only then
    // is the character inserted and validated once.
    EXPECT_EQ((std::vector<Heard>{{"field", "focus 5"},
                                  {"field", "key a"},
                                  {"box", "key a"},
                                  {"window", "key a"},
                                  {"field", "text a"},
                                  {"box", "text a"},
                                  {"window", "text a"}}),
              log);
    EXPECT_EQ("a", text());
    EXPECT_EQ(1, validations);

    // A character of several bytes: the key event carries its first byte.
    log.clear();
    EXPECT_EQ(noErr, TKUserKey(field, "é", 0));
    // Index 3 is the field's text event: no focus event this time, so the three key entries come
    // first.
    EXPECT_EQ((Heard{"field", "key \xC3"}), log.at(0));
    EXPECT_EQ((Heard{"field", "text é"}), log.at(3));
    EXPECT_EQ("aé", text());
}

TEST_F(EditFieldInput, AHandlerConsumingAStageStopsWhatFollows)
{
    struct Case {
        const char *consumer, *consume;
        OSStatus result;
        size_t eventsHeard;
        const char *after;
    } cases[] = {
        {"field", "key b", noErr, 1, "a"},
        {"window", "key b", paramErr, 3, "a"}, // any answer but eventNotHandledErr consumes
        {"box", "text b", noErr, 5, "a"},
        {"", "", noErr, 6, "ab"},
    };
    // Focus is given once before the loop, so no focus event enters the counts.
    TKUserFocus(field);
    for (const Case &c : cases) {
        forgetListeners();
        hearEverywhere(c.consumer, c.consume, c.result);
        // Each case starts from "a" with the caret after it, so an insertion shows as "ab".
        setText(field, "a", 1, 1);
        validations = 0;
        EXPECT_EQ(noErr, TKUserKey(field, "b", 0)) << c.consume;
        EXPECT_EQ(c.eventsHeard, log.size()) << c.consumer << " " << c.consume;
        EXPECT_EQ(c.after, text()) << c.consumer << " " << c.consume;
        // Validation runs only when the text actually changed.
        EXPECT_EQ(std::string(c.after) == "ab" ? 1 : 0, validations) << c.consume;
    }
}

TEST_F(EditFieldInput, PasteComesAsCommandVOrAsThePasteCommand)
{
    putClipboard("XY");
    hearEverywhere();
    // Selects "b", so the paste replaces it.
    setText(field, "abc", 1, 2);
    EXPECT_EQ(noErr, TKUserKey(field, "v", cmdKey));
    // Command-V still goes through key and text events, with the Command mark only on the key.
    // Afterwards "XY" replaces "b" and the caret lands at 1 + 2 = 3.
    EXPECT_EQ((std::vector<Heard>{{"field", "focus 5"},
                                  {"field", "key v cmd"},
                                  {"box", "key v cmd"},
                                  {"window", "key v cmd"},
                                  {"field", "text v"},
                                  {"box", "text v"},
                                  {"window", "text v"}}),
              log);
    EXPECT_EQ("aXYc", text());
    EXPECT_EQ(std::make_pair(SInt16(3), SInt16(3)), selection());
    EXPECT_EQ(1, validations);

    log.clear();
    // The paste command bubbles by itself, with no key event. With the caret at 3, "XY" goes in
    // again: "aXY" + "XY" + "c".
    EXPECT_EQ(noErr, TKUserPaste(field));
    EXPECT_EQ((std::vector<Heard>{{"field", "command past"}, {"box", "command past"}, {"window", "command past"}}),
              log);
    EXPECT_EQ("aXYXYc", text());

    // Consumed: nothing is pasted.
    hear(GetWindowEventTarget(window), "window", "command past");
    EXPECT_EQ(noErr, TKUserPaste(field));
    EXPECT_EQ("aXYXYc", text());

    // Other Command keys and an empty clipboard paste nothing.
    ClearCurrentScrap();
    EXPECT_EQ(noErr, TKUserKey(field, "v", cmdKey));
    EXPECT_EQ(noErr, TKUserKey(field, "x", cmdKey));
    EXPECT_EQ("aXYXYc", text());
    EXPECT_EQ(2, validations);
}

TEST_F(EditFieldInput, StandardEditingWorksInUTF16Units)
{
    // Character codes for backspace, forward delete and the four arrows, as sent by TKUserKey.
    const std::string bs = "\x08", del = "\x7F", left = "\x1C", right = "\x1D", up = "\x1E", down = "\x1F";
    struct Case {
        const char *before;
        SInt16 start, end;
        std::string key;
        const char *after;
        SInt16 caretStart, caretEnd;
    } cases[] = {
        {"abc", 3, 3, "d", "abcd", 4, 4},
        {"abc", 1, 2, "X", "aXc", 2, 2},
        {"abc", 2, 1, "X", "aXc", 2, 2}, // a selection made backwards
        {"é", 1, 1, "€", "é€", 2, 2},
        {"a😀b", 3, 3, "c", "a😀cb", 4, 4},
        {"abc", 3, 3, bs, "ab", 2, 2},
        {"abc", 0, 0, bs, "abc", 0, 0},
        {"abc", 0, 3, bs, "", 0, 0},
        {"abc", 1, 1, del, "ac", 1, 1},
        {"abc", 3, 3, del, "abc", 3, 3},
        {"a😀b", 3, 3, bs, "ab", 1, 1},
        {"a😀b", 1, 1, del, "ab", 1, 1},
        {"a😀b", 1, 1, right, "a😀b", 3, 3},
        {"a😀b", 3, 3, left, "a😀b", 1, 1},
        {"abc", 1, 2, left, "abc", 1, 1},
        {"abc", 1, 2, right, "abc", 2, 2},
        {"abc", 1, 2, up, "abc", 0, 0},
        {"abc", 1, 2, down, "abc", 3, 3},
        {"abc", 1, 1, "\r", "abc", 1, 1}, // single-line
        {"abc", 1, 1, "\t", "abc", 1, 1},
        {"abc", 1, 1, "\x03", "abc", 1, 1},
        {"abc", 1, 1, "\x1B", "abc", 1, 1},
        {"abc", 1, 1, "\x10", "abc", 1, 1},
    };
    Boolean singleLine = true;
    // Set explicitly so Return is ignored in this field.
    ASSERT_EQ(noErr, SetControlData(field, 0, kControlEditTextSingleLineTag, sizeof singleLine, &singleLine));
    for (const Case &c : cases) {
        setText(field, c.before, c.start, c.end);
        validations = 0;
        // Labels a failure with the text before and the first byte of the key.
        std::string what = std::string(c.before) + " key " + std::to_string(UInt8(c.key[0]));
        EXPECT_EQ(noErr, TKUserKey(field, c.key.c_str(), 0)) << what;
        EXPECT_EQ(c.after, text()) << what;
        EXPECT_EQ(std::make_pair(c.caretStart, c.caretEnd), selection()) << what;
        // Caret moves and refused keys leave the text as it was and are not validated; every
        // change is validated once.
        EXPECT_EQ(c.after == std::string(c.before) ? 0 : 1, validations) << what;
    }
    // Return starts a new line in a multi-line field.
    ControlRef other = named("NameField");
    setText(other, "ab", 1, 1);
    EXPECT_EQ(noErr, TKUserKey(other, "\r", 0));
    EXPECT_EQ("a\rb", text(other));
}

TEST_F(EditFieldInput, TheValidationRoutineMayRewriteTheText)
{
    // Three characters typed, three validations; the digit is removed each time the routine runs.
    EXPECT_EQ(noErr, TKUserTypeText(field, "é1€"));
    EXPECT_EQ("é€", text());
    EXPECT_EQ(3, validations);
    // The selection counts UTF-16 units, the 'text' data bytes.
    EXPECT_EQ(std::make_pair(SInt16(2), SInt16(2)), selection());
    Size size = 0;
    GetControlDataSize(field, 0, kControlEditTextTextTag, &size);
    // 5 bytes: 2 for "é" and 3 for "€", while the selection stands at 2 units.
    EXPECT_EQ(5, size);
    putClipboard("12");
    // The paste inserts "12", then validation strips both digits. The text looks unchanged, but
    // the insertion counted as a change, so validations reaches 4.
    EXPECT_EQ(noErr, TKUserPaste(field));
    EXPECT_EQ("é€", text());
    EXPECT_EQ(4, validations);
}

TEST_F(EditFieldInput, TextStaysWithinWhatASelectionCanAddress)
{
    // 0x7FFF units is the largest offset a signed 16-bit selection can hold.
    std::u16string full(0x7FFF, u'a');
    // char16_t and UniChar are both 16-bit units, so the buffer is passed as it is.
    CFStringRef s = CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar *>(full.data()), 0x7FFF);
    ASSERT_EQ(noErr, SetControlData(field, 0, kControlEditTextCFStringTag, sizeof s, &s));
    CFRelease(s);
    // Setting the text leaves the caret at its end.
    EXPECT_EQ(std::make_pair(SInt16(0x7FFF), SInt16(0x7FFF)), selection());
    // Adding a character or pasting two would go past 0x7FFF, so both return noErr yet change
    // nothing, and nothing is validated.
    EXPECT_EQ(noErr, TKUserKey(field, "b", 0));
    putClipboard("xy");
    EXPECT_EQ(noErr, TKUserPaste(field));
    EXPECT_EQ(0, validations);
    EXPECT_EQ(0x7FFFu, text().size());
    // Replacing keeps the length and is allowed.
    EXPECT_EQ(noErr, TKUserSelectText(field, 0, 2));
    EXPECT_EQ(noErr, TKUserPaste(field));
    EXPECT_EQ("xya", text().substr(0, 3));
    EXPECT_EQ(std::make_pair(SInt16(2), SInt16(2)), selection());
    // Down moves the caret to the end of the single-line text.
    EXPECT_EQ(noErr, TKUserKey(field, "\x1F", 0));
    EXPECT_EQ(std::make_pair(SInt16(0x7FFF), SInt16(0x7FFF)), selection());
}

TEST_F(EditFieldInput, FocusMovesBetweenFieldsWithTwoEvents)
{
    ControlRef other = named("NameField");
    hear(GetControlEventTarget(field), "field");
    hear(GetControlEventTarget(other), "other");
    hear(GetWindowEventTarget(window), "window");
    // Created before the focus calls so it counts them.
    ChangeLog changes;
    ControlRef focus = field;
    EXPECT_EQ(noErr, GetKeyboardFocus(window, &focus));
    EXPECT_EQ(nullptr, focus);

    EXPECT_EQ(noErr, TKUserFocus(field));
    // A field that already has the focus gets no event and no change.
    EXPECT_EQ(noErr, TKUserFocus(field)); // has it already: nothing
    // Moving focus sends two events: "focus 0" to the field that loses it, then "focus 5" to the
    // one that gains it. The window listener hears neither.
    EXPECT_EQ(noErr, TKUserSelectText(other, 5, -3));
    EXPECT_EQ((std::vector<Heard>{{"field", "focus 5"}, {"field", "focus 0"}, {"other", "focus 5"}}), log);
    EXPECT_EQ(noErr, GetKeyboardFocus(window, &focus));
    EXPECT_EQ(other, focus);
    // The field changed twice (gained, lost) and the other field once.
    EXPECT_EQ(2, changes.count(field, kTKChangeFocus));
    EXPECT_EQ(1, changes.count(other, kTKChangeFocus));
    // NameField is empty, so 5 and -3 both clamp to 0.
    EXPECT_EQ(std::make_pair(SInt16(0), SInt16(0)), selection(other)) << "clamped to the empty text";

    // A consumed focus event does not keep the focus from moving.
    hear(GetControlEventTarget(other), "other", "*");
    EXPECT_EQ(noErr, TKUserKey(field, "a", 0));
    EXPECT_EQ(noErr, GetKeyboardFocus(window, &focus));
    EXPECT_EQ(field, focus);

    // A field moved into another window takes no focus along.
    WindowRef other2 = nullptr;
    Rect bounds = {0, 0, 100, 100};
    ASSERT_EQ(noErr, CreateNewWindow(0, 0, &bounds, &other2));
    ControlRef root = nullptr;
    GetRootControl(other2, &root);
    // Moving the focused field away leaves both windows without a focus.
    EmbedControl(field, root);
    EXPECT_EQ(noErr, GetKeyboardFocus(window, &focus));
    EXPECT_EQ(nullptr, focus);
    EXPECT_EQ(noErr, GetKeyboardFocus(other2, &focus));
    EXPECT_EQ(nullptr, focus);
    DisposeWindow(other2);
    // A disposed window is refused as a window, not reported as having no focus.
    EXPECT_EQ(errInvalidWindowRef, GetKeyboardFocus(other2, &focus));
}

TEST_F(EditFieldInput, InlineInputUpdatesThenCommitsThenHides)
{
    // Only the field is heard. Composing starts by focusing it.
    hear(GetControlEventTarget(field), "field");
    setText(field, "ab", 1, 1);
    validations = 0;
    EXPECT_EQ(noErr, TKUserComposeText(field, "日本", smJapanese, langJapanese));
    // One inline update per character composed, each with fix 0. Then a commit with fix 4, two
    // UTF-16 units of two bytes. Last, the bottom window is hidden.
    EXPECT_EQ((std::vector<Heard>{{"field", "focus 5"},
                                  {"field", "inline 日 fix 0 script 1/11"},
                                  {"field", "inline 日本 fix 0 script 1/11"},
                                  {"field", "inline 日本 fix 4 script 1/11"},
                                  {"field", "hide"}}),
              log);
    EXPECT_EQ("a日本b", text());
    // Inserted at caret 1, so the caret ends at 1 + 2 units = 3. Only the commit is validated.
    EXPECT_EQ(std::make_pair(SInt16(3), SInt16(3)), selection());
    EXPECT_EQ(1, validations);

    // A handler that takes the commit keeps the text out; the window still hides.
    log.clear();
    // Matches exactly the commit of "x", whose fixed length is one UTF-16 unit of two bytes.
    hear(GetControlEventTarget(field), "field", "inline x fix 2 script 0/0");
    EXPECT_EQ(noErr, TKUserComposeText(field, "x", smRoman, 0));
    EXPECT_EQ("a日本b", text());
    EXPECT_EQ((Heard{"field", "hide"}), log.back());
    // The refused commit adds no text and no validation, though "hide" still arrives.
    EXPECT_EQ(1, validations);
}

TEST_F(EditFieldInput, UnreachableFieldsAndBadInputAreRefused)
{
    // Records only; the final empty check shows nothing reached the window.
    hear(GetWindowEventTarget(window), "window");
    struct Case {
        const char *why;
        ControlRef control;
        OSStatus expected;
    } cases[] = {
        {"disabled", named("DisabledField"), errInvalidControlForUserInput},
        {"hidden", named("HiddenField"), errInvalidControlForUserInput},
        {"not a field", named("Button"), errDataNotSupported},
        {"no control", nullptr, errUnknownControl},
    };
    for (const Case &c : cases) {
        // Each case refuses every kind of user action with the same status.
        EXPECT_EQ(c.expected, TKUserFocus(c.control)) << c.why;
        EXPECT_EQ(c.expected, TKUserKey(c.control, "a", 0)) << c.why;
        EXPECT_EQ(c.expected, TKUserTypeText(c.control, "ab")) << c.why;
        EXPECT_EQ(c.expected, TKUserPaste(c.control)) << c.why;
        EXPECT_EQ(c.expected, TKUserSelectText(c.control, 0, 1)) << c.why;
        EXPECT_EQ(c.expected, TKUserComposeText(c.control, "a", smRoman, 0)) << c.why;
    }
    DisableControl(named("Box"));
    // A disabled container makes the field inside it unreachable too.
    EXPECT_EQ(errInvalidControlForUserInput, TKUserKey(field, "a", 0)) << "container disabled";
    EnableControl(named("Box"));

    // Each is either not exactly one character or not well-formed UTF-8. TKUserKey takes exactly
    // one.
    for (const char *bad : {"", "ab", "\xC3", "\xC3\x28", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80"})
        EXPECT_EQ(paramErr, TKUserKey(field, bad, 0)) << "not one character";
    EXPECT_EQ(paramErr, TKUserKey(field, nullptr, 0));
    // One bad byte refuses the whole string: the text stays empty, so "ok" is not typed either.
    EXPECT_EQ(paramErr, TKUserTypeText(field, "ok\xFF"));
    EXPECT_EQ(paramErr, TKUserComposeText(field, "", smRoman, 0));
    // Refusals happen before any event is sent, focus events included.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ("", text());

    // While a modal loop runs for another window.
    WindowRef other = nullptr;
    Rect bounds = {0, 0, 100, 100};
    ASSERT_EQ(noErr, CreateNewWindow(0, 0, &bounds, &other));
    // The lambda captures nothing, so the field and the two results travel through this struct as
    // data.
    struct Try {
        ControlRef field;
        OSStatus key, paste;
    } attempt{field, 0, 0};
    TKSetModalDriver(
        [](WindowRef, void *data) {
            auto *t = static_cast<Try *>(data);
            t->key = TKUserKey(t->field, "a", 0);
            t->paste = TKUserPaste(t->field);
        },
        &attempt);
    // The driver runs inside the modal loop for the new window. The field, in the fixture's
    // window, is blocked, so both the key and the paste are refused.
    RunAppModalLoopForWindow(other);
    // Cleared so no later modal loop runs this driver.
    TKSetModalDriver(nullptr, nullptr);
    DisposeWindow(other);
    EXPECT_EQ(errInvalidControlForUserInput, attempt.key);
    EXPECT_EQ(errInvalidControlForUserInput, attempt.paste);
    EXPECT_TRUE(log.empty());
}

TEST(Clipboard, HoldsFlavorsUntilCleared)
{
    ScrapRef scrap = nullptr;
    ASSERT_EQ(noErr, ClearCurrentScrap());
    ASSERT_EQ(noErr, GetCurrentScrap(&scrap));
    Size size = 0;
    // After clearing, a missing flavor reports noTypeErr, not a size of 0.
    EXPECT_EQ(noTypeErr, GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size));
    ASSERT_EQ(noErr, PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, 5, "hello"));
    ASSERT_EQ(noErr, PutScrapFlavor(scrap, FourCC("utxt"), 0, 2, "hi"));
    // A second put of the same flavor replaces the first, so the text flavor now holds 3 bytes;
    // "utxt" is kept apart.
    ASSERT_EQ(noErr, PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, 3, "bye"));

    ScrapRef again = nullptr;
    GetCurrentScrap(&again);
    EXPECT_EQ(noErr, GetScrapFlavorSize(again, kScrapFlavorTypeText, &size));
    EXPECT_EQ(3, size);
    // Zeroed, so two truncated bytes still end in NUL for EXPECT_STREQ.
    char buffer[8] = {};
    size = 2;
    // Asked for 2 of 3 bytes, it copies 2 and reports 2.
    EXPECT_EQ(noErr, GetScrapFlavorData(again, kScrapFlavorTypeText, &size, buffer));
    EXPECT_EQ(2, size);
    EXPECT_STREQ("by", buffer);
    size = 8;
    EXPECT_EQ(noErr, GetScrapFlavorData(again, FourCC("utxt"), &size, buffer));
    EXPECT_EQ(2, size);

    // A null data pointer, a null clipboard and a null size pointer are each refused with
    // paramErr.
    EXPECT_EQ(paramErr, PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, 4, nullptr));
    EXPECT_EQ(paramErr, PutScrapFlavor(nullptr, kScrapFlavorTypeText, 0, 1, "x"));
    EXPECT_EQ(paramErr, GetScrapFlavorData(scrap, kScrapFlavorTypeText, nullptr, buffer));

    ClearCurrentScrap();
    size = 8;
    // A reference obtained before clearing also sees the clipboard empty.
    EXPECT_EQ(noTypeErr, GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, buffer));
    EXPECT_EQ(noTypeErr, GetScrapFlavorSize(scrap, FourCC("utxt"), &size));
}

} // namespace

// A keyboard layout's text: ASCII as keystrokes, every run of other
// characters as one committed inline input, Japanese when it holds kana.
TEST_F(EditFieldInput, LayoutTextGoesAsKeystrokesAndInlineInput)
{
    // Only the field is heard, so the log shows the order of what TKUserKeyText sends.
    hear(GetControlEventTarget(field), "field");
    EXPECT_EQ(noErr, TKUserKeyText(field, "Éa ñè日本", shiftKey));
    std::vector<std::string> heard;
    for (const Heard &h : log)
        heard.push_back(h.event);
    // "É" is a run of its own, composed and committed (fix 2), then hidden. "a" and the space each
    // go as key then text; the space prints with two spaces after "key". "ñè日本" composes character
    // by character and commits at fix 8, four units of two bytes. Shift shows nowhere, since
    // describe reports only Command.
    EXPECT_EQ((std::vector<std::string>{"focus 5", "inline É fix 0 script 126/0", "inline É fix 2 script 126/0",
                                        "hide", "key a", "text a", "key  ", "text  ",
                                        "inline ñ fix 0 script 126/11", "inline ñè fix 0 script 126/11",
                                        "inline ñè日 fix 0 script 126/11", "inline ñè日本 fix 0 script 126/11",
                                        "inline ñè日本 fix 8 script 126/11", "hide"}),
              heard);
    EXPECT_EQ("Éa ñè日本", text());
    // Two keystrokes plus two commits.
    EXPECT_EQ(4, validations); // one per keystroke and per commit
    // A malformed tail refuses the whole string, so even the leading "a" is not typed.
    EXPECT_EQ(paramErr, TKUserKeyText(field, "a\xC3", 0));
    EXPECT_EQ("Éa ñè日本", text());
}

TEST_F(EditFieldInput, ShiftWithArrowsExtendsTheSelectionFromItsAnchor)
{
    const char left = kLeftArrowCharCode, right = kRightArrowCharCode, up = kUpArrowCharCode,
               down = kDownArrowCharCode;
    struct Step {
        char key;
        SInt16 start, end;
    } steps[] = {
        {right, 2, 3}, {right, 2, 4}, {right, 2, 4}, {left, 2, 3}, {left, 2, 2},
        {left, 1, 2},  {up, 0, 2},    {down, 2, 4},  {left, 2, 3},
    };
    setText(field, "abcd", 2, 2);
    for (const Step &s : steps) {
        // A one-character string ending in NUL, the form TKUserKey takes.
        const char key[2] = {s.key, 0};
        EXPECT_EQ(noErr, TKUserKey(field, key, shiftKey));
        EXPECT_EQ(std::make_pair(s.start, s.end), selection()) << int(s.key) << " to " << s.start << ":" << s.end;
    }
    EXPECT_EQ("abcd", text());
    // Moving the selection changes no text, so nothing is validated.
    EXPECT_EQ(0, validations);
    // Without Shift an arrow collapses the selection again.
    EXPECT_EQ(noErr, TKUserKey(field, std::string(1, right).c_str(), 0));
    // From 2..3, Right collapses to the end of the selection.
    EXPECT_EQ(std::make_pair(SInt16(3), SInt16(3)), selection());
}

// Select All and Copy touch no text; Cut removes the selection as a forward
// delete, which a handler may refuse.
TEST_F(EditFieldInput, SelectAllCopyAndCut)
{
    // Reports "(none)" when the clipboard has no plain-text flavor, which tells "nothing copied"
    // apart from an empty copy.
    auto clipboard = [] {
        ScrapRef scrap = nullptr;
        Size size = 0;
        GetCurrentScrap(&scrap);
        if (GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr)
            return std::string("(none)");
        std::string bytes(size_t(size), '\0');
        GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, bytes.data());
        return bytes;
    };
    setText(field, "aé😀", 1, 1);
    EXPECT_EQ(noErr, TKUserCopy(field));
    // Still empty from SetUp: a Copy without a selection leaves the clipboard alone.
    EXPECT_EQ("(none)", clipboard()); // nothing selected, nothing copied
    EXPECT_EQ(noErr, TKUserSelectAll(field));
    // Four UTF-16 units: one each for "a" and "é", two for "😀".
    EXPECT_EQ(std::make_pair(SInt16(0), SInt16(4)), selection());
    setText(field, "aé😀", 1, 4);
    EXPECT_EQ(noErr, TKUserCopy(field));
    // Offsets 1..4 are UTF-16 units; the clipboard receives those characters as UTF-8.
    EXPECT_EQ("é😀", clipboard());

    // Cut is delivered as a forward-delete keystroke, so taking that key refuses the deletion.
    hear(GetControlEventTarget(field), "field", "key \x7F");
    putClipboard("old");
    EXPECT_EQ(noErr, TKUserCut(field));
    // The copy half of Cut happens anyway: "old" is replaced even though nothing is deleted.
    EXPECT_EQ("é😀", clipboard());
    EXPECT_EQ("aé😀", text()); // the handler refused the deletion
    forgetListeners();
    EXPECT_EQ(noErr, TKUserCut(field));
    EXPECT_EQ("a", text());
    EXPECT_EQ(std::make_pair(SInt16(1), SInt16(1)), selection());
    // Only the successful Cut changed the text; the refused one was not validated.
    EXPECT_EQ(1, validations);
}
