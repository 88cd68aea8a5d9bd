#include "CharacterData.h"

#include "Gbk.h"
#include "PinyinDictionary.h"

#include <QFile>

#include <cstring>

bool CharacterData::LoadStrokeOrders(const QString& tsvPath)
{
    QFile file(tsvPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        const QString hanzi = QString::fromUtf8(line.left(tab));
        if (hanzi != QLatin1String("hanzi"))
            m_orders.insert(hanzi, line.mid(tab + 1).trimmed());
    }
    return true;
}

CharacterFacts CharacterData::Facts(const QByteArray& hanzi) const
{
    CharacterFacts f;
    f.strokeOrder = m_orders.value(Gbk::ToUnicode(hanzi));
    const char* data = nullptr;
    size_t size = 0;
    if (hanzi.size() == 2 && PinyinDictionary::Resource(data, size)) {
        char pinyin[20] = {};
        char tone[10] = {};
        if (PinyinDictionary::LookUp(data, size, hanzi.constData(), pinyin, sizeof pinyin, tone, sizeof tone)) {
            f.pinyin = QByteArray(pinyin, static_cast<int>(strnlen(pinyin, sizeof pinyin)));
            f.tone = QByteArray(tone, static_cast<int>(strnlen(tone, sizeof tone)));
        }
    }
    return f;
}
