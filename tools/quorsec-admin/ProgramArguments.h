#pragma once
// The command line's arguments after the program's name, as UTF-8 like every name the tool
// handles.

#include <string>
#include <vector>

namespace quorsec {

std::vector<std::string> ProgramArguments(int Count, char **Arguments);

}  // namespace quorsec
