#include "BuiltInSite.h"

#include "RegularFile.h"
#include "StrokeChart.h"
#include "WebAddress.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int kChartSize = 40;  // one step picture, pixels
constexpr int kResultChartSize = 30; // smaller on the result page, which says more

void Reply(QWebEngineUrlRequestJob* job, const QByteArray& html)
{
    if (html.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(html);
    job->reply("text/html", buffer);
}
} // namespace

BuiltInSite::BuiltInSite(Data data, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_data(std::move(data))
{
}

QByteArray BuiltInSite::Page(const QString& path, const QByteArray& encodedQuery) const
{
    const auto query = WebAddress::DecodeQuery(encodedQuery);
    auto value = [&](const char* key) { return WebAddress::QueryValue(query, key); };
    static const RunRecord kNoRecord;
    const RunRecord& record = m_data.record ? m_data.record() : kNoRecord;
    auto facts = [&](const QByteArray& hanzi) {
        CharacterFacts f = m_data.character ? m_data.character(hanzi) : CharacterFacts{};
        if (f.strokeCount <= 0)
            f.strokeCount = StrokeChart::StrokeCount(hanzi);
        return f;
    };

    if (path == QLatin1String("/soft.asp"))
        return SitePages::Start(record.Completed());
    if (path == QLatin1String("/hanzi.asp")) {
        const QByteArray z = value("z");
        const CharacterFacts f = facts(z);
        return SitePages::Character(z, f, StrokeChart::Steps(z, f.strokeOrder, kChartSize),
                                    StrokeChart::Whole(z, 2 * kChartSize));
    }
    if (path == QLatin1String("/vorla.asp")) {
        const QByteArray z = value("z");
        const bool ok = value("f") == "ok";
        const QByteArray wrong = value("b");
        QList<int> marked;
        for (const QByteArray& p : wrong.split(','))
            if (const int n = p.toInt(); n > 0)
                marked.append(n);
        bool countOk = false;
        int count = value("c").toInt(&countOk);
        if (!countOk)
            count = 0;
        QList<QByteArray> lesson = value("s").split(',');
        if (!lesson.isEmpty() && lesson.last().isEmpty())
            lesson.removeLast(); // the comma after the last entry
        const QList<QByteArray> steps =
            ok ? QList<QByteArray>{} : StrokeChart::Steps(z, facts(z).strokeOrder, kResultChartSize, marked);
        return SitePages::Result(z, ok, wrong, count, lesson, record, steps);
    }
    if (path == QLatin1String(SitePages::kRecordPath)) {
        const QDate today = m_data.today ? m_data.today() : QDate::currentDate();
        return RecordReport::Page(m_data.learningRecord ? m_data.learningRecord() : QList<LearningRecord::Attempt>{},
                                  today, m_data.strokeOrder);
    }
    if (path == QLatin1String("/newslist.asp")) {
        // A help page is some kilobytes; a FIFO or a device in its place is not read.
        QByteArray page;
        if (RegularFile::ReadAll(m_data.helpFile, 16 * 1024 * 1024, &page).IsOk())
            return page;
        return SitePages::NotFound();
    }
    return {};
}

void BuiltInSite::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (url.path() == QLatin1String(SitePages::kRecordPath)) {
        // The report reads every row of the record: the window goes on meanwhile. A job
        // the engine drops takes the watcher with it, and nothing answers it.
        const QDate today = m_data.today ? m_data.today() : QDate::currentDate();
        auto* watcher = new QFutureWatcher<QByteArray>(job);
        connect(watcher, &QFutureWatcher<QByteArray>::finished, job, [job, watcher] { Reply(job, watcher->result()); });
        watcher->setFuture(QtConcurrent::run([rows = m_data.learningRecord, today, order = m_data.strokeOrder] {
            return RecordReport::Page(rows ? rows() : QList<LearningRecord::Attempt>{}, today, order);
        }));
        return;
    }
    Reply(job, Page(url.path(), url.query(QUrl::FullyEncoded).toLatin1()));
}
