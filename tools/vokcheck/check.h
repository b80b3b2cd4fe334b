// vokcheck: reads a shell folder as the shell would and reports every line that the
// shell will not take the way it is written.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vokcheck {

enum class Severity { error, warning, note };

struct Finding {
    std::string file;  // relative to the folder
    int line = 1;      // from 1
    int column = 1;    // from 1, in bytes
    Severity severity = Severity::error;
    std::string message;
    int file_order = 0;  // the order in which files were first read
    // Findings of one file with the same severity and group text are listed as one
    // line, "N <group> (first here)", unless every one is asked for; empty: never.
    std::string group;
};

// The shell's text readers hold at most this many characters of a line, with its LF
// when that fits too; the rest of a longer line is dropped.
constexpr size_t READER_LIMIT = 511;

// One text file as the shell's text reader hands it out: CR dropped before LF, one
// piece a line, at most READER_LIMIT characters of it, each piece located in the
// file's own lines and columns.
struct Source {
    std::string rel;   // relative to the folder, as the host spells it
    std::string host;  // host path
    std::string bytes;
    std::vector<std::string> pieces;  // each up to and with its LF, as the reader returns it
    // Where each piece starts in the file. A piece never runs past a LF, and CR is
    // dropped only right before one, so its characters follow on in the same line.
    std::vector<int> piece_line, piece_col;
    // The characters of each piece's line with its LF.
    std::vector<size_t> line_size;
    // The characters of a piece's line without its LF.
    size_t Length(int piece) const {
        auto p = static_cast<size_t>(piece);
        bool last_unended = p + 1 == pieces.size() && !bytes.empty() && bytes.back() != '\n';
        return line_size[p] - (last_unended ? 0 : 1);
    }
    // Whether the reader cut the piece's line: more text than it holds (a line-feed
    // that does not fit is dropped, its line whole all the same).
    bool Cut(int piece) const {
        return piece >= 0 && static_cast<size_t>(piece) < pieces.size() && Length(piece) > READER_LIMIT;
    }
    int end_line = 1, end_col = 1;  // just past the last character
    int LineOf(int piece) const {
        return piece >= 0 && static_cast<size_t>(piece) < piece_line.size() ? piece_line[static_cast<size_t>(piece)]
                                                                             : end_line;
    }
    int order = 0;
};

// What VOK.INI gave for one key: the line (piece) that set it, or -1.
struct KeyValue {
    int piece = -1;
    int column = 1;  // where the value starts
    std::string text;
    int16_t x = 0, y = 0;
};

struct Check {
    std::string folder;  // absolute
    std::string dos_folder;  // the folder as the shell names it, by the environment's drives
    std::vector<Finding> findings;
    std::set<std::string> said;  // each finding once (a file read twice)
    std::map<std::string, std::unique_ptr<Source>> sources;  // by host path
    std::map<std::string, KeyValue> keys;                    // by key name
    Source* ini = nullptr;
    int16_t cw = 0, ch = 0;  // the font's cell, 0 when no font loads or the screen cannot use it
    std::string tree;        // the menus the shell shows, one entry a line
};

// Reads FOLDER; false (with the reason on standard error) when it or VOK.INI cannot be
// read.
bool CheckFolder(const std::string& folder, Check& check);

// ---- shared by the checks ----
constexpr int16_t SCREEN_WIDTH = 640, SCREEN_HEIGHT = 480;  // the shell's graphics mode

// The source of a file below the folder (read once), or null when it is not a regular
// file; `why` then says what it is.
Source* LoadSource(Check& c, const std::string& host, std::string* why = nullptr);
// The host path of a name as the shell's openers take it (relative to the program
// folder, any case); false when the drive mapping refuses it.
bool ResolveName(const char* name, std::string& host);
// Why the shell cannot open the file `name` of its folder ("" when it can), with its
// host path: a path too long for the PC, a name no drive holds, or FileProblem's reason.
std::string NameProblem(const Check& c, const std::string& name, std::string& host);
// The group of the findings of names too long for the folder's path, "" for any other
// problem.
std::string PathGroup(const std::string& problem);
// The longest path the PC's openers take, and that of a file of the shell's folder.
constexpr size_t PC_PATH_LIMIT = 511;
size_t ShellPathLength(const Check& c, const std::string& name);
// What stands at a host path: "" for a regular file, else why the shell cannot use it.
std::string FileProblem(const std::string& host);
std::string RelPath(const Check& c, const std::string& host);

void Add(Check& c, const Source& s, int piece, size_t offset, Severity sev, std::string message,
         std::string group = "");
void AddAt(Check& c, const std::string& rel, int order, int line, int column, Severity sev, std::string message,
           std::string group = "");

// Lint of the bytes themselves: UTF-8, lone CR, NUL, and lines longer than the reader
// takes; `cut` says what the shell then does with such a line (the piece it has of it).
void CheckText(Check& c, const Source& s, const std::function<std::string(const std::string&)>& cut);
// What the shell does with a cut line of a file it only shows.
std::string CutShown(const std::string&);
// The double quote of a line that has no closing one (the last of an odd number), or
// null.
const char* UnclosedQuote(const char* line);

// Text of a line as the shell shows it (code page 437), for messages; control
// characters escaped.
std::string Shown(const std::string& text);
// A number for messages, its thousands set apart: 2,669,217.
std::string Thousands(long long n);
// A quoted file name or word for messages.
std::string Quote(const std::string& text);
// The nearest of `words` within a small edit distance, or "".
std::string Nearest(const std::string& word, const std::vector<std::string>& words, bool ignore_case = false);
// The offset at which argument n of a line starts, as the shell's argument scanner
// finds it (the end of the line's text when there is no such argument).
size_t ArgOffset(const char* line, int n);

// Whether the shell places a window with its inside at cell (X, Y), W x H cells, with
// the loaded font on its 640x480 screen (it draws none whose saved area starts off
// the screen); and which edge, if any, the window and its shadow run past.
bool Placed(int16_t X, int16_t Y, int16_t W, int16_t H);
const char* EdgePassed(const Check& c, int16_t X, int16_t Y, int16_t W, int16_t H);
// Whether a window `cells` cells across (or down), with its frame and shadow, fits on
// a screen of `screen` pixels that way at all, with cells of `cell` pixels.
bool FitsScreen(int16_t cell, int16_t cells, int16_t screen);

void CheckIni(Check& c);
void CheckFiles(Check& c);   // font, picture, programs, window positions
void CheckMenus(Check& c);   // the main menu and everything it names
// A help or DISPLAY file: its text, and lines too long or too many for the help window.
void CheckHelpFile(Check& c, Source& s);

// The findings, each group of repeats as one line unless `all`.
void PrintText(const Check& c, std::string& out, bool all = false);
void PrintJson(const Check& c, std::string& out, bool all = false);
int CountOf(const Check& c, Severity sev);

}  // namespace vokcheck
