// The progress file as any bytes on disk: a record written for a textbook is then found
// with its lesson, and the other whole records survive the write.
#include "FuzzSupport.h"
#include "ProgressFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

QString File()
{
    static const QString path = QDir::temp().filePath(
        QStringLiteral("mirelo-fuzz-progress-%1.cfg").arg(QCoreApplication::applicationPid()));
    return path;
}

bool Put(const QByteArray& bytes)
{
    QFile f(File());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first bytes up to a zero are the textbook path, the rest the file.
    const QByteArray input = Bytes(data, size);
    const qsizetype zero = input.indexOf('\0');
    const QByteArray path = zero < 0 ? QByteArray() : input.left(zero);
    const QByteArray file = zero < 0 ? input : input.mid(zero + 1);
    if (!Put(file))
        return 0;

    ProgressRecord record = ProgressFile::MakeRecord(path, 0);
    const int found = ProgressFile::Read(File(), record);
    FUZZ_CHECK(found == 1 || found == -1);
    if (path.isEmpty() || !ProgressFile::Fits(path))
        return 0;
    const ProgressFile::WriteResult wrote = ProgressFile::Write(File(), ProgressFile::MakeRecord(path, 12345));
    FUZZ_CHECK(wrote == (found == 1 ? ProgressFile::WriteResult::Overwritten : ProgressFile::WriteResult::Appended));
    ProgressRecord again = ProgressFile::MakeRecord(path, 0);
    FUZZ_CHECK(ProgressFile::Read(File(), again) == 1);
    FUZZ_CHECK(again.nLesson == 12345);
    QFile f(File());
    FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    const qint64 whole = file.size() / ProgressFile::kRecordSize * ProgressFile::kRecordSize;
    FUZZ_CHECK(f.size() == whole + (found == 1 ? 0 : ProgressFile::kRecordSize));
    return 0;
}
