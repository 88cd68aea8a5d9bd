#include "WebPanelController.h"

#include "Gbk.h"
#include "Profiles.h"
#include "UrlOpener.h"
#include "WebAddress.h"
#include "WebPanel.h"

#include <QFont>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

namespace {
constexpr int kWebPanelId = 2978;
} // namespace

WebPanelController::WebPanelController(QWidget& host, const QString& configuredHost,
                                       const QString& configuredChildCode)
    : m_host(host), m_configuredHost(configuredHost), m_configuredChildCode(configuredChildCode)
{
}

QByteArray WebPanelController::childCode() const
{
    const QString profileCode = Profiles::ActiveCode();
    return Gbk::FromUnicode(profileCode.isEmpty() ? m_configuredChildCode : profileCode);
}

WebPanelController::~WebPanelController()
{
    destroy();
}

QString WebPanelController::webHost() const
{
    return m_configuredHost.isEmpty() ? BuiltInSite::Host() : m_configuredHost;
}

void WebPanelController::create(const QRect& rect, BuiltInSite::Data data, CharacterSource source)
{
    if (m_panel)
        return;
    m_source = std::move(source);
    m_panel = new WebPanel();
    if (usesBuiltInSite()) {
        data.record = [this]() -> const RunRecord& { return m_record; };
        m_site = new BuiltInSite(std::move(data));
        m_panel->InstallSchemeHandler(BuiltInSite::kScheme, m_site);
    }
    m_panel->Create("ZODADODO", rect, &m_host, kWebPanelId);
    m_panelRect = rect;
    if (usesBuiltInSite())
        connect(m_panel, &QWebEngineView::urlChanged, this, &WebPanelController::urlChanged);
    m_panel->navigate(WebAddress::ToUrl(WebAddress::StartPage(webHost(), childCode())));
    m_panel->show();
    m_panel->update();
}

void WebPanelController::destroy()
{
    // The view first: the built-in site reads the run's record while it lives.
    delete m_panel;
    m_panel = nullptr;
    m_site = nullptr;
    delete m_back;
    m_back = nullptr;
    m_recordShown = false;
    m_record = RunRecord();
    m_characterPagePending = false;
}

void WebPanelController::showCharacterPage()
{
    if (!m_panel || m_characterPagePending)
        return;
    m_characterPagePending = true;
    QMetaObject::invokeMethod(this, &WebPanelController::showCharacterPageNow, Qt::QueuedConnection);
}

void WebPanelController::showCharacterPageNow()
{
    if (!m_panel)
        return;
    m_characterPagePending = false;
    closeRecord();
    const QByteArray hanzi = m_source.character ? m_source.character() : QByteArray();
    const bool hasOrder = m_source.hasStrokeOrder && m_source.hasStrokeOrder();
    const QUrl url = WebAddress::ToUrl(WebAddress::CharacterPage(webHost(), hanzi, hasOrder, childCode()));
    // The built-in site's page changes in place: a load costs the engine many times more.
    // Not over the learning record, whose address the page could not take with it.
    const bool overRecord = m_panel->url().path() == QLatin1String(SitePages::kRecordPath);
    if (m_site && !overRecord
        && m_panel->ShowInPlace(url, m_site->Page(url.path(), url.query(QUrl::FullyEncoded).toLatin1()))) {
        m_beforeRecord = url; // where 返回 comes back to, whether or not the address followed
        return;
    }
    m_panel->navigate(url);
}

void WebPanelController::reportResult(const QByteArray& hanzi, const QByteArray& result,
                                      const QByteArray& wrongList, int strokeCount,
                                      const QList<QByteArray>& buttons)
{
    m_record.Add(hanzi, result == "ok");
    if (!m_panel)
        return;
    closeRecord();
    m_panel->navigate(WebAddress::ToUrl(
        WebAddress::ResultReport(webHost(), hanzi, result, wrongList, childCode(), strokeCount, buttons)));
}

void WebPanelController::openHelp(UrlOpener& browser, const QString& helpFile) const
{
    const QUrl url = usesBuiltInSite() ? QUrl::fromLocalFile(helpFile)
                                       : WebAddress::ToUrl(WebAddress::HelpPage(m_configuredHost));
    browser.Open(url);
}

void WebPanelController::urlChanged(const QUrl& url)
{
    if (url.path() != QLatin1String(SitePages::kRecordPath)) {
        m_beforeRecord = url;
        return;
    }
    if (m_recordShown)
        return;
    m_recordShown = true;
    if (!m_back) {
        m_back = new QPushButton(QStringLiteral("返回"), &m_host);
        QFont font(QStringLiteral("楷体_GB2312"));
        font.setPixelSize(28);
        m_back->setFont(font);
        m_back->setCursor(Qt::PointingHandCursor);
        connect(m_back, &QPushButton::clicked, this, [this] {
            const QUrl back = m_beforeRecord;
            closeRecord();
            if (m_panel && back.isValid())
                m_panel->navigate(back);
        });
    }
    // Most of the window, under a strip that holds the way back.
    const QRect all = m_host.rect();
    const int margin = qMax(10, all.width() / 50);
    const int strip = qMax(50, all.height() / 12);
    m_back->setGeometry(margin, (strip - 44) / 2 + 4, 140, 44);
    m_panel->setGeometry(QRect(margin, strip, all.width() - 2 * margin, all.height() - strip - margin));
    m_back->show();
    m_back->raise();
    m_panel->raise();
}

void WebPanelController::closeRecord()
{
    if (!m_recordShown)
        return;
    m_recordShown = false;
    if (m_back)
        m_back->hide();
    if (m_panel)
        m_panel->setGeometry(m_panelRect);
}

void WebPanelController::setPanelRect(const QRect& rect)
{
    m_panelRect = rect;
    if (m_panel && !m_recordShown)
        m_panel->setGeometry(rect);
}
