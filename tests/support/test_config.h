// The shell's test configuration: a VOK.INI with every key, in the shell's key order,
// and a font whose glyphs are easy to find on a snapshot.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vok_test {

// VOK.INI as key and whole line; a key whose line is empty is left out of the file.
using Ini = std::vector<std::pair<std::string, std::string>>;

// Every key with a plausible value: windows placed apart on an 80 x 30 screen, twelve
// colours that differ, STATUS.EXE and VMODE.EXE as the programs, MAIN.MNU, BACK.GIF
// and TEST.FNT as the files.
Ini DefaultIni();
// `ini` with the line of `key` replaced (or added).
Ini With(Ini ini, const std::string& key, const std::string& line);
// The text of VOK.INI, each line ended by `eol`.
std::string IniText(const Ini& ini, const std::string& eol = "\n");

// 8 x 16 cells; every printable glyph but the blank is a block over rows 2 to 13 and
// columns 1 to 6 of its cell.
std::string TestFont();

// Writes VOK.INI from `ini` and TEST.FNT into `dir`.
void WriteConfig(const std::filesystem::path& dir, const Ini& ini = DefaultIni());

}  // namespace vok_test
