#include "LpOptionsFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <cups/cups.h>

#include "CupsConnection.h"

namespace {

// How long a save waits for another host's save before giving up.
constexpr auto kLockWait = std::chrono::seconds(10);
// Beside the file, so that it lives as long as the user's ~/.cups.
const char kLockName[] = ".colorpane-lpoptions.lock";

// A value as lpoptions writes it: quoted, with \ before quotes and
// backslashes, when it holds a space, a quote or a backslash.
std::string sQuote(const std::string &value)
{
    if (value.find_first_of(" \t\"'\\") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"' || c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// Reads the whole file at path into text; true when it is absent (text
// empty) or read.
bool sReadFile(const std::string &path, std::string &text, std::string &reason)
{
    text.clear();
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        reason = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        reason = "it is not a regular file";
        return false;
    }
    char buffer[16384];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
    }
    close(fd);
    return true;
}

// Why path cannot be written into folder: what is in the folder's place, else
// the error.
std::string sFolderProblem(const std::string &folder, int error)
{
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        return folder + " is not a folder";
    return std::strerror(error);
}

// Takes the lock file in folder, waiting at most kLockWait; the descriptor,
// or -1 with the reason.  Only a regular file is locked: anything else in its
// place would leave the save unlocked.
int sLock(const std::string &folder, std::string &reason)
{
    std::string path = folder + "/" + kLockName;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = "cannot open the lock " + path + ": " + std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        reason = "the lock " + path + " is not a regular file";
        return -1;
    }
    auto end = std::chrono::steady_clock::now() + kLockWait;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            reason = "cannot lock " + path + ": " + std::strerror(errno);
            close(fd);
            return -1;
        }
        if (std::chrono::steady_clock::now() >= end) {
            reason = "another program is saving options in " + folder + " (" + path + " stays locked)";
            close(fd);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fd;
}

// Writes text to a temporary file beside path and renames it over path,
// keeping path's permissions (0644 for a new file); true on success.
bool sReplaceFile(const std::string &path, const std::string &text, std::string &reason)
{
    std::string folder = path.substr(0, path.rfind('/'));
    mode_t mode = 0644;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        mode = info.st_mode & 07777;
    std::string name = path + ".XXXXXX";
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = sFolderProblem(folder, errno);
        return false;
    }
    size_t done = 0;
    bool written = true;
    while (written && done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written)
            done += size_t(n);
    }
    int error = written ? 0 : errno;
    if (written && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) {
        written = false;
        error = errno;
    }
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(name.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(name.c_str());
        reason = error != 0 ? std::strerror(error) : "the write failed";
    }
    return written;
}

} // namespace

LpOptionsDest *LpOptionsLines::Find(const std::string &name)
{
    for (LpOptionsDest &line : lines)
        if (!line.name.empty() && line.name == name)
            return &line;
    return nullptr;
}

LpOptionsDest &LpOptionsLines::Get(const std::string &name)
{
    if (LpOptionsDest *line = Find(name)) {
        line->text.clear();  // written anew
        return *line;
    }
    LpOptionsDest &line = lines.emplace_back();
    line.name = name;
    return line;
}

bool LpOptionsLines::Remove(const std::string &name)
{
    return std::erase_if(lines, [&](const LpOptionsDest &line) { return !line.name.empty() && line.name == name; }) > 0;
}

void LpOptionSet(LpOptionList &options, const std::string &name, const std::string &value)
{
    for (auto &[key, old] : options)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            old = value;
            return;
        }
    options.emplace_back(name, value);
}

void LpOptionRemove(LpOptionList &options, const std::string &name)
{
    std::erase_if(options, [&](const auto &option) { return strcasecmp(option.first.c_str(), name.c_str()) == 0; });
}

const std::string *LpOptionFind(const LpOptionList &options, const std::string &name)
{
    for (const auto &[key, value] : options)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return &value;
    return nullptr;
}

// Reads each line: the keyword, the destination's name up to white space,
// then the options as libcups parses them.
LpOptionsLines LpOptionsParse(const std::string &text)
{
    LpOptionsLines file;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        LpOptionsDest &dest = file.lines.emplace_back();
        dest.text = line;
        size_t keywordEnd = line.find_first_of(" \t");
        std::string keyword = line.substr(0, keywordEnd);
        bool isDefault = strcasecmp(keyword.c_str(), "Default") == 0;
        if (keywordEnd == std::string::npos || (!isDefault && strcasecmp(keyword.c_str(), "Dest") != 0))
            continue;
        size_t nameStart = line.find_first_not_of(" \t", keywordEnd);
        if (nameStart == std::string::npos)
            continue;
        size_t nameEnd = line.find_first_of(" \t", nameStart);
        dest.isDefault = isDefault;
        dest.name = line.substr(nameStart, nameEnd == std::string::npos ? std::string::npos : nameEnd - nameStart);
        if (nameEnd == std::string::npos)
            continue;
        cups_option_t *options = nullptr;
        int count = cupsParseOptions(line.c_str() + nameEnd, 0, &options);
        for (int i = 0; i < count; ++i)
            dest.options.emplace_back(options[i].name, options[i].value);
        cupsFreeOptions(count, options);
    }
    return file;
}

// Writes changed lines as lpoptions does, the others as they were read.
std::string LpOptionsFormat(const LpOptionsLines &file)
{
    std::string text;
    for (const LpOptionsDest &line : file.lines) {
        if (!line.text.empty() || line.name.empty()) {
            text += line.text + "\n";
            continue;
        }
        text += (line.isDefault ? "Default " : "Dest ") + line.name;
        for (const auto &[name, value] : line.options)
            text += " " + name + (value.empty() ? "" : "=" + sQuote(value));
        text += "\n";
    }
    return text;
}

// Locks, reads, changes and replaces the user's lpoptions.
bool LpOptionsUpdate(const std::function<bool(LpOptionsLines &, HostError &)> &change, HostError &error)
{
    std::string file = CupsUserOptionsFile();
    if (file.empty())
        return HostFail(error, kHostPrintFailed, "cannot save options: no home folder (HOME is not set)");
    // A link in the file's place (a shared dotfile) is followed: its target is replaced.
    char resolved[PATH_MAX];
    struct stat link {};
    if (lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && realpath(file.c_str(), resolved) != nullptr)
        file = resolved;
    std::string folder = file.substr(0, file.rfind('/'));
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return HostFail(error, kHostPrintFailed, "cannot save options in " + file + ": " + sFolderProblem(folder, errno));
    std::string reason;
    int lock = sLock(folder, reason);
    if (lock < 0) {
        struct stat info {};
        if (stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            reason = folder + " is not a folder";
        return HostFail(error, kHostPrintFailed, "cannot save options in " + file + ": " + reason);
    }
    std::string text;
    bool done = sReadFile(file, text, reason);
    if (!done) {
        HostFail(error, kHostPrintFailed, "cannot read " + file + ": " + reason);
    } else {
        LpOptionsLines lines = LpOptionsParse(text);
        done = change(lines, error);
        if (done && !sReplaceFile(file, LpOptionsFormat(lines), reason))
            done = HostFail(error, kHostPrintFailed, "cannot save options in " + file + ": " + reason);
    }
    close(lock);
    return done;
}
