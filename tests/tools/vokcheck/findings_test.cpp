// vokcheck run as a user runs it: the place, severity and exit status of every
// finding for each broken configuration, the exit statuses of the folder itself, and
// the JSON form.
#include <gtest/gtest.h>

#include <regex>

#include "cases.h"

namespace vokcheck_test {
namespace {

// Builds small shell folders on disk, runs the vokcheck program on them and compares its findings,
// summary and exit status with what is expected. The parameterised test takes its broken folders
// from Cases(); the single tests cover the folder argument, the JSON form and grouped repeats.
// Places() cuts the text output down to place and severity, so wording is checked apart, by
// substring.
class BrokenConfig : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenConfig, ReportsEachMistakeAtItsPlace) {
    const Case& c = GetParam();
    Folder folder(c.key_lines, c.files, c.extra_ini, c.path_length);
    std::map<std::string, std::string> env;
    // The pair is a copy, so filling in the real path leaves the shared case unchanged. The first
    // "{folder}" in a value is replaced; 8 is that marker's length.
    for (auto [name, value] : c.env) {
        if (size_t at = value.find("{folder}"); at != std::string::npos) value.replace(at, 8, folder.path());
        env[name] = value;
    }
    Result r = RunVokcheck({folder.path()}, {}, env);
    SCOPED_TRACE(r.output);
    EXPECT_EQ(r.status, c.status);
    std::vector<std::string> places = Places(r.output);
    // An exact case fixes the whole list, order and repeats included; otherwise other findings may
    // stand beside the expected ones.
    if (c.exact) {
        EXPECT_EQ(places, c.places);
    } else {
        for (const std::string& p : c.places) EXPECT_NE(std::find(places.begin(), places.end(), p), places.end()) << p;
    }
    // An empty text means no wording to check. An exact case must show it in the first output
    // line, any other case anywhere, since its finding need not come first.
    if (*c.says) {
        std::string first_finding = r.output.substr(0, r.output.find('\n'));
        if (!c.exact) first_finding = r.output;
        EXPECT_NE(first_finding.find(c.says), std::string::npos) << c.says;
    }
    // The summary counts what was listed, a line of repeats for each it stands for.
    int errors = Stands(r.output, "error"), warnings = Stands(r.output, "warning");
    EXPECT_NE(r.output.find(std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                            std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings")),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Vokcheck, BrokenConfig, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VokcheckFolder, TheStagedDemoIsClean) {
    Result r = RunVokcheck({DEMO_STAGE});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("0 errors, 0 warnings"), std::string::npos) << r.output;
}

TEST(VokcheckFolder, ExitStatusTwoWhenTheFolderCannotBeRead) {
    Folder no_ini({}, {{"VOK.INI", REMOVE}});
    // REMOVE keeps VOK.INI from being written as a file, so that writing VOK.INI/x can create a
    // folder of that name as the parent of x.
    Folder ini_is_folder({}, {{"VOK.INI", REMOVE}, {"VOK.INI/x", ""}});
    // In order: no VOK.INI, a folder in its place, a path that does not exist, an unknown option,
    // and two folder arguments.
    const std::vector<std::vector<std::string>> cases = {
        {no_ini.path()}, {ini_is_folder.path()}, {no_ini.path() + "/no-such-folder"},
        {"--no-such-option", no_ini.path()}, {no_ini.path(), no_ini.path()}};
    for (const auto& args : cases) EXPECT_EQ(RunVokcheck(args).status, 2) << args[0];
}

TEST(VokcheckFolder, DefaultsToTheCurrentFolder) {
    Folder folder({}, {{"MAIN.MNU", REMOVE}});
    Result r = RunVokcheck({}, folder.dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Places(r.output), std::vector<std::string>{"VOK.INI:21:18: error"});
}

TEST(VokcheckJson, HoldsTheSameFindings) {
    Folder folder({{"window_frame", "window_frame = 300, 0, 0"}},
                  {{"MAIN.MNU", "ENTRY \"Gr\xC3\xBC\xC3\x9F" "e\"\n    CALL no-such-program-vok\nEND\n"}});
    Result text = RunVokcheck({folder.path()});
    Result json = RunVokcheck({"--format=json", folder.path()});
    EXPECT_EQ(json.status, text.status);
    std::vector<std::string> from_json;
    // The message may hold escaped quotes. The closing brace must follow it directly, so an item
    // that carries a "count" would not match.
    std::regex item(R"re(\{"file": "([^"]*)", "line": (\d+), "column": (\d+), "severity": "(\w+)", "message": "((?:[^"\\]|\\.)*)"\})re");
    for (auto it = std::sregex_iterator(json.output.begin(), json.output.end(), item); it != std::sregex_iterator(); ++it)
        from_json.push_back((*it)[1].str() + ":" + (*it)[2].str() + ":" + (*it)[3].str() + ": " + (*it)[4].str());
    EXPECT_EQ(from_json, Places(text.output)) << json.output;
    // Two empty lists would pass the comparison above as well.
    EXPECT_FALSE(from_json.empty());
    EXPECT_NE(json.output.find("\"errors\": 1, \"warnings\": 2"), std::string::npos) << json.output;
}

// Repeats of one kind in one file are one line with their count, in both forms;
// --all lists each, and the summary counts each either way.
TEST(VokcheckRepeats, AreOneLineUnlessAllAreAsked) {
    Folder folder({}, {{"LIST.HLP", std::string(80, 'x') + "\nshort\n" + std::string(90, 'y') + "\n" +
                                        std::string(78, 'z') + "\n"},
                       {"MAIN.MNU", std::string(MAIN_MENU) + "ENTRY \"Show\"\n    DISPLAY LIST.HLP\nEND\n"}});
    Result grouped = RunVokcheck({folder.path()});
    Result all = RunVokcheck({"--all", folder.path()});
    EXPECT_EQ(grouped.status, 0);
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(Places(grouped.output), std::vector<std::string>{"LIST.HLP:1:78: warning"}) << grouped.output;
    EXPECT_NE(grouped.output.find("3 lines longer than the help window's 77 columns; the shell cuts each (first here)"),
              std::string::npos)
        << grouped.output;
    EXPECT_EQ(Places(all.output),
              (std::vector<std::string>{"LIST.HLP:1:78: warning", "LIST.HLP:3:78: warning", "LIST.HLP:4:78: warning"}))
        << all.output;
    EXPECT_NE(all.output.find("LIST.HLP:3:78: warning: line of 90 characters"), std::string::npos) << all.output;
    for (const Result* r : {&grouped, &all}) EXPECT_TRUE(r->output.ends_with("\n0 errors, 3 warnings\n")) << r->output;

    Result json = RunVokcheck({"--format=json", folder.path()});
    Result json_all = RunVokcheck({"--format=json", "--all", folder.path()});
    EXPECT_NE(json.output.find("(first here)\", \"count\": 3}"), std::string::npos) << json.output;
    EXPECT_EQ(json_all.output.find("\"count\""), std::string::npos) << json_all.output;
    EXPECT_NE(json_all.output.find("\"line\": 4, \"column\": 78"), std::string::npos) << json_all.output;
    for (const Result* r : {&json, &json_all})
        EXPECT_NE(r->output.find("\"errors\": 0, \"warnings\": 3"), std::string::npos) << r->output;
}

}  // namespace
}  // namespace vokcheck_test
