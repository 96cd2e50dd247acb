/*
 * Draws counts as an inline SVG of horizontal bars, one row each. The bars are sorted largest
 * first, with ties keeping their given order, and folded to at most eight. Each bar's length is
 * scaled against the largest count. The caption and the labels go through htmlText before they
 * enter the markup.
 */
#include "barchart.h"

#include <algorithm>

#include "reporttext.h"

namespace {

constexpr size_t kBars = 8;
constexpr size_t kLabelShown = 24;  // characters; a longer label is cut

}  // namespace

std::string barChart(const std::string& caption, std::vector<Bar> bars) {
    std::stable_sort(bars.begin(), bars.end(),
                     [](const Bar& a, const Bar& b) { return a.count > b.count; });
    // With 11 bars, the first seven stay and bars 8 to 11 (indices 7 to 10) are summed into
    // "other", making eight in all; exactly eight bars are kept as they are.
    if (bars.size() > kBars) {
        int64_t rest = 0;
        for (size_t i = kBars - 1; i < bars.size(); ++i) rest += bars[i].count;
        bars.resize(kBars - 1);
        bars.push_back({"other", rest, "bar-other"});
    }
    constexpr int kLabel = 150, kLength = 170, kRow = 22;
    const int height = 24 + kRow * static_cast<int>(bars.size());
    // At least 1, so the division below never divides by zero, even with no bars or when every
    // count is 0.
    const int64_t most = bars.empty() ? 1 : std::max<int64_t>(bars.front().count, 1);
    std::string svg =
        "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"360\" height=\"" +
        std::to_string(height) + "\" role=\"img\" aria-label=\"" + htmlText(caption) +
        "\"><text class=\"caption\" x=\"0\" y=\"14\">" + htmlText(caption) + "</text>";
    int y = 24;
    for (const Bar& bar : bars) {
        // With most 400 and count 100, 170*100/400 = 42; the floor of 1 keeps a tiny count visible
        // as a sliver.
        const int64_t length = std::max<int64_t>(1, kLength * bar.count / most);
        // A label over 24 characters keeps its first 23 and gains "...".
        const std::string label = bar.label.size() > kLabelShown
                                      ? bar.label.substr(0, kLabelShown - 1) + "..."
                                      : bar.label;
        svg += "<text x=\"0\" y=\"" + std::to_string(y + 12) + "\">" + htmlText(label) +
               "</text><rect class=\"" + bar.style + "\" x=\"" + std::to_string(kLabel) +
               "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(length) +
               "\" height=\"16\" rx=\"2\"/><text x=\"" + std::to_string(kLabel + length + 6) +
               "\" y=\"" + std::to_string(y + 12) + "\">" + std::to_string(bar.count) + "</text>";
        y += kRow;
    }
    return svg + "</svg>";
}
