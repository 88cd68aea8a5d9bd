// Mirelo: children assemble Chinese characters from their strokes.
#include "AppPaths.h"
#include "MireloApplication.h"
#include "FontSetup.h"
#include "Gbk.h"
#include "InstallConfig.h"
#include "MediaControl.h"
#include "MessageBoxes.h"
#include "ProgramCaption.h"
#include "PinyinIndex.h"
#include "RecordReport.h"
#include "SignalWatchdog.h"
#include "Speech.h"
#include "StateNotices.h"
#include "StrokeOrderDb.h"
#include "WebSetup.h"

#include <QApplication>
#include <QDate>

#include <cstdio>
#include <cstring>

#include <thread>

int main(int argc, char* argv[])
{
    // The user's own data directory (~/.local/share/mirelo) is named after the application.
    QCoreApplication::setApplicationName(QStringLiteral("mirelo"));
    // Where the data is read and the state written, decided once; the data directory
    // becomes the current directory.
    AppPaths::Install(AppPaths::Detect());
    const AppPaths paths = AppPaths::Current();
    // The program's fonts must be known before Qt reads the font configuration.
    FontSetup::RegisterProgramFonts(paths.DataFile(QStringLiteral("fonts")));

    // "--report FILE": the learning report as one HTML file, without a window.
    if (argc >= 2 && std::strcmp(argv[1], "--report") == 0) {
        if (argc != 3) {
            std::fprintf(stderr, "usage: mirelo --report FILE\n");
            return 2;
        }
        QCoreApplication app(argc, argv);
        // The database key, like every installation setting, comes from where the run's
        // paths say (the system's and the user's settings when installed).
        return RecordReport::WriteFile(QString::fromLocal8Bit(argv[2]), paths.StateDir(), paths.DataDir(),
                                       InstallConfig::Load(paths.ConfigFiles()).dbPassword,
                                       QDate::currentDate());
    }
    // The stroke-order database's key takes tens of milliseconds to derive: that work runs
    // beside the start-up, and the first character's lookup finds the connection open.
    StrokeOrderDb::OpenInBackground(Gbk::FromUnicode(paths.DataFile(QStringLiteral("hz.mdb"))),
                                    InstallConfig::Load(paths.ConfigFiles()).dbPassword);
    // So do the sound engine's and the voice's loading and the pinyin dictionary's index,
    // which the window needs only once its web panel is on its way.
    std::thread engines([] {
        MediaControl::StartEngine();
        Speech::LoadEngine();
        PinyinIndex::Resource();
    });
    MireloApplication::InstallSignalHandlers();
    // A signal the event loop cannot take up still ends the program (SignalWatchdog).
    SignalWatchdog::Start();
    // The web panel's own scheme, shared contexts and (as root only) its sandbox switch
    // must be set before the application exists.
    WebSetup::BeforeApplication();

    QApplication app(argc, argv);
    // Wayland compositors match the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(MIRELO_APP_ID));
    // Progress, settings and results would be lost without a word until the exit.
    if (!AppPaths::CanWriteState(paths))
        QtMessageBoxes().Show(nullptr, Gbk::FromUnicode(StateNotices::FolderText(paths.StateDir())),
                              QByteArrayLiteral(MIRELO_CAPTION));
    MireloApplication theApp;
    const int result = theApp.run();
    // Start-up may end before the threads beside it have: they go before the statics do.
    engines.join();
    StrokeOrderDb::FinishBackground();
    return result;
}
