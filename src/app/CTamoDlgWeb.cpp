#include "CTamoDlg.h"

#include "BuiltInSite.h"
#include "CDisplay.h"
#include "CMyHtmlView.h"
#include "Gbk.h"
#include "SitePages.h"
#include "StrokeOrderDb.h"
#include "WebAddress.h"

#include <QDir>

#include <cstring>

namespace {
constexpr int kWebPanelId = 2978;
constexpr const char* kHelpFileName = "help.html";
} // namespace

struct CTamoDlg::WebState {
    RunRecord record;
    bool characterPagePending = false;
    BuiltInSite* site = nullptr; // the panel's profile owns it; null with a web host
};

QString CTamoDlg::WebHost() const
{
    return m_config.webHost.isEmpty() ? BuiltInSite::Host() : m_config.webHost;
}

QString CTamoDlg::HelpPageFile() const
{
    const QByteArray appDir(m_szAppDir, static_cast<int>(strnlen(m_szAppDir, sizeof m_szAppDir)));
    const QDir dir = appDir.isEmpty() ? QDir::current() : QDir(QString::fromUtf8(Gbk::ToLocalPath(appDir)));
    return dir.absoluteFilePath(QString::fromLatin1(kHelpFileName));
}

void CTamoDlg::CreateWebPanel()
{
    if (m_pWebView)
        return;
    if (!m_pWebState)
        m_pWebState = new WebState;
    m_pWebView = new CMyHtmlView();
    if (m_config.webHost.isEmpty()) {
        BuiltInSite::Data data;
        data.character = [this](const QByteArray& hanzi) {
            CharacterFacts f;
            if (hanzi == QByteArray(m_szHanzi)) {
                f.pinyin = QByteArray(m_szPinyin, static_cast<int>(strnlen(m_szPinyin, sizeof m_szPinyin)));
                f.tone = QByteArray(m_szTone, static_cast<int>(strnlen(m_szTone, sizeof m_szTone)));
                f.strokeCount = static_cast<int>(m_nStrokeCount);
                f.strokeOrder = m_strStrokeOrder;
            } else if (!hanzi.isEmpty()) {
                // Not the loaded character: the dictionary still knows its reading.
                char text[4] = {};
                char pinyin[20] = {};
                char tone[10] = {};
                std::memcpy(text, hanzi.constData(), static_cast<size_t>(std::min<qsizetype>(hanzi.size(), 3)));
                LookUpPinyin(text, pinyin, tone);
                f.pinyin = QByteArray(pinyin, static_cast<int>(strnlen(pinyin, sizeof pinyin)));
                f.tone = QByteArray(tone, static_cast<int>(strnlen(tone, sizeof tone)));
            }
            return f;
        };
        data.record = [this]() -> const RunRecord& { return m_pWebState->record; };
        data.helpFile = HelpPageFile();
        // These two run on a worker thread: copies, and the record through its own connection.
        data.learningRecord = [folder = QString::fromUtf8(Gbk::ToLocalPath(StateFolder()))] {
            return LearningRecord::ReadAttempts(folder);
        };
        data.today = [this] { return Today(); };
        data.strokeOrder = [db = QByteArray(m_szAppDir) + "/hz.mdb", password = m_config.dbPassword](const QByteArray& hanzi) {
            return StrokeOrderDb::Read(db, password, hanzi).order;
        };
        m_pWebState->site = new BuiltInSite(std::move(data));
        m_pWebView->InstallSchemeHandler(BuiltInSite::kScheme, m_pWebState->site);
    }
    const QRect rect(QPoint(m_rcWeb.left, m_rcWeb.top), QPoint(m_rcWeb.right - 4 - 1, m_rcWeb.bottom - 4 - 1));
    m_pWebView->Create("ZODADODO", rect, this, kWebPanelId);
    m_pWebView->Navigate2(WebAddress::ToUrl(WebAddress::StartPage(WebHost(), {})));
    m_pWebView->show();
    m_pWebView->update();
}

void CTamoDlg::DestroyWebPanel()
{
    // The view first: the built-in site reads the state while it lives.
    delete m_pWebView;
    m_pWebView = nullptr;
    delete m_pWebState;
    m_pWebState = nullptr;
}

void CTamoDlg::NavigateCharacterPage()
{
    if (!m_pWebView || !m_pWebState)
        return;
    // The engine sends nothing before the event loop runs again, so the address can wait
    // for the load of the new character, which tells whether it has a stroke-order row.
    if (m_pWebState->characterPagePending)
        return;
    m_pWebState->characterPagePending = true;
    QMetaObject::invokeMethod(this, &CTamoDlg::NavigateCharacterPageNow, Qt::QueuedConnection);
}

void CTamoDlg::NavigateCharacterPageNow()
{
    if (!m_pWebView || !m_pWebState)
        return;
    m_pWebState->characterPagePending = false;
    const QByteArray hanzi(m_szHanzi, static_cast<int>(strnlen(m_szHanzi, sizeof m_szHanzi)));
    const QUrl url = WebAddress::ToUrl(WebAddress::CharacterPage(WebHost(), hanzi, !m_strStrokeOrder.isEmpty(), {}));
    // The built-in site's page changes in place: a load costs the engine many times more.
    if (m_pWebState->site
        && m_pWebView->ShowInPlace(url, m_pWebState->site->Page(url.path(), url.query(QUrl::FullyEncoded).toLatin1())))
        return;
    m_pWebView->Navigate2(url);
}

void CTamoDlg::ReportResult(const QByteArray& result, const QByteArray& wrongList)
{
    if (!m_pWebState)
        m_pWebState = new WebState;
    const QByteArray hanzi(m_szHanzi, static_cast<int>(strnlen(m_szHanzi, sizeof m_szHanzi)));
    m_pWebState->record.Add(hanzi, result == "ok");
    QList<QByteArray> buttons;
    for (int32_t i = 0; i < m_nLessonCount; ++i) {
        const char* text = m_pLessonButtons ? m_pLessonButtons[i].m_szHanzi : "";
        buttons.append(QByteArray(text, static_cast<int>(strnlen(text, 4))));
    }
    if (!m_pWebView)
        return;
    m_pWebView->Navigate2(WebAddress::ToUrl(WebAddress::ResultReport(
        WebHost(), hanzi, result, wrongList, {}, static_cast<int>(m_nStrokeCount), buttons)));
}

void CTamoDlg::OnHelpButton()
{
    if (!m_services.browser)
        return;
    // With the built-in site the help is the program directory's own page.
    const QUrl url = m_config.webHost.isEmpty()
        ? QUrl::fromLocalFile(HelpPageFile())
        : WebAddress::ToUrl(WebAddress::HelpPage(m_config.webHost));
    m_services.browser->Open(url);
}

void CTamoDlg::ShowCredits()
{
    CDisplay credits(m_services.scheduler);
    credits.OnInitDialog();
    m_services.dialogs->Run(credits);
}
