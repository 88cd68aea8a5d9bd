#include "QtMessageBoxes.h"

#include "Gbk.h"

#include <QMessageBox>

#include <cstdio>

void QtMessageBoxes::Show(QWidget* parent, const QByteArray& text, const QByteArray& caption)
{
    // Also on standard error, for the system's journal and whoever looks after the machine.
    std::fprintf(stderr, "mirelo: %s\n", Gbk::ToUnicode(text).toUtf8().constData());
    QMessageBox box(QMessageBox::NoIcon, Gbk::ToUnicode(caption), Gbk::ToUnicode(text),
                    QMessageBox::Ok, parent);
    // A file name in the text is shown as it is, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
