#include "Csv.h"

#include <QDateTime>
#include <QHash>

namespace Csv {

QByteArray Field(const QString& text)
{
    QString t = text;
    if (!t.isEmpty() && QStringLiteral("=+-@\t\r").contains(t[0]))
        t.prepend(QLatin1Char('\''));
    if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n'))
        || t.contains(QLatin1Char('\r')) || t.startsWith(QLatin1Char('\'')))
        t = QLatin1Char('"') + t.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return t.toUtf8();
}

QByteArray ClassResults(Store& store, qint64 classId)
{
    QHash<qint64, QString> names;
    for (const Store::Child& c : store.Children(classId))
        names.insert(c.id, c.name);
    QByteArray out = "time,child,character,result,wrong positions,stroke count\r\n";
    for (const Store::Result& r : store.ClassResults(classId)) {
        // Local time with its offset, so that the file says when the child practised.
        QDateTime at = QDateTime::fromMSecsSinceEpoch(r.at);
        at.setOffsetFromUtc(at.offsetFromUtc());
        out += Field(at.toString(Qt::ISODate)) + ',' + Field(names.value(r.childId)) + ','
            + Field(r.hanzi) + ',' + (r.ok ? "ok" : "no") + ',' + Field(r.wrong) + ','
            + QByteArray::number(r.strokeCount) + "\r\n";
    }
    return out;
}

} // namespace Csv
