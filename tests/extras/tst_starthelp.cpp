// The start help dialog and its text box.
#include "StartHelpText.h"
#include "StartHelp.h"
#include "Gbk.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

namespace {

// The name is relative, so the text lands in whatever directory is current at the call; a test
// therefore sets up its ProgramDir first. A failed QVERIFY in here returns from this helper alone:
// the test is marked as failed, but its body runs on.
void WriteHelp(const QByteArray& gbk)
{
    QFile f(QString::fromUtf8("首页帮助.txt"));
    // Truncate drops the content of a help text that is already there, so the box reads exactly
    // the bytes passed in.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(gbk);
}

// Empty blocks are kept as empty strings, which is why the expected lists can tell one trailing
// line break from two.
QStringList Blocks(const QTextDocument* doc)
{
    QStringList lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

} // namespace

class TestStartHelp : public QObject {
    Q_OBJECT
private slots:
    // A space in the file becomes a line break in the box, and the last word gets one too: "欢迎
    // 小朋友" gives two words and one empty block. A real final break in the file adds a second empty
    // block.
    void lines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two words on one line") << Gbk::FromUtf8("欢迎 小朋友")
                                               << QStringList{"欢迎", "小朋友", ""};
        QTest::newRow("one extra empty line after a final break")
            << Gbk::FromUtf8("欢迎 小朋友\n") << QStringList{"欢迎", "小朋友", "", ""};
    }
    void lines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lines);
        ProgramDir dir;
        WriteHelp(file);
        StartHelpText edit;
        // The return value tells the outcome: 1 when the text was read, 0 when there is no file.
        QCOMPARE(edit.LoadHelpText(), 1);
        // The box ends with the last word's line break: an empty last block.
        QCOMPARE(Blocks(edit.document()), lines);
        QVERIFY(edit.isReadOnly());
    }

    void missingFileLeavesTheBoxEmpty()
    {
        ProgramDir dir;
        // ProgramDir comes with a help text of its own, which
        // programPageOpensFromTheHelpTextsFolder loads without writing one, so it has to go before
        // the load can fail.
        QFile::remove(QString::fromUtf8("首页帮助.txt"));
        StartHelpText edit;
        QCOMPARE(edit.LoadHelpText(), 0);
        QVERIFY(edit.document()->isEmpty());
    }

    void looks()
    {
        ProgramDir dir;
        WriteHelp("a");
        StartHelpText edit;
        edit.LoadHelpText();
        QCOMPARE(edit.font().family(), QStringLiteral("楷体_GB2312"));
        // pixelSize() is -1 for a font set in points, so this also pins that the size is given in
        // pixels.
        QCOMPARE(edit.font().pixelSize(), 20);
        // Base is the colour behind the text and Window the one around it; when equal, the box
        // blends into the dialog.
        QCOMPARE(edit.palette().color(QPalette::Base), edit.palette().color(QPalette::Window));
    }

    void addressIsALinkThatOpensTheBrowser()
    {
        ProgramDir dir;
        WriteHelp(Gbk::FromUtf8("帮助页：https://example.org/mirelo 谢谢"));
        // Declared before the box, so it is destroyed after it and the pointer in m_pBrowser stays
        // valid for the box's whole life.
        FakeUrlOpener browser;
        StartHelpText edit;
        edit.m_pBrowser = &browser;
        edit.resize(400, 200);
        edit.LoadHelpText();
        edit.show();
        // The clicks and cursor rectangles below depend on the final layout, so the window has to
        // be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));

        const QTextBlock line = edit.document()->begin();
        QCOMPARE(line.text(), QStringLiteral("帮助页：https://example.org/mirelo"));
        QTextCursor at(edit.document());
        // The label "帮助页：" takes positions 0 to 3 and the address starts at 4, so 8 lies within
        // "https" while 1, used below, lies within the label.
        at.setPosition(line.position() + 8); // inside the address
        QCOMPARE(edit.anchorAt(edit.cursorRect(at).center()),
                 QStringLiteral("https://example.org/mirelo"));
        at.setPosition(line.position() + 1);
        QVERIFY(edit.anchorAt(edit.cursorRect(at).center()).isEmpty());

        at.setPosition(line.position() + 10);
        const QPoint p = edit.cursorRect(at).center();
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/mirelo"))});
        // The three blocks are the label with its address, 谢谢 and the empty last one. Had the box
        // followed the link itself, its document would have been replaced.
        QCOMPARE(Blocks(edit.document()).size(), 3); // the box did not navigate
    }

    void programPageOpensFromTheHelpTextsFolder()
    {
        // The shipped text: its link is the program's own help page, in the folder the
        // text was read from, whatever is current when it is clicked.
        ProgramDir dir;
        FakeUrlOpener browser;
        StartHelpText edit;
        edit.m_pBrowser = &browser;
        edit.resize(500, 900);
        QCOMPARE(edit.LoadHelpText(), 1);
        // m_strText holds the raw GBK bytes, hence the conversion. The check makes sure that the
        // text is not the one addressIsALinkThatOpensTheBrowser writes.
        QVERIFY(!Gbk::ToUnicode(edit.m_strText).contains(QStringLiteral("example.org")));
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QTextBlock line = edit.document()->begin();
        while (line.isValid() && line.text() != QLatin1String("help.html"))
            line = line.next();
        // The search runs off the end with an invalid block when no line is exactly the link, and
        // the test stops here instead of using it.
        QVERIFY(line.isValid());
        QTextCursor at(edit.document());
        at.setPosition(line.position() + 3);
        // cursorRect() is in viewport coordinates, so the line must be scrolled into view before
        // its position is taken for the click.
        edit.setTextCursor(at);
        edit.ensureCursorVisible();
        // Moving away before the click makes a link resolved against the current directory give
        // another path than the expected one.
        QDir::setCurrent(QDir::tempPath());
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, edit.cursorRect(at).center());
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the process in the temporary directory.
        QDir::setCurrent(dir.path());
        QCOMPARE(browser.opened, QList<QUrl>{QUrl::fromLocalFile(dir.file(QStringLiteral("help.html")))});
        QVERIFY(QFile::exists(dir.file(QStringLiteral("help.html"))));
    }

    void dialog()
    {
        ProgramDir dir;
        FakeUrlOpener browser;
        StartHelp help(nullptr, &browser);
        QVERIFY(help.windowFlags() & Qt::FramelessWindowHint);
        QStringList texts;
        for (QLabel* l : help.findChildren<QLabel*>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("请先阅读一下帮助")));
        QVERIFY(texts.contains(QStringLiteral("Mirelo3.2")));
        QCOMPARE(help.m_btnClose->text(), QStringLiteral("关闭"));

        bool shown = false;
        // exec() blocks in its own event loop, so the timer is set beforehand and fires inside
        // that loop. It notes the visibility while the dialog is open and then clicks the close
        // button, which has to end exec() or the test would hang.
        QTimer::singleShot(0, &help, [&] {
            shown = help.isVisible();
            help.m_btnClose->click();
        });
        help.exec();
        QVERIFY(shown);
        // The program's own help text was loaded when the dialog opened.
        QVERIFY(Gbk::ToUnicode(help.m_richEdit->m_strText).contains(QStringLiteral("笔画")));
        // The opener given to the constructor must reach the text box, or its links would bypass
        // the fake.
        QCOMPARE(help.m_richEdit->m_pBrowser, &browser);
    }
};

MIRELO_TEST_MAIN(TestStartHelp)
#include "tst_starthelp.moc"
