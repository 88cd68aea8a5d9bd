// The installation settings reader, the GBK conversion and the display-mode rule.
#include "ChineseTranslations.h"
#include "DisplayModes.h"
#include "Gbk.h"
#include "InstallConfig.h"

#include <QTemporaryDir>
#include <QtTest>

#include <utility>

class TestBase : public QObject {
    Q_OBJECT
private slots:
    void installConfig_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("displaySwitch");
        QTest::addColumn<QString>("webHost");
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("empty file: defaults") << QByteArray() << true << QString() << QByteArray();
        QTest::newRow("switch off") << QByteArray("display_switch=0\n") << false << QString() << QByteArray();
        QTest::newRow("comments, blanks, spaces, CRLF, unknown keys")
            << QByteArray("# display_switch=0\r\n\r\n  display_switch = 1 \r\ncolour=blue\nweb_host = http://h.example:8080/ \r\n")
            << true << QStringLiteral("http://h.example:8080") << QByteArray();
        QTest::newRow("password keeps punctuation and '='")
            << QByteArray("db_password=a=b#c!d\n") << true << QString() << QByteArray("a=b#c!d");
        QTest::newRow("a line without '=' is ignored") << QByteArray("display_switch\nweb_host=x\n")
                                                     << true << QStringLiteral("x") << QByteArray();
    }

    void installConfig()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, displaySwitch);
        QFETCH(QString, webHost);
        QFETCH(QByteArray, password);
        const InstallConfig cfg = InstallConfig::Parse(text);
        QCOMPARE(cfg.displaySwitch, displaySwitch);
        QCOMPARE(cfg.webHost, webHost);
        QCOMPARE(cfg.dbPassword, password);
    }

    void missingConfigFileGivesDefaults()
    {
        const InstallConfig cfg = InstallConfig::Load(QStringLiteral("/nonexistent/mirelo.conf"));
        QVERIFY(cfg.displaySwitch);
        QVERIFY(cfg.webHost.isEmpty());
    }

    // The system's file first, then the user's: each key the user's file sets wins, the
    // others (the database key above all) stay the system's.
    void installConfigLayers_data()
    {
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("displaySwitch");
        QTest::addColumn<QString>("webHost");
        QTest::addColumn<QByteArray>("password");
        const QByteArray system("display_switch=1\nweb_host=http://school.example\ndb_password=k3y!\n");
        QTest::newRow("no user file") << system << QByteArray() << true
                                      << QStringLiteral("http://school.example") << QByteArray("k3y!");
        QTest::newRow("the user turns the switch off") << system << QByteArray("display_switch=0\n") << false
                                                       << QStringLiteral("http://school.example") << QByteArray("k3y!");
        QTest::newRow("an empty host in the user's file means the offline pages")
            << system << QByteArray("web_host=\n") << true << QString() << QByteArray("k3y!");
        QTest::newRow("no system file") << QByteArray() << QByteArray("web_host=http://h.example\n") << true
                                        << QStringLiteral("http://h.example") << QByteArray();
    }
    void installConfigLayers()
    {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, user);
        QFETCH(bool, displaySwitch);
        QFETCH(QString, webHost);
        QFETCH(QByteArray, password);
        QTemporaryDir dir;
        const QString systemFile = dir.filePath(QStringLiteral("etc.conf"));
        const QString userFile = dir.filePath(QStringLiteral("user.conf"));
        for (const auto& [path, text] : {std::pair{systemFile, system}, std::pair{userFile, user}}) {
            if (text.isEmpty())
                continue; // that file is missing
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        const InstallConfig cfg = InstallConfig::Load(QStringList{systemFile, userFile});
        QCOMPARE(cfg.displaySwitch, displaySwitch);
        QCOMPARE(cfg.webHost, webHost);
        QCOMPARE(cfg.dbPassword, password);
    }

    // The child's code: read like the host, the user's own file (a shared machine's account)
    // replacing the system's.
    void childCode_data()
    {
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("code");
        QTest::newRow("none") << QByteArray("web_host=http://s.example\n") << QByteArray() << QString();
        QTest::newRow("system only") << QByteArray("child_code = K7PQ2M \n") << QByteArray() << QStringLiteral("K7PQ2M");
        QTest::newRow("the user's wins") << QByteArray("child_code=K7PQ2M\n") << QByteArray("child_code=ZZ44AB\n")
                                         << QStringLiteral("ZZ44AB");
        QTest::newRow("the user's empty code sends none") << QByteArray("child_code=K7PQ2M\n")
                                                          << QByteArray("child_code=\n") << QString();
    }
    void childCode()
    {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, user);
        QFETCH(QString, code);
        InstallConfig cfg = InstallConfig::Parse(system);
        cfg = InstallConfig::Parse(user, cfg);
        QCOMPARE(cfg.childCode, code);
    }

    void gbk_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("hanzi") << QStringLiteral("高") << QByteArray("\xB8\xDF");
        QTest::newRow("script g") << QStringLiteral("ɡ") << QByteArray("\xA8\xC0");
        QTest::newRow("m with acute") << QStringLiteral("ḿ") << QByteArray("\xA8\xBC");
        QTest::newRow("n with grave") << QStringLiteral("ǹ") << QByteArray("\xA8\xBF");
        QTest::newRow("u with caron") << QStringLiteral("ǚ") << QByteArray("\xA8\xB7");
        QTest::newRow("ascii") << QStringLiteral("a1,") << QByteArray("a1,");
        QTest::newRow("title with folder") << QStringLiteral("book/基础篇.txt")
                                           << QByteArray("book/\xBB\xF9\xB4\xA1\xC6\xAA.txt");
    }

    void gbk()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Gbk::FromUnicode(text), bytes);
        QCOMPARE(Gbk::ToUnicode(bytes), text);
    }

    void gbkDropsWhatItCannotHold()
    {
        // An emoji has no GBK code; the characters around it are kept.
        QCOMPARE(Gbk::FromUnicode(QStringLiteral("大\U0001F600小")), QByteArray("\xB4\xF3\xD0\xA1"));
        // A lone lead byte at the end: the complete characters before it survive.
        QCOMPARE(Gbk::ToUnicode(QByteArray("\xB4\xF3\xB8")), QStringLiteral("大"));
    }

    void displaySwitch_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("switches");
        QTest::newRow("1280x1024 switches") << 1280 << 1024 << true;
        QTest::newRow("1024x600 keeps its width") << 1024 << 600 << false;
        QTest::newRow("1280x768 keeps its height") << 1280 << 768 << false;
        QTest::newRow("1024x768 already") << 1024 << 768 << false;
        QTest::newRow("1920x1080 switches") << 1920 << 1080 << true;
    }

    void displaySwitch()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, switches);
        DisplayMode m;
        m.width = width;
        m.height = height;
        m.frequency = 60;
        m.valid = true;
        QCOMPARE(NeedsDisplaySwitch(m), switches);
        const DisplayMode to = SwitchedDisplayMode(m);
        QCOMPARE(to.width, 1024);
        QCOMPARE(to.height, 768);
        QCOMPARE(to.frequency, 60);
        QCOMPARE(to.fields, 0x580000u);
    }

    // The file dialog's and the buttons' texts are Qt's own: they come in Chinese.
    void qtTextsInChinese()
    {
        int argc = 1;
        char name[] = "tst_base";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        QVERIFY(ChineseTranslations::Install(app));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
        QVERIFY2(lookIn != QStringLiteral("Look in:"), qPrintable(lookIn));
    }
};

QTEST_APPLESS_MAIN(TestBase)
#include "tst_base.moc"
