/*
 * Builds outlines as functions that append to cairo's current path when run; nothing is drawn
 * here. Parameters are captured by value, so an outline can outlive its caller and be replayed. Y
 * grows downwards, so rising angles turn clockwise. Closed shapes open with a new subpath, which
 * keeps cairo from drawing a line from the previous shape when several are combined.
 */
#include "artgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools::artgen {

using namespace engine;

double Shapes::Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

PathFn Shapes::RoundedRect(double x, double y, double w, double h, double radius) {
    return [=](cairo_t* cr) {
        // The radius is capped at half the shorter side so that corners cannot overlap: a 12 by 7
        // box allows at most 3.5, which makes its ends half circles.
        const double r = std::min({radius, w / 2.0, h / 2.0});
        const double half = std::numbers::pi / 2.0;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -half, 0.0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0.0, half);
        cairo_arc(cr, x + r, y + h - r, r, half, 2.0 * half);
        cairo_arc(cr, x + r, y + r, r, 2.0 * half, 3.0 * half);
        cairo_close_path(cr);
    };
}

PathFn Shapes::RoundedTop(double x, double y, double w, double h, double radius) {
    return [=](cairo_t* cr) {
        // Only the top corners are round, so the radius may use the full height rather than half
        // of it.
        const double r = std::min({radius, w / 2.0, h});
        const double half = std::numbers::pi / 2.0;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -half, 0.0);
        cairo_line_to(cr, x + w, y + h);
        cairo_line_to(cr, x, y + h);
        cairo_arc(cr, x + r, y + r, r, 2.0 * half, 3.0 * half);
        cairo_close_path(cr);
    };
}

PathFn Shapes::Circle(double cx, double cy, double radius) {
    return [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * std::numbers::pi);
        cairo_close_path(cr);
    };
}

PathFn Shapes::CircleHole(double cx, double cy, double radius) {
    return [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        // Runs against the direction of Circle, so inside such an outline the winding cancels to
        // zero and the area stays empty.
        cairo_arc_negative(cr, cx, cy, radius, 0.0, -2.0 * std::numbers::pi);
        cairo_close_path(cr);
    };
}

PathFn Shapes::Ellipse(double cx, double cy, double rx, double ry, double degrees) {
    return [=](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, Radians(degrees));
        // Neither radius may be zero, since cairo rejects a scale that cannot be inverted.
        cairo_scale(cr, rx, ry);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
}

PathFn Shapes::Polygon(std::vector<Point> points) {
    return [points = std::move(points)](cairo_t* cr) {
        cairo_new_sub_path(cr);
        for (const auto& [x, y] : points) {
            // After a new subpath the first line_to acts as a move_to, so the first point needs no
            // special case.
            cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
    };
}

PathFn Shapes::Star(double cx, double cy, double outer, double inner, int points) {
    std::vector<Point> corners;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between outer and inner radius, starting straight up. Four points give
        // eight corners, 45 degrees apart.
        const double angle = -std::numbers::pi / 2.0 + std::numbers::pi * i / points;
        const double r = (i % 2 == 0) ? outer : inner;
        corners.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    return Polygon(std::move(corners));
}

PathFn Shapes::Heart(double x, double y, double size) {
    return [=](cairo_t* cr) {
        // The curves are laid out in a unit square and scaled here. Control points mirror about
        // 0.5, so a change on one side needs its twin (0.72 and 0.28, for example).
        auto px = [&](double u) { return x + u * size; };
        auto py = [&](double v) { return y + v * size; };
        cairo_new_sub_path(cr);
        cairo_move_to(cr, px(0.5), py(0.28));
        cairo_curve_to(cr, px(0.57), py(0.1), px(0.72), py(0.06), px(0.82), py(0.09));
        cairo_curve_to(cr, px(0.96), py(0.14), px(1.02), py(0.32), px(0.95), py(0.48));
        cairo_curve_to(cr, px(0.87), py(0.66), px(0.66), py(0.8), px(0.5), py(0.93));
        cairo_curve_to(cr, px(0.34), py(0.8), px(0.13), py(0.66), px(0.05), py(0.48));
        cairo_curve_to(cr, px(-0.02), py(0.32), px(0.04), py(0.14), px(0.18), py(0.09));
        cairo_curve_to(cr, px(0.28), py(0.06), px(0.43), py(0.1), px(0.5), py(0.28));
        cairo_close_path(cr);
    };
}

PathFn Shapes::Crescent(double cx1, double cy1, double r1, double cx2, double cy2, double r2) {
    return [=](cairo_t* cr) {
        // Half the angle each circle's crossing points span, seen from its own centre.
        const double dx = cx2 - cx1;
        const double dy = cy2 - cy1;
        const double d = std::hypot(dx, dy);
        const double toOther = std::atan2(dy, dx);
        // The law of cosines gives the angle; the clamp keeps acos in range when the circles do
        // not cross. With both radii and the distance at 10, the cosine is 0.5 and the half angle
        // 60 degrees.
        const double half1 =
            std::acos(std::clamp((d * d + r1 * r1 - r2 * r2) / (2 * d * r1), -1.0, 1.0));
        const double half2 =
            std::acos(std::clamp((d * d + r2 * r2 - r1 * r1) / (2 * d * r2), -1.0, 1.0));
        const double back = toOther + std::numbers::pi;
        cairo_new_sub_path(cr);
        // The first arc follows circle 1 on the side away from circle 2; the second returns along
        // circle 2 inside circle 1. In the example they span 240 and 120 degrees.
        cairo_arc(cr, cx1, cy1, r1, toOther + half1, toOther - half1 + 2 * std::numbers::pi);
        cairo_arc_negative(cr, cx2, cy2, r2, back + half2, back - half2);
        cairo_close_path(cr);
    };
}

PathFn Shapes::Line(double x0, double y0, double x1, double y1) {
    return [=](cairo_t* cr) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    };
}

PathFn Shapes::Arc(double cx, double cy, double radius, double fromDegrees, double toDegrees) {
    return [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, radius, Radians(fromDegrees), Radians(toDegrees));
    };
}

// Both outlines land in one path, so a single fill or shadow treats them as one shape.
PathFn Shapes::Both(PathFn first, PathFn second) {
    return [first = std::move(first), second = std::move(second)](cairo_t* cr) {
        first(cr);
        second(cr);
    };
}

}  // namespace tools::artgen
