// A page split into the inner markup of its head and its body, for a change in place; a
// page laid out otherwise is not split (it is loaded).
#include "PageParts.h"
#include "SitePages.h"

#include <QtTest>

class TestPageParts : public QObject {
    Q_OBJECT
private slots:
    void split_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<bool>("splits");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("plain") << QByteArray("<!DOCTYPE html><html><head><title>t</title></head><body><p>x</p></body></html>")
                               << true << QByteArray("<title>t</title>") << QByteArray("<p>x</p>");
        QTest::newRow("empty parts") << QByteArray("<html><head></head><body></body></html>") << true << QByteArray()
                                     << QByteArray();
        // The words of a page may name the tags; only the tags themselves count.
        QTest::newRow("tag names in text")
            << QByteArray("<html><head><title>&lt;body&gt;</title></head><body><p>&lt;/body&gt; head</p></body></html>")
            << true << QByteArray("<title>&lt;body&gt;</title>") << QByteArray("<p>&lt;/body&gt; head</p>");
        QTest::newRow("body with attributes")
            << QByteArray("<html><head></head><body class=\"a\"><p>x</p></body></html>") << false << QByteArray()
            << QByteArray();
        QTest::newRow("no head") << QByteArray("<html><body><p>x</p></body></html>") << false << QByteArray()
                                 << QByteArray();
        QTest::newRow("head not closed") << QByteArray("<html><head><title>t</title><body></body></html>") << false
                                         << QByteArray() << QByteArray();
        QTest::newRow("body not closed") << QByteArray("<html><head></head><body><p>x</p></html>") << false
                                         << QByteArray() << QByteArray();
        QTest::newRow("body before head") << QByteArray("<html><body></body><head></head></html>") << false
                                          << QByteArray() << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << QByteArray() << QByteArray();
    }
    void split()
    {
        QFETCH(QByteArray, html);
        QFETCH(bool, splits);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        const std::optional<PageParts> parts = PageParts::Split(html);
        QCOMPARE(parts.has_value(), splits);
        if (!parts)
            return;
        QCOMPARE(parts->head, head);
        QCOMPARE(parts->body, body);
    }

    // Every page of the program's site changes in place.
    void sitePagesSplit()
    {
        const QByteArray start = SitePages::Start(0);
        const std::optional<PageParts> parts = PageParts::Split(start);
        QVERIFY(parts);
        QVERIFY(parts->head.startsWith("<meta charset=\"utf-8\">"));
        QVERIFY(parts->head.endsWith("</style>"));
        QVERIFY(parts->body.startsWith("<h1>"));
        QVERIFY(parts->body.endsWith("</p>"));
        QVERIFY(PageParts::Split(SitePages::Character(QByteArray("\xc9\xcf"), {}, {}, {})));
        QVERIFY(PageParts::Split(SitePages::NotFound()));
    }
};

QTEST_APPLESS_MAIN(TestPageParts)
#include "tst_pageparts.moc"
