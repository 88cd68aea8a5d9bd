#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

std::function<int(Step)>& Injected()
{
    static std::function<int(Step)> failure;
    return failure;
}

// The errno value the step fails with before it runs, 0 to run it.
int Before(const FaultHook& fault, Step step)
{
    if (fault && !fault(step))
        return EIO;
    return Injected() ? Injected()(step) : 0;
}

// A step's system call: 0, or the errno value it failed with.
int Checked(int rc)
{
    return rc == 0 ? 0 : errno ? errno : EIO;
}

int WriteAll(int fd, const char* bytes, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        bytes += n;
        size -= n;
    }
    return 0;
}

// Flushes the directory, where the rename itself lives: without it a power cut after the
// write could bring the old file back or lose both.
int SyncDirectory(const QByteArray& dir)
{
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int e = Checked(::fsync(fd));
    // Some file systems cannot flush a directory at all; their renames are as safe as they get.
    if (e == EINVAL || e == EROFS)
        e = 0;
    ::close(fd);
    return e;
}

} // namespace

FileError Write(const QString& path, const QByteArray& data, const FaultHook& fault)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());

    // What stands at the path now, the link itself and not what it names.
    mode_t mode = 0644;
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return {FileError::Kind::NotRegular, 0};
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return FileError::FromErrno(errno);
    }

    if (const int e = Before(fault, Step::Open))
        return FileError::FromErrno(e);
    QByteArray temp = dir + "/." + QFile::encodeName(QFileInfo(path).fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return FileError::FromErrno(errno == ENOENT ? ENOENT : errno);

    int e = Checked(::fchmod(fd, mode));
    const qsizetype half = data.size() / 2;
    if (!e)
        e = WriteAll(fd, data.constData(), half);
    if (!e)
        e = Before(fault, Step::Write);
    if (!e)
        e = WriteAll(fd, data.constData() + half, data.size() - half);
    if (!e)
        e = Before(fault, Step::Commit);
    if (!e)
        e = Before(fault, Step::Sync);
    if (!e)
        e = Checked(::fsync(fd));
    // What the disk holds now must be what was meant, byte count for byte count.
    struct stat written {};
    if (!e && ::fstat(fd, &written) != 0)
        e = errno;
    if (!e && written.st_size != data.size())
        e = EIO;
    if (::close(fd) != 0 && !e)
        e = errno;
    if (!e)
        e = Before(fault, Step::Rename);
    // rename() replaces the directory entry itself: a link planted meanwhile is replaced,
    // never followed.
    if (!e)
        e = Checked(::rename(temp.constData(), target.constData()));
    if (e) {
        ::unlink(temp.constData());
        return FileError::FromErrno(e == ENOENT ? EIO : e);
    }
    if ((e = SyncDirectory(dir)))
        return FileError::FromErrno(e);
    return FileError::Ok();
}

void SetFailureForTests(std::function<int(Step)> failure)
{
    Injected() = std::move(failure);
}

} // namespace AtomicFile
