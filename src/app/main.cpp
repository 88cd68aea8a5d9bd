// Mirelo: children assemble Chinese characters from their strokes.
#include "AppPaths.h"
#include "CTamoApp.h"
#include "FontSetup.h"
#include "RecordReport.h"
#include "WebSetup.h"

#include <QApplication>
#include <QDate>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // The user's own data directory (~/.local/share/mirelo) is named after the application.
    QCoreApplication::setApplicationName(QStringLiteral("mirelo"));
    // Where the data is read and the state written, decided once; the data directory
    // becomes the current directory.
    AppPaths::Install(AppPaths::Detect());
    // The program's fonts must be known before Qt reads the font configuration.
    FontSetup::RegisterProgramFonts(AppPaths::Current().DataFile(QStringLiteral("fonts")));

    // "--report FILE": the learning report as one HTML file, without a window.
    if (argc >= 2 && std::strcmp(argv[1], "--report") == 0) {
        if (argc != 3) {
            std::fprintf(stderr, "usage: mirelo --report FILE\n");
            return 2;
        }
        QCoreApplication app(argc, argv);
        const AppPaths paths = AppPaths::Current();
        return RecordReport::WriteFile(QString::fromLocal8Bit(argv[2]), paths.StateDir(),
                                       paths.DataDir(), QDate::currentDate());
    }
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
