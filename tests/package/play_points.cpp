// Prints where to click to play the first character of an unpacked package's first run, on
// a screen of the size the program will run on (the same X server):
//   piece N X Y   a point of piece N in the tray that no other piece covers, one line per
//                 piece in the character's writing order (so the check finds it right)
//   board X Y     a point on the board
//   exit X Y      the button "退出"
//   help X Y      the button "关闭" of the start help, which a first run opens
// usage: play_points ROOT   (ROOT holds usr/ and etc/ as dpkg-deb -x left them)
// It starts the main window as the program does, with the package's data and installation
// settings, and writes nothing: its state directory is a temporary one and it never exits
// through the exit sequence.
#include "AppPaths.h"
#include "StartHelp.h"
#include "MainWindow.h"
#include "StrokePiece.h"
#include "FontSetup.h"
#include "InstallConfig.h"
#include "TestSupport.h"
#include "WebSetup.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

QRegion PieceRegion(const StrokePiece& piece)
{
    return piece.mask().translated(piece.pos());
}

QPoint Inside(const QRegion& region)
{
    QRect best;
    for (const QRect& r : region)
        if (r.width() * r.height() > best.width() * best.height())
            best = r;
    return best.center();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: play_points ROOT\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    QCoreApplication::setApplicationName(QStringLiteral("mirelo"));
    QTemporaryDir state;
    AppPaths::Environment env = AppPaths::SystemEnvironment();
    env.executableDir = root + QStringLiteral("/usr/bin");
    env.userDataDir = state.path();
    env.dataFromBin = QStringLiteral("../share/mirelo");
    env.configFromBin = QStringLiteral("../../etc/mirelo/mirelo.conf");
    const AppPaths paths = AppPaths::Decide(env);
    if (!paths.IsInstalled()) {
        std::fprintf(stderr, "play_points: no installed program below %s\n", argv[1]);
        return 1;
    }
    AppPaths::Install(paths);
    FontSetup::RegisterProgramFonts(paths.DataFile(QStringLiteral("fonts")));
    WebSetup::BeforeApplication();
    QApplication app(argc, argv);

    FakeServices fs; // its display reports no mode, so the screen stays as it is
    MainWindow dlg(fs.services(), InstallConfig::Load(paths.ConfigFiles()));
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg) || !fs.messages.shown.isEmpty() || !dlg.board().piece(1)) {
        std::fprintf(stderr, "play_points: the window did not start with its pieces\n");
        return 1;
    }
    if (dlg.StrokeOrder().isEmpty())
        return 1;
    for (uint32_t i = 1; i <= dlg.board().strokeCount(); ++i) {
        const int at = dlg.Engine().StrokeAt(i);
        if (at < 1 || static_cast<uint32_t>(at) > dlg.board().strokeCount())
            return 1;
        const uint32_t n = static_cast<uint32_t>(at);
        QRegion free = PieceRegion(*dlg.board().piece(n));
        for (uint32_t k = 1; k <= dlg.board().strokeCount(); ++k)
            if (k != n)
                free -= PieceRegion(*dlg.board().piece(k));
        const QPoint p = dlg.mapToGlobal(Inside(free));
        std::printf("piece %u %d %d\n", n, p.x(), p.y());
    }
    const QRect& b = dlg.board().boardArea();
    const QPoint board = dlg.mapToGlobal(QPoint(b.left() + b.width() / 2, b.top() + b.height() / 2));
    std::printf("board %d %d\n", board.x(), board.y());
    const QPoint exit = dlg.Button(IDC_EXIT)->mapToGlobal(dlg.Button(IDC_EXIT)->rect().center());
    std::printf("exit %d %d\n", exit.x(), exit.y());

    // The start help, placed over the main window as the program shows it.
    StartHelp help(&dlg, fs.services().browser);
    help.show();
    if (!QTest::qWaitForWindowExposed(&help))
        return 1;
    const QWidget* close = help.findChild<QWidget*>(QStringLiteral("control1"));
    if (!close)
        return 1;
    const QPoint h = close->mapToGlobal(close->rect().center());
    std::printf("help %d %d\n", h.x(), h.y());
    return 0;
}
