// Stored paths of a moved or copied program directory: read as the same file of the
// current directory's book, theme and bmusic folders, and nothing else.
#include "Gbk.h"
#include "PathRelocation.h"
#include "ProgressFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray G(const char* utf8) { return Gbk::FromUtf8(utf8); }

void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

class TestPathRelocation : public QObject {
    Q_OBJECT
    QTemporaryDir m_old, m_now; // the directory the records were written in, the current one

    QByteArray oldDir() const { return Gbk::FromUnicode(m_old.path()); }
    QByteArray nowDir() const { return Gbk::FromUnicode(m_now.path()); }

private slots:
    void initTestCase()
    {
        Touch(m_now.filePath(QStringLiteral("book/基础篇.txt")));
        Touch(m_now.filePath(QStringLiteral("theme/charming3.bmp")));
        Touch(m_now.filePath(QStringLiteral("bmusic/start2.mp3")));
        Touch(m_old.filePath(QStringLiteral("book/still.txt")));
        Touch(m_now.filePath(QStringLiteral("book/still.txt")));
        SpecialFile(QStringLiteral("directory"), m_now.filePath(QStringLiteral("book/dir.txt")));
        SpecialFile(QStringLiteral("fifo"), m_now.filePath(QStringLiteral("book/fifo.txt")));
    }

    void relocate_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("read");
        const QByteArray gone = "/no/such/mirelo";
        QTest::newRow("moved textbook") << gone + G("/book/基础篇.txt") << QByteArray("book")
                                        << nowDir() + G("/book/基础篇.txt");
        QTest::newRow("moved theme") << gone + "/theme/charming3.bmp" << QByteArray("theme")
                                     << nowDir() + "/theme/charming3.bmp";
        QTest::newRow("moved music") << gone + "/bmusic/start2.mp3" << QByteArray("bmusic")
                                     << nowDir() + "/bmusic/start2.mp3";
        // A file that is still there is read where it is.
        QTest::newRow("still there") << oldDir() + "/book/still.txt" << QByteArray("book")
                                     << oldDir() + "/book/still.txt";
        // Not in a folder of that name: a file chosen elsewhere keeps its path.
        QTest::newRow("other folder") << gone + G("/texts/基础篇.txt") << QByteArray("book")
                                      << gone + G("/texts/基础篇.txt");
        QTest::newRow("folder name ends another") << gone + G("/mybook/基础篇.txt") << QByteArray("book")
                                                  << gone + G("/mybook/基础篇.txt");
        QTest::newRow("wrong folder for its kind") << gone + "/bmusic/charming3.bmp" << QByteArray("theme")
                                                   << gone + "/bmusic/charming3.bmp";
        QTest::newRow("not here either") << gone + "/book/other.txt" << QByteArray("book")
                                         << gone + "/book/other.txt";
        // Only a regular file here takes its place.
        QTest::newRow("directory here") << gone + "/book/dir.txt" << QByteArray("book") << gone + "/book/dir.txt";
        QTest::newRow("FIFO here") << gone + "/book/fifo.txt" << QByteArray("book") << gone + "/book/fifo.txt";
        QTest::newRow("empty") << QByteArray() << QByteArray("book") << QByteArray();
        QTest::newRow("no file name") << gone + "/book/" << QByteArray("book") << gone + "/book/";
        QTest::newRow("bare name") << G("基础篇.txt") << QByteArray("book") << G("基础篇.txt");
        QTest::newRow("relative in book") << G("book/基础篇.txt") << QByteArray("book")
                                          << nowDir() + G("/book/基础篇.txt");
    }
    void relocate()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, read);
        // Relative paths are taken from a directory that holds none of these files.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_old.path());
        const QByteArray got = PathRelocation::Relocate(stored, nowDir(), folder);
        QDir::setCurrent(previous);
        QCOMPARE(got, read);
    }

    void settingsPathsGoToTheirFolders()
    {
        const QByteArray gone = "/no/such/mirelo";
        SettingsPaths stored;
        stored.theme = gone + "/theme/charming3.bmp";
        stored.music = gone + "/bmusic/start2.mp3";
        stored.rightSound = gone + "/bmusic/start2.mp3"; // any file of bmusic
        stored.errorSound = gone + "/bmusic/error1.mp3"; // not here: as stored
        stored.book = gone + G("/book/基础篇.txt");
        const SettingsPaths p = PathRelocation::Relocate(stored, nowDir());
        QCOMPARE(p.theme, nowDir() + "/theme/charming3.bmp");
        QCOMPARE(p.music, nowDir() + "/bmusic/start2.mp3");
        QCOMPARE(p.rightSound, nowDir() + "/bmusic/start2.mp3");
        QCOMPARE(p.errorSound, stored.errorSound);
        QCOMPARE(p.book, nowDir() + G("/book/基础篇.txt"));
    }

    // The progress of a textbook saved under the old directory's path is found for the
    // current path; a record of the current path itself wins.
    void movedProgress_data()
    {
        QTest::addColumn<QList<QByteArray>>("paths"); // records in file order, lessons 1, 2, ...
        QTest::addColumn<QByteArray>("name");         // the textbook asked for, in the current book folder
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("lesson");
        const QByteArray gone = "/no/such/mirelo";
        const QByteArray other = "/gone/too";
        const QByteArray basic = G("基础篇.txt");
        QTest::newRow("old path") << QList<QByteArray>{gone + "/book/x.txt", gone + "/book/" + basic}
                                  << basic << 1 << 2;
        QTest::newRow("first of two old paths")
            << QList<QByteArray>{other + "/book/" + basic, gone + "/book/" + basic} << basic << 1 << 1;
        QTest::newRow("the current path is no moved record")
            << QList<QByteArray>{nowDir() + "/book/" + basic} << basic << -1 << 0;
        // A copy whose original is still there: each keeps its own progress.
        QTest::newRow("the old file is still there")
            << QList<QByteArray>{oldDir() + "/book/still.txt"} << QByteArray("still.txt") << -1 << 0;
        QTest::newRow("another textbook") << QList<QByteArray>{gone + "/book/x.txt"} << basic << -1 << 0;
    }
    void movedProgress()
    {
        QFETCH(QList<QByteArray>, paths);
        QFETCH(QByteArray, name);
        QFETCH(int, found);
        QFETCH(int, lesson);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("xxjd.cfg"));
        for (int i = 0; i < paths.size(); ++i)
            ProgressFile::Write(file, ProgressFile::MakeRecord(paths[i], i + 1));
        int32_t got = 0;
        QCOMPARE(PathRelocation::ReadMovedProgress(file, nowDir() + "/book/" + name, nowDir(), &got), found);
        QCOMPARE(got, lesson);
    }
};

QTEST_APPLESS_MAIN(TestPathRelocation)
#include "tst_pathrelocation.moc"
