#pragma once
// The read-only text box of the start help: the words of the help file one per line, web
// addresses as links that open in the system's browser.
#include <QByteArray>
#include <QString>
#include <QTextBrowser>

class UrlOpener;

class StartHelpText : public QTextBrowser {
    Q_OBJECT
public:
    explicit StartHelpText(QWidget* parent = nullptr);

    // Loads "首页帮助.txt" of the data directory (AppPaths). Returns 1 when it was read, 0 when it
    // could not be opened (the box stays empty).
    int LoadHelpText();
    // Shows a collected help text (GBK, one word per line).
    void SetHelpText(const QByteArray& gbkText);

    // Opens the links; null: the desktop's browser.
    UrlOpener* m_pBrowser = nullptr;

    // The text last put into the box (GBK).
    QByteArray m_strText;
    // The folder the help text was read from: a page name in it is a page there.
    QString m_strTextFolder;

private:
    void OpenLink(const QUrl& url);
};
