// JSON strings as angulos-cli's --json and the page's control table write
// them: what is escaped and how, in both encodings.
#include <gtest/gtest.h>

#include <string>

#include "angulos/conversion.hpp"

namespace angulos {
namespace {

std::string Utf8Json(std::u16string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

std::u16string Utf16Json(std::u16string_view text) {
    std::u16string out;
    AppendJsonString(out, text);
    return out;
}

TEST(JsonString, EscapesQuotesBackslashesControlsAndLineSeparators) {
    const struct {
        std::u16string_view text;
        std::string_view json;
    } cases[] = {
        {u"", R"("")"},
        {u"38.7198", R"("38.7198")"},
        {u"a\"b\\c", R"("a\"b\\c")"},
        {u"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        // The other controls, as \u00XX; DEL is no control to JSON.
        {std::u16string_view(u"\0\x01\x1B\x1F\x7F", 5), "\"\\u0000\\u0001\\u001B\\u001F\x7F\""},
        {u"\u2028x\u2029", R"("\u2028x\u2029")"},
        // Everything else as it stands: the solidus too, which JSON may escape.
        {u"/\u00E9\u00B0\U0001F30E", "\"/\u00E9\u00B0\U0001F30E\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8Json(c.text), c.json) << ToUtf8(c.text);
        EXPECT_EQ(Utf16Json(c.text), FromUtf8(c.json)) << ToUtf8(c.text);
    }
}

TEST(JsonString, TheTwoEncodingsAgreeOnEveryAsciiCharacter) {
    for (char16_t unit = 0; unit < 0x80; ++unit) {
        const std::u16string text{u'<', unit, u'>'};
        EXPECT_EQ(ToUtf8(Utf16Json(text)), Utf8Json(text)) << int(unit);
    }
}

TEST(JsonString, ALoneSurrogateIsKeptInUtf16AndReplacedInUtf8) {
    const std::u16string lone(1, char16_t{0xD800});
    EXPECT_EQ(Utf16Json(lone), u"\"" + lone + u"\"");
    EXPECT_EQ(Utf8Json(lone), "\"\uFFFD\"");
}

}  // namespace
}  // namespace angulos
