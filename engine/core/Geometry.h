// Geometry on OBJECT_GEOMETRY and on integer points and rectangles, shared
// by the object model's hit test and the object module's redraw decisions.
// Integer conversions cut towards zero; RotatePoint rounds halves away from
// zero. Rectangles follow the usual convention: right and bottom exclusive.
#pragma once

#include "engine/core/ObjectGeometry.h"
#include "platform/WinTypes.h"

// The integer bounding rectangle. A turned object gets the square around the
// circle through its corners, whatever the angle.
RECT GetGeometryBounds(const OBJECT_GEOMETRY* pGeometry);
// 1 when centre, size and angle are exactly equal; z, alpha, flags, layer,
// visibility and rcScreen are not compared.
int IsSameGeometry(const OBJECT_GEOMETRY* a, const OBJECT_GEOMETRY* b);
// 1 when the rectangle touches the area the object covers. For a turned
// object that area is its bounding square turned by its angle, which holds
// the object entirely and may reach a little past its corners.
int RectMeetsGeometry(const RECT* pRect, const OBJECT_GEOMETRY* pGeometry);

// Cross product of b - a and c - a: its sign tells the side of the line a-b
// on which c lies.
double CrossProduct(double ax, double ay, double bx, double by, double cx, double cy);
// Dot product of b - a and c - a: for three collinear points, 0 or below
// exactly when a lies on the closed segment b-c.
double DotProduct(double ax, double ay, double bx, double by, double cx, double cy);

// Turns p about (cx, cy) by the angle in degrees: counter-clockwise on the
// screen when bForward is non-zero, the inverse turn otherwise.
POINT RotatePoint(POINT p, int cx, int cy, double dAngle, int bForward);

// The point lies inside (right and bottom edges excluded).
bool PointInRect(const RECT& rc, int x, int y);
