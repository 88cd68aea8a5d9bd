#pragma once
// One contour of a character's outline (one stroke of the stroke font) in whole pixels, y
// growing downward from the top of the character cell: segments that each begin where the
// one before ended.
#include <QPolygon>
#include <QRect>

#include <vector>

struct ContourSegment {
    enum Kind {
        Line = 1,        // a polyline
        Bezier = 2,      // the start point, then groups of two control points and an end point
        CubicAsLines = 3 // a cubic curve's control points, drawn as a polyline through them
    };
    Kind kind = Line;
    QPolygon points;
};

class Contour {
public:
    Contour() = default;
    explicit Contour(std::vector<ContourSegment> segments) : m_segments(std::move(segments)) {}

    const std::vector<ContourSegment>& segments() const { return m_segments; }
    void append(ContourSegment segment) { m_segments.push_back(std::move(segment)); }
    bool isEmpty() const { return m_segments.empty(); }
    int pointCount() const;

    // From the smallest x and y of its points to the largest: the largest lie on the far
    // edges, so that width and height are the distances between them, the size a piece
    // window of this contour has before its margin. Empty for a contour without points.
    QRect bounds() const;

private:
    std::vector<ContourSegment> m_segments;
};

// A character's outline: its contours in the font's order.
using GlyphOutline = std::vector<Contour>;
