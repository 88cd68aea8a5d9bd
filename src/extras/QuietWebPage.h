#pragma once
// The web panel's page. A page's JavaScript dialogs would be message boxes with loops of
// their own that block the whole program (and a page can chain them): none is shown. Each
// is written to standard error and answered as cancelled; the question before leaving a
// page is answered "leave", so that the program's own navigations always go through. A page
// can open no other window (the base page creates none).
#include <QWebEnginePage>

class QuietWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    QuietWebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
};
