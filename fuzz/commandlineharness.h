#pragma once

#include <string>
#include <string_view>
#include <vector>

// Arbitrary bytes as orbelle-cli's arguments after the program's name: each
// argument ends at a NUL byte, the last one's NUL optional, so that ""
// gives no argument, "\0" one empty argument and "map\0M" two. Each is
// kept as main() keeps argv, bytes that are not UTF-8 included.
std::vector<std::string> argumentsFromBytes(std::string_view bytes);

// The tool's own reading and checking of a command line, and checks of
// what it decided: it returns, whatever the arguments, without an
// exception; a usage error has status 2 and a message of one line that
// names its command; a printed text is the help or the version; reading
// meets no fault; and a command line that goes on holds values in the
// ranges the tool documents (--size 1 to 16384, --dpi 1 to 100000, --jobs 1
// to 1024, fewer than a million sweep values from FROM towards TO, 1 to
// 1024 map values per axis from FROM to TO, --bands 1 to Imax), picture
// options only for pictures that are there, outputs that are different
// files, one at most to the standard output, pictures named by their
// format, a command text that names every parameter, and fixed parameters
// that read as finite numbers. Returns the problems found, empty if none.
std::string checkCommandLine(const std::vector<std::string>& arguments);

// Both of the above for one fuzzer input.
std::string checkArgumentBytes(std::string_view bytes);
