#pragma once
// The rules of the assembly play, free of any window: where pieces lie in the tray, how the
// user order string follows the drops, how a stroke list is read, which positions of a
// finished assembly are wrong, and the steps of a demonstration. The main window feeds them
// its state and carries out what they return.
#include <QByteArray>
#include <QColor>
#include <QRect>

#include <cstdint>
#include <ctime>
#include <vector>

namespace Play {

// Pixels added to a contour's bounds for its piece window, in each direction.
constexpr int32_t kPieceMargin = 4;
// The first row of pieces starts this far below the tray's top.
constexpr int32_t kTrayTopMargin = 20;
// A piece on the board lies this far right of and below the board's top-left corner.
constexpr int32_t kBoardOffset = 8;
// Hints and the underlay glyph are drawn this far inside the board.
constexpr int32_t kUnderlayOffset = 10;
constexpr int32_t kFirstPieceId = 2001;

// Home rectangles of pieces with the given contour bounds, laid out left to right in rows
// from the tray's top-left corner. A row breaks before a piece whose own width would cross
// the tray's right edge; rows go on below the tray's bottom when they must.
std::vector<QRect> LayOutTray(const QRect& tray, const std::vector<QRect>& bounds,
                             int32_t pieceGap, int32_t rowGap, int32_t topMargin = kTrayTopMargin);

// The colour of piece index i (0-based) for a load at the given second: two loads in the
// same second give the same colours.
QColor PieceColor(std::time_t now, uint32_t index);
// Each of red, green and blue replaced by 255 minus its value.
QColor InvertColor(const QColor& c);

// Where a piece whose large contour has bounds b lies on the board.
QRect BoardPlace(const QRect& board, const QRect& b, int32_t offset = kBoardOffset);

// Entries of a comma-separated list: the i-th (1-based) is the text between comma i - 1 and
// comma i; a missing entry is empty. EntryCount is 0 for an empty list.
int EntryCount(const QByteArray& list);
QByteArray EntryAt(const QByteArray& list, int i);
// A decimal integer as the C library reads it: leading blanks, a sign, leading digits;
// 0 without digits.
int ReadNumber(const QByteArray& text);

// The n-th entry of a stroke list as a number: -1 for an empty list or n > strokeCount;
// the last entry for n beyond the entries and for n = 0.
int StrokeAt(const QByteArray& list, uint32_t n, uint32_t strokeCount);

// A drop of piece number `piece` with the pointer on the board (onBoard) or off it: a new
// piece on the board is appended ("N,"), a placed piece taken off is removed with its
// comma, anything else leaves the order as it is.
void ApplyDrop(QByteArray& userOrder, uint32_t& placedCount, uint32_t piece, bool onBoard);

// A position of a finished assembly whose entries differ (as byte strings).
struct WrongPosition {
    int position; // 1-based
    int piece;    // the user's entry read as a number
};
// Positions 1 ... EntryCount(strokeOrder) compared with the user order.
std::vector<WrongPosition> FindWrongPositions(const QByteArray& strokeOrder,
                                              const QByteArray& userOrder);
// "p1,p2,..." with a comma after each position.
QByteArray WrongPositionList(const std::vector<WrongPosition>& wrong);

// The colours a wrong piece is filled with, one after the other, and the wait after each.
struct FlashStep {
    bool inverted;
    int waitMs; // 0: no wait
};
std::vector<FlashStep> FlashSequence();

// The stroke the hint outlines: the next one of the stroke order, the first contour for
// 1 or less (also for an empty order); 0 when that contour does not exist.
uint32_t HintContour(const QByteArray& strokeOrder, uint32_t placedCount, uint32_t strokeCount);

// One step of a demonstration.
struct DemoStep {
    enum Kind { Wait, ToBoard, Home } kind;
    int value; // milliseconds for Wait, else the piece number
    bool operator==(const DemoStep& o) const { return kind == o.kind && value == o.value; }
};
// The button's show (ends at the first negative entry, nothing for an empty order) or the
// slower show before a new character (skips negative entries, always pauses).
enum class DemoKind { Button, BeforeCharacter };
std::vector<DemoStep> PlanDemonstration(DemoKind kind, const QByteArray& strokeOrder,
                                        uint32_t strokeCount);

// ---- Writing ---------------------------------------------------------------------------

// A refused stroke's ink fades out over kInkFadeMs, one frame every kInkFrameMs.
constexpr int kInkFadeMs = 400;
constexpr int kInkFrameMs = 20;
// The demonstration's pen moves one frame per refresh of the display (kDefaultFrameMs until
// the window tells the engine its screen's); the written character stays kDemoHoldMs before
// the board is emptied for the child.
constexpr double kDefaultFrameMs = 1000.0 / 60;
// The times (from the stroke's start, ms) of the frames of a stroke of durationMs at one
// frame every frameMs, rounded to whole milliseconds: the first at 0, none at durationMs.
std::vector<int> FrameTimes(double frameMs, int durationMs);
constexpr int kDemoHoldMs = 1000;
// After this many refusals of the same stroke the hint shows where it goes, in this colour.
constexpr int kHintAfterRefusals = 3;
constexpr QColor kWritingHintColour(230, 30, 30);

// The order the strokes of a character are written in: the contours the stroke order names,
// each once (the first time; entries naming no contour are skipped), in its order, then the
// contours it leaves out, by number. The first `named` must come in this order; the others
// (all of them for an empty order) in any.
struct WritingSequence {
    std::vector<uint32_t> contours;
    size_t named = 0;
};
WritingSequence PlanWriting(const QByteArray& strokeOrder, uint32_t strokeCount);

} // namespace Play
