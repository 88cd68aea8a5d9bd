#pragma once
// The values of a result report (vorla.asp) as the program sends them, read back: the
// character, whether the order was right, the wrong positions, the stroke count and the
// lesson's characters. Used by the pages that answer it and by the server that keeps it.
#include <QByteArray>
#include <QList>

#include <utility>

struct ResultQuery {
    QByteArray hanzi;       // GBK
    bool rightOrder = false;
    QByteArray wrongList;   // as sent: positions each followed by ','
    QList<int> wrong;       // the positions that are numbers from 1
    int strokeCount = 0;    // 0 when c is no number
    QList<QByteArray> lesson; // the lesson buttons' characters, entries may be empty
    QByteArray email;       // e

    static ResultQuery FromQuery(const QList<std::pair<QByteArray, QByteArray>>& query);
};
