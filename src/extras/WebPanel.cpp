#include "WebPanel.h"

#include "PageParts.h"
#include "QuietWebPage.h"
#include "WebSetup.h"

#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlSchemeHandler>

#include <cstdio>

#include <malloc.h>

WebPanel::WebPanel(QWidget* parent) : QWebEngineView(parent)
{
    // A profile without a storage name is off the record: no cache or cookies on disk.
    m_profile = new QWebEngineProfile();
    // Every page is asked for afresh anyway; a cache in memory would only fill up.
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_page = new QuietWebPage(m_profile, this);
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    m_page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    m_page->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // The site is asked for its pages only, not for icons.
    m_page->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        m_bLoading = true;
        m_lastLoad = m_page->requestedUrl();
    });
    connect(this, &QWebEngineView::loadFinished, this, &WebPanel::OnLoadFinished);
    if (qEnvironmentVariableIsSet("MIRELO_STARTUP_PROBE")) {
        // The start-up benchmark waits for this line.
        connect(this, &WebPanel::firstFramePainted, this, [] {
            std::fprintf(stdout, "mirelo: first frame\n");
            std::fflush(stdout);
        });
    }
}

WebPanel::~WebPanel()
{
    // The page must go before its profile.
    setPage(nullptr);
    delete m_page;
    m_page = nullptr;
    delete m_profile;
    m_profile = nullptr;
}

bool WebPanel::Create(const char* windowName, const QRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setObjectName(QString::fromLatin1(windowName));
    setWindowTitle(QString::fromLatin1(windowName));
    m_nId = id;
    setGeometry(rect);
    setVisible(true);
    return true;
}

void WebPanel::Remember(const QUrl& url)
{
    if (m_navigations.size() >= kKeptNavigations)
        m_navigations.remove(0, m_navigations.size() - kKeptNavigations + 1);
    m_navigations.append(url);
}

void WebPanel::navigate(const QUrl& url)
{
    Remember(url);
    // Marked at once: the engine tells of the load's start only from the event loop, and an
    // earlier load may still tell of its end.
    m_bLoading = true;
    m_lastLoad = url;
    m_page->load(url);
}

namespace {
// Puts the parts of a page into the document shown: each node of the head and of the body
// that equals its counterpart in the new page stays, the others are replaced. A character's
// page differs from the one before in a few paragraphs, and only those are styled, laid out
// and painted anew; the shared style sheet is never parsed again.
const char* const kShowScript =
    "(function(a){"
    "function put(into,html){"
    "var t=document.createElement('template');t.innerHTML=html;"
    "var src=t.content,old=into.firstChild,n;"
    "while((n=src.firstChild)){"
    "if(old&&old.isEqualNode(n)){src.removeChild(n);old=old.nextSibling;continue;}"
    "var next=old?old.nextSibling:null;"
    "if(old)into.replaceChild(n,old);else into.appendChild(n);"
    "old=next;}"
    "while(old){var after=old.nextSibling;into.removeChild(old);old=after;}}"
    "put(document.head,a[0]);put(document.body,a[1]);"
    "if(window.scrollY||window.scrollX)window.scrollTo(0,0);"
    "return true;})(%1)";
} // namespace

bool WebPanel::ShowInPlace(const QUrl& url, const QByteArray& html)
{
    const QUrl shown = m_page->url();
    if (m_bLoading || !m_bPageOk || shown.scheme() != url.scheme() || shown.host() != url.host()
        || shown.port() != url.port())
        return false;
    const std::optional<PageParts> parts = PageParts::Split(html);
    if (!parts)
        return false;
    Remember(url);
    // The document keeps its address: a change of it is a navigation of its own in the
    // engine, about a millisecond of CPU across its processes.
    const QByteArray args = QJsonDocument(QJsonArray{QString::fromUtf8(parts->head), QString::fromUtf8(parts->body)})
                                .toJson(QJsonDocument::Compact);
    // The page's own scripts (it has none) could not reach what this one does.
    m_page->runJavaScript(QString::fromLatin1(kShowScript).arg(QString::fromUtf8(args)), QWebEngineScript::ApplicationWorld,
                          [this](const QVariant& result) {
                              const bool ok = result.toBool();
                              AfterPageShown(false);
                              emit shownInPlace(ok);
                          });
    return true;
}

void WebPanel::InstallSchemeHandler(const QByteArray& scheme, QWebEngineUrlSchemeHandler* handler)
{
    handler->setParent(m_profile);
    m_profile->installUrlSchemeHandler(scheme, handler);
}

void WebPanel::AfterPageShown(bool loaded)
{
    // Nothing goes back to an earlier page: the history keeps only the page shown (a page
    // changed in place adds none).
    if (loaded)
        history()->clear();
    if (++m_nLoads % kLoadsPerCollection == 0)
        CollectGarbage();
    // Nothing on the pages marks a visited link; the engine would keep every address ever
    // shown in a table that grows and is rebuilt as it fills. Clearing it restyles every
    // link of the page shown, which costs more than a page changed in place: those clear it
    // only now and then.
    const bool cleanup = m_nLoads % kLoadsPerCleanup == 0;
    if (loaded || cleanup)
        m_profile->clearAllVisitedLinks();
    if (cleanup) {
        // The engine frees most of what a load allocated, but the allocator keeps the freed
        // pages: over thousands of loads the program's resident size crept up by megabytes.
        malloc_trim(0);
    }
}

void WebPanel::CollectGarbage()
{
    // From the program's own world of the page, out of the page's reach; a no-op where the
    // engine was started without the collector.
    const QString name = QString::fromLatin1(WebSetup::kCollectorName);
    m_page->runJavaScript(QStringLiteral("typeof %1 === 'function' && (%1(), true)").arg(name),
                          QWebEngineScript::ApplicationWorld, [this](const QVariant& ran) {
                              if (ran.toBool())
                                  ++m_nCollections;
                          });
}

void WebPanel::OnLoadFinished(bool ok)
{
    // Only the end of the latest load lets a page change in place: the end of one it
    // replaced would let a change in place be overwritten by the later load.
    if (m_page->requestedUrl() == m_lastLoad || m_page->url() == m_lastLoad)
        m_bLoading = false;
    m_bPageOk = ok;
    AfterPageShown(true);
    if (!ok) {
        if (!FirstPageSettled()) {
            m_bFirstLoadFailed = true;
            emit firstPageSettled();
        }
        return;
    }
    if (m_bFramePainted || m_bWaitingForFrame)
        return;
    m_bWaitingForFrame = true;
    // The page is drawn by the engine's render widget, a child of the view.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    update();
}

bool WebPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (m_bWaitingForFrame && event->type() == QEvent::Paint) {
        m_bWaitingForFrame = false;
        const bool settles = !FirstPageSettled();
        m_bFramePainted = true;
        for (QWidget* w : findChildren<QWidget*>())
            w->removeEventFilter(this);
        QMetaObject::invokeMethod(this, [this, settles] {
            emit firstFramePainted();
            if (settles)
                emit firstPageSettled();
        }, Qt::QueuedConnection);
    }
    return QWebEngineView::eventFilter(watched, event);
}

// Test programs call this through a weak reference before their QApplication exists: it is
// defined exactly where a program can create a web panel.
extern "C" void MireloWebBeforeApplication()
{
    WebSetup::BeforeApplication();
}
