// Writing mode on the main window: the ink board over the board, the characters' centre
// lines for the engine, and the mode's switch with its preferences file.
#include "MainWindow.h"

#include "Gbk.h"
#include "InkBoard.h"
#include "InkStroke.h"
#include "MedianTransform.h"
#include "PlayRules.h"
#include "ScreenLayout.h"
#include "StrokeMedians.h"

#include <cstring>

static_assert(InkStroke::kFadeMs == Play::kInkFadeMs, "the ink fades as long as the play waits for it");

void MainWindow::SetUpWriting()
{
    auto medians = std::make_shared<StrokeMedians>();
    medians->Load(m_settings.programFile("medians.bin"));
    m_board.setUpInk(medians);
    const bool on = m_settings.writingMode();
    SetSwitchState(SwitchId::Writing, on);
    ShowWritingMode(on);
}

void MainWindow::OnWritingToggle()
{
    m_engine.Toggle(Play::Switch::Writing);
    // Kept at once: the mode is the child's choice, whatever ends the program.
    m_settings.setWritingMode(m_engine.IsOn(Play::Switch::Writing));
}

void MainWindow::ShowWritingMode(bool on)
{
    m_board.showWritingMode(on);
    EnableAssemblyBoxes(!on);
}

void MainWindow::EnableAssemblyBoxes(bool enabled)
{
    // Writing judges every stroke and always shows the glyph faintly: these two switches
    // have nothing to add then, and keep their state for assembling.
    for (int id : {IDC_CHECK_EACH, IDC_SHOW_UNDERLAY})
        if (QWidget* box = Control(id))
            box->setEnabled(enabled);
}
