// The click rule: what a "Converter" button does with the window's fields.
//
// Read the seven field texts (once: the conversion runs on that copy, and
// what it left is compared with the fields themselves), run the row's
// conversion, write back every field whose text changed (also when the conversion failed part-way, so
// that what it wrote before the failing step is shown), then hand the
// failure on to the window's dispatch guard.  A field whose text is
// unchanged is not written, so its caret and selection stay as they were.
#pragma once

#include <string>
#include <string_view>

#include "angulos/angle_conversions.hpp"

namespace angulos::shell {

// The window's seven edit fields, as a toolkit reads and writes them.
class FieldTexts {
public:
    virtual std::u16string Text(Field field) const = 0;
    virtual void SetText(Field field, std::u16string_view text) = 0;
    // Whether the field holds `text`.  A toolkit that can look at its text
    // in place says so without the copy that Text() makes, which for a
    // pasted hundred million characters is 200 MB.
    virtual bool Holds(Field field, std::u16string_view text) const { return Text(field) == text; }

protected:
    ~FieldTexts() = default;
};

// Runs `row`'s conversion over `fields` by the rule above.  A failure of
// the conversion is rethrown after the write-back.
void RunClick(Row row, FieldTexts& fields);

}  // namespace angulos::shell
