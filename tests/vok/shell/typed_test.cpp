// Typed values are substituted into commands as text: nothing in them quotes,
// redirects, splits an argument or starts another program.
#include <fstream>
#include <set>

#include "shell_fixture.h"

namespace shell_test {
namespace {
class TypedValues : public ShellTest {
protected:
    std::set<std::string> Files() {
        std::set<std::string> names;
        for (auto& e : fs::recursive_directory_iterator(scratch))
            if (e.path().extension() != ".log" && e.path().extension() != ".png") names.insert(e.path().string());
        return names;
    }
};

TEST_F(TypedValues, ReachTheProgramAsTextAndStartNothingElse) {
    Write("MAIN.MNU",
          "LABEL \"Main\"\nENTRY \"Run\"\n"
          "  INPUT \"Value:\", TEXT, %V\n"
          "  CALL %Exe_Path\\REC.EXE [ %V ]\n"
          "END\n");
    struct Case {
        const char* typed;
        std::vector<std::string> args;  // between the brackets; values are upper-cased
    } cases[] = {
        {"a; touch pwned", {"A; TOUCH PWNED"}},
        {"a|touch pwned", {"A|TOUCH PWNED"}},
        {"a && touch pwned &", {"A && TOUCH PWNED &"}},
        {"$(touch pwned)", {"$(TOUCH PWNED)"}},
        {"`touch pwned`", {"`TOUCH PWNED`"}},
        {"\"q u\" 'x'", {"\"Q U\" 'X'"}},
        {"> pwned", {"> PWNED"}},
        {"<pwned >>pwned", {"<PWNED >>PWNED"}},
        {"  two  blanks ", {"  TWO  BLANKS "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Reset();
        WriteIni();
        std::ofstream(scratch / "script.txt").flush();
        auto before = Files();
        Result r = Run(std::string("key Enter\ntype ") + c.typed + "\nkey Enter\nkey Esc\n");
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> args{"["};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("]");
        EXPECT_EQ(Log("rec"), std::vector<std::string>{Logged("VOK", args)});
        EXPECT_EQ(Files(), before) << "no file was made by the value";
        // The program's output is not redirected: it reaches standard output as is.
        EXPECT_EQ(BeforeBanner(r.out), Logged("VOK", args) + "\n");
    }
}
}  // namespace
}  // namespace shell_test
