// Judging handwritten strokes over every stroke of every textbook character, with paths made
// from the strokes' own centre lines. First the verdicts per kind of path (how often a
// right stroke is refused, how often a wrong one passes), then the time of one judgement.
#include "Gbk.h"
#include "LessonText.h"
#include "Polyline.h"
#include "StrokeJudge.h"
#include "StrokePaths.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct Stroke {
    QString hanzi;
    int contour; // 1-based
    QPolygonF median;
    QList<QPolygonF> others; // the character's other centre lines
};

std::vector<Stroke> g_strokes;

const char* ReasonName(int reason)
{
    static const char* const names[] = {"accepted", "no path", "start", "end", "direction", "mean", "far", "length"};
    return reason >= 0 && reason < int(sizeof names / sizeof *names) ? names[reason] : "?";
}

void LoadTextbookStrokes()
{
    QSet<QByteArray> seen;
    const QDir books(QStringLiteral(MIRELO_PROGRAM_DIR "/book"));
    for (const QString& name : books.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(books.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& entry : LessonText::Entries(f.readAll()))
            for (const QByteArray& ch : LessonText::Characters(entry, 99)) {
                if (seen.contains(ch))
                    continue;
                seen.insert(ch);
                const QList<QPolygonF> medians = StrokePaths::BoardMedians(ch);
                for (qsizetype n = 0; n < medians.size(); ++n) {
                    QList<QPolygonF> others = medians;
                    others.removeAt(n);
                    g_strokes.push_back({Gbk::ToUnicode(ch), int(n + 1), medians[n], others});
                }
            }
    }
    std::printf("%lld textbook characters, %zu strokes\n", static_cast<long long>(seen.size()), g_strokes.size());
}

// Each kind of path: whether the judge should pass it, and the paths it makes of a stroke.
struct Kind {
    const char* name;
    bool right;
    std::function<QList<QPolygonF>(const Stroke&)> paths;
};

QList<QPolygonF> Around(const QPolygonF& m, double px)
{
    QList<QPolygonF> out;
    for (int k = 0; k < 8; ++k)
        out << StrokePaths::Shifted(m, QPointF(std::cos(k * M_PI / 4), std::sin(k * M_PI / 4)) * px);
    return out;
}

QList<QPolygonF> Shaken(const Stroke& s, double wobble, double tremor, double end)
{
    QList<QPolygonF> out;
    for (uint32_t seed = 1; seed <= 5; ++seed)
        out << StrokePaths::Shaken(s.median, seed * 7919u + uint32_t(s.contour), wobble, tremor, end);
    return out;
}

void PrintVerdicts()
{
    const std::vector<Kind> kinds = {
        {"exact", true, [](const Stroke& s) { return QList<QPolygonF>{StrokePaths::Follow(s.median)}; }},
        {"shifted 15 px", true, [](const Stroke& s) { return Around(s.median, 15); }},
        {"shifted 25 px", true, [](const Stroke& s) { return Around(s.median, 25); }},
        {"shaken", true, [](const Stroke& s) { return Shaken(s, 8, 3, 12); }},
        {"shaken hard", true, [](const Stroke& s) { return Shaken(s, 14, 4, 20); }},
        {"shaken, shifted 20 px", true, [](const Stroke& s) {
             QList<QPolygonF> out;
             for (const QPolygonF& p : Shaken(s, 8, 3, 12))
                 out << p.translated(QPointF(s.contour % 2 ? 20 : -20, s.contour % 3 ? 20 : -20) / M_SQRT2);
             return out;
         }},
        {"90% long", true, [](const Stroke& s) { return QList<QPolygonF>{StrokePaths::Shortened(s.median, 0.9)}; }},
        {"reversed", false, [](const Stroke& s) { return QList<QPolygonF>{StrokePaths::Reversed(s.median)}; }},
        {"shifted 60 px", false, [](const Stroke& s) { return Around(s.median, 60); }},
        {"half (strokes >= 150 px)", false, [](const Stroke& s) {
             return Polyline::Length(s.median) >= 150 ? QList<QPolygonF>{StrokePaths::Shortened(s.median, 0.5)}
                                                       : QList<QPolygonF>{};
         }},
        {"another stroke", false, [](const Stroke& s) {
             QList<QPolygonF> out;
             for (const QPolygonF& o : s.others)
                 out << StrokePaths::Follow(o);
             return out;
         }},
        {"another stroke, shaken", false, [](const Stroke& s) {
             QList<QPolygonF> out;
             for (qsizetype j = 0; j < s.others.size(); ++j)
                 out << StrokePaths::Shaken(s.others[j], uint32_t(j + 1));
             return out;
         }},
    };
    std::printf("%-26s %8s %8s %8s\n", "paths", "judged", "passed", "wrong");
    for (const Kind& k : kinds) {
        long judged = 0, passed = 0;
        std::map<int, long> reasons;
        std::string examples;
        for (const Stroke& s : g_strokes)
            for (const QPolygonF& path : k.paths(s)) {
                const StrokeJudge::Verdict v = StrokeJudge::Judge(path, s.median);
                ++judged;
                passed += v.accepted;
                if (v.accepted != k.right) {
                    ++reasons[int(v.reason)];
                    if (examples.size() < 120)
                        examples += " " + s.hanzi.toStdString() + std::to_string(s.contour);
                }
            }
        const long wrong = k.right ? judged - passed : passed;
        std::printf("%-26s %8ld %8ld %7.2f%%", k.name, judged, passed, judged ? 100.0 * wrong / judged : 0.0);
        if (wrong) {
            std::printf("  reasons");
            for (const auto& [reason, count] : reasons)
                std::printf(" %s %ld,", ReasonName(reason), count);
            std::printf(" e.g. (character, contour)%s", examples.c_str());
        }
        std::printf("\n");
    }
}

// One judgement of a shaken path, stroke after stroke of every textbook character.
void BM_JudgeStroke(benchmark::State& state)
{
    std::vector<QPolygonF> paths;
    for (const Stroke& s : g_strokes)
        paths.push_back(StrokePaths::Shaken(s.median, uint32_t(s.contour)));
    size_t i = 0;
    for (auto _ : state) {
        const StrokeJudge::Verdict v = StrokeJudge::Judge(paths[i], g_strokes[i].median);
        benchmark::DoNotOptimize(v.accepted);
        i = (i + 1) % paths.size();
    }
}
BENCHMARK(BM_JudgeStroke)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The slowest stroke alone: the longest centre line, drawn with samples 2 px apart.
void BM_JudgeLongestStroke(benchmark::State& state)
{
    const Stroke* longest = &g_strokes.front();
    for (const Stroke& s : g_strokes)
        if (Polyline::Length(s.median) > Polyline::Length(longest->median))
            longest = &s;
    const QPolygonF path = StrokePaths::Follow(longest->median, 2);
    state.SetLabel(longest->hanzi.toStdString() + " contour " + std::to_string(longest->contour) + ", "
                   + std::to_string(path.size()) + " samples");
    for (auto _ : state) {
        const StrokeJudge::Verdict v = StrokeJudge::Judge(path, longest->median);
        benchmark::DoNotOptimize(v.accepted);
    }
}
BENCHMARK(BM_JudgeLongestStroke)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    RegisterTestFonts();
    QApplication app(argc, argv);
    LoadTextbookStrokes();
    if (g_strokes.empty()) {
        std::fprintf(stderr, "no textbook strokes\n");
        return 1;
    }
    PrintVerdicts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
