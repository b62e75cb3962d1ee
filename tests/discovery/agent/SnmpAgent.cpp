// Starting and stopping the loopback agents used by the walk's tests.
#include "SnmpAgent.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SNMPv1 GET of sysDescr.0 with community "tundra": enough for any of our
// agents to answer, so that a test knows the agent is up.
const unsigned char kProbe[] = {
    0x30, 0x28, 0x02, 0x01, 0x00, 0x04, 0x06, 't', 'u', 'n', 'd', 'r', 'a', 0xA0, 0x1B, 0x02, 0x01, 0x01,
    0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x10, 0x30, 0x0E, 0x06, 0x0A, 0x2B, 0x06, 0x01, 0x02, 0x01,
    0x01, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00};

// Binds a UDP socket to the loopback address with port 0, so the kernel picks a free port, and
// reads that port back with getsockname. The socket is closed before returning so the agent can
// bind the port itself. Returns -1 when the socket, bind or lookup fails.
int iFreeLoopbackPort(void)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// Sends the probe to the port of address and waits up to waitMs for any answer.
bool bAgentAnswers(const std::string &address, int port, int waitMs)
{
    // An address containing a colon is taken as an IPv6 literal, anything else as IPv4. The socket
    // family must match the sockaddr filled in below, or sendto fails.
    const bool six = address.find(':') != std::string::npos;
    int fd = socket(six ? AF_INET6 : AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    sockaddr_storage storage{};
    socklen_t size = 0;
    if (six) {
        auto *a = reinterpret_cast<sockaddr_in6 *>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET6, address.c_str(), &a->sin6_addr);
        size = sizeof *a;
    } else {
        auto *a = reinterpret_cast<sockaddr_in *>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address.c_str(), &a->sin_addr);
        size = sizeof *a;
    }
    bool answered = false;
    // Any datagram that comes back counts as an answer; its contents are not parsed. A send that
    // fails leaves answered false, so the caller simply probes again.
    if (sendto(fd, kProbe, sizeof kProbe, 0, reinterpret_cast<sockaddr *>(&storage), size) > 0) {
        pollfd p{fd, POLLIN, 0};
        // poll returns 1 only when the socket is readable within waitMs. A timeout (0) or an error
        // (-1) both mean no answer.
        if (poll(&p, 1, waitMs) == 1) {
            char buffer[1500];
            answered = recv(fd, buffer, sizeof buffer, 0) > 0;
        }
    }
    close(fd);
    return answered;
}

// Runs argv with its output sent to logPath; the child's id or -1.
pid_t iSpawn(const std::vector<std::string> &args, const std::string &logPath)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // argv is built before the fork and points into args. The child redirects stdout and stderr to
    // the log and stdin to /dev/null, then execs. The parent gets the child's pid, or -1 when fork
    // fails.
    pid_t pid = fork();
    if (pid == 0) {
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int null = open("/dev/null", O_RDONLY);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        if (null >= 0)
            dup2(null, STDIN_FILENO);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the atexit handlers, so a failed child does
        // not run vRemoveWorkDir and delete the parent's work folder.
        _exit(127);
    }
    return pid;
}

// Waits until the process answers on the port; stops it and returns -1 when
// it ends or stays silent for 60 seconds.
pid_t iAwaitAgent(pid_t pid, const std::string &address, int port, const std::string &logPath, std::string *error)
{
    // A negative pid comes from a failed fork in iSpawn, so there is nothing to wait for or stop.
    if (pid < 0) {
        if (error)
            *error = "cannot start the agent";
        return -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Each round first reaps the child if it has already ended, then probes for up to 200 ms. A
    // process that exits is reported at once instead of after the full 60 seconds.
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (error)
                *error = "the agent ended; see " + logPath;
            return -1;
        }
        if (bAgentAnswers(address, port, 200))
            return pid;
    }
    // The agent is still running but silent, so it is stopped here so that no stray process keeps
    // the port.
    SnmpStopAgent(pid);
    if (error)
        *error = "the agent did not answer; see " + logPath;
    return -1;
}

// A fresh folder for one agent, readable by the user the agent runs as.
std::string sFreshAgentFolder(const SnmpTestSetup &setup)
{
    // The counter is shared by all calls in the process, so successive agents get agent1, agent2,
    // and so on, and never reuse a folder. The cache folder is 0777 because snmpsimd may run as an
    // unprivileged user that must write there.
    static int counter = 0;
    std::string folder = setup.workDir + "/agent" + std::to_string(++counter);
    fs::create_directories(folder + "/data");
    fs::create_directories(folder + "/cache");
    chmod(folder.c_str(), 0755);
    chmod((folder + "/data").c_str(), 0755);
    chmod((folder + "/cache").c_str(), 0777);
    return folder;
}

// Process-wide setup. An empty workDir means SnmpPrepareEnvironment has not yet succeeded.
SnmpTestSetup gSetup;

// Removes the process's temporary folder when the process ends.
void vRemoveWorkDir(void)
{
    SnmpRemoveTree(gSetup.workDir);
}

} // namespace

// Only the first successful call does the work. Later calls return the same setup and ignore their
// timeout and retries, so every test in the process shares one folder and one port. When mkdtemp
// fails, workDir stays empty, which the fixture's SetUp asserts against.
const SnmpTestSetup &SnmpPrepareEnvironment(int timeoutSeconds, int retries)
{
    SnmpTestSetup &setup = gSetup;
    if (!setup.workDir.empty())
        return setup;
    char pattern[] = "/tmp/qv-discovery-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return setup;
    setup.workDir = pattern;
    std::atexit(vRemoveWorkDir);
    chmod(pattern, 0755);
    setup.port = iFreeLoopbackPort();
    std::string conf = setup.workDir + "/snmpconf";
    std::string persistent = setup.workDir + "/persistent";
    fs::create_directories(conf);
    // The library announces on stderr each folder it has to create here.
    fs::create_directories(persistent + "/cert_indexes");
    std::ofstream out(conf + "/snmp.conf");
    out << "defaultPort " << setup.port << "\n"
        << "timeout " << timeoutSeconds << "\n"
        << "retries " << retries << "\n"
        << "mibs :\n";
    out.close();
    // These variables point the SNMP library at the snmp.conf written above, whose defaultPort is
    // the agent's port. This is why a walk reaches the agent without naming a port.
    setenv("SNMPCONFPATH", conf.c_str(), 1);
    setenv("SNMP_PERSISTENT_DIR", persistent.c_str(), 1);
    return setup;
}

// The fixture is copied as tundra.snmprec because snmpsimd serves a data file under the community
// given by its name. That name matches the community "tundra" used by the walks and the probe.
pid_t SnmpStartAgent(const SnmpTestSetup &setup, const std::string &snmprecFile, std::string *error)
{
    std::string folder = sFreshAgentFolder(setup);
    std::string data = folder + "/data/tundra.snmprec";
    std::error_code copyError;
    fs::copy_file(snmprecFile, data, copyError);
    if (copyError) {
        if (error)
            *error = "cannot copy " + snmprecFile;
        return -1;
    }
    // Made world-readable so that snmpsimd can still read the file after dropping to the
    // unprivileged user.
    chmod(data.c_str(), 0644);
    std::vector<std::string> args = {QV_SNMPSIMD,
                                     "--data-dir=" + folder + "/data",
                                     "--cache-dir=" + folder + "/cache",
                                     "--agent-udpv4-endpoint=127.0.0.1:" + std::to_string(setup.port),
                                     "--logging-method=null"};
    // snmpsimd refuses to run as root.
    if (geteuid() == 0) {
        args.push_back("--process-user=nobody");
        args.push_back("--process-group=nogroup");
    }
    std::string log = folder + "/agent.log";
    return iAwaitAgent(iSpawn(args, log), "127.0.0.1", setup.port, log, error);
}

// The script receives the port, the mode, the address and, when given, a path for its request log.
// The responder is awaited with the same probe as snmpsimd, so every mode must answer that probe.
pid_t SnmpStartResponder(const SnmpTestSetup &setup, const std::string &script, const std::string &mode,
                         std::string *error, const std::string &address, const std::string &requestLog)
{
    std::string folder = sFreshAgentFolder(setup);
    std::string log = folder + "/responder.log";
    std::vector<std::string> args = {QV_PYTHON3, script, std::to_string(setup.port), mode, address};
    if (!requestLog.empty())
        args.push_back(requestLog);
    pid_t pid = iSpawn(args, log);
    return iAwaitAgent(pid, address, setup.port, log, error);
}

// Ignores pid -1 and 0, so TearDown is harmless when no agent was started. It sends SIGTERM and
// polls up to 100 times at 50 ms (5 seconds), then sends SIGKILL and waits without a limit so the
// child is always reaped.
void SnmpStopAgent(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Writes columns 1 to 5 and 7, skipping column 6, so there are six variables per row; 500 rows
// give 3,000 lines. Row r gets index 1000+r, file name P%07d.ICC and name "Profile r"; for
// example, r = 499 gives P0000499.ICC with index 1499. The 16-byte buffer holds the 12-character
// name and its NUL for any row up to 9,999,999.
bool SnmpWriteFullTable(const std::string &path, int rows)
{
    const char *entry = "1.3.6.1.4.1.18334.1.1.1.1.6.13.1.1";
    std::ofstream out(path);
    // Column by column, as an agent orders a table.
    for (int column = 1; column <= 7; column++) {
        if (column == 6)
            continue;
        for (int r = 1; r <= rows; r++) {
            out << entry << '.' << column << ".1." << r << '|';
            switch (column) {
            case 1: out << "2|" << 1000 + r; break;
            case 2: out << "2|4"; break;
            case 3: out << "4|Profile " << r; break;
            case 4: {
                char name[16];
                std::snprintf(name, sizeof name, "P%07d.ICC", r);
                out << "4|" << name;
                break;
            }
            case 5: out << "2|1"; break;
            case 7: out << "2|1"; break;
            }
            out << '\n';
        }
    }
    return static_cast<bool>(out);
}

// Skips an empty path, so remove_all never runs with an empty path when setup failed. Errors are
// discarded.
void SnmpRemoveTree(const std::string &path)
{
    std::error_code ignored;
    if (!path.empty())
        fs::remove_all(path, ignored);
}
