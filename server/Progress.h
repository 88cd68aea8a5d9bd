#pragma once
// What the dashboard tells of results: per class who practised today, who is stuck, which
// characters the class gets wrong; per child the days, the time, the lessons reached, how
// often a character is right the first time and which ones are missed.
#include "Store.h"
#include "Textbooks.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace Progress {

// Results closer than this to the one before count as practice time between them.
inline constexpr qint64 kSessionGapMs = 5 * 60 * 1000;
inline constexpr qint64 kDayMs = 24 * 3600 * 1000LL;

struct Missed {
    QString hanzi;
    int wrong = 0;                 // results with a wrong order
    int total = 0;                 // all results of it
    QMap<int, int> positions;      // wrong position -> how often
};

struct ChildCount {
    qint64 childId = 0;
    int count = 0;
};

// Children with results since, and how many, most first.
QList<ChildCount> PractisedSince(const QList<Store::Result>& results, qint64 since);
// Children with wrong results since, most wrong first.
QList<ChildCount> WrongSince(const QList<Store::Result>& results, qint64 since);
// Characters with wrong results since, most wrong first, at most limit.
QList<Missed> MostMissed(const QList<Store::Result>& results, qint64 since, int limit);

struct ChildSummary {
    int days = 0;                  // local days with a result
    qint64 practiceMs = 0;
    int characters = 0;            // distinct characters done
    int rightFirstTime = 0;        // of those, right at their first result
    QMap<QString, int> lessonReached; // textbook -> highest lesson number seen
};
ChildSummary Summarise(const QList<Store::Result>& results, const Textbooks& books);

} // namespace Progress
