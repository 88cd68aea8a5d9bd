#pragma once
// What adults ask of the program at the command line, without a window:
//   mirelo --add-profile NAME [--code CODE] [--picture N]
//   mirelo --remove-profile NAME
//   mirelo --list-profiles
//   mirelo --report FILE [--profile NAME]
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

enum class Action { Start, AddProfile, RemoveProfile, ListProfiles, Report, Usage };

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

// Carries out a request other than Start with the paths of the run, writing what adults
// read to out and err; returns the process exit code (0 done, 1 failed, 2 usage).
int Run(const Request& request, const AppPaths& paths, const QDate& today, QTextStream& out, QTextStream& err);

QString Usage();

} // namespace CommandLine
