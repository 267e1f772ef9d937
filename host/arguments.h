#pragma once

#include <string>
#include <vector>

namespace vok::host {

// Converts one raw argument to UTF-8. Bytes that are not valid UTF-8 give an empty
// text, as a malformed wide argument does on the other platform.
std::string toUtf8(const char* raw);

// The command-line arguments as UTF-8 texts, in order, without the program name.
// An empty argument keeps its place.
std::vector<std::string> collectArguments(int argc, char** argv);

}  // namespace vok::host
