#pragma once
// What mirelo-server is asked to do, read from its arguments.
#include <QHostAddress>
#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action { Serve, AddTeacher, AddClass, AddChild, ExportCsv, Help, Fault };

    Action action = Action::Fault;
    QString dataDir;
    QString databaseUrl;
    QHostAddress listenAddress = QHostAddress(QHostAddress::LocalHost);
    quint16 listenPort = 8470;
    QString contentDir;     // the stroke font, stroke orders, textbooks, help page
    QString tlsCertificate; // PEM; with tlsKey the server speaks HTTPS
    QString tlsKey;
    QString teacher;        // --add-teacher, --add-class
    QString className;      // --add-class, --add-child, --export-csv
    QString childName;      // --add-child
    QString fault;          // what is wrong with the arguments
    QString helpText;

    static CommandLine Parse(const QStringList& arguments);
};
