// Mirelo: children assemble Chinese characters from their strokes.
#include "CTamoApp.h"
#include "FontSetup.h"
#include "WebSetup.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char* argv[])
{
    // The web panel's engine refuses to start as root without this; users are not root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The program's fonts must be known before Qt reads the font configuration.
    FontSetup::RegisterProgramFonts(QDir::current().filePath(QStringLiteral("fonts")));
    CTamoApp::InstallSignalHandlers();
    // The web panel's own scheme and shared contexts must exist before the application.
    WebSetup::BeforeApplication();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirelo"));
    CTamoApp theApp;
    return theApp.InitInstance();
}
