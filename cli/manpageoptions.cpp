// Writes the manual page from its template, the line that begins with the marker replaced
// by the OPTIONS items of the program's option table: kxvalidate-manoptions TEMPLATE OUT.
#include <fstream>
#include <iostream>
#include <string>

#include "optiontable.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kxvalidate-manoptions TEMPLATE OUTPUT\n";
        return 2;
    }
    const std::string marker = ".\\\" {options}";
    std::ifstream in(argv[1]);
    std::ofstream out(argv[2], std::ios::binary);
    if (!in || !out) {
        std::cerr << "kxvalidate-manoptions: cannot open " << (in ? argv[2] : argv[1]) << "\n";
        return 2;
    }
    bool written = false;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, marker.size(), marker) == 0 && !written) {
            out << optionsManual();
            written = true;
        } else {
            out << line << '\n';
        }
    }
    out.close();
    if (!written || !out) {
        std::cerr << "kxvalidate-manoptions: " << (written ? "writing failed" : "no marker")
                  << "\n";
        return 2;
    }
    return 0;
}
