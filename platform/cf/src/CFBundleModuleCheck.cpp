// Checks a bundle's executable before dlopen maps it.  A file that is not a
// regular file (a FIFO blocks the loader's open) or an ELF file cut short (the
// loader touches mapped pages past the end and dies of SIGBUS) is refused with
// a reason instead.
#include "CFInternal.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool readAt(int fd, void *buffer, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        ssize_t r = pread(fd, static_cast<char *>(buffer) + done, size - done, offset + off_t(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        done += size_t(r);
    }
    return true;
}

// The end of the farthest part of the file that the headers describe: the
// program headers, the section headers and every segment's file bytes.
// Empty reason when the headers read and fit in size.
std::string checkElf(int fd, off_t size)
{
    Elf64_Ehdr eh;
    if (size < off_t(sizeof eh) || !readAt(fd, &eh, sizeof eh, 0))
        return "is cut short (no whole ELF header)";
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0)
        return "is not an ELF shared object";
    if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_phentsize != sizeof(Elf64_Phdr))
        return "is not a 64-bit ELF shared object";
    auto fits = [size](uint64_t offset, uint64_t length) {
        return offset <= uint64_t(size) && length <= uint64_t(size) - offset;
    };
    if (!fits(eh.e_phoff, uint64_t(eh.e_phnum) * eh.e_phentsize))
        return "is cut short (its program headers lie past its end)";
    if (eh.e_shnum > 0 && !fits(eh.e_shoff, uint64_t(eh.e_shnum) * eh.e_shentsize))
        return "is cut short (its section headers lie past its end)";
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        if (!readAt(fd, &ph, sizeof ph, off_t(eh.e_phoff + uint64_t(i) * sizeof ph)))
            return "cannot be read";
        if (ph.p_type == PT_LOAD && !fits(ph.p_offset, ph.p_filesz))
            return "is cut short (a segment lies past its end)";
    }
    return {};
}

} // namespace

std::string cfCheckBundleExecutable(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? "is missing" : std::string("cannot be read (") + std::strerror(errno) + ")";
    struct stat st;
    std::string reason;
    if (fstat(fd, &st) != 0)
        reason = std::string("cannot be read (") + std::strerror(errno) + ")";
    else if (!S_ISREG(st.st_mode))
        reason = "is not a regular file";
    else
        reason = checkElf(fd, st.st_size);
    close(fd);
    return reason;
}
