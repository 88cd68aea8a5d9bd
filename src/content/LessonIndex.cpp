#include "LessonIndex.h"

#include "Gbk.h"
#include "RegularFile.h"

namespace {

// "2/3" as part 2 of 3; false unless 1 <= part <= parts.
bool ParsePart(const QString& text, int* part, int* parts)
{
    const qsizetype slash = text.indexOf(u'/');
    bool ok1 = false, ok2 = false;
    const int p = text.left(slash).toInt(&ok1);
    const int n = text.mid(slash + 1).toInt(&ok2);
    if (slash < 0 || !ok1 || !ok2 || p < 1 || p > n)
        return false;
    *part = p;
    *parts = n;
    return true;
}

// "发 fà 4 头发": the character, its reading, the tone digit and the word.
bool ParseReading(const QString& text, LessonIndex::Reading* reading)
{
    const QStringList f = text.split(u' ');
    if (f.size() != 4 || f[0].size() != 1 || f[1].isEmpty() || f[2].size() != 1
        || f[2][0] < u'0' || f[2][0] > u'4')
        return false;
    reading->hanzi = Gbk::FromUnicode(f[0]);
    // The dictionary writes g as the script letter; the lesson reading is shown beside it.
    QString pinyin = f[1];
    pinyin.replace(u'g', QChar(0x0261));
    reading->pinyin = Gbk::FromUnicode(pinyin);
    reading->tone = f[2].toLatin1();
    reading->word = f[3];
    // A reading GBK cannot write would show half a syllable.
    return reading->hanzi.size() == 2 && Gbk::ToUnicode(reading->pinyin) == pinyin;
}

} // namespace

QString LessonIndex::PathFor(const QString& bookLocalPath)
{
    if (!bookLocalPath.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        return {};
    return bookLocalPath.left(bookLocalPath.size() - 4) + QLatin1String(".idx");
}

LessonIndex LessonIndex::ForBook(const QString& bookLocalPath)
{
    const QString path = PathFor(bookLocalPath);
    QByteArray content;
    if (path.isEmpty() || !RegularFile::ReadHead(path, kMaxBytes + 1, &content)
        || content.size() > kMaxBytes)
        return {};
    return Parse(content);
}

LessonIndex LessonIndex::Parse(const QByteArray& utf8)
{
    LessonIndex index;
    for (const QByteArray& raw : utf8.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        Lesson lesson;
        if (fields.size() >= 2 && ParsePart(fields[1], &lesson.part, &lesson.parts)) {
            lesson.title = fields[0].trimmed();
            for (qsizetype i = 2; i < fields.size(); ++i) {
                Reading reading;
                if (ParseReading(fields[i], &reading))
                    lesson.readings.append(reading);
            }
        }
        index.m_lessons.append(lesson);
    }
    return index;
}

const LessonIndex::Lesson* LessonIndex::At(int lesson) const
{
    return lesson >= 0 && lesson < m_lessons.size() ? &m_lessons[lesson] : nullptr;
}

QString LessonIndex::Title(int lesson) const
{
    const Lesson* l = At(lesson);
    if (!l || l->title.isEmpty())
        return {};
    if (l->parts < 2)
        return l->title;
    return QStringLiteral("%1 %2/%3").arg(l->title).arg(l->part).arg(l->parts);
}

const LessonIndex::Reading* LessonIndex::ReadingOf(int lesson, const QByteArray& hanzi) const
{
    const Lesson* l = At(lesson);
    if (!l)
        return nullptr;
    for (const Reading& r : l->readings) {
        if (r.hanzi == hanzi)
            return &r;
    }
    return nullptr;
}

QList<LessonIndex::TextbookLesson> LessonIndex::TextbookLessons() const
{
    QList<TextbookLesson> out;
    for (int i = 0; i < Count(); ++i) {
        const Lesson& l = m_lessons[i];
        // A lesson opens its textbook lesson when it is the first part, or when the lesson
        // before it belongs to another one (an index cut short keeps its titles).
        if (!l.title.isEmpty() && (l.part == 1 || out.isEmpty() || out.last().title != l.title))
            out.append({l.title, i});
    }
    return out;
}
