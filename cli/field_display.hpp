// The two ways the subcommands print a field set: the window's three rows
// under its heading words, for reading, and one JSON object, for programs.
#pragma once

#include <string>

#include "angulos/angle_conversions.hpp"

namespace angulos::cli {

// Three blocks separated by an empty line, each a line of headings and a
// line of texts, the columns aligned.
std::string RowsText(const FieldSet& fields);

// {"grausGD":"...",...,"gm_decimais":"..."} and a line feed.
std::string JsonText(const FieldSet& fields);

}  // namespace angulos::cli
