/*
 * Shared fixtures and helpers for the toolkit tests: probes that log the events they handle into
 * one list, a sender of control events, fixture paths and bundle opening, two window fixtures, and
 * an observer log of control changes. A probe is installed with the status it returns and an
 * optional action; its handler appends the probe's name, the event class, the kind and the event's
 * control to the log, runs the action, then returns that status. Each window fixture opens the
 * fixture bundle, loads a resource file and builds one window.
 */
#include "ToolkitTestSupport.h"

namespace tktest {

// Every control, command, key and text-input event kind that a probe can be told to watch at once.
const std::vector<EventTypeSpec> kAllEvents = {
    {kEventClassControl, kEventControlHit},
    {kEventClassControl, kEventControlDraw},
    {kEventClassControl, kEventControlSetFocusPart},
    {kEventClassControl, kEventControlDeactivate},
    {kEventClassControl, kEventControlValueFieldChanged},
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassKeyboard, kEventRawKeyDown},
    {kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
};

OSStatus probeHandler(EventHandlerCallRef call, EventRef event, void *userData)
{
    auto *probe = static_cast<Probe *>(userData);
    ControlRef about = nullptr;
    // The event's control is logged along with it, so tests can tell which control each event was
    // about.
    GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof about, nullptr, &about);
    probe->log->push_back({probe->who, GetEventClass(event), GetEventKind(event), about});
    if (probe->action)
        probe->action(call, event);
    // The returned status decides whether the event counts as handled for whoever sent it.
    return probe->result;
}

EventHandlerRef Probes::install(EventTargetRef target, const std::string &who, const std::vector<EventTypeSpec> &types,
                                OSStatus result, std::function<void(EventHandlerCallRef, EventRef)> action)
{
    // The handler's userData is this stored entry, so it must stay at the same address as long as
    // the handler is installed.
    probes_.push_back({&log, who, result, std::move(action)});
    EventHandlerRef ref = nullptr;
    EXPECT_EQ(noErr, InstallEventHandler(target, NewEventHandlerUPP(probeHandler), ItemCount(types.size()),
                                         types.data(), &probes_.back(), &ref));
    return ref;
}

OSStatus sendControlEvent(ControlRef control, UInt32 eventClass, UInt32 eventKind, EventTargetRef target)
{
    EventRef event = nullptr;
    CreateEvent(nullptr, eventClass, eventKind, 0, 0, &event);
    SetEventParameter(event, kEventParamDirectObject, typeControlRef, sizeof control, &control);
    // Without a target the event goes to the control's own target; the status the handlers return
    // is passed back to the caller.
    OSStatus status = SendEventToEventTarget(event, target ? target : GetControlEventTarget(control));
    ReleaseEvent(event);
    return status;
}

std::string fixturePath(const std::string &relative)
{
    return std::string(QV_SOURCE_DIR) + "/tests/toolkit/fixtures/" + relative;
}

CFBundleRef openBundle(const std::string &path)
{
    CFStringRef p = CFStringCreateWithCString(nullptr, path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, p, kCFURLPOSIXPathStyle, true);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    CFRelease(p);
    return bundle;
}

void PanesWindow::SetUp()
{
    bundle = openBundle(fixturePath("Toolkit.bundle"));
    ASSERT_NE(nullptr, bundle);
    ASSERT_EQ(noErr, CreateNibReferenceWithCFBundle(bundle, CFSTR("Panes"), &nib));
    ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Main"), &window));
}

void ListsWindow::SetUp()
{
    bundle = openBundle(fixturePath("Toolkit.bundle"));
    ASSERT_NE(nullptr, bundle);
    ASSERT_EQ(noErr, CreateNibReferenceWithCFBundle(bundle, CFSTR("Lists"), &nib));
    ASSERT_EQ(noErr, CreateWindowFromNib(nib, CFSTR("Profiles"), &window));
}

ChangeLog::ChangeLog()
{
    // The observer's context is this object, so it must stay at its address until the destructor
    // removes the observer.
    id_ = TKAddObserver(
        [](ControlRef control, TKChange change, void *self) {
            static_cast<ChangeLog *>(self)->changes.emplace_back(control, change);
        },
        this);
}

ChangeLog::~ChangeLog() { TKRemoveObserver(id_); }

int ChangeLog::count(ControlRef control, TKChange change) const
{
    int n = 0;
    for (const auto &c : changes)
        n += c.first == control && c.second == change;
    return n;
}

void PanesWindow::TearDown()
{
    DisposeWindow(window);
    DisposeNibReference(nib);
    // bundle is null when the fixture bundle could not be opened.
    if (bundle)
        CFRelease(bundle);
}

ControlRef PanesWindow::named(const char *name)
{
    ControlRef c = TKFindControlByName(window, name);
    // The check does not stop the test, so callers may receive null.
    EXPECT_NE(nullptr, c) << name;
    return c;
}

} // namespace tktest
