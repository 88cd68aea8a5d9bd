// Mirelo: children assemble Chinese characters from their strokes.
#include "AppPaths.h"
#include "ChineseTranslations.h"
#include "CommandLine.h"
#include "MireloApplication.h"
#include "FontSetup.h"
#include "Gbk.h"
#include "InstallConfig.h"
#include "QtMessageBoxes.h"
#include "SoundService.h"
#include "ProgramCaption.h"
#include "PinyinIndex.h"
#include "Profiles.h"
#include "SignalWatchdog.h"
#include "Speech.h"
#include "StateNotices.h"
#include "StrokeOrderDb.h"
#include "WebSetup.h"
#include "X11SendBuffer.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>

#include <thread>

int main(int argc, char* argv[])
{
    // The user's own data directory (~/.local/share/mirelo) is named after the application.
    QCoreApplication::setApplicationName(QStringLiteral("mirelo"));
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    CommandLine::Request request = CommandLine::Parse(args);
    // Help, the version and a mistyped line are answered before anything is looked for,
    // so they work without a display or the program's data.
    if (CommandLine::AnsweredAlone(request)) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        return CommandLine::AnswerAlone(request, out, err);
    }
    // A report's file is named from where the adult is, before the data directory becomes
    // the current one.
    if (!request.reportFile.isEmpty())
        request.reportFile = QFileInfo(request.reportFile).absoluteFilePath();
    // Where the data is read and the state written, decided once; the data directory
    // becomes the current directory.
    AppPaths::Install(AppPaths::Detect());
    const AppPaths paths = AppPaths::Current();
    // The program's fonts must be known before Qt reads the font configuration.
    FontSetup::RegisterProgramFonts(paths.DataFile(QStringLiteral("fonts")));

    // The adults' requests: children's profiles and the learning report, without a window.
    if (request.action != CommandLine::Action::Start) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return CommandLine::Run(request, paths, QDate::currentDate(), out, err);
    }
    // "--profile NAME": that child plays from the start, without the choice of child.
    if (!request.profile.isEmpty() && !Profiles(paths.SharedStateDir()).Find(request.profile)) {
        QTextStream(stderr) << "mirelo: --profile " << request.profile << ": "
                            << Profiles::Describe(Profiles::Result::NotFound) << "\n";
        return 2;
    }
    // The web panel's own scheme, shared contexts and (as root only) its sandbox switch
    // must be set before the application exists. It sets environment variables: before
    // any thread starts, as the sound engine reads the environment as it starts (a read
    // while the environment grows can read freed memory).
    WebSetup::BeforeApplication();
    // The hint repaints one small part of the window ten times a second. Through shared
    // memory Qt first waits for the X server to finish reading the part it sent last time
    // (a round trip that wakes two threads); sent on the connection, the pixels need no
    // wait. Set before the platform is loaded (and before any thread); an explicit setting
    // is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // The stroke-order database's key takes tens of milliseconds to derive: that work runs
    // beside the start-up, and the first character's lookup finds the connection open.
    CharacterSources sources;
    sources.strokeOrders = std::make_shared<StrokeOrderDb>();
    sources.strokeOrders->OpenInBackground(Gbk::FromUnicode(paths.DataFile(QStringLiteral("hz.mdb"))),
                                           InstallConfig::Load(paths.ConfigFiles()).dbPassword);
    auto pinyin = std::make_shared<PinyinIndex::Lazy>();
    sources.pinyin = pinyin;
    MireloApplication::InstallSignalHandlers();
    // A signal the event loop cannot take up still ends the program (SignalWatchdog).
    SignalWatchdog::Start();

    QApplication app(argc, argv);
    // The sound engine's and the voice's loading and the pinyin dictionary's index run
    // beside the start-up too; the window needs them only once its web panel is on its
    // way. They start once the application is made: beside its construction they slowed
    // it by more than their own time (both load libraries, which the loader does one at a
    // time), and the construction still changes the environment (the platform plug-in).
    std::thread engines([pinyin] {
        // The accessibility bridge, which the first widget's text starts, waits for the
        // session bus (without one, for the bus library's try to launch one): the connection
        // it will share is made here, beside the application's first steps.
        QDBusConnection::sessionBus();
        SoundService::startEngine();
        Speech::LoadEngine();
        pinyin->get();
    });
    X11SendBuffer::Widen(app);
    ChineseTranslations::Install(app);
    // Wayland compositors match the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(MIRELO_APP_ID));
    // Progress, settings and results would be lost without a word until the exit.
    if (!AppPaths::CanWriteState(paths))
        QtMessageBoxes().Show(nullptr, Gbk::FromUnicode(StateNotices::FolderText(paths.StateDir())),
                              QByteArrayLiteral(MIRELO_CAPTION));
    MireloApplication theApp(sources);
    const int result = theApp.run(request.profile);
    // Start-up may end before the threads beside it have: they go before the statics do.
    engines.join();
    sources.strokeOrders->FinishBackground();
    return result;
}
