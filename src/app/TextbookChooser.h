#pragma once
// The textbook chooser "选择课本": lists the textbooks of the program's "book" folder by
// title (TextbookFiles) and gives back the full path of the one chosen.
#include <QByteArray>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

class QPushButton;
class QTreeWidget;
class MessageBoxes;

class TextbookChooser : public QDialog {
    Q_OBJECT
public:
    explicit TextbookChooser(QWidget* parent = nullptr);
    ~TextbookChooser() override;

    // The results of exec().
    static constexpr int kOK = 1;
    static constexpr int kCancel = 2;

    // Fills the list from m_szBookDir + "/book"; run by exec() and by tests.
    bool setUp();
    void choose();
    void cancel();
    void reject() override;

    // Where "请选择课本" goes; null: a standard message box.
    MessageBoxes* m_pMessages = nullptr;

    // A generated textbook listed before the folder's (the review book): its path (GBK) and
    // title. No path: none is listed; an empty one is shown but cannot be chosen.
    struct ListedBook {
        QByteArray path;
        QString title;
        // Nothing in it to open: listed as a line that says so, never chosen.
        bool empty = false;
    };
    ListedBook m_reviewBook;

    QByteArray m_strBookPath; // the result: full path of the chosen textbook (GBK)
    // The result when a textbook lesson below a book was chosen: its first lesson; -1 when
    // the book itself was.
    int m_nLesson = -1;
    char m_szBookDir[129] = {}; // the program directory (GBK), set before the dialog opens
    QTreeWidget* m_list = nullptr;
    QPixmap m_hBkBitmap;
    QFont m_font;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_bInitialised = false;
};
