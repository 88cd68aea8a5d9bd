#include "AnimatedCursor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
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

// Enter and leave events anywhere: the pointer has moved to another widget. The look at
// the widgets' flags comes once those events are all delivered.
class PointerWatch : public QObject {
public:
    static void Install()
    {
        // Gone with its application, and made again for the next one.
        static QPointer<PointerWatch> watch;
        if (!watch && QCoreApplication::instance()) {
            watch = new PointerWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if ((event->type() == QEvent::Enter || event->type() == QEvent::Leave) && !m_pending) {
            m_pending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_pending = false;
                    AnimatedCursor::PointerMoved();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    using QObject::QObject;
    bool m_pending = false;
};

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
    PointerWatch::Install();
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

bool AnimatedCursor::Attached(const QWidget* w) const
{
    return std::any_of(m_widgets.begin(), m_widgets.end(), [w](const QPointer<QWidget>& p) { return p.data() == w; });
}

bool AnimatedCursor::CoveredBelow(const QWidget* w) const
{
    for (QObject* o : w->children()) {
        const auto* child = qobject_cast<const QWidget*>(o);
        if (!child || child->isWindow() || !child->testAttribute(Qt::WA_UnderMouse))
            continue;
        if ((child->testAttribute(Qt::WA_SetCursor) && !Attached(child)) || CoveredBelow(child))
            return true;
    }
    return false;
}

bool AnimatedCursor::IsSeen() const
{
    for (const QPointer<QWidget>& w : m_widgets)
        if (w && w->testAttribute(Qt::WA_UnderMouse) && !CoveredBelow(w))
            return true;
    return false;
}

void AnimatedCursor::PointerMoved()
{
    for (AnimatedCursor* c : Instances())
        c->UpdateTimer();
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
    Prune();
    m_seen = IsSeen();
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
