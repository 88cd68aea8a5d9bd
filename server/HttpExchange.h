#pragma once
// One request and its answer as the server's handlers see them, free of the HTTP library.
#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

struct HttpRequest {
    QByteArray method;   // "GET", "POST"
    QString path;        // decoded, "/vorla.asp"
    QByteArray query;    // as it came (percent-encoded, or raw bytes)
    QByteArray body;     // form fields of a POST
    QByteArray cookies;  // the Cookie header
    QString remote;      // the client's address
    QByteArray host;     // the Host header: the name the client reached the server by
    // The value of a cookie; empty when absent.
    QByteArray Cookie(const QByteArray& name) const;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    static HttpResponse Redirect(const QByteArray& location);
};
