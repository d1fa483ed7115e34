// The number texts as the conversions form them inside the core: on the
// stack, to be copied once into the field that shows them.  The functions
// of the same names in write_number.hpp return the same texts as
// std::u16string.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checked.hpp"
#include "extended.hpp"

namespace angulos {
namespace detail {

// A number text on the stack.  Every text of write_number.hpp but
// PlainFixedText fits: the longest, a grouped fixed text with 18 integer
// digits and 18 decimals, takes 43 units.  Built in a std::u16string, a
// text would cost a heap allocation or two even where the finished text
// fits the string's own small buffer, and a field keeps the storage it has.
class NumberText {
public:
    static constexpr std::size_t kCapacity = 64;

    NumberText& operator+=(char16_t c) noexcept {
        assert(size_ < kCapacity);
        data_[size_++] = c;
        return *this;
    }
    void append(std::size_t count, char16_t c) noexcept {
        assert(count <= kCapacity - size_);
        for (std::size_t k = 0; k < count; ++k) data_[size_++] = c;
    }
    void append(std::u16string_view text) noexcept {
        assert(text.size() <= kCapacity - size_);
        for (char16_t c : text) data_[size_++] = c;
    }

    std::u16string_view view() const noexcept { return {data_, size_}; }

    // Into a field, which keeps its storage.  For these few units a resize
    // and a plain copy cost less than std::u16string's assign, which is
    // written for every case of overlapping and growing.
    void CopyTo(std::u16string& field) const {
        field.resize(size_);
        std::copy_n(data_, size_, field.data());
    }
    std::u16string str() const { return std::u16string(data_, size_); }

private:
    char16_t data_[kCapacity];
    std::size_t size_ = 0;
};

NumberText IntegerText(std::int64_t n);
NumberText GeneralText(Extended value, int precision);
NumberText GroupedFixedText(Extended value, int precision, int decimals);

}  // namespace detail

namespace checked {

// As angulos::WholeDotDigits.
Checked<detail::NumberText> WholeDotDigits(double x);

}  // namespace checked
}  // namespace angulos
