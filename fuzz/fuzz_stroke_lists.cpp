// Stroke lists as the database and the drops give them: the play rules, the cut to the
// glyph's strokes and the built-in site's chart order on any two lists.
#include "FuzzSupport.h"
#include "PlayRules.h"
#include "StrokeChart.h"
#include "StrokeOrderDb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One byte of stroke count, then the stroke order, a zero, the user order.
    if (size < 1)
        return 0;
    const uint32_t strokes = data[0] % 40;
    const QByteArray rest = Bytes(data + 1, size - 1);
    const qsizetype zero = rest.indexOf('\0');
    const QByteArray order = rest.left(zero < 0 ? rest.size() : zero);
    QByteArray user = zero < 0 ? QByteArray() : rest.mid(zero + 1);

    const QByteArray cut = StrokeOrderDb::FirstStrokes(order, strokes);
    FUZZ_CHECK(order.startsWith(cut));
    if (strokes > 0)
        FUZZ_CHECK(Play::EntryCount(cut) <= static_cast<int>(strokes));

    const QList<int> chart = StrokeChart::ParseOrder(cut, static_cast<int>(strokes));
    FUZZ_CHECK(chart.size() <= static_cast<int>(strokes));
    for (int n : chart)
        FUZZ_CHECK(n >= 1 && n <= static_cast<int>(strokes));

    for (uint32_t n = 0; n <= strokes + 1; ++n)
        Play::StrokeAt(cut, n, strokes);
    const uint32_t hint = Play::HintContour(cut, static_cast<uint32_t>(Play::EntryCount(user)), strokes);
    FUZZ_CHECK(hint <= strokes);
    for (const Play::WrongPosition& w : Play::FindWrongPositions(cut, user))
        FUZZ_CHECK(w.position >= 1 && w.position <= Play::EntryCount(cut));
    for (const auto kind : {Play::DemoKind::Button, Play::DemoKind::BeforeCharacter})
        for (const Play::DemoStep& step : Play::PlanDemonstration(kind, cut, strokes))
            if (step.kind != Play::DemoStep::Wait)
                FUZZ_CHECK(step.value >= 0);

    uint32_t placed = static_cast<uint32_t>(Play::EntryCount(user));
    for (uint32_t piece = 1; piece <= strokes; ++piece)
        Play::ApplyDrop(user, placed, piece, piece % 2 == 1);
    return 0;
}
