#pragma once
// What the play engine asks of the screen it plays on. The main window carries these out
// on its widgets; engine tests record them. Every call is made on the user-interface
// thread, synchronously, in the order the play demands.
#include "WinTypes.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace Play {

struct WrongPosition;

enum class Sound { Right, Error };

// The switches of the play, each mirrored by a check box.
enum class Switch { CheckEachStroke, Hint, DemoFirst, Music };

// Everything known about one finished assembly when it is checked.
struct CheckResult {
    QByteArray result;    // "ok" or "no"
    QByteArray wrongList; // "1,3," : the wrong positions, each followed by a comma
    std::vector<int> wrongPositions;
    bool demonstrated = false;   // a demonstration ran since the character was loaded
    bool hint = false;           // hints were on
    bool checkEachStroke = false;
    int refusedPicks = 0;        // picks that stroke-by-stroke mode refused
    long long seconds = 0;       // from the character's load to the check
};

class Frontend {
public:
    virtual ~Frontend() = default;
    // Piece n (1-based) now has its window at `window` (client pixels) and wears its board
    // shape (the large contour) or its tray shape.
    virtual void ShowPiece(uint32_t n, const RECT& window, bool boardShape) = 0;
    // Piece n is painted in `colour` until the next call for it (its own colour ends a flash).
    virtual void FillPiece(uint32_t n, COLORREF colour) = 0;
    virtual void PlaySound(Sound sound) = 0;
    // A carry begins (pointer held by the window, the move cursor) or ends (pointer released,
    // the normal cursor).
    virtual void SetCarrying(bool carrying) = 0;
    virtual void CheckDone(const CheckResult& result) = 0;
    virtual void SetHintTimer(bool running) = 0;
    // The hint shows the outline of board contour n in `colour`; n = 0 shows none.
    virtual void ShowHint(uint32_t contour, COLORREF colour) = 0;
    // A switch changed by the play itself or by its check box: the box follows.
    virtual void SwitchChanged(Switch which, bool on) = 0;
    virtual void SetMusicPlaying(bool playing) = 0;
    // The feedback sounds stop and their player closes.
    virtual void StopFeedback() = 0;
    // A new character is ready for play: its demonstration, if any, is over.
    virtual void CharacterReady() = 0;
};

} // namespace Play
