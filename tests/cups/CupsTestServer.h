// A private CUPS scheduler for tests, with a TCP sink as its printer.
//
// The server runs cupsd in the foreground from a fresh temporary folder (its
// own ServerRoot, ServerBin, spool, cache, state and logs), listening on
// 127.0.0.1 and a free high port only; when the test runs as root, cupsd runs
// its filters and backends as the user lp.  Queues print to
// socket://127.0.0.1:PORT, where the sink keeps every job it receives.
// UseFromThisProcess() points libcups and every program the test starts at
// it, with a throwaway home folder, so that nothing of the machine's own
// printing system is used or changed.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct CupsCommandResult {
    int status = -1;     // exit status, -1 when the command did not end normally
    std::string output;  // stdout and stderr together
};

class CupsTestServer {
public:
    // Starts the sink and cupsd and waits (at most 20 s) until cupsd answers;
    // ready() says whether it did, error() why not.
    CupsTestServer();
    // Stops cupsd and the sink and removes the folder, unless KeepFolder().
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer &) = delete;
    CupsTestServer &operator=(const CupsTestServer &) = delete;

    bool ready() const { return error_.empty(); }
    const std::string &error() const { return error_; }
    // The temporary folder: root/ (ServerRoot), bin/ (ServerBin), log/, home/, client/ ...
    const std::string &folder() const { return folder_; }
    // "127.0.0.1:PORT", the value of CUPS_SERVER.
    std::string server() const;
    // The throwaway home folder.
    std::string home() const { return folder_ + "/home"; }
    // The device URI of the sink.
    std::string sinkURI() const;

    // Sets CUPS_SERVER, CUPS_SERVERROOT (a client folder: client.conf, and
    // lpoptions when root), HOME, and a snmp.conf with a one-second timeout
    // (the sink answers no SNMP) in this process's environment.
    void UseFromThisProcess() const;
    // Installs text as an executable filter program in the private ServerBin.
    bool AddFilter(const std::string &name, const std::string &text);
    // Adds an enabled queue that accepts jobs, with ppdFile, printing to the
    // sink; false with lpadmin's words in error().
    bool AddQueue(const std::string &name, const std::string &ppdFile);
    // Adds a queue like AddQueue whose PPD (a copy of ppdFile) names a filter
    // that writes the job's options as a "%%QVJobOptions:" line ahead of the
    // job, so that a test sees what the printer's filter receives.
    bool AddRecordingQueue(const std::string &name, const std::string &ppdFile);
    // Runs a shell command (at most timeoutSeconds) in this process's
    // environment; stdout and stderr together.
    CupsCommandResult Run(const std::string &command, int timeoutSeconds = 30) const;
    // Waits until the sink has received count jobs since it started, or the
    // timeout; returns the jobs received so far, in order.
    std::vector<std::string> WaitForJobs(size_t count, int timeoutSeconds = 30);
    // The last lines of cupsd's error log.
    std::string LogTail(size_t lines = 60) const;
    // Keeps the folder (and its logs) after the server stops, and says where.
    void KeepFolder() { keep_ = true; }

private:
    bool bStartSink();
    bool bWriteConfiguration();
    bool bStartScheduler();
    void SinkLoop();
    void Stop();

    std::string folder_;
    std::string error_;
    int port_ = 0;
    int sinkPort_ = 0;
    int sinkSocket_ = -1;
    pid_t cupsd_ = -1;
    bool keep_ = false;
    std::thread sink_;
    std::atomic<bool> stopping_{false};
    std::mutex jobsLock_;
    std::vector<std::string> jobs_;
};

// The "%%BeginFeature:" lines of a job the sink received, in order.
std::vector<std::string> CupsJobFeatures(const std::string &job);
// The words of the job's "%%QVJobOptions:" line (from a recording queue), in
// the filter's order; empty when the job has none.
std::vector<std::string> CupsJobOptions(const std::string &job);
