// A stand-in for the board status program. Each run appends a line to "<its own
// path>.log" and prints one report line: line k of REPORTS.TXT beside it on its k-th
// run (the last line once they are used up), or, without that file, a report with no
// switches and the video mode MODE12.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int, char** argv) {
    std::string self = argv[0];
    std::string folder = self.substr(0, self.find_last_of('/') + 1);
    std::string log = self + ".log";
    size_t runs = 0;
    {
        std::ifstream in(log);
        for (std::string l; std::getline(in, l);) ++runs;
    }
    std::ofstream(log, std::ios::app) << "run\n";
    std::vector<std::string> reports;
    std::ifstream in(folder + "REPORTS.TXT");
    for (std::string l; std::getline(in, l);) reports.push_back(l);
    if (reports.empty()) {
        std::puts("Test monitor,0,8-bit,MODE12,Loaded,1.0,256K");
    } else {
        std::puts(reports[runs < reports.size() ? runs : reports.size() - 1].c_str());
    }
    return 0;
}
