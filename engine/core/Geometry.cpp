/*
 * Turns an object's centre, size and angle into integer rectangles and decides whether a rectangle
 * touches the object. RectMeetsGeometry starts from GetGeometryBounds: for an upright object it
 * compares two rectangles, for a turned one it rotates the corners of the bounds, tests the edges
 * pair by pair through the cross and dot products, and then checks whether one shape contains the
 * other. The functions share no state.
 */
#include "engine/core/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Nearest integer, halves away from zero.
int RoundHalfAway(double v) { return v > 0 ? static_cast<int>(v + 0.5) : static_cast<int>(v - 0.5); }

// Strict comparison: rectangles that merely share an edge do not intersect (0 to 10 and 10 to 20
// give 10 < 10), nor does an empty one.
bool RectsIntersect(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

int Sign(double v) {
  if (std::fabs(v) < 1e-7) return 0;
  return v > 0 ? 1 : -1;
}

struct PT {
  double x, y;
};

// Opposite signs in both pairs mean a true crossing: (0,0)-(10,0) and (5,-5)-(5,5) give -1, 1, 1,
// -1. A zero puts an end point on the other edge's infinite line; the dot product then limits it
// to the segment.
bool EdgesMeet(PT p0, PT p1, PT q0, PT q1) {
  const int d1 = Sign(CrossProduct(p0.x, p0.y, p1.x, p1.y, q0.x, q0.y));
  const int d2 = Sign(CrossProduct(p0.x, p0.y, p1.x, p1.y, q1.x, q1.y));
  const int d3 = Sign(CrossProduct(q0.x, q0.y, q1.x, q1.y, p0.x, p0.y));
  const int d4 = Sign(CrossProduct(q0.x, q0.y, q1.x, q1.y, p1.x, p1.y));
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  // An end point that lies on the other edge counts as a meeting.
  if (d1 == 0 && Sign(DotProduct(q0.x, q0.y, p0.x, p0.y, p1.x, p1.y)) <= 0) return true;
  if (d2 == 0 && Sign(DotProduct(q1.x, q1.y, p0.x, p0.y, p1.x, p1.y)) <= 0) return true;
  if (d3 == 0 && Sign(DotProduct(p0.x, p0.y, q0.x, q0.y, q1.x, q1.y)) <= 0) return true;
  if (d4 == 0 && Sign(DotProduct(p1.x, p1.y, q0.x, q0.y, q1.x, q1.y)) <= 0) return true;
  return false;
}

}  // namespace

bool PointInRect(const RECT& rc, int x, int y) { return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom; }

RECT GetGeometryBounds(const OBJECT_GEOMETRY* g) {
  RECT rc{};
  if (!g) return rc;
  // An exact test: an angle of 360 counts as turned and gets the larger square.
  if (g->dAngle == 0.0) {
    const int w = static_cast<int>(g->dWidth);
    const int h = static_cast<int>(g->dHeight);
    // (w + 1) / 2 is integer division: an odd width leans left.
    rc.left = static_cast<int>(g->dX - (w + 1) / 2);
    rc.top = static_cast<int>(g->dY - (h + 1) / 2);
    // Counted from the cut left edge, not from dX: centre 100.5 and width 5 give 97 to 102, where
    // dX + 2.5 would give 103.
    rc.right = static_cast<int>(rc.left + g->dWidth);
    rc.bottom = static_cast<int>(rc.top + g->dHeight);
    return rc;
  }
  // Half the diagonal: 30 by 40 gives 25. Without a positive width and height it stays 0 and the
  // bounds shrink to the centre point.
  double r = 0.0;
  if (g->dWidth > 0 && g->dHeight > 0) {
    r = std::sqrt((g->dWidth / 2) * (g->dWidth / 2) + (g->dHeight / 2) * (g->dHeight / 2));
  }
  rc.left = static_cast<int>(g->dX - r);
  rc.top = static_cast<int>(g->dY - r);
  rc.right = static_cast<int>(g->dX + r);
  rc.bottom = static_cast<int>(g->dY + r);
  return rc;
}

// Two null pointers also answer 0, and angles are compared as stored, so 0 and 360 differ.
int IsSameGeometry(const OBJECT_GEOMETRY* a, const OBJECT_GEOMETRY* b) {
  if (!a || !b) return 0;
  return a->dX == b->dX && a->dY == b->dY && a->dWidth == b->dWidth && a->dHeight == b->dHeight &&
                 a->dAngle == b->dAngle
             ? 1
             : 0;
}

// With y growing downwards, a point below a line drawn left to right gives a positive value:
// (0,0), (10,0), (5,5) gives 50.
double CrossProduct(double ax, double ay, double bx, double by, double cx, double cy) {
  return (cy - ay) * (bx - ax) - (by - ay) * (cx - ax);
}

// The point under test comes first: (5,0) between (0,0) and (10,0) gives -25, (12,0) gives 24.
double DotProduct(double ax, double ay, double bx, double by, double cx, double cy) {
  return (cy - ay) * (by - ay) + (cx - ax) * (bx - ax);
}

// Turning (10,0) forward by 90 about (0,0) gives (0,-10), which is up on the screen.
POINT RotatePoint(POINT p, int cx, int cy, double dAngle, int bForward) {
  if (dAngle == 0.0) return p;
  const double theta = dAngle * ENGINE_DEGREE;
  const double a = p.x - cx;
  const double b = cy - p.y;  // measured upwards
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  double u, v;
  if (bForward) {
    u = a * c - b * s;
    v = b * c + a * s;
  } else {
    u = a * c + b * s;
    v = b * c - a * s;
  }
  // The offset is rounded before the centre is added, so opposite points stay symmetric: 2.5
  // becomes 3 and -2.5 becomes -3.
  return POINT{cx + RoundHalfAway(u), cy - RoundHalfAway(v)};
}

int RectMeetsGeometry(const RECT* pRect, const OBJECT_GEOMETRY* g) {
  if (!pRect || !g) return 0;
  const RECT& r = *pRect;
  const RECT bounds = GetGeometryBounds(g);
  if (g->dAngle == 0.0) return RectsIntersect(r, bounds) ? 1 : 0;

  const int cx = static_cast<int>(g->dX);
  const int cy = static_cast<int>(g->dY);
  const POINT corners[4] = {{bounds.left, bounds.top},
                            {bounds.left, bounds.bottom},
                            {bounds.right, bounds.bottom},
                            {bounds.right, bounds.top}};
  PT outline[4];
  for (int i = 0; i < 4; ++i) {
    const POINT q = RotatePoint(corners[i], cx, cy, g->dAngle, 1);
    outline[i] = PT{static_cast<double>(q.x), static_cast<double>(q.y)};
  }
  const PT rect[4] = {{static_cast<double>(r.left), static_cast<double>(r.top)},
                      {static_cast<double>(r.left), static_cast<double>(r.bottom)},
                      {static_cast<double>(r.right), static_cast<double>(r.bottom)},
                      {static_cast<double>(r.right), static_cast<double>(r.top)}};
  // The index wraps from 3 to 0 to close each outline. Unlike the upright case, mere touching
  // counts here.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (EdgesMeet(outline[i], outline[(i + 1) % 4], rect[j], rect[(j + 1) % 4])) return 1;
    }
  }
  // No edges meet: either the outline lies inside r, or r inside the outline.
  if (PointInRect(r, cx, cy)) return 1;
  // Turning the rectangle's centre back by the angle allows a plain test against the unturned
  // bounds.
  const POINT centre = RotatePoint(POINT{(r.left + r.right + 1) / 2, (r.top + r.bottom + 1) / 2}, cx, cy,
                                   g->dAngle, 0);
  return PointInRect(bounds, centre.x, centre.y) ? 1 : 0;
}
