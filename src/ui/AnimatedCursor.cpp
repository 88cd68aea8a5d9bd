#include "AnimatedCursor.h"

AnimatedCursor* AnimatedCursor::Load(const QString&)
{
    return nullptr;
}

void AnimatedCursor::Attach(QWidget*) {}
void AnimatedCursor::Detach(QWidget*) {}
