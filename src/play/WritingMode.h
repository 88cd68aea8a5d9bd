#pragma once
// Writing a character: no piece lies in the tray, and each stroke the child draws on the
// board is judged against the next one of the writing order, where the strokes written so
// far put the character. An accepted stroke's piece appears at its board place; a refused
// stroke's ink fades, and from the third refusal of one stroke on the hint shows where it
// goes. The demonstration draws every stroke along its centre line, then empties the board.
#include "PlayMode.h"
#include "PlayRules.h"
#include "WritingJudge.h"

#include <vector>

namespace Play {

struct PlayState;

class WritingMode final : public PlayMode {
public:
    explicit WritingMode(PlayState& state) : m_state(state) {}

    Mode Kind() const override { return Mode::Writing; }
    void Reset() override;
    void Loaded() override { Restart(); }
    void Restart() override;
    // The hint its refusals brought goes too.
    void Leave() override;
    void Abort() override;
    // The fade of a refused stroke alone keeps nobody waiting: the next stroke ends it.
    bool Busy() const override;
    void DemonstrateFirst(std::function<void()> ready) override;
    void Demonstrate() override;
    uint32_t HintTarget() const override;

    bool BeginStroke() override;
    void WriteStroke(const QPolygonF& drawn) override;
    int Refusals() const override { return m_nRefusals; }

private:
    void HidePieces();
    // Nothing written: the sequence as planned, no refusals or hints, the judge afresh.
    void ResetWriting();
    // The board emptied and nothing written; the record goes on.
    void RestartWriting();
    void StartFade();
    void EndFade();
    void FinishWriting();
    void RunDemonstration(std::function<void()> done);

    PlayState& m_state;
    // The strokes written so far lead the sequence (placedCount of them, in the order
    // written, also in the user order).
    WritingSequence m_writing;
    WritingJudge m_judge;
    int m_nRefusals = 0;                // of the stroke being written
    std::vector<int> m_hintedPositions; // strokes whose refusals brought the hint
    bool m_bFading = false;             // the timeline runs a refused stroke's fade
    int m_nRefusedStrokes = 0;          // for the record of the check
};

} // namespace Play
