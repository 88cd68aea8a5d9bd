#pragma once
// The main window on a fresh copy of the program directory, with fake services: where the
// window tests start. The copy is made, and made the current directory, before the window
// reads its installation settings from it; a window started and still running at the end
// exits as the program's does.
#include "ControlIds.h"
#include "InstallConfig.h"
#include "MainWindow.h"
#include "TestSupport.h"

#include <QTest>

#include <memory>

struct WindowFixture {
    FakeServices fs;
    ProgramDir dir;
    std::unique_ptr<MainWindow> dlg;

    WindowFixture() = default;
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;
    ~WindowFixture()
    {
        if (dlg && m_started && !dlg->HasExited())
            dlg->OnExit();
    }

    // The window, made but not started.
    MainWindow& make(const InstallConfig& config = InstallConfig::FromCurrentDirectory())
    {
        dlg = std::make_unique<MainWindow>(fs.services(), config);
        m_started = false;
        return *dlg;
    }
    // Made and started as the program starts it before its modal run; false when the
    // start-up ended the program.
    bool start(const InstallConfig& config = InstallConfig::FromCurrentDirectory())
    {
        make(config);
        m_started = true;
        return dlg->setUp();
    }
    // Made and shown, which runs the start-up; false when the window is not exposed or the
    // start-up ended the program.
    bool show(const InstallConfig& config = InstallConfig::FromCurrentDirectory())
    {
        make(config);
        m_started = true;
        dlg->show();
        return QTest::qWaitForWindowExposed(dlg.get()) && !dlg->HasExited();
    }
    // A click in the middle of a control of the window, as the child's.
    void click(QWidget* control) const
    {
        QTest::mouseClick(dlg->windowHandle(), Qt::LeftButton, {},
                          control->mapTo(dlg.get(), control->rect().center()));
    }
    // Unticks hints, demonstrate-first and music by clicking them, so that no hint timer,
    // demonstration or music gets in the way of the play; false when one stays ticked.
    bool switchOffForPlay() const
    {
        for (int id : {IDC_HINT, IDC_DEMO_FIRST, IDC_MUSIC_ON}) {
            if (dlg->CheckBox(id)->isChecked())
                click(dlg->CheckBox(id));
            if (dlg->CheckBox(id)->isChecked())
                return false;
        }
        return true;
    }

private:
    bool m_started = false;
};
