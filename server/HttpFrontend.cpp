/*
 * Accepts TCP or TLS connections, parses HTTP requests from them and writes back what a handler
 * returns. Listen opens the server and OnConnection gives each accepted socket a Connection. There
 * Read feeds the bytes to http_parser, whose callbacks collect the request in pieces until
 * Complete calls the handler and passes its response to Write. Write sets m_closing when the
 * connection is not kept, and input is ignored from then on. SetTls has to be called before Listen
 * to take effect.
 */
#include "HttpFrontend.h"

#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <http_parser.h>

#include <cstring>

namespace {

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    // A handler may return a code not listed here; the status line still needs some phrase, and
    // clients go by the number.
    default: return "Status";
    }
}

HttpResponse Plain(int status)
{
    HttpResponse r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = QByteArray::number(status) + ' ' + Reason(status) + '\n';
    return r;
}

} // namespace

// One client connection, parented to its socket so that both are deleted together. The handler is
// held by reference and must outlive this object.
class HttpFrontend::Connection : public QObject {
public:
    Connection(QTcpSocket* socket, const Handler& handler) : QObject(socket), m_socket(socket), m_handler(handler)
    {
        http_parser_init(&m_parser, HTTP_REQUEST);
        // The C library takes plain function pointers, so the callbacks below capture nothing and
        // find their object through data.
        m_parser.data = this;
        http_parser_settings_init(&m_settings);
        m_settings.on_message_begin = [](http_parser* p) { return Self(p)->Begin(); };
        m_settings.on_url = [](http_parser* p, const char* at, size_t n) { return Self(p)->Url(at, n); };
        m_settings.on_header_field = [](http_parser* p, const char* at, size_t n) { return Self(p)->Field(at, n); };
        m_settings.on_header_value = [](http_parser* p, const char* at, size_t n) { return Self(p)->Value(at, n); };
        m_settings.on_body = [](http_parser* p, const char* at, size_t n) { return Self(p)->Body(at, n); };
        m_settings.on_message_complete = [](http_parser* p) { return Self(p)->Complete(); };
        m_idle.setSingleShot(true);
        m_idle.setInterval(kIdleMs);
        // Read restarts this timer, so it measures the time since data last arrived, not the age
        // of the connection.
        connect(&m_idle, &QTimer::timeout, socket, &QTcpSocket::disconnectFromHost);
        connect(socket, &QTcpSocket::readyRead, this, [this] { Read(); });
        // Deletion is deferred because the socket may disconnect during Write, while this object
        // and the parser are still on the call stack.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_idle.start();
    }

private:
    static Connection* Self(http_parser* p) { return static_cast<Connection*>(p->data); }

    int Begin()
    {
        if (m_closing)
            return -1; // nothing after a request that closes the connection
        // The callbacks append, so on a kept connection leftovers of the previous request would
        // run into this one.
        m_request = HttpRequest();
        m_target.clear();
        m_field.clear();
        m_value.clear();
        m_headerBytes = 0;
        m_inValue = false;
        return 0;
    }
    int Url(const char* at, size_t n)
    {
        // The parser may deliver the target in several pieces, so the limit is checked on the sum.
        // A target of exactly kMaxTarget bytes still passes.
        m_target.append(at, static_cast<qsizetype>(n));
        return m_target.size() > kMaxTarget ? Refuse(414) : 0;
    }
    // Stores a finished header; names other than these two are dropped. Several Cookie headers are
    // joined with "; " so that HttpRequest::Cookie can split them as one, while a repeated Host
    // replaces the earlier one.
    void EndHeader()
    {
        if (m_field.compare("cookie", Qt::CaseInsensitive) == 0)
            m_request.cookies += (m_request.cookies.isEmpty() ? "" : "; ") + m_value;
        else if (m_field.compare("host", Qt::CaseInsensitive) == 0)
            m_request.host = m_value.trimmed();
        m_field.clear();
        m_value.clear();
    }
    int Field(const char* at, size_t n)
    {
        // The parser does not announce the end of a header: a name piece following a value piece
        // is the sign. Without this, the next name would be appended to the old one.
        if (m_inValue) {
            EndHeader();
            m_inValue = false;
        }
        m_field.append(at, static_cast<qsizetype>(n));
        // Counts names and values over all headers of the request, so many small headers reach the
        // limit as well as one large one.
        m_headerBytes += static_cast<qsizetype>(n);
        return m_headerBytes > kMaxHeaders ? Refuse(431) : 0;
    }
    int Value(const char* at, size_t n)
    {
        m_inValue = true;
        m_value.append(at, static_cast<qsizetype>(n));
        m_headerBytes += static_cast<qsizetype>(n);
        return m_headerBytes > kMaxHeaders ? Refuse(431) : 0;
    }
    int Body(const char* at, size_t n)
    {
        m_request.body.append(at, static_cast<qsizetype>(n));
        return m_request.body.size() > kMaxBody ? Refuse(413) : 0;
    }
    int Complete()
    {
        // No further name follows the last header, so it is stored here, before the handler needs
        // it.
        if (m_inValue)
            EndHeader();
        const auto method = static_cast<http_method>(m_parser.method);
        m_request.method = method == HTTP_GET ? "GET" : method == HTTP_HEAD ? "HEAD" : method == HTTP_POST ? "POST" : "";
        // Split before decoding, so an encoded question mark stays in the path: /a%3Fb?x=1 gives
        // path /a?b and query x=1.
        const qsizetype question = m_target.indexOf('?');
        QByteArray path = question < 0 ? m_target : m_target.left(question);
        QByteArray query = question < 0 ? QByteArray() : m_target.mid(question + 1);
        if (const qsizetype hash = query.indexOf('#'); hash >= 0)
            query.truncate(hash);
        m_request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(path));
        m_request.query = query;
        m_request.remote = m_socket->peerAddress().toString();
        if (!path.startsWith('/'))
            Write(Plain(400), false);
        else if (m_request.method.isEmpty())
            Write(Plain(405), http_should_keep_alive(&m_parser) != 0);
        else
            Write(m_handler(m_request), http_should_keep_alive(&m_parser) != 0);
        return 0;
    }
    // Write sets m_closing here, which tells Read that the parser error caused by the -1 has
    // already been answered.
    int Refuse(int status)
    {
        Write(Plain(status), false);
        return -1; // stops the parser: nothing more is read from this connection
    }

    void Write(const HttpResponse& r, bool keepAlive)
    {
        const bool head = m_request.method == "HEAD";
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + Reason(r.status) + "\r\n";
        out += "Content-Type: " + r.contentType + "\r\n";
        // For HEAD the length is still that of the body, which is then left out.
        out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        for (const auto& [name, value] : r.headers)
            out += name + ": " + value + "\r\n";
        // No page of this server is shown inside another site's frame, nor guessed at.
        out += "X-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY\r\nReferrer-Policy: no-referrer\r\n"
               "Cache-Control: no-store\r\n";
        out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        if (!head)
            out += r.body;
        m_socket->write(out);
        if (!keepAlive) {
            m_closing = true;
            // disconnectFromHost sends the buffered bytes before closing; abort would discard the
            // answer.
            m_socket->disconnectFromHost();
        }
    }

    void Read()
    {
        m_idle.start();
        const QByteArray data = m_socket->readAll();
        if (m_closing)
            return;
        const size_t parsed = http_parser_execute(&m_parser, &m_settings, data.constData(), static_cast<size_t>(data.size()));
        // A callback has already sent the final answer, so the parser error must not produce a
        // second one.
        if (m_closing)
            return;
        if (HTTP_PARSER_ERRNO(&m_parser) != HPE_OK || parsed != static_cast<size_t>(data.size())) {
            if (m_parser.upgrade)
                Write(Plain(501), false);
            else
                Write(Plain(400), false);
        }
    }

    QTcpSocket* m_socket;
    const Handler& m_handler;
    http_parser m_parser{};
    http_parser_settings m_settings{};
    HttpRequest m_request;
    QByteArray m_target;
    QByteArray m_field;
    QByteArray m_value;
    qsizetype m_headerBytes = 0;
    // True from the first piece of a value until its header is stored.
    bool m_inValue = false;
    bool m_closing = false;
    QTimer m_idle;
};

HttpFrontend::HttpFrontend(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {}

HttpFrontend::~HttpFrontend() = default;

void HttpFrontend::SetTls(const QSslConfiguration& tls)
{
    m_tls = tls;
}

// Returns the port actually bound, so passing 0 lets the system choose one and reports it; a
// result of 0 means listening failed.
quint16 HttpFrontend::Listen(const QHostAddress& address, quint16 port)
{
    if (m_tls) {
        auto ssl = std::make_unique<QSslServer>();
        ssl->setSslConfiguration(*m_tls);
        m_server = std::move(ssl);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &HttpFrontend::OnConnection);
    if (!m_server->listen(address, port))
        return 0;
    return m_server->serverPort();
}

void HttpFrontend::OnConnection()
{
    // Takes all waiting connections, as several may be queued by the time this runs.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Beyond the limit a connection is closed at once, so that a flood cannot use up
        // the process's files.
        if (m_open >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_open;
        // Tied to the socket's destruction, so the count drops however the connection ends.
        // Refused sockets never get here and are not counted.
        connect(socket, &QObject::destroyed, this, [this] { --m_open; });
        new Connection(socket, m_handler);
    }
}
