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
    m_pMedians = medians;

    if (!m_pInkBoard) {
        m_pInkBoard = new InkBoard(this);
        m_pInkBoard->setObjectName(QStringLiteral("inkBoard"));
        m_pInkBoard->canBegin = [this] { return m_engine.BeginStroke(); };
        connect(m_pInkBoard, &InkBoard::strokeDrawn, this, [this](const QPolygonF& samples) {
            m_engine.WriteStroke(samples.translated(m_rcBoard.left, m_rcBoard.top));
        });
    }
    m_pInkBoard->setGeometry(ScreenLayout::ToQRect(m_rcBoard));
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
    if (m_pInkBoard) {
        m_pInkBoard->Clear();
        m_pInkBoard->ShowLine(QPolygonF());
        m_pInkBoard->setVisible(on);
        KeepInkOnTop();
    }
    // Writing judges every stroke and always shows the glyph faintly: these two switches
    // have nothing to add then, and keep their state for assembling.
    for (int id : {IDC_CHECK_EACH, IDC_SHOW_UNDERLAY})
        if (QWidget* box = Control(id))
            box->setEnabled(!on);
    update(ScreenLayout::ToQRect(m_rcBoard));
}

void MainWindow::KeepInkOnTop()
{
    if (m_pInkBoard)
        m_pInkBoard->raise();
}

QList<QPolygonF> MainWindow::CharacterMedians() const
{
    if (!m_pMedians || !m_pMedians->IsLoaded())
        return {};
    // Over the underlay glyph, which the child traces.
    const QPointF origin(m_rcBoard.left + Play::kUnderlayOffset, m_rcBoard.top + Play::kUnderlayOffset);
    return MedianTransform::ForCell(m_tmOutline[1], m_pMedians->CellUnits(), origin)
        .Map(m_pMedians->Find(QByteArray(m_szHanzi, static_cast<int>(strnlen(m_szHanzi, sizeof m_szHanzi)))));
}

// ---- What the engine asks for in writing mode ----------------------------------------------

void MainWindow::HidePiece(uint32_t n)
{
    if (StrokePiece* piece = Piece(n))
        piece->hide();
}

void MainWindow::ClearInk()
{
    if (m_pInkBoard)
        m_pInkBoard->Clear();
}

void MainWindow::FadeInk(int elapsedMs)
{
    if (m_pInkBoard)
        m_pInkBoard->Fade(elapsedMs);
}

void MainWindow::ShowDemoInk(const QPolygonF& line)
{
    if (m_pInkBoard)
        m_pInkBoard->ShowLine(line.translated(-m_rcBoard.left, -m_rcBoard.top));
}
