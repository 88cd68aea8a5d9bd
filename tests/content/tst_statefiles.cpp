// The state files (settings, progress, preferences, review book): a write that fails at
// any step, or on a full disk, keeps the old file and leaves no temporary one; a symbolic
// link, FIFO, device or directory in a state file's place is neither read nor written
// through; the adult is told once, in Chinese.
#include "AtomicFile.h"
#include "PlayPreferences.h"
#include "ProgressFile.h"
#include "RegularFile.h"
#include "ReviewBook.h"
#include "SettingsRecord.h"
#include "StateNotices.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One state file: its name, a write of version n of its content, and a read.
struct Unit {
    const char* name;
    const char* file;
    std::function<FileError(const QString& path, int n)> write;
    std::function<FileError(const QString& path)> read;
};

const QByteArray kHanzi = QByteArrayLiteral("\xb0\xa1"); // 啊

QList<Unit> Units()
{
    return {
        {"settings", "tamocf.cfg",
         [](const QString& path, int n) {
             SettingsRecord r = SettingsFile::Empty();
             r.nShowGrid = n;
             FileError e;
             SettingsFile::Write(path, r, {}, &e);
             return e;
         },
         [](const QString& path) {
             SettingsRecord r = SettingsFile::Empty();
             FileError e;
             SettingsFile::Read(path, r, &e);
             return e;
         }},
        {"progress", "xxjd.cfg",
         [](const QString& path, int n) {
             FileError e;
             ProgressFile::Write(path, ProgressFile::MakeRecord("/book/a.txt", n), {}, &e);
             return e;
         },
         [](const QString& path) {
             ProgressRecord r = ProgressFile::MakeRecord("/book/a.txt", 0);
             FileError e;
             ProgressFile::Read(path, r, &e);
             return e;
         }},
        {"preferences", "mirelo.ini",
         [](const QString& path, int n) {
             FileError e;
             PlayPreferences::WriteWritingMode(path, n % 2 == 1, &e);
             return e;
         },
         [](const QString& path) {
             FileError e;
             PlayPreferences::ReadWritingMode(path, &e);
             return e;
         }},
        {"review book", "\xe5\xa4\x8d\xe4\xb9\xa0.txt",
         [](const QString& path, int n) {
             const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
             FileError e;
             ReviewBook::Refresh(folder, QList<QByteArray>(n, kHanzi),
                                 QFileInfo(path).absolutePath() + QStringLiteral("/xxjd.cfg"), &e);
             return e;
         },
         [](const QString& path) {
             QByteArray bytes;
             return RegularFile::ReadState(path, 1 << 20, &bytes);
         }},
    };
}

void AddUnitRows(const QStringList& cases)
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("kind");
    const QList<Unit> units = Units();
    for (int u = 0; u < units.size(); ++u)
        for (const QString& c : cases)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(units[u].name), c))) << u << c;
}

QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Fills a file system up: what is left is less than a page.
void Fill(const QString& dir)
{
    QFile f(dir + QStringLiteral("/filler"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (f.write(block) == block.size()) {
    }
}

} // namespace

class TestStateFiles : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AtomicFile::SetFailureForTests({}); }

    void failedWriteKeepsOldFile_data()
    {
        AddUnitRows({QStringLiteral("full disk while writing"), QStringLiteral("full disk at the flush"),
                     QStringLiteral("rename refused")});
    }
    void failedWriteKeepsOldFile()
    {
        QFETCH(int, unit);
        QFETCH(QString, kind);
        const Unit u = Units()[unit];
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromUtf8(u.file));
        QVERIFY(u.write(path, 1).IsOk());
        const QByteArray before = ReadWholeFile(path);
        QVERIFY(!before.isEmpty());
        const QStringList entries = Entries(dir.path());

        const AtomicFile::Step at = kind.contains(QLatin1String("writing")) ? AtomicFile::Step::Write
            : kind.contains(QLatin1String("flush"))                        ? AtomicFile::Step::Sync
                                                                            : AtomicFile::Step::Rename;
        const int code = at == AtomicFile::Step::Rename ? EACCES : ENOSPC;
        AtomicFile::SetFailureForTests([at, code](AtomicFile::Step s) { return s == at ? code : 0; });
        const FileError e = u.write(path, 2);
        AtomicFile::SetFailureForTests({});

        QCOMPARE(e, (FileError{FileError::Kind::System, code}));
        QCOMPARE(ReadWholeFile(path), before);
        QCOMPARE(Entries(dir.path()), entries);
        // And the next write, with room again, goes through.
        QVERIFY(u.write(path, 2).IsOk());
        QVERIFY(ReadWholeFile(path) != before);
    }

    void fullDiskOnATinyFileSystem_data() { AddUnitRows({QStringLiteral("tmpfs")}); }
    void fullDiskOnATinyFileSystem()
    {
        QFETCH(int, unit);
        const Unit u = Units()[unit];
        QTemporaryDir dir;
        if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("no tmpfs can be mounted here (needs root); the injected failures cover the same");
        const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH); });
        const QString path = dir.filePath(QString::fromUtf8(u.file));
        QVERIFY(u.write(path, 1).IsOk());
        const QByteArray before = ReadWholeFile(path);
        Fill(dir.path());
        const QStringList entries = Entries(dir.path());

        const FileError e = u.write(path, 2);
        QCOMPARE(e, (FileError{FileError::Kind::System, ENOSPC}));
        QCOMPARE(ReadWholeFile(path), before);
        QCOMPARE(Entries(dir.path()), entries);
        QCOMPARE(StateNotices::SaveText(path, e), QStringLiteral("进度没有保存：磁盘已满"));
    }

    void refusedInTheFilesPlace_data()
    {
        AddUnitRows({QStringLiteral("link to a file"), QStringLiteral("link to nowhere"),
                     QStringLiteral("link to a device"), QStringLiteral("fifo"), QStringLiteral("directory")});
    }
    void refusedInTheFilesPlace()
    {
        QFETCH(int, unit);
        QFETCH(QString, kind);
        const Unit u = Units()[unit];
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString path = dir.filePath(QString::fromUtf8(u.file));
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        if (kind == QLatin1String("link to a file")) {
            QVERIFY(WriteWholeFile(victim, "another account's file"));
            QVERIFY(QFile::link(victim, path));
        } else if (kind == QLatin1String("link to nowhere")) {
            QVERIFY(QFile::link(victim, path));
        } else if (kind == QLatin1String("link to a device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            SpecialFile(kind, path);
        }
        struct stat was {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &was), 0);

        QCOMPARE(u.read(path).kind, FileError::Kind::NotRegular);
        QCOMPARE(u.write(path, 3).kind, FileError::Kind::NotRegular);

        struct stat now {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &now), 0);
        QCOMPARE(now.st_mode, was.st_mode);
        QCOMPARE(now.st_ino, was.st_ino);
        if (kind == QLatin1String("link to a file"))
            QCOMPARE(ReadWholeFile(victim), QByteArray("another account's file"));
        else
            QVERIFY(!QFileInfo::exists(victim));
        // Nothing was left beside it.
        QCOMPARE(Entries(dir.path()).size(), 1);
    }

    void noticeIsToldOnce_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("full disk") << int(FileError::Kind::System) << ENOSPC << QStringLiteral("进度没有保存：磁盘已满");
        QTest::newRow("quota") << int(FileError::Kind::System) << EDQUOT << QStringLiteral("进度没有保存：磁盘已满");
        QTest::newRow("read-only folder") << int(FileError::Kind::System) << EROFS
                                          << QStringLiteral("进度没有保存：文件夹 /s 不能写");
        QTest::newRow("no folder") << int(FileError::Kind::Missing) << ENOENT
                                   << QStringLiteral("进度没有保存：文件夹 /s 不存在");
        QTest::newRow("a link") << int(FileError::Kind::NotRegular) << 0
                                << QStringLiteral("没有使用 /s/xxjd.cfg：它不是普通文件（是链接、管道、设备或文件夹）");
    }
    void noticeIsToldOnce()
    {
        QFETCH(int, kind);
        QFETCH(int, code);
        QFETCH(QString, text);
        StateNotices notices;
        const FileError e{FileError::Kind(kind), code};
        QCOMPARE(notices.SaveFailed(QStringLiteral("/s/xxjd.cfg"), e), text);
        QCOMPARE(notices.SaveFailed(QStringLiteral("/s/xxjd.cfg"), e), QString());
        QCOMPARE(notices.SaveFailed(QStringLiteral("/s/xxjd.cfg"), FileError::Ok()), QString());
    }

    void refusedPathIsNamedOnceReadingAndWriting()
    {
        StateNotices notices;
        const FileError refused{FileError::Kind::NotRegular, 0};
        QVERIFY(!notices.ReadFailed(QStringLiteral("/s/mirelo.ini"), refused).isEmpty());
        QCOMPARE(notices.SaveFailed(QStringLiteral("/s/mirelo.ini"), refused), QString());
        // Another file is another message; a missing file is no news.
        QVERIFY(!notices.SaveFailed(QStringLiteral("/s/tamocf.cfg"), refused).isEmpty());
        QCOMPARE(notices.ReadFailed(QStringLiteral("/s/xxjd.cfg"), FileError::FromErrno(ENOENT)), QString());
    }
};

QTEST_APPLESS_MAIN(TestStateFiles)
#include "tst_statefiles.moc"
