#include "WebHost.h"

#include "Gbk.h"
#include "ResultQuery.h"
#include "Secrets.h"
#include "WebAddress.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace {

constexpr const char* kStart = "/soft.asp";
constexpr const char* kCharacter = "/hanzi.asp";
constexpr const char* kResult = "/vorla.asp";
constexpr const char* kHelp = "/newslist.asp";
constexpr qsizetype kMaxCachedPages = 8192;

// Raw bytes of the query (the program may send GBK unencoded) as %XX, the rest untouched.
QByteArray EncodeRaw(const QByteArray& query)
{
    QByteArray out;
    out.reserve(query.size());
    for (char c : query) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 || b < 0x21)
            out += '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

// Whether bytes are GBK through and through (nothing lost on the way to Unicode and back).
bool IsGbk(const QByteArray& bytes)
{
    return Gbk::FromUnicode(Gbk::ToUnicode(bytes)) == bytes;
}

bool IsOneCharacter(const QByteArray& gbk)
{
    const QString text = Gbk::ToUnicode(gbk);
    return IsGbk(gbk) && gbk.size() == 2 && text.size() == 1 && text[0].unicode() >= 0x80;
}

QByteArray ErrorPage(const QString& message)
{
    return QByteArray("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>错误</title></head>"
                      "<body><h1>请求有误</h1><p>")
        + message.toHtmlEscaped().toUtf8() + "</p></body></html>";
}

} // namespace

WebHost::WebHost(Store& store, SiteContent::CharacterLookup character, QString helpFile, std::function<qint64()> now)
    : m_store(store), m_site(std::move(character)), m_helpFile(std::move(helpFile)), m_now(std::move(now))
{
}

bool WebHost::Serves(const QString& path)
{
    return SiteContent::Serves(path) || path == QLatin1String(kHelp);
}

QString WebHost::ResultFault(const QList<std::pair<QByteArray, QByteArray>>& query)
{
    for (const char* key : {"z", "f", "b", "e", "c", "s"})
        if (std::none_of(query.begin(), query.end(), [&](const auto& kv) { return kv.first == key; }))
            return QStringLiteral("the key %1 is missing").arg(QLatin1String(key));
    auto value = [&](const char* key) { return WebAddress::QueryValue(query, key); };
    if (!IsOneCharacter(value("z")))
        return QStringLiteral("z is not one GBK character");
    const QByteArray f = value("f");
    if (f != "ok" && f != "no")
        return QStringLiteral("f is neither ok nor no");
    static const QRegularExpression positions(QStringLiteral("^([1-9][0-9]{0,2},){0,64}$"));
    if (!positions.match(QString::fromLatin1(value("b"))).hasMatch())
        return QStringLiteral("b is no list of positions");
    if ((f == "ok") != value("b").isEmpty())
        return QStringLiteral("f and b disagree");
    static const QRegularExpression count(QStringLiteral("^[0-9]{1,3}$"));
    if (!count.match(QString::fromLatin1(value("c"))).hasMatch())
        return QStringLiteral("c is no stroke count");
    const QByteArray s = value("s");
    if (!s.isEmpty() && !s.endsWith(','))
        return QStringLiteral("s does not end with a comma");
    const QList<QByteArray> lesson = s.split(',');
    if (lesson.size() > 33)
        return QStringLiteral("s has too many entries");
    for (const QByteArray& ch : lesson)
        if (!ch.isEmpty() && !IsOneCharacter(ch))
            return QStringLiteral("s holds an entry that is not one GBK character");
    if (!IsGbk(value("e")))
        return QStringLiteral("e is not GBK");
    return {};
}

std::optional<Store::Child> WebHost::ChildOf(const QByteArray& email)
{
    const QString code = Secrets::NormalCode(email);
    if (code.isEmpty())
        return std::nullopt;
    if (auto it = m_children.constFind(code); it != m_children.constEnd())
        return *it;
    std::optional<Store::Child> child = m_store.ChildByCode(code);
    if (child) {
        if (m_children.size() > 100000)
            m_children.clear();
        m_children.insert(code, *child);
    }
    return child;
}

RunRecord WebHost::TodaysRecord(const std::optional<Store::Child>& child, const QList<QByteArray>& lesson)
{
    RunRecord record;
    if (!child)
        return record;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_now());
    const qint64 midnight = now.date().startOfDay().toMSecsSinceEpoch();
    QStringList characters;
    for (const QByteArray& ch : lesson)
        if (!ch.isEmpty() && !characters.contains(Gbk::ToUnicode(ch)))
            characters.append(Gbk::ToUnicode(ch));
    const Store::Tally tally = m_store.ChildTally(child->id, midnight, characters);
    for (const auto& [hanzi, right] : tally.characters)
        record.Add(Gbk::FromUnicode(hanzi), right);
    record.AddUnnamed(tally.count - static_cast<int>(tally.characters.size()));
    return record;
}

WebHost::Answer WebHost::Handle(const QString& path, const QByteArray& query, const QString& machine)
{
    if (query.size() > kMaxQuery)
        return {414, ErrorPage(QStringLiteral("地址太长"))};
    const QByteArray encoded = EncodeRaw(query);
    if (path == QLatin1String(kHelp)) {
        QFile file(m_helpFile);
        if (!m_helpFile.isEmpty() && file.open(QIODevice::ReadOnly))
            return {200, file.readAll()};
        return {404, SitePages::NotFound()};
    }
    if (path == QLatin1String(kResult))
        return Result(encoded, machine);
    if (path == QLatin1String(kCharacter)) {
        const QByteArray z = WebAddress::QueryValue(WebAddress::DecodeQuery(encoded), "z");
        if (!z.isEmpty() && !IsOneCharacter(z))
            return {400, ErrorPage(QStringLiteral("z is not one GBK character"))};
        auto cached = m_characterPages.constFind(z);
        if (cached != m_characterPages.constEnd())
            return {200, *cached};
        QByteArray page = m_site.Page(path, encoded, RunRecord());
        if (m_characterPages.size() >= kMaxCachedPages)
            m_characterPages.clear();
        m_characterPages.insert(z, page);
        return {200, page};
    }
    if (path == QLatin1String(kStart)) {
        const QByteArray e = WebAddress::QueryValue(WebAddress::DecodeQuery(encoded), "e");
        return {200, m_site.Page(path, encoded, TodaysRecord(ChildOf(e)))};
    }
    return {404, SitePages::NotFound()};
}

WebHost::Answer WebHost::Result(const QByteArray& encoded, const QString& machine)
{
    const auto query = WebAddress::DecodeQuery(encoded);
    if (const QString fault = ResultFault(query); !fault.isEmpty())
        return {400, ErrorPage(fault)};
    const ResultQuery r = ResultQuery::FromQuery(query);
    const std::optional<Store::Child> child = ChildOf(r.email);
    if (child) {
        Store::Result row;
        row.childId = child->id;
        row.hanzi = Gbk::ToUnicode(r.hanzi);
        row.ok = r.rightOrder;
        QStringList wrong;
        for (int n : r.wrong)
            wrong << QString::number(n);
        row.wrong = wrong.join(QLatin1Char(','));
        row.strokeCount = r.strokeCount;
        for (const QByteArray& ch : r.lesson)
            row.lesson += Gbk::ToUnicode(ch) + QLatin1Char(',');
        row.at = m_now();
        row.machine = machine;
        // The answer says "kept" only once the row is committed.
        if (m_store.AddResult(row, kRepeatWindowMs) == Store::Added::Failed) {
            qWarning("a result could not be kept: %s", qUtf8Printable(m_store.LastError()));
            return {503, ErrorPage(QStringLiteral("暂时不能保存，请稍后再试"))};
        }
    }
    return {200, m_site.Page(QString::fromLatin1(kResult), encoded, TodaysRecord(child, r.lesson))};
}
