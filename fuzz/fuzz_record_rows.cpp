// The record's rows as anything a damaged or edited record could hold (any time, lesson,
// duration, wrong-position list): the summary and the review schedule keep their bounds.
#include "FuzzSupport.h"
#include "RecordSummary.h"
#include "ReviewSchedule.h"

#include <QDate>

#include <cmath>
#include <cstring>

namespace {

// Takes n bytes off the front of the input (zeros once it is used up).
template <typename T>
T Take(const uint8_t*& data, size_t& size)
{
    T value {};
    const size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<LearningRecord::Attempt> rows;
    while (size > 0 && rows.size() < 200) {
        LearningRecord::Attempt a;
        a.time = Take<int64_t>(data, size) % (int64_t(1) << 40);
        a.lesson = Take<int32_t>(data, size);
        a.seconds = Take<double>(data, size);
        const uint8_t flags = Take<uint8_t>(data, size);
        a.ok = flags & 1;
        a.textbook = (flags & 2) ? QByteArray("/b/a.txt") : QByteArray("/b/b.txt");
        const uint8_t hanzi = Take<uint8_t>(data, size);
        a.hanzi = QByteArray(1, char(0xb0 + hanzi % 4)) + char(0xa1 + hanzi / 4 % 8);
        const size_t wrong = Take<uint8_t>(data, size) % 24;
        for (size_t i = 0; i < wrong && size > 0; ++i)
            a.wrongPositions += char(Take<uint8_t>(data, size) % 2 ? ',' : '0' + Take<uint8_t>(data, size) % 10);
        rows.append(a);
    }
    const QDate today(2024, 3, 30);
    const RecordSummary s = RecordSummary::Of(rows, today);
    FUZZ_CHECK(s.days.size() == 30 && s.days.last().date == today);
    for (const RecordSummary::Day& d : s.days)
        FUZZ_CHECK(d.right >= 0 && d.right <= d.attempts && d.seconds >= 0 && std::isfinite(d.seconds));
    for (const RecordSummary::Book& b : s.books)
        FUZZ_CHECK(b.rightFirstTime <= b.characters && b.lessonsPractised >= 1);
    for (const RecordSummary::Hard& h : s.hardest) {
        FUZZ_CHECK(h.wrong >= 1 && h.wrong <= h.attempts);
        for (const RecordSummary::Position& p : h.positions)
            FUZZ_CHECK(p.position >= 1 && p.position <= 999 && p.count >= 1);
    }
    for (const ReviewSchedule::DueCharacter& c : ReviewSchedule::DueOn(rows, today))
        FUZZ_CHECK(c.due <= today && c.box >= 1 && c.box <= ReviewSchedule::kBoxes);
    return 0;
}
