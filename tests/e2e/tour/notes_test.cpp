// The demo's notes in a folder whose name holds a blank, quotes, a semicolon, a
// command substitution and a non-ASCII letter: the note is written and deleted
// inside the folder, and nothing outside it is made, changed or removed.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "demo_run.h"

namespace tour_test {
namespace {
// Every file below `root` but outside `skip`, with its content.
std::map<std::string, std::string> FilesOutside(const fs::path& root, const fs::path& skip) {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        files[it->path().string()] = it->is_regular_file() ? ReadText(it->path()) : "(folder)";
    }
    return files;
}

// From the main menu: Files & folders, Notes, Write a note with the default name
// MEMO and a text, then the text window away.
const char* const kWriteNote =
    "key Down\nkey Enter\nkey Enter\nkey Down\nkey Enter\n"
    "key Enter\ntype hello there\nkey Enter\nkey Space\n";
// From Write a note: Note tools, Delete the note, answered yes, the text window away.
const char* const kDeleteNote = "key Up\nkey Enter\nkey Down\nkey Enter\nkey Home\ntype yes\nkey Enter\nkey Space\n";

TEST(Notes, StayInsideAFolderWhoseNameHoldsBlanksQuotesAndShellCharacters) {
    const std::string folder = "x y \"q\" ;$(id) \xC3\xA9";
    DemoCopy demo(folder + "/stage");
    // What a name split at its blanks would have reached.
    std::ofstream(demo.scratch / "x") << "keep\n";
    std::ofstream(demo.scratch / (folder + "/y")) << "keep\n";
    const auto before = FilesOutside(demo.scratch, demo.dir);

    fs::path script = demo.scratch / "write.scr";
    std::ofstream(script) << kWriteNote << "key Alt+Q\n";
    ShellRun write = RunHeadless(demo, script, demo.scratch / "vmode.log");
    fs::remove(demo.scratch / "vmode.log");
    EXPECT_EQ(write.status, 0) << write.err;
    EXPECT_EQ(ReadText(demo.dir / "MEMO.TXT"), "HELLO THERE\n") << "the text is one argument, blank and all";
    EXPECT_EQ(ReadText(demo.dir / "OUTPUT.TXT"), "Saved as MEMO.TXT: HELLO THERE\n");

    std::ofstream(script, std::ios::trunc) << kWriteNote << kDeleteNote << "key Alt+Q\n";
    ShellRun remove = RunHeadless(demo, script, demo.scratch / "vmode.log");
    fs::remove(demo.scratch / "vmode.log");
    EXPECT_EQ(remove.status, 0) << remove.err;
    EXPECT_FALSE(fs::exists(demo.dir / "MEMO.TXT"));

    fs::remove(script);
    for (const char* f : {"vok.out", "vok.err"}) fs::remove(demo.scratch / f);
    EXPECT_EQ(FilesOutside(demo.scratch, demo.dir), before);
    if (HasFailure()) demo.files.keep = true;
}
}  // namespace
}  // namespace tour_test
