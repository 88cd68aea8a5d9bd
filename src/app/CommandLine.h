#pragma once
// What adults ask of the program at the command line, without a window:
//   mirelo --add-profile NAME [--code CODE] [--picture N]
//   mirelo --remove-profile NAME
//   mirelo --list-profiles
//   mirelo --report FILE [--profile NAME]
//   mirelo --help | --version
// and how the window starts:
//   mirelo [--profile NAME]
// Each option takes its value as the next argument or after '=' ("--code=17"). Arguments
// that are none of these are left to Qt.
#include <QDate>
#include <QString>
#include <QStringList>

class AppPaths;
class QTextStream;

namespace CommandLine {

enum class Action { Start, AddProfile, RemoveProfile, ListProfiles, Report, Usage, Help, Version };

struct Request {
    Action action = Action::Start;
    QString name;       // --add-profile, --remove-profile
    QString code;       // --code
    int picture = -1;   // --picture, from 0; -1: the first free one
    QString profile;    // --profile
    QString reportFile; // --report
    QString error;      // Usage: what is wrong
};

// args: the arguments after the program's name.
Request Parse(const QStringList& args);

// True for the requests answered from the program alone (help, version, a usage error):
// they need neither the data, nor the settings, nor a display.
bool AnsweredAlone(const Request& request);
// Answers such a request: 0, or 2 for a usage error.
int AnswerAlone(const Request& request, QTextStream& out, QTextStream& err);

// Carries out a request other than Start with the paths of the run, writing what adults
// read to out and err; returns the process exit code (0 done, 1 failed, 2 usage).
int Run(const Request& request, const AppPaths& paths, const QDate& today, QTextStream& out, QTextStream& err);

QString Usage();

} // namespace CommandLine
