#include "shell/click_rule.hpp"

namespace angulos::shell {
namespace {

void WriteChanged(const FieldSet& before, const FieldSet& after, FieldTexts& fields) {
    for (const Field field : kFields) {
        if (Text(after, field) != Text(before, field)) fields.SetText(field, Text(after, field));
    }
}

}  // namespace

void RunClick(Row row, FieldTexts& fields) {
    FieldSet before;
    for (const Field field : kFields) Text(before, field) = fields.Text(field);

    FieldSet after = before;
    try {
        Convert(row, after);
    } catch (...) {
        // The conversion stops at its failing step; what it wrote before
        // that is shown, the rest keeps the old texts.
        WriteChanged(before, after, fields);
        throw;
    }
    WriteChanged(before, after, fields);
}

}  // namespace angulos::shell
