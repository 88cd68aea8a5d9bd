#pragma once
// The teacher's pages under /teacher/: log in, the classes and their children, the
// practice of a class and of a child, the codes sheet and the CSV export. A teacher sees
// only their own classes; every form carries the session's token.
#include "HttpExchange.h"
#include "LoginLimiter.h"
#include "Store.h"
#include "Textbooks.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class Dashboard {
public:
    struct Options {
        bool secureCookies = false; // served over HTTPS: the cookies say Secure
        qint64 sessionMs = 12 * 3600 * 1000LL;
    };
    using ChartFunction = std::function<QByteArray(const QString& hanzi, const QList<int>& marked)>;

    Dashboard(Store& store, const Textbooks& books, ChartFunction chart, std::function<qint64()> now, Options options);

    static bool Serves(const QString& path);
    HttpResponse Handle(const HttpRequest& request);

    // Form fields of an application/x-www-form-urlencoded body.
    static QHash<QString, QString> FormFields(const QByteArray& body);
    // A name as the teacher typed it, or empty when it cannot be one (empty, too long,
    // control characters).
    static QString CleanName(const QString& text);

private:
    struct Login {
        Store::Teacher teacher;
        QByteArray csrf;
        QByteArray digest;
    };
    std::optional<Login> CurrentLogin(const HttpRequest& request);
    HttpResponse LoginPage(const QString& message, int status = 200);
    HttpResponse LogIn(const HttpRequest& request);
    HttpResponse ClassPage(const Login& login, const Store::Class& cls);
    HttpResponse ChildPage(const Login& login, const Store::Child& child, const Store::Class& cls);
    QString WebHost(const HttpRequest& request) const;
    QByteArray Cookie(const char* name, const QByteArray& value, qint64 maxAgeSeconds) const;

    Store& m_store;
    const Textbooks& m_books;
    ChartFunction m_chart;
    std::function<qint64()> m_now;
    Options m_options;
    LoginLimiter m_byName;
    LoginLimiter m_byAddress;
};
