#include "MainWindow.h"

#include "StrokePiece.h"

#include <QByteArray>

#include <cstring>
#include <ctime>

namespace {

QByteArray Hanzi(const char (&text)[4])
{
    return QByteArray(text, static_cast<int>(strnlen(text, sizeof text)));
}

} // namespace

int MainWindow::LoadCharacter(const char* text)
{
    // After the exit sequence nothing is loaded any more (nothing would free it).
    if (HasExited())
        return 0;
    // The per-character state (the play's own is reset by the engine's load below).
    std::memset(m_szHanzi, 0, sizeof m_szHanzi);
    if (text)
        std::strncpy(m_szHanzi, text, 3);

    // Outlines and pieces, coloured by the time of the load.
    const std::time_t now = m_services.clock ? m_services.clock->Now() : std::time(nullptr);
    m_board.setPieceCursor(m_hCurOn);
    m_board.loadCharacter(Hanzi(m_szHanzi), now);

    // Stroke order and pinyin.
    m_strStrokeOrder.clear();
    ReadStrokeOrder(m_board.strokeCount());
    if (HasExited())
        return 0; // the database could not be opened: the program is ending
    m_engine.Load(m_board.playAreas(), m_strStrokeOrder,
                  m_board.pieceGeometry(m_board.characterMedians(Hanzi(m_szHanzi))));
    m_feedback.characterShown(Character());
    // Every new piece is on the screen before the load returns.
    m_board.showLoadedPieces();
    std::memset(m_szPinyin, 0, sizeof m_szPinyin);
    std::memset(m_szTone, 0, sizeof m_szTone);
    return LookUpPinyin(m_szHanzi, m_szPinyin, m_szTone);
}
