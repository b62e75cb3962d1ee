// LeakSanitizer's default suppressions for the programs that run Qt: Qt,
// fontconfig and, on a real display, the X and D-Bus client libraries keep
// some allocations for the life of the process.  Only their
// libraries are named; a leak of our own code is still reported.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6Core.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libQt6Widgets.so\n"
           "leak:libqoffscreen.so\n"
           "leak:libfontconfig.so\n"
           "leak:libqxcb.so\n"
           "leak:libQt6XcbQpa.so\n"
           "leak:libQt6DBus.so\n"
           "leak:libdbus-1.so\n"
           "leak:libxcb\n";
}
