// The play's preferences file: the writing mode survives a write and a read, a damaged or
// unreadable file reads as off, and a write keeps what else the file holds.
#include "PlayPreferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPlayPreferences : public QObject {
    Q_OBJECT
private slots:
    void readsWhatTheFileSays_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file; "<dir>": a folder of that name
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << QByteArray("[play]\nwriting_mode=true\n") << true;
        QTest::newRow("on, in capitals") << QByteArray("[play]\r\nwriting_mode=TRUE\r\n") << true;
        QTest::newRow("off") << QByteArray("[play]\nwriting_mode=false\n") << false;
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("a folder in its place") << QByteArray("<dir>") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("another group") << QByteArray("[other]\nwriting_mode=true\n") << false;
        QTest::newRow("a word Qt would take for true") << QByteArray("[play]\nwriting_mode=yes\n") << false;
        QTest::newRow("a number") << QByteArray("[play]\nwriting_mode=1\n") << false;
        QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe[play\x01\nwriting_mode\x00=true", 26) << false;
    }
    void readsWhatTheFileSays()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, on);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("mirelo.ini"));
        if (content == "<dir>") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("mirelo.ini")));
        } else if (!content.isNull()) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QCOMPARE(PlayPreferences::ReadWritingMode(ini), on);
    }

    void writtenModeIsReadBack()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("mirelo.ini"));
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[other]\nkey=kept\n");
        }
        for (bool on : {true, false, true}) {
            QVERIFY(PlayPreferences::WriteWritingMode(ini, on));
            QCOMPARE(PlayPreferences::ReadWritingMode(ini), on);
        }
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY2(text.contains("[play]") && text.contains("writing_mode=true"), text.constData());
        QVERIFY2(text.contains("[other]") && text.contains("key=kept"), text.constData());
    }

    void adultsOptions_data()
    {
        QTest::addColumn<QByteArray>("content"); // UTF-8, as an adult's editor saves it
        QTest::addColumn<bool>("slow");
        QTest::addColumn<bool>("placement");
        QTest::newRow("no file: both off") << QByteArray() << false << false;
        QTest::newRow("not named: both off") << QByteArray("[play]\nwriting_mode=true\n") << false << false;
        QTest::newRow("gliding on") << QByteArray("[play]\n慢慢演示=true\n") << true << false;
        QTest::newRow("placement check on") << QByteArray("[play]\n摆对位置=true\n") << false << true;
        QTest::newRow("both, one in capitals") << QByteArray("[play]\n慢慢演示=TRUE\n摆对位置=true\n") << true << true;
        QTest::newRow("said false") << QByteArray("[play]\n慢慢演示=false\n摆对位置=0\n") << false << false;
        QTest::newRow("outside [play]") << QByteArray("慢慢演示=true\n[x]\n摆对位置=true\n") << false << false;
        QTest::newRow("another option alone") << QByteArray("[play]\n清楚颜色=true\n") << false << false;
    }
    void adultsOptions()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, slow);
        QFETCH(bool, placement);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("mirelo.ini"));
        if (!content.isNull()) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QCOMPARE(PlayPreferences::ReadOption(ini, PlayPreferences::Option::SlowDemonstration), slow);
        QCOMPARE(PlayPreferences::ReadOption(ini, PlayPreferences::Option::PlacementCheck), placement);
        QCOMPARE(PlayPreferences::ReadOption(ini, PlayPreferences::Option::ClearColours), content.contains("清楚颜色=true"));
        // The program's own write keeps them.
        QVERIFY(PlayPreferences::WriteWritingMode(ini, true));
        QCOMPARE(PlayPreferences::ReadOption(ini, PlayPreferences::Option::SlowDemonstration), slow);
        QCOMPARE(PlayPreferences::ReadOption(ini, PlayPreferences::Option::PlacementCheck), placement);
    }

    void unwritablePlaceIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("mirelo.ini")));
        QVERIFY(!PlayPreferences::WriteWritingMode(dir.filePath(QStringLiteral("mirelo.ini")), true));
    }
};

QTEST_APPLESS_MAIN(TestPlayPreferences)
#include "tst_playpreferences.moc"
