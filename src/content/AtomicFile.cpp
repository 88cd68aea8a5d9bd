#include "AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

bool Allowed(const FaultHook& fault, Step step)
{
    return !fault || fault(step);
}

// The rename itself lives in the directory: flush that too, so a power cut after the
// write cannot bring the old file back or lose both.
void SyncDirectory(const QString& path)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool Write(const QString& path, const QByteArray& data, const FaultHook& fault)
{
    if (!Allowed(fault, Step::Open))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    const qsizetype half = data.size() / 2;
    if (file.write(data.constData(), half) != half) {
        file.cancelWriting();
        return false;
    }
    if (!Allowed(fault, Step::Write)) {
        file.cancelWriting();
        return false;
    }
    const qsizetype rest = data.size() - half;
    if (file.write(data.constData() + half, rest) != rest) {
        file.cancelWriting();
        return false;
    }
    if (!Allowed(fault, Step::Commit)) {
        file.cancelWriting();
        return false;
    }
    // commit() flushes the temporary file to the disk before renaming it.
    if (!file.commit())
        return false;
    SyncDirectory(path);
    return true;
}

} // namespace AtomicFile
