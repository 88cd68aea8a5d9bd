// Judging each stroke where the child writes the character: the real centre lines of a few
// characters, written whole a little off the grid's middle, larger or smaller, small in a
// corner, at two board sizes; at every stroke the right one (also with a hook at its end) is taken and the wrong
// ones are refused with the reason the child is told.
#include "Gbk.h"
#include "PlayRules.h"
#include "Polyline.h"
#include "StrokePaths.h"
#include "TestSupport.h"
#include "WritingJudge.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

Q_DECLARE_METATYPE(Play::Refusal)

namespace {

using Play::Refusal;

// The board of a 1024 x 768 screen holds the 500-pixel glyph cell; boards scale with it.
constexpr double kBoardAt1 = 544;
const QPointF kOrigin(10, 10);

struct Character {
    QList<QPolygonF> lines; // in writing order, on a board `scale` times the usual size
    double boardPx = kBoardAt1;
};

Character Load(const QString& hanzi, double scale)
{
    const QByteArray gbk = Gbk::FromUtf8(hanzi.toUtf8());
    const QList<QPolygonF> medians = StrokePaths::BoardMedians(gbk, kOrigin);
    const Play::WritingSequence seq = Play::PlanWriting(StrokePaths::WritingOrder(gbk), uint32_t(medians.size()));
    Character c;
    c.boardPx = kBoardAt1 * scale;
    for (uint32_t k : seq.contours) {
        QPolygonF line = medians.value(int(k) - 1);
        for (QPointF& p : line)
            p *= scale;
        c.lines << line;
    }
    return c;
}

// How the child places the whole character: its size about the cell's middle, and a shift
// in shares of the board.
struct Placing {
    double size;
    QPointF shift;
};

Placing PlacingNamed(const QString& name)
{
    if (name == QLatin1String("10% low and left"))
        return {1, QPointF(-0.1, 0.1)};
    if (name == QLatin1String("larger"))
        return {1.15, QPointF()};
    if (name == QLatin1String("smaller, 5% up"))
        return {0.85, QPointF(0, -0.05)};
    if (name == QLatin1String("3/4 size in the top left corner")) // of the 500-pixel cell
        return {0.75, QPointF(-0.125, -0.125) * (500 / kBoardAt1)};
    return {1, QPointF()};
}

QPolygonF Place(const QPolygonF& line, const Placing& how, const Character& c)
{
    const double scale = c.boardPx / kBoardAt1;
    const QPointF middle = (kOrigin + QPointF(250, 250)) * scale;
    QPolygonF out;
    for (const QPointF& p : line)
        out << middle + (p - middle) * how.size + how.shift * c.boardPx;
    return StrokePaths::Follow(out, 4 * scale);
}

// A flick of the pen at the end: about 20 pixels of the usual board, turned 150 degrees back.
QPolygonF Hooked(QPolygonF drawn, double scale)
{
    const QPointF end = drawn.last(), into = end - drawn[drawn.size() - 3];
    const QPointF dir = into / std::hypot(into.x(), into.y());
    const double a = 150 * M_PI / 180;
    const QPointF back(std::cos(a) * dir.x() - std::sin(a) * dir.y(), std::sin(a) * dir.x() + std::cos(a) * dir.y());
    for (int i = 1; i <= 4; ++i)
        drawn << end + back * (5.0 * i * scale);
    return drawn;
}

} // namespace

class TestWritingJudge : public QObject {
    Q_OBJECT
private slots:
    void strokesInOrder_data();
    void strokesInOrder();
    void placementIsLearnt();
    void firstStrokeFarOffIsRefused();
    void unorderedStrokesTakeTheBestFit();
};

void TestWritingJudge::strokesInOrder_data()
{
    QTest::addColumn<QString>("hanzi");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("placing");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Refusal>("verdict"); // None: taken
    for (double scale : {1.0, 0.6})
        for (const char* hanzi : {"十", "大", "口", "五", "我"}) {
            const Character c = Load(QString::fromUtf8(hanzi), scale);
            QVERIFY2(!c.lines.isEmpty(), hanzi);
            for (const char* placing :
                 {"in place", "10% low and left", "larger", "smaller, 5% up", "3/4 size in the top left corner"})
                for (int p = 0; p < c.lines.size(); ++p) {
                    auto row = [&](const char* kind, Refusal verdict) {
                        QTest::addRow("%s board x%.1f, %s, stroke %d %s", hanzi, scale, placing, p + 1, kind)
                            << QString::fromUtf8(hanzi) << scale << QString::fromUtf8(placing) << p << kind << verdict;
                    };
                    row("right", Refusal::None);
                    row("hooked", Refusal::None);
                    row("backwards", Refusal::WrongDirection);
                    if (p + 1 < c.lines.size())
                        row("the next but one", Refusal::WrongStroke);
                    if (Polyline::Length(c.lines[p]) >= 0.3 * c.boardPx)
                        row("cut to 40%", Refusal::TooShort);
                    if (p > 0)
                        row("a quarter of the board off", Refusal::WrongStroke);
                }
        }
}

void TestWritingJudge::strokesInOrder()
{
    QFETCH(QString, hanzi);
    QFETCH(double, scale);
    QFETCH(QString, placing);
    QFETCH(int, position);
    QFETCH(QString, kind);
    QFETCH(Refusal, verdict);

    const Character c = Load(hanzi, scale);
    const Placing how = PlacingNamed(placing);
    Play::WritingJudge judge;
    judge.Reset(c.boardPx);
    for (int p = 0; p < position; ++p) {
        const QPolygonF drawn = Place(c.lines[p], how, c);
        QCOMPARE(judge.Judge(drawn, {c.lines[p]}, c.lines.mid(p + 1)).taken, 0);
        judge.Accept(drawn, c.lines[p]);
    }

    const QPolygonF right = Place(c.lines[position], how, c);
    QPolygonF drawn;
    if (kind == QLatin1String("right"))
        drawn = right;
    else if (kind == QLatin1String("hooked"))
        drawn = Hooked(right, scale);
    else if (kind == QLatin1String("backwards"))
        drawn = StrokePaths::Reversed(right);
    else if (kind == QLatin1String("the next but one"))
        drawn = Place(c.lines[position + 1], how, c);
    else if (kind == QLatin1String("cut to 40%"))
        drawn = StrokePaths::Shortened(right, 0.4);
    else
        drawn = right.translated(0.25 * c.boardPx, 0);

    const Play::WritingJudge::Result r = judge.Judge(drawn, {c.lines[position]}, c.lines.mid(position + 1));
    const StrokeJudge::Verdict& v = r.verdict;
    const QString why = QStringLiteral("taken %1, refusal %2, reason %3: start %4, end %5, mean %6, far %7, direction %8")
                            .arg(r.taken).arg(int(r.refusal)).arg(int(v.reason)).arg(v.startPx).arg(v.endPx)
                            .arg(v.meanPx).arg(v.farPx).arg(v.direction);
    // The next stroke but one, where it runs against the one due, is that one turned round.
    const auto chord = [](const QPolygonF& l) { return l.last() - l.first(); };
    const QPointF due = chord(c.lines[position]), drawnChord = chord(drawn);
    const bool opposite = kind == QLatin1String("the next but one")
        && QPointF::dotProduct(due, drawnChord) < -0.8 * std::hypot(due.x(), due.y()) * std::hypot(drawnChord.x(), drawnChord.y());
    QVERIFY2(r.refusal == verdict || (opposite && r.refusal == Refusal::WrongDirection), qPrintable(why));
    QCOMPARE(r.taken, verdict == Refusal::None ? 0 : -1);
}

void TestWritingJudge::placementIsLearnt()
{
    // 口 written at 1.15 times its size, 10% low and to the left: after one stroke the judge
    // knows the offset, after two also the size.
    const Character c = Load(QStringLiteral("口"), 1);
    const Placing how = PlacingNamed(QStringLiteral("larger"));
    const QPointF shift(-0.1 * c.boardPx, 0.1 * c.boardPx);
    Play::WritingJudge judge;
    judge.Reset(c.boardPx);
    QCOMPARE(judge.Place().strokes, 0);
    for (int p = 0; p < 2; ++p)
        judge.Accept(Place(c.lines[p], how, c).translated(shift), c.lines[p]);
    const Play::WritingJudge::Placement& at = judge.Place();
    QCOMPARE(at.strokes, 2);
    QVERIFY2(std::abs(at.scale - 1.15) < 0.05, qPrintable(QString::number(at.scale)));
    // The model's point at the cell's middle lies where the child put it.
    const QPointF middle = kOrigin + QPointF(250, 250);
    const QPointF expected = middle + shift;
    const QPointF found = at.drawnCentre + (middle - at.modelCentre) * at.scale;
    QVERIFY2(QLineF(found, expected).length() < 0.02 * c.boardPx,
             qPrintable(QStringLiteral("%1,%2").arg(found.x()).arg(found.y())));

    // A new character forgets it.
    judge.Reset(c.boardPx);
    QCOMPARE(judge.Place().strokes, 0);
    QCOMPARE(judge.Place().scale, 1.0);
}

void TestWritingJudge::firstStrokeFarOffIsRefused()
{
    // The first stroke may lie well off its place, but not anywhere on the board.
    const Character c = Load(QStringLiteral("十"), 1);
    Play::WritingJudge judge;
    judge.Reset(c.boardPx);
    const QPolygonF first = StrokePaths::Follow(c.lines[0]);
    for (double share : {0.1, 0.14})
        QVERIFY2(judge.Judge(first.translated(0, share * c.boardPx), {c.lines[0]}, c.lines.mid(1)).taken == 0,
                 qPrintable(QString::number(share)));
    const Play::WritingJudge::Result far = judge.Judge(first.translated(0, 0.25 * c.boardPx), {c.lines[0]}, c.lines.mid(1));
    QCOMPARE(far.taken, -1);
    QCOMPARE(far.refusal, Refusal::WrongStroke);
}

void TestWritingJudge::unorderedStrokesTakeTheBestFit()
{
    // Strokes of no order may come in any: the drawing is taken for the one it fits best,
    // here 口's last stroke among all three.
    const Character c = Load(QStringLiteral("口"), 1);
    Play::WritingJudge judge;
    judge.Reset(c.boardPx);
    const Play::WritingJudge::Result r = judge.Judge(StrokePaths::Follow(c.lines[2]), c.lines, {});
    QCOMPARE(r.taken, 2);
}

MIRELO_TEST_MAIN(TestWritingJudge)
#include "tst_writingjudge.moc"
