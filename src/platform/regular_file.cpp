#include "platform/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Closes the descriptor on every way out.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::optional<QByteArray> refuse(ReadRefusal reason, ReadRefusal* why) {
    if (why)
        *why = reason;
    return std::nullopt;
}

// Opening a FIFO without a writer would wait for one: the open does not wait, and the kind is looked at
// on the open file, so a name changed in between cannot slip a FIFO in.
int openWithoutWaiting(const QByteArray& name) {
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, ReadRefusal* why) {
    const Descriptor file(openWithoutWaiting(QFile::encodeName(path)));
    if (file.get() < 0)
        return refuse(ReadRefusal::CannotOpen, why);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return refuse(ReadRefusal::ReadFailed, why);
    if (!S_ISREG(info.st_mode))
        return refuse(ReadRefusal::NotRegular, why);
    if (info.st_size > maxBytes)
        return refuse(ReadRefusal::TooLarge, why);
    // One byte beyond the bound tells a file that grew after the size was taken.
    QByteArray bytes(qsizetype(info.st_size) + 1, '\0');
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return refuse(ReadRefusal::TooLarge, why);
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, qsizetype(maxBytes) + 1));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refuse(ReadRefusal::ReadFailed, why);
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return refuse(ReadRefusal::TooLarge, why);
    bytes.truncate(filled);
    return bytes;
}

} // namespace platform
