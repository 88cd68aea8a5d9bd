#pragma once
// The application: runs the main window modally and ends when it closes. A termination
// signal runs the main window's exit sequence, so progress is saved and the display mode
// put back however the program ends.
#include <QObject>

class MainWindow;
class QSocketNotifier;

class MireloApplication : public QObject {
    Q_OBJECT
public:
    // Runs the program with the paths installed at start-up (AppPaths); returns the
    // process exit code.
    int run();

    // SIGTERM, SIGINT and SIGHUP are turned into a call of the exit sequence.
    static bool InstallSignalHandlers();

private:
    void OnSignal();

    MainWindow* m_pMainWnd = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};
