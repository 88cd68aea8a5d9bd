#include "Dashboard.h"

#include "Csv.h"
#include "DashboardPages.h"
#include "Progress.h"
#include "Secrets.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

constexpr const char* kSessionCookie = "mirelo_session";
constexpr const char* kLoginCookie = "mirelo_login";
constexpr int kMaxFailures = 5;
// A school's machines may share one address.
constexpr int kMaxFailuresPerAddress = 30;
constexpr qint64 kFailureWindowMs = 15 * 60 * 1000;
constexpr int kMaxName = 40;
constexpr int kMissedShown = 10;

HttpResponse Html(const QByteArray& body, int status = 200)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

HttpResponse Refused(int status)
{
    switch (status) {
    case 403: return Html(DashboardPages::Message(QStringLiteral("不能打开"), QStringLiteral("这不是您的班级。"), 403), 403);
    case 404: return Html(DashboardPages::Message(QStringLiteral("找不到"), QStringLiteral("没有这一页。"), 404), 404);
    case 405: return Html(DashboardPages::Message(QStringLiteral("不能这样打开"), QStringLiteral("请用页面上的按钮。"), 405), 405);
    default: return Html(DashboardPages::Message(QStringLiteral("请求有误"), QStringLiteral("表单已过期，请返回重新打开页面。"), 400), 400);
    }
}

// "/teacher/class/12/rename" -> {"class", "12", "rename"}
QStringList Parts(const QString& path)
{
    return path.mid(QStringLiteral("/teacher/").size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

std::optional<qint64> Id(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{0,17}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

} // namespace

Dashboard::Dashboard(Store& store, const Textbooks& books, ChartFunction chart, std::function<qint64()> now, Options options)
    : m_store(store), m_books(books), m_chart(std::move(chart)), m_now(std::move(now)), m_options(options),
      m_byName(kMaxFailures, kFailureWindowMs), m_byAddress(kMaxFailuresPerAddress, kFailureWindowMs)
{
}

bool Dashboard::Serves(const QString& path)
{
    return path == QLatin1String("/teacher") || path.startsWith(QLatin1String("/teacher/"));
}

QHash<QString, QString> Dashboard::FormFields(const QByteArray& body)
{
    QHash<QString, QString> out;
    for (const QByteArray& item : body.split('&')) {
        const qsizetype eq = item.indexOf('=');
        if (eq <= 0)
            continue;
        auto decode = [](QByteArray bytes) { return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes.replace('+', ' '))); };
        out.insert(decode(item.left(eq)), decode(item.mid(eq + 1)));
    }
    return out;
}

QString Dashboard::CleanName(const QString& text)
{
    const QString name = text.simplified();
    if (name.isEmpty() || name.size() > kMaxName)
        return {};
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return {};
    return name;
}

QString Dashboard::WebHost(const HttpRequest& request) const
{
    // The address the teacher reached the server by is the one the children's machines use.
    static const QRegularExpression hostPort(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$|^\\[[0-9A-Fa-f:.]+\\](:[0-9]{1,5})?$"));
    const QString host = QString::fromLatin1(request.host);
    if (!hostPort.match(host).hasMatch())
        return QStringLiteral("http://…");
    return (m_options.secureCookies ? QStringLiteral("https://") : QStringLiteral("http://")) + host;
}

QByteArray Dashboard::Cookie(const char* name, const QByteArray& value, qint64 maxAgeSeconds) const
{
    return QByteArray(name) + '=' + value + "; Path=/teacher; HttpOnly; SameSite=Strict; Max-Age="
        + QByteArray::number(maxAgeSeconds) + (m_options.secureCookies ? "; Secure" : "");
}

std::optional<Dashboard::Login> Dashboard::CurrentLogin(const HttpRequest& request)
{
    const QByteArray token = request.Cookie(kSessionCookie);
    if (token.isEmpty() || token.size() > 128)
        return std::nullopt;
    const QByteArray digest = Secrets::TokenDigest(token);
    const std::optional<Store::Session> session = m_store.SessionByDigest(digest, m_now());
    if (!session)
        return std::nullopt;
    const std::optional<Store::Teacher> teacher = m_store.TeacherById(session->teacherId);
    if (!teacher)
        return std::nullopt;
    return Login{*teacher, session->csrf, digest};
}

HttpResponse Dashboard::LoginPage(const QString& message, int status)
{
    // The login form's own token, matched against a cookie: a page of another site cannot
    // log a teacher in under its own account.
    const QByteArray token = Secrets::RandomToken();
    HttpResponse r = Html(DashboardPages::Login(token, message), status);
    r.headers.append({"Set-Cookie", Cookie(kLoginCookie, token, 3600)});
    return r;
}

HttpResponse Dashboard::LogIn(const HttpRequest& request)
{
    const QHash<QString, QString> form = FormFields(request.body);
    if (!Secrets::SameToken(request.Cookie(kLoginCookie), form.value(QStringLiteral("csrf")).toLatin1()))
        return Refused(400);
    const QString name = form.value(QStringLiteral("name")).trimmed();
    const QByteArray password = form.value(QStringLiteral("password")).toUtf8();
    const qint64 now = m_now();
    const QString byName = QStringLiteral("name:") + name;
    const QString byAddress = QStringLiteral("addr:") + request.remote;
    if (!m_byName.Allows(byName, now) || !m_byAddress.Allows(byAddress, now)) {
        qWarning("login refused for a while: too many failures (%s)", qUtf8Printable(request.remote));
        return LoginPage(QStringLiteral("登录失败次数太多，请十五分钟后再试。"), 429);
    }
    const std::optional<Store::Teacher> teacher = m_store.TeacherByName(name);
    // A missing account costs a hash check as well, so that the time tells nothing.
    static const QByteArray kDummy = Secrets::HashPassword("not a password");
    const bool ok = Secrets::VerifyPassword(teacher ? teacher->passwordHash : kDummy, password) && teacher;
    if (!ok) {
        m_byName.Failed(byName, now);
        m_byAddress.Failed(byAddress, now);
        qWarning("failed login from %s", qUtf8Printable(request.remote));
        return LoginPage(QStringLiteral("用户名或密码不对。"), 401);
    }
    m_byName.Succeeded(byName);
    const QByteArray token = Secrets::RandomToken();
    m_store.DeleteExpiredSessions(now);
    if (!m_store.AddSession(Secrets::TokenDigest(token), {teacher->id, Secrets::RandomToken(), now + m_options.sessionMs}))
        return Html(DashboardPages::Message(QStringLiteral("出错了"), QStringLiteral("暂时不能登录。"), 503), 503);
    HttpResponse r = HttpResponse::Redirect("/teacher/");
    r.headers.append({"Set-Cookie", Cookie(kSessionCookie, token, m_options.sessionMs / 1000)});
    r.headers.append({"Set-Cookie", Cookie(kLoginCookie, "", 0)});
    return r;
}

HttpResponse Dashboard::Handle(const HttpRequest& request)
{
    const bool post = request.method == "POST";
    const QStringList parts = Parts(request.path);
    if (parts == QStringList{QStringLiteral("login")}) {
        if (post)
            return LogIn(request);
        return LoginPage({});
    }
    const std::optional<Login> login = CurrentLogin(request);
    if (!login) {
        if (post)
            return Refused(400);
        return HttpResponse::Redirect("/teacher/login");
    }
    QHash<QString, QString> form;
    if (post) {
        form = FormFields(request.body);
        if (!Secrets::SameToken(login->csrf, form.value(QStringLiteral("csrf")).toLatin1()))
            return Refused(400);
    }
    const QString name = CleanName(form.value(QStringLiteral("name")));

    if (parts.isEmpty()) {
        if (post)
            return Refused(405);
        return Html(DashboardPages::Classes(login->teacher, m_store.Classes(login->teacher.id), login->csrf));
    }
    if (parts == QStringList{QStringLiteral("logout")}) {
        if (!post)
            return Refused(405);
        m_store.DeleteSession(login->digest);
        HttpResponse r = HttpResponse::Redirect("/teacher/login");
        r.headers.append({"Set-Cookie", Cookie(kSessionCookie, "", 0)});
        return r;
    }
    if (parts == QStringList{QStringLiteral("classes")}) {
        if (!post)
            return Refused(405);
        if (name.isEmpty() || !m_store.AddClass(login->teacher.id, name))
            return Html(DashboardPages::Message(QStringLiteral("不能新建"), QStringLiteral("班级名称不能为空，也不能和已有的重复。"), 400), 400);
        return HttpResponse::Redirect("/teacher/");
    }
    if (parts.size() < 2 || parts.size() > 3)
        return Refused(404);
    const std::optional<qint64> id = Id(parts[1]);
    if (!id)
        return Refused(404);
    const QString action = parts.value(2);

    if (parts[0] == QLatin1String("class")) {
        const std::optional<Store::Class> cls = m_store.ClassById(*id);
        if (!cls)
            return Refused(404);
        if (cls->teacherId != login->teacher.id)
            return Refused(403);
        if (action.isEmpty() && !post)
            return ClassPage(*login, *cls);
        if (action == QLatin1String("codes") && !post)
            return Html(DashboardPages::CodesSheet(*cls, m_store.Children(cls->id), WebHost(request)));
        if (action == QLatin1String("results.csv") && !post) {
            HttpResponse r;
            r.contentType = "text/csv; charset=utf-8";
            r.body = Csv::ClassResults(m_store, cls->id);
            r.headers.append({"Content-Disposition", "attachment; filename=\"class-" + QByteArray::number(cls->id) + ".csv\""});
            return r;
        }
        if (action == QLatin1String("children") && post) {
            if (name.isEmpty() || !m_store.AddChild(cls->id, name))
                return Html(DashboardPages::Message(QStringLiteral("不能添加"), QStringLiteral("学生姓名不能为空。"), 400), 400);
            return HttpResponse::Redirect("/teacher/class/" + QByteArray::number(cls->id));
        }
        if (action == QLatin1String("rename") && post) {
            if (name.isEmpty() || !m_store.RenameClass(cls->id, name))
                return Html(DashboardPages::Message(QStringLiteral("不能改名"), QStringLiteral("班级名称不能为空，也不能和已有的重复。"), 400), 400);
            return HttpResponse::Redirect("/teacher/class/" + QByteArray::number(cls->id));
        }
        return Refused(post ? 404 : 405);
    }
    if (parts[0] == QLatin1String("child")) {
        const std::optional<Store::Child> child = m_store.ChildById(*id);
        const std::optional<Store::Class> cls = child ? m_store.ClassById(child->classId) : std::nullopt;
        if (!child || !cls)
            return Refused(404);
        if (cls->teacherId != login->teacher.id)
            return Refused(403);
        if (action.isEmpty() && !post)
            return ChildPage(*login, *child, *cls);
        if (action == QLatin1String("rename") && post) {
            if (name.isEmpty() || !m_store.RenameChild(child->id, name))
                return Html(DashboardPages::Message(QStringLiteral("不能改名"), QStringLiteral("学生姓名不能为空。"), 400), 400);
            return HttpResponse::Redirect("/teacher/class/" + QByteArray::number(cls->id));
        }
        return Refused(post ? 404 : 405);
    }
    return Refused(404);
}

HttpResponse Dashboard::ClassPage(const Login& login, const Store::Class& cls)
{
    const qint64 now = m_now();
    const qint64 midnight = QDateTime::fromMSecsSinceEpoch(now).date().startOfDay().toMSecsSinceEpoch();
    const qint64 weekAgo = now - 7 * Progress::kDayMs;
    const QList<Store::Result> results = m_store.ClassResults(cls.id, std::min(midnight, weekAgo));
    DashboardPages::ClassView v;
    v.cls = cls;
    v.children = m_store.Children(cls.id);
    v.today = Progress::PractisedSince(results, midnight);
    v.stuck = Progress::WrongSince(results, weekAgo);
    v.missed = Progress::MostMissed(results, weekAgo, kMissedShown);
    for (const Progress::Missed& m : v.missed)
        v.missedCharts.append(m_chart ? m_chart(m.hanzi, m.positions.keys()) : QByteArray());
    return Html(DashboardPages::Class(v, login.csrf));
}

HttpResponse Dashboard::ChildPage(const Login& login, const Store::Child& child, const Store::Class& cls)
{
    const QList<Store::Result> results = m_store.ChildResults(child.id);
    DashboardPages::ChildView v;
    v.child = child;
    v.cls = cls;
    v.summary = Progress::Summarise(results, m_books);
    v.missed = Progress::MostMissed(results, 0, kMissedShown);
    v.results = static_cast<int>(results.size());
    for (const Progress::Missed& m : v.missed)
        v.missedCharts.append(m_chart ? m_chart(m.hanzi, m.positions.keys()) : QByteArray());
    return Html(DashboardPages::Child(v, login.csrf));
}
