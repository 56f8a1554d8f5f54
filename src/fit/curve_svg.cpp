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

constexpr double kWidth = 640.0;
constexpr double kHeight = 440.0;
constexpr double kLeft = 72.0;
constexpr double kRight = 24.0;
constexpr double kTop = 40.0;
constexpr double kBottom = 84.0;
constexpr int kCurveSteps = 240;

constexpr const char* kFitColour = "#1f5fa8";
constexpr const char* kGivenColour = "#b8560f";
constexpr const char* kStandardColour = "#1b1b1b";
constexpr const char* kTargetColour = "#2e8b3a";
constexpr const char* kLimitColour = "#8a2be2";

std::string coordinate(double value) { return formatFixed(value, 2); }

// Appends `text`, then the coordinate, straight onto the picture: a plate's
// pictures hold hundreds of thousands of them.
void appendAfter(std::string& svg, std::string_view text, double value) {
    svg += text;
    appendFixed(svg, value, 2);
}

// A log axis from 10^low to 10^high, low < high whole numbers.
struct LogAxis {
    int low;
    int high;
    double from;  // pixel of 10^low
    double to;    // pixel of 10^high
    double at(double value) const { return from + (portableLog10(value) - low) / (high - low) * (to - from); }
};

// The powers of ten around the positive values, at least one decade apart.
LogAxis axisAround(const std::vector<double>& values, double from, double to) {
    double smallest = 0.0;
    double largest = 0.0;
    bool any = false;
    for (const double value : values) {
        if (value > 0.0 && std::isfinite(value)) {
            smallest = any ? std::min(smallest, value) : value;
            largest = any ? std::max(largest, value) : value;
            any = true;
        }
    }
    if (!any) {
        return {0, 3, from, to};
    }
    int low = static_cast<int>(std::floor(portableLog10(smallest)));
    int high = static_cast<int>(std::ceil(portableLog10(largest)));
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
        return "0." + std::string(static_cast<std::size_t>(-power - 1), '0') + "1";
    }
    return "1e" + std::to_string(power);
}

void line(std::string& svg, double x1, double y1, double x2, double y2, const char* colour, const char* extra = "") {
    appendAfter(svg, "<line x1=\"", x1);
    appendAfter(svg, "\" y1=\"", y1);
    appendAfter(svg, "\" x2=\"", x2);
    appendAfter(svg, "\" y2=\"", y2);
    svg += "\" stroke=\"";
    svg += colour;
    svg += "\"";
    svg += extra;
    svg += "/>\n";
}

void text(std::string& svg, double x, double y, const char* anchor, std::string_view content, const char* extra = "") {
    svg += "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">";
    appendEscaped(svg, content);
    svg += "</text>\n";
}

void axes(std::string& svg, const LogAxis& x, const LogAxis& y) {
    const double bottom = y.from;
    const double top = y.to;
    const double left = x.from;
    const double right = x.to;
    svg += "<rect x=\"" + coordinate(left) + "\" y=\"" + coordinate(top) + "\" width=\"" + coordinate(right - left) +
           "\" height=\"" + coordinate(bottom - top) + "\" fill=\"none\" stroke=\"#666666\"/>\n";
    const bool minorX = x.high - x.low <= 8;
    const bool minorY = y.high - y.low <= 8;
    for (int power = x.low; power <= x.high; ++power) {
        const double at = x.at(portablePow(10.0, power));
        line(svg, at, bottom, at, top, "#dddddd");
        line(svg, at, bottom, at, bottom + 6, "#666666");
        text(svg, at, bottom + 20, "middle", decadeLabel(power));
        for (int step = 2; minorX && power < x.high && step <= 9; ++step) {
            const double minor = x.at(step * portablePow(10.0, power));
            line(svg, minor, bottom, minor, bottom + 3, "#666666");
        }
    }
    for (int power = y.low; power <= y.high; ++power) {
        const double at = y.at(portablePow(10.0, power));
        line(svg, left, at, right, at, "#dddddd");
        line(svg, left - 6, at, left, at, "#666666");
        text(svg, left - 9, at + 4, "end", decadeLabel(power));
        for (int step = 2; minorY && power < y.high && step <= 9; ++step) {
            const double minor = y.at(step * portablePow(10.0, power));
            line(svg, left - 3, minor, left, minor, "#666666");
        }
    }
    text(svg, (left + right) / 2, bottom + 40, "middle", "concentration");
    svg += "<text transform=\"translate(16 " + coordinate((top + bottom) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">value</text>\n";
}

// The curve as a path over the x axis; pieces where it has no positive
// value (below the picture's log axis) are left out.
void curvePath(std::string& svg, const LogisticCurve& curve, const LogAxis& x, const LogAxis& y, const char* colour,
               const char* dash) {
    std::string path;
    bool drawing = false;
    const double yLow = portablePow(10.0, y.low);
    const double yHigh = portablePow(10.0, y.high);
    for (int step = 0; step <= kCurveSteps; ++step) {
        const double power = x.low + (x.high - x.low) * static_cast<double>(step) / kCurveSteps;
        const double value = curveValue(curve, portablePow(10.0, power));
        if (!(value >= yLow && value <= yHigh)) {
            drawing = false;
            continue;
        }
        appendAfter(path, drawing ? " L" : (path.empty() ? "M" : " M"), x.at(portablePow(10.0, power)));
        appendAfter(path, " ", y.at(value));
        drawing = true;
    }
    if (!path.empty()) {
        svg += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"" + dash + "/>\n";
    }
}

void legendEntry(std::string& svg, double& x, double y, const std::string& mark, const char* label) {
    svg += mark;
    text(svg, x + 10, y + 4, "start", label);
    x += 22 + 7.0 * static_cast<double>(std::string_view(label).size());
}

}  // namespace

std::string curveSvg(const AnalyteResult& analyte) {
    // The points: standards at their expected concentration, targets (with a
    // concentration) at theirs before dilution.
    struct Mark {
        double x;
        double y;
        MeasurementRole role;
        bool inFit;
    };
    std::vector<Mark> marks;
    for (std::size_t at = 0; at < analyte.values.size(); ++at) {
        const MeasuredValue& value = analyte.values[at];
        if (!value.isNumber || !(value.value > 0.0)) {
            continue;
        }
        if (value.role == MeasurementRole::Standard && value.hasExpected) {
            marks.push_back({value.expected, value.value, value.role, value.inFit});
        } else if (value.role != MeasurementRole::Standard && analyte.results[at].hasConcentration) {
            marks.push_back(
                {analyte.results[at].concentration / analyte.dilutions[at], value.value, value.role, false});
        }
    }
    std::vector<double> xs;
    std::vector<double> ys;
    for (const Mark& mark : marks) {
        xs.push_back(mark.x);
        ys.push_back(mark.y);
    }
    if (analyte.inUse.limits.found) {
        xs.push_back(analyte.inUse.limits.lower);
        xs.push_back(analyte.inUse.limits.upper);
    }
    const LogAxis x = axisAround(xs, kLeft, kWidth - kRight);
    const LogAxis y = axisAround(ys, kHeight - kBottom, kTop);

    std::string svg;
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + coordinate(kWidth) + "\" height=\"" +
           coordinate(kHeight) + "\" viewBox=\"0 0 " + coordinate(kWidth) + " " + coordinate(kHeight) +
           "\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#1b1b1b\">\n";
    svg += "<title>";
    appendEscaped(svg, analyte.analyte);
    svg += "</title>\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    std::string heading = analyte.analyte + ": " + analyte.outcome;
    text(svg, kLeft, 24, "start", heading, " font-size=\"15\" font-weight=\"bold\"");
    axes(svg, x, y);

    const bool fitted = analyte.fitTried && analyte.fit.outcome == FitOutcome::Fitted;
    const bool givenInUse = analyte.inUse.present && !analyte.inUseIsFit;
    if (fitted) {
        curvePath(svg, analyte.fit.curve, x, y, kFitColour, givenInUse ? " stroke-dasharray=\"6 4\"" : "");
    }
    if (analyte.hasGiven) {
        curvePath(svg, analyte.given.curve, x, y, kGivenColour, givenInUse ? "" : " stroke-dasharray=\"6 4\"");
    }
    if (analyte.inUse.limits.found) {
        for (const auto& [limit, label] :
             {std::pair{analyte.inUse.limits.lower, "LLOQ"}, std::pair{analyte.inUse.limits.upper, "ULOQ"}}) {
            const double at = x.at(limit);
            line(svg, at, y.from, at, y.to, kLimitColour, " stroke-dasharray=\"3 3\"");
            text(svg, at, y.to - 4, "middle", label, " fill=\"#8a2be2\"");
        }
    }
    for (const Mark& mark : marks) {
        const double px = x.at(mark.x);
        const double py = y.at(mark.y);
        if (mark.role == MeasurementRole::Standard) {
            appendAfter(svg, "<circle cx=\"", px);
            appendAfter(svg, "\" cy=\"", py);
            svg += "\" r=\"4\" stroke=\"";
            svg += kStandardColour;
            svg += "\" fill=\"";
            svg += mark.inFit ? kStandardColour : "none";
            svg += "\"/>\n";
        } else {
            appendAfter(svg, "<path d=\"M", px);
            appendAfter(svg, " ", py - 4);
            appendAfter(svg, " L", px + 4);
            appendAfter(svg, " ", py);
            appendAfter(svg, " L", px);
            appendAfter(svg, " ", py + 4);
            appendAfter(svg, " L", px - 4);
            appendAfter(svg, " ", py);
            svg += " Z\" fill=\"";
            svg += kTargetColour;
            svg += "\"/>\n";
        }
    }

    // The legend, under the axis title.
    double legendX = kLeft;
    const double legendY = kHeight - 14;
    legendEntry(svg, legendX, legendY,
                std::string("<circle cx=\"") + coordinate(legendX) + "\" cy=\"" + coordinate(legendY) +
                    "\" r=\"4\" fill=\"" + kStandardColour + "\"/>\n",
                "standard");
    legendEntry(svg, legendX, legendY,
                std::string("<circle cx=\"") + coordinate(legendX) + "\" cy=\"" + coordinate(legendY) +
                    "\" r=\"4\" fill=\"none\" stroke=\"" + kStandardColour + "\"/>\n",
                "left out");
    legendEntry(svg, legendX, legendY,
                "<path d=\"M" + coordinate(legendX) + " " + coordinate(legendY - 4) + " L" + coordinate(legendX + 4) +
                    " " + coordinate(legendY) + " L" + coordinate(legendX) + " " + coordinate(legendY + 4) + " L" +
                    coordinate(legendX - 4) + " " + coordinate(legendY) + " Z\" fill=\"" + kTargetColour + "\"/>\n",
                "target");
    if (fitted) {
        legendEntry(svg, legendX, legendY,
                    "<line x1=\"" + coordinate(legendX - 8) + "\" y1=\"" + coordinate(legendY) + "\" x2=\"" +
                        coordinate(legendX + 6) + "\" y2=\"" + coordinate(legendY) + "\" stroke=\"" + kFitColour +
                        "\" stroke-width=\"2\"" + (givenInUse ? " stroke-dasharray=\"6 4\"" : "") + "/>\n",
                    "fit");
    }
    if (analyte.hasGiven) {
        legendEntry(svg, legendX, legendY,
                    "<line x1=\"" + coordinate(legendX - 8) + "\" y1=\"" + coordinate(legendY) + "\" x2=\"" +
                        coordinate(legendX + 6) + "\" y2=\"" + coordinate(legendY) + "\" stroke=\"" + kGivenColour +
                        "\" stroke-width=\"2\"" + (givenInUse ? "" : " stroke-dasharray=\"6 4\"") + "/>\n",
                    "given curve");
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace luminex
