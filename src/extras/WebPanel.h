#pragma once
// The web panel: an embedded browser view without scroll bars, on a private profile that
// keeps nothing on disk. The program's built-in site can be installed on that profile.
#include <QUrl>
#include <QWebEngineView>

class QWebEngineProfile;
class QWebEnginePage;
class QWebEngineUrlSchemeHandler;

class WebPanel : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebPanel(QWidget* parent = nullptr);
    ~WebPanel() override;

    // The window: a visible child of parent in rect, with a name and a control id.
    bool Create(const char* windowName, const QRect& rect, QWidget* parent, int id);
    // A plain GET of the address; the result is not examined.
    void navigate(const QUrl& url);
    // Shows html (a whole page) as the page of url without loading it: a script puts the
    // nodes of its head and body that differ into the page shown, in one call. Only when
    // the page shown is a finished page of url's own site, no load is under way and html is
    // laid out as PageParts::Split takes it; false (nothing done) otherwise, and the caller
    // navigates. url() stays the address of the page last loaded; Navigations().last() is
    // the address of the page shown.
    bool ShowInPlace(const QUrl& url, const QByteArray& html);
    // Serves scheme from handler (the view takes ownership).
    void InstallSchemeHandler(const QByteArray& scheme, QWebEngineUrlSchemeHandler* handler);
    int ControlId() const { return m_nId; }
    // The addresses navigated to, in order (what the panel was asked to show): the latest
    // kKeptNavigations of them, so that a long run keeps the list small.
    static constexpr int kKeptNavigations = 32;
    const QList<QUrl>& Navigations() const { return m_navigations; }
    // Every kLoadsPerCleanup pages shown (loaded or in place) the panel lets go of what
    // showing them leaves behind.
    static constexpr int kLoadsPerCleanup = 100;
    // Every kLoadsPerCollection pages shown (loaded or in place) the page's engine collects
    // its garbage at once: each load leaves about 200 KB of the page before it, and each
    // change in place the parts it replaced, which the engine would otherwise pile up to tens
    // of megabytes. Collections() counts the ones that ran.
    static constexpr int kLoadsPerCollection = 25;
    int Collections() const { return m_nCollections; }
    // The first page is up: painted after its load, or its load failed.
    bool FirstPageSettled() const { return m_bFramePainted || m_bFirstLoadFailed; }

signals:
    // The first frame painted after a page finished loading.
    void firstFramePainted();
    // Once, when FirstPageSettled becomes true.
    void firstPageSettled();
    // A page given to ShowInPlace is in place (ok false: the script did not run).
    void shownInPlace(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLoadFinished(bool ok);
    void Remember(const QUrl& url);
    void AfterPageShown(bool loaded);
    void CollectGarbage();

    QWebEngineProfile* m_profile = nullptr;
    QWebEnginePage* m_page = nullptr;
    int m_nId = 0;
    int m_nLoads = 0;
    int m_nCollections = 0;
    bool m_bWaitingForFrame = false;
    bool m_bFramePainted = false;
    bool m_bFirstLoadFailed = false;
    bool m_bLoading = false; // the latest load asked for has not finished
    bool m_bPageOk = false;  // the last load finished and succeeded
    QUrl m_lastLoad;         // the address of the latest load asked for
    QList<QUrl> m_navigations;
};
