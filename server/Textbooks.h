#pragma once
// The program's textbooks (GBK program lessons, one entry a lesson), to tell which lesson a
// result report's lesson characters belong to.
#include <QHash>
#include <QList>
#include <QString>

class Textbooks {
public:
    struct Lesson {
        QString book;  // the file name without ".txt"
        int number = 0; // from 1
    };
    // The lesson buttons of the program.
    static constexpr int kButtons = 5;

    // Every "*.txt" of dir; the number of books read.
    int Load(const QString& dir);
    // lesson: the characters as kept with a result ("上,中,下,,,").
    QList<Lesson> Find(const QString& lesson) const;
    void Add(const QString& book, const QList<QString>& lessons);

private:
    static QString Key(const QString& lesson);
    QHash<QString, QList<Lesson>> m_lessons;
};
