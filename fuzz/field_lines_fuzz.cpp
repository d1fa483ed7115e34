// The --fields line protocol on arbitrary lines: exactly one answer line,
// in one of its three forms, for any bytes at all.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "field_lines.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    // A line never holds its own line feed; the reader splits on it.
    if (line.find('\n') != std::string_view::npos) return 0;
    static angulos::cli::FieldLineConverter converter;
    std::string out;
    converter.ConvertLine(line, out);
    if (out.empty() || out.back() != '\n' || out.find('\n') != out.size() - 1) std::abort();
    std::size_t tabs = 0;
    for (char c : out) tabs += c == '\t';
    const std::string_view answer(out);
    if (answer.starts_with("ok\t")) {
        if (tabs != 7) std::abort();
    } else if (answer.starts_with("fail\t")) {
        if (tabs != 8) std::abort();
    } else if (!answer.starts_with("error\t")) {
        std::abort();
    }
    return 0;
}
