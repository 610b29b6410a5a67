#pragma once
// Runs one of the outside reference scripts of tests/data and gives its output lines.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// The suite's Python when it has the module, else the one on the path. Empty on any failure.
inline std::vector<std::string> RunPython(const std::string& script, const std::string& args,
                                          const char* module = "dateutil") {
    const char* dataDir = std::getenv("VL_TEST_DATA");
    if (!dataDir) return {};
    std::string python = "python3";
    if (const char* suite = std::getenv("VL_PYTHON"))
        if (std::system(("'" + std::string(suite) + "' -c 'import " + module + "' 2>/dev/null").c_str()) == 0)
            python = suite;
    const std::string command = "'" + python + "' '" + dataDir + "/" + script + "' " + args;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return {};
    std::string text;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p))
        text.append(buf, n);
    if (pclose(p) != 0) return {};
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

inline std::vector<std::string> SplitWords(const std::string& s, char sep = ' ') {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, sep))
        if (!item.empty()) out.push_back(item);
    return out;
}
