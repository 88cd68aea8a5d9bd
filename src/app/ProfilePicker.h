#pragma once
// "谁来学？": the children sharing the computer as big buttons, each the child's picture and
// name, so that a child who cannot read yet finds their own; nothing to type. A click
// starts that child. Covers the screen like the main window.
#include "Profiles.h"

#include <QDialog>
#include <QList>

class QToolButton;

class ProfilePicker : public QDialog {
    Q_OBJECT
public:
    explicit ProfilePicker(const QList<Profiles::Profile>& children, QWidget* parent = nullptr);

    // The child whose button was clicked; -1 when the picker closed without one.
    int Chosen() const { return m_chosen; }
    // The children's buttons, in the list's order, and the one that ends the program.
    const QList<QToolButton*>& ChildButtons() const { return m_buttons; }
    QToolButton* QuitButton() const { return m_quit; }

    // The picker's caption.
    static QString Title();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QToolButton*> m_buttons;
    QToolButton* m_quit = nullptr;
    int m_chosen = -1;
};
