// The play rules without a window: tray layout, colours, stroke lists, the user order, the
// order check, hints and the demonstration's steps.
#include "PlayRules.h"
#include "RectEdges.h"

#include <QtTest>

#include <vector>

namespace {

using Rects = std::vector<QRect>;

// Bounds of the given sizes, placed anywhere: only their width and height count.
Rects Sizes(std::initializer_list<std::pair<int, int>> sizes)
{
    Rects r;
    int at = 3;
    for (auto [w, h] : sizes) {
        r.push_back(QRect(at, 2 * at, w, h));
        at += 7;
    }
    return r;
}

// "(left,top,right,bottom)" a rectangle, right and bottom the edges outside it.
QString Show(const Rects& rects)
{
    QStringList parts;
    for (const QRect& r : rects)
        parts << QStringLiteral("(%1,%2,%3,%4)").arg(r.left()).arg(r.top()).arg(RightEdge(r)).arg(BottomEdge(r));
    return parts.join(QLatin1Char(' '));
}

QString Show(const std::vector<Play::DemoStep>& steps)
{
    QStringList parts;
    for (const Play::DemoStep& s : steps) {
        const char* kind = s.kind == Play::DemoStep::Wait ? "w" : s.kind == Play::DemoStep::ToBoard ? "b" : "h";
        parts << QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(s.value);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestPlayRules : public QObject {
    Q_OBJECT
private slots:
    void trayLayout_data();
    void trayLayout();
    void colorsDependOnSecondAndIndex();
    void invertColor();
    void frameTimes_data();
    void frameTimes();
    void boardPlace();
    void entries_data();
    void entries();
    void strokeAt_data();
    void strokeAt();
    void drop_data();
    void drop();
    void wrongPositions_data();
    void wrongPositions();
    void flashSequence();
    void hintContour_data();
    void hintContour();
    void demonstration_data();
    void demonstration();
    void demonstrationTimes();
    void writingSequence_data();
    void writingSequence();
};

void TestPlayRules::trayLayout_data()
{
    QTest::addColumn<QRect>("tray");
    QTest::addColumn<QString>("sizes");
    QTest::addColumn<QString>("homes");
    const QRect tray(0, 192, 266, 576);
    auto row = [&](const char* name, const QRect& t, Rects b, const char* expected) {
        QTest::newRow(name) << t << Show(b) << QString::fromLatin1(expected);
    };
    row("three pieces, second row", tray, Sizes({{60, 50}, {100, 80}, {120, 70}}),
        "(0,212,64,266) (74,212,178,296) (0,306,124,380)");
    // 64 + 10 = 74, 74 + 188 = 262 = right - 4: the second piece ends exactly at 266.
    row("exact fit stays in the row", tray, Sizes({{60, 50}, {188, 40}}),
        "(0,212,64,266) (74,212,266,256)");
    row("one pixel more breaks", tray, Sizes({{60, 50}, {189, 40}}),
        "(0,212,64,266) (0,276,193,320)");
    // The first piece breaks at once: an empty row of height 0 and the row gap.
    row("first piece wider than the tray", tray, Sizes({{300, 20}, {10, 10}}),
        "(0,222,304,246) (0,256,14,270)");
    row("rows go on below the tray", QRect(0, 0, 100, 40), Sizes({{90, 30}, {90, 30}, {90, 30}}),
        "(0,20,94,54) (0,64,94,98) (0,108,94,142)");
    row("no pieces", tray, Rects{}, "");
}

void TestPlayRules::trayLayout()
{
    QFETCH(QRect, tray);
    QFETCH(QString, sizes);
    QFETCH(QString, homes);
    // Rebuild the bounds from their printed form.
    Rects bounds;
    static const QRegularExpression re(QStringLiteral("\\((-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+)\\)"));
    for (auto it = re.globalMatch(sizes); it.hasNext();) {
        const auto m = it.next();
        const int l = m.captured(1).toInt(), t = m.captured(2).toInt();
        bounds.push_back(QRect(l, t, m.captured(3).toInt() - l, m.captured(4).toInt() - t));
    }
    QCOMPARE(Show(Play::LayOutTray(tray, bounds, 10, 10)), homes);
}

void TestPlayRules::colorsDependOnSecondAndIndex()
{
    const std::time_t second = 1700000000;
    std::vector<QColor> first, again, later;
    for (uint32_t i = 0; i < 8; ++i)
        first.push_back(Play::PieceColor(second, i));
    for (uint32_t i = 0; i < 8; ++i)
        again.push_back(Play::PieceColor(second, i));
    for (uint32_t i = 0; i < 8; ++i)
        later.push_back(Play::PieceColor(second + 1, i));
    QCOMPARE(again, first);
    QVERIFY(later != first);
    // Piece i is seeded with second + 100 i + 100, so piece 1 of a load has the colour of
    // piece 0 of a load 100 seconds later; nothing drawn elsewhere changes a colour.
    QCOMPARE(Play::PieceColor(second + 100, 0), first[1]);
    std::srand(1);
    QCOMPARE(Play::PieceColor(second, 3), first[3]);
}

void TestPlayRules::frameTimes_data()
{
    QTest::addColumn<double>("hertz");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("shortest");
    QTest::addColumn<int>("longest");
    QTest::newRow("50 Hz") << 50.0 << 25 << 20 << 20;
    QTest::newRow("60 Hz") << 60.0 << 30 << 16 << 17;
    QTest::newRow("59.94 Hz") << 59.94 << 30 << 16 << 17;
    QTest::newRow("75 Hz") << 75.0 << 38 << 13 << 14;
    QTest::newRow("144 Hz") << 144.0 << 72 << 6 << 7;
}

void TestPlayRules::frameTimes()
{
    QFETCH(double, hertz);
    QFETCH(int, frames);
    QFETCH(int, shortest);
    QFETCH(int, longest);
    const std::vector<int> t = Play::FrameTimes(1000.0 / hertz, 500);
    QCOMPARE(int(t.size()), frames);
    QCOMPARE(t.front(), 0);
    QVERIFY(t.back() < 500);
    // The steps keep to the refresh without drifting: whole milliseconds around its period.
    int least = 1000, most = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        least = std::min(least, t[i] - t[i - 1]);
        most = std::max(most, t[i] - t[i - 1]);
    }
    QCOMPARE(least, shortest);
    QCOMPARE(most, longest);
    QVERIFY(500 - t.back() <= longest);
    QVERIFY(Play::FrameTimes(0, 500).empty());
}

void TestPlayRules::invertColor()
{
    QCOMPARE(Play::InvertColor(QColor(0, 100, 255)), QColor(255, 155, 0));
    QCOMPARE(Play::InvertColor(Play::InvertColor(QColor(12, 34, 56))), QColor(12, 34, 56));
}

void TestPlayRules::boardPlace()
{
    const QRect place = Play::BoardPlace(QRect(266, 0, 544, 576), QRect(30, 40, 100, 50));
    QCOMPARE(place, QRect(304, 48, 100, 50));
}

void TestPlayRules::entries_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("secondNumber");
    QTest::newRow("empty") << QByteArray() << 0 << QByteArray() << 0;
    QTest::newRow("one") << QByteArray("7") << 1 << QByteArray() << 0;
    QTest::newRow("stroke order") << QByteArray("4,2,7") << 3 << QByteArray("2") << 2;
    QTest::newRow("user order, trailing comma") << QByteArray("3,12,") << 3 << QByteArray("12") << 12;
    QTest::newRow("empty entry") << QByteArray("1,,3") << 3 << QByteArray() << 0;
    QTest::newRow("leading digits only") << QByteArray("1,12ab") << 2 << QByteArray("12ab") << 12;
    QTest::newRow("no digits") << QByteArray("1,x5") << 2 << QByteArray("x5") << 0;
    QTest::newRow("sign") << QByteArray("1,-3") << 2 << QByteArray("-3") << -3;
}

void TestPlayRules::entries()
{
    QFETCH(QByteArray, list);
    QFETCH(int, count);
    QFETCH(QByteArray, second);
    QFETCH(int, secondNumber);
    QCOMPARE(Play::EntryCount(list), count);
    QCOMPARE(Play::EntryAt(list, 2), second);
    QCOMPARE(Play::ReadNumber(Play::EntryAt(list, 2)), secondNumber);
}

void TestPlayRules::strokeAt_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<uint>("n");
    QTest::addColumn<uint>("strokeCount");
    QTest::addColumn<int>("expected");
    QTest::newRow("n = 2") << QByteArray("4,2,7") << 2u << 7u << 2;
    QTest::newRow("n = 1") << QByteArray("4,2,7") << 1u << 7u << 4;
    QTest::newRow("n = 5 with 5 strokes: the last") << QByteArray("4,2,7") << 5u << 5u << 7;
    QTest::newRow("n = 5 with 3 strokes") << QByteArray("4,2,7") << 5u << 3u << -1;
    QTest::newRow("empty list") << QByteArray() << 1u << 3u << -1;
    QTest::newRow("n = 0: the last") << QByteArray("4,2,7") << 0u << 3u << 7;
    QTest::newRow("n = 0, no strokes") << QByteArray("4,2,7") << 0u << 0u << 7;
    QTest::newRow("not a number") << QByteArray("a,2") << 1u << 2u << 0;
    QTest::newRow("leading zero") << QByteArray("07") << 1u << 9u << 7;
}

void TestPlayRules::strokeAt()
{
    QFETCH(QByteArray, list);
    QFETCH(uint, n);
    QFETCH(uint, strokeCount);
    QFETCH(int, expected);
    QCOMPARE(Play::StrokeAt(list, n, strokeCount), expected);
}

void TestPlayRules::drop_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<uint>("piece");
    QTest::addColumn<bool>("onBoard");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("first on the board") << QByteArray() << 3u << true << QByteArray("3,");
    QTest::newRow("placed piece moved on the board") << QByteArray("2,1,") << 2u << true << QByteArray("2,1,");
    QTest::newRow("placed piece taken off") << QByteArray("2,1,3,") << 2u << false << QByteArray("1,3,");
    QTest::newRow("and put back") << QByteArray("1,3,") << 2u << true << QByteArray("1,3,2,");
    QTest::newRow("last entry taken off") << QByteArray("1,3,") << 3u << false << QByteArray("1,");
    QTest::newRow("never placed, dropped off") << QByteArray("1,") << 2u << false << QByteArray("1,");
    QTest::newRow("1 is not 12") << QByteArray("12,") << 1u << true << QByteArray("12,1,");
    QTest::newRow("12 is found after 1") << QByteArray("1,12,") << 12u << false << QByteArray("1,");
}

void TestPlayRules::drop()
{
    QFETCH(QByteArray, before);
    QFETCH(uint, piece);
    QFETCH(bool, onBoard);
    QFETCH(QByteArray, after);
    QByteArray order = before;
    uint32_t placed = static_cast<uint32_t>(before.count(','));
    Play::ApplyDrop(order, placed, piece, onBoard);
    QCOMPARE(order, after);
    QCOMPARE(placed, static_cast<uint32_t>(after.count(',')));
}

void TestPlayRules::wrongPositions_data()
{
    QTest::addColumn<QByteArray>("strokeOrder");
    QTest::addColumn<QByteArray>("userOrder");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QList<int>>("flashed");
    QTest::newRow("2,1,3") << QByteArray("1,2,3") << QByteArray("2,1,3,") << QByteArray("1,2,") << QList<int>{2, 1};
    QTest::newRow("3,2,1") << QByteArray("1,2,3") << QByteArray("3,2,1,") << QByteArray("1,3,") << QList<int>{3, 1};
    QTest::newRow("right order") << QByteArray("1,2,3") << QByteArray("1,2,3,") << QByteArray() << QList<int>{};
    QTest::newRow("empty stroke order") << QByteArray() << QByteArray("3,1,2,") << QByteArray() << QList<int>{};
    QTest::newRow("07 differs from 7") << QByteArray("07") << QByteArray("7,") << QByteArray("1,") << QList<int>{7};
    QTest::newRow("shorter stroke order") << QByteArray("2") << QByteArray("2,1,3,") << QByteArray() << QList<int>{};
    QTest::newRow("longer stroke order") << QByteArray("1,2,3") << QByteArray("1,2,") << QByteArray("3,") << QList<int>{0};
}

void TestPlayRules::wrongPositions()
{
    QFETCH(QByteArray, strokeOrder);
    QFETCH(QByteArray, userOrder);
    QFETCH(QByteArray, list);
    QFETCH(QList<int>, flashed);
    const auto wrong = Play::FindWrongPositions(strokeOrder, userOrder);
    QCOMPARE(Play::WrongPositionList(wrong), list);
    QList<int> pieces;
    for (const auto& w : wrong)
        pieces << w.piece;
    QCOMPARE(pieces, flashed);
}

void TestPlayRules::flashSequence()
{
    QList<bool> inverted;
    int total = 0;
    for (const auto& s : Play::FlashSequence()) {
        inverted << s.inverted;
        total += s.waitMs;
    }
    QCOMPARE(inverted, (QList<bool>{true, false, true, false, true, false}));
    QCOMPARE(total, 4000);
    QCOMPARE(Play::FlashSequence().back().waitMs, 0);
}

void TestPlayRules::hintContour_data()
{
    QTest::addColumn<QByteArray>("order");
    QTest::addColumn<uint>("placed");
    QTest::addColumn<uint>("strokes");
    QTest::addColumn<uint>("contour");
    QTest::newRow("nothing placed") << QByteArray("3,1,2") << 0u << 3u << 3u;
    QTest::newRow("one placed") << QByteArray("3,1,2") << 1u << 3u << 1u;
    QTest::newRow("two placed") << QByteArray("3,1,2") << 2u << 3u << 2u;
    QTest::newRow("empty order: first contour") << QByteArray() << 0u << 3u << 1u;
    QTest::newRow("entry 0: first contour") << QByteArray("x,2") << 0u << 2u << 1u;
    QTest::newRow("no such contour") << QByteArray("9,1") << 0u << 2u << 0u;
    QTest::newRow("no contours at all") << QByteArray() << 0u << 0u << 0u;
}

void TestPlayRules::hintContour()
{
    QFETCH(QByteArray, order);
    QFETCH(uint, placed);
    QFETCH(uint, strokes);
    QFETCH(uint, contour);
    QCOMPARE(Play::HintContour(order, placed, strokes), contour);
}

void TestPlayRules::demonstration_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("order");
    QTest::addColumn<uint>("strokes");
    QTest::addColumn<QString>("steps");
    const int button = static_cast<int>(Play::DemoKind::Button);
    const int first = static_cast<int>(Play::DemoKind::BeforeCharacter);
    QTest::newRow("button 3,1,2") << button << QByteArray("3,1,2") << 3u
                                  << "w500 b3 w500 b1 w500 b2 w1000 h3 h1 h2";
    QTest::newRow("first 3,1,2") << first << QByteArray("3,1,2") << 3u
                                 << "w1000 b3 w1000 b1 w1000 b2 w1000 h3 h1 h2";
    QTest::newRow("button, empty order") << button << QByteArray() << 3u << "";
    QTest::newRow("first, empty order") << first << QByteArray() << 3u << "w1000";
    QTest::newRow("button 2,1,3 with four pieces") << button << QByteArray("2,1,3") << 4u
                                                   << "w500 b2 w500 b1 w500 b3 w500 b3 w1000 h2 h1 h3 h3";
    QTest::newRow("button ends at a negative entry") << button << QByteArray("2,-1,1") << 3u << "w500 b2";
    QTest::newRow("first skips a negative entry") << first << QByteArray("2,-1,1") << 3u
                                                  << "w1000 b2 w1000 b1 w1000 h2 h1";
}

void TestPlayRules::demonstration()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, order);
    QFETCH(uint, strokes);
    QFETCH(QString, steps);
    QCOMPARE(Show(Play::PlanDemonstration(static_cast<Play::DemoKind>(kind), order, strokes)), steps);
}

void TestPlayRules::demonstrationTimes()
{
    // Landing and return times of '3,1,2' for both shows.
    auto times = [](Play::DemoKind kind) {
        QStringList out;
        int t = 0;
        for (const auto& s : Play::PlanDemonstration(kind, "3,1,2", 3)) {
            if (s.kind == Play::DemoStep::Wait)
                t += s.value;
            else
                out << QStringLiteral("%1%2@%3").arg(s.kind == Play::DemoStep::ToBoard ? "b" : "h").arg(s.value).arg(t);
        }
        return out.join(QLatin1Char(' '));
    };
    QCOMPARE(times(Play::DemoKind::Button), QStringLiteral("b3@500 b1@1000 b2@1500 h3@2500 h1@2500 h2@2500"));
    QCOMPARE(times(Play::DemoKind::BeforeCharacter), QStringLiteral("b3@1000 b1@2000 b2@3000 h3@4000 h1@4000 h2@4000"));
}

void TestPlayRules::writingSequence_data()
{
    QTest::addColumn<QByteArray>("order");
    QTest::addColumn<uint>("strokes");
    QTest::addColumn<QString>("sequence"); // the named contours, then "|" and the free ones
    QTest::newRow("whole order") << QByteArray("3,1,2") << 3u << "3 1 2 |";
    QTest::newRow("empty order: all free") << QByteArray() << 3u << "| 1 2 3";
    QTest::newRow("order shorter than the strokes") << QByteArray("2,1") << 4u << "2 1 | 3 4";
    QTest::newRow("a repeated entry counts once") << QByteArray("2,2,1") << 3u << "2 1 | 3";
    QTest::newRow("entries naming no contour are skipped") << QByteArray("9,2,0,x,1") << 2u << "2 1 |";
    QTest::newRow("no contours") << QByteArray("1,2") << 0u << "|";
}

void TestPlayRules::writingSequence()
{
    QFETCH(QByteArray, order);
    QFETCH(uint, strokes);
    QFETCH(QString, sequence);
    const Play::WritingSequence plan = Play::PlanWriting(order, strokes);
    QStringList parts;
    for (size_t i = 0; i <= plan.contours.size(); ++i) {
        if (i == plan.named)
            parts << QStringLiteral("|");
        if (i < plan.contours.size())
            parts << QString::number(plan.contours[i]);
    }
    QCOMPARE(parts.join(QLatin1Char(' ')), sequence);
}

QTEST_APPLESS_MAIN(TestPlayRules)
#include "tst_playrules.moc"
