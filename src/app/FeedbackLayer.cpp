#include "FeedbackLayer.h"

#include "BoardOverlay.h"
#include "BoardView.h"
#include "ButtonRing.h"
#include "Celebration.h"
#include "ContrastRules.h"
#include "LessonButton.h"
#include "LessonStrip.h"
#include "PlayRules.h"
#include "RetryButton.h"
#include "SpeakerButton.h"

#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstring>

namespace {

// The pulse's width at a moment: from 3 to 8 pixels and back, 750 ms a beat.
int PulseWidth(int elapsedMs)
{
    constexpr double kPi = 3.14159265358979323846;
    return 3 + static_cast<int>(std::lround(2.5 - 2.5 * std::cos(2 * kPi * elapsedMs / 750.0)));
}

} // namespace

FeedbackLayer::FeedbackLayer(QWidget& host, BoardView& board, LessonStrip& lessons, Scheduler& scheduler)
    : m_host(host), m_board(board), m_lessons(lessons), m_effects(scheduler)
{
    m_overlay = new BoardOverlay(&host);
    m_overlay->setObjectName(QStringLiteral("boardOverlay"));
    m_retry = new RetryButton(&host);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_speaker = new SpeakerButton(&host);
    m_speaker->setObjectName(QStringLiteral("speakerButton"));
    m_frame = new ButtonRing(&host);
    m_frame->setObjectName(QStringLiteral("currentFrame"));
    m_pulse = new ButtonRing(&host);
    m_pulse->setObjectName(QStringLiteral("nextPulse"));
    connect(m_speaker, &QAbstractButton::clicked, this, &FeedbackLayer::speakRequested);
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        m_retry->hide();
        emit retryRequested();
    });
    m_effects.changed = [this](FeedbackEffects::Effect e, int subject, bool running) { effectChanged(e, subject, running); };
}

FeedbackLayer::~FeedbackLayer()
{
    m_effects.changed = nullptr;
    m_effects.StopAll();
}

void FeedbackLayer::layOut(const QRect& board, const QRect& pinyin, QWidget* nextLesson, double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    m_boardArea = board;
    m_nextLesson = nextLesson;
    m_overlay->setGeometry(board);
    const QSize r = m_retry->sizeHint() * m_scale;
    m_retry->setGeometry(board.left() + (board.width() - r.width()) / 2, board.bottom() - r.height() - scaled(8),
                         r.width(), r.height());
    // Right of the pinyin's first line.
    const QSize s = m_speaker->sizeHint() * m_scale;
    m_speaker->setGeometry(pinyin.right() - s.width() - scaled(6), pinyin.top() + scaled(36), s.width(), s.height());
    m_speaker->show();
    m_speaker->raise();
    placeFrame();
}

// ---- The strip -----------------------------------------------------------------------------

void FeedbackLayer::characterShown(const QByteArray& hanzi)
{
    m_effects.Stop(FeedbackEffects::Effect::Celebration);
    m_effects.Stop(FeedbackEffects::Effect::Pulse);
    m_effects.Stop(FeedbackEffects::Effect::Refusal);
    m_retry->hide();
    m_hanzi = hanzi;
    placeFrame();
    m_chosen = nullptr;
}

void FeedbackLayer::buttonChosen(const char* text)
{
    m_chosen = text;
}

void FeedbackLayer::stripChanged()
{
    placeFrame();
}

void FeedbackLayer::placeFrame()
{
    // The button that asked for the character, or else the first that shows it.
    m_current = -1;
    for (int i = 0; i < m_lessons.buttonCount() && !m_hanzi.isEmpty(); ++i) {
        const LessonButton& b = m_lessons.button(i);
        if (m_lessons.character(i) != m_hanzi)
            continue;
        if (m_current < 0 || m_chosen == b.m_szHanzi)
            m_current = i;
    }
    if (m_current < 0 || !m_lessons.button(m_current).parentWidget()) {
        m_current = -1;
        m_frame->hide();
        return;
    }
    m_frame->surround(m_lessons.button(m_current).geometry(), scaled(kRingGap), scaled(kRingWidth));
    m_frame->setColour(frameColour(m_frame->geometry()));
    m_frame->show();
    m_frame->raise();
}

QColor FeedbackLayer::frameColour(const QRect& ring) const
{
    // Sampled from the theme along the ring and just outside it: what the frame stands on.
    QList<QColor> behind;
    if (m_theme) {
        const QPixmap& theme = m_theme();
        const QImage strip = theme.isNull() ? QImage() : theme.copy(ring.adjusted(-4, -4, 4, 4)).toImage();
        for (int y = 0; y < strip.height(); y += 3)
            for (int x = 0; x < strip.width(); x += 3)
                behind << strip.pixelColor(x, y);
    }
    if (behind.isEmpty())
        behind << m_host.palette().color(QPalette::Window);
    const QList<QColor> candidates{QColor(255, 220, 0), QColor(255, 255, 255), QColor(20, 40, 110), QColor(0, 0, 0)};
    return ContrastRules::PickContrasting(candidates, behind, kFrameContrast);
}

QWidget* FeedbackLayer::nextTarget() const
{
    if (m_current < 0)
        return nullptr;
    const int next = m_current + 1;
    if (next < m_lessons.buttonCount() && !m_lessons.character(next).isEmpty())
        return &m_lessons.button(next);
    return m_nextLesson;
}

// ---- The play's answers ----------------------------------------------------------------------

void FeedbackLayer::checked(const Play::CheckResult& result)
{
    if (result.result == "ok") {
        m_retry->hide();
        m_effects.Start(FeedbackEffects::Effect::Celebration);
        m_pulseTarget = nextTarget();
        if (m_pulseTarget)
            m_effects.Start(FeedbackEffects::Effect::Pulse);
    } else if (result.mode == Play::Mode::Assembly) {
        m_retry->show();
        m_retry->raise();
    }
}

void FeedbackLayer::demonstrationShown(bool running)
{
    if (running)
        m_retry->hide();
    m_overlay->setWatchCue(running);
}

void FeedbackLayer::pickRefused(uint32_t piece)
{
    m_effects.Start(FeedbackEffects::Effect::Refusal, static_cast<int>(piece));
}

void FeedbackLayer::carrying(bool carrying)
{
    // The child has gone on by hand.
    if (carrying)
        m_retry->hide();
}

void FeedbackLayer::stop()
{
    m_effects.StopAll();
    m_retry->hide();
    m_overlay->setWatchCue(false);
}

void FeedbackLayer::effectChanged(FeedbackEffects::Effect e, int subject, bool running)
{
    switch (e) {
    case FeedbackEffects::Effect::Celebration:
        m_overlay->setStars(running ? Celebration::StarsAt(QRectF(QPointF(0, 0), QSizeF(m_boardArea.size())),
                                                           m_effects.Elapsed(e), FeedbackEffects::kCelebrationMs)
                                    : std::vector<Celebration::Star>{});
        break;
    case FeedbackEffects::Effect::Pulse:
        if (running && m_pulseTarget) {
            m_pulse->surround(m_pulseTarget->geometry(), scaled(kRingGap), scaled(PulseWidth(m_effects.Elapsed(e))));
            m_pulse->setColour(frameColour(m_pulse->geometry()));
            if (!m_pulse->isVisible()) {
                m_pulse->show();
                m_pulse->raise();
            }
        } else {
            m_pulse->hide();
        }
        break;
    case FeedbackEffects::Effect::Refusal: {
        const uint32_t n = static_cast<uint32_t>(subject);
        const QColor own = m_board.pieceColour(n);
        // Lit in its inverted colour for the whole flash, its own colour after.
        if (m_effects.Elapsed(e) == 0 || !running)
            m_board.FillPiece(n, running ? Play::InvertColor(own) : own);
        break;
    }
    }
}
