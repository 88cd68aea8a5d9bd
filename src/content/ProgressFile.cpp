#include "ProgressFile.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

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

int Read(const QString& localFile, ProgressRecord& record)
{
    const QByteArray key = PathOf(record);
    if (key.isEmpty())
        return -1;
    return FindFirst(localFile, [&key](const QByteArray& path) { return path == key; },
                     &record.nLesson);
}

int FindFirst(const QString& localFile, const std::function<bool(const QByteArray& path)>& matches,
              int32_t* lesson)
{
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray content = file.readAll();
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
                  const AtomicFile::FaultHook& fault)
{
    const QByteArray key = PathOf(record);
    // A path that fills its whole field has no terminating zero: it was cut, and a cut
    // path would name another file.
    if (key.isEmpty() || key.size() >= kPathField)
        return WriteResult::Failed;

    QByteArray content;
    QFile file(localFile);
    if (file.exists()) {
        // The other textbooks' records must survive: never replace a file we cannot read.
        if (!file.open(QIODevice::ReadOnly))
            return WriteResult::Failed;
        content = file.readAll();
        file.close();
    }
    // A damaged tail is dropped, so an appended record stays on a record boundary.
    content.truncate(content.size() / kRecordSize * kRecordSize);

    const QByteArray bytes = ToBytes(MakeRecord(key, record.nLesson));
    const int i = Find(content, key);
    if (i >= 0)
        content.replace(i * kRecordSize, kRecordSize, bytes);
    else
        content.append(bytes);
    if (!AtomicFile::Write(localFile, content, fault))
        return WriteResult::Failed;
    return i >= 0 ? WriteResult::Overwritten : WriteResult::Appended;
}

} // namespace ProgressFile
