// The program as a Wayland client (run by with-weston.sh under a headless compositor whose
// desktop shell has a panel at the top): it starts, covers the whole output, panel
// included, and ends through its exit sequence on a close request.
#include "CreditsScreen.h"
#include "StartHelp.h"
#include "MireloApplication.h"
#include "MainWindow.h"
#include "DesktopSession.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace {

// What the compositor shows: weston's screenshot of the whole output.
QImage CompositorScreenshot()
{
    QTemporaryDir dir;
    QProcess shooter;
    shooter.setWorkingDirectory(dir.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
        return {};
    const QStringList shots = QDir(dir.path()).entryList({QStringLiteral("*.png")});
    return shots.isEmpty() ? QImage() : QImage(dir.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
}

// The share of pixels in area (outside except) that agree within a small tolerance.
double Agreement(const QImage& a, const QImage& b, const QRect& area, const QRect& except)
{
    int same = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (except.contains(x, y))
                continue;
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            ++all;
            if (std::abs(p.red() - q.red()) <= 8 && std::abs(p.green() - q.green()) <= 8
                && std::abs(p.blue() - q.blue()) <= 8)
                ++same;
        }
    }
    return all ? double(same) / all : 0.0;
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT
private slots:
    void startsFullScreenAndEndsOnACloseRequest()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        QVERIFY(DesktopSession::IsWayland()); // so the display mode is left alone
        ProgramDir dir;

        MainWindow* main = nullptr;
        int helps = 0, credits = 0;
        bool closed = false;
        int settled = 0; // ticks since the window has the output's size
        Qt::WindowStates states;
        QRect geometry, screen, web;
        QImage shown, drawn;
        // Answers the start help and the credits, looks at the window once the compositor
        // has given it its size, then asks it to close as the compositor would.
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* help = qobject_cast<StartHelp*>(modal)) {
                ++helps;
                help->accept();
                return;
            }
            if (auto* c = qobject_cast<CreditsScreen*>(modal)) {
                ++credits;
                QTest::mouseClick(c->windowHandle(), Qt::LeftButton); // a click ends them
                return;
            }
            if (closed)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<MainWindow*>(w))
                    main = d;
            if (!main || !main->isVisible() || !helps || !main->windowHandle()
                || main->size() != main->screen()->size()) {
                settled = 0;
                return;
            }
            if (++settled < 15) // let the frame of that size reach the compositor
                return;
            states = main->windowHandle()->windowStates();
            geometry = main->geometry();
            screen = main->screen()->geometry();
            web = main->WebArea().adjusted(0, 0, 1, 1); // with its far edges
            drawn = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
            shown = CompositorScreenshot();
            closed = true;
            // Outside this timer's handler, so that it goes on answering the credits.
            QMetaObject::invokeMethod(main, [main] {
                QCloseEvent close;
                QCoreApplication::sendEvent(main->windowHandle(), &close);
            }, Qt::QueuedConnection);
        });
        driver.start();
        MireloApplication app;
        QCOMPARE(app.run(), 0);
        driver.stop();

        QVERIFY(closed);
        QCOMPARE(helps, 1);
        QCOMPARE(credits, 1);
        QVERIFY(states.testFlag(Qt::WindowFullScreen));
        QCOMPARE(screen, QRect(0, 0, 1024, 768));
        QCOMPARE(geometry, screen);
        QVERIFY2(!shown.isNull(), "weston-screenshooter gave no picture");
        QCOMPARE(shown.size(), QSize(1024, 768));
        // Over the shell's panel (the top 32 rows) and over the whole output, the compositor
        // shows the program's own pixels; the web panel draws itself and is left out.
        QVERIFY2(Agreement(shown, drawn, QRect(0, 0, 1024, 32), web) > 0.99, "the panel shows");
        QVERIFY(Agreement(shown, drawn, shown.rect(), web) > 0.95);
        // The close request ran the exit sequence: both files written.
        QCOMPARE(QFileInfo(dir.file(QStringLiteral("tamocf.cfg"))).size(), 672);
        QCOMPARE(QFileInfo(dir.file(QStringLiteral("xxjd.cfg"))).size(), 132);
    }
};

int main(int argc, char** argv)
{
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath)
        + QStringLiteral("/platforms/libqwayland-generic.so");
    if (!QFile::exists(plugin)) {
        std::printf("SKIP: the Qt Wayland platform plug-in is not installed (Debian package "
                    "qt6-wayland): the Wayland test does not run\n");
        return 77;
    }
    RegisterTestFonts();
    if (MireloWebBeforeApplication)
        MireloWebBeforeApplication();
    QApplication app(argc, argv);
    TestWayland tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_wayland.moc"
