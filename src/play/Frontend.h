#pragma once
// What the play engine asks of the screen it plays on. The main window carries these out
// on its widgets; engine tests record them. Every call is made on the user-interface
// thread, synchronously, in the order the play demands.

#include <QByteArray>
#include <QColor>
#include <QPolygonF>
#include <QRect>

#include <cstdint>
#include <vector>

namespace Play {

struct WrongPosition;

enum class Sound { Right, Error };

// The switches of the play, each mirrored by a check box.
enum class Switch { CheckEachStroke, Hint, DemoFirst, Music, Writing };

// Why a written stroke was refused, as the child is told.
enum class Refusal {
    None,
    WrongDirection, // drawn from its end to its start, or turning the wrong way
    WrongStroke,    // not the stroke to write now: another one, or not where it goes
    TooShort,       // stops well before the stroke's end
};

// How the child builds the character: carrying pieces, or writing each stroke by hand.
enum class Mode { Assembly, Writing };

// Everything known about one finished character when it is checked.
struct CheckResult {
    Mode mode = Mode::Assembly;
    QByteArray result;    // "ok" or "no"
    // "1,3," : the wrong positions, each followed by a comma; in writing mode the strokes
    // that needed the hint
    QByteArray wrongList;
    std::vector<int> wrongPositions;
    bool demonstrated = false;   // a demonstration ran since the character was loaded
    bool hint = false;           // hints were on
    bool checkEachStroke = false;
    int refusedPicks = 0;        // picks that stroke-by-stroke mode refused
    int refusedStrokes = 0;      // written strokes that were not the next stroke
    long long seconds = 0;       // from the character's load to the check
};

class Frontend {
public:
    virtual ~Frontend() = default;
    // Piece n (1-based) now has its window at `window` (client pixels) and wears its board
    // shape (the large contour) or its tray shape.
    virtual void ShowPiece(uint32_t n, const QRect& window, bool boardShape) = 0;
    // Piece n is painted in `colour` until the next call for it (its own colour ends a flash).
    virtual void FillPiece(uint32_t n, const QColor& colour) = 0;
    // Piece n leaves the screen: in writing mode a stroke not yet written has no piece.
    virtual void HidePiece(uint32_t n) = 0;
    virtual void PlaySound(Sound sound) = 0;
    // A carry begins (pointer held by the window, the move cursor) or ends (pointer released,
    // the normal cursor).
    virtual void SetCarrying(bool carrying) = 0;
    virtual void CheckDone(const CheckResult& result) = 0;
    virtual void SetHintTimer(bool running) = 0;
    // The hint shows the outline of board contour n in `colour`; n = 0 shows none.
    virtual void ShowHint(uint32_t contour, const QColor& colour) = 0;
    // A switch changed by the play itself or by its check box: the box follows.
    virtual void SwitchChanged(Switch which, bool on) = 0;
    virtual void SetMusicPlaying(bool playing) = 0;
    // The feedback sounds stop and their player closes.
    virtual void StopFeedback() = 0;
    // A new character is ready for play: its demonstration, if any, is over.
    virtual void CharacterReady() = 0;
    // A demonstration begins (true) or has ended or been cut short (false): the screen may
    // tell the child to watch meanwhile.
    virtual void DemonstrationShown(bool /*running*/) {}
    // Stroke-by-stroke mode refused piece n: the screen may show it besides the sound.
    virtual void PickRefused(uint32_t /*n*/) {}

    // ---- Writing mode: the screen draws the child's ink itself, from pointer to release ----
    // The ink of the stroke just written goes at once: its piece took its place, or its fade
    // ended.
    virtual void ClearInk() = 0;
    // The ink of a refused stroke, elapsedMs into its fade (kInkFadeMs long).
    virtual void FadeInk(int elapsedMs) = 0;
    // The ink of the stroke just refused says why, by a small mark that fades with it and
    // goes with it. A screen without marks shows none.
    virtual void MarkRefusal(Refusal why) { (void)why; }
    // The demonstration's pen: the part of a centre line drawn so far, in client pixels
    // (empty: none).
    virtual void ShowDemoInk(const QPolygonF& line) = 0;
};

} // namespace Play
