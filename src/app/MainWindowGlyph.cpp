#include "MainWindow.h"

#include "StrokePiece.h"

#include <QByteArray>

#include <cstring>
#include <ctime>

int MainWindow::LoadCharacter(const char* text)
{
    // After the exit sequence nothing is loaded any more (nothing would free it).
    if (HasExited())
        return 0;
    // The per-character state (the play's own is reset by the engine's load below).
    m_hanzi = text ? QByteArray(text, static_cast<int>(strnlen(text, 3))) : QByteArray();

    // Outlines and pieces, coloured by the time of the load.
    const std::time_t now = m_services.clock ? m_services.clock->Now() : std::time(nullptr);
    m_board.setPieceCursor(m_hCurOn);
    m_board.loadCharacter(m_hanzi, now);

    // Stroke order and pinyin.
    m_strStrokeOrder.clear();
    ReadStrokeOrder(m_board.strokeCount());
    if (HasExited())
        return 0; // the database could not be opened: the program is ending
    m_engine.Load(m_board.playAreas(), m_strStrokeOrder,
                  m_board.pieceGeometry(m_board.characterMedians(m_hanzi)));
    m_feedback.characterShown(Character());
    // Every new piece is on the screen before the load returns.
    m_board.showLoadedPieces();
    return LookUpPinyin(m_hanzi, &m_pinyin, &m_tone);
}
