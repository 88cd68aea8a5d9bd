// mirelo-server: serves the web panel's pages and the teachers' dashboard, or runs one
// administration command on the same data and exits.
#include "CommandLine.h"
#include "Csv.h"
#include "Secrets.h"
#include "Server.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "mirelo-server: %s\n", qUtf8Printable(message));
    return 1;
}

// The one class of that name, or an error when there is none or there are several.
std::optional<Store::Class> OneClass(Store& store, const QString& name, QString* error)
{
    const QList<Store::Class> classes = store.ClassesNamed(name);
    if (classes.size() == 1)
        return classes.first();
    *error = classes.isEmpty() ? QStringLiteral("no class %1").arg(name)
                               : QStringLiteral("several classes are named %1").arg(name);
    return std::nullopt;
}

int AddTeacher(Store& store, const QString& name)
{
    if (Dashboard::CleanName(name) != name)
        return Fail(QStringLiteral("a teacher's name is 1 to 40 characters"));
    std::string line;
    std::getline(std::cin, line);
    const QByteArray password = QByteArray::fromStdString(line).trimmed();
    if (password.size() < 8)
        return Fail(QStringLiteral("the password (standard input) needs 8 characters or more"));
    const QByteArray hash = Secrets::HashPassword(password);
    if (hash.isEmpty())
        return Fail(QStringLiteral("cannot hash the password"));
    if (const auto existing = store.TeacherByName(name)) {
        if (!store.SetPassword(existing->id, hash))
            return Fail(store.LastError());
        std::fprintf(stderr, "mirelo-server: new password for %s\n", qUtf8Printable(name));
        return 0;
    }
    if (!store.AddTeacher(name, hash))
        return Fail(store.LastError());
    std::fprintf(stderr, "mirelo-server: teacher %s added\n", qUtf8Printable(name));
    return 0;
}

int Run(const CommandLine& c, Server& server)
{
    Store& store = server.GetStore();
    QString error;
    switch (c.action) {
    case CommandLine::Action::AddTeacher:
        return AddTeacher(store, c.teacher);
    case CommandLine::Action::AddClass: {
        const auto teacher = store.TeacherByName(c.teacher);
        if (!teacher)
            return Fail(QStringLiteral("no teacher %1").arg(c.teacher));
        if (Dashboard::CleanName(c.className).isEmpty() || !store.AddClass(teacher->id, Dashboard::CleanName(c.className)))
            return Fail(QStringLiteral("cannot add the class %1 (empty, too long or there already)").arg(c.className));
        return 0;
    }
    case CommandLine::Action::AddChild: {
        const auto cls = OneClass(store, c.className, &error);
        if (!cls)
            return Fail(error);
        const QString name = Dashboard::CleanName(c.childName);
        const auto child = name.isEmpty() ? std::nullopt : store.AddChild(cls->id, name);
        if (!child)
            return Fail(QStringLiteral("cannot add the child %1").arg(c.childName));
        std::printf("%s\n", qUtf8Printable(child->code));
        return 0;
    }
    case CommandLine::Action::ExportCsv: {
        const auto cls = OneClass(store, c.className, &error);
        if (!cls)
            return Fail(error);
        const QByteArray csv = Csv::ClassResults(store, cls->id);
        std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout);
        return 0;
    }
    default:
        return Fail(QStringLiteral("nothing to do"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mirelo-server"));
    const CommandLine c = CommandLine::Parse(QCoreApplication::arguments());
    if (c.action == CommandLine::Action::Help) {
        std::fputs(qUtf8Printable(c.helpText), stdout);
        return 0;
    }
    if (c.action == CommandLine::Action::Fault) {
        std::fprintf(stderr, "mirelo-server: %s\n\n%s", qUtf8Printable(c.fault), qUtf8Printable(c.helpText));
        return 2;
    }
    if (!Secrets::Init())
        return Fail(QStringLiteral("libsodium cannot start"));
    Server server;
    if (!server.Open(c))
        return 1;
    if (c.action != CommandLine::Action::Serve)
        return Run(c, server);
    if (!server.Listen(c))
        return 1;
    // A stop request (systemd, Ctrl-C) may end the process anywhere: a result is answered
    // only once it is committed, so nothing answered is lost.
    return app.exec();
}
