// The floor of the start-up benchmark: a bare application with one web view on a local page,
// set up as the program sets up its web engine, in a window of the program's screen size with
// the view where the program's web panel lies. Prints "mirelo: first frame" once the view has
// painted the loaded page, as the program does with MIRELO_STARTUP_PROBE set.
//   startup_floor PAGE.html
#include "WebSetup.h"

#include <QApplication>
#include <QEvent>
#include <QUrl>
#include <QWebEngineView>
#include <QWidget>

#include <cstdio>

namespace {

// Tells the first paint of the view's render widget after the page has loaded.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWebEngineView* view) : m_view(view)
    {
        connect(view, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (!ok || m_waiting)
                return;
            m_waiting = true;
            for (QWidget* w : m_view->findChildren<QWidget*>())
                w->installEventFilter(this);
            m_view->update();
        });
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_waiting && !m_done && event->type() == QEvent::Paint) {
            m_done = true;
            QMetaObject::invokeMethod(this, [] {
                std::fprintf(stdout, "mirelo: first frame\n");
                std::fflush(stdout);
            }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWebEngineView* m_view;
    bool m_waiting = false;
    bool m_done = false;
};

} // namespace

int main(int argc, char** argv)
{
    WebSetup::BeforeApplication();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_floor PAGE.html\n");
        return 2;
    }
    QWidget window;
    window.setGeometry(0, 0, 1024, 768);
    auto* view = new QWebEngineView(&window);
    view->setGeometry(810, 384, 210, 380);
    FirstFrame probe(view);
    view->load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    window.show();
    return app.exec();
}
