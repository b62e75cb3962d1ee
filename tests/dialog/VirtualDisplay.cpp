#include "VirtualDisplay.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// The program's path on PATH, or empty.
std::string FindProgram(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

} // namespace

VirtualDisplay::VirtualDisplay(const std::string &folder) : folder_(folder)
{
    for (const char *tool : {"Xvfb", "openbox", "xdotool"})
        if (FindProgram(tool).empty()) {
            missing_ = tool;
            return;
        }

    // Xvfb takes a free display and writes its number to the pipe.
    int numberPipe[2];
    if (pipe(numberPipe) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const std::string fd = std::to_string(numberPipe[1]);
    const char *xvfbArgs[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                              nullptr};
    xvfb_ = Spawn("Xvfb", xvfbArgs, folder_ + "/xvfb.log", numberPipe[1]);
    close(numberPipe[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{numberPipe[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[16];
        ssize_t n = read(numberPipe[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // Xvfb ended without a display
        number.append(buffer, static_cast<size_t>(n));
    }
    close(numberPipe[0]);
    if (xvfb_ < 0 || number.empty() || number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not start (see " + folder_ + "/xvfb.log)";
        return;
    }
    name_ = ":" + number.substr(0, number.find('\n'));

    const char *managerArgs[] = {"openbox", "--sm-disable", nullptr};
    manager_ = Spawn("openbox", managerArgs, folder_ + "/openbox.log", -1);
    // The window manager has taken the display once it announces desktops.
    const std::string check = "DISPLAY=" + name_ + " xdotool get_num_desktops >/dev/null 2>&1";
    for (int i = 0; i < 100; ++i) {
        if (std::system(check.c_str()) == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    error_ = "openbox did not take the display " + name_ + " (see " + folder_ + "/openbox.log)";
}

VirtualDisplay::~VirtualDisplay()
{
    Stop(manager_);
    Stop(xvfb_);
}

// Starts program (found on PATH) with DISPLAY set to this display when there
// is one, its output to log, and keepFd left open for it; -1 on failure.
pid_t VirtualDisplay::Spawn(const std::string &program, const char *const *args, const std::string &log, int keepFd)
{
    const std::string path = FindProgram(program);
    // Everything the child needs is made before fork: the process has threads.
    std::vector<std::string> variables;
    for (char **e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            variables.emplace_back(*e);
    if (!name_.empty())
        variables.push_back("DISPLAY=" + name_);
    std::vector<char *> envp;
    for (std::string &v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        int null = open("/dev/null", O_RDONLY);
        if (null >= 0)
            dup2(null, STDIN_FILENO);
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd)
                close(fd);
        execve(path.c_str(), const_cast<char *const *>(args), envp.data());
        _exit(127);
    }
    close(out);
    return pid;
}

// Ends a child: SIGTERM, then SIGKILL when it is still there after 5 s.
void VirtualDisplay::Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}
