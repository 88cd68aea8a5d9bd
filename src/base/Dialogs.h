#pragma once
// The program's modal moments: a dialog run to its end, a pop-up menu, the open-file
// dialog. The program uses the real ones (QtDialogs, in the widget layer); tests answer
// them at once.
#include <QList>
#include <QPoint>
#include <QString>

class QDialog;
class QWidget;

class Dialogs {
public:
    struct MenuItem {
        int commandId;
        QString text;
    };
    struct FileRequest {
        QString directory;     // initial directory
        QString filter;        // Qt name filter
        QString defaultSuffix; // added to a name typed without one
    };

    virtual ~Dialogs() = default;
    // Runs the dialog modally; its result.
    virtual int Run(QDialog& dialog) = 0;
    // Shows the items with their top-left corner at `at` (global pixels); the chosen
    // command id, 0 for none.
    virtual int PopUp(QWidget* owner, const QList<MenuItem>& items, const QPoint& at) = 0;
    // An existing file chosen by the user; empty when cancelled.
    virtual QString OpenFile(QWidget* owner, const FileRequest& request) = 0;
};
