// What the child is shown beyond the play itself: the layer over the board and the strip,
// the adult's play options, the character said again on demand.
#include "MainWindow.h"

#include "PlayPreferences.h"

#include <cstring>

namespace {

// A gliding piece's way from the tray to its board place.
constexpr int kGlideMs = 250;

} // namespace

void MainWindow::WireFeedback()
{
    connect(&m_board, &BoardView::checked, &m_feedback, &FeedbackLayer::checked);
    connect(&m_board, &BoardView::demonstrationShown, &m_feedback, &FeedbackLayer::demonstrationShown);
    connect(&m_board, &BoardView::pickRefused, &m_feedback, &FeedbackLayer::pickRefused);
    connect(&m_board, &BoardView::carryingChanged, &m_feedback, &FeedbackLayer::carrying);
    connect(&m_lessons, &LessonStrip::characterChosen, &m_feedback, &FeedbackLayer::buttonChosen);
    connect(&m_lessons, &LessonStrip::lessonShown, &m_feedback, &FeedbackLayer::stripChanged);
    connect(&m_feedback, &FeedbackLayer::speakRequested, this, &MainWindow::SpeakAgain);
    connect(&m_feedback, &FeedbackLayer::retryRequested, this, [this] { m_engine.SendPiecesHome(); });
    m_feedback.setBackground([this]() -> const QPixmap& { return m_bmpBackground; });
}

void MainWindow::SetUpFeedback()
{
    const QString ini = m_settings.stateFile("mirelo.ini");
    m_engine.SetDemoTravel(PlayPreferences::ReadOption(ini, PlayPreferences::Option::SlowDemonstration) ? kGlideMs : 0);
    m_engine.SetPlacementCheck(PlayPreferences::ReadOption(ini, PlayPreferences::Option::PlacementCheck));
    m_board.setClearColours(PlayPreferences::ReadOption(ini, PlayPreferences::Option::ClearColours), [this] {
        // What the pieces lie on: the theme's average colour over the tray and over the board
        // (a cloud here and there is not what a piece stands out against).
        QList<QColor> behind;
        for (const QRect* area : {&m_board.trayArea(), &m_board.boardArea()}) {
            const QImage part = m_bmpBackground.copy(*area).toImage();
            if (part.isNull())
                continue;
            const QColor mean = part.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
            behind << mean;
        }
        return behind;
    });
    m_feedback.layOut(m_board.boardArea(), m_rcPinyin, Control(IDC_NEXT), m_design.scale());
}

void MainWindow::SpeakAgain()
{
    // As the character was said when it came: in its lesson's reading.
    if (!m_hanzi.isEmpty())
        CharacterReady();
}

bool MainWindow::AsksToHearIt(const QPoint& p) const
{
    // The pinyin's three lines, and the sample glyph's area.
    const QRect pinyin(m_rcPinyin.left(), m_rcPinyin.top() + m_design.length(40), m_rcPinyin.width(),
                       m_design.length(120));
    return pinyin.contains(p) || m_board.sampleArea().contains(p);
}
