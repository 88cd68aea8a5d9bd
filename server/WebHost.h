#pragma once
// The four pages the program's web panel asks for: start page, character page, result
// report (which is kept as the child's result) and help page. The query comes as the
// program sends it: GBK bytes percent-encoded, or raw.
#include "SiteContent.h"
#include "Store.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

class WebHost {
public:
    struct Answer {
        int status = 200;
        QByteArray body; // UTF-8 HTML
    };
    // The longest query taken; the program's own are far below it.
    static constexpr int kMaxQuery = 2048;
    // A result repeated within this time is a reload of its page.
    static constexpr qint64 kRepeatWindowMs = 10'000;

    WebHost(Store& store, SiteContent::CharacterLookup character, QString helpFile,
            std::function<qint64()> now);

    static bool Serves(const QString& path);
    // path: "/vorla.asp"; encodedQuery: the query as it came, raw bytes >= 0x80 allowed;
    // machine: where the request came from.
    Answer Handle(const QString& path, const QByteArray& encodedQuery, const QString& machine);

    // Why a result report cannot be kept as it is; empty when it can.
    static QString ResultFault(const QList<std::pair<QByteArray, QByteArray>>& query);

private:
    // The child's characters of today, named where the page shows them (the lesson's).
    RunRecord TodaysRecord(const std::optional<Store::Child>& child, const QList<QByteArray>& lesson = {});
    Answer Result(const QByteArray& query, const QString& machine);

    Store& m_store;
    SiteContent m_site;
    QString m_helpFile;
    std::function<qint64()> m_now;
    std::optional<Store::Child> ChildOf(const QByteArray& email);

    QHash<QByteArray, QByteArray> m_characterPages; // z -> page; the same for every child
    // Codes found in the store: a child's code and class never change, and a code is never
    // given again. Unknown codes are asked anew (the child may be added meanwhile).
    QHash<QString, Store::Child> m_children;
};
