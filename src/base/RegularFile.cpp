#include "RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

bool Is(const QString& localPath)
{
    struct stat st {};
    return !localPath.isEmpty() && ::stat(QFile::encodeName(localPath).constData(), &st) == 0
        && S_ISREG(st.st_mode);
}

bool Open(QFile& file, const QString& localPath)
{
    if (localPath.isEmpty())
        return false;
    // Without O_NONBLOCK the open of a FIFO would wait until some writer opens it.
    const int fd = ::open(QFile::encodeName(localPath).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // O_NONBLOCK does nothing to a regular file's reads; clear it all the same.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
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

} // namespace RegularFile
