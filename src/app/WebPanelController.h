#pragma once
// The web panel on the right of the main window and what it is sent: its start page, the
// page of the character in play (once its load tells whether it has a stroke order), the
// result of each check, and the help page. Without a configured web host the panel shows
// the built-in site, which asks the window for what it shows through BuiltInSite::Data.
#include "BuiltInSite.h"
#include "SitePages.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>

#include <functional>

class UrlOpener;
class WebPanel;
class QPushButton;
class QWidget;

class WebPanelController : public QObject {
    Q_OBJECT
public:
    // What the character page is addressed from, asked when it is sent.
    struct CharacterSource {
        std::function<QByteArray()> character; // GBK
        std::function<bool()> hasStrokeOrder;
    };

    // configuredHost: the installation's web host, empty for the built-in site;
    // configuredChildCode: the child_code= setting, sent when no profile with a code plays.
    WebPanelController(QWidget& host, const QString& configuredHost, const QString& configuredChildCode = {});
    ~WebPanelController() override;

    // The configured web host, or the built-in site's when none is configured.
    QString webHost() const;
    bool usesBuiltInSite() const { return m_configuredHost.isEmpty(); }
    // The e value of every address (GBK), by which a classroom server knows the child: the
    // playing child's profile code, else the configured code, else empty.
    QByteArray childCode() const;

    // Makes the panel at `rect` of the window on its start page (once); data serves the
    // built-in site (unused with a configured host).
    void create(const QRect& rect, BuiltInSite::Data data, CharacterSource source);
    void destroy();
    WebPanel* panel() const { return m_panel; }
    // The characters completed in this run.
    const RunRecord& runRecord() const { return m_record; }

    // The character page is addressed once the character change has loaded the character
    // (its stroke-order row decides f): a request waits for the event loop, and one
    // pending request serves any number of changes.
    void showCharacterPage();
    // A checked character: into the run's record, and the result page to the panel.
    void reportResult(const QByteArray& hanzi, const QByteArray& result, const QByteArray& wrongList,
                      int strokeCount, const QList<QByteArray>& buttons);
    // The help page in the browser: the program directory's own with the built-in site.
    void openHelp(UrlOpener& browser, const QString& helpFile) const;

    // The learning record, opened from a page's link, fills most of the window (the panel
    // is too narrow to read it) with a "返回" button; the button, or the program's next
    // page, puts the panel back.
    bool isRecordShown() const { return m_recordShown; }
    QPushButton* backButton() const { return m_back; }
    void closeRecord();
    // The panel's place in the window (it keeps it while the record is shown).
    void setPanelRect(const QRect& rect);

private:
    void showCharacterPageNow();
    void urlChanged(const QUrl& url);

    QWidget& m_host;
    QString m_configuredHost;
    QString m_configuredChildCode;
    WebPanel* m_panel = nullptr;
    BuiltInSite* m_site = nullptr; // the panel's profile owns it; null with a web host
    CharacterSource m_source;
    RunRecord m_record;
    bool m_characterPagePending = false;
    QPushButton* m_back = nullptr;
    QRect m_panelRect;  // where the panel lies when it is not showing the record
    QUrl m_beforeRecord; // the page shown before the record, to go back to
    bool m_recordShown = false;
};
