#include "private_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::devserver {
namespace {

std::runtime_error failure(const std::string& what, const std::filesystem::path& path, int error) {
    return std::runtime_error(what + ' ' + path.string() + ": " + std::strerror(error));
}

// Closes the descriptor however the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() { ::close(_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

} // namespace

void preparePrivateFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw failure("cannot create", folder, errno);
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        throw failure("cannot inspect", folder, errno);
    if (!S_ISDIR(status.st_mode))
        throw std::runtime_error(folder.string() + " is not a folder");
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw std::runtime_error("other users may write to " + folder.string() +
                                 "; make it private (chmod 700) or choose another --db");
}

void restrictToOwner(std::initializer_list<std::filesystem::path> files) {
    for (const std::filesystem::path& file : files)
        if (::chmod(file.c_str(), 0600) != 0 && errno != ENOENT)
            throw failure("cannot make private", file, errno);
}

void appendWhole(const std::filesystem::path& file, std::string_view text) {
    const Descriptor fd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        throw failure("cannot open", file, errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        throw failure("cannot inspect", file, errno);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t step = ::write(fd.get(), text.data() + written, text.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0) {
            const int error = step < 0 ? errno : ENOSPC;
            // What did get written is taken back, so the file never holds half an entry; should that
            // fail too, the write's own error is still the one to report.
            [[maybe_unused]] const int undone = ::ftruncate(fd.get(), status.st_size);
            throw failure("cannot write", file, error);
        }
        written += static_cast<std::size_t>(step);
    }
    // A device in the file's place (/dev/null, say) cannot be synchronised, and needs not be.
    if (::fsync(fd.get()) != 0 && errno != EINVAL)
        throw failure("cannot write", file, errno);
}

} // namespace corvane::devserver
