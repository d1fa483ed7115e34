#include "shell/application_title.hpp"

namespace angulos::shell {
namespace {

char16_t ToLower(char16_t c) noexcept {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + (u'a' - u'A'));
    // Latin-1 capitals U+00C0..U+00DE lie 0x20 below their small letters,
    // except the multiplication sign U+00D7, which is no letter.
    if (c >= u'\u00C0' && c <= u'\u00DE' && c != u'\u00D7') return static_cast<char16_t>(c + 0x20);
    return c;
}

}  // namespace

std::u16string ApplicationTitle(std::u16string_view executablePath, char16_t separator) {
    std::u16string_view name = executablePath;
    if (const auto slash = name.rfind(separator); slash != std::u16string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    if (const auto dot = name.find(u'.'); dot != std::u16string_view::npos) name = name.substr(0, dot);

    std::u16string title(name);
    for (std::size_t i = 1; i < title.size(); ++i) title[i] = ToLower(title[i]);
    return title;
}

}  // namespace angulos::shell
