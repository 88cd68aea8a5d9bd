#pragma once
// Helpers shared by the tests: a private program directory, fakes of the outside world.
#include "Clock.h"
#include "DisplayModes.h"
#include "MessageBoxes.h"
#include "Scheduler.h"
#include "Services.h"
#include "UrlOpener.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

// Virtual time for timed sequences: nothing runs until the test advances the time.
class FakeScheduler final : public Scheduler {
public:
    void Start(int ms, std::function<void()> fn) override
    {
        m_pending = std::move(fn);
        due = now + (ms > 0 ? ms : 0);
        waits.append(ms);
    }
    void Stop() override { m_pending = nullptr; }
    bool Pending() const { return static_cast<bool>(m_pending); }
    // Advances the time by ms, running each call that falls due on the way.
    void Advance(long long ms)
    {
        const long long end = now + ms;
        while (m_pending && due <= end)
            RunNext();
        now = end;
    }
    // Runs calls until none is pending; false if they never stop coming.
    bool RunAll(int limit = 100000)
    {
        while (m_pending && limit-- > 0)
            RunNext();
        return !m_pending;
    }
    long long now = 0;
    long long due = 0;
    QList<int> waits;

private:
    void RunNext()
    {
        now = due;
        std::function<void()> fn = std::move(m_pending);
        m_pending = nullptr;
        fn();
    }
    std::function<void()> m_pending;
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

// Every dialog is answered at once; menus and file dialogs as the test says.
class FakeDialogs final : public Dialogs {
public:
    int Run(QDialog& dialog) override { return run ? run(dialog) : 0; }
    int PopUp(QWidget*, const QList<MenuItem>& items, const QPoint& at) override
    {
        return popUp ? popUp(items, at) : 0;
    }
    QString OpenFile(QWidget*, const FileRequest& request) override
    {
        return openFile ? openFile(request) : QString();
    }
    std::function<int(QDialog&)> run;
    std::function<int(const QList<MenuItem>&, const QPoint&)> popUp;
    std::function<QString(const FileRequest&)> openFile;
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
    FakeScheduler scheduler;
    FakeScheduler effects;
    FakeClock clock;
    FakeMessageBoxes messages;
    FakeDialogs dialogs;
    FakeDisplayModes display;
    FakeUrlOpener browser;
    Services services()
    {
        Services s;
        s.scheduler = &scheduler;
        s.effects = &effects;
        s.clock = &clock;
        s.messages = &messages;
        s.dialogs = &dialogs;
        s.display = &display;
        s.browser = &browser;
        s.skipCredits = true;
        return s;
    }
};

// Whether a file of the assembled program directory (a path relative to it) is one a run
// of the program from the build writes for its user: settings, progress, preferences, the
// learning record, the review book and the children's profiles. Copies of the directory
// leave them out, so a child who played with ./run.sh does not change what tests see.
bool IsRunState(const QString& relative);

// A fresh copy of the assembled program directory (without the executable and without
// what a run left in it) in a temporary folder; the current directory is changed to it for
// the object's life.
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

// A path a reader must refuse, by kind: "fifo" and "directory" are made at path, "empty"
// makes an empty file there, "missing" leaves path absent; a kind that starts with '/' (a
// device such as /dev/zero) is itself the path. Returns the path to read.
QString SpecialFile(const QString& kind, const QString& path);

// A file's bytes (empty when it cannot be read), and a file written with its folders
// (false when it cannot be).
QByteArray ReadWholeFile(const QString& path);
bool WriteWholeFile(const QString& path, const QByteArray& bytes);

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
