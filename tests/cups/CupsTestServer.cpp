/*
 * Runs a private cupsd for tests and records what its printers receive. The constructor makes a
 * temporary folder, starts a loopback TCP sink thread, writes cupsd's configuration with all its
 * paths inside that folder, then forks cupsd and polls until its port accepts connections; a
 * failing step leaves a message in error_ and the later steps are skipped. Queues added with
 * lpadmin print to the sink, whose thread appends each connection's bytes to jobs_ under
 * jobsLock_, and WaitForJobs reads that list under the same lock. Stop ends cupsd before it sets
 * stopping_, which ends the sink's loops, and the destructor calls it before removing the folder.
 */
#include "CupsTestServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char *const kCupsd = "/usr/sbin/cupsd";
// The system's ServerBin; bWriteConfiguration links its subfolders and filters into the private
// ServerBin.
const char *const kSystemServerBin = "/usr/lib/cups";

// A TCP socket bound to 127.0.0.1 and a free port chosen by the kernel; its
// port in *port.  -1 on failure.
int iBindLoopback(int *port)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    // sin_port stays zero from the value-initialisation, so bind lets the kernel pick a free port,
    // and getsockname then reads back which one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        close(s);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return s;
}

// True when something accepts connections on 127.0.0.1:port.
bool bAnswers(int port)
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    // A blocking connect; on loopback a port with no listener is refused at once, so each poll of
    // bStartScheduler stays short.
    bool ok = connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

std::string sReadFile(const std::string &path)
{
    // A missing or unreadable file gives an empty string, because the stream fails and the
    // iterator range is empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

CupsTestServer::CupsTestServer()
{
    char pattern[] = "/tmp/qv-cupsd-XXXXXX";
    // mkdtemp replaces the XXXXXX in pattern in place and creates the folder with mode 0700, which
    // the chmod below widens.
    if (mkdtemp(pattern) == nullptr) {
        error_ = std::string("cannot create a temporary folder: ") + std::strerror(errno);
        return;
    }
    folder_ = pattern;
    // cupsd's user (lp) has to reach the spool and the filters below it.
    chmod(folder_.c_str(), 0755);
    if (access(kCupsd, X_OK) != 0) {
        error_ = std::string(kCupsd) + " is not installed (scripts/setup installs cups)";
        return;
    }
    // Order matters: the sink must listen before queues print to it, and bWriteConfiguration picks
    // port_ before bStartScheduler passes the configuration to cupsd; short-circuiting skips the
    // later steps after a failure.
    if (!bStartSink() || !bWriteConfiguration() || !bStartScheduler())
        return;
}

CupsTestServer::~CupsTestServer()
{
    // Stop is safe after a failed constructor: cupsd_ stays -1, the thread is not joinable and
    // sinkSocket_ is -1 or still open, so each part is skipped or closed.
    Stop();
    if (folder_.empty())
        return;
    if (keep_) {
        std::cerr << "CupsTestServer: kept " << folder_ << " (logs in " << folder_ << "/log)\n";
        return;
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

// Returns the CUPS_SERVER value of this scheduler.
std::string CupsTestServer::server() const { return "127.0.0.1:" + std::to_string(port_); }

std::string CupsTestServer::sinkURI() const { return "socket://127.0.0.1:" + std::to_string(sinkPort_); }

// Listens on a free loopback port and keeps every connection's bytes as one job.
bool CupsTestServer::bStartSink()
{
    sinkSocket_ = iBindLoopback(&sinkPort_);
    // Backlog 8; connections are still read one at a time by SinkLoop.
    if (sinkSocket_ < 0 || listen(sinkSocket_, 8) != 0) {
        error_ = std::string("cannot start the printer sink: ") + std::strerror(errno);
        return false;
    }
    sink_ = std::thread([this] { SinkLoop(); });
    return true;
}

// Accepts one connection at a time until the server stops; each one's bytes
// become one job.
void CupsTestServer::SinkLoop()
{
    while (!stopping_) {
        pollfd waiting{sinkSocket_, POLLIN, 0};
        // The 100 ms poll timeout lets the loop notice stopping_ without blocking in accept.
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        int connection = accept4(sinkSocket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::string job;
        char buffer[65536];
        // The backend closes its side when the job is sent; a job that never
        // ends is cut off when the server stops.
        while (!stopping_) {
            pollfd reading{connection, POLLIN, 0};
            if (poll(&reading, 1, 100) <= 0)
                continue;
            ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            // Zero means the backend closed its side, which ends the job; an error ends it the
            // same way.
            if (n <= 0)
                break;
            job.append(buffer, size_t(n));
        }
        close(connection);
        // Every accepted connection becomes an entry, even one that sent no bytes, so job counts
        // follow connections.
        std::lock_guard<std::mutex> lock(jobsLock_);
        jobs_.push_back(std::move(job));
    }
}

// Writes cupsd.conf and cups-files.conf, and a ServerBin whose folders lead
// to the system's programs, with a filter folder of its own for AddFilter.
bool CupsTestServer::bWriteConfiguration()
{
    int probe = iBindLoopback(&port_);
    if (probe < 0) {
        error_ = "cannot find a free port for cupsd";
        return false;
    }
    // Only the port number is kept; closing the probe socket frees the port so cupsd can listen on
    // it.
    close(probe);
    std::error_code failed;
    // bin/filter is a real folder so AddFilter can place its own programs there, while each system
    // filter is linked into it one by one below.
    for (const char *sub : {"root", "bin/filter", "spool/tmp", "cache", "state", "log", "home", "client", "snmp/cert_indexes"})
        fs::create_directories(folder_ + "/" + sub, failed);
    for (const char *sub : {"backend", "daemon", "cgi-bin", "monitor", "notifier", "driver"})
        fs::create_directory_symlink(std::string(kSystemServerBin) + "/" + sub, folder_ + "/bin/" + sub, failed);
    for (const auto &entry : fs::directory_iterator(std::string(kSystemServerBin) + "/filter", failed))
        fs::create_symlink(entry.path(), folder_ + "/bin/filter/" + entry.path().filename().string(), failed);
    if (failed) {
        error_ = "cannot lay out the server folder: " + failed.message();
        return false;
    }
    // The linked subfolders are not touched; these are the real folders that cupsd's user (lp when
    // root) and the client programs must enter.
    for (const char *sub : {"bin", "bin/filter", "home", "client"})
        chmod((folder_ + "/" + sub).c_str(), 0755);

    std::ofstream conf(folder_ + "/root/cupsd.conf");
    // cupsd listens on the loopback only, logs at debug level without size limit, and the policy
    // lets any user see every job's and subscription's details.
    conf << "Listen 127.0.0.1:" << port_ << "\n"
         << "LogLevel debug\nMaxLogSize 0\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
         << "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n</Location>\n"
         << "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
         << "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
         << "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream files(folder_ + "/root/cups-files.conf");
    // cupsd switches to lp only when started as root; otherwise it runs as the test's own user.
    if (geteuid() == 0)
        files << "User lp\nGroup lp\nSystemGroup root\n";
    files << "ServerRoot " << folder_ << "/root\n"
          << "ServerBin " << folder_ << "/bin\n"
          << "RequestRoot " << folder_ << "/spool\n"
          << "TempDir " << folder_ << "/spool/tmp\n"
          << "CacheDir " << folder_ << "/cache\n"
          << "StateDir " << folder_ << "/state\n"
          << "ErrorLog " << folder_ << "/log/error_log\n"
          << "AccessLog " << folder_ << "/log/access_log\n"
          << "PageLog " << folder_ << "/log/page_log\n"
          << "Printcap " << folder_ << "/state/printcap\n";
    std::ofstream snmp(folder_ + "/snmp/snmp.conf");
    // One-second timeout and no retries keep SNMP queries against the sink, which never answers,
    // short.
    snmp << "timeout 1\nretries 0\nmibs :\n";
    if (!conf || !files || !snmp) {
        error_ = "cannot write the server's configuration in " + folder_;
        return false;
    }
    return true;
}

// Starts cupsd in the foreground and waits until it accepts connections.
bool CupsTestServer::bStartScheduler()
{
    std::string conf = folder_ + "/root/cupsd.conf", files = folder_ + "/root/cups-files.conf";
    std::string out = folder_ + "/log/cupsd.out";
    cupsd_ = fork();
    if (cupsd_ < 0) {
        error_ = std::string("cannot start cupsd: ") + std::strerror(errno);
        return false;
    }
    if (cupsd_ == 0) {
        // cupsd's own stdout and stderr go to log/cupsd.out, which the parent reads when cupsd
        // ends at once.
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        // -f keeps cupsd in the foreground, so cupsd_ stays the scheduler's own pid for waitpid
        // and kill.
        execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char *>(nullptr));
        // Reached only when execl fails; _exit skips the parent's atexit handlers and stdio
        // buffers copied by fork.
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // waitpid with WNOHANG returns the pid only once the child has ended, for example after
        // the _exit(127) above.
        if (waitpid(cupsd_, &status, WNOHANG) == cupsd_) {
            cupsd_ = -1;
            error_ = "cupsd ended at once: " + sReadFile(out) + LogTail();
            return false;
        }
        if (bAnswers(port_))
            return true;
        usleep(50 * 1000);
    }
    error_ = "cupsd did not answer on " + server() + " within 20 s: " + LogTail();
    return false;
}

// Ends cupsd (SIGTERM, then SIGKILL after 10 s) and the sink.
void CupsTestServer::Stop()
{
    if (cupsd_ > 0) {
        kill(cupsd_, SIGTERM);
        int status = 0;
        bool ended = false;
        // 200 tries of 50 ms give the 10 s grace before SIGKILL.
        for (int i = 0; i < 200 && !ended; ++i) {
            ended = waitpid(cupsd_, &status, WNOHANG) == cupsd_;
            if (!ended)
                usleep(50 * 1000);
        }
        if (!ended) {
            std::cerr << "CupsTestServer: cupsd did not stop within 10 s; killing it\n";
            kill(cupsd_, SIGKILL);
            waitpid(cupsd_, &status, 0);
        }
        cupsd_ = -1;
    }
    // Set only after cupsd has ended, so a job its backend was still sending is read to the end
    // before the sink loops stop.
    stopping_ = true;
    if (sink_.joinable())
        sink_.join();
    if (sinkSocket_ >= 0)
        close(sinkSocket_);
    sinkSocket_ = -1;
}

void CupsTestServer::UseFromThisProcess() const
{
    setenv("CUPS_SERVER", server().c_str(), 1);
    setenv("CUPS_SERVERROOT", (folder_ + "/client").c_str(), 1);
    setenv("HOME", home().c_str(), 1);
    setenv("SNMPCONFPATH", (folder_ + "/snmp").c_str(), 1);
    setenv("SNMP_PERSISTENT_DIR", (folder_ + "/snmp").c_str(), 1);
    // Removes destinations chosen by the environment, so only the private scheduler's queues and
    // lpoptions decide the default.
    unsetenv("PRINTER");
    unsetenv("LPDEST");
}

bool CupsTestServer::AddFilter(const std::string &name, const std::string &text)
{
    std::string path = folder_ + "/bin/filter/" + name;
    // The temporary stream is flushed and closed at the end of this statement, before chmod; the
    // result reflects only chmod.
    std::ofstream(path) << text;
    // cupsd runs only programs that no one but root can change.
    return chmod(path.c_str(), 0755) == 0;
}

bool CupsTestServer::AddQueue(const std::string &name, const std::string &ppdFile)
{
    // -E enables the queue and makes it accept jobs; -v sends its output to the sink.
    CupsCommandResult added =
        Run("lpadmin -h " + server() + " -p " + name + " -P '" + ppdFile + "' -v " + sinkURI() + " -E");
    if (added.status != 0) {
        error_ = "lpadmin could not add " + name + ": " + added.output;
        return false;
    }
    return true;
}

// The recording filter: the options (argument 5) as one line, then the job.
static const char *const kRecordFilter = R"(#!/bin/sh
printf '%%%%QVJobOptions: %s\n' "$5"
if [ -n "$6" ]; then exec cat "$6"; else exec cat; fi
)";

bool CupsTestServer::AddRecordingQueue(const std::string &name, const std::string &ppdFile)
{
    if (!AddFilter("qv-record-options", kRecordFilter))
        return false;
    std::string ppd = folder_ + "/" + name + "-record.ppd";
    // sed appends after the *NickName line a cupsFilter2 line that passes PostScript to PostScript
    // through qv-record-options at cost 0, writing the copy to the folder.
    CupsCommandResult copied = Run("sed \"/^\\*NickName/a *cupsFilter2: \\\"application/vnd.cups-postscript "
                                   "application/vnd.cups-postscript 0 qv-record-options\\\"\" '" +
                                   ppdFile + "' > '" + ppd + "'");
    if (copied.status != 0) {
        error_ = "cannot make the recording PPD for " + name + ": " + copied.output;
        return false;
    }
    return AddQueue(name, ppd);
}

CupsCommandResult CupsTestServer::Run(const std::string &command, int timeoutSeconds) const
{
    CupsCommandResult result;
    // The command goes inside single quotes: each of its own becomes '\''.
    std::string quoted;
    for (char c : command)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // timeout ends the shell after timeoutSeconds; 2>&1 joins stderr to the captured stdout.
    std::string line = "timeout " + std::to_string(timeoutSeconds) + " sh -c '" + quoted + "' 2>&1";
    std::FILE *p = popen(line.c_str(), "r");
    // When popen fails, status stays -1 and output stays empty.
    if (p == nullptr)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        result.output.append(buffer, n);
    int status = pclose(p);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> CupsTestServer::WaitForJobs(size_t count, int timeoutSeconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (true) {
        {
            std::lock_guard<std::mutex> lock(jobsLock_);
            // The deadline is checked only under the lock; a count of 0 returns at once with the
            // jobs received so far, which callers use as a starting count.
            if (jobs_.size() >= count || std::chrono::steady_clock::now() >= deadline)
                return jobs_;
        }
        usleep(50 * 1000);
    }
}

std::string CupsTestServer::LogTail(size_t lines) const
{
    std::istringstream log(sReadFile(folder_ + "/log/error_log"));
    std::vector<std::string> all;
    for (std::string line; std::getline(log, line);)
        all.push_back(line);
    std::string tail;
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
        tail += all[i] + "\n";
    return tail;
}

std::vector<std::string> CupsJobFeatures(const std::string &job)
{
    std::vector<std::string> features;
    std::istringstream in(job);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("%%BeginFeature:", 0) == 0)
            features.push_back(line);
    return features;
}

std::vector<std::string> CupsJobOptions(const std::string &job)
{
    static const std::string kMark = "%%QVJobOptions: ";
    std::vector<std::string> words;
    size_t at = job.find(kMark);
    if (at == std::string::npos)
        return words;
    size_t start = at + kMark.size();
    // Only the first mark is read; with no newline after it, find gives npos and substr takes the
    // rest of the job. Example: "%%QVJobOptions: a=1 b\n..." gives a=1 and b.
    std::istringstream line(job.substr(start, job.find('\n', start) - start));
    for (std::string word; line >> word;)
        words.push_back(word);
    return words;
}
