// Mirelo: children assemble Chinese characters from their strokes.
#include "CTamoApp.h"
#include "FontSetup.h"
#include "InstallConfig.h"
#include "StrokeOrderDb.h"
#include "WebSetup.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    // The stroke-order database's key takes tens of milliseconds to derive: that work runs
    // beside the start-up, and the first character's lookup finds the connection open.
    StrokeOrderDb::OpenInBackground(QByteArrayLiteral("hz.mdb"),
                                    InstallConfig::FromCurrentDirectory().dbPassword);
    // The program's fonts must be known before Qt reads the font configuration.
    FontSetup::RegisterProgramFonts(QDir::current().filePath(QStringLiteral("fonts")));
    CTamoApp::InstallSignalHandlers();
    // The web panel's own scheme, shared contexts and (as root only) its sandbox switch
    // must be set before the application exists.
    WebSetup::BeforeApplication();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirelo"));
    CTamoApp theApp;
    return theApp.InitInstance();
}
