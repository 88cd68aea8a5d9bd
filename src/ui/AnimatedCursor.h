#pragma once
// An animated cursor read from a RIFF "ACON" file, shown over any number of widgets: a timer
// (or a tick it follows) steps through the animation and sets each step's frame (with its
// hotspot) on them. It steps only while it is seen: while the pointer is over one of its
// widgets and no widget of another cursor lies over that one there.
#include "AniFile.h"

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

class AnimatedCursor : public QObject {
    Q_OBJECT
public:
    // Null when the file cannot be read.
    static AnimatedCursor* Load(const QString& path);
    explicit AnimatedCursor(AniData data, QObject* parent = nullptr);
    ~AnimatedCursor() override;

    // Shows this cursor over the widget (and its children that set none), following the
    // animation; a widget follows one animated cursor at a time.
    void Attach(QWidget* widget);
    // The widget no longer follows any animated cursor; its own cursor is unset.
    static void Detach(QWidget* widget);
    // The animated cursor the widget follows, or null.
    static AnimatedCursor* AttachedTo(const QWidget* widget);

    const AniData& Data() const { return m_data; }
    int CurrentStep() const { return m_step; }
    QCursor CurrentCursor() const;
    // How long the current step shows, in milliseconds.
    int CurrentIntervalMs() const;
    // Moves to the next step at once and updates every attached widget; the timer calls it.
    void Advance();
    // The animation runs only while it is seen and there is more than one step.
    bool IsAnimating() const { return m_timer.isActive() || (s_followTicks && Animates()); }
    // Whether the pointer shows this cursor now (by the widgets' under-mouse flags).
    bool IsSeen() const;
    // Looks again where the pointer is, for every cursor; enter and leave events of any
    // widget lead here by themselves.
    static void PointerMoved();
    // Whether the cursor's own timer runs (not while the cursors follow a tick).
    bool HasOwnTimer() const { return m_timer.isActive(); }

    // A periodic tick of the window that already wakes the program can step the cursors
    // too, so that they wake it no more often. While on, no cursor runs a timer of its
    // own: each Tick counts the time on every animating cursor and steps those whose step
    // has run out (a step then lasts whole ticks, on average its own length). Off: each
    // goes on with its own timer for what is left of its step.
    static void FollowTicks(bool on);
    static bool FollowingTicks() { return s_followTicks; }
    static void Tick(int elapsedMs);

private:
    bool Animates() const { return m_seen && !m_widgets.isEmpty() && m_data.steps.size() >= 2; }
    // A widget below `w` under the pointer that shows a cursor other than this one.
    bool CoveredBelow(const QWidget* w) const;
    bool Attached(const QWidget* w) const;
    void CountTick(int elapsedMs);
    void Apply();
    void Prune();
    void UpdateTimer();
    void Forget(QObject* widget);

    static bool s_followTicks;

    AniData m_data;
    QList<QCursor> m_cursors; // one per frame
    int m_step = 0;
    int m_elapsedMs = 0; // of the current step, counted by ticks
    bool m_seen = false; // IsSeen at the last look
    QTimer m_timer;
    QList<QPointer<QWidget>> m_widgets;
};
