#include "RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

// Opens localPath for reading without waiting (a FIFO) and checks on the descriptor that
// it is a regular file; -1 with *error set otherwise.
int OpenRegular(const QString& localPath, bool followLinks, FileError* error)
{
    if (localPath.isEmpty()) {
        *error = FileError::FromErrno(ENOENT);
        return -1;
    }
    const int fd = ::open(QFile::encodeName(localPath).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        // O_NOFOLLOW on a link fails with ELOOP: a link is refused, not a system failure.
        *error = !followLinks && errno == ELOOP ? FileError{FileError::Kind::NotRegular, 0}
                                                : FileError::FromErrno(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = {FileError::Kind::NotRegular, 0};
        return -1;
    }
    // O_NONBLOCK does nothing to a regular file's reads; clear it all the same.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    *error = FileError::Ok();
    return fd;
}

FileError ReadWhole(const QString& localPath, qint64 maxBytes, bool followLinks, QByteArray* bytes)
{
    bytes->clear();
    FileError error;
    const int fd = OpenRegular(localPath, followLinks, &error);
    if (fd < 0)
        return error;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileError::FromErrno(EIO);
    }
    // One byte more than allowed tells a file that is too large from one that just fits.
    QByteArray content = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return FileError::FromErrno(EIO);
    if (content.size() > maxBytes)
        return {FileError::Kind::TooLarge, 0};
    *bytes = std::move(content);
    return FileError::Ok();
}

} // namespace

bool Is(const QString& localPath)
{
    struct stat st {};
    return !localPath.isEmpty() && ::stat(QFile::encodeName(localPath).constData(), &st) == 0
        && S_ISREG(st.st_mode);
}

bool Open(QFile& file, const QString& localPath)
{
    FileError error;
    const int fd = OpenRegular(localPath, true, &error);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool ReadHead(const QString& localPath, qint64 maxBytes, QByteArray* bytes)
{
    QFile file;
    if (!Open(file, localPath))
        return false;
    const QByteArray head = file.read(maxBytes);
    if (bytes)
        *bytes = head;
    return true;
}

FileError ReadAll(const QString& localPath, qint64 maxBytes, QByteArray* bytes)
{
    return ReadWhole(localPath, maxBytes, true, bytes);
}

FileError ReadState(const QString& localPath, qint64 maxBytes, QByteArray* bytes)
{
    return ReadWhole(localPath, maxBytes, false, bytes);
}

FileError StateKind(const QString& localPath)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(localPath).constData(), &st) != 0)
        return FileError::FromErrno(errno);
    return S_ISREG(st.st_mode) ? FileError::Ok() : FileError{FileError::Kind::NotRegular, 0};
}

} // namespace RegularFile
