/*
 * Builds the teacher pages as UTF-8 HTML strings from data already fetched by the caller. The page
 * functions assemble a body from fragments made by the small helpers at the top, then pass it to
 * Page, which wraps it with head, style and navigation. Plain text goes through Escape at the
 * point where it is inserted and numbers go through Num, while finished markup (a body, a chart)
 * is joined in as it is. Nothing is kept between calls, so the functions can be called in any
 * order.
 */
#include "DashboardPages.h"

#include <QHash>

namespace DashboardPages {

namespace {

// The token is read as Latin-1 so that each byte maps to one character, then escaped to stay
// inside the quoted attribute. An empty token still yields a field, with an empty value.
QByteArray CsrfField(const QByteArray& csrf)
{
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + Escape(QString::fromLatin1(csrf)) + "\">";
}

QByteArray Num(qint64 n)
{
    return QByteArray::number(n);
}

// Integer division drops the started minute: 59999 ms shows 0 分钟. From 60 minutes on the text
// splits into hours and rest, so 5400000 ms is 90 minutes and shows 1 小时 30 分钟.
QByteArray Minutes(qint64 ms)
{
    const qint64 minutes = ms / 60000;
    if (minutes < 60)
        return Num(minutes) + " 分钟";
    return Num(minutes / 60) + " 小时 " + Num(minutes % 60) + " 分钟";
}

// QMap iterates by ascending key, so the strokes come out in order whatever the counts are. {2: 3,
// 5: 1} becomes 第2笔×3、第5笔×1; an empty map gives an empty cell.
QByteArray Positions(const QMap<int, int>& positions)
{
    QByteArray out;
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        if (!out.isEmpty())
            out += "、";
        out += "第" + Num(it.key()) + "笔×" + Num(it.value());
    }
    return out;
}

// Rows and charts are matched by index alone, so both lists must be in the same order. An empty
// missed list gives a sentence in place of the table, and charts is then not looked at.
QByteArray MissedTable(const QList<Progress::Missed>& missed, const QList<QByteArray>& charts)
{
    if (missed.isEmpty())
        return "<p class=\"none\">没有写错的字。</p>";
    QByteArray out = "<table class=\"missed\"><tr><th>字</th><th>错/共</th><th>错在</th><th>笔顺</th></tr>";
    for (qsizetype i = 0; i < missed.size(); ++i) {
        const Progress::Missed& m = missed[i];
        // value(i) returns an empty array when charts is shorter than missed, where operator[]
        // would be out of range. The chart is markup and goes in unescaped, so it must already be
        // well-formed.
        out += "<tr><td class=\"hz\">" + Escape(m.hanzi) + "</td><td>" + Num(m.wrong) + "/" + Num(m.total) + "</td><td>"
            + Positions(m.positions) + "</td><td class=\"chart\">" + charts.value(i) + "</td></tr>";
    }
    return out + "</table>";
}

} // namespace

QByteArray Escape(const QString& text)
{
    // toHtmlEscaped leaves the single quote alone, so it is replaced here. The order matters:
    // replacing first would have the & of &#39; escaped again and the entity shown as text. The
    // result fits element text and quoted attributes.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;")).toUtf8();
}

// title is plain text and is escaped here, so callers must not escape it first; body must already
// be HTML. csrf is used just for the logout form, which is why pages with loggedIn false can leave
// it out.
QByteArray Page(const QString& title, const QByteArray& body, bool loggedIn, const QByteArray& csrf)
{
    QByteArray nav;
    // Logging out is a POST with the token rather than a link, so merely following or preloading a
    // URL does not end the session.
    if (loggedIn)
        nav = "<nav><a href=\"/teacher/\">我的班级</a><form method=\"post\" action=\"/teacher/logout\">" + CsrfField(csrf)
            + "<button>退出登录</button></form></nav>";
    // The policy blocks whatever it does not name: a script or an outside stylesheet added to a
    // page will not load until the policy is widened. unsafe-inline is needed for the style block
    // below, and form-action lets forms post to the same origin only.
    return "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; style-src 'unsafe-inline'; form-action 'self'\">"
           "<title>"
        + Escape(title) + " - 拼字乐园 教师</title><style>"
        "body{font-family:sans-serif;margin:0;padding:8px;background:#fafaf5;color:#222;font-size:16px}"
        "main{max-width:960px;margin:0 auto}"
        "nav{display:flex;gap:12px;align-items:center;justify-content:space-between;border-bottom:1px solid #ccc;padding:4px 0;margin-bottom:8px}"
        "nav form{margin:0}"
        "h1{font-size:22px;margin:8px 0}h2{font-size:18px;margin:16px 0 6px}"
        "table{border-collapse:collapse;width:100%;margin:4px 0}"
        "th,td{border:1px solid #ddd;padding:4px 6px;text-align:left;vertical-align:top}"
        "th{background:#f0eee4}"
        ".hz{font-size:28px}.chart svg{margin:1px}.children td:first-child,td.code{white-space:nowrap}"
        "form.inline{display:flex;flex-wrap:wrap;gap:6px;margin:6px 0}"
        "input[type=text],input[type=password]{font-size:16px;padding:6px;min-width:10em;flex:1}"
        "button{font-size:16px;padding:6px 12px}"
        ".error{color:#b00020}.none{color:#666}"
        ".sheet{display:grid;grid-template-columns:repeat(auto-fill,minmax(200px,1fr));gap:8px}"
        ".card{border:2px dashed #999;padding:12px;text-align:center;page-break-inside:avoid}"
        ".card .code{font-family:monospace;font-size:26px;letter-spacing:2px}"
        "@media print{nav,.noprint{display:none}}"
        "@media (max-width:600px){th,td{padding:3px}.hz{font-size:22px}}"
        "</style></head><body><main>"
        + nav + body + "</main></body></html>";
}

// Shown before there is a login, so the token comes from the caller as formToken and the page has
// no navigation. An empty message leaves out the error paragraph.
QByteArray Login(const QByteArray& formToken, const QString& message)
{
    QByteArray body = "<h1>教师登录</h1>";
    if (!message.isEmpty())
        body += "<p class=\"error\">" + Escape(message) + "</p>";
    body += "<form method=\"post\" action=\"/teacher/login\">" + CsrfField(formToken)
        + "<p><label>用户名<br><input type=\"text\" name=\"name\" autocomplete=\"username\" required></label></p>"
          "<p><label>密码<br><input type=\"password\" name=\"password\" autocomplete=\"current-password\" required></label></p>"
          "<p><button>登录</button></p></form>";
    return Page(QStringLiteral("登录"), body, false);
}

QByteArray Classes(const Store::Teacher& teacher, const QList<Store::Class>& classes, const QByteArray& csrf)
{
    QByteArray body = "<h1>" + Escape(teacher.name) + " 老师的班级</h1>";
    if (classes.isEmpty())
        body += "<p class=\"none\">还没有班级。</p>";
    else {
        body += "<ul class=\"classes\">";
        for (const Store::Class& c : classes)
            body += "<li><a href=\"/teacher/class/" + Num(c.id) + "\">" + Escape(c.name) + "</a></li>";
        body += "</ul>";
    }
    // maxlength acts in the browser only; it does not replace a length check by whoever receives
    // the form.
    body += "<h2>新建班级</h2><form class=\"inline\" method=\"post\" action=\"/teacher/classes\">" + CsrfField(csrf)
        + "<input type=\"text\" name=\"name\" placeholder=\"班级名称\" maxlength=\"40\" required><button>新建</button></form>";
    return Page(QStringLiteral("我的班级"), body, true, csrf);
}

QByteArray Class(const ClassView& v, const QByteArray& csrf)
{
    // The count lists carry just child ids, so the names are looked up here. An id that is not
    // among v.children gives an empty name, and its row still appears with the count.
    QHash<qint64, QString> names;
    for (const Store::Child& c : v.children)
        names.insert(c.id, c.name);
    const QByteArray id = Num(v.cls.id);
    QByteArray body = "<h1>" + Escape(v.cls.name) + "</h1>";
    body += "<p class=\"noprint\"><a href=\"/teacher/class/" + id + "/codes\">打印学生代码</a> · <a href=\"/teacher/class/"
        + id + "/results.csv\">导出成绩 (CSV)</a></p>";

    body += "<h2>今天练习了</h2>";
    if (v.today.isEmpty())
        body += "<p class=\"none\">今天还没有人练习。</p>";
    else {
        body += "<table class=\"today\"><tr><th>学生</th><th>拼了几个字</th></tr>";
        // Rows keep the order in which the caller supplied them; nothing is sorted here, and the
        // same holds for the list of stuck children.
        for (const Progress::ChildCount& c : v.today)
            body += "<tr><td>" + Escape(names.value(c.childId)) + "</td><td>" + Num(c.count) + "</td></tr>";
        body += "</table>";
    }
    body += "<h2>需要帮助（最近七天错得最多）</h2>";
    if (v.stuck.isEmpty())
        body += "<p class=\"none\">最近七天没有人写错。</p>";
    else {
        body += "<table class=\"stuck\"><tr><th>学生</th><th>写错次数</th></tr>";
        for (const Progress::ChildCount& c : v.stuck)
            body += "<tr><td><a href=\"/teacher/child/" + Num(c.childId) + "\">" + Escape(names.value(c.childId))
                + "</a></td><td>" + Num(c.count) + "</td></tr>";
        body += "</table>";
    }
    body += "<h2>全班最常写错的字（最近七天）</h2>" + MissedTable(v.missed, v.missedCharts);

    body += "<h2>学生</h2><table class=\"children\"><tr><th>姓名</th><th>代码</th><th>改名</th></tr>";
    // Each row has its own form and token, placed inside one cell because HTML does not allow a
    // form to wrap table cells. The present name is prefilled in a double-quoted attribute, which
    // holds because Escape also turns double quotes into entities.
    for (const Store::Child& c : v.children)
        body += "<tr><td><a href=\"/teacher/child/" + Num(c.id) + "\">" + Escape(c.name) + "</a></td><td class=\"code\">"
            + Escape(c.code) + "</td><td><form class=\"inline\" method=\"post\" action=\"/teacher/child/" + Num(c.id)
            + "/rename\">" + CsrfField(csrf) + "<input type=\"text\" name=\"name\" maxlength=\"40\" required value=\""
            + Escape(c.name) + "\"><button>改名</button></form></td></tr>";
    body += "</table>";
    body += "<h2>添加学生</h2><form class=\"inline\" method=\"post\" action=\"/teacher/class/" + id + "/children\">"
        + CsrfField(csrf) + "<input type=\"text\" name=\"name\" placeholder=\"学生姓名\" maxlength=\"40\" required><button>添加</button></form>";
    body += "<h2>班级改名</h2><form class=\"inline\" method=\"post\" action=\"/teacher/class/" + id + "/rename\">"
        + CsrfField(csrf) + "<input type=\"text\" name=\"name\" maxlength=\"40\" required value=\"" + Escape(v.cls.name)
        + "\"><button>改名</button></form>";
    return Page(v.cls.name, body, true, csrf);
}

// Passes loggedIn false to get a page without navigation or logout form, which leaves the sheet
// itself. The cutting hint is marked noprint and disappears on paper, and the card style asks the
// printer not to split a card across pages.
QByteArray CodesSheet(const Store::Class& cls, const QList<Store::Child>& children, const QString& host)
{
    QByteArray body = "<h1>" + Escape(cls.name) + " 学生代码</h1><p class=\"noprint\">打印后剪开，每人一张。</p><div class=\"sheet\">";
    for (const Store::Child& c : children)
        body += "<div class=\"card\"><div class=\"name\">" + Escape(c.name) + "</div><div class=\"code\">" + Escape(c.code)
            + "</div><div class=\"how\">mirelo.conf：<br>web_host=" + Escape(host) + "<br>child_code=" + Escape(c.code)
            + "</div></div>";
    body += "</div>";
    return Page(cls.name, body, false);
}

QByteArray Child(const ChildView& v, const QByteArray& csrf)
{
    const Progress::ChildSummary& s = v.summary;
    QByteArray body = "<p><a href=\"/teacher/class/" + Num(v.cls.id) + "\">" + Escape(v.cls.name) + "</a></p>";
    body += "<h1>" + Escape(v.child.name) + "</h1>";
    body += "<table class=\"summary\">";
    body += "<tr><th>练习天数</th><td class=\"days\">" + Num(s.days) + " 天</td></tr>";
    body += "<tr><th>练习时间</th><td class=\"time\">" + Minutes(s.practiceMs) + "</td></tr>";
    body += "<tr><th>拼字次数</th><td class=\"results\">" + Num(v.results) + "</td></tr>";
    // With no characters a dash is shown, which also avoids dividing by zero. 100.0 forces
    // floating point before rounding: 2 of 3 gives 67%. 199 of 200 rounds to 100%, so the exact
    // counts are printed beside the rate.
    const QByteArray rate = s.characters > 0 ? Num(qRound(100.0 * s.rightFirstTime / s.characters)) + "%" : QByteArray("—");
    body += "<tr><th>第一次就写对</th><td class=\"firstright\">" + rate + "（" + Num(s.rightFirstTime) + "/" + Num(s.characters)
        + " 个字）</td></tr>";
    body += "</table><h2>学到哪一课</h2>";
    if (s.lessonReached.isEmpty())
        body += "<p class=\"none\">还不知道。</p>";
    else {
        body += "<table class=\"lessons\"><tr><th>课本</th><th>课</th></tr>";
        for (auto it = s.lessonReached.cbegin(); it != s.lessonReached.cend(); ++it)
            body += "<tr><td>" + Escape(it.key()) + "</td><td>第 " + Num(it.value()) + " 课</td></tr>";
        body += "</table>";
    }
    body += "<h2>最常写错的字</h2>" + MissedTable(v.missed, v.missedCharts);
    return Page(v.child.name, body, true, csrf);
}

// status is only printed in the heading; the caller has to set the same code on the HTTP response
// itself. No login is needed, so this also serves requests without a session.
QByteArray Message(const QString& title, const QString& text, int status)
{
    return Page(title, "<h1>" + Num(status) + " " + Escape(title) + "</h1><p>" + Escape(text)
                           + "</p><p><a href=\"/teacher/\">返回</a></p>", false);
}

} // namespace DashboardPages
