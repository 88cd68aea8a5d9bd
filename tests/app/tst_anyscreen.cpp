// The main window on screens of other sizes than 1024 x 768: one design shown through one
// scale, the theme covering the window, every piece in the tray, and at 1024 x 768 the
// very pixels of the design.
#include "DesignSpace.h"
#include "Gbk.h"
#include "LessonButton.h"
#include "MainWindow.h"
#include "StrokePiece.h"
#include "RecordingServer.h"
#include "TestSupport.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// A started main window whose modal dialogs (the start help) answer at once.
struct Started : WindowFixture {
    Started()
    {
        start();
        dlg->show();
        QTest::qWait(0);
    }
};

// What the window shows, without the web panel (its page is drawn by another process, in
// its own time).
QImage Shown(MainWindow& dlg)
{
    QImage img = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(dlg.WebArea(), Qt::black);
    return img;
}

QByteArray PixelHash(const QImage& img)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (int y = 0; y < img.height(); ++y)
        h.addData(QByteArrayView(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 4));
    return h.result().toHex();
}


// The share of the window's pixels in the dialog's plain background colour, outside the
// controls that have it as their own (the check boxes) and the web panel.
double GreyShare(MainWindow& dlg)
{
    QImage img = Shown(dlg);
    {
        QPainter p(&img);
        for (const ControlRow& row : ControlTable::All())
            if (QWidget* w = dlg.CheckBox(row.id))
                p.fillRect(w->geometry(), Qt::black);
    }
    const QRgb grey = dlg.palette().color(QPalette::Window).rgb() & 0xFFFFFF;
    qint64 n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == grey;
    return static_cast<double>(n) / (static_cast<double>(img.width()) * img.height());
}

// The height of one character button's caption ink, in its normal colour.
int CaptionInkHeight(LessonButton& b)
{
    const QImage img = b.grab().toImage();
    const QColor c = b.NormalColor();
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (qAbs(p.red() - c.red()) < 40 && qAbs(p.green() - c.green()) < 40 && qAbs(p.blue() - c.blue()) < 40) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

// The height of the ink of the character buttons' captions (the tallest of them).
int CaptionInkHeight(const MainWindow& dlg)
{
    int tallest = 0;
    for (int i = 0; i < dlg.lessons().buttonCount(); ++i)
        tallest = qMax(tallest, CaptionInkHeight(dlg.lessons().button(i)));
    return tallest;
}

// The window made this size (as a window manager or a new screen would) with a character.
void Resize(MainWindow& dlg, const QSize& size, const QByteArray& hanzi)
{
    dlg.setGeometry(QRect(QPoint(0, 0), size));
    QTRY_COMPARE(dlg.size(), size);
    QCOMPARE(dlg.Design().window(), size);
    dlg.ChangeCharacter(hanzi.constData());
    QTest::qWait(0);
}

// A point deep inside a piece's shape: the middle of the widest strip of its mask.
QPoint Inside(const StrokePiece& piece)
{
    QRect widest;
    for (const QRect& r : piece.mask())
        if (r.width() * r.height() > widest.width() * widest.height())
            widest = r;
    return piece.pos() + widest.center();
}

// The X server's own pointer: moves and button presses as a hand gives them.
bool Xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

} // namespace

class TestAnyScreen : public QObject {
    Q_OBJECT
private slots:
    // The first screen at 1024 x 768, pixel for pixel as it was before the window learnt to
    // scale, with the speaker button beside the pinyin that came after (the web panel left
    // out).
    void unchangedAt1024x768()
    {
        if (QGuiApplication::primaryScreen()->size() != QSize(1024, 768) || qApp->devicePixelRatio() != 1.0)
            QSKIP("needs a 1024 x 768 screen at one screen pixel per window pixel");
        Started s;
        const QImage img = Shown(*s.dlg);
        QCOMPARE(img.size(), QSize(1024, 768));
        const QByteArray hash = PixelHash(img);
        const QString out = qEnvironmentVariable("MIRELO_SCREEN_REFERENCE_OUT");
        if (!out.isEmpty())
            img.save(out);
        const QByteArray expected = ReadWholeFile(QStringLiteral(MIRELO_SOURCE_DIR "/tests/app/data/screen-1024x768.sha256")).trimmed();
        if (hash != expected) {
            const QString seen = QDir::temp().filePath(QStringLiteral("mirelo-screen-1024x768.png"));
            img.save(seen);
            qWarning("the screen differs from the reference; what it shows: %s", qPrintable(seen));
        }
        QCOMPARE(hash, expected);
    }

    // A child at a 1920 x 1080 screen assembles 十 with the X server's pointer, click by
    // click; the web host hears of it.
    void assembledWithTheRealPointerAt1920x1080()
    {
        const QSize size(1920, 1080);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        if (screen.width() < size.width() || screen.height() < size.height())
            QSKIP("needs a larger screen (MIRELO_TEST_SCREEN)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool");
        RecordingServer server;
        FakeServices fs;
        ProgramDir dir;
        InstallConfig cfg = InstallConfig::Load(dir.file(QStringLiteral("mirelo.conf")));
        cfg.webHost = server.host();
        cfg.displaySwitch = false;
        MainWindow dlg(fs.services(), cfg);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // No demonstration before the character and no hints: the child's own play.
        for (int id : {IDC_DEMO_FIRST, IDC_HINT})
            if (dlg.CheckBox(id)->isChecked())
                QTest::mouseClick(dlg.CheckBox(id), Qt::LeftButton);
        Resize(dlg, size, Gbk::FromUtf8("十"));
        QVERIFY(fs.scheduler.RunAll());
        QList<uint32_t> order;
        for (const QByteArray& e : dlg.StrokeOrder().split(','))
            order.append(e.toUInt());
        QCOMPARE(order.size(), 2);
        const QRect& b = dlg.board().boardArea();
        const QPoint middle(b.left() + b.width() / 2, b.top() + b.height() / 2);
        for (uint32_t n : order) {
            const QPoint grab = dlg.mapToGlobal(Inside(*dlg.board().piece(n)));
            QVERIFY(Xdotool({"mousemove", QString::number(grab.x()), QString::number(grab.y()), "click", "1"}));
            QTRY_VERIFY(dlg.Engine().Carrying());
            // The first to the board's middle, the second over the first.
            const QPoint to = dlg.mapToGlobal(n == order[0] ? middle : Inside(*dlg.board().piece(order[0])));
            for (int step = 1; step <= 6; ++step) {
                const QPoint at = grab + (to - grab) * step / 6;
                QVERIFY(Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}));
            }
            QTRY_COMPARE(QCursor::pos(), to);
            QVERIFY(Xdotool({"click", "1"}));
            QTRY_VERIFY(!dlg.Engine().Carrying());
        }
        QVERIFY(fs.scheduler.RunAll());
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests.isEmpty() && server.requests.last().contains("vorla.asp"), 10000);
        qInfo("the web host heard: %s", server.requests.last().constData());
        QVERIFY(server.requests.last().contains("&f=ok"));
        dlg.OnExit();
    }

    // With twice the screen's pixels per window pixel the window is the 1024 x 768 design,
    // and a piece's edge is drawn at the screen's pixels, not in blocks of the window's.
    void sharpAtScale2()
    {
        Started s;
        MainWindow& d = *s.dlg;
        if (d.devicePixelRatioF() != 2.0)
            QSKIP("needs QT_SCALE_FACTOR=2");
        QCOMPARE(d.size(), QSize(1024, 768));
        QCOMPARE(d.Design().scale(), 1.0);
        const double grey = GreyShare(d);
        qInfo("grid side %d window pixels, grey share %.4f %%", d.board().gridSquare().width(), 100 * grey);
        QCOMPARE(grey, 0.0);
        const QImage img = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(img.size(), QSize(2048, 1536));
        int mixed = 0, blocks = 0;
        for (uint32_t n = 1; n <= d.board().strokeCount(); ++n) {
            const StrokePiece* p = d.board().piece(n);
            const QRgb colour = p->m_crColor.rgb() & 0xFFFFFF;
            const QRect r = p->geometry();
            // Blocks of 2 x 2 screen pixels, one window pixel each, on the piece's edge.
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    int inPiece = 0;
                    for (int k = 0; k < 4; ++k)
                        inPiece += (img.pixel(2 * x + k % 2, 2 * y + k / 2) & 0xFFFFFF) == colour;
                    if (inPiece > 0 && inPiece < 4)
                        ++mixed;
                    blocks += inPiece > 0;
                }
        }
        qInfo("%d of %d window pixels at the pieces' edges are split between piece and ground", mixed, blocks);
        QVERIFY(blocks > 0);
        QVERIFY(mixed > blocks / 50);
    }

    void anySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("hanzi");
        QTest::newRow("1024 x 600, 高") << QSize(1024, 600) << QStringLiteral("高");
        QTest::newRow("1280 x 800, 高") << QSize(1280, 800) << QStringLiteral("高");
        QTest::newRow("1366 x 768, 大") << QSize(1366, 768) << QStringLiteral("大");
        QTest::newRow("1920 x 1080, 赢") << QSize(1920, 1080) << QStringLiteral("赢");
        QTest::newRow("2560 x 1440, 高") << QSize(2560, 1440) << QStringLiteral("高");
        QTest::newRow("3840 x 2160, 赢") << QSize(3840, 2160) << QStringLiteral("赢");
        QTest::newRow("1024 x 768, 大") << QSize(1024, 768) << QStringLiteral("大");
        QTest::newRow("1024 x 768, 赢") << QSize(1024, 768) << QStringLiteral("赢");
    }
    // The design shown through one scale: the grid's side and the lesson characters grow
    // with it, no window grey shows, and every piece lies whole in the tray on the screen.
    void anySize()
    {
        QFETCH(QSize, size);
        QFETCH(QString, hanzi);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        if (screen.width() < size.width() || screen.height() < size.height())
            QSKIP("needs a larger screen (MIRELO_TEST_SCREEN)");
        Started s;
        MainWindow& d = *s.dlg;
        const QByteArray gbk = Gbk::FromUtf8(hanzi.toUtf8());
        Resize(d, QSize(1024, 768), Gbk::FromUtf8("高"));
        const int designGrid = d.board().gridSquare().width();
        const int designCaption = CaptionInkHeight(d);
        QVERIFY2(designGrid > 400 && designCaption > 20, qPrintable(QStringLiteral("%1 %2").arg(designGrid).arg(designCaption)));

        Resize(d, size, gbk);
        const double scale = DesignSpace(size).scale();
        QCOMPARE(d.Design().scale(), scale);
        if (gbk != Gbk::FromUtf8("高")) // the grid follows the board font's widest character
            Resize(d, size, Gbk::FromUtf8("高"));
        const int grid = d.board().gridSquare().width();
        qInfo("%dx%d: s = %.3f, grid side %d (design %d)", size.width(), size.height(), scale, grid, designGrid);
        QVERIFY2(qAbs(grid - scale * designGrid) <= 0.03 * scale * designGrid, qPrintable(QString::number(grid)));
        const int caption = CaptionInkHeight(d);
        QVERIFY2(qAbs(caption - scale * designCaption) <= 0.1 * scale * designCaption + 1,
                 qPrintable(QStringLiteral("%1 for %2").arg(caption).arg(designCaption)));
        const double grey = GreyShare(d);
        qInfo("%dx%d: grey share %.4f %%", size.width(), size.height(), 100 * grey);
        QCOMPARE(grey, 0.0);

        Resize(d, size, gbk);
        const BoardView& b = d.board();
        QVERIFY(b.strokeCount() > 0);
        const QRect tray = b.trayArea();
        for (uint32_t n = 1; n <= b.strokeCount(); ++n) {
            const QRect shape = b.piece(n)->ShapePolygon().boundingRect();
            QVERIFY2(tray.contains(b.piece(n)->geometry()) && d.rect().contains(shape),
                     qPrintable(QStringLiteral("piece %1 at %2,%3 %4x%5").arg(n).arg(shape.x()).arg(shape.y())
                                    .arg(shape.width()).arg(shape.height())));
        }
    }
};

MIRELO_TEST_MAIN(TestAnyScreen)
#include "tst_anyscreen.moc"
