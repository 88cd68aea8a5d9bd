// "mirelo --report FILE": the learning report written as one file by the program itself,
// without a window or a display, and its exit codes.
#include "Gbk.h"
#include "LearningRecord.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray errors;
    QByteArray output;
};

// The assembled program in the copy of the program directory that is current, with no
// display to open a window on.
// home: the account's home directory (empty: the test's own).
Run Mirelo(const QStringList& arguments, const QString& program = QStringLiteral(MIRELO_PROGRAM_DIR "/mirelo"),
           const QString& home = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    if (!home.isEmpty()) {
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    }
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.isEmpty() ? QDir::currentPath() : home);
    p.start(program, arguments);
    if (!p.waitForFinished(120000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError(),
            p.readAllStandardOutput()};
}

// The text of an XML document, or empty with the reader's complaint.
QString XmlText(const QString& file, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open");
        return {};
    }
    QXmlStreamReader xml(&f);
    QString text;
    int svg = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("svg"))
            ++svg;
        if (xml.isCharacters() && !xml.isWhitespace())
            text += xml.text();
    }
    if (xml.hasError())
        *error = xml.errorString();
    return text + QStringLiteral("|svg:%1").arg(svg);
}

// A record of two attempts, one of them at 童 (12 strokes) with two pieces misplaced.
void PlantRecord(const QString& folder, const QByteArray& gbkBookDir)
{
    LearningRecord record(folder);
    LearningRecord::Attempt a;
    a.time = QDateTime::currentSecsSinceEpoch();
    a.textbook = gbkBookDir + Gbk::FromUtf8("/book/一年级上册.txt");
    a.lesson = 4;
    a.hanzi = Gbk::FromUtf8("童");
    a.wrongPositions = "3,4,";
    a.seconds = 90;
    QVERIFY(record.Add(a));
    a.hanzi = Gbk::FromUtf8("大");
    a.ok = true;
    a.wrongPositions.clear();
    QVERIFY(record.Add(a));
}

// The program unpacked as a package lays it out: the executable in bin/, its data and the
// installation settings where the build placed them relative to it, below root.
QString Unpack(const QString& root)
{
    const QString bin = root + QStringLiteral("/usr/x/bin");
    const QString data = QDir::cleanPath(bin + QStringLiteral("/" MIRELO_DATA_FROM_BIN));
    const QString conf = QDir::cleanPath(bin + QStringLiteral("/" MIRELO_CONFIG_FROM_BIN));
    if (!data.startsWith(root) || !conf.startsWith(root))
        return {};
    const QDir src(QStringLiteral(MIRELO_PROGRAM_DIR));
    QDirIterator it(src.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = src.relativeFilePath(from);
        const QString to = rel == QLatin1String("mirelo") ? bin + QStringLiteral("/mirelo")
            : rel == QLatin1String("mirelo.conf")           ? conf
                                                             : data + QLatin1Char('/') + rel;
        if (IsRunState(rel))
            continue;
        QDir().mkpath(QFileInfo(to).path());
        if (!QFile::copy(from, to))
            return {};
    }
    return bin + QStringLiteral("/mirelo");
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void writesTheRecordAsOneFile()
    {
        ProgramDir dir;
        PlantRecord(dir.path(), Gbk::FromUnicode(dir.path()));
        const QString out = dir.file(QStringLiteral("report.html"));
        const Run run = Mirelo({QStringLiteral("--report"), out});
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QString error;
        const QString text = XmlText(out, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const QString& s : {QStringLiteral("学习记录"), QStringLiteral("今天 2 个字，拼对 1 个"),
                                 QStringLiteral("一年级上册"), QStringLiteral("学到第 5 课"),
                                 QStringLiteral("童 错了 1 次"), QStringLiteral("放错的笔：第3笔、第4笔"),
                                 QStringLiteral("今天 3分钟")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n") + text));
        // Two day charts, 童's share bar... and its stroke-order chart from the database:
        // one picture per stroke.
        QVERIFY2(text.endsWith(QStringLiteral("|svg:%1").arg(2 + 1 + 12)), qPrintable(text.right(12)));
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("tamocf.cfg"))));
    }

    void childrenFromTheCommandLine()
    {
        ProgramDir dir;
        QCOMPARE(Mirelo({QStringLiteral("--add-profile"), QStringLiteral("小明"), QStringLiteral("--code"),
                         QStringLiteral("s-1")}).exitCode, 0);
        QCOMPARE(Mirelo({QStringLiteral("--add-profile=Bo & Cy")}).exitCode, 0);
        const Run list = Mirelo({QStringLiteral("--list-profiles")});
        QCOMPARE(list.exitCode, 0);
        const QStringList lines = QString::fromUtf8(list.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("小明\tpicture 1\tcode s-1\t")));
        QVERIFY(lines[1].startsWith(QStringLiteral("Bo & Cy\tpicture 2\tcode -\t")));
        // A report of every child, well-formed.
        QCOMPARE(Mirelo({QStringLiteral("--report"), QStringLiteral("both.html")}).exitCode, 0);
        QString error;
        const QString text = XmlText(dir.file(QStringLiteral("both.html")), &error);
        QCOMPARE(error, QString());
        QVERIFY(text.contains(QStringLiteral("小明")) && text.contains(QStringLiteral("Bo & Cy")));
        // A child nobody made: no window, a message and a failing code.
        const Run nobody = Mirelo({QStringLiteral("--profile"), QStringLiteral("Dan")});
        QCOMPARE(nobody.exitCode, 2);
        QVERIFY(nobody.errors.contains("Dan"));
        const Run removed = Mirelo({QStringLiteral("--remove-profile"), QStringLiteral("bo & cy")});
        QCOMPARE(removed.exitCode, 0);
        QVERIFY(removed.output.contains("profiles/child2"));
        QCOMPARE(Mirelo({QStringLiteral("--list-profiles")}).output.count('\n'), 1);
    }

    // Installed, the database key is in the system's installation settings, not in the
    // data directory: the report still draws each character's stroke order, and an
    // account that never played is given an empty report and no record.
    void installedReportDrawsTheStrokeOrders()
    {
        QTemporaryDir tmp;
        const QString program = Unpack(tmp.path());
        QVERIFY(!program.isEmpty());
        const QString home = tmp.filePath(QStringLiteral("home"));
        const QString state = home + QStringLiteral("/.local/share/mirelo");
        QVERIFY(QDir().mkpath(state));
        PlantRecord(state, Gbk::FromUtf8("/usr/share/mirelo"));
        const QString out = tmp.filePath(QStringLiteral("report.html"));
        Run run = Mirelo({QStringLiteral("--report"), out}, program, home);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QString error;
        QString text = XmlText(out, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(!text.contains(QStringLiteral("这个字没有笔顺图")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("|svg:%1").arg(2 + 1 + 12)), qPrintable(text.right(12)));

        const QString newcomer = tmp.filePath(QStringLiteral("newcomer"));
        QVERIFY(QDir().mkpath(newcomer));
        run = Mirelo({QStringLiteral("--report"), out}, program, newcomer);
        QVERIFY2(run.exitCode == 0, run.errors.constData());
        QVERIFY(XmlText(out, &error).contains(QStringLiteral("还没有学习记录")));
        QVERIFY(!QFile::exists(newcomer + QStringLiteral("/.local/share/mirelo/") + LearningRecord::kFileName));
    }

    void failuresAreNotReportedAsSuccess()
    {
        ProgramDir dir;
        Run run = Mirelo({QStringLiteral("--report"), dir.file(QStringLiteral("missing/report.html"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.errors.contains("report.html"));
        run = Mirelo({QStringLiteral("--report")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.errors.contains("usage"));
    }

    void damagedRecordGivesAnEmptyReport()
    {
        ProgramDir dir;
        QFile junk(dir.file(QStringLiteral("record.db")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(8192, 'x'));
        junk.close();
        const QString out = dir.file(QStringLiteral("report.html"));
        const Run run = Mirelo({QStringLiteral("--report"), out});
        QCOMPARE(run.exitCode, 0);
        // A reading command leaves the record as it found it.
        QVERIFY2(run.errors.contains("cannot be read"), run.errors.constData());
        QCOMPARE(QFileInfo(dir.file(QStringLiteral("record.db"))).size(), 8192);
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("record.db.damaged-*")}).isEmpty());
        QString error;
        QVERIFY(XmlText(out, &error).contains(QStringLiteral("还没有学习记录")));
        QVERIFY(error.isEmpty());
    }

    void reportCreatesNoRecord()
    {
        ProgramDir dir;
        const QString out = dir.file(QStringLiteral("report.html"));
        const Run run = Mirelo({QStringLiteral("--report"), out});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFile::exists(out));
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("record.db*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
};

MIRELO_TEST_MAIN(TestReport)
#include "tst_report.moc"
