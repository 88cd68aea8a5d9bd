#include "QtDialogs.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>

int QtDialogs::Run(QDialog& dialog)
{
    return dialog.exec();
}

int QtDialogs::PopUp(QWidget* owner, const QList<MenuItem>& items, const QPoint& at)
{
    QMenu popup(owner);
    for (const MenuItem& item : items)
        popup.addAction(item.text)->setData(item.commandId);
    QAction* chosen = popup.exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

QString QtDialogs::OpenFile(QWidget* owner, const FileRequest& request)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile); // the file must exist
    dialog.setDirectory(request.directory);
    dialog.setNameFilter(request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().constFirst();
    return QString();
}
