#include "field_lines.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

#include "angulos/failures.hpp"
#include "angulos/utf8.hpp"
#include "commands.hpp"

namespace angulos::cli {

namespace {

constexpr std::size_t kParts = 8;

void AppendError(std::string& out, std::string_view reason) {
    out += "error\t";
    out += reason;
    out += '\n';
}

// Reads one escaped UTF-8 text into `text`.  On a bad byte or escape,
// appends its reason (naming the field and the byte's column in the whole
// line, counted from 1) to `reason` and returns false.
bool ReadText(std::string_view part, std::size_t column_of_part, Field field, std::u16string& text,
              std::string& reason) {
    // No text has more UTF-16 units than its UTF-8 bytes, so the room is
    // taken once and filled through a pointer.
    text.resize(part.size());
    char16_t* const start = text.data();
    char16_t* dest = start;
    std::size_t pos = 0;
    while (pos < part.size()) {
        const auto byte = static_cast<unsigned char>(part[pos]);
        if (byte >= 0x80) {
            char32_t code_point;
            const std::size_t used = DecodeUtf8Sequence(part, pos, code_point);
            if (used == 0) {
                reason.append(FieldName(field)).append(": bytes that are not UTF-8 at byte ");
                reason += std::to_string(column_of_part + pos);
                reason += " of the line";
                return false;
            }
            dest = PutUtf16(dest, code_point);
            pos += used;
            continue;
        }
        ++pos;
        if (byte != '\\') {
            *dest++ = byte;
            continue;
        }
        // Only the four escapes that the output writes are read.  Anything
        // else after a backslash is refused rather than guessed at, so that
        // a text written by some other escaping convention ("\u00B0", "\x09")
        // is never taken for a different text without anyone noticing.
        const char next = pos < part.size() ? part[pos] : '\0';
        switch (next) {
            case 't':
                *dest++ = u'\t';
                break;
            case 'n':
                *dest++ = u'\n';
                break;
            case 'r':
                *dest++ = u'\r';
                break;
            case '\\':
                *dest++ = u'\\';
                break;
            default:
                reason.append(FieldName(field)).append(": a backslash at byte ");
                reason += std::to_string(column_of_part + pos - 1);
                reason += " of the line is not followed by t, n, r or a second backslash";
                return false;
        }
        ++pos;
    }
    text.resize(static_cast<std::size_t>(dest - start));
    return true;
}

// Field texts up to this many units keep their storage from line to line;
// the storage of a longer one is given back after its line.
constexpr std::size_t kKeptFieldCapacity = 1 << 12;

// The escaped form: a tab, a line feed, a carriage return and a backslash
// take two bytes each.
constexpr std::size_t kEscapedRoom = 2;

char* PutEscapedAscii(char* dest, char c) {
    // The four escaped characters are the backslash and three below the
    // space; one test lets the digits, points and letters through.
    if (c > '\r' && c != '\\') {
        *dest = c;
        return dest + 1;
    }
    char escaped;
    switch (c) {
        case '\t':
            escaped = 't';
            break;
        case '\n':
            escaped = 'n';
            break;
        case '\r':
            escaped = 'r';
            break;
        case '\\':
            escaped = '\\';
            break;
        default:
            *dest = c;
            return dest + 1;
    }
    dest[0] = '\\';
    dest[1] = escaped;
    return dest + 2;
}

char* Put(char* dest, std::string_view word) {
    std::memcpy(dest, word.data(), word.size());
    return dest + word.size();
}

// Answers whose texts hold up to this many units in all take their room at
// once; a longer one is written piece by piece.
constexpr std::size_t kShortAnswerUnits = 1 << 12;

// A long text is written this many units at a time, and when there is
// somewhere to send the answer, it goes on once it holds as many bytes, so
// that the answer to a line of a gigabyte is never held whole.
constexpr std::size_t kLongTextPiece = 1 << 16;

void AppendLongText(std::string& out, std::u16string_view text, const FieldLineConverter::Send& send) {
    while (!text.empty()) {
        std::size_t units = std::min(kLongTextPiece, text.size());
        // A surrogate pair is encoded together.
        if (units < text.size() && text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF) ++units;
        AppendUtf8<kEscapedRoom>(out, text.substr(0, units), PutEscapedAscii);
        text.remove_prefix(units);
        if (send && out.size() >= kLongTextPiece) {
            send(out);
            out.clear();
        }
    }
}

// The answer of a line that was understood: "ok" or "fail" and the
// failure's message, then the seven texts, each after a tab.  A short
// answer, as on nearly every line, is written through a pointer into room
// taken once for all of it, since room taken per text would cost more than
// writing the texts.  A long one is written a piece at a time: room for all
// at once, three bytes a unit, would be more memory than a line at the
// limit needs.
void AppendAnswer(std::string& out, const std::optional<Failure>& failure, const FieldSet& fields,
                  const FieldLineConverter::Send& send) {
    constexpr std::string_view kFail = "fail\t";
    std::size_t units = failure ? failure->message.size() : 0;
    for (const Field field : kFields) units += Text(fields, field).size();

    if (units > kShortAnswerUnits) {
        if (failure) {
            out += kFail;
            AppendLongText(out, failure->message, send);
        } else {
            out += "ok";
        }
        for (const Field field : kFields) {
            out += '\t';
            AppendLongText(out, Text(fields, field), send);
        }
        out += '\n';
        return;
    }

    const std::size_t old_size = out.size();
    out.resize(old_size + kFail.size() + kFieldCount + 1 + kUtf8RoomPerUnit<kEscapedRoom> * units);
    char* dest = out.data() + old_size;
    if (failure) {
        dest = Put(dest, kFail);
        dest = PutUtf8Text<kEscapedRoom>(dest, failure->message, PutEscapedAscii);
    } else {
        dest = Put(dest, "ok");
    }
    for (const Field field : kFields) {
        *dest++ = '\t';
        dest = PutUtf8Text<kEscapedRoom>(dest, Text(fields, field), PutEscapedAscii);
    }
    *dest++ = '\n';
    out.resize(static_cast<std::size_t>(dest - out.data()));
}

}  // namespace

void AppendTooLongError(std::string& out, std::size_t max_line_bytes) {
    AppendError(out, "the line is longer than " + std::to_string(max_line_bytes) +
                         (max_line_bytes == 1 ? " byte" : " bytes") + " (the limit of --max-line-bytes)");
}

void FieldLineConverter::ConvertLine(std::string_view line, std::string& out) {
    // A line ending in CR LF is taken as ending in LF, so that a file saved
    // with Windows line ends reads as meant.  A text that really ends in a
    // carriage return is written "\r" and is not affected.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // Split at the tabs.  A tab byte never occurs inside a multi-byte UTF-8
    // sequence, so this is safe before any decoding.  No branch on the
    // bytes, which would go wrong at every tab: each byte is taken as the
    // end of the part it lies in, so that the last one kept for a part is
    // the tab that ends it.
    std::array<std::size_t, kParts + 1> tab_at;  // [k]: the tab after part k
    std::size_t tabs = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        tab_at[std::min(tabs, kParts)] = i;
        tabs += line[i] == '\t' ? 1 : 0;
    }
    const std::size_t count = tabs + 1;
    if (count != kParts) {
        AppendError(out, "expected 8 parts separated by tabs, found " + std::to_string(count));
        return;
    }

    // Part k runs from the byte after tab k - 1 to tab k; the last, to the
    // end of the line.
    const auto part_start = [&](std::size_t k) { return k == 0 ? 0 : tab_at[k - 1] + 1; };
    const auto part = [&](std::size_t k) {
        const std::size_t end = k + 1 == kParts ? line.size() : tab_at[k];
        return line.substr(part_start(k), end - part_start(k));
    };

    const Command* const command = CommandOfButton(part(0));
    if (command == nullptr) {
        AppendError(out, "unknown button: the first part must be 1, 2 or 4");
        return;
    }

    std::string reason;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (!ReadText(part(i + 1), part_start(i + 1) + 1, kFields[i], Text(fields_, kFields[i]), reason)) {
            AppendError(out, reason);
            return;
        }
    }

    // The fields stay as a failure left them: the writes before the failing
    // step are part of the answer.
    AppendAnswer(out, TryConvert(command->row, fields_), fields_, send_);
    for (const Field field : kFields) {
        std::u16string& text = Text(fields_, field);
        if (text.capacity() > kKeptFieldCapacity) std::u16string().swap(text);
    }
}

}  // namespace angulos::cli
