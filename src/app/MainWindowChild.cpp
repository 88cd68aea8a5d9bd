// The child playing on the main window: the name and picture, the button that goes back to
// the choice of child, and the adults' lock on the teaching switches.
#include "MainWindow.h"

#include "Gbk.h"
#include "ProfilePictures.h"
#include "RectEdges.h"
#include "ScreenLayout.h"

#include <QEvent>
#include <QLabel>

namespace {

constexpr int kChildPictureSide = 32;
constexpr int kPadlockSide = 20;

} // namespace

void MainWindow::SetChild(const QString& name, int picture, bool canChange)
{
    m_childName = name;
    m_nChildPicture = picture;
    m_bCanChangeChild = canChange;
}

QWidget* MainWindow::ChangeChildButton() const
{
    return m_pChangeChild;
}

QRect MainWindow::TitleArea() const
{
    // The line the textbook's title is drawn on, up to the buttons of the top row.
    const QWidget* minimise = Control(IDC_MINIMIZE);
    const int right = m_pChangeChild && m_pChangeChild->isVisible() ? m_pChangeChild->x()
        : minimise                                                 ? minimise->x()
                                                                   : RightEdge(m_rcPinyin);
    return QRect(QPoint(m_rcPinyin.left() + 10, m_rcPinyin.top() + 6), QPoint(right - 2, m_rcPinyin.top() + 34));
}

void MainWindow::PlaceChildControls()
{
    if (!m_childName.isEmpty() && !m_pChildName) {
        m_pChildPicture = new QLabel(this);
        m_pChildPicture->setObjectName(QStringLiteral("childPicture"));
        m_pChildPicture->setPixmap(ProfilePictures::Picture(m_nChildPicture, kChildPictureSide));
        m_pChildName = new QLabel(this);
        m_pChildName->setObjectName(QStringLiteral("childName"));
        // The name is an adult's input: shown as it is, never as markup.
        m_pChildName->setTextFormat(Qt::PlainText);
        m_pChildName->setText(m_childName);
        m_pChildName->setStyleSheet(QStringLiteral("font-family:'楷体_GB2312';font-size:22px;color:#1f4fa8;"
                                                   "background:rgba(255,255,255,170);border-radius:6px;padding:0 6px"));
    }
    if (m_bCanChangeChild && !m_pChangeChild) {
        m_pChangeChild = new FlatButton(this);
        m_pChangeChild->setObjectName(QStringLiteral("changeChild"));
        m_pChangeChild->setText(QStringLiteral("换人"));
        m_pChangeChild->SetCaptionHeight(16);
        m_pChangeChild->SetNormalColor(QColor(0, 0, 250));
        m_pChangeChild->SetHighlightColor(QColor(255, 0, 0));
        m_pChangeChild->setFocusPolicy(Qt::TabFocus);
        m_pChangeChild->SetTooltipText(QStringLiteral("换一个小朋友"));
        connect(m_pChangeChild, &QAbstractButton::clicked, this, &MainWindow::OnChangeChild);
    }
    if (!m_pPadlock) {
        m_pPadlock = new QLabel(this);
        m_pPadlock->setObjectName(QStringLiteral("padlock"));
        m_pPadlock->setPixmap(ProfilePictures::Padlock(kPadlockSide));
        m_pPadlock->setToolTip(QStringLiteral("教学开关已锁住"));
    }

    // The change button beside the title, left of "-"; the name and picture in the bottom
    // corner under the tray, where no control lies.
    if (m_pChangeChild) {
        const QWidget* minimise = Control(IDC_MINIMIZE);
        const int right = minimise ? minimise->x() - 4 : RightEdge(m_rcPinyin) - 30;
        m_pChangeChild->setGeometry(right - 44, m_rcPinyin.top() + 6, 44, 22);
        m_pChangeChild->show();
        m_pChangeChild->raise();
    }
    if (m_pChildName) {
        m_pChildName->adjustSize();
        const int y = BottomEdge(m_board.trayArea()) - kChildPictureSide - 6;
        m_pChildPicture->setGeometry(m_board.trayArea().left() + 6, y, kChildPictureSide, kChildPictureSide);
        m_pChildName->move(m_board.trayArea().left() + 12 + kChildPictureSide, y + (kChildPictureSide - m_pChildName->height()) / 2);
        m_pChildPicture->show();
        m_pChildName->show();
    }
    // The padlock left of "写字", in the panel's free corner.
    const QWidget* writing = Control(IDC_WRITING);
    const int top = writing ? writing->y() + (writing->height() - kPadlockSide) / 2 : m_rcPanel.top();
    m_pPadlock->setGeometry(m_rcPanel.left() + 6, top, kPadlockSide, kPadlockSide);
    m_pPadlock->setVisible(m_bSwitchesLocked);
}

void MainWindow::OnChangeChild()
{
    if (HasExited())
        return;
    m_bChangeChild = true;
    // The next child follows at once: no credits between two children.
    m_services.skipCredits = true;
    OnExit();
}

bool MainWindow::IsTeachingSwitch(int controlId)
{
    if (controlId == IDC_CHANGE_MUSIC || controlId == IDC_CHANGE_THEME || controlId == IDC_CHOOSE_BOOK)
        return true;
    const ControlRow* row = ControlTable::Find(controlId);
    return row && row->checkBox;
}

void MainWindow::SetSwitchesLocked(bool locked)
{
    m_bSwitchesLocked = locked;
    if (m_pPadlock)
        m_pPadlock->setVisible(locked);
}

bool MainWindow::IsDroppedByLock(QObject* target, QEvent* event) const
{
    if (!m_bSwitchesLocked || !IsPressOrKey(event))
        return false;
    for (const auto& [id, widget] : m_controls)
        if (widget == target && IsTeachingSwitch(id))
            return true;
    return false;
}

void MainWindow::OpenAdultMenu(const QPoint& globalPos)
{
    const QString text = m_bSwitchesLocked ? QStringLiteral("解开教学开关") : QStringLiteral("锁住教学开关");
    if (m_services.dialogs->PopUp(this, {{kLockCommand, text}}, globalPos) != kLockCommand)
        return;
    const bool locked = !m_bSwitchesLocked;
    // Kept at once, for every child of this computer.
    if (m_settings.setSwitchesLocked(locked))
        SetSwitchesLocked(locked);
    else
        Tell(Gbk::FromUtf8("教学开关的设置写不进去：") + Gbk::FromUnicode(m_settings.sharedStateFile("mirelo.ini")));
}
