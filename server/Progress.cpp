/*
 * Turns lists of stored results into the dashboard's figures, each in one pass that gathers into
 * hash tables. The counts and rankings take results in any order and sort at the end, breaking
 * ties by id or character so that the hash order never shows. The summary of a child instead needs
 * that child's results alone, oldest first, because it measures gaps and remembers first attempts.
 */
#include "Progress.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace Progress {

namespace {

QList<ChildCount> CountPerChild(const QList<Store::Result>& results, qint64 since, bool wrongOnly)
{
    QHash<qint64, int> counts;
    for (const Store::Result& r : results)
        if (r.at >= since && (!wrongOnly || !r.ok))
            ++counts[r.childId];
    QList<ChildCount> out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out.append({it.key(), it.value()});
    std::sort(out.begin(), out.end(), [](const ChildCount& a, const ChildCount& b) {
        return a.count != b.count ? a.count > b.count : a.childId < b.childId;
    });
    return out;
}

} // namespace

QList<ChildCount> PractisedSince(const QList<Store::Result>& results, qint64 since)
{
    return CountPerChild(results, since, false);
}

QList<ChildCount> WrongSince(const QList<Store::Result>& results, qint64 since)
{
    return CountPerChild(results, since, true);
}

QList<Missed> MostMissed(const QList<Store::Result>& results, qint64 since, int limit)
{
    QHash<QString, Missed> byHanzi;
    for (const Store::Result& r : results) {
        if (r.at < since)
            continue;
        // A character's first result creates its zeroed entry, so right answers count towards the
        // total too.
        Missed& m = byHanzi[r.hanzi];
        m.hanzi = r.hanzi;
        ++m.total;
        if (r.ok)
            continue;
        ++m.wrong;
        // A wrong field of "2,5" adds one to position 2 and one to position 5.
        for (const QString& p : r.wrong.split(QLatin1Char(','), Qt::SkipEmptyParts))
            ++m.positions[p.toInt()];
    }
    QList<Missed> out;
    for (const Missed& m : byHanzi)
        if (m.wrong > 0)
            out.append(m);
    std::sort(out.begin(), out.end(), [](const Missed& a, const Missed& b) {
        return a.wrong != b.wrong ? a.wrong > b.wrong : a.hanzi < b.hanzi;
    });
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

ChildSummary Summarise(const QList<Store::Result>& results, const Textbooks& books)
{
    ChildSummary s;
    QSet<QDate> days;
    QHash<QString, bool> first; // character -> right at its first result
    qint64 previous = -1;
    for (const Store::Result& r : results) {
        days.insert(QDateTime::fromMSecsSinceEpoch(r.at).date());
        // Results at minutes 0, 2 and 10 give 2 minutes of practice: the gap of 8 is over the
        // limit. A time that runs backwards adds nothing.
        if (previous >= 0 && r.at - previous < kSessionGapMs && r.at >= previous)
            s.practiceMs += r.at - previous;
        previous = r.at;
        if (!first.contains(r.hanzi))
            first.insert(r.hanzi, r.ok);
        // A book not met before starts from 0, so the maximum also works for its first lesson.
        for (const Textbooks::Lesson& l : books.Find(r.lesson))
            s.lessonReached[l.book] = std::max(s.lessonReached.value(l.book), l.number);
    }
    s.days = static_cast<int>(days.size());
    s.characters = static_cast<int>(first.size());
    s.rightFirstTime = static_cast<int>(std::count(first.cbegin(), first.cend(), true));
    return s;
}

} // namespace Progress
