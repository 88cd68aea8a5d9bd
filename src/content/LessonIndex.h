#pragma once
// The lesson index beside a textbook ("<name>.idx" for "<name>.txt", UTF-8): one line per
// lesson of the book, in order, with the title of the textbook lesson it comes from, its part
// of that lesson ("2/3") and the reading each of its characters with several readings takes
// in the lesson's word. A book without an index (an old or hand-written one) has no titles
// and no lesson readings; the book itself is read as always.
#include <QByteArray>
#include <QList>
#include <QString>

class LessonIndex {
public:
    struct Reading {
        QByteArray hanzi;  // GBK
        QByteArray pinyin; // GBK, as the pinyin dictionary writes it (script ɡ)
        QByteArray tone;   // "0" to "4"
        QString word;      // the lesson's word the reading is taken from
    };
    struct Lesson {
        QString title; // the textbook lesson: "课文5 影子"
        int part = 1;  // this lesson's part of it, from 1
        int parts = 1; // how many lessons the textbook lesson spans
        QList<Reading> readings;
    };
    // A textbook lesson and the first of its lessons.
    struct TextbookLesson {
        QString title;
        int firstLesson = 0;
    };

    // An index can be this long at most; a longer file is no index.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // The index's path for a textbook's path: its ".txt" (any letter case) replaced by
    // ".idx"; empty for a path that does not end in ".txt".
    static QString PathFor(const QString& bookLocalPath);
    // The index beside the textbook; empty when there is none or it cannot be read.
    static LessonIndex ForBook(const QString& bookLocalPath);
    // An index's text. Comment lines ("#") are passed over; a line that cannot be read
    // still counts as its lesson, without a title.
    static LessonIndex Parse(const QByteArray& utf8);

    int Count() const { return static_cast<int>(m_lessons.size()); }
    const Lesson* At(int lesson) const;
    // What the screen shows for a lesson: "课文5 影子", with " 2/3" when its textbook
    // lesson spans several lessons; empty without an index line for it.
    QString Title(int lesson) const;
    // The reading a lesson teaches for one of its characters (GBK); null when it names none.
    const Reading* ReadingOf(int lesson, const QByteArray& hanzi) const;
    // The textbook lessons in order, each with the first lesson it begins.
    QList<TextbookLesson> TextbookLessons() const;

private:
    QList<Lesson> m_lessons;
};
