#include "shell/click_rule.hpp"

namespace angulos::shell {
namespace {

void WriteChanged(const FieldSet& after, FieldTexts& fields) {
    for (const Field field : kFields) {
        if (!fields.Holds(field, Text(after, field))) fields.SetText(field, Text(after, field));
    }
}

}  // namespace

void RunClick(Row row, FieldTexts& fields) {
    FieldSet after;
    for (const Field field : kFields) Text(after, field) = fields.Text(field);

    try {
        Convert(row, after);
    } catch (...) {
        // The conversion stops at its failing step; what it wrote before
        // that is shown, the rest keeps the old texts.
        WriteChanged(after, fields);
        throw;
    }
    WriteChanged(after, fields);
}

}  // namespace angulos::shell
