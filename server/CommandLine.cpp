#include "CommandLine.h"

#include <QCommandLineParser>

CommandLine CommandLine::Parse(const QStringList& arguments)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "The classroom server of Mirelo: answers the web panel's pages, keeps every child's\n"
        "results and shows them to the teacher (http://ADDRESS:PORT/teacher/).\n"
        "Reads a password from standard input with --add-teacher; logs to standard error."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this text."));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("The data directory (SQLite store)."), QStringLiteral("DIR"));
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Where to listen (default 127.0.0.1:8470)."),
                                    QStringLiteral("ADDRESS:PORT"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("A PostgreSQL database instead of SQLite: postgresql://user:password@host:port/name"),
                                      QStringLiteral("URL"));
    const QCommandLineOption content(QStringLiteral("content"),
                                     QStringLiteral("The folder of the stroke font, stroke orders and help page (default: installed with the server)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption cert(QStringLiteral("tls-certificate"), QStringLiteral("Serve HTTPS with this PEM certificate (chain)."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption key(QStringLiteral("tls-key"), QStringLiteral("The PEM private key of the certificate."), QStringLiteral("FILE"));
    const QCommandLineOption addTeacher(QStringLiteral("add-teacher"),
                                        QStringLiteral("Adds a teacher account (or sets its password); the password is read from standard input."),
                                        QStringLiteral("NAME"));
    const QCommandLineOption addClass(QStringLiteral("add-class"), QStringLiteral("Adds the class CLASS (the argument after) to TEACHER."),
                                      QStringLiteral("TEACHER"));
    const QCommandLineOption addChild(QStringLiteral("add-child"),
                                      QStringLiteral("Adds the child NAME (the argument after) to CLASS and prints its code."),
                                      QStringLiteral("CLASS"));
    const QCommandLineOption exportCsv(QStringLiteral("export-csv"), QStringLiteral("Writes the results of CLASS as CSV to standard output."),
                                       QStringLiteral("CLASS"));
    p.addOptions({help, data, listen, database, content, cert, key, addTeacher, addClass, addChild, exportCsv});
    p.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The class name of --add-class, the child's name of --add-child."),
                            QStringLiteral("[NAME]"));

    CommandLine c;
    c.helpText = p.helpText();
    auto fail = [&](const QString& why) {
        c.action = Action::Fault;
        c.fault = why;
        return c;
    };
    if (!p.parse(arguments))
        return fail(p.errorText());
    if (p.isSet(help)) {
        c.action = Action::Help;
        return c;
    }
    c.dataDir = p.value(data);
    c.databaseUrl = p.value(database);
    c.contentDir = p.value(content);
    c.tlsCertificate = p.value(cert);
    c.tlsKey = p.value(key);
    if (c.dataDir.isEmpty())
        return fail(QStringLiteral("--data DIR is needed"));
    if (c.tlsCertificate.isEmpty() != c.tlsKey.isEmpty())
        return fail(QStringLiteral("--tls-certificate and --tls-key go together"));
    if (p.isSet(listen)) {
        const QString value = p.value(listen);
        const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
        bool portOk = false;
        const uint port = colon < 0 ? 0 : value.mid(colon + 1).toUInt(&portOk);
        QString host = colon < 0 ? QString() : value.left(colon);
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        const QHostAddress address(host);
        if (!portOk || port > 65535 || address.isNull())
            return fail(QStringLiteral("--listen wants ADDRESS:PORT, such as 127.0.0.1:8470 or 0.0.0.0:80"));
        c.listenAddress = address;
        c.listenPort = static_cast<quint16>(port);
    }
    const QStringList rest = p.positionalArguments();
    const int actions = int(p.isSet(addTeacher)) + int(p.isSet(addClass)) + int(p.isSet(addChild)) + int(p.isSet(exportCsv));
    if (actions > 1)
        return fail(QStringLiteral("one of --add-teacher, --add-class, --add-child, --export-csv at a time"));
    auto oneName = [&](QString& into) {
        if (rest.size() != 1 || rest.first().trimmed().isEmpty())
            return false;
        into = rest.first().trimmed();
        return true;
    };
    if (p.isSet(addTeacher)) {
        c.action = Action::AddTeacher;
        c.teacher = p.value(addTeacher).trimmed();
    } else if (p.isSet(addClass)) {
        c.action = Action::AddClass;
        c.teacher = p.value(addClass).trimmed();
        if (!oneName(c.className))
            return fail(QStringLiteral("--add-class TEACHER CLASS"));
    } else if (p.isSet(addChild)) {
        c.action = Action::AddChild;
        c.className = p.value(addChild).trimmed();
        if (!oneName(c.childName))
            return fail(QStringLiteral("--add-child CLASS NAME"));
    } else if (p.isSet(exportCsv)) {
        c.action = Action::ExportCsv;
        c.className = p.value(exportCsv).trimmed();
    } else {
        c.action = Action::Serve;
    }
    if (c.action != Action::Serve && c.action != Action::ExportCsv && c.action != Action::AddTeacher && rest.size() != 1)
        return fail(QStringLiteral("one name after the option"));
    if ((c.action == Action::Serve || c.action == Action::ExportCsv || c.action == Action::AddTeacher) && !rest.isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(rest.first()));
    if ((c.action == Action::AddTeacher && c.teacher.isEmpty()) || (c.action == Action::ExportCsv && c.className.isEmpty()))
        return fail(QStringLiteral("a name is needed"));
    return c;
}
