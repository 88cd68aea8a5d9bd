#include "ResultQuery.h"

#include "WebAddress.h"

ResultQuery ResultQuery::FromQuery(const QList<std::pair<QByteArray, QByteArray>>& query)
{
    auto value = [&](const char* key) { return WebAddress::QueryValue(query, key); };
    ResultQuery r;
    r.hanzi = value("z");
    r.rightOrder = value("f") == "ok";
    r.wrongList = value("b");
    for (const QByteArray& p : r.wrongList.split(','))
        if (const int n = p.toInt(); n > 0)
            r.wrong.append(n);
    bool countOk = false;
    r.strokeCount = value("c").toInt(&countOk);
    if (!countOk)
        r.strokeCount = 0;
    r.lesson = value("s").split(',');
    if (!r.lesson.isEmpty() && r.lesson.last().isEmpty())
        r.lesson.removeLast(); // the comma after the last entry
    r.email = value("e");
    return r;
}
