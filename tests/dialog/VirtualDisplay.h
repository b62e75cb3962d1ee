// A real X display for tests that run the dialog program as a person would:
// Xvfb on a free display (no TCP) with openbox as its window manager, both
// stopped when the object goes.  missing() names a tool that is not
// installed, so that the test can skip; every wait is bounded.
#pragma once

#include <string>
#include <sys/types.h>

class VirtualDisplay {
public:
    // Starts Xvfb and openbox, their logs in folder; waits (at most 10 s
    // each) for the display and for the window manager to take it.
    explicit VirtualDisplay(const std::string &folder);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // The first of Xvfb, openbox and xdotool that is not on PATH, or empty.
    const std::string &missing() const { return missing_; }
    bool ready() const { return missing_.empty() && error_.empty(); }
    const std::string &error() const { return error_; }
    // The value of DISPLAY, such as ":1".
    const std::string &name() const { return name_; }

private:
    pid_t Spawn(const std::string &program, const char *const *args, const std::string &log, int keepFd);
    static void Stop(pid_t pid);

    std::string folder_;
    std::string missing_;
    std::string error_;
    std::string name_;
    pid_t xvfb_ = -1;
    pid_t manager_ = -1;
};
