// LeakSanitizer's default suppressions for the programs that run Qt: Qt and
// fontconfig keep some allocations for the life of the process.  Only their
// libraries are named; a leak of our own code is still reported.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6Core.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libQt6Widgets.so\n"
           "leak:libqoffscreen.so\n"
           "leak:libfontconfig.so\n";
}
