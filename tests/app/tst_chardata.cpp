// The main window's stroke-order read (its failure table), pinyin lookup and pinyin block.
#include "MainWindow.h"
#include "Gbk.h"
#include "Notices.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

const QByteArray kPassword = QByteArrayLiteral("Qw8?er5*Ty1+Ui4=");

bool MakeDb(const QString& path, const QByteArray& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), QStringLiteral("-bail"), path});
    if (!p.waitForStarted())
        return false;
    p.write("PRAGMA key = '" + kPassword + "';\n" + sql + "\n");
    p.closeWriteChannel();
    p.waitForFinished();
    return p.exitCode() == 0 && p.readAllStandardError().isEmpty();
}

void SetDir(MainWindow& dlg, const QString& dir)
{
    const QByteArray gbk = Gbk::FromUnicode(dir);
    dlg.settings().setProgramDir(gbk);
}

// A main window, not started, about to look a character up in the database of dir.
struct Lookup {
    FakeServices fs;
    InstallConfig config;
    std::unique_ptr<MainWindow> dlg;
    Lookup(const QString& dir, const QByteArray& password, const QByteArray& hanzi)
    {
        config.dbPassword = password;
        dlg = std::make_unique<MainWindow>(fs.services(), config);
        SetDir(*dlg, dir);
        dlg->SetCharacter(hanzi);
    }

    // Reads the stroke order from the database of dir and checks what the child and the
    // log see: the order, the ending, the one message box ("database": the notice about the
    // file) and the engine's words on standard error.
    void ReadAndCheck(const QString& dir, const QByteArray& order, const QString& box,
                      const QString& logged, bool exited)
    {
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(dir + "/hz.mdb: " + logged) + '$'));
        dlg->ReadStrokeOrder(dlg->board().strokeCount());
        QCOMPARE(dlg->StrokeOrder(), order);
        QCOMPARE(dlg->HasExited(), exited);
        const QList<std::pair<QByteArray, QByteArray>>& shown = fs.messages.shown;
        if (box.isEmpty()) {
            QVERIFY(shown.isEmpty());
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].first, box == "database" ? Notices::DatabaseUnusable(Gbk::FromUnicode(dir) + "/hz.mdb")
                                                       : box.toLatin1());
            QCOMPARE(shown[0].second, QByteArray("Mirelo3.2"));
        }
    }
};

} // namespace

class TestCharDataDlg : public QObject {
    Q_OBJECT
    QTemporaryDir m_good, m_noTable, m_text, m_empty;

private slots:
    void initTestCase()
    {
        const QByteArray hex = Gbk::FromUtf8("大").toHex();
        QVERIFY(MakeDb(m_good.filePath("hz.mdb"),
                       "CREATE TABLE bishun(hanzi TEXT, bishun TEXT);"
                       "INSERT INTO bishun VALUES(CAST(X'" + hex + "' AS TEXT), '3,1,2');"
                       "INSERT INTO bishun VALUES(CAST(X'" + Gbk::FromUtf8("人").toHex() + "' AS TEXT), NULL);"
                       "INSERT INTO bishun VALUES(CAST(X'" + Gbk::FromUtf8("中").toHex() + "' AS TEXT), '4,3,2,1"
                           + QByteArray(",1").repeated(100000) + "');"));
        QVERIFY(MakeDb(m_noTable.filePath("hz.mdb"), "CREATE TABLE other(a);"));
        QFile text(m_text.filePath("hz.mdb"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(4096, 'z'));
    }

    // The database's failures as the child sees them: the program's own message, never the
    // engine's words, which go to standard error.
    void readStrokeOrder_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("hanzi");
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("box");     // "", "database" (the notice) or "select error"
        QTest::addColumn<QString>("logged");  // the engine's words on standard error
        QTest::addColumn<bool>("exited");
        const QByteArray before = "7,7";
        QTest::newRow("row") << m_good.path() << kPassword << Gbk::FromUtf8("大") << QByteArray("3,1,2") << QString() << QString() << false;
        QTest::newRow("NULL") << m_good.path() << kPassword << Gbk::FromUtf8("人") << QByteArray("") << QString() << QString() << false;
        QTest::newRow("no row") << m_good.path() << kPassword << Gbk::FromUtf8("山") << QByteArray("") << QString() << QString() << false;
        QTest::newRow("quote byte") << m_good.path() << kPassword << QByteArray("'") << QByteArray("") << QString() << QString() << false;
        QTest::newRow("wrong password") << m_good.path() << QByteArray("Qw8?er5*Ty1+Ui4-") << Gbk::FromUtf8("大") << before
                                        << "database" << "file is encrypted or is not a database" << true;
        QTest::newRow("missing file") << m_empty.path() << kPassword << Gbk::FromUtf8("大") << before
                                      << "database" << "unable to open database file" << true;
        QTest::newRow("not a database") << m_text.path() << kPassword << Gbk::FromUtf8("大") << before
                                        << "database" << "file is encrypted or is not a database" << true;
        QTest::newRow("query fails") << m_noTable.path() << kPassword << Gbk::FromUtf8("大") << before
                                     << "select error" << "no such table: bishun" << false;
    }
    void readStrokeOrder()
    {
        QFETCH(QString, dir);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, hanzi);
        QFETCH(QByteArray, order);
        QFETCH(QString, box);
        QFETCH(QString, logged);
        QFETCH(bool, exited);
        Lookup l(dir, password, hanzi);
        l.dlg->SetStrokeOrder("7,7");
        l.ReadAndCheck(dir, order, box, logged, exited);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!QFile::exists(QDir(m_empty.path()).filePath("hz.mdb")));
    }

    // The notice names the database file and tells the teacher what to do, in Chinese.
    void databaseNotice()
    {
        const QString text = Gbk::ToUnicode(Notices::DatabaseUnusable(Gbk::FromUtf8("/学校/mirelo/hz.mdb")));
        QVERIFY2(text.contains(QStringLiteral("“/学校/mirelo/hz.mdb”")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("笔顺数据库")));
        QVERIFY(text.contains(QStringLiteral("重新安装")));
    }

    // A row longer than the glyph's strokes is cut to them where it is read.
    void longRowIsCutToTheStrokes_data()
    {
        QTest::addColumn<QByteArray>("hanzi");
        QTest::addColumn<uint32_t>("strokes");
        QTest::addColumn<QByteArray>("order");
        QTest::newRow("as long as the strokes") << Gbk::FromUtf8("大") << 3u << QByteArray("3,1,2");
        QTest::newRow("100004 entries, 4 strokes") << Gbk::FromUtf8("中") << 4u << QByteArray("4,3,2,1");
        QTest::newRow("one stroke fewer") << Gbk::FromUtf8("大") << 2u << QByteArray("3,1");
        QTest::newRow("no outline: as stored") << Gbk::FromUtf8("大") << 0u << QByteArray("3,1,2");
    }
    void longRowIsCutToTheStrokes()
    {
        QFETCH(QByteArray, hanzi);
        QFETCH(uint32_t, strokes);
        QFETCH(QByteArray, order);
        Lookup l(m_good.path(), kPassword, hanzi);
        l.dlg->ReadStrokeOrder(strokes);
        QCOMPARE(l.dlg->StrokeOrder(), order);
    }

    // The database changes while the program runs, after a first lookup has kept the
    // connection: each failure row still gives its message, exit or kept order.
    void readStrokeOrderAfterTheFileChanged_data()
    {
        QTest::addColumn<QByteArray>("sql"); // the new file's content; empty: removed
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("box");    // "database": the notice about the file
        QTest::addColumn<QString>("logged"); // the engine's words on standard error
        QTest::addColumn<bool>("exited");
        const QByteArray hex = Gbk::FromUtf8("大").toHex();
        QTest::newRow("replaced by a new database")
            << QByteArray("CREATE TABLE bishun(hanzi TEXT, bishun TEXT);"
                          "INSERT INTO bishun VALUES(CAST(X'" + hex + "' AS TEXT), '2,3,1');")
            << QByteArray("2,3,1") << QString() << QString() << false;
        QTest::newRow("replaced by one without the table")
            << QByteArray("CREATE TABLE other(a);") << QByteArray("3,1,2") << QStringLiteral("select error")
            << QStringLiteral("no such table: bishun") << false;
        QTest::newRow("removed") << QByteArray() << QByteArray("3,1,2") << QStringLiteral("database")
                                 << QStringLiteral("unable to open database file") << true;
    }
    void readStrokeOrderAfterTheFileChanged()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QByteArray, order);
        QFETCH(QString, box);
        QFETCH(QString, logged);
        QFETCH(bool, exited);
        QTemporaryDir dir;
        const QString db = dir.filePath("hz.mdb");
        QVERIFY(QFile::copy(m_good.filePath("hz.mdb"), db));
        Lookup l(dir.path(), kPassword, Gbk::FromUtf8("大"));
        l.dlg->ReadStrokeOrder(l.dlg->board().strokeCount());
        QCOMPARE(l.dlg->StrokeOrder(), QByteArray("3,1,2"));

        QVERIFY(QFile::remove(db));
        if (!sql.isEmpty())
            QVERIFY(MakeDb(db, sql));
        l.ReadAndCheck(dir.path(), order, box, logged, exited);
    }

    // The program directory the build assembles: its database opens with its settings.
    void builtDatabase()
    {
        FakeServices fs;
        MainWindow dlg(fs.services(), InstallConfig::Load(QStringLiteral(MIRELO_PROGRAM_DIR "/mirelo.conf")));
        SetDir(dlg, QStringLiteral(MIRELO_PROGRAM_DIR));
        dlg.SetCharacter(Gbk::FromUtf8("高"));
        dlg.ReadStrokeOrder(dlg.board().strokeCount());
        QVERIFY(fs.messages.shown.isEmpty());
        QCOMPARE(dlg.StrokeOrder().split(',').size(), 10);
    }

    void lookUpPinyin()
    {
        FakeServices fs;
        MainWindow dlg(fs.services());
        QByteArray pinyin, tone;
        QCOMPARE(dlg.LookUpPinyin(Gbk::FromUtf8("中"), &pinyin, &tone), 1);
        QCOMPARE(pinyin, QByteArray("zh\xA8\xADn\xA8\xC0"));
        QCOMPARE(tone, QByteArray("1"));
        QCOMPARE(dlg.LookUpPinyin("x", &pinyin, &tone), 1);
        QCOMPARE(pinyin, QByteArray());
    }

    // Three red lines, each starting 40, 80 and 120 pixels below the area's top, centred.
    void pinyinBlock()
    {
        FakeServices fs;
        MainWindow dlg(fs.services());
        dlg.SetPinyinArea(QRect(600, 100, 400, 200));
        dlg.SetPinyin("de", "0");
        QImage image(1024, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            dlg.DrawPinyinBlock(p, 8);
        }
        int firstRow[3] = {-1, -1, -1};
        int minX = 1024, maxX = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c == Qt::white)
                    continue;
                QVERIFY2(c.red() == 255 && c.green() == c.blue(), "only red is drawn"); // red, blended at edges
                QVERIFY(x >= 600 && x < 1000 && y >= 140 && y < 300);
                const int band = (y - 140) / 40;
                if (band < 3 && firstRow[band] < 0)
                    firstRow[band] = y;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        for (int band = 0; band < 3; ++band)
            QVERIFY2(firstRow[band] >= 140 + 40 * band && firstRow[band] < 140 + 40 * band + 20,
                     qPrintable(QString::number(firstRow[band])));
        QVERIFY(std::abs((minX + maxX) / 2 - 800) <= 6);
    }

    // The three texts: the pinyin, the tone with "声" after it, the piece count with "划";
    // a character without an entry still shows "声" and the count.
    void pinyinBlockTexts_data()
    {
        QTest::addColumn<QByteArray>("pinyin");
        QTest::addColumn<QByteArray>("tone");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("的") << QByteArray("de") << QByteArray("0") << 8
                           << QStringList{QStringLiteral("de"), QStringLiteral("0声"), QStringLiteral("8划")};
        QTest::newRow("not in the dictionary") << QByteArray() << QByteArray() << 3
                                               << QStringList{QString(), QStringLiteral("声"), QStringLiteral("3划")};
    }
    void pinyinBlockTexts()
    {
        QFETCH(QByteArray, pinyin);
        QFETCH(QByteArray, tone);
        QFETCH(int, count);
        QFETCH(QStringList, lines);
        FakeServices fs;
        MainWindow dlg(fs.services());
        dlg.SetPinyinArea(QRect(600, 100, 400, 200));
        dlg.SetPinyin(pinyin, tone);
        QImage drawn(1024, 400, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter p(&drawn);
            dlg.DrawPinyinBlock(p, static_cast<uint32_t>(count));
        }
        // The expected texts drawn the same way: 30-pixel 楷体_GB2312, red, centred, each
        // from 40, 80 and 120 pixels below the area's top.
        QImage expected(drawn.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            QFont font(QStringLiteral("楷体_GB2312"));
            font.setPixelSize(30);
            p.setFont(font);
            p.setPen(QColor(255, 0, 0));
            for (int i = 0; i < 3; ++i)
                p.drawText(QRect(600, 100 + 40 * (i + 1), 400, 200 - 40 * (i + 1)),
                           Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, lines[i]);
        }
        QCOMPARE(drawn, expected);
    }
};

MIRELO_TEST_MAIN(TestCharDataDlg)
#include "tst_chardata.moc"
