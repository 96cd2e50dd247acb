// A chart of counts as horizontal bars with their labels, as inline SVG: nothing fetched,
// no script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Bar {
    std::string label;  // as read: escaped when written
    int64_t count;
    std::string style;  // the bar's class
};

// The largest bars first; past eight, the rest summed in one bar "other".
std::string barChart(const std::string& caption, std::vector<Bar> bars);
