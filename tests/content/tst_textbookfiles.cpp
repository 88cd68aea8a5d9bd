// The title a textbook file is listed and reported under, by whole GBK characters.
#include "Gbk.h"
#include "TextbookFiles.h"

#include <QtTest>

class TestTextbookFiles : public QObject {
    Q_OBJECT
private slots:
    void title_data()
    {
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("textbook") << Gbk::FromUtf8("一年级上册.txt") << Gbk::FromUtf8("一年级上册");
        QTest::newRow("extension in any case") << Gbk::FromUtf8("二年级.TxT") << Gbk::FromUtf8("二年级");
        QTest::newRow("only the last part goes") << QByteArray("a.b.txt") << QByteArray("a.b");
        QTest::newRow("another extension") << QByteArray("b.txt.bak") << QByteArray();
        QTest::newRow("no extension") << QByteArray("txt") << QByteArray();
        QTest::newRow("nothing before the dot") << QByteArray(".txt") << QByteArray();
        QTest::newRow("a byte after the extension") << QByteArray("a.txt\xB0") << QByteArray();
    }
    void title()
    {
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, title);
        QCOMPARE(TextbookFiles::Title(fileName), title);
    }
};

QTEST_APPLESS_MAIN(TestTextbookFiles)
#include "tst_textbookfiles.moc"
