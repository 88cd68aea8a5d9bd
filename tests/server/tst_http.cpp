// The HTTP side byte for byte: raw GBK in the request line reaches the pages as it was
// sent, requests beyond the limits or outside HTTP are answered and the connection closed,
// one connection carries several requests.
#include "HttpFrontend.h"

#include <QTcpSocket>
#include <QtTest>

namespace {

// Runs a real HttpFrontend on a loopback port and talks to it through a plain socket, so requests
// and answers can be checked as bytes. Echo is the server side: its handler records each request
// it is given and answers with a fixed body and cookie. Exchange is the client side: it writes all
// its bytes at once and turns the event loop while it gathers the reply. Tests compare the bytes
// that came back with the requests that reached the handler, which shows whether the frontend
// answered by itself.
struct Echo {
    QList<HttpRequest> seen;
    HttpFrontend server{[this](const HttpRequest& r) {
        seen.append(r);
        HttpResponse a;
        a.body = "page";
        a.headers.append({QByteArray("Set-Cookie"), QByteArray("a=b")});
        return a;
    }};
    // Port 0 lets the system pick a free port, and Listen returns the one taken. The field must
    // stay below server, because members are initialised in the order of their declaration.
    quint16 port = server.Listen(QHostAddress::LocalHost, 0);
};

// Sends bytes on a new connection and reads until the server closes it or count answers
// have come.
QByteArray Exchange(quint16 port, const QByteArray& bytes, int answers = 1)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000))
        return {};
    s.write(bytes);
    QByteArray got;
    QElapsedTimer t;
    t.start();
    // Answers are counted by their status lines. A caller that expects the server to close asks
    // for more answers than should come, and the loop then ends on the disconnect or after 10
    // seconds.
    while (t.elapsed() < 10000 && got.count("HTTP/1.1 ") < answers && s.state() == QAbstractSocket::ConnectedState) {
        // Waiting on the socket serves that socket alone; this call gives the server's side its
        // turn. The 20 ms below keep the rounds short.
        QCoreApplication::processEvents();
        s.waitForReadyRead(20);
        got += s.readAll();
    }
    // A status line ends the loop although the rest of that answer may not have been read yet, so
    // one more round collects it.
    QCoreApplication::processEvents();
    got += s.readAll();
    return got;
}

} // namespace

class TestHttp : public QObject {
    Q_OBJECT
private slots:
    void rawGbkReachesThePage()
    {
        Echo e;
        QVERIFY(e.port);
        const QByteArray got = Exchange(e.port, "GET /vorla.asp?z=\xC9\xCF&s=\xC9\xCF,\xD6\xD0,, HTTP/1.1\r\nHost: h\r\nCookie: x=1\r\ncookie: y=2\r\n\r\n");
        QVERIFY2(got.startsWith("HTTP/1.1 200 OK\r\n"), got.constData());
        QVERIFY(got.endsWith("\r\n\r\npage"));
        QVERIFY(got.contains("\r\nSet-Cookie: a=b\r\n"));
        // Echo does not set this header, so the frontend must add it by itself.
        QVERIFY(got.contains("\r\nX-Frame-Options: DENY\r\n"));
        QCOMPARE(e.seen.size(), 1);
        QCOMPARE(e.seen[0].path, QStringLiteral("/vorla.asp"));
        // Everything after the question mark, neither decoded nor converted.
        QCOMPARE(e.seen[0].query, QByteArray("z=\xC9\xCF&s=\xC9\xCF,\xD6\xD0,,"));
        QCOMPARE(e.seen[0].Cookie("x"), QByteArray("1"));
        // The second cookie line has a lower-case name: header names ignore case, and both lines
        // must count.
        QCOMPARE(e.seen[0].Cookie("y"), QByteArray("2"));
        QCOMPARE(e.seen[0].remote, QStringLiteral("127.0.0.1"));
    }

    void keepAliveCarriesSeveralRequests()
    {
        Echo e;
        // The requests follow each other without a gap. Only Content-Length tells where the body
        // name=ab ends, and a count off by one would spoil the HEAD request behind it.
        const QByteArray got = Exchange(e.port,
                                        "GET /soft.asp?e= HTTP/1.1\r\nHost: h\r\n\r\n"
                                        "POST /teacher/login HTTP/1.1\r\nHost: h\r\nContent-Length: 7\r\n\r\nname=ab"
                                        "HEAD /soft.asp HTTP/1.1\r\nHost: h\r\n\r\n",
                                        3);
        QCOMPARE(got.count("HTTP/1.1 200 OK"), 3);
        QCOMPARE(e.seen.size(), 3);
        QCOMPARE(e.seen[1].method, QByteArray("POST"));
        QCOMPARE(e.seen[1].body, QByteArray("name=ab"));
        QCOMPARE(e.seen[2].method, QByteArray("HEAD"));
        // The handler returned its body here too; sent along, it would be read as the start of the
        // next answer.
        QVERIFY(got.endsWith("Connection: keep-alive\r\n\r\n")); // HEAD: no body
    }

    // A request that closes the connection is the last one answered on it.
    void nothingAfterClose()
    {
        Echo e;
        // Asks for two answers though one is right: Exchange then reads on until the connection
        // closes and would catch a second one.
        const QByteArray got = Exchange(e.port, "GET /a HTTP/1.1\r\nConnection: close\r\n\r\nGET /b HTTP/1.1\r\n\r\n", 2);
        QCOMPARE(got.count("HTTP/1.1 "), 1);
        QVERIFY(got.contains("Connection: close\r\n"));
        QCOMPARE(e.seen.size(), 1);
        QCOMPARE(e.seen[0].path, QStringLiteral("/a"));
    }

    void refusedRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("overlong target") << "GET /vorla.asp?z=" + QByteArray(HttpFrontend::kMaxTarget + 10, 'a') + " HTTP/1.1\r\n\r\n"
                                         << QByteArray("414");
        QTest::newRow("overlong headers") << "GET / HTTP/1.1\r\nX-A: " + QByteArray(HttpFrontend::kMaxHeaders + 10, 'a') + "\r\n\r\n"
                                          << QByteArray("431");
        // The length is a fixed number, so this row holds only while the body limit is below
        // 20000.
        QTest::newRow("body too large") << "POST /teacher/login HTTP/1.1\r\nContent-Length: 20000\r\n\r\n" + QByteArray(20000, 'a')
                                        << QByteArray("413");
        QTest::newRow("not HTTP") << QByteArray("HELLO THERE\r\n\r\n") << QByteArray("400");
        // The space ends the hex escape, which would otherwise take in any hex digits that follow.
        QTest::newRow("control byte in the target") << QByteArray("GET /a\x01 HTTP/1.1\r\n\r\n") << QByteArray("400");
        QTest::newRow("absolute form") << QByteArray("GET http://x/ HTTP/1.1\r\n\r\n") << QByteArray("400");
        // The request is well formed and only its method is refused, hence 405 and not 400.
        QTest::newRow("other method") << QByteArray("DELETE /teacher/ HTTP/1.1\r\nConnection: close\r\n\r\n") << QByteArray("405");
    }
    void refusedRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        Echo e;
        const QByteArray got = Exchange(e.port, request);
        QVERIFY2(got.startsWith("HTTP/1.1 " + status + ' '), got.left(200).constData());
        // The refusal is the frontend's own: the handler must not see the request at all.
        QVERIFY(e.seen.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
