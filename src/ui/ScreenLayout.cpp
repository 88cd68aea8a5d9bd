#include "ScreenLayout.h"

#include "ControlIds.h"
#include "Gbk.h"
#include "SeededRandom.h"

namespace ScreenLayout {

namespace {

// The area from (l, t) up to the edges r and b, which lie outside it.
QRect Rect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    return QRect(l, t, r - l, b - t);
}

} // namespace

Areas ComputeAreas(int32_t W, int32_t H)
{
    const int32_t leftCol = W / 4 + 10;
    const int32_t rightCol = W - W / 5 - 10;
    Areas a;
    a.sample = Rect(0, 0, leftCol, H / 4);
    a.tray = Rect(0, H / 4, leftCol, H);
    a.board = Rect(leftCol, 0, rightCol, H - H / 4);
    a.label = Rect(0, H - H / 4, rightCol, H);
    a.pinyin = Rect(rightCol, 0, W, H / 4);
    a.panel = Rect(rightCol, H / 4, W, H / 2);
    a.web = Rect(rightCol, H / 2, W, H);
    return a;
}

std::vector<Placement> PlaceControls(const Areas& areas, const std::function<QSize(int id)>& sizeOf)
{
    const int L = areas.panel.left(), T = areas.panel.top(), R = RightEdge(areas.panel);
    const int mid = (L + R) / 2;
    const QRect& P = areas.pinyin;
    const QRect& S = areas.label;
    std::vector<Placement> out;
    auto at = [&](int id, int x, int y) { out.push_back({id, QRect(QPoint(x, y), sizeOf(id))}); };

    at(IDC_EXIT, L + 1, T + 1);
    at(IDC_SHOW_UNDERLAY, L + 1, T + 30);
    at(IDC_SHOW_SAMPLE, L + 1, T + 60);
    at(IDC_DEMO, mid, T + 1);
    at(IDC_HINT, mid, T + 30);
    at(IDC_CHECK_EACH, mid, T + 60);
    at(IDC_DEMO_FIRST, mid, T + 90);
    at(IDC_MUSIC_ON, mid, T + 120);
    at(IDC_CHANGE_THEME, P.left() + 4, BottomEdge(P) - sizeOf(IDC_CHANGE_THEME).height());
    // The music button's offset is its own width, the two being of one size.
    at(IDC_CHANGE_MUSIC, P.left() + 4 + sizeOf(IDC_CHANGE_MUSIC).width(), BottomEdge(P) - sizeOf(IDC_CHANGE_MUSIC).height());
    at(IDC_CLOSE, RightEdge(P) - sizeOf(IDC_CLOSE).width(), P.top());
    at(IDC_MINIMIZE, RightEdge(P) - 2 * sizeOf(IDC_MINIMIZE).width(), P.top());
    at(IDC_SHOW_GRID, L + 1, T + 90);
    at(IDC_SHOW_PINYIN, L + 1, T + 120);
    at(IDC_CHOOSE_BOOK, L + 1, T + 150);
    at(IDC_HELP, L + 4 + sizeOf(IDC_HELP).width(), T + 150);
    // Writing mode under the play switches, below the buttons' row where the panel has
    // room for it, else in the row's gap above them.
    const int belowButtons = T + 150 + sizeOf(IDC_CHOOSE_BOOK).height() + 2;
    at(IDC_WRITING, mid, belowButtons + sizeOf(IDC_WRITING).height() <= BottomEdge(areas.panel) ? belowButtons : T + 135);
    out.push_back({IDC_NEXT, QRect(RightEdge(S) - 125, S.top() + 20, kLessonButtonSize, kLessonButtonSize)});
    out.push_back({IDC_PREV, QRect(S.left() + 1, S.top() + 20, kLessonButtonSize, kLessonButtonSize)});
    return out;
}

int PrevTemplateLeft()
{
    // 4 horizontal dialog units per average character width of the 9-point font (6 px).
    return (7 * 6 + 2) / 4;
}

QRect LessonButtonRect(const Areas& areas, int x0, int i)
{
    return QRect(x0 + kLessonButtonStep * (i + 1), areas.label.top() + 20, kLessonButtonSize,
                 kLessonButtonSize);
}

ButtonColours LessonButtonColours(std::time_t now, int i)
{
    SeededRandom random(static_cast<uint32_t>(now + 100 * i + 100));
    ButtonColours c;
    c.highlight = random.NextColour();
    c.normal = random.NextColour();
    return c;
}

int32_t ToggleDisplayFlag(int32_t flag)
{
    if (flag == 0)
        return 1;
    if (flag == 1)
        return 0;
    return flag;
}

int32_t TogglePinyinFlag(int32_t flag)
{
    return flag == 1 ? 0 : 1;
}

bool BookTitle(const QByteArray& gbkPath, QByteArray& title)
{
    title.clear();
    qsizetype lastSlash = -1, lastDot = -1;
    for (qsizetype i = 0; i < gbkPath.size(); ++i) {
        const auto c = static_cast<unsigned char>(gbkPath[i]);
        if (c == 0)
            break;
        if (Gbk::IsLeadByte(c) && i + 1 < gbkPath.size() && gbkPath[i + 1] != 0) {
            ++i; // the trail byte belongs to this character
            continue;
        }
        if (c == '/')
            lastSlash = i;
        else if (c == '.')
            lastDot = i;
    }
    if (lastSlash < 0 || lastDot < 0)
        return false;
    if (lastDot > lastSlash)
        title = gbkPath.mid(lastSlash + 1, lastDot - lastSlash - 1);
    return true;
}

} // namespace ScreenLayout
