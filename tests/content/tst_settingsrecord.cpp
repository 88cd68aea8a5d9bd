// The settings record: its layout on disk, what reads as on, short files, paths that do
// not fit, and a write that never destroys the previous file.
#include "Gbk.h"
#include "SettingsRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint32 WordAt(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

} // namespace

class TestSettingsRecord : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void layout_data()
    {
        // Each switch word by name, and the offset the file has it at.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("offset");
        const char* const names[] = {"underlay", "sample", "grid", "hint", "stroke by stroke",
                                     "demonstrate first", "music", "pinyin"};
        for (int i = 0; i < 8; ++i)
            QTest::newRow(names[i]) << i << 4 * i;
    }
    void layout()
    {
        QFETCH(int, state);
        QFETCH(int, offset);
        SettingsRecord r = SettingsFile::Empty();
        int32_t* const words[] = {&r.nShowUnderlay, &r.nShowSample, &r.nShowGrid, &r.nHint,
                                  &r.nCheckEachStroke, &r.nDemoFirst, &r.nMusicOn, &r.nShowPinyin};
        *words[state] = 0x11223344;
        const QByteArray bytes = SettingsFile::ToBytes(r);
        QCOMPARE(bytes.size(), 672);
        QCOMPARE(bytes.mid(offset, 4), QByteArray("\x44\x33\x22\x11"));
        QCOMPARE(bytes.count('\0'), 668);
    }

    void pathOffsets()
    {
        SettingsRecord r = SettingsFile::Empty();
        SettingsFile::SetPaths(r, {"T", "M", "R", "E", "B"}, {});
        const QByteArray bytes = SettingsFile::ToBytes(r);
        QCOMPARE(bytes.at(32), 'T');
        QCOMPARE(bytes.at(160), 'M');
        QCOMPARE(bytes.at(288), 'R');
        QCOMPARE(bytes.at(416), 'E');
        QCOMPARE(bytes.at(544), 'B');
        const SettingsPaths p = SettingsFile::Paths(SettingsFile::FromBytes(bytes));
        QCOMPARE(p.theme + p.music + p.rightSound + p.errorSound + p.book, QByteArray("TMREB"));
    }

    void onlyOneIsOn_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("2") << 2 << false;
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("0x101") << 0x101 << false;
    }
    void onlyOneIsOn()
    {
        QFETCH(int, value);
        QFETCH(bool, on);
        QByteArray bytes(672, '\0');
        qToLittleEndian<qint32>(value, bytes.data() + 8);
        QCOMPARE(SettingsFile::IsOn(SettingsFile::FromBytes(bytes).nShowGrid), on);
    }

    // A file shorter than the record is no settings file; a longer one is read for its
    // first 672 bytes.
    void fileLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("read");
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("states only") << 32 << false;
        QTest::newRow("cut in the book path") << 600 << false;
        QTest::newRow("one byte short") << 671 << false;
        QTest::newRow("whole") << 672 << true;
        QTest::newRow("bytes after the record") << 700 << true;
    }
    void fileLength()
    {
        QFETCH(int, length);
        QFETCH(bool, read);
        SettingsRecord full = SettingsFile::Empty();
        full.nShowUnderlay = full.nHint = 1;
        SettingsFile::SetPath(full.szThemePath, "/t.bmp", {});
        SettingsFile::SetPath(full.szBookPath, QByteArray(100, 'b'), {});
        const QByteArray bytes = SettingsFile::ToBytes(full) + QByteArray(28, 'z');
        const QString file = m_dir.filePath(QStringLiteral("sized.cfg"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.left(length));
        f.close();

        SettingsRecord before = SettingsFile::Empty();
        before.nShowGrid = 7; // stays unless the file is read
        SettingsRecord r = before;
        QCOMPARE(SettingsFile::Read(file, r), read);
        QCOMPARE(SettingsFile::ToBytes(r), SettingsFile::ToBytes(read ? full : before));
    }

    void missingFileIsNotRead()
    {
        SettingsRecord r = SettingsFile::Empty();
        QVERIFY(!SettingsFile::Read(m_dir.filePath(QStringLiteral("none.cfg")), r));
    }

    void pathWithoutZeroIsTakenWhole()
    {
        QByteArray bytes(672, '\0');
        bytes.replace(544, 128, QByteArray(128, 'x'));
        QCOMPARE(SettingsFile::Paths(SettingsFile::FromBytes(bytes)).book, QByteArray(128, 'x'));
    }

    void bytesAfterTheZeroAreIgnored()
    {
        QByteArray bytes(672, '\0');
        bytes.replace(32, 9, QByteArray("/a.bmp\0zz", 9));
        QCOMPARE(SettingsFile::Paths(SettingsFile::FromBytes(bytes)).theme, QByteArray("/a.bmp"));
    }

    void pathThatDoesNotFit_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("127 bytes fit") << QByteArray(127, 'a') << QByteArray(127, 'a');
        QTest::newRow("128 bytes: the default") << QByteArray(128, 'a') << QByteArray("/d.bmp");
        QTest::newRow("300 bytes: the default") << QByteArray(300, 'a') << QByteArray("/d.bmp");
    }
    void pathThatDoesNotFit()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, stored);
        SettingsRecord r = SettingsFile::Empty();
        SettingsFile::SetPath(r.szThemePath, path, "/d.bmp");
        QCOMPARE(SettingsFile::PathOf(r.szThemePath), stored);
        QCOMPARE(SettingsFile::ToBytes(r).at(32 + 127), '\0');
    }

    void defaults()
    {
        const SettingsPaths d = SettingsFile::Defaults("/opt/m");
        QCOMPARE(d.theme, QByteArray("/opt/m/theme/charming1.bmp"));
        QCOMPARE(d.music, QByteArray("/opt/m/bmusic/start1.mp3"));
        QCOMPARE(d.rightSound, QByteArray("/opt/m/bmusic/right1.mp3"));
        QCOMPARE(d.errorSound, QByteArray("/opt/m/bmusic/error1.mp3"));
        QCOMPARE(d.book, Gbk::FromUtf8("/opt/m/book/基础篇.txt"));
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
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tamocf.cfg"));
        SettingsRecord old = SettingsFile::Empty();
        old.nShowGrid = 1;
        SettingsFile::SetPath(old.szBookPath, "/old.txt", {});
        QVERIFY(SettingsFile::Write(file, old));
        const QByteArray before = FileBytes(file);
        QCOMPARE(before.size(), 672);

        SettingsRecord changed = old;
        changed.nShowGrid = 0;
        QVERIFY(!SettingsFile::Write(file, changed,
                                     [step](AtomicFile::Step s) { return int(s) != step; }));
        QCOMPARE(FileBytes(file), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"tamocf.cfg"});
        // And the same write without the fault goes through.
        QVERIFY(SettingsFile::Write(file, changed));
        QCOMPARE(WordAt(FileBytes(file), 8), 0);
    }
};

QTEST_APPLESS_MAIN(TestSettingsRecord)
#include "tst_settingsrecord.moc"
