// The window's three rows as angulos-cli knows them: each is a subcommand
// (dd, dms, dm) and a button of the field-set protocol (1, 2, 4), and
// names the fields its arguments go into.  The conversion and the fields
// themselves are the core's (angulos::Row, angulos::Field).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "angulos/angle_conversions.hpp"

namespace angulos::cli {

inline constexpr std::size_t kMostRowFields = 3;

struct Command {
    std::string_view name;    // the subcommand
    std::string_view button;  // BUTTON in the field-set protocol
    Row row;
    std::size_t field_count;
    std::array<Field, kMostRowFields> fields;               // the row's fields, in order
    std::array<std::string_view, kMostRowFields> operands;  // their names in the usage
};

// In the order of the window's rows, which is also the order of the table.
inline constexpr std::array<Command, 3> kCommands = {{
    {"dd", "1", Row::DecimalDegrees, 1, {Field::grausGD}, {"GRAUS_DECIMAIS"}},
    {"dms",
     "2",
     Row::DegreesMinutesSeconds,
     3,
     {Field::graus, Field::minutos, Field::segundos},
     {"GRAUS", "MINUTOS", "SEGUNDOS"}},
    {"dm",
     "4",
     Row::DecimalMinutes,
     3,
     {Field::graus2, Field::minutos2, Field::gm_decimais},
     {"GRAUS", "MINUTOS", "DECIMAIS"}},
}};

// The command of a subcommand name or of a protocol button, or nullptr.
inline const Command* CommandNamed(std::string_view name) noexcept {
    for (const Command& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}
inline const Command* CommandOfButton(std::string_view button) noexcept {
    for (const Command& command : kCommands) {
        if (command.button == button) return &command;
    }
    return nullptr;
}

}  // namespace angulos::cli
