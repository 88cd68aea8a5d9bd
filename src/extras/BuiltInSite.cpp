#include "BuiltInSite.h"

#include "RegularFile.h"
#include "SiteContent.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QtConcurrent/QtConcurrentRun>

namespace {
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
    static const RunRecord kNoRecord;
    if (SiteContent::Serves(path))
        return SiteContent(m_data.character).Page(path, encodedQuery, m_data.record ? m_data.record() : kNoRecord);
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
