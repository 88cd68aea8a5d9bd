#include "CommandLine.h"

#include "AppPaths.h"
#include "InstallConfig.h"
#include "ProgramCaption.h"
#include "Profiles.h"
#include "RecordReport.h"

#include <QTextStream>

namespace CommandLine {

namespace {

struct Option {
    const char* name;
    QString Request::*value; // null: the picture's number
};

const Option kOptions[] = {
    {"--add-profile", &Request::name},  {"--remove-profile", &Request::name}, {"--code", &Request::code},
    {"--picture", nullptr},             {"--profile", &Request::profile},    {"--report", &Request::reportFile},
};

Request Refused(const QString& error)
{
    Request r;
    r.action = Action::Usage;
    r.error = error;
    return r;
}

// Sets the action once: a second one makes the request unclear.
bool TakeAction(Request& r, Action a)
{
    if (r.action != Action::Start)
        return false;
    r.action = a;
    return true;
}

} // namespace

QString Usage()
{
    return QStringLiteral(
        "usage: mirelo [--profile NAME]\n"
        "       mirelo --add-profile NAME [--code CODE] [--picture N]\n"
        "       mirelo --remove-profile NAME\n"
        "       mirelo --list-profiles\n"
        "       mirelo --report FILE [--profile NAME]\n"
        "       mirelo --help | --version\n");
}

Request Parse(const QStringList& args)
{
    Request r;
    QStringList seen;
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        QString inlineValue;
        bool hasInline = false;
        const int eq = arg.indexOf(QLatin1Char('='));
        if (arg.startsWith(QLatin1String("--")) && eq > 2) {
            inlineValue = arg.mid(eq + 1);
            arg.truncate(eq);
            hasInline = true;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            r.action = Action::Help; // wins over everything else on the line
            return r;
        }
        if (arg == QLatin1String("--version")) {
            r.action = Action::Version;
            return r;
        }
        if (arg == QLatin1String("--list-profiles")) {
            if (hasInline || !TakeAction(r, Action::ListProfiles))
                return Refused(QStringLiteral("--list-profiles takes no value and no other action"));
            seen << arg;
            continue;
        }
        const Option* option = nullptr;
        for (const Option& o : kOptions)
            if (arg == QLatin1String(o.name))
                option = &o;
        if (!option)
            continue; // Qt's, or nobody's
        if (seen.contains(arg))
            return Refused(arg + QStringLiteral(" is given twice"));
        seen << arg;
        QString value;
        if (hasInline) {
            value = inlineValue;
        } else {
            if (i + 1 >= args.size())
                return Refused(arg + QStringLiteral(" needs a value"));
            value = args[++i];
        }
        if (arg == QLatin1String("--add-profile") && !TakeAction(r, Action::AddProfile))
            return Refused(QStringLiteral("one action at a time"));
        if (arg == QLatin1String("--remove-profile") && !TakeAction(r, Action::RemoveProfile))
            return Refused(QStringLiteral("one action at a time"));
        if (arg == QLatin1String("--report") && !TakeAction(r, Action::Report))
            return Refused(QStringLiteral("one action at a time"));
        if (option->value) {
            r.*(option->value) = value;
        } else {
            bool ok = false;
            const int n = value.toInt(&ok);
            if (!ok || n < 1 || n > Profiles::kPictureCount)
                return Refused(Profiles::Describe(Profiles::Result::BadPicture));
            r.picture = n - 1;
        }
    }
    const bool adding = r.action == Action::AddProfile;
    if (!adding && (seen.contains(QStringLiteral("--code")) || seen.contains(QStringLiteral("--picture"))))
        return Refused(QStringLiteral("--code and --picture go with --add-profile"));
    if (seen.contains(QStringLiteral("--profile")) && r.action != Action::Start && r.action != Action::Report)
        return Refused(QStringLiteral("--profile goes with --report or alone"));
    if (r.action == Action::Report && r.reportFile.isEmpty())
        return Refused(QStringLiteral("--report needs a file name"));
    return r;
}

bool AnsweredAlone(const Request& request)
{
    return request.action == Action::Help || request.action == Action::Version
        || request.action == Action::Usage;
}

int AnswerAlone(const Request& request, QTextStream& out, QTextStream& err)
{
    switch (request.action) {
    case Action::Usage:
        err << "mirelo: " << request.error << "\n" << Usage();
        return 2;
    case Action::Help:
        out << "Mirelo " MIRELO_VERSION ": children put Chinese characters together from their strokes.\n"
            << Usage()
            << "\n"
               "  --profile NAME          start as that child, without the choice of child\n"
               "  --add-profile NAME      make a child's profile (--code: the classroom server's\n"
               "                          code of the child, --picture: 1 to 8)\n"
               "  --remove-profile NAME   take a child off the list (the child's files stay)\n"
               "  --list-profiles         the children of this computer\n"
               "  --report FILE           the learning report as one HTML file\n"
               "  --help, --version       this text, the version\n";
        return 0;
    case Action::Version:
        out << "mirelo " MIRELO_VERSION "\n";
        return 0;
    default:
        return 0;
    }
}

int Run(const Request& request, const AppPaths& paths, const QDate& today, QTextStream& out, QTextStream& err)
{
    Profiles profiles(paths.SharedStateDir());
    const auto failed = [&](const QString& what, Profiles::Result result) {
        err << "mirelo: " << what << ": " << Profiles::Describe(result) << "\n";
        return 1;
    };
    switch (request.action) {
    case Action::Start:
        return 0;
    case Action::Usage:
    case Action::Help:
    case Action::Version:
        return AnswerAlone(request, out, err);
    case Action::AddProfile: {
        Profiles::Profile made;
        const Profiles::Result r = profiles.Add(request.name, request.code, request.picture, &made);
        if (r != Profiles::Result::Ok)
            return failed(QStringLiteral("cannot add the child"), r);
        out << "added " << made.name << " (picture " << made.picture + 1 << ", folder " << profiles.FolderOf(made)
            << ")\n";
        return 0;
    }
    case Action::RemoveProfile: {
        const std::optional<Profiles::Profile> child = profiles.Find(request.name);
        const Profiles::Result r = profiles.Remove(request.name);
        if (r != Profiles::Result::Ok)
            return failed(QStringLiteral("cannot remove the child"), r);
        out << "removed " << child->name << "; the child's files stay in " << profiles.FolderOf(*child) << "\n";
        return 0;
    }
    case Action::ListProfiles:
        for (const Profiles::Profile& p : profiles.All())
            out << p.name << "\tpicture " << p.picture + 1 << "\tcode " << (p.code.isEmpty() ? QStringLiteral("-") : p.code)
                << "\t" << profiles.FolderOf(p) << "\n";
        return 0;
    case Action::Report: {
        QList<RecordReport::ChildFolder> children;
        if (!request.profile.isEmpty()) {
            const std::optional<Profiles::Profile> child = profiles.Find(request.profile);
            if (!child)
                return failed(QStringLiteral("no report"), Profiles::Result::NotFound);
            children.append({child->name, profiles.FolderOf(*child)});
        } else if (profiles.All().isEmpty()) {
            children.append({QString(), paths.SharedStateDir()});
        } else {
            for (const Profiles::Profile& p : profiles.All())
                children.append({p.name, profiles.FolderOf(p)});
        }
        return RecordReport::WriteFile(request.reportFile, children, paths.DataDir(),
                                       InstallConfig::Load(paths.ConfigFiles()).dbPassword, today);
    }
    }
    return 2;
}

} // namespace CommandLine
