/*
 * Turns a document into the data its printer would receive and saves that to a file. PrintToFile
 * checks the input and PPD, finds cupsfilter on PATH with CupsFilterProgram, and builds its
 * argument list, quoting option values with CupsFilterOptionArgument. sRun then runs it with
 * standard output going to a temporary file and its standard error collected. The temporary file
 * replaces the target only when the run exits with status 0 and has written something. Otherwise
 * the file is removed, and the reason is taken from a system error, the filters' ERROR lines
 * picked out by sReason, or the exit status, in that order.
 */
#include "PrintToFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Passed to the spawned program so that it inherits this process's environment.
extern char **environ;

namespace {

// True only for a regular file that the process may execute; a folder named cupsfilter on PATH
// does not count.
bool sExecutable(const std::string &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

double sNow()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Monotonic seconds as a fraction, so a clock change cannot move the deadline in sRun.
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The lines of the filters' messages that say what went wrong: cupsfilter's
// own and the filters' ERROR lines (the DEBUG and INFO chatter is left out).
std::string sReason(const std::string &messages)
{
    std::string reason;
    size_t start = 0;
    while (start < messages.size()) {
        size_t end = messages.find('\n', start);
        if (end == std::string::npos)
            end = messages.size();
        std::string line = messages.substr(start, end - start);
        start = end + 1;
        // For example "ERROR: paper out\nDEBUG: x\ncupsfilter: no filter\n" yields "paper out; no
        // filter".
        if (line.rfind("ERROR: ", 0) == 0)
            line = line.substr(7);
        else if (line.rfind("cupsfilter: ", 0) == 0)
            line = line.substr(12);
        else
            continue;
        if (!reason.empty())
            reason += "; ";
        reason += line;
    }
    return reason;
}

// A document path that cupsfilter cannot take for one of its flags.
std::string sDocumentArgument(const std::string &input)
{
    // For example "-x.pdf" becomes "./-x.pdf", the same file, which can no longer be read as a
    // flag.
    return !input.empty() && input[0] == '-' ? "./" + input : input;
}

// Runs argv with standard output to outFd; its standard error is collected
// into messages.  The exit status, or -1 when it could not run or was
// stopped after timeoutSeconds (reason says which).
int sRun(const std::vector<std::string> &argv, int outFd, int timeoutSeconds, std::string &messages,
         std::string &reason)
{
    int errPipe[2];
    // O_CLOEXEC keeps both ends out of the child; the child's standard error is a dup2 copy, which
    // does not carry the flag.
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be a path, as CupsFilterProgram returns.
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would never see end of file after the child
    // exits.
    close(errPipe[1]);
    if (spawned != 0) {
        close(errPipe[0]);
        reason = "cannot run " + argv[0] + ": " + std::strerror(spawned);
        return -1;
    }
    const double deadline = sNow() + timeoutSeconds;
    bool timedOut = false;
    char buffer[4096];
    for (;;) {
        // Milliseconds left before the deadline; poll waits no longer than this.
        int left = int((deadline - sNow()) * 1000);
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{errPipe[0], POLLIN, 0};
        int ready = poll(&p, 1, left);
        if (ready < 0 && errno == EINTR)
            continue;
        // A poll timeout goes back to the deadline check, which ends the loop.
        if (ready <= 0)
            continue;
        ssize_t n = read(errPipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file: every holder of the pipe's write end has closed it.
        if (n <= 0)
            break;
        // The messages can be long (every DEBUG line); the reasons are few.
        if (messages.size() < (1u << 20))
            messages.append(buffer, size_t(n));
    }
    close(errPipe[0]);
    if (timedOut) {
        // After SIGKILL the child is still reaped below, so no zombie is left.
        kill(pid, SIGKILL);
        reason = "the filters did not finish within " + std::to_string(timeoutSeconds) + " seconds";
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut)
        return -1;
    if (!WIFEXITED(status)) {
        // A status that is neither an exit nor a signal reports signal 0.
        reason = "the filters stopped on signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace

std::string CupsFilterProgram()
{
    if (const char *path = std::getenv("PATH")) {
        std::string list = path;
        size_t start = 0;
        // The "<=" keeps an empty last entry: "/bin:" tests "/bin", then skips the empty folder
        // and stops at start 6.
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos)
                end = list.size();
            std::string folder = list.substr(start, end - start);
            if (!folder.empty() && sExecutable(folder + "/cupsfilter"))
                return folder + "/cupsfilter";
            start = end + 1;
        }
    }
    return sExecutable("/usr/sbin/cupsfilter") ? "/usr/sbin/cupsfilter" : std::string();
}

std::string CupsFilterOptionArgument(const std::string &name, const std::string &value)
{
    // For example name Title and value My "doc" give Title="My \"doc\"".
    if (value.find_first_of(" \t\n\"'\\") == std::string::npos)
        return name + "=" + value;
    std::string quoted = name + "=\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

bool PrintToFile(const PrintToFileJob &job, HostError &error)
{
    // Prefix shared by every failure message below.
    const std::string failed = "cannot print " + job.input + " to the file " + job.output + ": ";
    struct stat info {};
    if (stat(job.input.c_str(), &info) != 0)
        return HostFail(error, kHostPrintFailed, failed + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return HostFail(error, kHostPrintFailed, failed + (S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file"));
    if (access(job.ppd.c_str(), R_OK) != 0)
        return HostFail(error, kHostPrintFailed, failed + "the PPD file " + job.ppd + " cannot be read: " + std::strerror(errno));
    const std::string program = CupsFilterProgram();
    if (program.empty())
        return HostFail(error, kHostPrintFailed, failed + "cupsfilter is not installed (package cups)");

    std::vector<std::string> argv{program, "-p", job.ppd, "-m", "printer/foo"};
    // With no '/', rfind gives npos and npos + 1 wraps to 0, so "a.pdf" stays whole; "/tmp/a.pdf"
    // gives "a.pdf".
    std::string title = job.title.empty() ? job.input.substr(job.input.rfind('/') + 1) : job.title;
    argv.insert(argv.end(), {"-t", title});
    // Options are appended in the job's order, so a later one comes later on the command line.
    for (const auto &[name, value] : job.options) {
        if (name == "copies")
            argv.insert(argv.end(), {"-n", value});
        else
            argv.insert(argv.end(), {"-o", CupsFilterOptionArgument(name, value)});
    }
    argv.push_back(sDocumentArgument(job.input));

    // The output goes to a temporary file beside the target, renamed over it
    // only when the filters succeeded and wrote something.
    std::string temporary = job.output + ".XXXXXX";
    // mkostemp replaces the XXXXXX with a unique suffix and creates the file with mode 0600.
    int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return HostFail(error, kHostPrintFailed, failed + std::strerror(errno));
    // A replaced file keeps its permissions; a new one is readable by others,
    // as a file a program saves usually is.
    struct stat existing {};
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits of the file being
    // replaced.
    fchmod(fd, stat(job.output.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
    std::string messages, reason;
    int status = sRun(argv, fd, job.timeoutSeconds, messages, reason);
    struct stat written {};
    // A zero exit with an empty file still counts as a failure.
    bool ok = status == 0 && fstat(fd, &written) == 0 && written.st_size > 0;
    if (ok && fsync(fd) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    // The descriptor is always closed; a close error only matters when nothing failed before it.
    if (close(fd) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (ok && rename(temporary.c_str(), job.output.c_str()) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    if (ok)
        return true;
    // Every failure after mkostemp ends here, so the temporary file never stays behind.
    unlink(temporary.c_str());
    if (reason.empty())
        reason = sReason(messages);
    if (reason.empty())
        reason = status == 0 ? "the filters produced no output" : "cupsfilter ended with status " + std::to_string(status);
    return HostFail(error, kHostPrintFailed, failed + reason);
}
