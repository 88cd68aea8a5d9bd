#include "ReviewSchedule.h"

#include "LocalDays.h"

#include <QHash>

#include <algorithm>

namespace ReviewSchedule {

int DaysAfterRight(int box)
{
    static constexpr int kDays[kBoxes - 1] = {1, 3, 7, 21};
    return box >= 1 && box < kBoxes ? kDays[box - 1] : 0;
}

State Next(const State& state, bool right, const QDate& day)
{
    if (!right)
        return {1, day};
    if (state.box < 1 || state.box > kBoxes || day < state.due)
        return state;
    if (state.box == kBoxes)
        return {};
    return {state.box + 1, day.addDays(DaysAfterRight(state.box))};
}

Standing Advance(const Standing& standing, bool right, const QDate& day, int64_t order)
{
    const bool wasIn = standing.state.box != 0;
    if (!wasIn && right)
        return standing; // right from the start, or learnt: nothing to review
    Standing next{Next(standing.state, right, day), standing.firstWrong};
    if (!wasIn && next.state.box != 0)
        next.firstWrong = order;
    return next;
}

QList<DueCharacter> DueOn(const QList<LearningRecord::Attempt>& attempts, const QDate& today)
{
    QHash<QByteArray, Standing> entries;
    LocalDays days;
    for (qsizetype i = 0; i < attempts.size(); ++i) {
        const LearningRecord::Attempt& a = attempts[i];
        auto it = entries.find(a.hanzi);
        if (it == entries.end()) {
            if (a.ok)
                continue; // right from the start: nothing to review
            it = entries.insert(a.hanzi, {});
        }
        // A row stamped after today (a clock that was fast) counts as today's: stamped in
        // the future it would never fall due, and every right result would come too early.
        *it = Advance(*it, a.ok, std::min(days.DayOf(a.time), today), i);
    }

    struct Sortable {
        DueCharacter due;
        qsizetype firstWrong;
    };
    QList<Sortable> due;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const State& s = it->state;
        if (s.box != 0 && s.due <= today)
            due.append({{it.key(), s.due, s.box}, it->firstWrong});
    }
    std::sort(due.begin(), due.end(), [](const Sortable& a, const Sortable& b) {
        if (a.due.due != b.due.due)
            return a.due.due < b.due.due;
        if (a.due.box != b.due.box)
            return a.due.box < b.due.box;
        return a.firstWrong < b.firstWrong;
    });
    QList<DueCharacter> out;
    out.reserve(due.size());
    for (const Sortable& s : due)
        out.append(s.due);
    return out;
}

} // namespace ReviewSchedule
