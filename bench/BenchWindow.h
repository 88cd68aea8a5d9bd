#pragma once
// The main window as the window benchmarks use it, in a fresh copy of the program directory:
// the installation's settings without a display switch, on the built-in site or on a web
// host on 127.0.0.1 inside this process, shown and exposed, without its voice and without
// the demonstration before each character.
#include "MainWindow.h"
#include "InstallConfig.h"
#include "PageServer.h"
#include "TestSupport.h"

#include <QTest>

#include <cstdio>
#include <memory>

struct BenchWindow {
    FakeServices fs;
    ProgramDir dir;
    std::unique_ptr<PageServer> server;
    std::unique_ptr<MainWindow> dlg;

    explicit BenchWindow(bool useHost)
    {
        InstallConfig config = InstallConfig::Load(QStringLiteral("mirelo.conf"));
        config.displaySwitch = false;
        if (useHost) {
            server = std::make_unique<PageServer>();
            config.webHost = server->host();
        }
        dlg = std::make_unique<MainWindow>(fs.services(), config);
        dlg->show();
        (void)QTest::qWaitForWindowExposed(dlg.get());
        dlg->media().releaseVoice();
        if (dlg->Engine().IsOn(Play::Switch::DemoFirst))
            dlg->OnDemoFirstToggle();
    }
    // False, with a message, when the window did not start with its web panel.
    bool Started() const
    {
        if (dlg->web().panel() && !dlg->HasExited())
            return true;
        std::fprintf(stderr, "the window did not start\n");
        return false;
    }
};
