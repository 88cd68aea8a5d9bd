#include "StartHelpText.h"

#include "AppPaths.h"
#include "Gbk.h"
#include "HelpText.h"
#include "RegularFile.h"
#include "UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

StartHelpText::StartHelpText(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setOpenLinks(false); // links go to the system's browser, not into the box
    setOpenExternalLinks(false);
    setLineWrapMode(QTextEdit::NoWrap); // one word per line; long lines scroll sideways
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(this, &QTextBrowser::anchorClicked, this, &StartHelpText::OpenLink);
}

int StartHelpText::LoadHelpText()
{
    // A few kilobytes of text; a FIFO or a device in its place is not read.
    QByteArray text;
    if (!RegularFile::ReadAll(AppPaths::Current().DataFile(QString::fromUtf8("首页帮助.txt")), 4 * 1024 * 1024, &text).IsOk())
        return 0;
    m_strTextFolder = QDir::currentPath();

    // The system's window colour behind the text.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    setPalette(pal);

    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(20);
    setFont(font);
    document()->setDefaultFont(font);

    SetHelpText(HelpText::Collect(text));
    return 1;
}

void StartHelpText::SetHelpText(const QByteArray& gbkText)
{
    m_strText = gbkText;
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    // One edit: the document is laid out once at its end rather than after every insertion.
    cursor.beginEditBlock();
    const QTextCharFormat plain = cursor.charFormat();
    QTextCharFormat link = plain;
    link.setAnchor(true);
    link.setForeground(palette().color(QPalette::Link));
    link.setFontUnderline(true);

    const QStringList lines = Gbk::ToUnicode(gbkText).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        for (const HelpText::Span& span : HelpText::Spans(lines[i])) {
            if (span.isLink) {
                QTextCharFormat f = link;
                f.setAnchorHref(HelpText::LinkTarget(span.text));
                cursor.insertText(span.text, f);
            } else {
                cursor.insertText(span.text, plain);
            }
        }
    }
    cursor.endEditBlock();
    moveCursor(QTextCursor::Start);
}

void StartHelpText::OpenLink(const QUrl& url)
{
    DesktopUrlOpener desktop;
    UrlOpener* opener = m_pBrowser ? m_pBrowser : &desktop;
    if (url.isRelative() && !m_strTextFolder.isEmpty())
        opener->Open(QUrl::fromLocalFile(QDir(m_strTextFolder).absoluteFilePath(url.path())));
    else
        opener->Open(url);
}
