#include "ProgressFile.h"

#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ProgressFile {

namespace {

QByteArray FieldText(const char* field, int size)
{
    return QByteArray(field, static_cast<int>(strnlen(field, static_cast<size_t>(size))));
}

// The index of the first record whose path is key, or -1.
int Find(const QByteArray& content, const QByteArray& key)
{
    const int whole = static_cast<int>(content.size() / kRecordSize);
    for (int i = 0; i < whole; ++i) {
        if (FieldText(content.constData() + i * kRecordSize, kPathField) == key)
            return i;
    }
    return -1;
}

// Tens of thousands of textbooks; a bigger file is no progress file.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

// Holds the lock of the progress file's folder for one read-modify-write: two programs
// saving into one folder must not each write back what they read before the other's
// save. The lock lies on the folder, which the rename leaves in place (a lock on the file
// would stay on the replaced one). A holder that never lets go is waited for two seconds
// at most; the save then goes ahead unlocked, as it did before locks.
class FolderLock {
public:
    explicit FolderLock(const QString& file)
    {
        m_fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        for (int tries = 0; tries < 200; ++tries) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK && errno != EINTR)
                break;
            QThread::msleep(10);
        }
        ::close(m_fd);
        m_fd = -1;
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing the descriptor lets the lock go
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace

bool Fits(const QByteArray& path)
{
    return path.size() < kPathField && !path.contains('\0');
}

ProgressRecord MakeRecord(const QByteArray& path, int32_t lesson)
{
    ProgressRecord record;
    std::memset(&record, 0, sizeof record);
    const QByteArray text = FieldText(path.constData(), static_cast<int>(path.size()));
    std::memcpy(record.szPath, text.constData(),
                static_cast<size_t>(std::min<qsizetype>(text.size(), kPathField - 1)));
    record.nLesson = lesson;
    return record;
}

QByteArray PathOf(const ProgressRecord& record)
{
    return FieldText(record.szPath, kPathField);
}

QByteArray ToBytes(const ProgressRecord& record)
{
    QByteArray bytes(kRecordSize, '\0');
    std::memcpy(bytes.data(), record.szPath, kPathField);
    qToLittleEndian<qint32>(record.nLesson, bytes.data() + kPathField);
    return bytes;
}

ProgressRecord FromBytes(const char* bytes)
{
    ProgressRecord record;
    std::memcpy(record.szPath, bytes, kPathField);
    record.nLesson = qFromLittleEndian<qint32>(bytes + kPathField);
    return record;
}

int Read(const QString& localFile, ProgressRecord& record, FileError* error)
{
    const QByteArray key = PathOf(record);
    if (key.isEmpty())
        return -1;
    return FindFirst(localFile, [&key](const QByteArray& path) { return path == key; },
                     &record.nLesson, error);
}

int FindFirst(const QString& localFile, const std::function<bool(const QByteArray& path)>& matches,
              int32_t* lesson, FileError* error)
{
    QByteArray content;
    const FileError e = RegularFile::ReadState(localFile, kMaxFileSize, &content);
    if (error)
        *error = e;
    if (!e.IsOk())
        return -1;
    const int whole = static_cast<int>(content.size() / kRecordSize);
    for (int i = 0; i < whole; ++i) {
        const ProgressRecord r = FromBytes(content.constData() + i * kRecordSize);
        if (matches(PathOf(r))) {
            if (lesson)
                *lesson = r.nLesson;
            return 1;
        }
    }
    return -1;
}

WriteResult Write(const QString& localFile, const ProgressRecord& record,
                  const AtomicFile::FaultHook& fault, FileError* error)
{
    FileError ignored;
    FileError& e = error ? *error : ignored;
    e = FileError::Ok();
    const QByteArray key = PathOf(record);
    // A path that fills its whole field has no terminating zero: it was cut, and a cut
    // path would name another file.
    if (key.isEmpty() || key.size() >= kPathField)
        return WriteResult::Failed;

    const FolderLock lock(localFile);
    QByteArray content;
    e = RegularFile::ReadState(localFile, kMaxFileSize, &content);
    // The other textbooks' records must survive: never replace a file we cannot read.
    if (e.kind == FileError::Kind::Missing)
        e = FileError::Ok();
    if (!e.IsOk())
        return WriteResult::Failed;
    // A damaged tail is dropped, so an appended record stays on a record boundary.
    content.truncate(content.size() / kRecordSize * kRecordSize);

    const QByteArray bytes = ToBytes(MakeRecord(key, record.nLesson));
    const int i = Find(content, key);
    if (i >= 0)
        content.replace(i * kRecordSize, kRecordSize, bytes);
    else
        content.append(bytes);
    e = AtomicFile::Write(localFile, content, fault);
    if (!e.IsOk())
        return WriteResult::Failed;
    return i >= 0 ? WriteResult::Overwritten : WriteResult::Appended;
}

} // namespace ProgressFile
