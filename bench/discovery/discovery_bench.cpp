// Walks a 500-row profile table of all seven columns (3,500 variables),
// alternately with our walk and with net-snmp's snmpwalk command, from two
// agents: snmpsimd on the loopback, and a lean agent (table_agent.py) that
// takes a printer's 2 ms to answer each request; prints both medians and
// their ratio for each.  Then times the merge and file write that follow a
// walk, and how much of that the disk's sync of a file of that size takes
// alone.  Last, a printer that never answers: colorpane-walk against
// snmpwalk, each with net-snmp's own waiting left alone.
// Usage: discovery_bench [rounds]
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DiskSync.h"
#include "ProfileFile.h"
#include "ProfileMerge.h"
#include "ProfileSnmp.h"
#include "ProfileWalk.h"
#include "agent/SnmpAgent.h"

namespace {

using Clock = std::chrono::steady_clock;

double dMilliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double dMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Our walk, exactly as the pane runs it; includes the merge at its end.
SInt32 iOurWalk(void)
{
    char program[] = "snmpwalk", output[] = "-Os", communityFlag[] = "-c", community[] = "tundra",
         versionFlag[] = "-v", version[] = "1", host[] = "127.0.0.1", root[] = kProfileEntryOidText;
    char *argv[] = {program, output, communityFlag, community, versionFlag, version, host, root};
    return mib_walk(8, argv);
}

// net-snmp's snmpwalk with the same arguments and configuration, its output
// discarded; its exit status.
int iTheirWalk(void)
{
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(QV_SNMPWALK, "snmpwalk", "-Os", "-c", "tundra", "-v", "1", "127.0.0.1", kProfileEntryOidText,
              static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The full table of seven columns, in OID order: the six the pane reads, as
// the tests' table has them, and column 6 between them.
bool bWriteSevenColumnTable(const std::string &path, int rows)
{
    std::string six = path + ".six";
    if (!SnmpWriteFullTable(six, rows))
        return false;
    std::ifstream in(six);
    std::ofstream out(path);
    const std::string column7 = std::string(kProfileEntryOidText) + ".7.";
    std::string line;
    bool written = false;
    while (std::getline(in, line)) {
        if (!written && line.compare(0, column7.size(), column7) == 0) {
            for (int r = 1; r <= rows; r++)
                out << kProfileEntryOidText << ".6.1." << r << "|2|0\n";
            written = true;
        }
        out << line << '\n';
    }
    return written && static_cast<bool>(out);
}

// Runs argv with SNMPCONFPATH set to conf and its output discarded; the
// milliseconds it took.
double dTimedRun(const std::vector<std::string> &args, const std::string &conf)
{
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("SNMPCONFPATH", conf.c_str(), 1);
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    waitpid(pid, nullptr, 0);
    return dMilliseconds(start);
}

// The bytes of the profile list file; empty when the merge wrote none.
std::string ListFileBytes(void)
{
    char path[256];
    if (!VxPListCurrentPath(path, sizeof path))
        return "";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    if (rounds < 1)
        rounds = 1;
    const int rows = kProfileListSlots;

    // A generous timeout: the agent answers every request, only slowly.
    const SnmpTestSetup &setup = SnmpPrepareEnvironment(5, 1);
    std::string table = setup.workDir + "/full.snmprec";
    std::string error;
    pid_t agent = -1;
    if (setup.workDir.empty() || !bWriteSevenColumnTable(table, rows) ||
        (agent = SnmpStartAgent(setup, table, &error)) < 0) {
        std::fprintf(stderr, "discovery_bench: no agent: %s\n", error.c_str());
        SnmpRemoveTree(setup.workDir);
        return 1;
    }
    // The profile list file goes to a folder of the benchmark's own.
    std::string home = setup.workDir + "/home";
    mkdir(home.c_str(), 0755);
    VxPListSetHomeDirectoryForTesting(home.c_str());

    // Each agent in turn: snmpsimd as it is, then a lean agent that takes a
    // printer's 2 ms to answer each request.  One walk of each first, so that
    // neither pays for a cold agent.
    struct AgentRun {
        const char *what;
        std::vector<double> ours, theirs;
    };
    AgentRun runs[2] = {{"snmpsimd on the loopback", {}, {}}, {"an agent answering in 2 ms per request", {}, {}}};
    bool failed = false;
    for (int a = 0; a < 2 && !failed; a++) {
        if (a == 1) {
            SnmpStopAgent(agent);
            std::ofstream(table, std::ios::app) << "1.3.6.1.2.1.1.1.0|4|QV17 colour printer\n";
            agent = SnmpStartResponder(setup, QV_TABLE_AGENT, table + ",2", &error);
            if (agent < 0) {
                std::fprintf(stderr, "discovery_bench: no lean agent: %s\n", error.c_str());
                failed = true;
                break;
            }
        }
        iOurWalk();
        iTheirWalk();
        for (int r = 0; r < rounds && !failed; r++) {
            Clock::time_point start = Clock::now();
            failed = iOurWalk() != kWalkCompleted || PlistForSpool.iNum != rows;
            runs[a].ours.push_back(dMilliseconds(start));
            start = Clock::now();
            failed = iTheirWalk() != 0 || failed;
            runs[a].theirs.push_back(dMilliseconds(start));
        }
    }
    std::vector<double> merges;
    // The merge and file write alone, on the spool of the last walk,
    // alternating with what the disk alone takes to write and sync a file of
    // the same size (the merge syncs the list file once).
    std::vector<double> syncs;
    const std::string probe = home + "/sync-probe";
    for (int r = 0; r < 10 && !failed; r++) {
        Clock::time_point start = Clock::now();
        vRestructPlistSpool2Current(kWalkCompleted);
        merges.push_back(dMilliseconds(start));
        failed = LastMergeWriteStatus().result != 0;
        syncs.push_back(dDiskWriteSyncSeconds(probe, ListFileBytes()) * 1000.0);
    }
    failed = failed || ListFileBytes().empty();
    // Of which the file layer: one read and one write of the three lists.
    std::vector<double> reads, writes;
    auto lists = std::make_unique<ProfileList[]>(3);
    for (int r = 0; r < 10 && !failed; r++) {
        Clock::time_point start = Clock::now();
        VxPListReadProfile_All(&lists[0], &lists[1], &lists[2]);
        reads.push_back(dMilliseconds(start));
        start = Clock::now();
        VxPListWriteProfile_All(&lists[0], &lists[1], &lists[2]);
        writes.push_back(dMilliseconds(start));
    }

    SnmpStopAgent(agent);
    // A printer that never answers: a configuration with the port alone, so
    // that both programs wait as they do by default.
    double silentOurs = 0, silentTheirs = 0;
    if (!failed) {
        const std::string conf = setup.workDir + "/silentconf";
        mkdir(conf.c_str(), 0755);
        std::ofstream(conf + "/snmp.conf") << "defaultPort " << setup.port << "\nmibs :\n";
        agent = SnmpStartResponder(setup, QV_RESPONDER, "silent", &error);
        if (agent < 0) {
            std::fprintf(stderr, "discovery_bench: no silent agent: %s\n", error.c_str());
            failed = true;
        } else {
            silentOurs = dTimedRun({QV_WALK_PROGRAM, "--device-uri", "socket://127.0.0.1/", "--home", home}, conf);
            silentTheirs = dTimedRun({QV_SNMPWALK, "-Os", "-c", "tundra", "-v", "1", "127.0.0.1", kProfileEntryOidText},
                                     conf);
            SnmpStopAgent(agent);
        }
    }
    VxPListSetHomeDirectoryForTesting(nullptr);
    SnmpRemoveTree(setup.workDir);
    if (failed) {
        std::fprintf(stderr, "discovery_bench: a walk did not complete, or the file was not written\n");
        return 1;
    }

    double mergeMedian = dMedian(merges);
    std::printf("walk of %d rows (%d variables), %d rounds, alternating with snmpwalk -v1\n", rows, rows * 7, rounds);
    for (const AgentRun &run : runs) {
        double ourMedian = dMedian(run.ours), theirMedian = dMedian(run.theirs);
        std::printf("  from %s:\n", run.what);
        std::printf("    mib_walk (with merge)  median %9.1f ms\n", ourMedian);
        std::printf("    snmpwalk command       median %9.1f ms\n", theirMedian);
        std::printf("    ratio                         %9.2f  (target <= 0.50) %s\n", ourMedian / theirMedian,
                    ourMedian / theirMedian <= 0.5 ? "met" : "NOT MET");
    }
    std::printf("  merge and file write    median %9.1f ms  (target: merge and write under 10 ms) %s\n", mergeMedian,
                mergeMedian < 10.0 ? "met" : "NOT MET");
    std::printf("    of which file read    median %9.1f ms\n", dMedian(reads));
    std::printf("    of which file write   median %9.1f ms\n", dMedian(writes));
    std::printf("    of which disk sync    median %9.1f ms  (%.0f%% of the merge; a file of that size written and "
                "synced alone)\n",
                dMedian(syncs), 100.0 * dMedian(syncs) / mergeMedian);
    std::printf("a printer that never answers, one run each, net-snmp's default waiting:\n");
    std::printf("  colorpane-walk          %9.1f ms\n", silentOurs);
    std::printf("  snmpwalk command        %9.1f ms\n", silentTheirs);
    std::printf("  ratio                   %9.2f  (target: about 2 s against 6 s, <= 0.40) %s\n",
                silentOurs / silentTheirs, silentOurs / silentTheirs <= 0.4 ? "met" : "NOT MET");
#if defined(__SANITIZE_ADDRESS__)
    std::printf("  note: built with sanitizers; measure a build with QV_SANITIZE=OFF\n");
#endif
    return 0;
}
