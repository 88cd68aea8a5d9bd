#pragma once
// Helpers shared by the tests: a private program directory, fakes of the outside world.
#include "Clock.h"
#include "DisplayModes.h"
#include "MessageBoxes.h"
#include "Services.h"
#include "UrlOpener.h"
#include "Wait.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

// Virtual time: Sleep advances the clock and records each wait.
class FakeWait final : public Wait {
public:
    void Sleep(int ms) override
    {
        now += ms;
        waits.append(ms);
        if (onSleep)
            onSleep(now);
    }
    long long now = 0;
    QList<int> waits;
    std::function<void(long long)> onSleep;
};

class FakeClock final : public Clock {
public:
    std::time_t Now() override { return now; }
    std::time_t now = 1700000000;
};

class FakeMessageBoxes final : public MessageBoxes {
public:
    void Show(QWidget*, const QByteArray& text, const QByteArray& caption) override
    {
        shown.append({text, caption});
    }
    QList<std::pair<QByteArray, QByteArray>> shown;
};

class FakeDisplayModes final : public DisplayModes {
public:
    DisplayMode Current() override { return current; }
    bool Apply(const DisplayMode& mode) override
    {
        applied.append(mode);
        current = mode;
        return true;
    }
    DisplayMode current;
    QList<DisplayMode> applied;
};

class FakeUrlOpener final : public UrlOpener {
public:
    bool Open(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// All fakes together, handed to the main window as its services.
struct FakeServices {
    FakeWait wait;
    FakeClock clock;
    FakeMessageBoxes messages;
    FakeDisplayModes display;
    FakeUrlOpener browser;
    Services services()
    {
        Services s;
        s.wait = &wait;
        s.clock = &clock;
        s.messages = &messages;
        s.display = &display;
        s.browser = &browser;
        s.skipCredits = true;
        return s;
    }
};

// A fresh copy of the assembled program directory (without the executable) in a temporary
// folder; the current directory is changed to it for the object's life.
class ProgramDir {
public:
    ProgramDir();
    ~ProgramDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The 6,763 hanzi of GB2312 as GBK bytes, in code order.
QList<QByteArray> Gb2312Hanzi();

// Registers the assembled program directory's fonts; call before QApplication exists
// (use MIRELO_TEST_MAIN below).
void RegisterTestFonts();

// Defined by the web panel's library: the engine's set-up before QApplication. Weak, so a
// test without a web panel links without it and skips the call.
extern "C" void MireloWebBeforeApplication() __attribute__((weak));

#define MIRELO_TEST_MAIN(TestObject)                                                       \
    int main(int argc, char** argv)                                                        \
    {                                                                                      \
        RegisterTestFonts();                                                               \
        if (MireloWebBeforeApplication)                                                    \
            MireloWebBeforeApplication();                                                  \
        QApplication app(argc, argv);                                                      \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                           \
        TestObject tc;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                         \
        return QTest::qExec(&tc, argc, argv);                                              \
    }
