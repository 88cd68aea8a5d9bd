#pragma once
// The HTTP/1.1 side: connections on a QTcpServer (QSslServer with a certificate), each
// request parsed by http_parser, handed to the server's handler as an HttpRequest, and the
// answer written with the headers every page carries. The request target is taken byte for
// byte: the program may send raw GBK in its queries, which a URL class would replace.
#include "HttpExchange.h"

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

class HttpFrontend : public QObject {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // Limits of one request; beyond them the connection is answered and closed.
    static constexpr qsizetype kMaxTarget = 8 * 1024;
    static constexpr qsizetype kMaxHeaders = 16 * 1024;
    static constexpr qsizetype kMaxBody = 16 * 1024;
    // A connection with nothing to say for this long is closed.
    static constexpr int kIdleMs = 30'000;
    // Connections open at once.
    static constexpr int kMaxConnections = 2000;

    explicit HttpFrontend(Handler handler, QObject* parent = nullptr);
    ~HttpFrontend() override;

    // With tls set the server speaks HTTPS only.
    void SetTls(const QSslConfiguration& tls);
    // The port listened on (the one chosen for 0), or 0 when listening failed.
    quint16 Listen(const QHostAddress& address, quint16 port);

private:
    class Connection;
    void OnConnection();

    Handler m_handler;
    std::unique_ptr<QTcpServer> m_server;
    std::optional<QSslConfiguration> m_tls;
    int m_open = 0;
};
