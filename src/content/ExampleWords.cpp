#include "ExampleWords.h"

#include "Gbk.h"
#include "LessonText.h"
#include "RegularFile.h"

#include <map>

ExampleWords ExampleWords::Parse(const QByteArray& utf8)
{
    ExampleWords table;
    for (const QByteArray& raw : utf8.split('\n')) {
        const QStringList fields = QString::fromUtf8(raw).split(u'\t');
        if (fields.size() < 2 || fields[0].size() != 1)
            continue;
        QList<Word>& words = table.m_words[fields[0][0]];
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const qsizetype blank = fields[i].indexOf(u' ');
            const QString text = fields[i].left(blank);
            const QString pinyin = blank > 0 ? fields[i].mid(blank + 1).trimmed() : QString();
            // Only a word that holds the character and has its pinyin is shown.
            if (blank > 0 && text.contains(fields[0][0]) && !pinyin.isEmpty())
                words.append({text, pinyin});
        }
    }
    return table;
}

const ExampleWords& ExampleWords::Shared(const QString& localPath)
{
    // Read on the user-interface thread only: the character page's data come from there.
    static std::map<QString, ExampleWords> tables;
    auto it = tables.find(localPath);
    if (it == tables.end()) {
        QByteArray content;
        const bool read = RegularFile::ReadHead(localPath, kMaxBytes + 1, &content) && content.size() <= kMaxBytes;
        it = tables.emplace(localPath, read ? Parse(content) : ExampleWords()).first;
    }
    return it->second;
}

namespace {

// A syllable without its tone mark (ü keeps its dots), in lower case.
QString Toneless(const QString& syllable)
{
    QString out;
    for (QChar c : syllable.normalized(QString::NormalizationForm_D)) {
        const char16_t u = c.unicode();
        if (u != 0x0300 && u != 0x0301 && u != 0x0304 && u != 0x030C)
            out.append(c);
    }
    return out.normalized(QString::NormalizationForm_C).toLower();
}

// Whether word says its character at (its only place in the word) as reading.
bool SaysAs(const ExampleWords::Word& word, QChar hanzi, const QString& reading)
{
    const qsizetype at = word.text.indexOf(hanzi);
    const QStringList syllables = word.pinyin.split(u' ', Qt::SkipEmptyParts);
    if (at < 0 || syllables.size() != word.text.size())
        return false;
    const QString said = syllables[at].toLower();
    const QString toneless = Toneless(said);
    return said == reading.toLower() || (toneless == said && toneless == Toneless(reading));
}

} // namespace

QList<ExampleWords::Word> ExampleWords::For(const QString& hanzi, const QSet<QChar>& met, int count,
                                            const QString& reading) const
{
    if (hanzi.size() != 1)
        return {};
    QList<Word> all = m_words.value(hanzi[0]);
    if (!reading.isEmpty()) {
        QList<Word> said;
        for (const Word& w : all)
            if (SaysAs(w, hanzi[0], reading))
                said.append(w);
        if (!said.isEmpty())
            all = said;
    }
    auto known = [&](const Word& w) {
        for (QChar c : w.text)
            if (c != hanzi[0] && !met.contains(c))
                return false;
        return true;
    };
    QList<Word> out;
    for (bool wantKnown : {true, false}) {
        for (const Word& w : all) {
            if (out.size() < count && known(w) == wantKnown)
                out.append(w);
        }
    }
    return out;
}

QSet<QChar> ExampleWords::MetInBook(const QString& bookLocalPath, int lesson)
{
    QSet<QChar> met;
    QByteArray content;
    if (lesson < 0 || !RegularFile::ReadHead(bookLocalPath, LessonText::kMaxTextbookBytes, &content))
        return met;
    const QList<QByteArray> entries = LessonText::Entries(content);
    for (qsizetype i = 0; i < entries.size() && i <= lesson; ++i) {
        for (const QByteArray& ch : LessonText::Characters(entries[i], 5))
            for (QChar c : Gbk::ToUnicode(ch))
                met.insert(c);
    }
    return met;
}
