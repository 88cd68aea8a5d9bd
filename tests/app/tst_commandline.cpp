// What the program answers at the command line on a machine without a display: help, the
// version and a mistyped line come back at once, with no window system asked for.
#include "ProgramCaption.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void answeredWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "usage: mirelo" << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "--report FILE" << "";
        QTest::newRow("help after another option") << QStringList{"--profile", "Bo", "--help"} << 0 << "usage: mirelo" << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "mirelo " MIRELO_VERSION "\n" << "";
        QTest::newRow("a value missing") << QStringList{"--profile"} << 2 << "" << "--profile needs a value";
    }
    void answeredWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
            env.remove(QString::fromLatin1(name));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QDir(QStringLiteral(MIRELO_PROGRAM_DIR)).filePath(QStringLiteral("mirelo")), arguments);
        QVERIFY(program.waitForFinished(30000));
        const QString printed = QString::fromUtf8(program.readAllStandardOutput());
        const QString complained = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        if (out.isEmpty())
            QCOMPARE(printed, QString());
        else
            QVERIFY2(printed.contains(out), qPrintable(printed));
        if (err.isEmpty())
            QCOMPARE(complained, QString()); // no platform plug-in was ever looked for
        else
            QVERIFY2(complained.contains(err), qPrintable(complained));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
