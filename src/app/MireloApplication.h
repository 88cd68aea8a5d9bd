#pragma once
// The application: runs the main window modally and ends when it closes. A termination
// signal runs the main window's exit sequence, so progress is saved and the display mode
// put back however the program ends.
#include "CharacterSources.h"

#include <QObject>
#include <QString>

class MainWindow;
class ProfilePicker;
class QSocketNotifier;
struct Services;

class MireloApplication : public QObject {
    Q_OBJECT
public:
    // sources: the character data every window reads (null ones: each window's own).
    explicit MireloApplication(CharacterSources sources = {}) : m_sources(std::move(sources)) {}

    // Runs the program with the paths installed at start-up (AppPaths); returns the
    // process exit code. With children's profiles the child named by profileName plays, or
    // the only child, or the one chosen in the picker; a change of child goes back to the
    // picker and starts the window again with the next child's files.
    int run(const QString& profileName = {});
    // The same with the given services (tests); the picker and the window run through
    // services.dialogs.
    int run(const QString& profileName, const Services& services);

    // SIGTERM, SIGINT and SIGHUP are turned into a call of the exit sequence.
    static bool InstallSignalHandlers();

private:
    void OnSignal();

    CharacterSources m_sources;
    MainWindow* m_pMainWnd = nullptr;
    ProfilePicker* m_pPicker = nullptr;
    bool m_bEnding = false; // a termination signal came
    QSocketNotifier* m_notifier = nullptr;
};
