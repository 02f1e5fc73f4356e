/*
 * Pins down the numeric rules of the geometry functions: how bounds round, which way a turn goes,
 * and when a rectangle counts as meeting an object. One helper builds the objects around a centre
 * point, and results are compared with values worked out by hand. Touching edges count as a
 * meeting for the turned object but not for the unturned one, so the two cases have separate
 * tests.
 */
#include "engine/core/Geometry.h"

#include <gtest/gtest.h>

namespace {

OBJECT_GEOMETRY Geometry(double x, double y, double w, double h, double angle = 0) {
  OBJECT_GEOMETRY g{};
  g.dX = x;
  g.dY = y;
  g.dWidth = w;
  g.dHeight = h;
  g.dAngle = angle;
  return g;
}

TEST(Geometry, BoundsMatchTheWorkedValues) {
  struct Case {
    OBJECT_GEOMETRY g;
    RECT expected;
  };
  // The edge 10 - 2.5 = 7.5 is cut to 7, and the right edge is 7 + 5 = 12. At angles 1 and -170
  // alike the box is a square on the diagonal, sqrt(36 + 64) = 10, so 95 to 105. A zero width
  // gives an empty box at the centre.
  const Case cases[] = {
      {Geometry(10, 10, 4, 4), {8, 8, 12, 12}},
      {Geometry(10, 10, 5, 3), {7, 8, 12, 11}},
      {Geometry(100, 100, 6, 8, 1), {95, 95, 105, 105}},
      {Geometry(100, 100, 6, 8, -170), {95, 95, 105, 105}},
      {Geometry(100, 100, 0, 8, 30), {100, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    const RECT rc = GetGeometryBounds(&c.g);
    EXPECT_EQ(rc.left, c.expected.left);
    EXPECT_EQ(rc.top, c.expected.top);
    EXPECT_EQ(rc.right, c.expected.right);
    EXPECT_EQ(rc.bottom, c.expected.bottom);
  }
}

TEST(Geometry, RotatePointTurnsCounterClockwiseOnTheScreen) {
  const POINT forward = RotatePoint(POINT{110, 100}, 100, 100, 90.0, 1);
  EXPECT_EQ(forward.x, 100);
  EXPECT_EQ(forward.y, 90);
  const POINT backward = RotatePoint(POINT{110, 100}, 100, 100, 90.0, 0);
  EXPECT_EQ(backward.x, 100);
  EXPECT_EQ(backward.y, 110);
  const POINT same = RotatePoint(POINT{7, 9}, 0, 0, 0.0, 1);
  EXPECT_EQ(same.x, 7);
  EXPECT_EQ(same.y, 9);
}

TEST(Geometry, CrossAndDotProductsTellSideAndSegment) {
  // The third point gives 10 * 5 - 0 * 5 = 50; with y growing downwards, positive means below this
  // line.
  EXPECT_GT(CrossProduct(0, 0, 10, 0, 5, 5), 0);
  EXPECT_LT(CrossProduct(0, 0, 10, 0, 5, -5), 0);
  EXPECT_EQ(CrossProduct(0, 0, 10, 0, 20, 0), 0);
  EXPECT_LE(DotProduct(5, 0, 0, 0, 10, 0), 0);  // 5 lies between 0 and 10
  EXPECT_GT(DotProduct(15, 0, 0, 0, 10, 0), 0);
}

TEST(Geometry, RectMeetsUnturnedObjectsByIntersection) {
  const OBJECT_GEOMETRY g = Geometry(10, 10, 4, 4);  // 8..12
  const RECT touching{12, 8, 20, 12};                // shares only the right edge
  const RECT overlapping{11, 11, 20, 20};
  EXPECT_FALSE(RectMeetsGeometry(&touching, &g));
  EXPECT_TRUE(RectMeetsGeometry(&overlapping, &g));
}

TEST(Geometry, RectMeetsTurnedObjectsAtEdgesInsideAndAround) {
  const OBJECT_GEOMETRY g = Geometry(100, 100, 6, 8, 90);  // bounds 95..105, turned square the same
  const RECT touching{105, 95, 120, 105};  // edge to edge with the square
  const RECT apart{107, 95, 120, 105};
  const RECT around{0, 0, 300, 300};        // holds the whole object: the centre test
  const RECT inside{99, 99, 101, 101};      // inside the outline: the turned-back centre
  EXPECT_TRUE(RectMeetsGeometry(&touching, &g));
  EXPECT_FALSE(RectMeetsGeometry(&apart, &g));
  EXPECT_TRUE(RectMeetsGeometry(&around, &g));
  EXPECT_TRUE(RectMeetsGeometry(&inside, &g));

  const OBJECT_GEOMETRY diamond = Geometry(100, 100, 20, 20, 45);  // a square outline on its corner
  // The nearest corner (88, 88) has offsets 12 + 12 = 24 from the centre. Even the bounds square,
  // turned by 45 degrees, ends where they sum to about 20.
  const RECT corner{86, 86, 88, 88};  // inside the bounds, outside the turned outline
  EXPECT_FALSE(RectMeetsGeometry(&corner, &diamond));
}

TEST(Geometry, SameGeometryIgnoresZAlphaAndFlags) {
  OBJECT_GEOMETRY a = Geometry(1, 2, 3, 4, 5);
  OBJECT_GEOMETRY b = a;
  b.dZ = 9;
  b.dAlpha = 0.5;
  b.dwFlags = OBJ_INPUT;
  EXPECT_TRUE(IsSameGeometry(&a, &b));
  // The angle is compared exactly, without a tolerance.
  b.dAngle = 5.0000001;
  EXPECT_FALSE(IsSameGeometry(&a, &b));
}

}  // namespace
