// Whole characters written by a child's hand, judged stroke by stroke in writing order as the
// play engine judges them: 50 textbook characters of each grade, their centre lines written
// a little larger or smaller, turned, moved off the grid's middle, shaky, with hooks at the
// ends; and the wrong strokes a child draws. Prints how many strokes each kind of writing
// gets accepted, then the time of one judgement.
#include "Gbk.h"
#include "PlayRules.h"
#include "Polyline.h"
#include "StrokePaths.h"
#include "TestSupport.h"
#include "WritingJudge.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// The board of a 1024 x 768 screen (its smaller side), the glyph's 500-pixel cell inside.
constexpr double kBoardPx = 544;
const QPointF kCellOrigin(10, 10);
constexpr double kCellPx = 500;
constexpr int kPerGrade = 50;
constexpr int kChildren = 2; // hands per character and kind of writing

struct Character {
    QString hanzi;
    int grade;
    QList<QPolygonF> lines; // in writing order
};

std::vector<Character> g_chars;

// Grades by the textbooks' names (一年级上册.tsv ...), each grade's characters in book order.
void LoadCharacters()
{
    const QDir dir(QStringLiteral(MIRELO_SOURCE_DIR "/data/textbooks"));
    QMap<QString, QStringList> byGrade;
    QSet<QString> seen;
    for (const QString& name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString grade = name.left(3);
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith('#'))
                continue;
            const QList<QByteArray> fields = line.trimmed().split('\t');
            if (fields.size() < 2)
                continue;
            for (const QChar c : QString::fromUtf8(fields[1]))
                if (c.unicode() >= 0x4e00 && !seen.contains(c)) {
                    seen.insert(c);
                    byGrade[grade] << QString(c);
                }
        }
    }
    const QStringList grades = {"一年级", "二年级", "三年级", "四年级", "五年级", "六年级"};
    for (int g = 0; g < grades.size(); ++g) {
        const QStringList chars = byGrade.value(grades[g]);
        // Spread over the grade's books.
        const qsizetype step = std::max<qsizetype>(1, chars.size() / kPerGrade);
        int taken = 0;
        for (qsizetype i = 0; i < chars.size() && taken < kPerGrade; i += step) {
            const QString& ch = chars[i];
            const QByteArray gbk = Gbk::FromUtf8(ch.toUtf8());
            const QList<QPolygonF> medians = StrokePaths::BoardMedians(gbk, kCellOrigin);
            const Play::WritingSequence seq = Play::PlanWriting(StrokePaths::WritingOrder(gbk), uint32_t(medians.size()));
            if (medians.isEmpty() || seq.named != size_t(medians.size()))
                continue;
            Character c{ch, g + 1, {}};
            for (uint32_t k : seq.contours)
                c.lines << medians[int(k) - 1];
            g_chars.push_back(c);
            ++taken;
        }
    }
    size_t strokes = 0;
    for (const Character& c : g_chars)
        strokes += size_t(c.lines.size());
    std::printf("%zu textbook characters (%d per grade), %zu strokes, board %g px\n", g_chars.size(), kPerGrade,
                strokes, kBoardPx);
}

// ---- The child's hand ----------------------------------------------------------------------

double Uniform(std::mt19937& rng, double lo, double hi)
{
    return lo + (hi - lo) * (rng() / double(std::mt19937::max()));
}

struct Hand {
    double wobble, tremor, end; // as StrokePaths::Shaken takes them
    double jitterPx;            // each stroke put this far off where the character has it
    double sizeJitter;          // each stroke this share longer or shorter
};
const Hand kSmall{4, 1.5, 6, 4, 0.03};
const Hand kMedium{8, 3, 12, 8, 0.06};
const Hand kSloppy{14, 4, 20, 14, 0.10};

// How a child writes one character: placed, sized and turned on the board as a whole, then
// every stroke by the hand's own imprecision.
struct Writing {
    const Hand* hand;
    double shift;     // share of the board the whole character is moved by
    bool transform;   // scale 0.85-1.15 and rotation +-8 degrees
    double hookShare; // strokes that end in a hook
    double cornerSize = 0; // else the character this size in a corner of the cell, not shifted
};

class Child {
public:
    Child(const Writing& w, uint32_t seed) : m_w(w), m_rng(seed)
    {
        const double angle = Uniform(m_rng, -M_PI, M_PI);
        m_shift = QPointF(std::cos(angle), std::sin(angle)) * (w.shift * kBoardPx);
        m_scale = w.transform ? Uniform(m_rng, 0.85, 1.15) : 1;
        m_turn = w.transform ? Uniform(m_rng, -8, 8) * M_PI / 180 : 0;
        if (w.cornerSize > 0) {
            m_scale = w.cornerSize;
            const double reach = (1 - w.cornerSize) * kCellPx / 2;
            m_shift = QPointF(m_rng() % 2 ? reach : -reach, m_rng() % 2 ? reach : -reach);
        }
    }
    // The centre line where this child puts it.
    QPolygonF Place(const QPolygonF& line) const
    {
        const QPointF c = kCellOrigin + QPointF(kCellPx, kCellPx) / 2;
        const double co = std::cos(m_turn), si = std::sin(m_turn);
        QPolygonF out;
        for (const QPointF& p : line) {
            const QPointF d = (p - c) * m_scale;
            out << c + QPointF(co * d.x() - si * d.y(), si * d.x() + co * d.y()) + m_shift;
        }
        return out;
    }
    // The stroke as drawn: placed, then moved, sized and shaken by the hand, maybe hooked.
    QPolygonF Draw(const QPolygonF& line)
    {
        QPolygonF placed = Place(line);
        const Hand& h = *m_w.hand;
        const double r = h.jitterPx * std::sqrt(Uniform(m_rng, 0, 1));
        const double a = Uniform(m_rng, -M_PI, M_PI);
        const QPointF mid = Polyline::PointAt(placed, 0.5);
        const double size = 1 + Uniform(m_rng, -h.sizeJitter, h.sizeJitter);
        for (QPointF& p : placed)
            p = mid + (p - mid) * size + QPointF(std::cos(a), std::sin(a)) * r;
        QPolygonF drawn = StrokePaths::Shaken(placed, m_rng(), h.wobble, h.tremor, h.end);
        if (Uniform(m_rng, 0, 1) < m_w.hookShare)
            Hook(drawn);
        return drawn;
    }
    std::mt19937& Rng() { return m_rng; }

private:
    // A short tail turned back from the stroke's last direction, as a hand flicks the pen off.
    void Hook(QPolygonF& drawn)
    {
        if (drawn.size() < 3)
            return;
        const QPointF last = drawn.last();
        QPointF dir = last - drawn[std::max<qsizetype>(0, drawn.size() - 4)];
        const double len = std::hypot(dir.x(), dir.y());
        if (len <= 0)
            return;
        dir /= len;
        const double turn = Uniform(m_rng, 120, 165) * M_PI / 180 * (m_rng() % 2 ? 1 : -1);
        const QPointF back(std::cos(turn) * dir.x() - std::sin(turn) * dir.y(),
                           std::sin(turn) * dir.x() + std::cos(turn) * dir.y());
        const double tail = Uniform(m_rng, 10, 30) * kBoardPx / 544;
        for (int i = 1; i <= 4; ++i)
            drawn << last + back * (tail * i / 4);
    }

    Writing m_w;
    std::mt19937 m_rng;
    QPointF m_shift;
    double m_scale = 1, m_turn = 0;
};

// ---- The rows --------------------------------------------------------------------------------

// What the child draws at position p of a character, or nothing when the kind does not apply
// there. The right stroke always follows it, so that the character goes on.
using Wrong = std::function<QPolygonF(Child&, const Character&, int p, const QPolygonF& right)>;

struct Row {
    const char* name;
    Writing writing;
    Wrong wrong; // empty: the right strokes are judged
};

QPolygonF Backwards(Child&, const Character&, int, const QPolygonF& right)
{
    QPolygonF out = right;
    std::reverse(out.begin(), out.end());
    return out;
}

QPolygonF NextButOne(Child& child, const Character& c, int p, const QPolygonF&)
{
    return p + 1 < c.lines.size() ? child.Draw(c.lines[p + 1]) : QPolygonF();
}

QPolygonF Dot(Child& child, const Character& c, int p, const QPolygonF&)
{
    const QPolygonF placed = child.Place(c.lines[p]);
    if (Polyline::Length(placed) < 0.25 * kBoardPx)
        return {};
    const QPointF s = placed.first(), towards = Polyline::PointAt(placed, 0.1) - s;
    const double len = std::hypot(towards.x(), towards.y());
    const QPointF d = len > 0 ? towards / len : QPointF(1, 0);
    return {s, s + d * 3, s + d * 6, s + d * 8};
}

QPolygonF Half(Child& child, const Character& c, int p, const QPolygonF&)
{
    if (Polyline::Length(c.lines[p]) < 0.3 * kBoardPx)
        return {};
    return child.Draw(Polyline::Leading(c.lines[p], 0.5));
}

QPolygonF Scribble(Child& child, const Character& c, int p, const QPolygonF&)
{
    const QRectF box = child.Place(c.lines[p]).boundingRect().adjusted(-20, -20, 20, 20);
    std::mt19937& rng = child.Rng();
    QPolygonF corners;
    const int n = 8 + int(rng() % 7);
    for (int i = 0; i < n; ++i)
        corners << QPointF(Uniform(rng, box.left(), box.right()), Uniform(rng, box.top(), box.bottom()));
    return StrokePaths::Follow(corners);
}

// The right stroke moved this share of the board away from where the strokes so far put it.
Wrong Away(double share)
{
    return [share](Child& child, const Character&, int p, const QPolygonF& right) {
        if (p == 0)
            return QPolygonF();
        const double a = Uniform(child.Rng(), -M_PI, M_PI);
        return right.translated(QPointF(std::cos(a), std::sin(a)) * (share * kBoardPx));
    };
}

const char* RefusalName(Play::Refusal r)
{
    switch (r) {
    case Play::Refusal::None:
        return "none";
    case Play::Refusal::WrongDirection:
        return "direction";
    case Play::Refusal::WrongStroke:
        return "wrong stroke";
    case Play::Refusal::TooShort:
        return "too short";
    }
    return "?";
}

std::vector<double> g_judgeMicros;

// The slowest judgement of the rows, kept to time it again alone.
struct Slowest {
    double micros = 0;
    Play::WritingJudge judge;
    QPolygonF drawn;
    QList<QPolygonF> due, later;
    QString hanzi;
    int position = 0;
} g_slowest;

void PrintRows()
{
    const Writing w5s{&kSmall, 0.05, true, 0.5}, w5m{&kMedium, 0.05, true, 0.5}, w5x{&kSloppy, 0.05, true, 0.5};
    const Writing w10s{&kSmall, 0.10, true, 0.5}, w10m{&kMedium, 0.10, true, 0.5}, w10x{&kSloppy, 0.10, true, 0.5};
    const std::vector<Row> rows = {
        {"right, 5% off, small hand", w5s, {}},
        {"right, 5% off, medium hand", w5m, {}},
        {"right, 5% off, sloppy hand", w5x, {}},
        {"right, 10% off, small hand", w10s, {}},
        {"right, 10% off, medium hand", w10m, {}},
        {"right, 10% off, sloppy hand", w10x, {}},
        {"right, sloppy hand in place", {&kSloppy, 0, true, 0.5}, {}},
        {"right, medium, 10% off only", {&kMedium, 0.10, false, 0}, {}},
        {"right, medium, hooks only", {&kMedium, 0, false, 1}, {}},
        // Not goals: a character written smaller in a corner of the cell.
        {"(right, 85% size in a corner)", {&kMedium, 0, false, 0.5, 0.85}, {}},
        {"(right, 75% size in a corner)", {&kMedium, 0, false, 0.5, 0.75}, {}},
        {"wrong: backwards", w5m, Backwards},
        {"wrong: next-but-one stroke", w5m, NextButOne},
        {"wrong: dot for a long stroke", w5m, Dot},
        {"wrong: half of a long stroke", w5m, Half},
        {"wrong: scribble", w5m, Scribble},
        {"wrong: 1/4 board off the rest", w5m, Away(0.25)},
        // Not a goal: where the judge's leniency ends.
        {"(1/8 board off the rest)", w5m, Away(0.125)},
    };
    std::printf("%-32s %8s %9s  %s\n", "strokes", "judged", "accepted", "refusals of right strokes / reasons told");
    for (const Row& row : rows) {
        // Each row's hands from its name: a row's figures do not change when rows are added.
        const uint32_t rowSeed = uint32_t(qHash(QByteArray(row.name)));
        long judged = 0, accepted = 0;
        std::map<std::string, long> reasons;
        std::string examples;
        for (const Character& c : g_chars)
            for (int k = 0; k < kChildren; ++k) {
                Child child(row.writing, rowSeed * 1000003u + uint32_t(c.hanzi[0].unicode()) * 31u + uint32_t(k));
                Play::WritingJudge judge;
                judge.Reset(kBoardPx);
                for (int p = 0; p < c.lines.size(); ++p) {
                    const QPolygonF right = child.Draw(c.lines[p]);
                    const QPolygonF drawn = row.wrong ? row.wrong(child, c, p, right) : right;
                    if (!drawn.isEmpty()) {
                        const QList<QPolygonF> later = c.lines.mid(p + 1);
                        // The least of three runs: the judge's own time, not that of what
                        // else the machine does meanwhile.
                        Play::WritingJudge::Result r;
                        double us = 1e18;
                        for (int run = 0; run < 3; ++run) {
                            const auto t0 = std::chrono::steady_clock::now();
                            r = judge.Judge(drawn, {c.lines[p]}, later);
                            const auto t1 = std::chrono::steady_clock::now();
                            us = std::min(us, std::chrono::duration<double, std::micro>(t1 - t0).count());
                        }
                        g_judgeMicros.push_back(us);
                        if (us > g_slowest.micros)
                            g_slowest = {us, judge, drawn, {c.lines[p]}, later, c.hanzi, p + 1};
                        ++judged;
                        accepted += r.taken >= 0;
                        if (r.taken < 0)
                            ++reasons[RefusalName(r.refusal)];
                        if ((r.taken >= 0) == bool(row.wrong) && examples.size() < 400 && getenv("CHILDHAND_EXAMPLES"))
                            examples += " " + c.hanzi.toStdString() + std::to_string(p + 1) + ":"
                                + std::to_string(int(r.verdict.reason)) + (r.skipped ? "s" : "");
                    }
                    // The child gets the stroke right in the end, as drawn.
                    judge.Accept(right, c.lines[p]);
                }
            }
        std::printf("%-32s %8ld %8.1f%% ", row.name, judged, judged ? 100.0 * accepted / judged : 0.0);
        for (const auto& [reason, count] : reasons)
            std::printf(" %s %ld,", reason.c_str(), count);
        std::printf("%s\n", examples.c_str());
    }
    std::vector<double> t = g_judgeMicros;
    std::sort(t.begin(), t.end());
    double sum = 0;
    for (double x : t)
        sum += x;
    if (!t.empty())
        std::printf("one judgement (the least of 3 runs): mean %.1f us, 99%% under %.1f us, longest %.1f us (%zu judgements)\n",
                    sum / t.size(), t[t.size() * 99 / 100], t.back(), t.size());
    // Timed again alone.
    double again = 1e18;
    for (int i = 0; i < 20; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(g_slowest.judge.Judge(g_slowest.drawn, g_slowest.due, g_slowest.later).taken);
        again = std::min(again, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::printf("the longest (%s, stroke %d, %lld later strokes) again alone: %.1f us\n",
                g_slowest.hanzi.toStdString().c_str(), g_slowest.position,
                static_cast<long long>(g_slowest.later.size()), again);
}

// One judgement of a right stroke of the medium hand, 10% off, within its character.
void BM_JudgeInCharacter(benchmark::State& state)
{
    struct Case {
        Play::WritingJudge judge;
        QPolygonF drawn;
        QList<QPolygonF> due, later;
    };
    std::vector<Case> cases;
    for (const Character& c : g_chars) {
        Child child({&kMedium, 0.10, true, 0.5}, uint32_t(c.hanzi[0].unicode()));
        Play::WritingJudge judge;
        judge.Reset(kBoardPx);
        for (int p = 0; p < c.lines.size(); ++p) {
            const QPolygonF drawn = child.Draw(c.lines[p]);
            cases.push_back({judge, drawn, {c.lines[p]}, c.lines.mid(p + 1)});
            judge.Accept(drawn, c.lines[p]);
        }
    }
    size_t i = 0;
    for (auto _ : state) {
        const Case& k = cases[i];
        benchmark::DoNotOptimize(k.judge.Judge(k.drawn, k.due, k.later).taken);
        i = (i + 1) % cases.size();
    }
}
BENCHMARK(BM_JudgeInCharacter)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    RegisterTestFonts();
    QApplication app(argc, argv);
    LoadCharacters();
    if (g_chars.empty()) {
        std::fprintf(stderr, "no textbook characters\n");
        return 1;
    }
    PrintRows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
