// Mirelo: children assemble Chinese characters from their strokes.
#include "CTamoApp.h"
#include "FontSetup.h"
#include "RecordReport.h"
#include "WebSetup.h"

#include <QApplication>
#include <QDate>
#include <QDir>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // The program's fonts must be known before Qt reads the font configuration.
    FontSetup::RegisterProgramFonts(QDir::current().filePath(QStringLiteral("fonts")));

    // "--report FILE": the learning report as one HTML file, without a window.
    if (argc >= 2 && std::strcmp(argv[1], "--report") == 0) {
        if (argc != 3) {
            std::fprintf(stderr, "usage: mirelo --report FILE\n");
            return 2;
        }
        QCoreApplication app(argc, argv);
        return RecordReport::WriteFile(QString::fromLocal8Bit(argv[2]), QDir::currentPath(),
                                       QDir::currentPath(), QDate::currentDate());
    }
    CTamoApp::InstallSignalHandlers();
    // The web panel's own scheme, shared contexts and (as root only) its sandbox switch
    // must be set before the application exists.
    WebSetup::BeforeApplication();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirelo"));
    CTamoApp theApp;
    return theApp.InitInstance();
}
