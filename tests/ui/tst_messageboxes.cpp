// The program's message boxes show their text as it is: a file name that looks like
// markup is not rendered.
#include "Gbk.h"
#include "QtMessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class TestMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    void textIsPlain()
    {
        const QByteArray text = Gbk::FromUtf8("课本不能用：<h1 style=\"color:red\">坏.txt</h1>");
        Qt::TextFormat format = Qt::AutoText;
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            format = box->textFormat();
            shown = box->text();
            box->accept();
        });
        QtMessageBoxes().Show(nullptr, text, "Mirelo3.2");
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, Gbk::ToUnicode(text));
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
