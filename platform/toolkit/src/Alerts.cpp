// Standard alerts, shown by the host's presenter or, without one, written to
// the standard error stream.
#include <Toolkit/Alerts.h>

#include <cstdio>
#include <string>

// The alert record that CreateStandardAlert allocates and RunStandardAlert deletes; it holds its
// own retain on error and, when present, on explanation.
struct OpaqueDialogPtr {
    AlertType type;
    CFStringRef error;
    CFStringRef explanation;
};

namespace {

// While null, RunStandardAlert writes the text to standard error instead of calling a presenter.
TKAlertPresenter gPresenter = nullptr;
void *gPresenterData = nullptr;

// Converts in two passes: the first only measures the UTF-8 byte count, the second fills a string
// of that size. Characters that cannot convert become '?', and null gives an empty string.
std::string Utf8(CFStringRef text)
{
    if (text == nullptr)
        return "";
    const CFRange all = CFRangeMake(0, CFStringGetLength(text));
    CFIndex size = 0;
    CFStringGetBytes(text, all, kCFStringEncodingUTF8, '?', false, nullptr, 0, &size);
    std::string out(size_t(size), '\0');
    CFStringGetBytes(text, all, kCFStringEncodingUTF8, '?', false, reinterpret_cast<UInt8 *>(out.data()), size,
                     nullptr);
    return out;
}

} // namespace

OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec *param, DialogRef *outAlert)
{
    // Cleared first so a caller sees null on every failure.
    if (outAlert != nullptr)
        *outAlert = nullptr;
    if (error == nullptr || outAlert == nullptr || param != nullptr)
        return paramErr;
    CFRetain(error);
    if (explanation != nullptr)
        CFRetain(explanation);
    *outAlert = new OpaqueDialogPtr{alertType, error, explanation};
    return noErr;
}

// Shows the alert, then releases and deletes it, so the DialogRef is dead afterwards. filterProc
// is ignored and the item hit is always the OK button.
OSStatus RunStandardAlert(DialogRef alert, ModalFilterUPP filterProc, DialogItemIndex *outItemHit)
{
    if (alert == nullptr)
        return paramErr;
    if (gPresenter != nullptr) {
        gPresenter(alert->type, alert->error, alert->explanation, gPresenterData);
    } else {
        std::string text = Utf8(alert->error);
        if (alert->explanation != nullptr)
            text += " " + Utf8(alert->explanation);
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    CFRelease(alert->error);
    if (alert->explanation != nullptr)
        CFRelease(alert->explanation);
    delete alert;
    if (outItemHit != nullptr)
        *outItemHit = kAlertStdAlertOKButton;
    return noErr;
}

// Replaces any earlier presenter; null returns alerts to standard error.
void TKSetAlertPresenter(TKAlertPresenter presenter, void *userData)
{
    gPresenter = presenter;
    gPresenterData = userData;
}
