// The edit-field accessors: each reads or writes one kind of an edit field's
// control data (part 0), and the two composites built on them.
#include <cstring>

#include "EditFields.h"

namespace {

// One control datum in, with an optional redraw after a successful change.
OSStatus SetDatum(ControlRef field, ResType tag, Size size, const void *data, Boolean redraw)
{
    // A missing field gives paramErr (-50) before the toolkit is asked, which is the rule
    // EditFields.h states for all the accessors.
    if (field == nullptr)
        return paramErr;
    OSStatus status = SetControlData(field, kControlEntireControl, tag, size, data);
    // The redraw runs only after a successful change, so a refused datum leaves the field as it
    // was drawn.
    if (status == noErr && redraw)
        Draw1Control(field);
    return status;
}

// One control datum of exactly size bytes out.
OSStatus GetDatum(ControlRef field, ResType tag, Size size, void *data)
{
    if (field == nullptr || data == nullptr)
        return paramErr;
    Size actual = 0;
    return GetControlData(field, kControlEntireControl, tag, size, data, &actual);
}

} // namespace

// At most 255 bytes of the text, as a length-prefixed string.
OSStatus GetEditTextText(ControlRef field, StringPtr out)
{
    if (field == nullptr || out == nullptr)
        return paramErr;
    // The string is emptied first, so a failed read leaves a zero-length string rather than stale
    // bytes.
    out[0] = 0;
    Size actual = 0;
    // At most 255 bytes are asked for, so the count fits the length byte. The reported count is
    // then clamped to 0..255, so out always reads as a well-formed length-prefixed string.
    OSStatus status = GetControlData(field, kControlEntireControl, kControlEditTextTextTag, 255, out + 1, &actual);
    if (status == noErr)
        out[0] = UInt8(actual < 0 ? 0 : (actual > 255 ? 255 : actual));
    return status;
}

OSStatus SetEditTextText(ControlRef field, ConstStr255Param bytes, Boolean redraw)
{
    if (bytes == nullptr)
        return paramErr;
    // The length byte gives the datum size, so a string of length 5 sets exactly the 5 bytes that
    // follow it.
    return SetDatum(field, kControlEditTextTextTag, bytes[0], bytes + 1, redraw);
}

// The caller releases the text.
OSStatus GetEditTextCFString(ControlRef field, CFStringRef *out)
{
    // *out is nulled before the read, so callers can test it for nullptr even on failure. A null
    // out reaches GetDatum and gets paramErr.
    if (out != nullptr)
        *out = nullptr;
    return GetDatum(field, kControlEditTextCFStringTag, sizeof(CFStringRef), out);
}

OSStatus SetEditTextCFString(ControlRef field, CFStringRef text, Boolean redraw)
{
    if (text == nullptr)
        return paramErr;
    // The address of the reference is passed, so the field receives the CFStringRef itself, not
    // its characters.
    return SetDatum(field, kControlEditTextCFStringTag, sizeof text, &text, redraw);
}

OSStatus GetEditTextSelection(ControlRef field, SInt16 *start, SInt16 *end)
{
    if (start == nullptr || end == nullptr)
        return paramErr;
    ControlEditTextSelectionRec selection = {};
    OSStatus status = GetDatum(field, kControlEditTextSelectionTag, sizeof selection, &selection);
    // The outputs are written only on success, so a failed read leaves the caller's own defaults
    // in place.
    if (status == noErr) {
        *start = selection.selStart;
        *end = selection.selEnd;
    }
    return status;
}

OSStatus SetEditTextSelection(ControlRef field, SInt16 start, SInt16 end)
{
    ControlEditTextSelectionRec selection = {start, end};
    // The selection always redraws, so the new caret or highlight shows at once.
    return SetDatum(field, kControlEditTextSelectionTag, sizeof selection, &selection, TRUE);
}

OSStatus SetEditTextSingleLine(ControlRef field, Boolean singleLine)
{
    return SetDatum(field, kControlEditTextSingleLineTag, sizeof singleLine, &singleLine, FALSE);
}

OSStatus SetEditTextKeyScriptBehavior(ControlRef field, OSType behavior)
{
    return SetDatum(field, kControlEditTextKeyScriptBehaviorTag, sizeof behavior, &behavior, FALSE);
}

// The selected characters converted to bytes; the field itself is not
// touched.
OSStatus GetEditTextCurSelText(ControlRef field, StringPtr out)
{
    if (field == nullptr || out == nullptr)
        return paramErr;
    out[0] = 0;
    SInt16 start = 0, end = 0;
    OSStatus status = GetEditTextSelection(field, &start, &end);
    if (status != noErr)
        return status;
    // A caret (start >= end) yields an empty string with noErr, so SelectedByteCount counts 0
    // bytes.
    if (start >= end)
        return noErr;
    CFStringRef text = nullptr;
    status = GetEditTextCFString(field, &text);
    if (status != noErr || text == nullptr)
        return status != noErr ? status : paramErr;
    CFIndex length = CFStringGetLength(text);
    // Selection offsets count characters of the CFString and are clamped to its length. For
    // example, a selection of 3..10 on a 6-character text reads characters 3..6.
    CFIndex from = start < 0 ? 0 : (start > length ? length : start);
    CFIndex to = end > length ? length : end;
    if (from < to) {
        CFStringRef selected = CFStringCreateWithSubstring(kCFAllocatorDefault, text, CFRangeMake(from, to - from));
        // Conversion to a UTF-8 length-prefixed string must fit 256 bytes, or it becomes paramErr.
        // out[0] then holds the byte count, not the character count.
        if (selected == nullptr || !CFStringGetPascalString(selected, out, 256, kCFStringEncodingUTF8))
            status = paramErr;
        if (selected != nullptr)
            CFRelease(selected);
    }
    CFRelease(text);
    return status;
}

// text[0, s) + bytes + text[e, end), the bytes converted as the field
// converts them, and the caret behind them.
OSStatus ReplaceEditTextCurSelText(ControlRef field, ConstStr255Param bytes)
{
    if (field == nullptr || bytes == nullptr)
        return paramErr;
    SInt16 start = 0, end = 0;
    OSStatus status = GetEditTextSelection(field, &start, &end);
    if (status != noErr)
        return status;
    CFStringRef text = nullptr;
    status = GetEditTextCFString(field, &text);
    if (status != noErr || text == nullptr)
        return status != noErr ? status : paramErr;
    // The bytes are read as UTF-8. If they are not valid UTF-8, creation fails and paramErr
    // returns without touching the field.
    CFStringRef middle = CFStringCreateWithPascalString(kCFAllocatorDefault, bytes, kCFStringEncodingUTF8);
    CFMutableStringRef result = CFStringCreateMutable(kCFAllocatorDefault, 0);
    if (middle == nullptr || result == nullptr) {
        status = paramErr;
    } else {
        CFIndex length = CFStringGetLength(text);
        CFIndex s = start < 0 ? 0 : (start > length ? length : start);
        // e is clamped so it never falls before s. For example, start 4 and end 2 on a
        // 10-character text replaces nothing and inserts at 4.
        CFIndex e = end < s ? s : (end > length ? length : end);
        CFStringRef head = CFStringCreateWithSubstring(kCFAllocatorDefault, text, CFRangeMake(0, s));
        CFStringRef tail = CFStringCreateWithSubstring(kCFAllocatorDefault, text, CFRangeMake(e, length - e));
        if (head != nullptr)
            CFStringAppend(result, head);
        CFStringAppend(result, middle);
        if (tail != nullptr)
            CFStringAppend(result, tail);
        status = SetEditTextCFString(field, result, FALSE);
        if (status == noErr) {
            // The caret counts characters of middle, not bytes, so two 3-byte characters put it at
            // s + 2.
            SInt16 caret = SInt16(s + CFStringGetLength(middle));
            status = SetEditTextSelection(field, caret, caret);
        }
        if (head != nullptr)
            CFRelease(head);
        if (tail != nullptr)
            CFRelease(tail);
    }
    if (middle != nullptr)
        CFRelease(middle);
    if (result != nullptr)
        CFRelease(result);
    // The caller owns text from GetEditTextCFString, so it is released here on every path that got
    // it.
    CFRelease(text);
    return status;
}
