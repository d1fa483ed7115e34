// ReadNumber on arbitrary texts: a value or the reading failure, nothing
// else; and where the digits form an integer below 2^64 with a decimal
// scale within 27 (where only one rounding is inexact), exactly the
// correctly rounded value that strtold gives.  And the reading with commas
// taken for points, which the conversions use, gives for every text what
// the reading of ReplaceCommas' copy gives: the same bits, or the same
// failure.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "angulos/conversion.hpp"
#include "checked.hpp"
#include "extended.hpp"
#include "fuzz_input.hpp"
#include "read_number.hpp"

namespace {

// For a text that ReadNumber accepted: true when its significant digits
// form an integer below 2^64 and exponent - fraction digits lies in
// [-27, 27].  An independent scan of the accepted syntax.
bool SingleRoundingCase(const std::u16string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'+' || text[i] == u'-')) ++i;
    unsigned __int128 digits = 0;
    bool big = false;
    long long fraction_digits = 0;
    bool after_point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'.') {
            after_point = true;
        } else if (c >= u'0' && c <= u'9') {
            if (after_point) ++fraction_digits;
            digits = digits * 10 + static_cast<unsigned>(c - u'0');
            if (digits >> 64) big = true;
            if (big) digits = static_cast<unsigned __int128>(1) << 64;  // stays "too big"
        } else {
            break;
        }
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - u'0');
        }
        if (negative) exponent = -exponent;
    }
    const long long scale = exponent - fraction_digits;
    return !big && scale >= -27 && scale <= 27;
}

// The reading of the conversions against the reading of the replaced copy.
void CheckCommasReadAsPoints(const std::u16string& text) {
    angulos::Checked<angulos::Extended> in_place = angulos::checked::ReadNumberWithCommasReplaced(text);
    angulos::Checked<angulos::Extended> copied = angulos::checked::ReadNumber(angulos::ReplaceCommas(text));
    if (in_place.ok() != copied.ok()) std::abort();
    if (!in_place.ok()) {
        if (!(in_place.TakeFailure() == copied.TakeFailure())) std::abort();
        return;
    }
    if (angulos::SignBit(*in_place) != angulos::SignBit(*copied) || !(*in_place == *copied)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = angulos::fuzz::TextFromBytes(data, size);
    CheckCommasReadAsPoints(text);
    angulos::Extended value;
    try {
        value = angulos::ReadNumber(text);
    } catch (const angulos::ReadingFailure& failure) {
        if (failure.message() != u"'" + text + u"' is not a valid floating point value") std::abort();
        return 0;
    }
    // Never an infinity or a NaN: an overflow is the reading failure.
    if (!std::isfinite(value)) std::abort();
    if (SingleRoundingCase(text)) {
        const std::string ascii(text.begin(), text.end());  // accepted texts are ASCII
        // strtold wants a digit; "." and "-." are zeros of their sign here.
        const std::string mantissa = ascii.substr(0, ascii.find_first_of("eE"));
        const bool has_digit = mantissa.find_first_of("0123456789") != std::string::npos;
        const bool negative = ascii.find('-') < ascii.find_first_of(".0123456789");
        const long double expected =
            has_digit ? std::strtold(ascii.c_str(), nullptr) : (negative ? -0.0L : 0.0L);
        if (value != expected || std::signbit(value) != std::signbit(expected)) std::abort();
    }
    return 0;
}
