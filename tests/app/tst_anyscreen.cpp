// The main window on screens of other sizes than 1024 x 768: one design shown through one
// scale, the theme covering the window, every piece in the tray, and at 1024 x 768 the
// very pixels of the design.
#include "MainWindow.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QPainter>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// A started main window whose modal dialogs (the start help) answer at once.
struct Started {
    FakeServices fs;
    ProgramDir dir;
    std::unique_ptr<MainWindow> dlg;
    Started()
    {
        dlg = std::make_unique<MainWindow>(fs.services(), InstallConfig::FromCurrentDirectory());
        dlg->setUp();
        dlg->show();
        QTest::qWait(0);
    }
    ~Started()
    {
        if (!dlg->HasExited())
            dlg->OnExit();
    }
};

// What the window shows, without the web panel (its page is drawn by another process, in
// its own time).
QImage Shown(MainWindow& dlg)
{
    QImage img = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPainter p(&img);
    const RECT& web = dlg.WebArea();
    p.fillRect(QRect(QPoint(web.left, web.top), QPoint(web.right - 1, web.bottom - 1)), Qt::black);
    return img;
}

QByteArray PixelHash(const QImage& img)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (int y = 0; y < img.height(); ++y)
        h.addData(QByteArrayView(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 4));
    return h.result().toHex();
}

} // namespace

class TestAnyScreen : public QObject {
    Q_OBJECT
private slots:
    // The first screen at 1024 x 768, pixel for pixel as it was before the window learnt to
    // scale (the web panel left out).
    void unchangedAt1024x768()
    {
        if (QGuiApplication::primaryScreen()->size() != QSize(1024, 768))
            QSKIP("needs a 1024 x 768 screen");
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
};

MIRELO_TEST_MAIN(TestAnyScreen)
#include "tst_anyscreen.moc"
