#include "QuietWebPage.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// One line of the log for a dialog; a page decides the text, so it is kept short.
void Log(const char* kind, const QUrl& origin, const QString& msg)
{
    constexpr int kMaxLogged = 200;
    QString text = msg.simplified();
    if (text.size() > kMaxLogged)
        text = text.left(kMaxLogged) + QStringLiteral("…");
    qWarning().noquote().nospace() << "mirelo: web page " << kind << " not shown ("
                                   << origin.toDisplayString() << "): " << text;
}

// The engine asks before a page with an unload handler is left through this same call,
// with its own fixed text.
bool IsLeaveQuestion(const QString& msg)
{
    return msg == QCoreApplication::translate("QWebEnginePage",
                                              "Are you sure you want to leave this page? "
                                              "Changes that you made may not be saved.");
}

} // namespace

QuietWebPage::QuietWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

void QuietWebPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    Log("alert", securityOrigin, msg);
}

bool QuietWebPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    if (IsLeaveQuestion(msg))
        return true;
    Log("confirm", securityOrigin, msg);
    return false;
}

bool QuietWebPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                    const QString&, QString*)
{
    Log("prompt", securityOrigin, msg);
    return false;
}
