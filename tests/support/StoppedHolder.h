// A process that takes a lock and then stops itself, as a hung program
// holding the profile list would.  The lock is taken in a child; the
// constructor returns once the child has said whether it got it, and the
// destructor kills the child and reaps it.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

class StoppedHolder {
public:
    // take runs in the child and answers whether it holds the lock.
    explicit StoppedHolder(const std::function<bool()> &take)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            char c = take() ? 'y' : 'n';
            if (write(ready[1], &c, 1) != 1)
                _exit(1);
            raise(SIGSTOP);
            _exit(0);
        }
        char c = 0;
        held_ = pid_ > 0 && read(ready[0], &c, 1) == 1 && c == 'y';
        close(ready[0]);
        close(ready[1]);
    }

    // An exclusive flock on the file at path, created if need be.
    static std::function<bool()> Flock(const std::string &path)
    {
        return [path] {
            int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
            return fd >= 0 && flock(fd, LOCK_EX) == 0;
        };
    }

    ~StoppedHolder() { Release(); }
    StoppedHolder(const StoppedHolder &) = delete;
    StoppedHolder &operator=(const StoppedHolder &) = delete;

    // Whether the child holds the lock and is stopped.
    bool held() const { return held_; }

    void Release()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        held_ = false;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};
