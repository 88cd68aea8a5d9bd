// What mirelo-server makes of its arguments: the commands, the listening address, and the
// mistakes an administrator may type.
#include "CommandLine.h"

#include <QtTest>

// Feeds argument lists to CommandLine::Parse and checks the action and the fields that come back.
// parse_data() supplies the rows: arguments, the expected action and one string. parse() puts a
// program name in front, parses, and lets the action decide which fields that string is compared
// with. Rows share no state, so a new one can go anywhere in the table.
Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<QString>("detail"); // address:port, or the names, or part of the fault
        using A = CommandLine::Action;
        const QString d = QStringLiteral("--data");
        const QString dir = QStringLiteral("/srv/m");
        // Without --listen the loopback address is expected, which other machines cannot reach.
        QTest::newRow("serve, defaults") << QStringList{d, dir} << A::Serve << QStringLiteral("127.0.0.1:8470");
        QTest::newRow("serve on all") << QStringList{d, dir, QStringLiteral("--listen"), QStringLiteral("0.0.0.0:80")} << A::Serve
                                      << QStringLiteral("0.0.0.0:80");
        // The brackets keep the address's own colons apart from the port's. QHostAddress prints
        // the address without them, so the expected text is ::1 followed by :8470.
        QTest::newRow("IPv6") << QStringList{d, dir, QStringLiteral("--listen"), QStringLiteral("[::1]:8470")} << A::Serve
                              << QStringLiteral("::1:8470");
        QTest::newRow("add teacher") << QStringList{d, dir, QStringLiteral("--add-teacher"), QStringLiteral("王老师")} << A::AddTeacher
                                     << QStringLiteral("王老师");
        // Two values, teacher first, then class. parse() joins them with a slash, so swapped
        // values fail the row.
        QTest::newRow("add class") << QStringList{d, dir, QStringLiteral("--add-class"), QStringLiteral("王老师"), QStringLiteral("一班")}
                                   << A::AddClass << QStringLiteral("王老师/一班");
        QTest::newRow("add child") << QStringList{d, dir, QStringLiteral("--add-child"), QStringLiteral("一班"), QStringLiteral("小明")}
                                   << A::AddChild << QStringLiteral("一班/小明");
        QTest::newRow("export") << QStringList{d, dir, QStringLiteral("--export-csv"), QStringLiteral("一班")} << A::ExportCsv
                                << QStringLiteral("一班");
        // Help is accepted without --data. The detail stays empty because parse() looks for a
        // fixed word in the help text.
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << A::Help << QString();
        QTest::newRow("no data directory") << QStringList{QStringLiteral("--listen"), QStringLiteral("1.2.3.4:5")} << A::Fault
                                           << QStringLiteral("--data");
        // An address alone is a fault; the default port is not filled in.
        QTest::newRow("port missing") << QStringList{d, dir, QStringLiteral("--listen"), QStringLiteral("127.0.0.1")} << A::Fault
                                      << QStringLiteral("--listen");
        // 65535 is the largest port. Cut to 16 bits, 70000 would pass as 4464.
        QTest::newRow("port too large") << QStringList{d, dir, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:70000")} << A::Fault
                                        << QStringLiteral("--listen");
        // The listening address must be numeric; a name is refused, not looked up.
        QTest::newRow("host name") << QStringList{d, dir, QStringLiteral("--listen"), QStringLiteral("school:80")} << A::Fault
                                   << QStringLiteral("--listen");
        QTest::newRow("class without its name") << QStringList{d, dir, QStringLiteral("--add-class"), QStringLiteral("王老师")} << A::Fault
                                                << QStringLiteral("--add-class");
        // Each command has its value and would be valid alone, so the fault can only be the pair.
        QTest::newRow("two commands") << QStringList{d, dir, QStringLiteral("--add-teacher"), QStringLiteral("a"), QStringLiteral("--export-csv"),
                                                     QStringLiteral("b")}
                                      << A::Fault << QStringLiteral("one of");
        // The message has to name the option that is absent, not the one that was typed.
        QTest::newRow("certificate without key") << QStringList{d, dir, QStringLiteral("--tls-certificate"), QStringLiteral("c.pem")} << A::Fault
                                                 << QStringLiteral("--tls-key");
        QTest::newRow("unknown option") << QStringList{d, dir, QStringLiteral("--port"), QStringLiteral("80")} << A::Fault
                                        << QStringLiteral("port");
        // Serving is what happens when no command is given; the bare word is refused.
        QTest::newRow("stray argument") << QStringList{d, dir, QStringLiteral("serve")} << A::Fault << QStringLiteral("serve");
    }
    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(CommandLine::Action, action);
        QFETCH(QString, detail);
        // The list has the form of QCoreApplication::arguments(), with the program name first.
        const CommandLine c = CommandLine::Parse(QStringList{QStringLiteral("mirelo-server")} + args);
        // QCOMPARE leaves the function on a mismatch, so the switch below only runs for the action
        // that was really parsed.
        QCOMPARE(c.action, action);
        switch (action) {
        case CommandLine::Action::Serve:
            QCOMPARE(c.listenAddress.toString() + QLatin1Char(':') + QString::number(c.listenPort), detail);
            QCOMPARE(c.dataDir, QStringLiteral("/srv/m"));
            break;
        case CommandLine::Action::AddTeacher: QCOMPARE(c.teacher, detail); break;
        case CommandLine::Action::AddClass: QCOMPARE(c.teacher + QLatin1Char('/') + c.className, detail); break;
        case CommandLine::Action::AddChild: QCOMPARE(c.className + QLatin1Char('/') + c.childName, detail); break;
        case CommandLine::Action::ExportCsv: QCOMPARE(c.className, detail); break;
        case CommandLine::Action::Help: QVERIFY(c.helpText.contains(QLatin1String("--add-child"))); break;
        // Only a part of the message is fixed, so its wording may change around that part. A
        // failure prints the whole message.
        case CommandLine::Action::Fault: QVERIFY2(c.fault.contains(detail), qPrintable(c.fault)); break;
        }
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
