#pragma once
// The program's own web site: answers the web site's four paths and query keys inside the
// program, under its own URL scheme (no network, no listening socket).
#include "LearningRecord.h"
#include "RecordReport.h"
#include "SitePages.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

#include <functional>

class BuiltInSite : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr const char* kScheme = "mirelo";
    // The web host the addresses are built with when the site serves them.
    static QString Host() { return QStringLiteral("mirelo://site"); }

    struct Data {
        // Facts of a character (GBK); strokeCount 0 lets the site count the font's strokes.
        std::function<CharacterFacts(const QByteArray& hanzi)> character;
        // The characters completed so far.
        std::function<const RunRecord&()> record;
        // The help page's file (the program directory's own help page).
        QString helpFile;
        // The learning record's rows, the day the report is for, and the stroke orders of
        // the characters it shows (the learning report page). A request for the report
        // reads the rows and the stroke orders on a worker thread: they must not use what
        // the user-interface thread uses.
        std::function<QList<LearningRecord::Attempt>()> learningRecord;
        std::function<QDate()> today;
        RecordReport::StrokeOrderLookup strokeOrder;
    };

    explicit BuiltInSite(Data data, QObject* parent = nullptr);

    // The page for a path and its percent-encoded query: UTF-8 HTML, or empty for an
    // unknown path. Built on the calling thread, the report included.
    QByteArray Page(const QString& path, const QByteArray& encodedQuery) const;

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    Data m_data;
};
