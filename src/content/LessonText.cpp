#include "LessonText.h"

#include "Gbk.h"
#include "RegularFile.h"

namespace LessonText {

namespace {

// Cuts an over-long entry without leaving half a double-byte character at its end.
QByteArray Bounded(const QByteArray& word)
{
    if (word.size() <= kMaxEntryBytes)
        return word;
    int end = 0;
    for (int i = 0; i < kMaxEntryBytes;) {
        const int len = Gbk::IsLeadByte(static_cast<unsigned char>(word[i])) ? 2 : 1;
        if (i + len > kMaxEntryBytes)
            break;
        i += len;
        end = i;
    }
    return word.left(end);
}

// The textbook's entries; false when it cannot be read.
bool ReadEntries(const QString& localPath, QList<QByteArray>* entries)
{
    QByteArray content;
    if (!RegularFile::ReadHead(localPath, kMaxTextbookBytes, &content))
        return false;
    *entries = Entries(content);
    return true;
}

// A GBK trail byte: 0x40 to 0xFE except 0x7F.
bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

} // namespace

QList<QByteArray> Entries(const QByteArray& content)
{
    QList<QByteArray> entries;
    for (const QByteArray& word : Gbk::Words(content))
        entries.append(Bounded(word));
    return entries;
}

int ReadEntry(const QString& localPath, int32_t n, QByteArray* entry)
{
    if (n < 0)
        return -1;
    QList<QByteArray> entries;
    if (!ReadEntries(localPath, &entries) || n >= entries.size())
        return -1;
    if (entry)
        *entry = entries[n];
    return 1;
}

int EntryCount(const QString& localPath)
{
    QList<QByteArray> entries;
    return ReadEntries(localPath, &entries) ? static_cast<int>(entries.size()) : -1;
}

int32_t ClampLesson(int32_t lesson, int count)
{
    if (lesson < 0)
        return 0;
    if (count > 0 && lesson > count - 1)
        return count - 1;
    return lesson;
}

QList<QByteArray> Characters(const QByteArray& entry, int count)
{
    // The entry as the lesson reader holds it: a line feed appended, zeros after it.
    QByteArray buffer = entry + '\n';
    const int L = static_cast<int>(buffer.size());
    buffer.append(QByteArray(2, '\0'));
    auto at = [&buffer](int i) { return static_cast<unsigned char>(buffer[i]); };

    QList<QByteArray> chars;
    int skip = 0;
    for (int j = 0; j < count; ++j) {
        if (L <= 2 * j + 1)
            break;
        while (skip + 2 * j <= L && (at(skip + 2 * j) == ' ' || !IsLeadByte(at(skip + 2 * j)))) {
            const int p = skip + 2 * j;
            // A GBK character the lessons do not use goes as a whole.
            skip += Gbk::IsLeadByte(at(p)) && p + 1 < L && IsTrailByte(at(p + 1)) ? 2 : 1;
        }
        if (skip + 2 * j > L)
            break;
        const int p = skip + 2 * j;
        // A lead byte with nothing after it is half a character, not a character.
        if (p + 1 >= L - 1)
            break;
        chars.append(buffer.mid(p, 2));
    }
    return chars;
}

} // namespace LessonText
