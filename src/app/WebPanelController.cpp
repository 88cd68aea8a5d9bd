#include "WebPanelController.h"

#include "UrlOpener.h"
#include "WebAddress.h"
#include "WebPanel.h"

#include <QUrl>
#include <QWidget>

namespace {
constexpr int kWebPanelId = 2978;
} // namespace

WebPanelController::WebPanelController(QWidget& host, const QString& configuredHost)
    : m_host(host), m_configuredHost(configuredHost)
{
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
        m_panel->InstallSchemeHandler(BuiltInSite::kScheme, new BuiltInSite(std::move(data)));
    }
    m_panel->Create("ZODADODO", rect, &m_host, kWebPanelId);
    m_panel->navigate(WebAddress::ToUrl(WebAddress::StartPage(webHost(), {})));
    m_panel->show();
    m_panel->update();
}

void WebPanelController::destroy()
{
    // The view first: the built-in site reads the run's record while it lives.
    delete m_panel;
    m_panel = nullptr;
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
    const QByteArray hanzi = m_source.character ? m_source.character() : QByteArray();
    const bool hasOrder = m_source.hasStrokeOrder && m_source.hasStrokeOrder();
    m_panel->navigate(WebAddress::ToUrl(WebAddress::CharacterPage(webHost(), hanzi, hasOrder, {})));
}

void WebPanelController::reportResult(const QByteArray& hanzi, const QByteArray& result,
                                      const QByteArray& wrongList, int strokeCount,
                                      const QList<QByteArray>& buttons)
{
    m_record.Add(hanzi, result == "ok");
    if (!m_panel)
        return;
    m_panel->navigate(WebAddress::ToUrl(
        WebAddress::ResultReport(webHost(), hanzi, result, wrongList, {}, strokeCount, buttons)));
}

void WebPanelController::openHelp(UrlOpener& browser, const QString& helpFile) const
{
    const QUrl url = usesBuiltInSite() ? QUrl::fromLocalFile(helpFile)
                                       : WebAddress::ToUrl(WebAddress::HelpPage(m_configuredHost));
    browser.Open(url);
}
