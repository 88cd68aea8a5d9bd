#pragma once
// What the server knows of a character for its pages: the reading from the pinyin
// dictionary compiled into it, the writing order from the plain stroke-order table
// ("hanzi<TAB>bishun" lines, UTF-8) installed with it.
#include "SitePages.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class CharacterData {
public:
    // False when the table cannot be read; the pages then have no stroke charts.
    bool LoadStrokeOrders(const QString& tsvPath);
    qsizetype StrokeOrderCount() const { return m_orders.size(); }
    // hanzi: GBK.
    CharacterFacts Facts(const QByteArray& hanzi) const;

private:
    QHash<QString, QByteArray> m_orders;
};
