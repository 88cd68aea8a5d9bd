// The progress file: 132-byte records, first match wins, in-place overwrite or append,
// and a write that never destroys the previous file.
#include "Gbk.h"
#include "ProgressFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// against known content or a size.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from this helper alone. If the open fails, the test is marked as failed but its
// remaining lines still run.
void SetBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives the stored lesson, or -1000 plus Read's result if that is not 1. A result of -1, no match,
// therefore shows as -1001, far from any real lesson. The record starts with lesson -7, so a Read
// that claimed success without filling it in would show as -7.
int Lookup(const QString& file, const QByteArray& path)
{
    ProgressRecord r = ProgressFile::MakeRecord(path, -7);
    const int found = ProgressFile::Read(file, r);
    return found == 1 ? r.nLesson : -1000 + found;
}

} // namespace

// The tests share one temporary directory and one file path. init() runs before each test function
// and each data row and removes the file, so no test sees the records of another.
class TestProgressFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_file;
    // Paths are kept as GBK bytes, the form in which they are stored and compared. Their length in
    // bytes, not in characters, is what has to fit the record.
    QByteArray m_bookA = Gbk::FromUtf8("/home/kid/mirelo/book/基础篇.txt");
    QByteArray m_bookB = Gbk::FromUtf8("/home/kid/mirelo/book/一年级上册.txt");

private slots:
    void init()
    {
        m_file = m_dir.filePath(QStringLiteral("xxjd.cfg"));
        QFile::remove(m_file);
    }

    void missingFileFindsNothing()
    {
        QCOMPARE(Lookup(m_file, m_bookA), -1001);
    }

    void firstSaveIsOneRecord()
    {
        QCOMPARE(ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookA, 4)), ProgressFile::WriteResult::Appended);
        const QByteArray bytes = FileBytes(m_file);
        // A record is 128 bytes of path followed by a four-byte lesson. The path is padded with
        // zeros to its full width, and the lesson is little-endian at offset 128.
        QCOMPARE(bytes.size(), 132);
        QCOMPARE(bytes.left(m_bookA.size()), m_bookA);
        QCOMPARE(bytes.mid(m_bookA.size(), 128 - m_bookA.size()),
                 QByteArray(128 - m_bookA.size(), '\0'));
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 128), 4);
    }

    void twoBooksKeepTheirLessons()
    {
        ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookA, 3));
        ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookB, 0));
        QCOMPARE(Lookup(m_file, m_bookA), 3);
        // Lesson 0 is a real stored value and must stay distinct from "not found".
        QCOMPARE(Lookup(m_file, m_bookB), 0);
        QCOMPARE(FileBytes(m_file).size(), 264);
    }

    void overwriteKeepsLengthAndPlace()
    {
        ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookA, 3));
        ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookB, 1));
        QCOMPARE(ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookA, 9)), ProgressFile::WriteResult::Overwritten);
        const QByteArray bytes = FileBytes(m_file);
        QCOMPARE(bytes.size(), 264);
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 128), 9); // still first
        QCOMPARE(Lookup(m_file, m_bookB), 1);
    }

    void pathsCompareByteForByte_data()
    {
        QTest::addColumn<QByteArray>("other");
        QTest::newRow("letter case") << QByteArray("/home/KID/mirelo/book/a.txt");
        QTest::newRow("doubled slash") << QByteArray("/home/kid//mirelo/book/a.txt");
        QTest::newRow("prefix") << QByteArray("/home/kid/mirelo/book/a.tx");
    }
    // The similar path must neither find the first record nor overwrite it: it gets a record of
    // its own, and both lessons can then be read back separately.
    void pathsCompareByteForByte()
    {
        QFETCH(QByteArray, other);
        const QByteArray path("/home/kid/mirelo/book/a.txt");
        ProgressFile::Write(m_file, ProgressFile::MakeRecord(path, 2));
        QCOMPARE(Lookup(m_file, other), -1001);
        QCOMPARE(ProgressFile::Write(m_file, ProgressFile::MakeRecord(other, 5)), ProgressFile::WriteResult::Appended);
        QCOMPARE(FileBytes(m_file).size(), 264);
        QCOMPARE(Lookup(m_file, path), 2);
        QCOMPARE(Lookup(m_file, other), 5);
    }

    void firstMatchWins()
    {
        // Built by hand, because Write would overwrite the first record and never produce two with
        // the same path.
        QByteArray twice = ProgressFile::ToBytes(ProgressFile::MakeRecord(m_bookA, 6))
            + ProgressFile::ToBytes(ProgressFile::MakeRecord(m_bookA, 8));
        SetBytes(m_file, twice);
        QCOMPARE(Lookup(m_file, m_bookA), 6);
        QCOMPARE(ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookA, 1)), ProgressFile::WriteResult::Overwritten);
        const QByteArray bytes = FileBytes(m_file);
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 128), 1);
        // Offset 260 is 132 + 128, the lesson of the second record. The save changed the first
        // match and left this one at 8.
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + 260), 8);
    }

    void damagedTail()
    {
        // A record cut short is not read, and an appended record lands on a boundary.
        QByteArray bytes = ProgressFile::ToBytes(ProgressFile::MakeRecord(m_bookA, 2));
        // The file is now 132 + 100 = 232 bytes long, with book B's path cut off inside its field.
        bytes += ProgressFile::ToBytes(ProgressFile::MakeRecord(m_bookB, 7)).left(100);
        SetBytes(m_file, bytes);
        QCOMPARE(Lookup(m_file, m_bookA), 2);
        QCOMPARE(Lookup(m_file, m_bookB), -1001);
        QCOMPARE(ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookB, 3)), ProgressFile::WriteResult::Appended);
        // The new record replaces the 100 loose bytes, giving 2 × 132 = 264. Appending after them
        // would give 364 and put the record where no read at multiples of 132 finds it.
        QCOMPARE(FileBytes(m_file).size(), 264);
        QCOMPARE(Lookup(m_file, m_bookB), 3);
    }

    void emptyKeyFindsNothing()
    {
        // A record with an empty path can only come from elsewhere; an empty key (no
        // settings file) never matches it.
        SetBytes(m_file, ProgressFile::ToBytes(ProgressFile::MakeRecord(QByteArray(), 5)));
        QCOMPARE(Lookup(m_file, QByteArray()), -1001);
    }

    void unstorablePaths_data()
    {
        QTest::addColumn<QByteArray>("path");
        // A path of 128 bytes would fill the field and leave no room for the zero that ends it, so
        // it is the shortest one that is too long.
        QTest::newRow("128 bytes") << QByteArray(128, 'a');
        QTest::newRow("200 bytes") << QByteArray(200, 'a');
        QTest::newRow("empty") << QByteArray();
    }
    void unstorablePaths()
    {
        QFETCH(QByteArray, path);
        ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookA, 1));
        // The path is copied into the record directly, so it is Write itself that has to refuse
        // it. The copy stops at 128 bytes, which makes the 200-byte row fill the field just as the
        // 128-byte row does.
        ProgressRecord r = ProgressFile::MakeRecord(QByteArray(), 9);
        std::memset(r.szPath, 0, sizeof r.szPath);
        std::memcpy(r.szPath, path.constData(), std::min<size_t>(path.size(), 128));
        QCOMPARE(ProgressFile::Write(m_file, r), ProgressFile::WriteResult::Failed);
        // Still the one record saved at the start: a refused write adds nothing.
        QCOMPARE(FileBytes(m_file).size(), 132);
    }

    // 127 bytes plus one ending zero fill the field exactly. Together with the 128-byte row above
    // this fixes the limit from both sides.
    void longestStorablePath()
    {
        const QByteArray path(127, 'p');
        QVERIFY(ProgressFile::Fits(path));
        ProgressFile::Write(m_file, ProgressFile::MakeRecord(path, 11));
        QCOMPARE(Lookup(m_file, path), 11);
        QCOMPARE(FileBytes(m_file).at(127), '\0');
    }

    void interruptedWriteKeepsPreviousFile_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("open") << int(AtomicFile::Step::Open);
        QTest::newRow("write") << int(AtomicFile::Step::Write);
        QTest::newRow("rename") << int(AtomicFile::Step::Commit);
    }
    void interruptedWriteKeepsPreviousFile()
    {
        QFETCH(int, step);
        ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookA, 3));
        ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookB, 4));
        const QByteArray before = FileBytes(m_file);
        // Write asks this function before each step, and false makes the step fail. It returns
        // false for the row's step alone, so the steps before it really run.
        auto failAt = [step](AtomicFile::Step s) { return int(s) != step; };
        // An update in place and an append, each interrupted.
        QCOMPARE(ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookA, 8), failAt), ProgressFile::WriteResult::Failed);
        QCOMPARE(ProgressFile::Write(m_file, ProgressFile::MakeRecord("/c.txt", 1), failAt), ProgressFile::WriteResult::Failed);
        QCOMPARE(FileBytes(m_file), before);
        // After both failures the progress file is the only visible file, so the temporary one was
        // cleaned up.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"xxjd.cfg"});
    }

    void crashDuringWriteKeepsPreviousFile_data()
    {
        interruptedWriteKeepsPreviousFile_data();
    }
    void crashDuringWriteKeepsPreviousFile()
    {
        // The process dies at the step (no clean-up runs at all).
        QFETCH(int, step);
        ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookA, 3));
        const QByteArray before = FileBytes(m_file);
        // The child gets a copy of the process, test object and path included, and works on the
        // same file on disk while the parent waits.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookA, 8),
                                [step](AtomicFile::Step s) {
                                    // _exit ends the process at once, without destructors or exit
                                    // handlers, much as a crash would. Status 0 tells the parent
                                    // that the step was reached.
                                    if (int(s) == step)
                                        _exit(0);
                                    return true;
                                });
            // Reached if Write returns without ever coming to the chosen step. Status 1 then fails
            // the test instead of letting it pass without an interruption.
            _exit(1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(FileBytes(m_file), before);
        QCOMPARE(Lookup(m_file, m_bookA), 3);
    }

    void concurrentSavesKeepEveryRecord()
    {
        // Three programs saving into one folder at once, each its own textbooks: every
        // read-modify-write is whole, so no save writes back a file without the others'.
        constexpr int kWriters = 3;
        constexpr int kBooks = 40;
        pid_t children[kWriters];
        for (int w = 0; w < kWriters; ++w) {
            // All writers are started before any is waited for, so their saves can overlap.
            children[w] = fork();
            QVERIFY(children[w] >= 0);
            if (children[w] == 0) {
                for (int b = 0; b < kBooks; ++b)
                    ProgressFile::Write(m_file, ProgressFile::MakeRecord("/w" + QByteArray::number(w) + "/"
                                                                             + QByteArray::number(b) + ".txt",
                                                                         b));
                // Without this the child would go on with the loop, fork writers of its own and
                // then run the rest of the tests.
                _exit(0);
            }
        }
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        // 3 × 40 records of 132 bytes make 15840. A record lost to an overlapping save makes the
        // file shorter, and the lookups below then check each lesson.
        QCOMPARE(FileBytes(m_file).size(), kWriters * kBooks * ProgressFile::kRecordSize);
        for (int w = 0; w < kWriters; ++w)
            for (int b = 0; b < kBooks; ++b)
                QCOMPARE(Lookup(m_file, "/w" + QByteArray::number(w) + "/" + QByteArray::number(b) + ".txt"), b);
    }

    void unreadableFileIsNotReplaced()
    {
        // A directory in the file's place cannot be read; nothing may be written over it.
        QVERIFY(QDir().mkpath(m_file));
        QCOMPARE(ProgressFile::Write(m_file, ProgressFile::MakeRecord(m_bookA, 3)), ProgressFile::WriteResult::Failed);
        QVERIFY(QFileInfo(m_file).isDir());
        // init() removes a file, not a directory, so this one has to be cleared here or it would
        // block the path for any later test.
        QDir(m_file).removeRecursively();
    }
};

QTEST_APPLESS_MAIN(TestProgressFile)
#include "tst_progressfile.moc"
