// The manual page and the program's own help must not drift apart: both lists of options are
// read at test time, the help from the built program and the page from the source tree.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/run_program.h"

namespace lv::test {
namespace {

using Options = std::set<std::string>;

// The options of a help text: the first column of the lines indented by two spaces and
// starting with a dash ("  -o,--output FILE   The video file..."). Wrapped description lines
// are indented further and left out.
Options helpOptions(const std::string& help) {
    Options options;
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("  -", 0) != 0) continue;
        std::istringstream names(line.substr(2, line.find(' ', 2) - 2));
        std::string name;
        while (std::getline(names, name, ',')) {
            if (!name.empty() && name[0] == '-') options.insert(name);
        }
    }
    return options;
}

// The options the page describes in its section `title`: the dashed words of each ".B",
// ".BR" or ".BI" line that follows a ".TP".
Options manOptions(const std::string& page, const std::string& title) {
    Options options;
    std::istringstream lines(page);
    std::string line;
    bool inSection = false;
    bool afterTagLine = false;
    const std::regex option(R"((^|[\s"])(--?[a-z0-9][a-z0-9-]*))");
    while (std::getline(lines, line)) {
        if (line.rfind(".SH ", 0) == 0) inSection = line == ".SH " + title;
        if (inSection && afterTagLine && line.rfind(".B", 0) == 0) {
            std::string plain = std::regex_replace(line.substr(line.find(' ') + 1), std::regex(R"(\\-)"), "-");
            for (std::sregex_iterator it(plain.begin(), plain.end(), option), end; it != end; ++it) {
                options.insert((*it)[2]);
            }
        }
        afterTagLine = line == ".TP";
    }
    return options;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string listed(const Options& options) {
    std::string text;
    for (const std::string& option : options) text += " " + option;
    return text.empty() ? " (none)" : text;
}

// The options in `first` that `second` lacks.
Options missingFrom(const Options& first, const Options& second) {
    Options missing;
    for (const std::string& option : first) {
        if (second.count(option) == 0) missing.insert(option);
    }
    return missing;
}

TEST(ManualPage, DescribesEveryOptionOfTheHelpAndNoOther) {
    const std::string page = readFile(LUMI_MAN_PAGE);
    ASSERT_FALSE(page.empty()) << LUMI_MAN_PAGE;
    const ProgramResult help = runProgram("--help", false);
    const ProgramResult renderHelp = runProgram("render --help", false);
    ASSERT_EQ(help.status, 0);
    ASSERT_EQ(renderHelp.status, 0);
    const Options program = helpOptions(help.output);
    const Options render = helpOptions(renderHelp.output);
    ASSERT_GT(program.size(), 10u) << "the help's options were not found:\n" << help.output;
    ASSERT_GT(render.size(), 3u) << "render's options were not found:\n" << renderHelp.output;

    const Options pageProgram = manOptions(page, "OPTIONS");
    const Options pageRender = manOptions(page, "RENDER OPTIONS");
    EXPECT_EQ(missingFrom(program, pageProgram), Options{})
        << "in --help, not under OPTIONS in the manual page:" << listed(missingFrom(program, pageProgram));
    EXPECT_EQ(missingFrom(pageProgram, program), Options{})
        << "under OPTIONS in the manual page, not in --help:" << listed(missingFrom(pageProgram, program));
    EXPECT_EQ(missingFrom(render, pageRender), Options{})
        << "in render --help, not under RENDER OPTIONS:" << listed(missingFrom(render, pageRender));
    // render also takes the options of a run after it, so its section may describe those too.
    Options renderTakes = render;
    renderTakes.insert(program.begin(), program.end());
    EXPECT_EQ(missingFrom(pageRender, renderTakes), Options{})
        << "under RENDER OPTIONS, taken by neither render nor a run:" << listed(missingFrom(pageRender, renderTakes));
}

}  // namespace
}  // namespace lv::test
