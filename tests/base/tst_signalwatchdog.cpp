// The watchdog of termination signals: a signal the event loop does not take up in time,
// or an exit sequence that does not end, puts the display back and ends the process with
// 128 + the signal; one taken up and ended in time changes nothing.
#include "SignalWatchdog.h"
#include "WatchedDisplayModes.h"

#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct FakeModes final : DisplayModes {
    DisplayMode current;
    QList<DisplayMode> applied;
    DisplayMode Current() override { return current; }
    bool Apply(const DisplayMode& m) override
    {
        applied.append(m);
        current = m;
        return true;
    }
};

} // namespace

class TestSignalWatchdog : public QObject {
    Q_OBJECT
private slots:
    void decision_data()
    {
        QTest::addColumn<bool>("handled");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<int>("code"); // -1: nothing done
        QTest::newRow("taken up and ended") << true << true << -1;
        QTest::newRow("never taken up") << false << false << 128 + SIGTERM;
        QTest::newRow("taken up, exit stuck") << true << false << 128 + SIGTERM;
    }
    void decision()
    {
        QFETCH(bool, handled);
        QFETCH(bool, ended);
        QFETCH(int, code);
        QList<int> waits;
        bool restored = false;
        int endedWith = -1;
        SignalWatchdog::Steps steps;
        steps.waitHandled = [&](int ms) { waits << ms; return handled; };
        steps.waitEnded = [&](int ms) { waits << ms; return ended; };
        steps.restore = [&] { restored = true; };
        steps.end = [&](int c) { endedWith = c; };
        SignalWatchdog::AfterSignal(SIGTERM, {}, steps);
        QCOMPARE(endedWith, code);
        QCOMPARE(restored, code >= 0);
        QCOMPARE(waits.first(), 2000);
        if (handled)
            QCOMPARE(waits.last(), 10000);
    }

    void stuckProcessIsEnded()
    {
        // A child whose main thread never comes back to take the signal up.
        int restoredPipe[2];
        QCOMPARE(::pipe(restoredPipe), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            SignalWatchdog::Start({20, 20});
            SignalWatchdog::SetRestore([&] { [[maybe_unused]] ssize_t n = ::write(restoredPipe[1], "r", 1); });
            struct sigaction sa {};
            sa.sa_handler = [](int sig) { SignalWatchdog::Signalled(sig); };
            sigaction(SIGTERM, &sa, nullptr);
            [[maybe_unused]] ssize_t n = ::write(restoredPipe[1], "s", 1);
            for (;;)
                ::pause();
        }
        ::close(restoredPipe[1]);
        char c = 0;
        QCOMPARE(::read(restoredPipe[0], &c, 1), 1);
        QCOMPARE(c, 's');
        QCOMPARE(::kill(child, SIGTERM), 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 128 + SIGTERM);
        QCOMPARE(::read(restoredPipe[0], &c, 1), 1);
        QCOMPARE(c, 'r');
        ::close(restoredPipe[0]);
    }

    void modeBeforeTheFirstSwitchGoesBack_data()
    {
        QTest::addColumn<int>("nowWidth");
        QTest::addColumn<int>("nowHeight");
        QTest::addColumn<bool>("applied");
        QTest::newRow("still switched") << 1024 << 768 << true;
        QTest::newRow("already back") << 1920 << 1080 << false;
    }
    void modeBeforeTheFirstSwitchGoesBack()
    {
        QFETCH(int, nowWidth);
        QFETCH(int, nowHeight);
        QFETCH(bool, applied);
        FakeModes own;
        own.current = {nowWidth, nowHeight, 60, 0, true};
        WatchedDisplayModes::Restore(own, {1920, 1080, 60, 0, true});
        QCOMPARE(own.applied.size(), applied ? 1 : 0);
        if (applied)
            QCOMPARE(own.applied[0].width, 1920);
    }
};

QTEST_APPLESS_MAIN(TestSignalWatchdog)
#include "tst_signalwatchdog.moc"
