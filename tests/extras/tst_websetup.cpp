// The engine's flags as the program starts it: the program's JavaScript flags, quoted as one
// flag, join the flags the user set, and a JavaScript flag of the user's own is left as it is.
#include "WebSetup.h"

#include <QtTest>

namespace {
const QByteArray kCollector = QByteArray("--js-flags=\"--expose-gc-as=") + WebSetup::kCollectorName
                              + " --optimize-for-size\"";
} // namespace

class TestWebSetup : public QObject {
    Q_OBJECT
private slots:
    void collectorFlag_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none") << QByteArray() << kCollector;
        QTest::newRow("blank") << QByteArray("  ") << kCollector;
        QTest::newRow("others kept") << QByteArray("--disable-gpu --lang=zh")
                                     << QByteArray("--disable-gpu --lang=zh ") + kCollector;
        QTest::newRow("the user's JavaScript flag") << QByteArray("--disable-gpu --js-flags=--trace-gc")
                                                    << QByteArray("--disable-gpu --js-flags=--trace-gc");
        QTest::newRow("the user's quoted JavaScript flags")
            << QByteArray("--js-flags=\"--trace-gc --no-opt\" --lang=zh")
            << QByteArray("--js-flags=\"--trace-gc --no-opt\" --lang=zh");
        QTest::newRow("set up twice") << kCollector << kCollector;
        // Only a flag of that name: one that merely contains it is another flag.
        QTest::newRow("a longer name") << QByteArray("--no-js-flags=x")
                                       << QByteArray("--no-js-flags=x ") + kCollector;
    }
    void collectorFlag()
    {
        QFETCH(QByteArray, flags);
        QFETCH(QByteArray, expected);
        QCOMPARE(WebSetup::WithJavaScriptFlags(flags), expected);
    }
};

QTEST_APPLESS_MAIN(TestWebSetup)
#include "tst_websetup.moc"
