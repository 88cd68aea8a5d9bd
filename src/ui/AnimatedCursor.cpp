#include "AnimatedCursor.h"

#include <QPixmap>
#include <QWidget>
#include <QtDebug>

#include <algorithm>

namespace {

// Every live animated cursor, so that Detach can find the one a widget follows.
QList<AnimatedCursor*>& Instances()
{
    static QList<AnimatedCursor*> list;
    return list;
}

} // namespace

bool AnimatedCursor::s_followTicks = false;

AnimatedCursor* AnimatedCursor::Load(const QString& path)
{
    QString why;
    std::optional<AniData> data = AniFile::Read(path, &why);
    if (!data) {
        qWarning().noquote() << "cursor" << path << "not loaded:" << why;
        return nullptr;
    }
    return new AnimatedCursor(std::move(*data));
}

AnimatedCursor::AnimatedCursor(AniData data, QObject* parent)
    : QObject(parent), m_data(std::move(data))
{
    for (const AniFrame& f : m_data.frames)
        m_cursors.append(QCursor(QPixmap::fromImage(f.image), f.hotspot.x(), f.hotspot.y()));
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnimatedCursor::Advance);
    Instances().append(this);
}

AnimatedCursor::~AnimatedCursor()
{
    // Attached widgets keep the frame they show; they are not touched here, since some may
    // be in the middle of their own destruction.
    Instances().removeAll(this);
}

QCursor AnimatedCursor::CurrentCursor() const
{
    if (m_data.steps.isEmpty())
        return QCursor();
    return m_cursors.value(m_data.steps[m_step].frame);
}

int AnimatedCursor::CurrentIntervalMs() const
{
    if (m_data.steps.isEmpty())
        return 0;
    return (m_data.steps[m_step].jiffies * 1000 + 30) / 60;
}

void AnimatedCursor::Attach(QWidget* widget)
{
    if (!widget)
        return;
    for (AnimatedCursor* other : Instances())
        if (other != this)
            other->Forget(widget);
    Prune();
    if (std::find(m_widgets.begin(), m_widgets.end(), widget) == m_widgets.end()) {
        m_widgets.append(widget);
        connect(widget, &QObject::destroyed, this, &AnimatedCursor::Forget,
                Qt::UniqueConnection);
    }
    widget->setCursor(CurrentCursor());
    UpdateTimer();
}

void AnimatedCursor::Detach(QWidget* widget)
{
    if (!widget)
        return;
    bool followed = false;
    for (AnimatedCursor* c : Instances()) {
        followed = followed || c->m_widgets.contains(widget);
        c->Forget(widget);
    }
    if (followed)
        widget->unsetCursor();
}

AnimatedCursor* AnimatedCursor::AttachedTo(const QWidget* widget)
{
    for (AnimatedCursor* c : Instances())
        for (const QPointer<QWidget>& w : c->m_widgets)
            if (w && w.data() == widget)
                return c;
    return nullptr;
}

void AnimatedCursor::Advance()
{
    if (m_data.steps.isEmpty())
        return;
    const int before = m_data.steps[m_step].frame;
    m_step = (m_step + 1) % int(m_data.steps.size());
    if (m_data.steps[m_step].frame != before)
        Apply();
    else
        Prune();
    m_elapsedMs = 0;
    m_timer.stop();
    UpdateTimer();
}

void AnimatedCursor::FollowTicks(bool on)
{
    if (s_followTicks == on)
        return;
    s_followTicks = on;
    for (AnimatedCursor* c : Instances()) {
        c->m_timer.stop();
        c->UpdateTimer();
    }
}

void AnimatedCursor::Tick(int elapsedMs)
{
    if (!s_followTicks)
        return;
    for (AnimatedCursor* c : Instances())
        c->CountTick(elapsedMs);
}

void AnimatedCursor::CountTick(int elapsedMs)
{
    Prune();
    if (!Animates()) {
        m_elapsedMs = 0;
        return;
    }
    m_elapsedMs += elapsedMs;
    const int before = m_data.steps[m_step].frame;
    // Steps shorter than a tick pass within it; the frame is set once, at the last.
    int left = int(m_data.steps.size());
    while (m_elapsedMs >= CurrentIntervalMs() && left-- > 0) {
        m_elapsedMs -= CurrentIntervalMs();
        m_step = (m_step + 1) % int(m_data.steps.size());
    }
    if (left < 0)
        m_elapsedMs = 0; // steps of no length: one round per tick is enough
    if (m_data.steps[m_step].frame != before)
        Apply();
}

void AnimatedCursor::Apply()
{
    Prune();
    const QCursor cursor = CurrentCursor();
    for (const QPointer<QWidget>& w : std::as_const(m_widgets))
        w->setCursor(cursor);
}

void AnimatedCursor::Prune()
{
    m_widgets.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
}

void AnimatedCursor::UpdateTimer()
{
    if (!Animates() || s_followTicks)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start(std::max(0, CurrentIntervalMs() - m_elapsedMs));
}

void AnimatedCursor::Forget(QObject* widget)
{
    // Called from `destroyed` too, when the object is no longer a widget: compare addresses
    // only.
    m_widgets.removeIf([widget](const QPointer<QWidget>& w) {
        return w.isNull() || static_cast<QObject*>(w.data()) == widget;
    });
    disconnect(widget, &QObject::destroyed, this, &AnimatedCursor::Forget);
    UpdateTimer();
}
