// Mirelo: children assemble Chinese characters from their strokes.
#include "CTamoApp.h"
#include "FontSetup.h"
#include "InstallConfig.h"
#include "MediaControl.h"
#include "PinyinIndex.h"
#include "Speech.h"
#include "StrokeOrderDb.h"
#include "WebSetup.h"

#include <QApplication>
#include <QDir>

#include <thread>

int main(int argc, char* argv[])
{
    // The stroke-order database's key takes tens of milliseconds to derive: that work runs
    // beside the start-up, and the first character's lookup finds the connection open.
    StrokeOrderDb::OpenInBackground(QByteArrayLiteral("hz.mdb"),
                                    InstallConfig::FromCurrentDirectory().dbPassword);
    // So do the sound engine's and the voice's loading and the pinyin dictionary's index,
    // which the window needs only once its web panel is on its way.
    std::thread engines([] {
        MediaControl::StartEngine();
        Speech::LoadEngine();
        PinyinIndex::Resource();
    });
    // The program's fonts must be known before Qt reads the font configuration.
    FontSetup::RegisterProgramFonts(QDir::current().filePath(QStringLiteral("fonts")));
    CTamoApp::InstallSignalHandlers();
    // The web panel's own scheme, shared contexts and (as root only) its sandbox switch
    // must be set before the application exists.
    WebSetup::BeforeApplication();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirelo"));
    CTamoApp theApp;
    const int result = theApp.InitInstance();
    engines.join();
    return result;
}
