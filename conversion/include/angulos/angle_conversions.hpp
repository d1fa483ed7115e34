// The three conversions of the converter window, over its seven field texts.
//
// Each reads some fields and writes the others in a fixed order.  A failure
// (one of the exceptions of failures.hpp) ends the conversion at once: the
// fields written before the failing step keep their new texts, the rest keep
// their old ones.  That is why they take the field set by reference instead
// of returning a new one.
#pragma once

#include <string>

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

}  // namespace angulos
