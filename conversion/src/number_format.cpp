#include "angulos/number_format.hpp"

#include <atomic>

namespace angulos {
namespace {

// Atomics only so that a test or tool touching the settings from another
// thread is not undefined behaviour; relaxed loads cost a plain move.
std::atomic<char16_t> decimal_point{u'.'};
std::atomic<char16_t> thousands_separator{u','};

}  // namespace

char16_t DecimalPoint() noexcept { return decimal_point.load(std::memory_order_relaxed); }
void SetDecimalPoint(char16_t point) noexcept { decimal_point.store(point, std::memory_order_relaxed); }

char16_t ThousandsSeparator() noexcept { return thousands_separator.load(std::memory_order_relaxed); }
void SetThousandsSeparator(char16_t separator) noexcept {
    thousands_separator.store(separator, std::memory_order_relaxed);
}

char16_t ThousandsSeparatorFromLocaleText(std::u16string_view text) noexcept {
    if (text.empty()) return kNoThousandsSeparator;
    if (text.size() > 1) return u',';
    return text.front();
}

}  // namespace angulos
