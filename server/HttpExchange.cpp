/*
 * Looks up a cookie in a request's raw header text and builds redirect responses.
 */
#include "HttpExchange.h"

QByteArray HttpRequest::Cookie(const QByteArray& name) const
{
    for (const QByteArray& part : cookies.split(';')) {
        const QByteArray item = part.trimmed();
        const qsizetype eq = item.indexOf('=');
        // Parts without a name are skipped; the first match wins.
        if (eq > 0 && item.left(eq) == name)
            return item.mid(eq + 1);
    }
    return {};
}

HttpResponse HttpResponse::Redirect(const QByteArray& location)
{
    HttpResponse r;
    // 303 makes the browser fetch location with GET, even after a POST.
    r.status = 303;
    r.body = {};
    r.headers.append({"Location", location});
    return r;
}
