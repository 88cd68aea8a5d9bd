#include "LessonStrip.h"

#include "Gbk.h"
#include "LessonButton.h"
#include "LessonText.h"

#include <QWidget>

#include <cstring>

namespace {

QString LocalFile(const QByteArray& gbkPath)
{
    return QString::fromUtf8(Gbk::ToLocalPath(gbkPath));
}

} // namespace

LessonStrip::LessonStrip(QWidget& host) : m_host(host) {}

LessonStrip::~LessonStrip() = default;

void LessonStrip::makeButtons(int count)
{
    m_buttons.clear();
    for (int i = 0; i < count; ++i) {
        auto button = std::make_unique<LessonButton>();
        button->m_nIndex = i;
        m_buttons.push_back(std::move(button));
    }
}

void LessonStrip::freeButtons()
{
    m_buttons.clear();
}

void LessonStrip::layOut(const ScreenLayout::Areas& areas, int prevX, std::time_t now,
                         const DesignSpace& design)
{
    makeButtons(kButtonCount);
    for (int i = 0; i < kButtonCount; ++i) {
        LessonButton& btn = button(i);
        btn.setParent(&m_host);
        btn.setObjectName(QStringLiteral("control%1").arg(ScreenLayout::kLessonButtonIdBase + i));
        btn.setFocusPolicy(Qt::TabFocus);
        btn.setGeometry(design.toWindow(ScreenLayout::LessonButtonRect(areas, prevX, i)));
        btn.SetCaptionHeight(design.length(60));
        btn.SetShowText(true);
        const ScreenLayout::ButtonColours colours = ScreenLayout::LessonButtonColours(now, i);
        btn.SetHighlightColor(colours.highlight);
        btn.SetNormalColor(colours.normal);
        connect(&btn, &LessonButton::CharacterChosen, this, &LessonStrip::characterChosen);
        btn.show();
        btn.update();
        btn.DropCapturedBackground(false);
    }
}

QByteArray LessonStrip::character(int i) const
{
    if (i < 0 || i >= buttonCount())
        return {};
    const char* text = button(i).m_szHanzi;
    return QByteArray(text, static_cast<int>(strnlen(text, sizeof button(i).m_szHanzi)));
}

int LessonStrip::loadLesson(int32_t n)
{
    QByteArray entry;
    if (LessonText::ReadEntry(LocalFile(m_bookPath), n, &entry) != 1)
        return -1;
    if (m_buttons.empty())
        return 1;

    m_index = LessonIndex::ForBook(LocalFile(m_bookPath));
    m_shown = n;
    const QList<QByteArray> chars = LessonText::Characters(entry, buttonCount());
    m_filled = 0;
    for (const QByteArray& ch : chars) {
        LessonButton& btn = button(m_filled);
        btn.setText(Gbk::ToUnicode(ch));
        btn.setToolTip(Gbk::ToUnicode(Gbk::FromUtf8("学习") + ch + Gbk::FromUtf8("字")));
        std::memset(btn.m_szHanzi, 0, sizeof btn.m_szHanzi);
        std::memcpy(btn.m_szHanzi, ch.constData(), 2);
        ++m_filled;
    }
    for (int j = m_filled; j < buttonCount(); ++j) {
        LessonButton& btn = button(j);
        btn.setText(QString());
        btn.setToolTip(QString());
        std::memset(btn.m_szHanzi, 0, sizeof btn.m_szHanzi);
    }
    emit lessonShown();
    return 1;
}

bool LessonStrip::previous()
{
    if (m_lesson <= 0)
        return false;
    --m_lesson;
    m_filled = 0;
    loadLesson(m_lesson);
    return true;
}

bool LessonStrip::next()
{
    // No lesson lies beyond the largest lesson number (whose increment would overflow).
    if (m_lesson == INT32_MAX)
        return false;
    ++m_lesson;
    m_filled = 0;
    if (loadLesson(m_lesson) != -1)
        return true;
    --m_lesson;
    return false;
}

void LessonStrip::setPaintSuppressed(bool suppressed)
{
    for (const auto& b : m_buttons)
        b->SetPaintSuppressed(suppressed);
}

void LessonStrip::dropCapturedBackgrounds()
{
    for (const auto& b : m_buttons)
        b->DropCapturedBackground(false);
}
