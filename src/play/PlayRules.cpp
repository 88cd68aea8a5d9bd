#include "PlayRules.h"

#include "RectEdges.h"
#include "SeededRandom.h"

#include <climits>
#include <cmath>

namespace Play {

std::vector<QRect> LayOutTray(const QRect& tray, const std::vector<QRect>& bounds,
                              int32_t pieceGap, int32_t rowGap, int32_t topMargin)
{
    std::vector<QRect> homes;
    homes.reserve(bounds.size());
    int32_t x = tray.left();
    int32_t y = tray.top() + topMargin;
    int32_t rowMax = 0;
    for (const QRect& b : bounds) {
        const int32_t w = b.width() + kPieceMargin;
        const int32_t h = b.height() + kPieceMargin;
        if (x + w > RightEdge(tray)) {
            y = y + rowGap + rowMax;
            rowMax = 0;
            x = tray.left();
        }
        if (h > rowMax)
            rowMax = h;
        homes.push_back(QRect(x, y, w, h));
        x = x + pieceGap + w;
    }
    return homes;
}

QColor PieceColor(std::time_t now, uint32_t index)
{
    SeededRandom random(static_cast<uint32_t>(now + 100 * static_cast<std::time_t>(index) + 100));
    return random.NextColour();
}

std::vector<int> FrameTimes(double frameMs, int durationMs)
{
    std::vector<int> times;
    if (!(frameMs > 0))
        return times;
    for (int k = 0;; ++k) {
        const int t = static_cast<int>(std::lround(k * frameMs));
        if (t >= durationMs)
            break;
        if (times.empty() || t > times.back())
            times.push_back(t);
    }
    return times;
}

QColor InvertColor(const QColor& c)
{
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

QRect BoardPlace(const QRect& board, const QRect& b, int32_t offset)
{
    return b.translated(board.left() + offset, board.top() + offset);
}

int EntryCount(const QByteArray& list)
{
    return list.isEmpty() ? 0 : static_cast<int>(list.count(',')) + 1;
}

QByteArray EntryAt(const QByteArray& list, int i)
{
    if (i < 1)
        return {};
    qsizetype start = 0;
    for (int k = 1; k < i; ++k) {
        const qsizetype comma = list.indexOf(',', start);
        if (comma < 0)
            return {};
        start = comma + 1;
    }
    const qsizetype end = list.indexOf(',', start);
    return list.mid(start, end < 0 ? -1 : end - start);
}

int ReadNumber(const QByteArray& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX)
            value = static_cast<long long>(INT_MAX) + 1; // clamps; keeps the sign test right
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int StrokeAt(const QByteArray& list, uint32_t n, uint32_t strokeCount)
{
    if (list.isEmpty())
        return -1;
    if (n > strokeCount)
        return -1;
    const int entries = EntryCount(list);
    const int at = (n == 0 || n > static_cast<uint32_t>(entries)) ? entries : static_cast<int>(n);
    return ReadNumber(EntryAt(list, at));
}

void ApplyDrop(QByteArray& userOrder, uint32_t& placedCount, uint32_t piece, bool onBoard)
{
    const QByteArray number = QByteArray::number(piece);
    qsizetype start = 0;
    qsizetype found = -1;
    while (start < userOrder.size()) {
        const qsizetype comma = userOrder.indexOf(',', start);
        const qsizetype end = comma < 0 ? userOrder.size() : comma;
        if (userOrder.mid(start, end - start) == number) {
            found = start;
            break;
        }
        if (comma < 0)
            break;
        start = comma + 1;
    }
    if (found >= 0) {
        if (!onBoard) {
            const qsizetype comma = userOrder.indexOf(',', found);
            userOrder.remove(found, (comma < 0 ? userOrder.size() : comma + 1) - found);
            if (placedCount > 0)
                --placedCount;
        }
    } else if (onBoard) {
        userOrder += number;
        userOrder += ',';
        ++placedCount;
    }
}

std::vector<WrongPosition> FindWrongPositions(const QByteArray& strokeOrder,
                                              const QByteArray& userOrder)
{
    std::vector<WrongPosition> wrong;
    const int e = EntryCount(strokeOrder);
    for (int i = 1; i <= e; ++i) {
        const QByteArray user = EntryAt(userOrder, i);
        if (EntryAt(strokeOrder, i) != user)
            wrong.push_back({i, ReadNumber(user)});
    }
    return wrong;
}

QByteArray WrongPositionList(const std::vector<WrongPosition>& wrong)
{
    QByteArray list;
    for (const WrongPosition& w : wrong) {
        list += QByteArray::number(w.position);
        list += ',';
    }
    return list;
}

std::vector<FlashStep> FlashSequence()
{
    return {{true, 800}, {false, 800}, {true, 800}, {false, 800}, {true, 800}, {false, 0}};
}

uint32_t HintContour(const QByteArray& strokeOrder, uint32_t placedCount, uint32_t strokeCount)
{
    const int n = StrokeAt(strokeOrder, placedCount + 1, strokeCount);
    if (n <= 1)
        return strokeCount >= 1 ? 1 : 0;
    return static_cast<uint32_t>(n) <= strokeCount ? static_cast<uint32_t>(n) : 0;
}

std::vector<DemoStep> PlanDemonstration(DemoKind kind, const QByteArray& strokeOrder,
                                        uint32_t strokeCount)
{
    std::vector<DemoStep> steps;
    const bool button = kind == DemoKind::Button;
    if (button && strokeOrder.isEmpty())
        return steps;
    for (uint32_t i = 1; i <= strokeCount; ++i) {
        const int k = StrokeAt(strokeOrder, i, strokeCount);
        if (k < 0) {
            if (button)
                return steps; // the show ends where it is
            continue;
        }
        steps.push_back({DemoStep::Wait, button ? 500 : 1000});
        steps.push_back({DemoStep::ToBoard, k});
    }
    steps.push_back({DemoStep::Wait, 1000});
    for (uint32_t i = 1; i <= strokeCount; ++i) {
        const int k = StrokeAt(strokeOrder, i, strokeCount);
        if (k < 0) {
            if (button)
                return steps;
            continue;
        }
        steps.push_back({DemoStep::Home, k});
    }
    return steps;
}

WritingSequence PlanWriting(const QByteArray& strokeOrder, uint32_t strokeCount)
{
    WritingSequence plan;
    std::vector<bool> named(strokeCount + 1, false);
    const int entries = EntryCount(strokeOrder);
    for (int i = 1; i <= entries; ++i) {
        const int k = ReadNumber(EntryAt(strokeOrder, i));
        if (k < 1 || static_cast<uint32_t>(k) > strokeCount || named[static_cast<size_t>(k)])
            continue;
        named[static_cast<size_t>(k)] = true;
        plan.contours.push_back(static_cast<uint32_t>(k));
    }
    plan.named = plan.contours.size();
    for (uint32_t k = 1; k <= strokeCount; ++k)
        if (!named[k])
            plan.contours.push_back(k);
    return plan;
}

} // namespace Play
