// The seven fields in the order of the window's layout, which is also the
// order of the protocol's parts and of the JSON keys.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "angulos/angle_conversions.hpp"

namespace angulos::cli {

struct FieldEntry {
    std::string_view name;
    std::u16string FieldSet::*member;
};

inline constexpr std::array<FieldEntry, 7> kFields = {{
    {"grausGD", &FieldSet::grausGD},
    {"graus", &FieldSet::graus},
    {"minutos", &FieldSet::minutos},
    {"segundos", &FieldSet::segundos},
    {"graus2", &FieldSet::graus2},
    {"minutos2", &FieldSet::minutos2},
    {"gm_decimais", &FieldSet::gm_decimais},
}};

}  // namespace angulos::cli
