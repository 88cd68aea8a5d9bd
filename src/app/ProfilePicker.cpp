#include "ProfilePicker.h"

#include "ProfilePictures.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kPictureSide = 140;

// A name is shown as it was typed: '&' would otherwise mark a shortcut and vanish.
QString ButtonText(const QString& name)
{
    QString text = name;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

QString ProfilePicker::Title()
{
    return QStringLiteral("谁来学？");
}

ProfilePicker::ProfilePicker(const QList<Profiles::Profile>& children, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Window)
{
    setWindowTitle(Title());
    setObjectName(QStringLiteral("profilePicker"));
    setStyleSheet(QStringLiteral("ProfilePicker{background:#bfe3ff}"
                                 "QToolButton#child{background:#fffbe8;border:3px solid #e0a040;border-radius:18px;"
                                 "font-family:'楷体_GB2312';font-size:34px;color:#1f4fa8;padding:10px}"
                                 "QToolButton#child:pressed{background:#ffe0a0}"
                                 "QLabel#title{font-family:'楷体_GB2312';font-size:48px;color:#d2381e}"));
    auto* top = new QVBoxLayout(this);
    auto* title = new QLabel(Title(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    top->addWidget(title);

    auto* grid = new QGridLayout;
    grid->setSpacing(24);
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(children.size())))));
    for (int i = 0; i < children.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("child"));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(QIcon(ProfilePictures::Picture(children[i].picture, kPictureSide)));
        b->setIconSize(QSize(kPictureSide, kPictureSide));
        b->setText(ButtonText(children[i].name));
        b->setAccessibleName(children[i].name);
        b->setMinimumSize(220, 220);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, i] {
            m_chosen = i;
            accept();
        });
        grid->addWidget(b, i / columns, i % columns, Qt::AlignCenter);
        m_buttons.append(b);
    }
    top->addStretch(1);
    top->addLayout(grid);
    top->addStretch(1);

    // Ending the program from here is an adult's business: small, in a corner.
    m_quit = new QToolButton(this);
    m_quit->setText(QStringLiteral("退出"));
    m_quit->setFocusPolicy(Qt::NoFocus);
    connect(m_quit, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(m_quit, 0, Qt::AlignRight);

    QScreen* screen = QGuiApplication::primaryScreen();
    setGeometry(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
}

void ProfilePicker::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the picker: a child leaves it by choosing.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
