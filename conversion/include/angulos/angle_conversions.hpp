// The three conversions of the converter window, over its seven field texts.
//
// Each reads some fields and writes the others in a fixed order.  A failure
// (one of the exceptions of failures.hpp) ends the conversion at once: the
// fields written before the failing step keep their new texts, the rest keep
// their old ones.  That is why they take the field set by reference instead
// of returning a new one.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "angulos/failures.hpp"

namespace angulos {

struct FieldSet {
    std::u16string grausGD;  // decimal degrees
    std::u16string graus;    // degrees-minutes-seconds row
    std::u16string minutos;
    std::u16string segundos;
    std::u16string graus2;  // degrees-decimal-minutes row
    std::u16string minutos2;
    std::u16string gm_decimais;  // thousandths of a minute

    friend bool operator==(const FieldSet&, const FieldSet&) = default;
};

// The texts the window starts with.
FieldSet InitialFieldSet();

// Reads grausGD; writes graus, minutos, segundos, graus2, minutos2, gm_decimais.
void ConvertDecimalDegrees(FieldSet& fields);

// Reads segundos, minutos (and graus when the minutes and seconds carry into
// the degrees); writes grausGD, graus2, minutos2, gm_decimais.
void ConvertDegreesMinutesSeconds(FieldSet& fields);

// Reads gm_decimais, minutos2 (and graus2 when they carry into the degrees);
// writes grausGD, graus, minutos, segundos.
void ConvertDecimalMinutes(FieldSet& fields);

// The three rows of the window, one notation each; every row has its own
// "Converter" button and conversion.
enum class Row {
    DecimalDegrees,         // grausGD
    DegreesMinutesSeconds,  // graus, minutos, segundos
    DecimalMinutes,         // graus2, minutos2, gm_decimais
};

// The conversion of `row`: ConvertDecimalDegrees, ConvertDegreesMinutesSeconds
// or ConvertDecimalMinutes, with their failures.
void Convert(Row row, FieldSet& fields);

// The same conversion with the same writes, its failure returned instead of
// thrown: for a caller that meets failures often (angulos-cli's batch
// mode), since throwing one costs many times the conversion itself.
std::optional<Failure> TryConvert(Row row, FieldSet& fields);

// The seven fields, in the order of the field set and of the window's rows.
enum class Field { grausGD, graus, minutos, segundos, graus2, minutos2, gm_decimais };

inline constexpr std::size_t kFieldCount = 7;
inline constexpr std::array<Field, kFieldCount> kFields = {Field::grausGD,    Field::graus,  Field::minutos,
                                                           Field::segundos,   Field::graus2, Field::minutos2,
                                                           Field::gm_decimais};

// A field's name as the window knows it ("grausGD", "gm_decimais").
std::string_view FieldName(Field field) noexcept;

namespace detail {

// Indexed by Field, so in the order of kFields.
inline constexpr std::array<std::u16string FieldSet::*, kFieldCount> kFieldMembers = {
    &FieldSet::grausGD, &FieldSet::graus,    &FieldSet::minutos,     &FieldSet::segundos,
    &FieldSet::graus2,  &FieldSet::minutos2, &FieldSet::gm_decimais,
};

}  // namespace detail

// The text of one field of the set.  Inline: angulos-cli's batch mode
// reaches every field of every line through it several times.
inline std::u16string& Text(FieldSet& fields, Field field) noexcept {
    return fields.*detail::kFieldMembers[static_cast<std::size_t>(field)];
}
inline const std::u16string& Text(const FieldSet& fields, Field field) noexcept {
    return fields.*detail::kFieldMembers[static_cast<std::size_t>(field)];
}

}  // namespace angulos
