/*
 * Draws one analyte's points and curves as an SVG picture held in a single string. curveSvg first
 * collects the marks, because both log axes are derived from them, and those axes then turn values
 * into pixels for every later part. Frame, curves, limit lines, marks and legend are appended in
 * that order, and since SVG paints later elements over earlier ones, the order decides what stays
 * visible. Marks are gathered into one outline per kind, which also tells the legend which kinds
 * are present.
 */
#include "fit/curve_svg.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "fit/markup_text.h"
#include "fit/portable_math.h"
#include "numbers/number_text.h"

namespace luminex {

namespace {

// Sizes in pixels. The margins leave a plot of 544 by 316; the deep bottom one holds the decade
// labels, the axis title and the legend, at 20, 40 and 70 below the frame.
constexpr double kWidth = 640.0;
constexpr double kHeight = 440.0;
constexpr double kLeft = 72.0;
constexpr double kRight = 24.0;
constexpr double kTop = 40.0;
constexpr double kBottom = 84.0;
// Steps across the whole x axis, whatever its decades: about 2.3 pixels each on a plot 544 wide.
constexpr int kCurveSteps = 240;

constexpr const char* kFitColour = "#1f5fa8";
constexpr const char* kGivenColour = "#b8560f";
// The labels above the limit lines repeat this colour as a literal in curveSvg, so the two have to
// change together.
constexpr const char* kLimitColour = "#8a2be2";

// One decimal of a pixel is finer than any screen shows, and a plate's
// pictures hold hundreds of thousands of coordinates.
std::string coordinate(double value) { return formatFixed(value, 1); }

// Appends `text`, then the coordinate, straight onto the picture.
void appendAfter(std::string& svg, std::string_view text, double value) {
    svg += text;
    appendFixed(svg, value, 1);
}

// A log axis from 10^low to 10^high, low < high whole numbers.
struct LogAxis {
    int low;
    int high;
    double from;  // pixel of 10^low
    double to;    // pixel of 10^high
    // Linear in the logarithm, so the value must be above 0. On an axis from 10^0 at pixel 72 to
    // 10^3 at pixel 616, the value 10 falls at 72 + 544 / 3, about 253.3. Nothing is clamped: a
    // value outside the decades gives a pixel outside the frame. It works equally with from above
    // to, as the y axis has it.
    double at(double value) const { return from + (portableLog10(value) - low) / (high - low) * (to - from); }
};

// The powers of ten around the positive values, at least one decade apart.
LogAxis axisAround(const std::vector<double>& values, double from, double to) {
    double smallest = 0.0;
    double largest = 0.0;
    bool any = false;
    for (const double value : values) {
        // Values with no place on a log axis must not stretch it; they are passed over here.
        if (value > 0.0 && std::isfinite(value)) {
            smallest = any ? std::min(smallest, value) : value;
            largest = any ? std::max(largest, value) : value;
            any = true;
        }
    }
    if (!any) {
        // With nothing to go by, the axis runs from 1 to 1000, so that the frame and its labels
        // can still be drawn.
        return {0, 3, from, to};
    }
    // Rounded outwards to whole decades: values from 30 to 4500 give low 1 and high 4, an axis
    // from 10 to 10000.
    int low = static_cast<int>(std::floor(portableLog10(smallest)));
    int high = static_cast<int>(std::ceil(portableLog10(largest)));
    // Values that all sit on one power of ten, such as 100 alone, give low = high = 2, and
    // LogAxis::at would divide by zero; the axis is widened to 3.
    if (high <= low) {
        high = low + 1;
    }
    return {low, high, from, to};
}

// 10^power as people write it: 0.001 to 10000 in full, beyond as 1e5.
std::string decadeLabel(int power) {
    if (power >= 0 && power <= 4) {
        std::string text = "1";
        text.append(static_cast<std::size_t>(power), '0');
        return text;
    }
    if (power < 0 && power >= -3) {
        // One zero fewer than the power after the point: -3 gives "0." + "00" + "1".
        return "0." + std::string(static_cast<std::size_t>(-power - 1), '0') + "1";
    }
    return "1e" + std::to_string(power);
}

// Only the content is escaped. The anchor and extra go in as they are, so they have to be
// ready-made attribute text, with extra starting with a space.
void text(std::string& svg, double x, double y, const char* anchor, std::string_view content, const char* extra = "") {
    svg += "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">";
    appendEscaped(svg, content);
    svg += "</text>\n";
}

// A kind of mark with no pieces has an empty outline and leaves no element in the picture.
void pathElement(std::string& svg, const std::string& d, const char* attributes) {
    if (d.empty()) {
        return;
    }
    svg += "<path d=\"" + d + "\" " + attributes + "/>\n";
}

void axes(std::string& svg, const LogAxis& x, const LogAxis& y, const CurveAxisNames& names) {
    // The y axis is built with its low end at the bottom of the frame, so from is the larger pixel
    // number.
    const double bottom = y.from;
    const double top = y.to;
    const double left = x.from;
    const double right = x.to;
    svg += "<rect x=\"" + coordinate(left) + "\" y=\"" + coordinate(top) + "\" width=\"" + coordinate(right - left) +
           "\" height=\"" + coordinate(bottom - top) + "\" fill=\"none\" stroke=\"#666666\"/>\n";
    // The grid and the ticks each as one path: a line element apiece would
    // make them most of a small picture's bytes.
    std::string grid;
    std::string ticks;
    // Minor ticks are drawn up to eight decades, which is already 64 of them on one axis; on a
    // longer axis they are left out.
    const bool minorX = x.high - x.low <= 8;
    const bool minorY = y.high - y.low <= 8;
    for (int power = x.low; power <= x.high; ++power) {
        const double at = x.at(portablePow(10.0, power));
        appendAfter(grid, grid.empty() ? "M" : "M", at);
        appendAfter(grid, " ", top);
        appendAfter(grid, "V", bottom);
        appendAfter(ticks, "M", at);
        appendAfter(ticks, " ", bottom);
        // Lower case is a relative move in SVG: six pixels down from the frame, against three for
        // a minor tick.
        ticks += "v6";
        text(svg, at, bottom + 20, "middle", decadeLabel(power));
        // Steps 2 to 9 of the decade that starts at this power. The last power has no decade after
        // it inside the frame, so it gets none.
        for (int step = 2; minorX && power < x.high && step <= 9; ++step) {
            appendAfter(ticks, "M", x.at(step * portablePow(10.0, power)));
            appendAfter(ticks, " ", bottom);
            ticks += "v3";
        }
    }
    for (int power = y.low; power <= y.high; ++power) {
        const double at = y.at(portablePow(10.0, power));
        appendAfter(grid, "M", left);
        appendAfter(grid, " ", at);
        appendAfter(grid, "H", right);
        appendAfter(ticks, "M", left - 6);
        appendAfter(ticks, " ", at);
        ticks += "h6";
        text(svg, left - 9, at + 4, "end", decadeLabel(power));
        for (int step = 2; minorY && power < y.high && step <= 9; ++step) {
            appendAfter(ticks, "M", left - 3);
            appendAfter(ticks, " ", y.at(step * portablePow(10.0, power)));
            ticks += "h3";
        }
    }
    pathElement(svg, grid, "stroke=\"#dddddd\"");
    pathElement(svg, ticks, "stroke=\"#666666\"");
    text(svg, (left + right) / 2, bottom + 40, "middle", names.concentration);
    // Written out here because text() places by x and y alone, while this title is moved and then
    // turned to read upwards.
    svg +=
        "<text transform=\"translate(16 " + coordinate((top + bottom) / 2) + ") rotate(-90)\" text-anchor=\"middle\">";
    appendEscaped(svg, names.value);
    svg += "</text>\n";
}

// The curve as a path over the x axis; pieces where it has no positive
// value (below the picture's log axis) are left out.
void curvePath(std::string& svg, const LogisticCurve& curve, const LogAxis& x, const LogAxis& y, const char* colour,
               const char* dash) {
    std::string path;
    // False whenever the next point has to start a new piece, at the beginning and after each gap.
    bool drawing = false;
    const double yLow = portablePow(10.0, y.low);
    const double yHigh = portablePow(10.0, y.high);
    for (int step = 0; step <= kCurveSteps; ++step) {
        const double power = x.low + (x.high - x.low) * static_cast<double>(step) / kCurveSteps;
        const double value = curveValue(curve, portablePow(10.0, power));
        // Drops points above the top decade as well as below the bottom one, and the negated form
        // drops a NaN too. The piece ends at the last sampled point inside, not exactly on the
        // edge.
        if (!(value >= yLow && value <= yHigh)) {
            drawing = false;
            continue;
        }
        // After an "M", further coordinate pairs are straight lines in SVG, so a space is enough
        // to go on; a new "M" leaves the gap undrawn.
        appendAfter(path, drawing ? " " : "M", x.at(portablePow(10.0, power)));
        appendAfter(path, " ", y.at(value));
        drawing = true;
    }
    if (!path.empty()) {
        svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"" + dash + "/>\n";
    }
}

// The kinds of mark, each drawn as one path of many pieces.
enum MarkKind { kStandardInFit, kStandardLeftOut, kStandardAtOrBelowZero, kTarget, kFlaggedTarget, kMarkKinds };

// Appends the outline of a mark of `kind` centred on (x, y).
void appendMark(std::string& d, MarkKind kind, double x, double y) {
    switch (kind) {
        case kStandardInFit:
        case kStandardLeftOut:
            appendAfter(d, "M", x - 4);
            appendAfter(d, " ", y);
            // Two half circles of radius 4, out and back, because SVG draws nothing for an arc
            // that ends where it starts.
            d += "a4 4 0 1 0 8 0a4 4 0 1 0-8 0";
            break;
        case kStandardAtOrBelowZero:  // pointing down at the edge it stands for
            appendAfter(d, "M", x - 5);
            appendAfter(d, " ", y - 8);
            // From (x - 5, y - 8) across to x + 5, then down to (x, y), so the tip, not the
            // middle, is at the given point.
            d += "h10l-5 8z";
            break;
        case kTarget:
            appendAfter(d, "M", x);
            appendAfter(d, " ", y - 4);
            d += "l4 4-4 4-4-4z";
            break;
        case kFlaggedTarget:
            appendAfter(d, "M", x - 4);
            appendAfter(d, " ", y - 4);
            d += "h8v8h-8z";
            break;
        case kMarkKinds:
            break;
    }
}

// Standards in the fit and those left out share one outline; filled or hollow here is what tells
// them apart.
const char* markAttributes(MarkKind kind) {
    switch (kind) {
        case kStandardInFit:
            return "fill=\"#1b1b1b\"";
        case kStandardLeftOut:
            return "fill=\"none\" stroke=\"#1b1b1b\"";
        case kStandardAtOrBelowZero:
            return "fill=\"#ffffff\" stroke=\"#1b1b1b\" stroke-width=\"1.5\"";
        case kTarget:
            return "fill=\"#2e8b3a\"";
        case kFlaggedTarget:
            return "fill=\"#c0262d\"";
        case kMarkKinds:
            break;
    }
    return "";
}

const char* markLabel(MarkKind kind) {
    switch (kind) {
        case kStandardInFit:
            return "standard";
        case kStandardLeftOut:
            return "left out of the fit";
        case kStandardAtOrBelowZero:
            return "standard at or below 0";
        case kTarget:
            return "sample";
        case kFlaggedTarget:
            return "flagged sample";
        case kMarkKinds:
            break;
    }
    return "";
}

// Draws at x, then moves x on for the next entry. The width is an estimate of 6.5 pixels a
// character plus 24 for the mark and the gap: "sample" takes 24 + 39 = 63.
void legendEntry(std::string& svg, double& x, double y, const std::string& mark, std::string_view label) {
    svg += mark;
    text(svg, x + 10, y + 4, "start", label);
    x += 24 + 6.5 * static_cast<double>(label.size());
}

// Runs from x - 8 to x + 6, which stops short of the label that legendEntry starts at x + 10.
std::string legendLine(double x, double y, const char* colour, bool dashed) {
    return "<path d=\"M" + coordinate(x - 8) + " " + coordinate(y) + "h14\" stroke=\"" + colour +
           "\" stroke-width=\"2\"" + (dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
}

}  // namespace

CurveAxisNames curveAxisNames(const std::string& statistic, const AnalyteUnits& units, const std::string& analyte) {
    CurveAxisNames names;
    // An empty statistic, or an analyte without a known unit, leaves the name that CurveAxisNames
    // starts with.
    if (!statistic.empty()) {
        names.value = statistic;
    }
    const auto unit = units.byAnalyte.find(analyte);
    // Asked first, so relative units win over a unit listed for the analyte.
    if (hasRelativeUnits(units, analyte)) {
        names.concentration = "concentration (relative units)";
    } else if (unit != units.byAnalyte.end() && !unit->second.empty()) {
        names.concentration = "concentration (" + unit->second + ")";
    }
    return names;
}

std::string curveSvg(const AnalyteResult& analyte, const CurveAxisNames& names) {
    // The points: standards at their expected concentration, targets and
    // controls (with a concentration) at theirs before dilution.
    struct Mark {
        double x;
        double y;  // at or below 0: drawn on the bottom edge
        MarkKind kind;
    };
    std::vector<Mark> marks;
    // The index is shared: results and dilutions are read at the same position as values, so they
    // must run parallel to it. Only valueChecks may be shorter, and its length is tested before it
    // is read.
    for (std::size_t at = 0; at < analyte.values.size(); ++at) {
        const MeasuredValue& value = analyte.values[at];
        if (!value.isNumber || !std::isfinite(value.value)) {
            continue;
        }
        if (value.role == MeasurementRole::Standard) {
            if (value.hasExpected) {
                // The sign is decided before inFit: a standard at or below 0 has no height on a
                // log axis, so it gets the triangle whether or not the fit used it.
                const MarkKind kind = !(value.value > 0.0) ? kStandardAtOrBelowZero
                                      : value.inFit        ? kStandardInFit
                                                           : kStandardLeftOut;
                marks.push_back({value.expected, value.value, kind});
            }
        } else if (value.value > 0.0 && analyte.results[at].hasConcentration) {
            const bool flagged = analyte.results[at].flag != ValueFlag::None ||
                                 (at < analyte.checks.valueChecks.size() && !analyte.checks.valueChecks[at].empty());
            // Dividing by the dilution puts the mark on the concentration scale of the curve: a
            // result of 500 at dilution 50 is drawn at 10.
            marks.push_back({analyte.results[at].concentration / analyte.dilutions[at], value.value,
                             flagged ? kFlaggedTarget : kTarget});
        }
    }
    std::vector<double> xs;
    std::vector<double> ys;
    for (const Mark& mark : marks) {
        xs.push_back(mark.x);
        ys.push_back(mark.y);
    }
    // The limits widen the x axis, so that their lines fall inside the frame even when no mark
    // lies that far out.
    if (analyte.inUse.limits.found) {
        xs.push_back(analyte.inUse.limits.lower);
        xs.push_back(analyte.inUse.limits.upper);
    }
    const LogAxis x = axisAround(xs, kLeft, kWidth - kRight);
    // Bottom pixel first, 356 up to 40, because SVG counts y downwards and larger values belong
    // higher.
    const LogAxis y = axisAround(ys, kHeight - kBottom, kTop);

    std::string svg;
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + coordinate(kWidth) + "\" height=\"" +
           coordinate(kHeight) + "\" viewBox=\"0 0 " + coordinate(kWidth) + " " + coordinate(kHeight) +
           "\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#1b1b1b\" role=\"img\">\n";
    svg += "<title>";
    appendEscaped(svg, analyte.analyte + ": " + names.value + " against " + names.concentration);
    svg += "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    std::string heading = analyte.analyte + ": " + analyte.outcome;
    text(svg, kLeft, 24, "start", heading, " font-size=\"15\" font-weight=\"bold\"");
    axes(svg, x, y, names);

    const bool fitted = analyte.fit && analyte.fit->outcome == FitOutcome::Fitted;
    // Decides the dashes in the curves and in the legend alike: the given curve is solid when it
    // is the one in use and the fit is dashed, otherwise the other way round.
    const bool givenInUse = analyte.inUse.present && !analyte.inUseIsFit;
    if (fitted) {
        curvePath(svg, analyte.fit->curve, x, y, kFitColour, givenInUse ? " stroke-dasharray=\"6 4\"" : "");
    }
    if (analyte.given) {
        curvePath(svg, analyte.given->curve, x, y, kGivenColour, givenInUse ? "" : " stroke-dasharray=\"6 4\"");
    }
    if (analyte.inUse.limits.found) {
        for (const auto& [limit, label] :
             {std::pair{analyte.inUse.limits.lower, "LLOQ"}, std::pair{analyte.inUse.limits.upper, "ULOQ"}}) {
            const double at = x.at(limit);
            svg += "<path d=\"M" + coordinate(at) + " " + coordinate(y.from) + "V" + coordinate(y.to) + "\" stroke=\"" +
                   kLimitColour + "\" stroke-dasharray=\"3 3\"/>\n";
            text(svg, at, y.to - 4, "middle", label, " fill=\"#8a2be2\"");
        }
    }
    // One outline per kind, indexed by MarkKind; kMarkKinds stands last in the enum so that it is
    // their number.
    std::string outlines[kMarkKinds];
    for (const Mark& mark : marks) {
        // A standard at or below 0 has no logarithm, so its triangle points at the bottom edge
        // instead of going through y.at.
        appendMark(outlines[mark.kind], mark.kind, x.at(mark.x),
                   mark.kind == kStandardAtOrBelowZero ? y.from : y.at(mark.y));
    }
    // Samples first, so that the standards the curve is drawn through stay
    // on top where they meet.
    for (const MarkKind kind : {kTarget, kFlaggedTarget, kStandardLeftOut, kStandardInFit, kStandardAtOrBelowZero}) {
        pathElement(svg, outlines[kind], markAttributes(kind));
    }

    // The legend, under the axis title: the kinds of mark this picture holds.
    double legendX = kLeft;
    const double legendY = kHeight - 14;
    for (const MarkKind kind : {kStandardInFit, kStandardLeftOut, kStandardAtOrBelowZero, kTarget, kFlaggedTarget}) {
        // The standard entry is kept even with no such mark, so the legend always has a first
        // entry; other kinds appear only when drawn.
        if (outlines[kind].empty() && kind != kStandardInFit) {
            continue;
        }
        std::string mark;
        // The triangle hangs above its tip, so the tip goes 4 lower to centre its 8 pixels on the
        // line of the other marks.
        appendMark(mark, kind, legendX, kind == kStandardAtOrBelowZero ? legendY + 4 : legendY);
        legendEntry(svg, legendX, legendY, "<path d=\"" + mark + "\" " + markAttributes(kind) + "/>\n",
                    markLabel(kind));
    }
    if (fitted) {
        // legendLine takes legendX by value before legendEntry moves it on, so the line and its
        // label start from the same place.
        legendEntry(svg, legendX, legendY, legendLine(legendX, legendY, kFitColour, givenInUse), "fit");
    }
    if (analyte.given) {
        legendEntry(svg, legendX, legendY, legendLine(legendX, legendY, kGivenColour, !givenInUse), "given curve");
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace luminex
