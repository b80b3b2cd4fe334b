// vokcheck run as a user runs it: the place, severity and exit status of every
// finding for each broken configuration, the exit statuses of the folder itself, and
// the JSON form.
#include <gtest/gtest.h>

#include <regex>

#include "cases.h"

namespace vokcheck_test {
namespace {

class BrokenConfig : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenConfig, ReportsEachMistakeAtItsPlace) {
    const Case& c = GetParam();
    Folder folder(c.key_lines, c.files, c.extra_ini);
    Result r = RunVokcheck({folder.path()});
    SCOPED_TRACE(r.output);
    EXPECT_EQ(r.status, c.status);
    std::vector<std::string> places = Places(r.output);
    if (c.exact) {
        EXPECT_EQ(places, c.places);
    } else {
        for (const std::string& p : c.places) EXPECT_NE(std::find(places.begin(), places.end(), p), places.end()) << p;
    }
    if (*c.says) {
        std::string first_finding = r.output.substr(0, r.output.find('\n'));
        if (!c.exact) first_finding = r.output;
        EXPECT_NE(first_finding.find(c.says), std::string::npos) << c.says;
    }
    // The summary counts what was listed.
    size_t errors = std::count_if(places.begin(), places.end(), [](auto& p) { return p.ends_with("error"); });
    EXPECT_NE(r.output.find(std::to_string(errors) + (errors == 1 ? " error," : " errors,")), std::string::npos);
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
    Folder ini_is_folder({}, {{"VOK.INI", REMOVE}, {"VOK.INI/x", ""}});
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
    std::regex item(R"re(\{"file": "([^"]*)", "line": (\d+), "column": (\d+), "severity": "(\w+)", "message": "((?:[^"\\]|\\.)*)"\})re");
    for (auto it = std::sregex_iterator(json.output.begin(), json.output.end(), item); it != std::sregex_iterator(); ++it)
        from_json.push_back((*it)[1].str() + ":" + (*it)[2].str() + ":" + (*it)[3].str() + ": " + (*it)[4].str());
    EXPECT_EQ(from_json, Places(text.output)) << json.output;
    EXPECT_FALSE(from_json.empty());
    EXPECT_NE(json.output.find("\"errors\": 1, \"warnings\": 2"), std::string::npos) << json.output;
}

}  // namespace
}  // namespace vokcheck_test
