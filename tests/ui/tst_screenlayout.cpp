// The screen's arithmetic: areas, control moves, character buttons, switch rules, title.
#include "Gbk.h"
#include "ScreenLayout.h"

#include <QtTest>

#include <cstdlib>
#include <map>

using namespace ScreenLayout;

namespace {

// The area from (l, t) up to the edges r and b outside it.
QRect R(int l, int t, int r, int b)
{
    return QRect(l, t, r - l, b - t);
}

// Pixel sizes of the template's controls (dialog units of the 9-point font).
QSize TemplateSize(int id)
{
    static const std::map<int, QSize> sizes = {
        {1000, {75, 21}}, {1001, {72, 15}}, {1002, {84, 15}}, {1003, {72, 15}}, {1004, {75, 50}},
        {1005, {75, 50}}, {1007, {75, 21}}, {1008, {75, 21}}, {1009, {84, 15}}, {1010, {75, 21}},
        {1011, {72, 15}}, {1012, {48, 15}}, {1013, {72, 15}}, {1021, {78, 23}}, {1022, {78, 23}},
        {1023, {20, 21}}, {1024, {20, 21}}, {1028, {72, 15}}, {1029, {48, 15}},
    };
    return sizes.at(id);
}

QRect PlacedAt(const std::vector<Placement>& moves, int id)
{
    for (const Placement& p : moves)
        if (p.id == id)
            return p.rect;
    return {};
}

} // namespace

class TestScreenLayout : public QObject {
    Q_OBJECT
private slots:
    void areas_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<QRect>("sample");
        QTest::addColumn<QRect>("tray");
        QTest::addColumn<QRect>("board");
        QTest::addColumn<QRect>("label");
        QTest::addColumn<QRect>("pinyin");
        QTest::addColumn<QRect>("panel");
        QTest::addColumn<QRect>("web");
        QTest::newRow("1024x768") << 1024 << 768 << R(0, 0, 266, 192) << R(0, 192, 266, 768)
                                  << R(266, 0, 810, 576) << R(0, 576, 810, 768) << R(810, 0, 1024, 192)
                                  << R(810, 192, 1024, 384) << R(810, 384, 1024, 768);
        // 1283 / 4 = 320, 1283 / 5 = 256, 1023 / 4 = 255, 1023 / 2 = 511: truncation.
        QTest::newRow("1283x1023") << 1283 << 1023 << R(0, 0, 330, 255) << R(0, 255, 330, 1023)
                                   << R(330, 0, 1017, 768) << R(0, 768, 1017, 1023)
                                   << R(1017, 0, 1283, 255) << R(1017, 255, 1283, 511)
                                   << R(1017, 511, 1283, 1023);
    }
    void areas()
    {
        QFETCH(int, W);
        QFETCH(int, H);
        const Areas a = ComputeAreas(W, H);
        QFETCH(QRect, sample);
        QFETCH(QRect, tray);
        QFETCH(QRect, board);
        QFETCH(QRect, label);
        QFETCH(QRect, pinyin);
        QFETCH(QRect, panel);
        QFETCH(QRect, web);
        QVERIFY(a.sample == sample);
        QVERIFY(a.tray == tray);
        QVERIFY(a.board == board);
        QVERIFY(a.label == label);
        QVERIFY(a.pinyin == pinyin);
        QVERIFY(a.panel == panel);
        QVERIFY(a.web == web);
    }

    void controlMoves_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("exit") << 1000 << QRect(811, 193, 75, 21);
        QTest::newRow("underlay") << 1003 << QRect(811, 222, 72, 15);
        QTest::newRow("sample") << 1001 << QRect(811, 252, 72, 15);
        QTest::newRow("demonstrate") << 1010 << QRect(917, 193, 75, 21);
        QTest::newRow("hint") << 1012 << QRect(917, 222, 48, 15);
        QTest::newRow("each stroke") << 1011 << QRect(917, 252, 72, 15);
        QTest::newRow("demo first") << 1009 << QRect(917, 282, 84, 15);
        QTest::newRow("music on") << 1013 << QRect(917, 312, 72, 15);
        QTest::newRow("change background") << 1022 << QRect(814, 169, 78, 23);
        QTest::newRow("change music") << 1021 << QRect(892, 169, 78, 23);
        QTest::newRow("close") << 1023 << QRect(1004, 0, 20, 21);
        QTest::newRow("minimise") << 1024 << QRect(984, 0, 20, 21);
        QTest::newRow("grid") << 1002 << QRect(811, 282, 84, 15);
        QTest::newRow("pinyin") << 1028 << QRect(811, 312, 72, 15);
        QTest::newRow("choose book") << 1007 << QRect(811, 342, 75, 21);
        QTest::newRow("help") << 1008 << QRect(889, 342, 75, 21);
        QTest::newRow("writing") << 1029 << QRect(917, 365, 48, 15);
        QTest::newRow("next") << 1005 << QRect(685, 596, 100, 100);
        QTest::newRow("previous") << 1004 << QRect(1, 596, 100, 100);
    }
    void controlMoves()
    {
        QFETCH(int, id);
        QFETCH(QRect, expected);
        const auto moves = PlaceControls(ComputeAreas(1024, 768), TemplateSize);
        QCOMPARE(PlacedAt(moves, id), expected);
    }

    void controlMoveOrder()
    {
        const auto moves = PlaceControls(ComputeAreas(1024, 768), TemplateSize);
        const std::vector<int> order = {1000, 1003, 1001, 1010, 1012, 1011, 1009, 1013, 1022,
                                        1021, 1023, 1024, 1002, 1028, 1007, 1008, 1029, 1005, 1004};
        QCOMPARE(moves.size(), order.size());
        for (size_t i = 0; i < order.size(); ++i)
            QCOMPARE(moves[i].id, order[i]);
    }

    void writingSwitchFitsThePanel_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<int>("top"); // relative to the panel
        QTest::newRow("1024x768: below the buttons") << 1024 << 768 << 173;
        QTest::newRow("1366x768") << 1366 << 768 << 173;
        QTest::newRow("1280x1024") << 1280 << 1024 << 173;
        QTest::newRow("1024x600: above the buttons") << 1024 << 600 << 135;
    }
    void writingSwitchFitsThePanel()
    {
        // In the column of the play switches, inside the panel, clear of every other control.
        QFETCH(int, W);
        QFETCH(int, H);
        QFETCH(int, top);
        const Areas a = ComputeAreas(W, H);
        const auto moves = PlaceControls(a, TemplateSize);
        const QRect writing = PlacedAt(moves, 1029);
        QCOMPARE(writing.y() - a.panel.top(), top);
        QCOMPARE(writing.x(), PlacedAt(moves, 1012).x());
        QVERIFY(a.panel.contains(writing));
        for (const Placement& p : moves)
            if (p.id != 1029)
                QVERIFY2(!p.rect.intersects(writing), qPrintable(QString::number(p.id)));
    }

    void cornerButtonsAtOtherSizes_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::newRow("1024x768") << 1024 << 768;
        QTest::newRow("1280x1024") << 1280 << 1024;
        QTest::newRow("800x600") << 800 << 600;
    }
    void cornerButtonsAtOtherSizes()
    {
        QFETCH(int, W);
        QFETCH(int, H);
        const auto moves = PlaceControls(ComputeAreas(W, H), TemplateSize);
        const QRect close = PlacedAt(moves, 1023), minimise = PlacedAt(moves, 1024);
        QCOMPARE(close.x() + close.width(), W);
        QCOMPARE(close.y(), 0);
        QCOMPARE(minimise.x() + minimise.width(), close.x());
        QCOMPARE(minimise.y(), 0);
        const QRect theme = PlacedAt(moves, 1022), music = PlacedAt(moves, 1021);
        QCOMPARE(theme.y() + theme.height(), H / 4);
        QCOMPARE(music.y() + music.height(), H / 4);
        QCOMPARE(music.x(), theme.x() + theme.width());
    }

    void lessonButtons()
    {
        const Areas a = ComputeAreas(1024, 768);
        const int x0 = PrevTemplateLeft();
        QCOMPARE(x0, 11);
        QCOMPARE(LessonButtonRect(a, x0, 0), QRect(x0 + 110, 596, 100, 100));
        QCOMPARE(LessonButtonRect(a, x0, 4), QRect(x0 + 550, 596, 100, 100));
        // The last one ends at X0 + 650 and leaves the next button clear.
        QCOMPARE(LessonButtonRect(a, x0, 4).x() + 100, x0 + 650);
        QVERIFY(x0 + 650 < 685);
    }

    void lessonButtonColoursFollowTheSeed()
    {
        // Colours depend on the second and the button alone: the same second gives the same
        // colours whatever was drawn in between, and neighbours are seeded apart.
        const std::time_t now = 1700000000;
        const ButtonColours first = LessonButtonColours(now, 2);
        LessonButtonColours(now, 0);
        std::srand(5);
        QCOMPARE(LessonButtonColours(now, 2).normal, first.normal);
        QCOMPARE(LessonButtonColours(now, 2).highlight, first.highlight);
        QVERIFY(LessonButtonColours(now, 0).normal != LessonButtonColours(now, 1).normal);
        QVERIFY(LessonButtonColours(now + 1, 2).normal != first.normal);
    }

    void toggles_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("display");
        QTest::addColumn<int>("pinyin");
        QTest::newRow("0") << 0 << 1 << 1;
        QTest::newRow("1") << 1 << 0 << 0;
        QTest::newRow("2") << 2 << 2 << 1;
        QTest::newRow("-1") << -1 << -1 << 1;
    }
    void toggles()
    {
        QFETCH(int, flag);
        QFETCH(int, display);
        QFETCH(int, pinyin);
        QCOMPARE(ToggleDisplayFlag(flag), display);
        QCOMPARE(TogglePinyinFlag(flag), pinyin);
    }

    void bookTitle_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("default") << Gbk::FromUtf8("/home/a/程序/book/基础篇.txt") << true << Gbk::FromUtf8("基础篇");
        QTest::newRow("dot in a directory") << Gbk::FromUtf8("/home/a.b/book/基础篇") << true << QByteArray();
        QTest::newRow("bare name") << Gbk::FromUtf8("基础篇.txt") << false << QByteArray();
        QTest::newRow("no dot") << Gbk::FromUtf8("/book/基础篇") << false << QByteArray();
        QTest::newRow("two dots") << Gbk::FromUtf8("/book/一年级.上.txt") << true << Gbk::FromUtf8("一年级.上");
    }
    void bookTitle()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, found);
        QFETCH(QByteArray, title);
        QByteArray got("junk");
        QCOMPARE(BookTitle(path, got), found);
        QCOMPARE(got, title);
    }

    void bookTitleSkipsTrailBytes()
    {
        // A lead byte followed by a byte that is '.' or '/' in ASCII: taken as one
        // character, never as the separator.
        QByteArray path("/book/x");
        path.append(char(0x81));
        path.append('.');
        path.append("y");
        QByteArray title;
        QVERIFY(!BookTitle(path, title)); // the only '.' is a trail byte
        path.append(".txt");
        QVERIFY(BookTitle(path, title));
        QCOMPARE(title, path.mid(6, path.size() - 6 - 4));
    }
};

QTEST_APPLESS_MAIN(TestScreenLayout)
#include "tst_screenlayout.moc"
