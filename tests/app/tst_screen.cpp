// The main window's layout, display switches and painting, checked on the real window.
#include "DesignSpace.h"
#include "MainWindow.h"
#include "LessonButton.h"
#include "Gbk.h"
#include "ScreenLayout.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {


// A started main window whose modal dialogs (the start help) answer at once.
struct Started : WindowFixture {
    // The installation settings of the program directory hold the database key.
    Started() { start(); }
    void showFlags(int sample, int grid, int underlay, int pinyin)
    {
        dlg->SetDisplayFlag(SwitchId::ShowSample, sample);
        dlg->SetDisplayFlag(SwitchId::ShowGrid, grid);
        dlg->SetDisplayFlag(SwitchId::ShowUnderlay, underlay);
        dlg->SetDisplayFlag(SwitchId::ShowPinyin, pinyin);
    }
};

// Collects the areas the window repaints.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }
bool Is(const QImage& img, int x, int y, QRgb c) { return (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF); }

int CountIn(const QImage& img, const QRect& r, QRgb c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += Is(img, x, y, c);
    return n;
}

// Within tolerance of c in each channel.
bool Near(const QImage& img, int x, int y, QRgb c, int tolerance)
{
    const QRgb p = img.pixel(x, y);
    return qAbs(qRed(p) - qRed(c)) <= tolerance && qAbs(qGreen(p) - qGreen(c)) <= tolerance
        && qAbs(qBlue(p) - qBlue(c)) <= tolerance;
}

QRect BoundsOf(const QImage& img, const QRect& r, QRgb c, int tolerance = 0)
{
    QRect found;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Near(img, x, y, c, tolerance))
                found |= QRect(x, y, 1, 1);
    return found;
}

} // namespace

class TestScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        if (screen != QSize(1024, 768))
            QSKIP("needs a 1024 x 768 screen (run under xvfb-run -s \"-screen 0 1024x768x24\")");
    }

    void areasAt1024x768()
    {
        Started s;
        MainWindow& d = *s.dlg;
        QCOMPARE(d.board().sampleArea(), QRect(QPoint(0, 0), QPoint(265, 191)));
        QCOMPARE(d.board().trayArea(), QRect(QPoint(0, 192), QPoint(265, 767)));
        QCOMPARE(d.board().boardArea(), QRect(QPoint(266, 0), QPoint(809, 575)));
        QCOMPARE(d.LabelArea(), QRect(QPoint(0, 576), QPoint(809, 767)));
        QCOMPARE(d.PinyinArea(), QRect(QPoint(810, 0), QPoint(1023, 191)));
        QCOMPARE(d.PanelArea(), QRect(QPoint(810, 192), QPoint(1023, 383)));
        QCOMPARE(d.WebArea(), QRect(QPoint(810, 384), QPoint(1023, 767)));
    }

    void controlsAt1024x768()
    {
        Started s;
        MainWindow& d = *s.dlg;
        QCOMPARE(d.Control(IDC_EXIT)->pos(), QPoint(811, 193));
        QCOMPARE(d.Control(IDC_DEMO)->pos(), QPoint(917, 193));
        QCOMPARE(d.Control(IDC_PREV)->geometry(), QRect(1, 596, 100, 100));
        QCOMPARE(d.Control(IDC_NEXT)->geometry(), QRect(685, 596, 100, 100));
        const QRect close = d.Control(IDC_CLOSE)->geometry();
        const QRect minimise = d.Control(IDC_MINIMIZE)->geometry();
        QCOMPARE(close.x() + close.width(), 1024);
        QCOMPARE(close.y(), 0);
        QCOMPARE(minimise.x() + minimise.width(), close.x());
        QCOMPARE(minimise.y(), 0);
        QCOMPARE(minimise.size(), close.size());
        const QRect theme = d.Control(IDC_CHANGE_THEME)->geometry();
        const QRect music = d.Control(IDC_CHANGE_MUSIC)->geometry();
        QCOMPARE(theme.y() + theme.height(), 192);
        QCOMPARE(music.y() + music.height(), 192);
        QCOMPARE(music.x(), theme.x() + theme.width());
        QCOMPARE(theme.x(), 814);
    }

    void characterButtons()
    {
        Started s;
        MainWindow& d = *s.dlg;
        QVERIFY(d.lessons().buttonCount() > 0);
        const int x0 = ScreenLayout::PrevTemplateLeft();
        for (int i = 0; i < 5; ++i) {
            const LessonButton& b = d.lessons().button(i);
            QCOMPARE(b.m_nIndex, i);
            QCOMPARE(b.parentWidget(), &d);
            QCOMPARE(b.objectName(), QStringLiteral("control%1").arg(3000 + i));
            QCOMPARE(b.geometry(), QRect(x0 + 110 * (i + 1), 596, 100, 100));
            QCOMPARE(b.CaptionHeight(), 60);
            QVERIFY(b.ShowsText());
            QVERIFY(b.isVisible() || !d.isVisible());
            const auto colours = ScreenLayout::LessonButtonColours(s.fs.clock.now, i);
            QCOMPARE(b.HighlightColor(), colours.highlight);
            QCOMPARE(b.NormalColor(), colours.normal);
        }
        QCOMPARE(d.lessons().button(4).geometry().right() + 1, x0 + 650);
    }

    void buttonLooks()
    {
        Started s;
        MainWindow& d = *s.dlg;
        for (FlatButton* b : {d.Button(IDC_EXIT), d.Button(IDC_DEMO), d.Button(IDC_HELP), d.Button(IDC_CHOOSE_BOOK)}) {
            QCOMPARE(b->CaptionHeight(), 20);
            QCOMPARE(b->NormalColor(), QColor(0, 0, 250));
            QCOMPARE(b->HighlightColor(), QColor(255, 0, 0));
            QVERIFY(b->ShowsText());
        }
        for (FlatButton* b : {d.Button(IDC_CHANGE_THEME), d.Button(IDC_CHANGE_MUSIC)}) {
            QCOMPARE(b->CaptionHeight(), 20);
            QCOMPARE(b->NormalColor(), QColor(0, 255, 120));
            QCOMPARE(b->HighlightColor(), QColor(255, 0, 100));
        }
        // Start-up ends with every icon button showing its icon alone.
        for (FlatButton* b : {d.Button(IDC_CLOSE), d.Button(IDC_MINIMIZE), d.Button(IDC_PREV), d.Button(IDC_NEXT)}) {
            QVERIFY(!b->ShowsText());
            QVERIFY(b->HasButtonIcon());
        }
    }

    void displaySwitches_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("start");      // the flag before the first click
        QTest::addColumn<int>("afterFirst"); // the flag after it
        QTest::addColumn<int>("afterSecond");
        QTest::addColumn<int>("area");       // 0 sample, 1 board, 2 pinyin
        QTest::newRow("sample 1") << int(IDC_SHOW_SAMPLE) << 1 << 0 << 1 << 0;
        QTest::newRow("sample 0") << int(IDC_SHOW_SAMPLE) << 0 << 1 << 0 << 0;
        QTest::newRow("grid 1") << int(IDC_SHOW_GRID) << 1 << 0 << 1 << 1;
        QTest::newRow("underlay 1") << int(IDC_SHOW_UNDERLAY) << 1 << 0 << 1 << 1;
        QTest::newRow("underlay 2 stays") << int(IDC_SHOW_UNDERLAY) << 2 << 2 << 2 << 1;
        QTest::newRow("pinyin 1") << int(IDC_SHOW_PINYIN) << 1 << 0 << 1 << 2;
        QTest::newRow("pinyin 2 turns on") << int(IDC_SHOW_PINYIN) << 2 << 1 << 0 << 2;
    }
    void displaySwitches()
    {
        QFETCH(int, id);
        QFETCH(int, start);
        QFETCH(int, afterFirst);
        QFETCH(int, afterSecond);
        QFETCH(int, area);
        Started s;
        MainWindow& d = *s.dlg;
        const SwitchId flags[] = {SwitchId::ShowSample, SwitchId::ShowGrid, SwitchId::ShowUnderlay, SwitchId::ShowPinyin};
        const SwitchId flag = flags[id == IDC_SHOW_SAMPLE ? 0 : id == IDC_SHOW_GRID ? 1 : id == IDC_SHOW_UNDERLAY ? 2 : 3];
        const QRect areas[] = {d.board().sampleArea(), d.board().boardArea(), d.PinyinArea()};
        QCheckBox* box = d.CheckBox(id);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QApplication::processEvents();
        d.SetDisplayFlag(flag, start);
        box->setChecked(start == 1);
        PaintRecorder rec;
        d.installEventFilter(&rec);
        const QPoint at = box->mapTo(&d, QPoint(6, box->height() / 2));
        for (int expected : {afterFirst, afterSecond}) {
            const bool wasChecked = box->isChecked();
            rec.painted = QRegion();
            QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, at);
            QCOMPARE(d.DisplayFlag(flag), expected);
            // A flag of 0 or 1 sets the box; any other value leaves it as the click left it.
            QCOMPARE(box->isChecked(), expected == 1 || expected == 0 ? expected == 1 : !wasChecked);
            QTRY_VERIFY(rec.painted.contains(areas[area].center()));
            QVERIFY(QRegion(areas[area]).subtracted(rec.painted).isEmpty());
        }
        d.removeEventFilter(&rec);
    }

    void practiceGridFor500()
    {
        Started s;
        MainWindow& d = *s.dlg;
        s.showFlags(0, 1, 0, 0);
        d.board().setOutlineMetrics(1, [&] { GlyphMetrics tm = d.board().outlineMetrics(1); tm.maxWidth = 500; return tm; }());
        const QImage img = d.grab().toImage();
        const QRgb grey = Rgb(100, 100, 100), black = Rgb(0, 0, 0);
        const int x0 = d.board().boardArea().left() + 10, y0 = d.board().boardArea().top() + 10;
        const int x1 = d.board().boardArea().left() + 520, y1 = d.board().boardArea().top() + 520;
        // The 2-pixel square: its edges are grey along their whole length, beyond it none.
        for (int k = 20; k < 490; k += 50) { // clear of the middle lines at 255
            QVERIFY2(Is(img, x0 + k, y0, grey), qPrintable(QString::number(k)));
            QVERIFY(Is(img, x0 + k, y1, grey));
            QVERIFY(Is(img, x0, y0 + k, grey));
            QVERIFY(Is(img, x1, y0 + k, grey));
        }
        QCOMPARE(BoundsOf(img, d.board().boardArea(), grey).adjusted(1, 1, 0, 0),
                 QRect(QPoint(x0, y0), QPoint(x1, y1)));
        // The middle lines, 255 pixels from the left and the top, dotted black.
        const int midX = x0 + 255, midY = y0 + 255;
        const QRect vertical(midX, y0 + 5, 1, 200), horizontal(x0 + 5, midY, 200, 1);
        QVERIFY(CountIn(img, vertical, black) > 30);
        QVERIFY(CountIn(img, horizontal, black) > 30);
        QVERIFY(CountIn(img, vertical, black) < 200); // dotted, not solid
        QCOMPARE(CountIn(img, vertical.translated(-1, 0), black), 0);
        QCOMPARE(CountIn(img, vertical.translated(1, 0), black), 0);
        QCOMPARE(CountIn(img, horizontal.translated(0, -1), black), 0);
        QCOMPARE(CountIn(img, horizontal.translated(0, 1), black), 0);
        // The diagonals through the corners.
        QVERIFY(CountIn(img, QRect(x0 + 95, y0 + 95, 11, 11), black) > 0);
        QVERIFY(CountIn(img, QRect(x1 - 105, y0 + 95, 11, 11), black) > 0);
    }

    void allSwitchesOffLeavesTheBackground()
    {
        Started s;
        MainWindow& d = *s.dlg;
        QVERIFY(!d.ThemeBitmap().isNull());
        const QImage theme = d.ThemeBitmap().toImage().convertToFormat(QImage::Format_RGB32);
        s.showFlags(0, 0, 0, 0);
        const QImage off = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Sample area and board: the theme alone (no child window lies there).
        for (const QRect& r : {d.board().sampleArea(), d.board().boardArea()})
            QCOMPARE(off.copy(r), theme.copy(r));
        // The title still shows.
        QVERIFY(CountIn(off, d.PinyinArea(), Rgb(255, 200, 0)) > 0);
        s.showFlags(1, 1, 1, 1);
        const QImage on = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(on.copy(d.board().sampleArea()) != theme.copy(d.board().sampleArea()));
        QVERIFY(on.copy(d.board().boardArea()) != theme.copy(d.board().boardArea()));
        QVERIFY(CountIn(on, d.board().sampleArea(), Rgb(255, 0, 255)) > 0); // the sample outline
    }

    void underlayIsDottedMagentaOnTheBoard()
    {
        Started s;
        MainWindow& d = *s.dlg;
        QVERIFY(d.board().strokeCount() > 0);
        s.showFlags(0, 0, 1, 0);
        const QImage img = d.grab().toImage();
        const QRect ink = BoundsOf(img, d.board().boardArea(), Rgb(255, 0, 255));
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.left() >= d.board().boardArea().left() + 10);
        QVERIFY(ink.top() >= d.board().boardArea().top() + 10);
        QVERIFY(ink.right() < d.board().boardArea().left() + 10 + 500);
        QCOMPARE(CountIn(img, d.board().sampleArea(), Rgb(255, 0, 255)), 0);
    }

    void bookTitle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("default textbook") << QStringLiteral("/x/y/book/基础篇.txt") << true;
        QTest::newRow("bare file name") << QStringLiteral("基础篇.txt") << false;
        QTest::newRow("no dot") << QStringLiteral("/x/book/基础篇") << false;
    }
    void bookTitle()
    {
        QFETCH(QString, path);
        QFETCH(bool, drawn);
        Started s;
        MainWindow& d = *s.dlg;
        s.showFlags(0, 0, 0, 0);
        QPixmap plain(1024, 768);
        plain.fill(QColor(40, 60, 120));
        d.SetThemeBitmap(plain.toImage());
        d.RefreshButtonBackgrounds();
        d.lessons().setBookPath(Gbk::FromUnicode(path));
        const QImage img = d.grab().toImage();
        const QRect ink = BoundsOf(img, d.PinyinArea(), Rgb(255, 200, 0), 70); // smoothed edges
        QCOMPARE(!ink.isEmpty(), drawn);
        QImage probe(d.size(), QImage::Format_RGB32);
        QPainter p(&probe);
        QCOMPARE(d.DrawBookTitle(p), drawn ? 0 : -1);
        p.end();
        if (!drawn)
            return;
        // 基础篇 in three 20-pixel characters from (pinyin.left + 10, pinyin.top + 10).
        QVERIFY2(ink.left() >= d.PinyinArea().left() + 10 && ink.left() <= d.PinyinArea().left() + 14,
                 qPrintable(QString::number(ink.left())));
        QVERIFY2(ink.top() >= d.PinyinArea().top() + 10 && ink.top() <= d.PinyinArea().top() + 16,
                 qPrintable(QString::number(ink.top())));
        QVERIFY2(ink.width() > 45 && ink.width() <= 62, qPrintable(QString::number(ink.width())));
        QVERIFY2(ink.height() > 12 && ink.height() <= 21, qPrintable(QString::number(ink.height())));
    }

    void themeCoversTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("sidesCut"); // else the top and the bottom
        QTest::newRow("smaller and wider") << QSize(300, 200) << true;
        QTest::newRow("larger and taller") << QSize(1300, 1500) << false;
        QTest::newRow("the design's own") << QSize(1024, 768) << false;
    }
    // The bitmap, whatever its size, covers the whole window without distortion: what does
    // not fit is cut off equally on both sides, and no dialog grey shows.
    void themeCoversTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(bool, sidesCut);
        Started s;
        MainWindow& d = *s.dlg;
        // Green, with a red band on the two sides that a cover cuts, as wide as they are.
        const QRect kept = DesignSpace::CoverSource(size, d.size());
        QPixmap pm(size);
        pm.fill(QColor(10, 200, 30));
        {
            QPainter p(&pm);
            if (sidesCut) {
                p.fillRect(QRect(0, 0, kept.left(), size.height()), Qt::red);
                p.fillRect(QRect(kept.right() + 1, 0, size.width(), size.height()), Qt::red);
            } else if (kept.top() > 0) {
                p.fillRect(QRect(0, 0, size.width(), kept.top()), Qt::red);
                p.fillRect(QRect(0, kept.bottom() + 1, size.width(), size.height()), Qt::red);
            }
        }
        d.SetThemeBitmap(pm.toImage());
        QImage img(d.size(), QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        QVERIFY(d.paintBackground(p));
        p.end();
        // Green everywhere but a blended line at the cut edges.
        const QRect inner = img.rect().adjusted(3, 3, -3, -3);
        QCOMPARE(CountIn(img, inner, Rgb(10, 200, 30)), inner.width() * inner.height());
        for (const QPoint& edge : {QPoint(0, 0), QPoint(img.width() - 1, img.height() - 1)})
            QVERIFY(qGreen(img.pixel(edge)) > 100);
        d.SetThemeBitmap(QImage());
        QPainter q(&img);
        QVERIFY(!d.paintBackground(q));
        q.end();
        QCOMPARE(img.pixel(5, 5), d.palette().color(QPalette::Window).rgb());
    }

    void loadThemeBitmap()
    {
        Started s;
        MainWindow& d = *s.dlg;
        // An 8-bit and a 24-bit theme of the program, and a refused file.
        QVERIFY(d.LoadThemeBitmap(Gbk::FromUnicode(s.dir.file(QStringLiteral("theme/charming2.bmp")))));
        QCOMPARE(d.ThemeBitmap().size(), QSize(1024, 768));
        QVERIFY(d.LoadThemeBitmap(Gbk::FromUnicode(s.dir.file(QStringLiteral("theme/charming1.bmp")))));
        QCOMPARE(d.ThemeBitmap().size(), QSize(1024, 768));
        QFile junk(s.dir.file(QStringLiteral("theme/坏的.bmp")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("MB not a bitmap at all");
        junk.close();
        QVERIFY(!d.LoadThemeBitmap(Gbk::FromUnicode(junk.fileName())));
        QVERIFY(d.ThemeBitmap().isNull());
        // Without a bitmap the window shows the dialog's standard background.
        s.showFlags(0, 0, 0, 0);
        const QImage img = d.grab().toImage();
        QCOMPARE(img.pixel(d.board().boardArea().left() + 50, 300), d.palette().color(QPalette::Window).rgb());
    }

    void characterButtonsPaintOnlyWhileReady()
    {
        Started s;
        MainWindow& d = *s.dlg;
        d.grab();
        const int before = d.lessons().button(0).PaintCount();
        const int themeBefore = d.Button(IDC_CHANGE_THEME)->PaintCount();
        d.SetReady(false);
        d.grab();
        QCOMPARE(d.lessons().button(0).PaintCount(), before);
        QVERIFY(d.Button(IDC_CHANGE_THEME)->PaintCount() > themeBefore);
        d.SetReady(true);
        d.grab();
        QVERIFY(d.lessons().button(0).PaintCount() > before);
    }

    void refreshDropsEveryCapturedBackground()
    {
        Started s;
        MainWindow& d = *s.dlg;
        d.grab();
        QVERIFY(d.Button(IDC_CHANGE_THEME)->HasCapturedBackground());
        QVERIFY(d.lessons().button(2).HasCapturedBackground());
        d.RefreshButtonBackgrounds();
        for (FlatButton* b : {d.Button(IDC_CHANGE_MUSIC), d.Button(IDC_CHANGE_THEME), d.Button(IDC_PREV), d.Button(IDC_NEXT), d.Button(IDC_EXIT),
                             d.Button(IDC_DEMO), d.Button(IDC_CHOOSE_BOOK), d.Button(IDC_HELP), d.Button(IDC_MINIMIZE), d.Button(IDC_CLOSE)})
            QVERIFY(!b->HasCapturedBackground());
        for (int i = 0; i < 5; ++i)
            QVERIFY(!d.lessons().button(i).HasCapturedBackground());
    }
};

MIRELO_TEST_MAIN(TestScreen)
#include "tst_screen.moc"
