#include "StartHelp.h"
#include "ProgramCaption.h"

#include "StartHelpText.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QFont KaiFont(int pixelSize)
{
    QFont f(QStringLiteral("楷体_GB2312"));
    f.setPixelSize(pixelSize);
    return f;
}

const QColor kFrame(240, 150, 40);
const QColor kFace(255, 250, 235);

} // namespace

StartHelp::StartHelp(QWidget* parent, UrlOpener* browser)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    setWindowTitle(QStringLiteral(MIRELO_CAPTION));

    m_logo = new QLabel(this);
    const QPixmap logo(QStringLiteral(":/bitmaps/134.png"));
    if (!logo.isNull())
        m_logo->setPixmap(logo);
    m_logo->setFixedSize(32, 31);

    auto* prompt = new QLabel(QStringLiteral("请先阅读一下帮助"), this);
    prompt->setFont(KaiFont(24));
    prompt->setStyleSheet(QStringLiteral("color: rgb(200, 60, 20);"));
    prompt->setAlignment(Qt::AlignCenter);

    auto* name = new QLabel(QStringLiteral(MIRELO_CAPTION), this);
    name->setStyleSheet(QStringLiteral("color: rgb(90, 90, 90);"));
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_richEdit = new StartHelpText(this);
    m_richEdit->setObjectName(QStringLiteral("control1026"));
    m_richEdit->m_pBrowser = browser;

    m_btnClose = new QPushButton(QStringLiteral("关闭"), this);
    m_btnClose->setObjectName(QStringLiteral("control1"));
    m_btnClose->setDefault(true);
    m_btnClose->setFont(KaiFont(20));
    m_btnClose->setMinimumSize(100, 36);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(m_logo);
    top->addStretch(1);
    top->addWidget(prompt);
    top->addStretch(1);
    top->addWidget(name);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_btnClose);
    bottom->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(m_richEdit, 1);
    layout->addLayout(bottom);

    resize(600, 440);
}

bool StartHelp::setUp()
{
    if (m_bInitialised)
        return true;
    m_bInitialised = true;
    m_richEdit->LoadHelpText();
    // Centred on the screen: without a caption it cannot be moved elsewhere.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->geometry().center());
        move(r.topLeft());
    }
    m_btnClose->setFocus();
    return true;
}

void StartHelp::showEvent(QShowEvent* event)
{
    setUp();
    QDialog::showEvent(event);
}

void StartHelp::paintEvent(QPaintEvent*)
{
    // A window without a caption needs its own edge: a warm rounded frame.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kFrame);
    p.setPen(Qt::NoPen);
    p.setBrush(kFace);
    p.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 10, 10);
}
