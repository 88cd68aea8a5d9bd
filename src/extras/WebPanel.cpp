#include "WebPanel.h"

#include "QuietWebPage.h"
#include "WebSetup.h"

#include <QEvent>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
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

void WebPanel::navigate(const QUrl& url)
{
    if (m_navigations.size() >= kKeptNavigations)
        m_navigations.remove(0, m_navigations.size() - kKeptNavigations + 1);
    m_navigations.append(url);
    m_page->load(url);
}

void WebPanel::InstallSchemeHandler(const QByteArray& scheme, QWebEngineUrlSchemeHandler* handler)
{
    handler->setParent(m_profile);
    m_profile->installUrlSchemeHandler(scheme, handler);
}

void WebPanel::OnLoadFinished(bool ok)
{
    // Nothing goes back to an earlier page: the history keeps only the page shown.
    history()->clear();
    // Nothing on the pages marks a visited link; the engine would keep every address ever
    // shown in a table that grows and is rebuilt as it fills.
    m_profile->clearAllVisitedLinks();
    if (++m_nLoads % kLoadsPerCleanup == 0) {
        // The engine frees most of what a load allocated, but the allocator keeps the freed
        // pages: over thousands of loads the program's resident size crept up by megabytes.
        malloc_trim(0);
    }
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
