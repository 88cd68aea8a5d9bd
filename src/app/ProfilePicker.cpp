#include "ProfilePicker.h"

#include "ProfilePictures.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The title and the quit button take this much of the screen's height.
constexpr int kReservedHeight = 130;
constexpr int kSmallestSide = 90;
constexpr int kLargestSide = 260;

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
                                 "color:#1f4fa8;padding:6px}"
                                 "QToolButton#child:pressed{background:#ffe0a0}"
                                 "QLabel#title{font-family:'楷体_GB2312';font-size:48px;color:#d2381e}"));
    auto* top = new QVBoxLayout(this);
    auto* title = new QLabel(Title(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    top->addWidget(title);

    // Every button of one size, as large as the screen allows for all of them.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int n = static_cast<int>(children.size());
    // The number of columns that gives the largest buttons; of equals, the fewest rows.
    constexpr int kGap = 24;
    int columns = 1;
    int side = 0;
    for (int c = 1; c <= std::max(1, n); ++c) {
        const int rows = (std::max(1, n) + c - 1) / c;
        const int s = std::min(std::min((area.height() - kReservedHeight) / rows, (area.width() - kGap) / c) - kGap,
                               kLargestSide);
        if (s >= side) {
            side = s;
            columns = c;
        }
    }
    side = std::max(side, kSmallestSide);
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(std::max(14, side / 7));
    const QFontMetrics metrics(font);

    auto* grid = new QGridLayout;
    grid->setSpacing(kGap);
    for (int i = 0; i < n; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("child"));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(QIcon(ProfilePictures::Picture(children[i].picture, side * 6 / 10)));
        b->setIconSize(QSize(side * 6 / 10, side * 6 / 10));
        b->setFont(font);
        b->setText(ButtonText(metrics.elidedText(children[i].name, Qt::ElideRight, side - 24)));
        b->setAccessibleName(children[i].name);
        b->setToolTip(children[i].name);
        b->setFixedSize(side, side);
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

    setGeometry(area);
}

void ProfilePicker::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the picker: a child leaves it by choosing.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
