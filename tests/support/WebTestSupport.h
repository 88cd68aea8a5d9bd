#pragma once
// Helpers of the web panel's tests (header only: just those tests link the web engine).
#include <QCoreApplication>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWheelEvent>
#include <QWidget>

// The value of a script run in the page (null when the page did not answer in time).
inline QVariant RunJs(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return {};
    return result;
}

// Turns the mouse wheel towards the reader over the page, notches times, as a user does.
inline void WheelDown(QWidget* page, int notches)
{
    const QPointF at(page->width() / 2.0, page->height() / 2.0);
    for (int i = 0; i < notches; ++i) {
        QWheelEvent wheel(at, page->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(page, &wheel);
    }
}
