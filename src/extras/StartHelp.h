#pragma once
// The start help shown on first use: the program's logo and name, a short request to read
// the help, the help text and "关闭".
#include <QDialog>

class StartHelpText;
class QLabel;
class QPushButton;
class UrlOpener;

class StartHelp : public QDialog {
    Q_OBJECT
public:
    // browser opens the help text's links (null: the desktop's browser).
    explicit StartHelp(QWidget* parent = nullptr, UrlOpener* browser = nullptr);

    // Loads the help text into the box; run when the dialog is shown, and by tests.
    bool setUp();

    StartHelpText* m_richEdit = nullptr;
    QLabel* m_logo = nullptr;
    QPushButton* m_btnClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bInitialised = false;
};
