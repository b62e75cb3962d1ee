// One view per control kind, and the text helpers the views share.
#include "ControlViews.h"

#include <vector>

QString QStringFromCF(CFStringRef text)
{
    if (text == nullptr)
        return QString();
    CFIndex length = CFStringGetLength(text);
    // The buffer holds one unit more than the length, so even an empty string (length 0) has a
    // non-null data pointer to copy into; only length units are read back.
    std::vector<UniChar> units(size_t(length) + 1);
    CFStringGetCharacters(text, CFRangeMake(0, length), units.data());
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(units.data()), length);
}

CFStringRef CFStringFromQt(const QString &text)
{
    // The result carries a +1 reference that the caller must release; UniChar and Qt's UTF-16
    // units are both 16 bits wide, so the units pass over unconverted.
    return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar *>(text.utf16()),
                                        text.size());
}

void UsePaneFont(QWidget *host)
{
    QFont font = host->font();
    // A pixel size rather than a point size keeps the face at 12 pixels whatever the desktop's
    // font or DPI setting.
    font.setPixelSize(12);
    host->setFont(font);
}

QString MirrorText(const char *english, const char *japanese)
{
    // Only these two localizations are offered; Japanese is chosen only when "ja" comes first in
    // the preferred order, and any other result gives English.
    const void *offered[] = {CFSTR("en"), CFSTR("ja")};
    CFArrayRef languages = CFArrayCreate(nullptr, offered, 2, &kCFTypeArrayCallBacks);
    CFArrayRef preferred = CFBundleCopyPreferredLocalizationsFromArray(languages);
    bool ja = CFArrayGetCount(preferred) > 0 &&
              QStringFromCF(static_cast<CFStringRef>(CFArrayGetValueAtIndex(preferred, 0))) == QLatin1String("ja");
    // Both arrays come from Create and Copy calls, so each is released here.
    CFRelease(preferred);
    CFRelease(languages);
    return QString::fromUtf8(ja ? japanese : english);
}

QString ControlTitle(ControlRef control)
{
    CFStringRef title = nullptr;
    // A failed copy gives an empty title; title is released only after a successful copy.
    if (CopyControlTitleAsCFString(control, &title) != noErr)
        return QString();
    QString text = QStringFromCF(title);
    CFRelease(title);
    return text;
}

// The view of the control's kind; null for a kind no view shows.
ControlView *CreateControlView(ViewMirror &mirror, ControlRef control, QWidget *parent)
{
    ControlKind kind{};
    if (GetControlKind(control, &kind) != noErr)
        return nullptr;
    // An unlisted kind or a failed kind lookup yields null, and that control gets no view.
    switch (kind.kind) {
    case kControlKindPushButton:
        return CreatePushButtonView(mirror, control, parent);
    case kControlKindCheckBox:
        return CreateCheckBoxView(mirror, control, parent);
    case kControlKindPopupButton:
        return CreatePopupView(mirror, control, parent);
    case kControlKindTabs:
        return CreateTabsView(mirror, control, parent);
    case kControlKindStaticText:
        return CreateStaticTextView(mirror, control, parent);
    case kControlKindGroupBox:
        return CreateGroupBoxView(mirror, control, parent);
    case kControlKindEditUnicodeText:
        return CreateEditFieldView(mirror, control, parent);
    case kControlKindDataBrowser:
        return CreateListView(mirror, control, parent);
    case kControlKindUserPane:
    case kControlKindRoot:
        return CreatePlainView(mirror, control, parent);
    default:
        return nullptr;
    }
}
