#pragma once
// When a character comes back for review, by boxes: a wrong result puts it in box 1, due
// at once; a right result while it is due moves it up one box and makes it due again after
// 1, 3, 7 or 21 days; the right result at the end of the 21 days (in the last box) takes it
// out of the review; a wrong result always sends it back to box 1. A right result before the character is due changes nothing, so a
// character leaves the review only after it was right on several days.
#include "LearningRecord.h"

#include <QByteArray>
#include <QDate>
#include <QList>

#include <cstdint>

namespace ReviewSchedule {

constexpr int kBoxes = 5;

// Where one character stands. Box 0: not in the review (never wrong, or learnt).
struct State {
    int box = 0;
    QDate due; // the first day it is due; null outside the review
    bool operator==(const State& o) const { return box == o.box && due == o.due; }
};

// Days until a character is due again after a right result in box 1, 2, 3 or 4.
int DaysAfterRight(int box);

// The state after one result on day.
State Next(const State& state, bool right, const QDate& day);

// A character's place in the review with the result that put it there.
struct Standing {
    State state;
    int64_t firstWrong = -1; // order of the wrong result that put it in the review
};

// The standing after one more result on day, the order-th in time (a character never seen
// has the default standing). A right result outside the review changes nothing.
Standing Advance(const Standing& standing, bool right, const QDate& day, int64_t order);

struct DueCharacter {
    QByteArray hanzi; // GBK
    QDate due;
    int box = 0;
};

// The characters due on today, most overdue first (then the lower box, then the one that
// went wrong first), from the record's rows in time order. A row stamped after today (a
// clock that was fast) counts as today's.
QList<DueCharacter> DueOn(const QList<LearningRecord::Attempt>& attempts, const QDate& today);

} // namespace ReviewSchedule
