// What the Profile Management window tells the person in an alert: that the
// profile list file could not be written (naming the file and the reason),
// that the list shown has no room for another entry, and that another window
// is editing the profiles already.
#include <string>

#include "PluginShell.h"
#include "ProfileFileProblem.h"
#include "ProfileWindow.h"

namespace {

// A failed save is told once; the alert comes again only after a save has
// succeeded in between, so that every step of an edit does not repeat it.
bool gSaveFailureTold = false;

// The localized text of key (+1), the key itself when the bundle lacks it.
CFStringRef CopyLocalized(CFStringRef key)
{
    CFBundleRef bundle = MyGetBundle();
    if (bundle == nullptr)
        return static_cast<CFStringRef>(CFRetain(key));
    return CFBundleCopyLocalizedString(bundle, key, key, CFSTR("Localizable"));
}

void ShowAlert(AlertType type, CFStringRef messageKey, CFStringRef explanation)
{
    CFStringRef message = CopyLocalized(messageKey);
    DialogRef alert = nullptr;
    if (message != nullptr && CreateStandardAlert(type, message, explanation, nullptr, &alert) == noErr)
        RunStandardAlert(alert, nullptr, nullptr);
    if (message != nullptr)
        CFRelease(message);
}

} // namespace

void vProfileSaveResult(SInt32 result, int writeError)
{
    if (result == 0) {
        gSaveFailureTold = false;
        return;
    }
    if (gSaveFailureTold)
        return;
    gSaveFailureTold = true;
    std::string path;
    const std::string reason = VxPListWriteProblem(writeError, &path);
    const std::string text = path.empty() ? reason : path + ": " + reason;
    CFStringRef explanation = CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8);
    ShowAlert(kAlertStopAlert, CFSTR("The changes to the profiles could not be saved."), explanation);
    if (explanation != nullptr)
        CFRelease(explanation);
}

void vResetProfileSaveAlerts(void)
{
    gSaveFailureTold = false;
}

void vAlertProfileListFull(void)
{
    CFStringRef explanation = CopyLocalized(CFSTR("A list holds at most 500 profiles. Delete one to add another."));
    ShowAlert(kAlertNoteAlert, CFSTR("The list is full."), explanation);
    if (explanation != nullptr)
        CFRelease(explanation);
}

void vAlertProfilesEditedElsewhere(void)
{
    ShowAlert(kAlertNoteAlert, CFSTR("The profiles are being edited in another window."), nullptr);
}

void vAlertProfileListNotEditable(const std::string &reason)
{
    CFStringRef explanation = CFStringCreateWithCString(kCFAllocatorDefault, reason.c_str(), kCFStringEncodingUTF8);
    ShowAlert(kAlertStopAlert, CFSTR("The profiles cannot be edited now."), explanation);
    if (explanation != nullptr)
        CFRelease(explanation);
}
