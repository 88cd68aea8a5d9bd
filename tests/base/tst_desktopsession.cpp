// The kind of desktop: the display mode is switched only on X11 outside a Wayland session.
#include "DesktopSession.h"

#include <QtTest>

class TestDesktopSession : public QObject {
    Q_OBJECT
private slots:
    void wayland_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<bool>("client");
        QTest::newRow("X11") << "xcb" << QByteArray() << QByteArray("x11") << false << false;
        QTest::newRow("X11, no session type") << "xcb" << QByteArray() << QByteArray() << false << false;
        QTest::newRow("Wayland client") << "wayland" << QByteArray("wayland-0") << QByteArray("wayland") << true << true;
        QTest::newRow("Wayland client, EGL plug-in") << "wayland-egl" << QByteArray("wayland-0") << QByteArray() << true << true;
        QTest::newRow("XWayland in a Wayland session") << "xcb" << QByteArray("wayland-0") << QByteArray() << true << false;
        QTest::newRow("XWayland, session type only") << "xcb" << QByteArray() << QByteArray("wayland") << true << false;
    }
    void wayland()
    {
        QFETCH(QString, platform);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(bool, wayland);
        QFETCH(bool, client);
        QCOMPARE(DesktopSession::IsWayland(platform, waylandDisplay, sessionType), wayland);
        QCOMPARE(DesktopSession::IsWaylandClient(platform), client);
    }
};

QTEST_APPLESS_MAIN(TestDesktopSession)
#include "tst_desktopsession.moc"
