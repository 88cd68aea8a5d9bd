#include "ReviewBook.h"

#include "AtomicFile.h"
#include "Gbk.h"
#include "LessonText.h"
#include "ProgressFile.h"
#include "RegularFile.h"

namespace ReviewBook {

namespace {

QString LocalFile(const QByteArray& gbkPath)
{
    return QString::fromUtf8(Gbk::ToLocalPath(gbkPath));
}

int CountCharacters(const QByteArray& content)
{
    int n = 0;
    for (const QByteArray& entry : LessonText::Entries(content))
        n += static_cast<int>(LessonText::Characters(entry, kPerLesson).size());
    return n;
}

// The review book holds a few thousand characters at most.
constexpr qint64 kMaxFileSize = 1024 * 1024;

QByteArray ReadAll(const QByteArray& gbkPath, bool* exists, FileError* error = nullptr)
{
    QByteArray content;
    const FileError e = RegularFile::ReadState(LocalFile(gbkPath), kMaxFileSize, &content);
    *exists = e.IsOk();
    if (error)
        *error = e;
    return content;
}

} // namespace

bool IsUsable(const QByteArray& h)
{
    // A second byte outside GBK's (a line end, a digit) would break the lesson's line.
    const auto trail = h.size() == 2 ? static_cast<unsigned char>(h[1]) : 0;
    return h.size() == 2 && LessonText::IsLeadByte(static_cast<unsigned char>(h[0])) && trail >= 0x40
        && trail <= 0xFE && trail != 0x7F;
}

QByteArray Path(const QByteArray& gbkFolder)
{
    return gbkFolder + '/' + Gbk::FromUtf8("复习.txt");
}

QByteArray Content(const QList<QByteArray>& hanzi)
{
    QList<QByteArray> usable;
    for (const QByteArray& h : hanzi)
        if (IsUsable(h))
            usable.append(h);
    // The number in front of each lesson is passed over by the lesson reader, as in the
    // textbooks; a lesson of a number alone is a lesson without characters.
    QByteArray text;
    int lesson = 1;
    for (qsizetype i = 0; i < usable.size() || lesson == 1; i += kPerLesson, ++lesson) {
        text += QByteArray::number(lesson) + '.';
        for (qsizetype j = i; j < qMin(i + kPerLesson, usable.size()); ++j)
            text += usable[j];
        text += '\n';
    }
    return text;
}

Book Refresh(const QByteArray& gbkFolder, const QList<QByteArray>& hanzi, const QString& progressFile,
             FileError* error)
{
    FileError ignored;
    FileError& e = error ? *error : ignored;
    Book book{Path(gbkFolder), 0};
    const QByteArray content = Content(hanzi);
    bool exists = false;
    const QByteArray old = ReadAll(book.path, &exists, &e);
    // A link or a FIFO in the book's place is left alone.
    if (e.kind == FileError::Kind::NotRegular)
        return {book.path, 0};
    e = FileError::Ok();
    if (!exists || old != content) {
        e = AtomicFile::Write(LocalFile(book.path), content);
        if (!e.IsOk())
            return {book.path, exists ? CountCharacters(old) : 0};
        ProgressRecord record = ProgressFile::MakeRecord(book.path, 0);
        if (ProgressFile::Fits(book.path) && ProgressFile::Read(progressFile, record) == 1 && record.nLesson != 0)
            ProgressFile::Write(progressFile, ProgressFile::MakeRecord(book.path, 0));
    }
    book.characters = CountCharacters(content);
    return book;
}

Book Current(const QByteArray& gbkFolder)
{
    Book book{Path(gbkFolder), 0};
    bool exists = false;
    book.characters = CountCharacters(ReadAll(book.path, &exists));
    return book;
}

QString Title(const Book& book)
{
    return book.characters > 0 ? QStringLiteral("复习") : QStringLiteral("复习：今天没有要复习的字，真棒！");
}

} // namespace ReviewBook
