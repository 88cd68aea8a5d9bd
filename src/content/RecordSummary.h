#pragma once
// What the learning report shows, counted from the record's rows: the practice of each of
// the last days, each textbook's lessons and first-time successes, and the characters that
// went wrong most often with the positions that were wrong.
#include "LearningRecord.h"

#include <QByteArray>
#include <QDate>
#include <QList>

struct RecordSummary {
    struct Day {
        QDate date;
        int attempts = 0;  // assemblies completed that day
        int right = 0;     // of them in the right order
        double seconds = 0; // time from each character's load to its check, summed (a check
                            // again after the same load adds the time since the one before)
    };
    struct Book {
        QByteArray textbook;    // the path as recorded (GBK)
        QByteArray title;       // the file name without its extension (GBK)
        int lessonsReached = 0; // the highest lesson practised, counted from 1
        int lessonsPractised = 0;
        int characters = 0;     // different characters practised in it
        int rightFirstTime = 0; // of them right at their first attempt in this book (in the
                                // review book: and never wrong before)
    };
    struct Position {
        int position = 0; // 1-based place in the writing order
        int count = 0;    // how often it was wrong
        bool operator==(const Position& o) const { return position == o.position && count == o.count; }
    };
    struct Hard {
        QByteArray hanzi; // GBK
        int wrong = 0;
        int attempts = 0;
        QList<Position> positions; // pieces put down out of order, by position
        QList<Position> written;   // strokes written wrong in writing mode, by position
    };

    QList<Day> days;     // oldest first, the last one is today
    QList<Book> books;   // in the order of their first use
    QList<Hard> hardest; // most often wrong first (then the one wrong last)
    int attempts = 0;    // every row
    int characters = 0;  // different characters

    // dayCount days up to today; at most hardCount characters in hardest. A row stamped
    // after today (a clock that was fast) counts as today's, a negative time as none.
    static RecordSummary Of(const QList<LearningRecord::Attempt>& rows, const QDate& today,
                            int dayCount = 30, int hardCount = 8);
};
