#pragma once

#include <utility>
#include <vector>

#include "artgen/CairoCanvas.h"

namespace tools::artgen {

// Path builders shared by the painters. Every closed outline runs clockwise on screen, so
// several of them appended to one path form their union under cairo's default winding rule;
// the Hole variants run the other way and cut out of a shape they are appended to.
class Shapes {
  public:
    using Point = std::pair<double, double>;

    static PathFn RoundedRect(double x, double y, double w, double h, double radius);
    // Rounded on the top corners only.
    static PathFn RoundedTop(double x, double y, double w, double h, double radius);
    static PathFn Circle(double cx, double cy, double radius);
    static PathFn CircleHole(double cx, double cy, double radius);
    // Turned by `degrees` clockwise around its centre.
    static PathFn Ellipse(double cx, double cy, double rx, double ry, double degrees = 0.0);
    static PathFn Polygon(std::vector<Point> points);
    // A star of `points` tips; the first tip points straight up.
    static PathFn Star(double cx, double cy, double outer, double inner, int points = 5);
    // A heart filling the box (x, y, size, size), point at the bottom.
    static PathFn Heart(double x, double y, double size);
    // The part of circle 1 outside circle 2 (the circles must cross).
    static PathFn Crescent(double cx1, double cy1, double r1, double cx2, double cy2, double r2);
    static PathFn Line(double x0, double y0, double x1, double y1);
    // An open arc (for strokes); angles in degrees, clockwise from three o'clock.
    static PathFn Arc(double cx, double cy, double radius, double fromDegrees, double toDegrees);
    // Two builders one after the other.
    static PathFn Both(PathFn first, PathFn second);

    static double Radians(double degrees);
};

}  // namespace tools::artgen
