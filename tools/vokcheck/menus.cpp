// Menu files, read by the shell's own reader with a watcher that names each line, and
// the help and DISPLAY files they name.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dos/alloc.h"
#include "pc/cmd/command_line.h"
#include "tools/vokcheck/check.h"
#include "vok/freemenu.h"
#include "vok/globals.h"
#include "vok/menufile.h"
#include "vok/strings.h"

namespace vokcheck {
namespace {

const std::vector<std::string> MENU_KEYWORDS = {"LABEL", "ENTRY", "SUBMENU"};
// No word here begins another, so the prefix tests that run through this list give the same result
// in any order. A new keyword that begins an existing one, or the reverse, would make the order
// matter.
const std::vector<std::string> ACTION_KEYWORDS = {"END", "CALL", "DISPLAY", "INPUT", "CD",
                                                  "GET_VIDEO_MODE", "IF", "EXIT", "SET_VGA_MODE"};
// An INPUT kind outside this list is an error when it is close to one of these, and a note
// otherwise.
const std::vector<std::string> INPUT_KINDS = {"PATH", "FILE", "NUMBER"};

// A list of actions still waiting for its END. FileRead::lists holds them as a stack: the ENTRY's
// own at the bottom, with is_if false, and the open IFs above it.
struct OpenList {
    int piece;
    bool is_if;
};

// One menu file being read; nested while a SUBMENU line reads its file.
struct FileRead {
    // Null when the file's name could not be resolved or loaded. At and AtPiece then drop their
    // findings, while the rest of the record is still kept up.
    Source* src = nullptr;
    // Index of the line just read; it starts at -1 because WATCH_LINE counts up before it stores
    // the text, which makes the first line piece 0.
    int piece = -1;
    std::string text;  // the line just read, as the reader has it
    bool text_cut = false;  // it filled the reader's buffer without its line end
    std::vector<OpenList> lists;
    int entry_piece = -1;
    // Set once a menu keyword has turned up among this entry's actions and the ENTRY was reported
    // for it. Later keywords then get just their note, and OnClose stays quiet about the missing
    // END.
    bool swallowed = false;
    // Stays true after the IF is closed: it records that the entry contained one, so that a
    // message about a missing END can name the IF as another possible cause.
    bool has_if = false;
    std::set<std::string> written;  // files the entry's CALLs write into (upper case)
};

// Where a menu entry of the shell was written. `child` is the menu file a SUBMENU line read, and
// null for an ENTRY.
struct EntryAt {
    Source* src;
    int piece;
    Source* child;
};

// A use of an input name, kept until every menu has been read, because the INPUT that sets the
// name may stand in a file read later.
struct NameUse {
    Source* src;
    int piece;
    size_t offset;
    std::string word;
    bool is_if;  // an IF's name, compared whole; else a substitution
};

// Place of an INPUT line's name, so that a clash between two names can point at both lines.
struct NameSet {
    Source* src;
    int piece;
    size_t offset;
};

// Everything gathered during one run of CheckMenus. The reader's watch function has no parameter
// for a context, so the handlers reach this through the global `reading`. The Watcher fills it
// while the files are read; Walk and CheckNames use it afterwards.
struct Reading {
    Check* c = nullptr;
    std::set<std::string> names{"%Exe_Path"};  // every input an INPUT line sets, and the shell's own
    // Has no element for %Exe_Path, which is in `names` from the start; CheckNames recognizes the
    // shell's own name by that absence.
    std::map<std::string, NameSet> set_at;      // the first INPUT line that sets each
    std::vector<NameUse> uses;
    // A stack: the back is the file being read now, and those before it wait at their SUBMENU
    // lines. Adding a file can move the elements, so no reference to one may be held across a
    // push.
    std::vector<FileRead> files;
    // Keyed by the address of the shell's own entry record, so a key has a meaning just as long as
    // the menu list is not freed.
    std::map<const void*, EntryAt> entries;
    // The file closed last. OnSubmenu takes it as the child of its line, since that file has been
    // read and closed by the time the SUBMENU itself is announced.
    Source* last_closed = nullptr;
    bool memory_reported = false;
    // Shared by menu and help files: a file named from several entries has its text checked once,
    // and its findings are not repeated.
    std::set<const Source*> texts_checked;
    std::map<std::string, bool> programs;  // whether the interpreter finds each program word
};
// Set while CheckMenus works and null otherwise. CheckHelpFile tests it; the handlers and Walk
// rely on it being set.
Reading* reading = nullptr;

// Tests the beginning only: "CALLS" starts with "CALL". Callers that need the whole word compare
// the length as well.
bool StartsWith(const char* line, const std::string& word) { return std::strncmp(line, word.c_str(), word.size()) == 0; }

// Changes ASCII letters alone, so other bytes of a name stay as they are.
std::string Upper(std::string s) {
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

// Length of an identifier at p. Digits count from the second character on, so in "%1" no name
// follows the '%', while "%A1" holds the name A1.
size_t WordLength(const char* p) {
    size_t n = 0;
    while ((p[n] >= 'a' && p[n] <= 'z') || (p[n] >= 'A' && p[n] <= 'Z') || p[n] == '_' ||
           (n > 0 && p[n] >= '0' && p[n] <= '9'))
        ++n;
    return n;
}

// Copies the text and frees the shell's block; null gives "". The caller must not use the pointer
// afterwards.
std::string Taken(char* copy) {
    std::string s = copy ? copy : "";
    FreeMem(copy);
    return s;
}

// Reports at the line being read now, and drops the finding when the file has no source to point
// into.
void At(FileRead& f, size_t offset, Severity sev, std::string message, std::string group = "") {
    if (f.src) Add(*reading->c, *f.src, f.piece, offset, sev, std::move(message), std::move(group));
}

// As At, but for an earlier line: a missing END shows itself long after the ENTRY or IF that lacks
// it.
void AtPiece(FileRead& f, int piece, size_t offset, Severity sev, std::string message) {
    if (f.src) Add(*reading->c, *f.src, piece, offset, sev, std::move(message));
}

int LineOf(const FileRead& f, int piece) {
    return f.src ? f.src->LineOf(piece) : 0;
}

// Reports the first shortage of a run and no other. What fails to fit after it follows from the
// same cause, and a finding for each line would bury the one place that matters.
void NoMemory(FileRead& f, const std::string& what) {
    if (reading->memory_reported) return;
    reading->memory_reported = true;
    At(f, 0, Severity::error,
       "the shell's 640 KiB of conventional memory runs out here: " + what + " and what follows are lost");
}

// Label and help files of an ENTRY or SUBMENU line.
void CheckEntryLine(FileRead& f, const char* keyword) {
    const char* line = f.text.c_str();
    const char* open = std::strchr(line, '"');
    const char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (!open) {
        At(f, std::strlen(keyword), Severity::error,
           std::string(keyword) + " has no label in double quotes; the shell shows an empty row");
    } else if (!close) {
        At(f, static_cast<size_t>(open - line), Severity::error,
           "the label has no closing quote; the shell shows an empty row");
    } else {
        const char* sep = std::strpbrk(open + 1, ",=");
        // A separator before the closing quote lies inside the label; the first one after it is
        // the regular one. In ENTRY "Copy, move",copy.hlp the second argument starts within the
        // label, so copy.hlp becomes the third and is taken for the F1 help file.
        if (sep && sep < close) {
            std::string help = Taken(CopyStringArg(line, 2));
            At(f, static_cast<size_t>(sep - line), Severity::error,
               std::string("the '") + *sep + "' in the label separates arguments, so every argument after it moves "
               "one place: the shell takes " + (help.empty() ? std::string("no file") : Quote(help)) +
                   " as the help file");
        }
    }
    for (int n = 2; n <= 3; ++n) {
        std::string name = Taken(CopyStringArg(line, static_cast<int16_t>(n)));
        // Both help files are optional, so an absent name is no mistake.
        if (name.empty()) continue;
        std::string host;
        std::string problem = NameProblem(*reading->c, name, host);
        const char* what = n == 2 ? "help file" : "F1 help file";
        if (!problem.empty()) {
            At(f, ArgOffset(line, n), Severity::error,
               std::string(what) + " " + Quote(name) + " " + problem + "; the shell shows no " +
                   (n == 2 ? "help window" : "F1 help") + " for this entry",
               PathGroup(problem));
            continue;
        }
        // A help file is checked as soon as an entry names it; CheckHelpFile itself sees to it
        // that a second entry naming the file does not check it again.
        if (Source* s = LoadSource(*reading->c, host)) CheckHelpFile(*reading->c, *s);
    }
}

void CheckLabelLine(FileRead& f) {
    const char* line = f.text.c_str();
    const char* open = std::strchr(line, '"');
    if (!open)
        At(f, 5, Severity::error, "LABEL has no title in double quotes; the menu has no title");
    else if (!std::strchr(open + 1, '"'))
        At(f, static_cast<size_t>(open - line), Severity::error,
           "the title has no closing quote; the menu has no title");
}

void CheckMenuIgnored(FileRead& f) {
    // A cut line is reported by CheckText with what the shell makes of it; judging its remains
    // here would add a second finding. The tests below run from the surest explanation to the
    // weakest, and each returns, so a line gets at most one finding.
    if (f.text_cut) return;
    const char* line = f.text.c_str();
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    size_t off = static_cast<size_t>(p - line);
    if (*p == '\n' || *p == 0) return;
    if (p != line)
        for (const std::string& k : MENU_KEYWORDS)
            if (StartsWith(p, k)) {
                At(f, 0, Severity::error,
                   k + " is indented; the shell sees menu keywords only in the first column and ignores this line");
                return;
            }
    size_t len = WordLength(p);
    std::string word(p, len);
    // The lengths must agree too, so "entry" is reported as a keyword in the wrong case, while
    // "entries" goes on to the tests below.
    for (const std::string& k : MENU_KEYWORDS)
        if (len == k.size() && Upper(word) == k) {
            At(f, off, Severity::error,
               Quote(word) + " is not a keyword: keywords are upper case; the shell ignores this line");
            return;
        }
    // Has to stand before the remark test: '}' is treated here as an END, but has word length 0
    // and would pass for a remark. A stray END is a note, since nothing is lost by it; a stray
    // action is an error.
    for (const std::string& k : ACTION_KEYWORDS)
        if (StartsWith(p, k) || (k == "END" && (StartsWith(p, "end") || *p == '}'))) {
            if (k == "END")
                At(f, off, Severity::note, "no action list is open here; the shell ignores this line");
            else
                At(f, off, Severity::error,
                   k + " outside an entry's action list; the shell ignores this line (actions follow an ENTRY "
                       "line, up to its END)");
            return;
        }
    if (len == 0) return;  // a remark
    std::string near = Nearest(word, MENU_KEYWORDS, true);
    if (!near.empty()) {
        At(f, off, Severity::error,
           Quote(word) + " is not a keyword (did you mean " + near + "?); the shell ignores this line");
        return;
    }
    At(f, off, Severity::note, "the shell ignores this line");
}

// %NAME words of an action, outside double quotes (a quoted %d is a program's own
// format); checked against every INPUT of the menus once all are read.
void NoteNames(FileRead& f, const char* text) {
    // `text` must point into f.text, because the offset of each name is counted from the start of
    // that line.
    const char* base = f.text.c_str();
    bool quoted = false;
    for (const char* p = text; *p && *p != '\n'; ++p) {
        // Toggled before the '%' test, so the state is right for the character that follows the
        // quote.
        if (*p == '"') quoted = !quoted;
        if (*p != '%' || quoted) continue;
        size_t len = WordLength(p + 1);
        if (len == 0) continue;
        // The stored word includes the '%', hence len + 1: for %Name the length is 4 and five
        // characters are kept. Names set by INPUT are compared in this same form.
        reading->uses.push_back({f.src, f.piece, static_cast<size_t>(p - base), std::string(p, len + 1), false});
    }
}

// A quoted text of an action line without its closing quote, reported at the quote
// when `taken` (what the shell makes of it) is given. True when reported.
bool UnclosedAction(FileRead& f, const char* keyword, const std::string& taken) {
    const char* open = UnclosedQuote(f.text.c_str());
    // An empty `taken` means the caller does not blame the quote; the result is then false and the
    // caller goes on with its other checks.
    if (!open || taken.empty()) return false;
    At(f, static_cast<size_t>(open - f.text.c_str()), Severity::error,
       std::string("the quoted text of this ") + keyword + " has no closing quote; " + taken);
    return true;
}

// `a` holds what the reader made of the line, and `rest` points into f.text behind the keyword, so
// findings get their place from `rest` and their content from `a`.
void CheckCall(FileRead& f, const Action* a, const char* rest) {
    NoteNames(f, rest);
    std::string cmd = a->text ? a->text : "";
    // The shell's own name is replaced before parsing; 9 is the length of "%Exe_Path". A command
    // %Exe_Path\TOOL.EXE is looked at as D:\TOOL.EXE. Other names stay in, as their values are not
    // known before the user answers.
    for (size_t at; (at = cmd.find("%Exe_Path")) != std::string::npos;) cmd = cmd.substr(0, at) + "D:" + cmd.substr(at + 9);
    pc::cmd::CommandLine cl;
    if (!pc::cmd::parse(cmd.c_str(), nullptr, cl)) {
        At(f, static_cast<size_t>(rest - f.text.c_str()), Severity::warning,
           "the command has no program, or a redirection without its file; the shell runs nothing");
        return;
    }
    if (!cl.output.empty()) {
        // Remembered so that a later DISPLAY of this file is not reported for a file that exists
        // only once the command has run. Upper case and the removed root make out.txt and
        // D:\OUT.TXT the same entry, OUT.TXT.
        std::string out = Upper(cl.output);
        if (StartsWith(out.c_str(), "D:\\")) out = out.substr(3);
        f.written.insert(out);
    }
    const std::string& program = cl.words[0];
    // A program word that still holds a '%' depends on an answer given at run time, so there is
    // nothing to look up.
    if (program.find('%') != std::string::npos) return;
    // The search is done once for each distinct word and its result kept; the warning itself is
    // repeated at each line that uses the word.
    auto known = reading->programs.find(program);
    if (known == reading->programs.end())
        known = reading->programs.emplace(program, !pc::cmd::find_program(program).empty()).first;
    if (!known->second)
        At(f, static_cast<size_t>(rest - f.text.c_str()), Severity::warning,
           "program " + Quote(program) + " is not found by the interpreter (the current folder, then PATH); "
           "the shell runs nothing");
}

void CheckDisplay(FileRead& f, const Action* a, const char* rest) {
    // A name with '%' in it is complete only after substitution, so it cannot be checked here.
    if (!a->text || std::strchr(a->text, '%')) return;
    if (f.written.count(Upper(a->text))) return;  // an earlier CALL of the list writes it
    std::string host;
    std::string problem = NameProblem(*reading->c, a->text, host);
    if (!problem.empty()) {
        At(f, static_cast<size_t>(rest - f.text.c_str()), Severity::warning,
           "DISPLAY file " + Quote(a->text) + " " + problem + "; the shell shows no window, then waits for a key",
           PathGroup(problem));
        return;
    }
    if (Source* s = LoadSource(*reading->c, host)) CheckHelpFile(*reading->c, *s);
}

void CheckInput(FileRead& f, const Action* a, const char* rest) {
    const char* base = f.text.c_str();
    size_t at = static_cast<size_t>(rest - base);
    // The reader marks an INPUT it cannot use without saying why, so the line is taken apart again
    // in order: prompt, separator, kind, name. The first missing part is named, and `at` moves
    // along to the place where it was expected.
    if (a->kind == ACT_NONE) {
        const char* open = std::strchr(rest, '"');
        const char* close = open ? std::strchr(open + 1, '"') : nullptr;
        std::string why;
        if (!close) {
            why = "has no prompt in double quotes";
        } else {
            const char* p = close + 1;
            while (*p && *p != '\n' && *p != ',' && *p != ';') ++p;
            at = static_cast<size_t>(p - base);
            if (*p != ',' && *p != ';') {
                why = "has no ',' or ';' after its prompt";
            } else {
                // The text behind the separator is scanned as a line of its own, so the kind is
                // its argument 1 and the name its argument 2. The finding points at whichever of
                // the two is missing.
                std::string kind = Taken(CopyStringArg(p + 1, 1));
                at = static_cast<size_t>(p + 1 - base) + ArgOffset(p + 1, kind.empty() ? 1 : 2);
                why = kind.empty() ? "has no input kind (PATH, FILE or NUMBER) after its prompt"
                                   : "has no input name after its kind";
            }
        }
        At(f, at, Severity::error, "INPUT " + why + "; the shell disables this action");
        return;
    }
    const std::string kind = a->qualifier ? a->qualifier : "";
    if (std::find(INPUT_KINDS.begin(), INPUT_KINDS.end(), kind) == INPUT_KINDS.end()) {
        const char* q = std::strstr(rest, kind.c_str());
        std::string near = Nearest(kind, INPUT_KINDS, true);
        // A kind close to a known one is taken for a misspelling, which costs the check of the
        // answer, and is an error; any other kind gets a note.
        if (near.empty())
            At(f, q ? static_cast<size_t>(q - base) : at, Severity::note,
               "the shell checks only PATH, FILE and NUMBER, so input kind " + Quote(kind) + " takes any value");
        else
            At(f, q ? static_cast<size_t>(q - base) : at, Severity::error,
               "unknown input kind " + Quote(kind) + " (did you mean " + near +
                   "?); the shell then takes any value unchecked");
    }
    const char* name = static_cast<const char*>(a->name_or_body);
    reading->names.insert(name);
    // The name follows the prompt and the kind.
    const char* after = std::strchr(rest, '"');
    // Steps over the prompt, and then to the kind, before the name is searched for; a prompt that
    // happens to contain the same letters would otherwise be marked instead of the name.
    if (after) after = std::strchr(after + 1, '"');
    if (after) after = std::strstr(after, kind.c_str());
    const char* at_name = std::strstr(after ? after : rest, name);
    // emplace leaves an existing element alone, so a name set on several lines keeps the place of
    // the first.
    reading->set_at.emplace(name, NameSet{f.src, f.piece, at_name ? static_cast<size_t>(at_name - base) : at});
}

// The keyword is found from the text again, because the record may be null or marked ACT_NONE, and
// then does not tell which action was written.
void OnAction(FileRead& f, const Action* a) {
    const char* text = SkipWhiteSpace(f.text.c_str());
    static const struct {
        const char* word;
        uint8_t kind;
    } order[] = {{"CALL", ACT_CALL}, {"DISPLAY", ACT_DISPLAY}, {"INPUT", ACT_INPUT}, {"CD", ACT_CD},
                 {"GET_VIDEO_MODE", ACT_GET_VIDEO_MODE}, {"IF", ACT_IF}, {"EXIT", ACT_EXIT},
                 {"SET_VGA_MODE", ACT_SET_VGA_MODE}};
    uint8_t keyword = ACT_NONE;
    size_t len = 0;
    for (const auto& o : order)
        if (StartsWith(text, o.word)) {
            keyword = o.kind;
            len = std::strlen(o.word);
            break;
        }
    const char* rest = SkipWhiteSpace(text + len);
    // An IF opens a list whatever else is wrong with its line. The record is pushed before the
    // returns below, so that the END which closes the IF pops this one and not the ENTRY's.
    if (keyword == ACT_IF) {
        f.lists.push_back({f.piece, true});
        f.has_if = true;
    }
    // A line the reader cut is reported as such; what it would do is not the line's.
    if (f.text_cut) return;
    // Without a record the action was not stored at all. For an IF the nesting depth can be the
    // cause as well as memory; for other actions the shortage of memory is reported.
    if (!a) {
        if (keyword == ACT_IF)
            At(f, static_cast<size_t>(text - f.text.c_str()), Severity::error,
               "IF nested too deep (or no memory left); the shell passes over it and its lines");
        else
            NoMemory(f, "this action");
        return;
    }
    switch (keyword) {
        case ACT_CALL:
            // The quote is tested before ACT_NONE, so that a line with an unclosed quote is
            // explained by the quote rather than by a lack of memory.
            if (UnclosedAction(f, "CALL", "the interpreter takes the rest of the line, redirections too, as "
                                          "one word of the command"))
                return;
            if (a->kind == ACT_NONE) return NoMemory(f, "this action");
            return CheckCall(f, a, rest);
        case ACT_DISPLAY:
            // The quote is blamed just when it ended up in the stored file name. Otherwise the
            // text passed is empty, UnclosedAction returns false, and the name is checked as
            // usual.
            if (UnclosedAction(f, "DISPLAY", a->text && std::strchr(a->text, '"')
                                                 ? "the shell takes the quote into the file's name, shows no "
                                                   "window, then waits for a key"
                                                 : ""))
                return;
            if (a->kind == ACT_NONE) return NoMemory(f, "this action");
            return CheckDisplay(f, a, rest);
        case ACT_INPUT: {
            // An INPUT that was disabled although it has a quote lost its prompt to the missing
            // partner. If the action was accepted, the open quote belongs to a later text, the
            // initial value.
            const bool prompt = a->kind == ACT_NONE && std::strchr(rest, '"');
            if (UnclosedAction(f, "INPUT", prompt ? "the shell has no prompt and disables this action"
                                                  : "the shell starts the dialog without the initial value"))
                return;
            return CheckInput(f, a, rest);
        }
        case ACT_CD:
            if (UnclosedAction(f, "CD", a->text && std::strchr(a->text, '"')
                                            ? "the shell takes the quote into the folder's name, and CD fails"
                                            : ""))
                return;
            if (a->kind == ACT_NONE)
                return At(f, static_cast<size_t>(text - f.text.c_str()), Severity::error,
                          "CD without a folder; the shell does nothing for this line");
            // CD's folder is not looked up here; just the names in it are noted for CheckNames.
            return NoteNames(f, rest);
        case ACT_IF: {
            // The value is the first quoted text; one without its partner is not known.
            if (const char* open = std::strchr(text, '"'); open && !std::strchr(open + 1, '"'))
                return At(f, static_cast<size_t>(open - f.text.c_str()), Severity::error,
                          "the value of this IF has no closing quote; the shell never runs the lines inside it");
            if (a->kind == ACT_NONE)
                return At(f, static_cast<size_t>(text - f.text.c_str()), Severity::error,
                          "IF without an input name; the shell never runs the lines inside it");
            // The IF's own name is compared whole; the rest of the line is not substituted.
            const char* name = std::strstr(text + 2, a->text);
            reading->uses.push_back(
                {f.src, f.piece, static_cast<size_t>((name ? name : text) - f.text.c_str()), a->text, true});
            return;
        }
        default:
            return;
    }
}

void OnActionIgnored(FileRead& f) {
    // Handles a line inside an action list that the reader passed over. As in CheckMenuIgnored,
    // each test returns and the order goes from the surest explanation to a plain note.
    if (f.text_cut) return;
    const char* base = f.text.c_str();
    const char* p = SkipWhiteSpace(base);
    size_t off = static_cast<size_t>(p - base);
    // A menu keyword among the actions means that an END is missing further up. The first one puts
    // an error on the ENTRY; that one and each later one get a note of their own, so every lost
    // line can be found.
    for (const std::string& k : MENU_KEYWORDS)
        if (StartsWith(p, k)) {
            int entry_line = LineOf(f, f.entry_piece);
            if (!f.swallowed) {
                f.swallowed = true;
                AtPiece(f, f.entry_piece, 0, Severity::error,
                        "ENTRY has no END" + std::string(f.has_if ? " (or an IF inside it has none)" : "") +
                            " before the " + k + " on line " + std::to_string(LineOf(f, f.piece)) +
                            ": the shell reads that line and the lines after it as this entry's actions, so " +
                            (k == "LABEL" ? "the title is not set" : "that entry is lost"));
            }
            At(f, off, Severity::note,
               k + " taken as an action line of the ENTRY on line " + std::to_string(entry_line) +
                   ", which has no END; the shell ignores it");
            return;
        }
    if (*p == '\n' || *p == 0) return;
    size_t len = WordLength(p);
    std::string word(p, len);
    if (len == 0) return;  // a remark
    // END and end close a list and are not passed over, so what arrives here is some other mixture
    // of cases, such as End.
    if (word == "End" || (Upper(word) == "END")) {
        At(f, off, Severity::error, Quote(word) + " does not close the list (END or end does); the shell ignores this line");
        return;
    }
    for (const std::string& k : ACTION_KEYWORDS)
        if (Upper(word) == k) {
            At(f, off, Severity::error,
               Quote(word) + " is not a keyword: keywords are upper case; the shell ignores this line");
            return;
        }
    std::string near = Nearest(word, ACTION_KEYWORDS, true);
    if (!near.empty()) {
        At(f, off, Severity::error,
           Quote(word) + " is not a keyword (did you mean " + near + "?); the shell ignores this line");
        return;
    }
    // A word of two or more characters without small letters looks like a keyword and is an error;
    // ordinary text falls through to the note.
    if (word == Upper(word) && len >= 2) {
        At(f, off, Severity::error, "unknown action keyword " + Quote(word) + "; the shell ignores this line");
        return;
    }
    At(f, off, Severity::note, "the shell ignores this line");
}

void OnSubmenu(FileRead& f, int result, const void* entry) {
    CheckEntryLine(f, "SUBMENU");
    const char* line = f.text.c_str();
    // Arguments 2 and 3 are the two help files, as for an ENTRY; the fourth is the menu file.
    std::string name = Taken(CopyStringArg(line, 4));
    size_t at = ArgOffset(line, 4);
    switch (result) {
        case SUBMENU_READ:
            // Ties the shell's record to this line and to the file just closed, from which Walk
            // names the submenu and places its findings.
            reading->entries[entry] = {f.src, f.piece, reading->last_closed};
            // The file was read here, yet its full path in the shell's own folder may exceed the
            // limit, and the shell would then fail to open it. Without a known dos_folder that
            // length cannot be told, and the test is left out.
            if (!reading->c->dos_folder.empty() && ShellPathLength(*reading->c, name) > PC_PATH_LIMIT) {
                std::string host;
                std::string problem = NameProblem(*reading->c, name, host);
                At(f, at, Severity::error, "menu file " + Quote(name) + " " + problem + "; the shell adds no entry",
                   PathGroup(problem));
            }
            return;
        case SUBMENU_NO_FILE:
            return At(f, at, Severity::error, "SUBMENU names no menu file (its fourth argument); the shell adds no entry");
        case SUBMENU_TOO_DEEP:
            return At(f, at, Severity::error,
                      "menu " + Quote(name) + " is nested more than 16 levels deep; the shell adds no entry");
        case SUBMENU_CYCLE:
            return At(f, at, Severity::error,
                      "menu " + Quote(name) + " is already being read above this line (a SUBMENU cycle); the shell "
                      "adds no entry");
        case SUBMENU_NO_MEMORY:
            return NoMemory(f, "this entry");
        default: {
            std::string host;
            std::string problem = NameProblem(*reading->c, name, host);
            // The file was not read although nothing is wrong with its name, which leaves memory
            // as the explanation.
            if (problem.empty()) return NoMemory(f, "this entry");
            return At(f, at, Severity::error, "menu file " + Quote(name) + " " + problem + "; the shell adds no entry",
                      PathGroup(problem));
        }
    }
}

void OnClose(FileRead& f) {
    // Lists still open at the end of the file lack their END. When a menu keyword was swallowed,
    // the ENTRY has already been reported for the same cause.
    if (f.lists.empty() || f.swallowed) return;
    // Goes from the innermost list outwards and blames the first IF met, since it takes in all
    // lines after it. With just the ENTRY's list open, the file's end closes it without loss, so
    // that is a note.
    for (auto it = f.lists.rbegin(); it != f.lists.rend(); ++it)
        if (it->is_if) {
            AtPiece(f, it->piece, 0, Severity::error,
                    "IF has no END before the end of the file: the shell takes every line after it into the IF");
            return;
        }
    AtPiece(f, f.entry_piece, 0, Severity::note,
            std::string("ENTRY has no END") + (f.has_if ? " (or an IF inside it has none)" : "") +
                "; its actions run to the end of the file");
}

// The reader takes a cut line for its keyword alone: what the shell then does.
std::string CutMenuLine(const std::string& line) {
    // Menu keywords are compared at the very start of the line and action keywords after its
    // blanks, as the reader accepts them. IF is tested before the loop because its lines are lost
    // along with it, which needs a text of its own.
    if (StartsWith(line.c_str(), "LABEL")) return "the shell reads it as LABEL alone: the menu has no title";
    if (StartsWith(line.c_str(), "ENTRY"))
        return "the shell reads it as ENTRY alone: the entry has no label and no help";
    if (StartsWith(line.c_str(), "SUBMENU")) return "the shell reads it as SUBMENU alone and adds no entry";
    const char* p = SkipWhiteSpace(line.c_str());
    if (StartsWith(p, "IF")) return "the shell reads it as IF alone and never runs the lines inside it";
    for (const std::string& k : ACTION_KEYWORDS)
        if (k != "END" && StartsWith(p, k)) return "the shell reads it as " + k + " alone and does not run it";
    return CutShown(line);
}

// Called by the shell's reader through menu_watch for each step it takes. WATCH_OPEN and
// WATCH_CLOSE frame a file and nest for submenus; WATCH_LINE stores the line first, and the event
// that follows says what the reader made of it. The type behind `record` depends on the event: a
// file name, a line, an entry or an action.
void Watcher(uint8_t what, int number, const void* record) {
    Reading& r = *reading;
    if (what == WATCH_OPEN) {
        FileRead f;
        std::string host;
        if (ResolveName(static_cast<const char*>(record), host)) f.src = LoadSource(*r.c, host);
        if (f.src && r.texts_checked.insert(f.src).second) CheckText(*r.c, *f.src, CutMenuLine);
        // Pushed even without a source, so that the matching WATCH_CLOSE removes this record and
        // not the one of the file above it.
        r.files.push_back(std::move(f));
        return;
    }
    if (r.files.empty()) return;
    // Taken after the WATCH_OPEN branch has returned, the one place that adds to the stack, so the
    // reference stays good for the rest of the call.
    FileRead& f = r.files.back();
    switch (what) {
        case WATCH_CLOSE:
            OnClose(f);
            // Has to be read before pop_back, which destroys the record f refers to.
            r.last_closed = f.src;
            r.files.pop_back();
            return;
        case WATCH_LINE:
            // A piece is a line of the file: the reader drops the rest of a longer one.
            ++f.piece;
            f.text = static_cast<const char*>(record);
            f.text_cut = f.src && f.src->Cut(f.piece);
            return;
        case WATCH_LABEL:
            // A LABEL, a SUBMENU or a line ignored at menu level shows that the reader is in no
            // action list, so whatever is still on the stack is dropped.
            f.lists.clear();
            if (f.text_cut) return;
            return CheckLabelLine(f);
        case WATCH_ENTRY:
            // Starts the entry afresh: its own list at the bottom of the stack, and none of the
            // flags or written files of the entry before it, whose CALLs have no bearing on this
            // one.
            f.lists = {{f.piece, false}};
            f.entry_piece = f.piece;
            f.swallowed = f.has_if = false;
            f.written.clear();
            if (!record) return NoMemory(f, "this entry");
            // Recorded before the cut test, because the shell keeps an entry even from a cut line
            // and Walk needs its place.
            r.entries[record] = {f.src, f.piece, nullptr};
            if (f.text_cut) return;
            return CheckEntryLine(f, "ENTRY");
        case WATCH_SUBMENU:
            f.lists.clear();
            if (f.text_cut) return;
            return OnSubmenu(f, number, record);
        case WATCH_MENU_IGNORED:
            f.lists.clear();
            return CheckMenuIgnored(f);
        case WATCH_ACTION:
            return OnAction(f, static_cast<const Action*>(record));
        case WATCH_END:
            if (!f.lists.empty()) f.lists.pop_back();
            return;
        case WATCH_ACTION_IGNORED:
            return OnActionIgnored(f);
        default:
            return;
    }
}

// One strip of a saved area, its record and its pixels taken as the window saver
// takes them, but with nothing read from a screen.
SaveRect* Strip(int32_t W, int32_t H) {
    auto* rect = static_cast<SaveRect*>(AllocMem(static_cast<uint32_t>(sizeof(SaveRect))));
    if (!rect) return nullptr;
    *rect = SaveRect{0, 0, static_cast<int16_t>(W), static_cast<int16_t>(H), nullptr, nullptr};
    rect->buffer = static_cast<uint8_t*>(AllocMem(static_cast<uint32_t>(W * H)));
    // Gives the record back when its pixels cannot be had, so a failed strip takes no memory and
    // the caller has nothing to free.
    if (!rect->buffer) {
        FreeMem(rect);
        return nullptr;
    }
    return rect;
}

// Takes conventional memory for the screen under a window of W x H pixels as the
// window saver does, in strips of at most 64 KiB: null when not even the first strip
// can be had, and `whole` false when a later one cannot.
SaveRect* TakeSavedArea(int32_t W, int32_t H, bool& whole) {
    whole = true;
    // One byte for each pixel: an area of up to 65,536 bytes fits in a single strip, and then
    // there is no half-saved state, so `whole` is false just when the result is null.
    if (W * H <= 65536L) {
        SaveRect* one = Strip(W, H);
        whole = one != nullptr;
        return one;
    }
    // Full rows that fit in one strip. For 335 x 335 pixels, 112,225 bytes, this is 195; the first
    // strip takes 195 rows and the loop adds one of the remaining 140.
    const int32_t strip = 65536L / W;
    SaveRect* list = Strip(W, strip);
    if (!list) return whole = false, nullptr;
    SaveRect* last = list;
    for (int32_t left = H - strip; left > 0; left -= strip) {
        SaveRect* next = Strip(W, left < strip ? left : strip);
        // The strips already taken stay linked and go to the caller, which frees them like a
        // complete list.
        if (!next) return whole = false, list;
        last->next = next;
        last = next;
    }
    return list;
}

// Each menu as the shell opens it, with the screen areas of the menus above it saved
// meanwhile.
void Walk(Check& c, const MenuList* m, int16_t x, int16_t y, int depth, const std::string& name,
          const std::function<void(Severity, std::string)>& at) {
    // Held until the submenus below have been walked, and freed at the end. Each deeper menu is
    // thus measured with the memory its parents leave while they are open.
    SaveRect* saved = nullptr;
    // Without a positive c.cw no window can be measured; the walk then just builds the tree.
    if (c.cw > 0) {
        std::string where = "menu " + Quote(name) + " at (" + std::to_string(x) + ", " + std::to_string(y) + "), " +
                            std::to_string(m->width) + "x" + std::to_string(m->rows) + " cells,";
        const int32_t wide = static_cast<int32_t>(c.cw) * m->width + 15, tall = static_cast<int32_t>(c.ch) * m->rows + 15;
        const std::string ends = depth == 0 ? "; the shell shows no menu and ends at once" : "; the shell does not open it";
        bool whole = true;
        // Tested before any memory is taken. With both sides at most 32,767 the product wide *
        // tall, at most 1,073,676,289, also stays within 32 bits, which TakeSavedArea and the
        // messages need.
        if (wide > INT16_MAX || tall > INT16_MAX) {
            at(Severity::error, where + " is too " + (tall > INT16_MAX ? "tall" : "wide") + " for the shell to draw: " +
                                    "its window and shadow would be " + Thousands(wide) + "x" +
                                    Thousands(tall) + " pixels, more than 32,767" + ends);
        } else if (!Placed(x, y, m->width, m->rows)) {
            at(Severity::error, where + " starts off the screen with the font's " + std::to_string(c.cw) + "x" +
                                    std::to_string(c.ch) + " cells" + ends);
        } else if (!(saved = TakeSavedArea(wide, tall, whole))) {
            at(Severity::error, where + " is too large for conventional memory: saving the screen under it takes " +
                                    Thousands(wide * tall) + " bytes, more than the shell has left" + ends);
        } else {
            if (!whole)
                at(Severity::warning,
                   where + " is too large for conventional memory: saving the screen under it takes " +
                       Thousands(wide * tall) + " bytes, more than the shell has left; part of it stays on "
                       "the screen when it is closed or hidden");
            if (!FitsScreen(c.ch, m->rows, SCREEN_HEIGHT))
                at(Severity::warning, where + " is too tall for the screen, which has " +
                                          std::to_string(SCREEN_HEIGHT / c.ch) +
                                          " rows with the font's cells; the entries beyond its bottom edge are not seen");
            else if (const char* edge = EdgePassed(c, x, y, m->width, m->rows))
                at(Severity::warning, where + " runs past the screen's " + edge + " edge; what lies beyond it is not seen");
        }
    }
    // Runs even when this menu was reported as one the shell does not open, so the tree is
    // complete and the submenus get their own findings.
    for (const MenuEntry* e = m->entries; e; e = e->next) {
        // An entry without a record, or one from a file without a source, is listed with "?" as
        // its place.
        auto it = reading->entries.find(e);
        std::string loc = it != reading->entries.end() && it->second.src
                              ? it->second.src->rel + ":" +
                                    std::to_string(it->second.src->LineOf(it->second.piece))
                              : "?";
        c.tree += std::string(static_cast<size_t>(depth) * 2, ' ') + loc + ": " +
                  (e->label ? "\"" + Shown(e->label) + "\"" : std::string("(no label)")) + "\n";
        if (!e->submenu) continue;
        Source* src = it != reading->entries.end() ? it->second.src : nullptr;
        int piece = it != reading->entries.end() ? it->second.piece : 0;
        std::string child = it != reading->entries.end() && it->second.child ? it->second.child->rel : "?";
        // A submenu's size and place are decided by the line that opens it, so its findings go
        // there; those of the main menu go to main_menu_pos in VOK.INI.
        auto sub_at = [&c, src, piece](Severity sev, std::string msg) {
            if (src) Add(c, *src, piece, 0, sev, std::move(msg));
        };
        // A submenu opens two columns past the right edge of its parent, level with its entry.
        // From a parent at (5, 2), 20 cells wide, the entry of row 3 opens its menu at (27, 5).
        Walk(c, e->submenu, static_cast<int16_t>(x + m->width + 2), static_cast<int16_t>(y + e->row), depth + 1, child,
             sub_at);
    }
    FreeSaveRectList(saved);
}

// The longest input name that begins `word` and is not all of it, or "".
std::string SetPrefix(const Reading& r, const std::string& word) {
    // The guard keeps size() - 1 from wrapping round for an empty word. Starting one short of the
    // full length leaves out the word itself, and going downwards makes the first hit the longest:
    // with %A and %AB set, %ABC gives %AB.
    if (word.size() < 2) return "";
    for (size_t len = word.size() - 1; len >= 1; --len)
        if (r.names.count(word.substr(0, len))) return word.substr(0, len);
    return "";
}

// A set name that `word` is near: the same but for case, or a few letters off.
std::string NearName(const std::vector<std::string>& names, const std::string& word) {
    // A name that differs in case alone wins over whatever Nearest would pick.
    for (const std::string& n : names)
        if (n.size() == word.size() && Upper(n) == Upper(word)) return n;
    return Nearest(word, names);
}

std::string Place(const NameSet& s) { return s.src ? s.src->rel + ":" + std::to_string(s.src->LineOf(s.piece)) : "?"; }

void CheckNames(Check& c, const Reading& r) {
    const std::vector<std::string> names(r.names.begin(), r.names.end());
    for (const NameUse& u : r.uses) {
        // Runs after all menus were read, so a name counts as set wherever its INPUT stands; the
        // order of the two is not looked at.
        if (!u.src || r.names.count(u.word)) continue;
        // An IF compares its name whole, so a shorter name inside it has no effect there. In other
        // actions the shell substitutes that shorter part, which changes the command and ranks
        // before any guess at a misspelling.
        const std::string prefix = u.is_if ? "" : SetPrefix(r, u.word);
        const std::string near = prefix.empty() ? NearName(names, u.word) : prefix;
        const std::string mean = near.empty() ? "" : " (did you mean " + near + "?)";
        if (u.is_if) {
            Add(c, *u.src, u.piece, u.offset, Severity::error,
                "IF " + u.word + " is never true: no INPUT of the menus sets " + u.word + mean);
        } else if (!prefix.empty()) {
            Add(c, *u.src, u.piece, u.offset, Severity::error,
                u.word + " is set by no INPUT of the menus" + mean + "; the shell puts the value of " + prefix +
                    " in place of its first " + std::to_string(prefix.size()) + " characters, leaving " +
                    u.word.substr(prefix.size()));
        } else {
            // A name near none may be a program's own (date +%Y), and so may a short one
            // near a set one (%Y and %X): said, but not as an error.
            const bool own = near.empty() || (u.word.size() <= 3 && Upper(near) != Upper(u.word));
            Add(c, *u.src, u.piece, u.offset, own ? Severity::warning : Severity::error,
                u.word + " is set by no INPUT of the menus" + mean + "; the shell leaves the text " + u.word +
                    " as it stands",
                near.empty() ? "uses of names that no INPUT of the menus sets; the shell leaves each as it stands"
                             : "");
        }
    }
    // An input name that begins another is put in its place inside it, once it was
    // answered first; the shell's own %Exe_Path always is.
    for (const auto& [name, at] : r.set_at) {
        // With %FILE and %FILENAME both set, %FILENAME can turn into the value of %FILE followed
        // by NAME, so the pair is reported even if no action uses the longer one.
        const std::string shorter = SetPrefix(r, name);
        if (shorter.empty()) continue;
        const std::string how = ": where " + shorter + " was answered first, the shell substitutes " + shorter +
                                " inside " + name + " (" + name + " becomes the value of " + shorter + " and " +
                                name.substr(shorter.size()) + ")";
        auto other = r.set_at.find(shorter);
        // A name that is known but has no INPUT line is the shell's own %Exe_Path; there is no
        // second place to report then.
        if (other == r.set_at.end()) {
            if (at.src)
                Add(c, *at.src, at.piece, at.offset, Severity::warning,
                    "input name " + name + " begins with " + shorter + ", which the shell sets itself: it substitutes " +
                        shorter + " inside " + name + " (" + name + " becomes the program folder and " +
                        name.substr(shorter.size()) + ")");
            continue;
        }
        if (at.src)
            Add(c, *at.src, at.piece, at.offset, Severity::warning,
                "input name " + name + " begins with " + shorter + ", set on " + Place(other->second) + how);
        // Reported at both lines, as renaming either input ends the clash.
        if (other->second.src)
            Add(c, *other->second.src, other->second.piece, other->second.offset, Severity::warning,
                "input name " + shorter + " is the start of " + name + ", set on " + Place(at) + how);
    }
}

}  // namespace

void CheckHelpFile(Check& c, Source& s) {
    // While menus are being read, a file is checked on its first mention only. Called outside
    // CheckMenus there is no such record, and each call checks the file.
    if (reading && !reading->texts_checked.insert(&s).second) return;
    CheckText(c, s, CutShown);
    if (c.cw <= 0) return;
    // Columns of text in the help window: the screen's cells less 3. A screen of 640 pixels with
    // c.cw of 8 would give 80 - 3 = 77.
    const int width = SCREEN_WIDTH / c.cw - 3;
    for (size_t i = 0; i < s.pieces.size(); ++i) {
        // The rest of a cut line is not shown either; it is measured whole.
        size_t len = s.Cut(static_cast<int>(i)) ? s.Length(static_cast<int>(i)) : std::strcspn(s.pieces[i].c_str(), "\n");
        if (len > static_cast<size_t>(width))
            Add(c, s, static_cast<int>(i), static_cast<size_t>(width), Severity::warning,
                "line of " + std::to_string(len) + " characters is longer than the help window's " +
                    std::to_string(width) + " columns; the shell cuts it",
                "lines longer than the help window's " + std::to_string(width) + " columns; the shell cuts each");
    }
    auto pos = c.keys.find("help_window_pos");
    if (pos == c.keys.end() || pos->second.piece < 0) return;
    // Divides 6 by c.ch and rounds up: 16 gives row 1, and 4 gives row 2.
    const int top_row = (6 + c.ch - 1) / c.ch;  // the frame reaches 6 pixels above the first row
    // Counts the rows from top_row to help_window_pos, both included: with top_row 1 and position
    // row 20 there are 20. As pieces count from 0, `fit` is also the index of the first line that
    // is not shown, where the warning is put.
    const int fit = pos->second.y - top_row + 1;
    if (fit > 0 && s.pieces.size() > static_cast<size_t>(fit))
        Add(c, s, fit, 0, Severity::warning,
            "the text has " + std::to_string(s.pieces.size()) + " lines; only " + std::to_string(fit) +
                " fit above help_window_pos row " + std::to_string(pos->second.y) +
                ", and the shell shows the first " + std::to_string(fit));
}

void CheckMenus(Check& c) {
    auto key = c.keys.find("main_menu_file");
    // A main_menu_file that is missing, cut or empty has been reported by CheckIni, so there is
    // nothing to add and nothing to read.
    if (key == c.keys.end() || key->second.piece < 0 || key->second.text.empty()) return;
    const KeyValue& v = key->second;
    std::string host;
    std::string problem = NameProblem(c, v.text, host);
    if (!problem.empty()) {
        Add(c, *c.ini, v.piece, static_cast<size_t>(v.column), Severity::error,
            "main menu file " + Quote(v.text) + " " + problem + "; the shell stops at start");
        return;
    }
    Reading r;
    r.c = &c;
    // `r` lives on this stack frame, so `reading` must be set before the watcher can be called and
    // cleared before the function returns.
    reading = &r;
    menu_watch = Watcher;
    MenuList* root = RdMenuFile(v.text.c_str());
    // Reading is over, and the watcher is taken out at once so that later work of the shell's code
    // does not reach it.
    menu_watch = nullptr;
    CheckNames(c, r);
    if (!root) {
        Add(c, *c.ini, v.piece, static_cast<size_t>(v.column), Severity::error,
            "main menu file " + Quote(v.text) + " could not be read; the shell stops at start");
    } else {
        auto pos = c.keys.find("main_menu_pos");
        int16_t x = pos != c.keys.end() ? pos->second.x : 0, y = pos != c.keys.end() ? pos->second.y : 0;
        // Stays -1 when VOK.INI gives no usable main_menu_pos. The main menu is then walked from
        // (0, 0), and main_at drops its findings for want of a line to put them on.
        int pos_piece = pos != c.keys.end() ? pos->second.piece : -1;
        int pos_col = pos != c.keys.end() ? pos->second.column : 0;
        Source* main_src = nullptr;
        if (ResolveName(v.text.c_str(), host)) main_src = LoadSource(c, host);
        auto main_at = [&c, pos_piece, pos_col](Severity sev, std::string msg) {
            if (pos_piece >= 0) Add(c, *c.ini, pos_piece, static_cast<size_t>(pos_col), sev, std::move(msg));
        };
        Walk(c, root, x, y, 0, main_src ? main_src->rel : v.text, main_at);
        // Freed after Walk, because reading->entries is keyed by the addresses of these records,
        // and because the list takes up conventional memory while the menus are open, which the
        // saved areas have to share.
        FreeMenuList(root);
    }
    reading = nullptr;
}

}  // namespace vokcheck
