// Mirelo: children assemble Chinese characters from their strokes.
#include "AppPaths.h"
#include "CTamoApp.h"
#include "FontSetup.h"
#include "WebSetup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The user's own data directory (~/.local/share/mirelo) is named after the application.
    QCoreApplication::setApplicationName(QStringLiteral("mirelo"));
    // Where the data is read and the state written, decided once; the data directory
    // becomes the current directory.
    AppPaths::Install(AppPaths::Detect());
    // The program's fonts must be known before Qt reads the font configuration.
    FontSetup::RegisterProgramFonts(AppPaths::Current().DataFile(QStringLiteral("fonts")));
    CTamoApp::InstallSignalHandlers();
    // The web panel's own scheme, shared contexts and (as root only) its sandbox switch
    // must be set before the application exists.
    WebSetup::BeforeApplication();

    QApplication app(argc, argv);
    // Wayland compositors match the window to its menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(MIRELO_APP_ID));
    CTamoApp theApp;
    return theApp.InitInstance();
}
