// The real program started on bad files, as classrooms meet them: either it says what is
// missing and where, and ends with a failing exit code, or it starts with the stated
// fallback. Whatever is on the screen, a SIGTERM ends it at once.
#include "Gbk.h"
#include "ProgressFile.h"
#include "RealProgram.h"
#include "SettingsRecord.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <climits>
#include <csignal>
#include <functional>

namespace {

QByteArray AppDir(const ProgramDir& dir) { return Gbk::FromUnicode(dir.path()); }

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The settings of a returning child: the usual switches, no music, these paths.
void WriteSettings(const ProgramDir& dir, const SettingsPaths& p)
{
    SettingsRecord r = SettingsFile::Empty();
    r.nShowUnderlay = r.nShowSample = r.nShowGrid = r.nHint = r.nShowPinyin = 1;
    SettingsFile::SetPaths(r, p, {});
    QVERIFY(SettingsFile::Write(dir.file(QStringLiteral("tamocf.cfg")), r));
}

// A returning child on the default textbook at lesson 1.
void Returning(const ProgramDir& dir, const SettingsPaths& p, int32_t lesson = 1)
{
    WriteSettings(dir, p);
    ProgressFile::Write(dir.file(QStringLiteral("xxjd.cfg")), ProgressFile::MakeRecord(p.book, lesson));
}

int32_t StoredLesson(const ProgramDir& dir, const QByteArray& book)
{
    int32_t lesson = INT_MIN;
    ProgressFile::FindFirst(dir.file(QStringLiteral("xxjd.cfg")),
                            [&](const QByteArray& path) { return path == book; }, &lesson);
    return lesson;
}

using Prepare = std::function<void(ProgramDir&)>;

} // namespace
Q_DECLARE_METATYPE(Prepare)

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void badInput_data();
    void badInput();
    void signalWhileStarting();
};

void TestStartup::badInput_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QString>("message"); // what standard error must say; empty: nothing
    QTest::addColumn<int>("exitCode");     // 1: start-up could not go on
    // After the SIGTERM, on the files: empty, or what must hold.
    QTest::addColumn<std::function<bool(ProgramDir&)>>("after");

    auto defaults = [](ProgramDir& d) { return SettingsFile::Defaults(AppDir(d)); };
    auto returning = [defaults](ProgramDir& d) { Returning(d, defaults(d)); };
    const std::function<bool(ProgramDir&)> nothing;
    const QString noDatabase = QStringLiteral("打不开笔顺数据库");

    QTest::newRow("hz.mdb missing") << Prepare([=](ProgramDir& d) { returning(d); QFile::remove(d.file("hz.mdb")); })
                                    << noDatabase << 1 << nothing;
    QTest::newRow("hz.mdb empty") << Prepare([=](ProgramDir& d) { returning(d); WriteBytes(d.file("hz.mdb"), {}); })
                                  << noDatabase << 1 << nothing;
    QTest::newRow("hz.mdb garbage") << Prepare([=](ProgramDir& d) {
        returning(d);
        WriteBytes(d.file("hz.mdb"), QByteArray(4096, '\x5a'));
    }) << noDatabase << 1 << nothing;
    QTest::newRow("hz.mdb a directory") << Prepare([=](ProgramDir& d) {
        returning(d);
        QFile::remove(d.file("hz.mdb"));
        QDir(d.path()).mkdir(QStringLiteral("hz.mdb"));
    }) << noDatabase << 1 << nothing;
    QTest::newRow("mirelo.conf missing") << Prepare([=](ProgramDir& d) { returning(d); QFile::remove(d.file("mirelo.conf")); })
                                         << QStringLiteral("读不出安装设置文件") << 1 << nothing;
    QTest::newRow("mirelo.conf unreadable") << Prepare([=](ProgramDir& d) {
        // A directory in its place: unreadable for every user, root too.
        returning(d);
        QFile::remove(d.file("mirelo.conf"));
        QDir(d.path()).mkdir(QStringLiteral("mirelo.conf"));
    }) << QStringLiteral("读不出安装设置文件") << 1 << nothing;
    QTest::newRow("wrong key") << Prepare([=](ProgramDir& d) {
        returning(d);
        WriteBytes(d.file("mirelo.conf"), "display_switch=0\ndb_password=not-the-key\n");
    }) << noDatabase << 1 << nothing;
    QTest::newRow("stroke font missing") << Prepare([=](ProgramDir& d) {
        returning(d);
        QDir(d.file(QStringLiteral("fonts"))).removeRecursively();
    }) << QStringLiteral("找不到Mirelo的笔画字体") << 1 << nothing;

    QTest::newRow("lesson -5") << Prepare([=](ProgramDir& d) { Returning(d, defaults(d), -5); }) << QString() << 0
                               << std::function<bool(ProgramDir&)>([=](ProgramDir& d) { return StoredLesson(d, defaults(d).book) == 0; });
    QTest::newRow("lesson INT_MAX") << Prepare([=](ProgramDir& d) { Returning(d, defaults(d), INT_MAX); }) << QString() << 0
                                    << std::function<bool(ProgramDir&)>([=](ProgramDir& d) {
                                           const int32_t l = StoredLesson(d, defaults(d).book);
                                           return l >= 0 && l < 200; // the last lesson of the book
                                       });
    QTest::newRow("tamocf.cfg empty") << Prepare([](ProgramDir& d) { WriteBytes(d.file("tamocf.cfg"), {}); })
                                      << QString() << 0
                                      << std::function<bool(ProgramDir&)>([](ProgramDir& d) { return QFileInfo(d.file("tamocf.cfg")).size() == 672; });
    QTest::newRow("tamocf.cfg 100 bytes") << Prepare([](ProgramDir& d) { WriteBytes(d.file("tamocf.cfg"), QByteArray(100, '\x01')); })
                                          << QString() << 0
                                          << std::function<bool(ProgramDir&)>([](ProgramDir& d) { return QFileInfo(d.file("tamocf.cfg")).size() == 672; });
    for (const char* kind : {"fifo", "/dev/zero", "empty"}) {
        QTest::newRow(qPrintable(QStringLiteral("textbook %1").arg(QLatin1String(kind))))
            << Prepare([=](ProgramDir& d) {
                   SettingsPaths p = defaults(d);
                   p.book = Gbk::FromUnicode(SpecialFile(QLatin1String(kind), d.file(QStringLiteral("book/special.txt"))));
                   Returning(d, p);
               })
            << QStringLiteral("打不开，或者里面没有课文") << 0 << nothing;
    }
    QTest::newRow("program directory moved") << Prepare([=](ProgramDir& d) {
        // The records of the same program in another place.
        SettingsPaths p = SettingsFile::Defaults(Gbk::FromUtf8("/somewhere/else/mirelo"));
        Returning(d, p, 3);
    }) << QString() << 0 << std::function<bool(ProgramDir&)>([=](ProgramDir& d) {
        SettingsRecord r = SettingsFile::Empty();
        return SettingsFile::Read(d.file("tamocf.cfg"), r) && SettingsFile::Paths(r).book == defaults(d).book
            && StoredLesson(d, defaults(d).book) == 3;
    });
}

void TestStartup::badInput()
{
    QFETCH(Prepare, prepare);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    QFETCH(std::function<bool(ProgramDir&)>, after);

    ProgramDir dir;
    prepare(dir);
    QProcess program;
    QVERIFY(RealProgram::Start(program, dir.path(), true));
    QByteArray err;
    auto said = [&](const QString& text) {
        err += program.readAllStandardError();
        return QString::fromUtf8(err).contains(text);
    };
    if (exitCode != 0) {
        // The message is up (a message box, and the same words on standard error).
        QTRY_VERIFY_WITH_TIMEOUT(said(QStringLiteral("mirelo: ") + message), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(RealProgram::FindWindow(QStringLiteral("Mirelo3.2")) != 0, 10000);
    } else {
        // Up and waiting for the child (a first run waits in its start help).
        QTRY_VERIFY_WITH_TIMEOUT(RealProgram::Handles(program.processId(), SIGTERM) && RealProgram::FindWindow(QStringLiteral("Mirelo3.2")) != 0, 30000);
        QTest::qWait(500);
        if (!message.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(said(QStringLiteral("mirelo: ")) && said(message), 10000);
        else
            QVERIFY2(!said(QStringLiteral("mirelo: ")), err.constData());
    }
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.state() == QProcess::NotRunning || program.waitForFinished(10000));
    qInfo("ended %lld ms after SIGTERM", clock.elapsed());
    err += program.readAllStandardError();
    // What the program said is the only trace of a crash.
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, err.right(6000).constData());
    QCOMPARE(program.exitCode(), exitCode);
    if (after)
        QVERIFY(after(dir));
}

void TestStartup::signalWhileStarting()
{
    // A signal as soon as the program listens for it, while it is still starting: it ends
    // normally all the same.
    ProgramDir dir;
    Returning(dir, SettingsFile::Defaults(AppDir(dir)));
    QProcess program;
    QVERIFY(RealProgram::Start(program, dir.path()));
    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::Handles(program.processId(), SIGTERM), 30000);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.state() == QProcess::NotRunning || program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

MIRELO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
