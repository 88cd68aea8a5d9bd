/*
 * Builds the server from its command line and passes each request to the part that answers it.
 * Open must succeed before Listen, because Handle uses the web host and the dashboard that Open
 * creates. Both of these, and the HTTP front end, hold lambdas that capture this, so the Server
 * has to stay at its address while they live. Store, characters and textbooks are members shared
 * by the page makers.
 */
#include "Server.h"

#include "FontSetup.h"
#include "Gbk.h"
#include "OutlineSource.h"
#include "StrokeChart.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <cstdio>

namespace {

qint64 Now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

bool Exists(const QString& dir)
{
    // A folder counts as content only if it holds the stroke-order table.
    return QFile::exists(QDir(dir).filePath(QStringLiteral("stroke-order.tsv")));
}

} // namespace

QString Server::DefaultContentDir()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    // A relative path is resolved against the program's own folder, so the current directory does
    // not matter.
    const QString installed = bin.absoluteFilePath(QStringLiteral(MIRELO_SERVER_CONTENT_FROM_BIN));
    if (Exists(installed))
        return QDir::cleanPath(installed);
    // Returned unchecked; if the table is missing here as well, Open warns about it.
    return bin.absoluteFilePath(QStringLiteral("content"));
}

bool Server::Open(const CommandLine& options)
{
    // Only the store is essential: without it Open fails, while missing stroke orders or fonts
    // merely bring a warning.
    if (!m_store.Open(options.dataDir, options.databaseUrl)) {
        std::fprintf(stderr, "mirelo-server: cannot open the store: %s\n", qUtf8Printable(m_store.LastError()));
        return false;
    }
    const QDir content(options.contentDir.isEmpty() ? DefaultContentDir() : options.contentDir);
    if (!m_characters.LoadStrokeOrders(content.filePath(QStringLiteral("stroke-order.tsv"))))
        qWarning("no stroke-order table in %s: the pages have no stroke charts", qUtf8Printable(content.path()));
    FontSetup::RegisterProgramFonts(content.filePath(QStringLiteral("fonts")));
    if (OutlineSource::Shared().FamilyName() != FontSetup::kStrokeFamily)
        qWarning("the stroke font is missing in %s/fonts: the pages have no stroke charts", qUtf8Printable(content.path()));
    m_books.Load(content.filePath(QStringLiteral("book")));

    auto facts = [this](const QByteArray& hanzi) { return m_characters.Facts(hanzi); };
    m_webHost = std::make_unique<WebHost>(m_store, facts, content.filePath(QStringLiteral("help.html")), Now);
    auto chart = [this](const QString& hanzi, const QList<int>& marked) {
        // Facts are looked up by GBK bytes, so the character is converted once and the same bytes
        // serve both the lookup and the drawing.
        const QByteArray gbk = Gbk::FromUnicode(hanzi);
        return StrokeChart::Steps(gbk, m_characters.Facts(gbk).strokeOrder, 32, marked).join();
    };
    Dashboard::Options dashboardOptions;
    // Follows the same test by which Listen chooses HTTPS. Browsers do not return secure cookies
    // over plain HTTP, so setting them without a certificate would break logins.
    dashboardOptions.secureCookies = !options.tlsCertificate.isEmpty();
    m_dashboard = std::make_unique<Dashboard>(m_store, m_books, chart, Now, dashboardOptions);
    return true;
}

bool Server::Listen(const CommandLine& options)
{
    m_http = std::make_unique<HttpFrontend>([this](const HttpRequest& r) { return Handle(r); });
    if (!options.tlsCertificate.isEmpty()) {
        QFile certFile(options.tlsCertificate);
        QFile keyFile(options.tlsKey);
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "mirelo-server: cannot read the certificate or its key\n");
            return false;
        }
        // Reads every certificate in the file, so intermediates can follow the server's own and be
        // sent along with it.
        const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
        const QByteArray keyPem = keyFile.readAll();
        // QSslKey must be told the algorithm, so RSA is tried first and EC when that gives a null
        // key. The bytes are kept in keyPem because a second readAll would find the file at its
        // end.
        QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
        if (key.isNull())
            key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
        if (chain.isEmpty() || key.isNull()) {
            std::fprintf(stderr, "mirelo-server: the certificate or its key is no PEM file\n");
            return false;
        }
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(chain);
        tls.setPrivateKey(key);
        m_http->SetTls(tls);
    }
    // For a requested port of 0 this is the port actually chosen, which is why the message below
    // prints it and not the option.
    const quint16 port = m_http->Listen(options.listenAddress, options.listenPort);
    if (port == 0) {
        std::fprintf(stderr, "mirelo-server: cannot listen on %s:%u\n", qUtf8Printable(options.listenAddress.toString()),
                     options.listenPort);
        return false;
    }
    std::fprintf(stderr, "mirelo-server: listening on %s://%s:%u/ (teachers: /teacher/)\n",
                 options.tlsCertificate.isEmpty() ? "http" : "https", qUtf8Printable(options.listenAddress.toString()), port);
    return true;
}

HttpResponse Server::Handle(const HttpRequest& request)
{
    if (WebHost::Serves(request.path)) {
        // Only the program's own GET keeps a result; HEAD of a result report would too.
        if (request.method == "POST" || (request.method == "HEAD" && request.path == QLatin1String("/vorla.asp"))) {
            // Returns before the web host is called. A HEAD for its other pages goes on as usual.
            HttpResponse r;
            r.status = 405;
            r.body = "<!DOCTYPE html><title>405</title>";
            return r;
        }
        const WebHost::Answer a = m_webHost->Handle(request.path, request.query, request.remote);
        HttpResponse r;
        r.status = a.status;
        r.body = a.body;
        return r;
    }
    // Asked after the web host, so a path that both claim would go to the web host.
    if (Dashboard::Serves(request.path))
        return m_dashboard->Handle(request);
    if (request.path == QLatin1String("/"))
        return HttpResponse::Redirect("/teacher/");
    HttpResponse r;
    r.status = 404;
    r.body = SitePages::NotFound();
    return r;
}
