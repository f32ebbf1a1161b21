#pragma once
// The start of the program on Windows: its command line as UTF-8, and the console. The
// program is a window program there (no console window of its own opens when it is started
// from the Start menu); started from a command prompt, it still writes there.
#include <string>
#include <vector>

namespace lv {

// The program's arguments, argv[0] first, from the wide command line as UTF-8: names in any
// script reach the program whatever the system's code page.
std::vector<std::string> commandLineArguments();

// Connects standard output and standard error that lead nowhere to the console of the
// command prompt that started the program, when there is one. Streams already redirected to a
// file or a pipe are kept as they are.
void useParentConsole();

}  // namespace lv
