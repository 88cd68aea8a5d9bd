// Writing mode on the main window: the ink board over the board, the characters' centre
// lines for the engine, and the mode's switch with its preferences file.
#include "CTamoDlg.h"

#include "Gbk.h"
#include "InkBoard.h"
#include "InkStroke.h"
#include "MedianTransform.h"
#include "PlayPreferences.h"
#include "PlayRules.h"
#include "ScreenLayout.h"
#include "StrokeMedians.h"

#include <cstring>
#include <iterator>

static_assert(InkStroke::kFadeMs == Play::kInkFadeMs, "the ink fades as long as the play waits for it");

namespace {

// A file of the program directory (a GBK path) as a local file name.
QString ProgramFile(const char (&appDir)[128], const char* name)
{
    const QByteArray dir(appDir, static_cast<int>(strnlen(appDir, sizeof appDir)));
    return QString::fromUtf8(Gbk::ToLocalPath((dir.isEmpty() ? QByteArray(".") : dir) + '/' + name));
}

} // namespace

QString CTamoDlg::PreferencesFile() const
{
    return StateFile("mirelo.ini");
}

void CTamoDlg::SetUpWriting()
{
    auto medians = std::make_shared<StrokeMedians>();
    medians->Load(ProgramFile(m_szAppDir, "medians.bin"));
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
    const bool on = PlayPreferences::ReadWritingMode(PreferencesFile());
    SetSwitchState(SwitchId::Writing, on);
    ShowWritingMode(on);
}

void CTamoDlg::OnWritingToggle()
{
    m_engine.Toggle(Play::Switch::Writing);
    // Kept at once: the mode is the child's choice, whatever ends the program.
    PlayPreferences::WriteWritingMode(PreferencesFile(), m_engine.IsOn(Play::Switch::Writing));
}

void CTamoDlg::ShowWritingMode(bool on)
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

void CTamoDlg::KeepInkOnTop()
{
    if (m_pInkBoard)
        m_pInkBoard->raise();
}

QList<QPolygonF> CTamoDlg::CharacterMedians() const
{
    if (!m_pMedians || !m_pMedians->IsLoaded())
        return {};
    // Over the underlay glyph, which the child traces.
    const QPointF origin(m_rcBoard.left + Play::kUnderlayOffset, m_rcBoard.top + Play::kUnderlayOffset);
    return MedianTransform::ForCell(m_tmOutline[1], m_pMedians->CellUnits(), origin)
        .Map(m_pMedians->Find(QByteArray(m_szHanzi, static_cast<int>(strnlen(m_szHanzi, sizeof m_szHanzi)))));
}

// ---- What the engine asks for in writing mode ----------------------------------------------

void CTamoDlg::HidePiece(uint32_t n)
{
    if (CBHWnd* piece = Piece(n))
        piece->hide();
}

void CTamoDlg::ClearInk()
{
    if (m_pInkBoard)
        m_pInkBoard->Clear();
}

void CTamoDlg::FadeInk(int elapsedMs)
{
    if (m_pInkBoard)
        m_pInkBoard->Fade(elapsedMs);
}

void CTamoDlg::MarkRefusal(Play::Refusal why)
{
    // In the order of Play::Refusal.
    static constexpr InkBoard::Mark kMarks[] = {InkBoard::Mark::None, InkBoard::Mark::WrongDirection,
                                                InkBoard::Mark::WrongStroke, InkBoard::Mark::TooShort};
    const auto i = static_cast<size_t>(why);
    if (m_pInkBoard && i < std::size(kMarks))
        m_pInkBoard->SetMark(kMarks[i]);
}

void CTamoDlg::ShowDemoInk(const QPolygonF& line)
{
    if (m_pInkBoard)
        m_pInkBoard->ShowLine(line.translated(-m_rcBoard.left, -m_rcBoard.top));
}
