#include "FuzzSupport.h"

#include <QGuiApplication>

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "mirelo-fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}
