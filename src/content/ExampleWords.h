#pragma once
// The example words (组词) of the character page: a table of common two-character words per
// character, most frequent first, each with its pinyin ("words.txt" of the program directory,
// UTF-8: the character, then a tab and "word pinyin" for each word). The page shows a few of
// them, first those whose other characters the child has already met in the textbook.
#include <QChar>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class ExampleWords {
public:
    struct Word {
        QString text;   // "头发"
        QString pinyin; // "tóu fa"
    };

    static constexpr int kShown = 3;
    // A table can be this long at most; a longer file is no table.
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

    static ExampleWords Parse(const QByteArray& utf8);
    // The table of the file (empty when it cannot be read), read once per path.
    static const ExampleWords& Shared(const QString& localPath);

    // Up to count words of hanzi (one character): the words whose other character is in met
    // first, then the others, each group in the table's order. With a reading ("huá"), only the
    // words that say the character so are chosen when there is any, so that a page showing huá
    // does not teach 计划 huà; a word's toneless syllable ("头发 tóu fa") goes with any tone.
    QList<Word> For(const QString& hanzi, const QSet<QChar>& met, int count = kShown,
                    const QString& reading = {}) const;

    // The characters of lessons 0 to lesson of a textbook (its GBK file): what the child has met
    // there by that lesson.
    static QSet<QChar> MetInBook(const QString& bookLocalPath, int lesson);

private:
    QHash<QChar, QList<Word>> m_words;
};
