// Writes, at build time, a manual page or the bash completion from its
// hand-written source and the option table:
//   velkoran-cli-docs man|bash SOURCE OUTPUT [NAME=VALUE]...
// A line "@OPTIONS@" of the source takes the options; "@NAME@" takes VALUE.
// A manual page comes out as plain ASCII (see ManPageAscii).

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cli/CliDocs.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc < 4 || (mode != "man" && mode != "bash")) {
        std::fprintf(stderr, "usage: %s man|bash SOURCE OUTPUT [NAME=VALUE]...\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::stringstream source;
    source << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    std::map<std::string, std::string> values;
    for (int i = 4; i < argc; ++i) {
        const std::string pair = argv[i];
        const std::size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "%s: not NAME=VALUE: %s\n", argv[0], argv[i]);
            return 2;
        }
        values[pair.substr(0, eq)] = pair.substr(eq + 1);
    }

    std::string text = FillTemplate(source.str(), mode == "man" ? CliManOptions() : CliCompletionData(), values);
    if (mode == "man") {
        std::string ascii, error;
        if (!ManPageAscii(text, ascii, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
        text = ascii;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
