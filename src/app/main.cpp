// Mirelo: children assemble Chinese characters from their strokes.
#include "CTamoApp.h"
#include "FontSetup.h"
#include "WebSetup.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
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
