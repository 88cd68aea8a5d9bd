#include "RecordSummary.h"

#include "ReviewBook.h"

#include "TextbookFiles.h"
#include "LocalDays.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QByteArray TitleOf(const QByteArray& path)
{
    // '/' is never the second byte of a GBK character.
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    const QByteArray title = TextbookFiles::Title(name);
    return title.isEmpty() ? name : title;
}

constexpr int kMaxPosition = 999;

bool IsReviewBook(const QByteArray& path)
{
    return path.endsWith(ReviewBook::Path(QByteArray()));
}

// Seconds as counted: a negative time or no number at all is none.
double Duration(double seconds)
{
    return seconds > 0 && std::isfinite(seconds) ? seconds : 0;
}

} // namespace

RecordSummary RecordSummary::Of(const QList<LearningRecord::Attempt>& rows, const QDate& today,
                                int dayCount, int hardCount)
{
    RecordSummary s;
    const QDate first = today.addDays(1 - dayCount);
    for (int i = 0; i < dayCount; ++i)
        s.days.append({first.addDays(i), 0, 0, 0});

    // Long runs of rows share a textbook and a lesson: the last ones are kept at hand.
    struct BookCount {
        QSet<int> lessons;
        int lastLesson = -1;
        bool any = false; // a lesson was seen (a crafted row may say lesson -1)
    };
    QHash<QByteArray, int> bookIndex;
    QList<BookCount> bookCounts;
    const QByteArray* lastBook = nullptr;
    int book = -1;
    struct CharCount {
        int wrong = 0;
        int attempts = 0;
        qsizetype lastWrong = -1;
        QMap<int, int> positions;
        QMap<int, int> written;
        QVarLengthArray<std::pair<int, bool>, 2> firstInBook; // book, right at its first attempt
    };
    QHash<QByteArray, CharCount> chars;
    LocalDays days;

    for (qsizetype i = 0; i < rows.size(); ++i) {
        const LearningRecord::Attempt& a = rows[i];
        // A row stamped after today (a clock that was fast) counts as today's.
        const qint64 day = first.daysTo(std::min(days.DayOf(a.time), today));
        if (day >= 0 && day < dayCount) {
            Day& d = s.days[static_cast<int>(day)];
            ++d.attempts;
            d.right += a.ok ? 1 : 0;
            // Pieces taken off and put back are checked again: such a check counts from the
            // same load as the one before it, and adds only the time since that one. A
            // duration the clock made negative (set back meanwhile) counts as none.
            double seconds = Duration(a.seconds);
            if (i > 0) {
                const LearningRecord::Attempt& p = rows[i - 1];
                const double load = double(a.time) - seconds;
                if (p.hanzi == a.hanzi && p.textbook == a.textbook
                    && std::abs(load - (double(p.time) - Duration(p.seconds))) <= 1)
                    seconds = qMax(0.0, seconds - Duration(p.seconds));
            }
            d.seconds += seconds;
        }

        if (!lastBook || *lastBook != a.textbook) {
            auto b = bookIndex.constFind(a.textbook);
            if (b == bookIndex.constEnd()) {
                b = bookIndex.insert(a.textbook, static_cast<int>(s.books.size()));
                s.books.append({a.textbook, TitleOf(a.textbook), 0, 0, 0, 0});
                bookCounts.append(BookCount{});
            }
            book = b.value();
            lastBook = &a.textbook;
        }
        BookCount& bc = bookCounts[book];
        if (a.lesson != bc.lastLesson || !bc.any) {
            bc.any = true;
            bc.lessons.insert(a.lesson);
            bc.lastLesson = a.lesson;
            const int reached = a.lesson < std::numeric_limits<int>::max() ? a.lesson + 1 : a.lesson;
            s.books[book].lessonsReached = qMax(s.books[book].lessonsReached, reached);
        }

        CharCount& c = chars[a.hanzi];
        ++c.attempts;
        // The review book holds characters that went wrong elsewhere: right there the first
        // time is right first time only for one that never went wrong.
        if (std::none_of(c.firstInBook.cbegin(), c.firstInBook.cend(), [book](const auto& f) { return f.first == book; }))
            c.firstInBook.append({book, a.ok && !(IsReviewBook(a.textbook) && c.wrong > 0)});
        if (!a.ok) {
            ++c.wrong;
            c.lastWrong = i;
            QMap<int, int>& counted = a.mode == LearningRecord::Mode::Write ? c.written : c.positions;
            int n = 0;
            // No character has more strokes than kMaxPosition: a longer number is no
            // position (and would overflow).
            for (const char ch : a.wrongPositions) {
                if (ch >= '0' && ch <= '9') {
                    n = n > kMaxPosition ? n : n * 10 + (ch - '0');
                } else {
                    if (n > 0 && n <= kMaxPosition)
                        ++counted[n];
                    n = 0;
                }
            }
            if (n > 0 && n <= kMaxPosition)
                ++counted[n];
        }
    }

    for (qsizetype b = 0; b < s.books.size(); ++b)
        s.books[b].lessonsPractised = static_cast<int>(bookCounts[b].lessons.size());
    for (const CharCount& c : chars) {
        for (const auto& [b, ok] : c.firstInBook) {
            ++s.books[b].characters;
            s.books[b].rightFirstTime += ok ? 1 : 0;
        }
    }

    struct Ranked {
        QByteArray hanzi;
        const CharCount* count;
    };
    QList<Ranked> ranked;
    for (auto it = chars.cbegin(); it != chars.cend(); ++it)
        if (it->wrong > 0)
            ranked.append({it.key(), &it.value()});
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& x, const Ranked& y) {
        if (x.count->wrong != y.count->wrong)
            return x.count->wrong > y.count->wrong;
        return x.count->lastWrong > y.count->lastWrong;
    });
    for (qsizetype i = 0; i < ranked.size() && i < hardCount; ++i) {
        Hard h{ranked[i].hanzi, ranked[i].count->wrong, ranked[i].count->attempts, {}};
        for (auto p = ranked[i].count->positions.cbegin(); p != ranked[i].count->positions.cend(); ++p)
            h.positions.append({p.key(), p.value()});
        for (auto p = ranked[i].count->written.cbegin(); p != ranked[i].count->written.cend(); ++p)
            h.written.append({p.key(), p.value()});
        s.hardest.append(h);
    }

    s.attempts = static_cast<int>(rows.size());
    s.characters = static_cast<int>(chars.size());
    return s;
}
