#include "text_navigation.hpp"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace angulos::qt {

namespace {

// How far around a position the character rules look.  A cluster longer
// than this (a base with over a hundred combining marks) is split at this
// length, which only such an artificial text ever shows.
constexpr int kClusterReach = 128;

QTextBoundaryFinder GraphemesOf(const QString& text, int from, int to) {
    return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text.constData() + from, to - from);
}

// The characters that end a word and make words of their own, as the
// toolkit's fields have them.
bool IsWordSeparator(QChar c) {
    switch (c.unicode()) {
        case '.':
        case ',':
        case '?':
        case '!':
        case '@':
        case '#':
        case '$':
        case ':':
        case ';':
        case '-':
        case '<':
        case '>':
        case '[':
        case ']':
        case '(':
        case ')':
        case '{':
        case '}':
        case '=':
        case '/':
        case '+':
        case '%':
        case '&':
        case '^':
        case '*':
        case '\'':
        case '"':
        case '`':
        case '~':
        case '|':
        case '\\':
            return true;
        default:
            return false;
    }
}

bool IsWordCharacter(QChar c) { return !c.isSpace() && !IsWordSeparator(c); }

}  // namespace

int NextCharacter(const QString& text, int position) {
    const int length = static_cast<int>(text.size());
    if (position >= length) return length;
    const int to = std::min(length, position + kClusterReach);
    QTextBoundaryFinder finder = GraphemesOf(text, position, to);
    finder.setPosition(0);
    const qsizetype next = finder.toNextBoundary();
    return next > 0 ? position + static_cast<int>(next) : to;
}

int PreviousCharacter(const QString& text, int position) {
    if (position <= 0) return 0;
    const int from = std::max(0, position - kClusterReach);
    QTextBoundaryFinder finder = GraphemesOf(text, from, position);
    finder.setPosition(position - from);
    const qsizetype previous = finder.toPreviousBoundary();
    return previous >= 0 ? from + static_cast<int>(previous) : from;
}

int CharacterStart(const QString& text, int position) {
    const int length = static_cast<int>(text.size());
    position = std::clamp(position, 0, length);
    if (position == 0 || position == length) return position;
    const int from = std::max(0, position - kClusterReach);
    const int to = std::min(length, position + kClusterReach);
    QTextBoundaryFinder finder = GraphemesOf(text, from, to);
    finder.setPosition(position - from);
    if (finder.isAtBoundary()) return position;
    const qsizetype previous = finder.toPreviousBoundary();
    return previous >= 0 ? from + static_cast<int>(previous) : from;
}

int NextWord(const QString& text, int position) {
    const int length = static_cast<int>(text.size());
    if (position >= length) return length;
    if (IsWordSeparator(text[position])) {
        while (position < length && IsWordSeparator(text[position])) ++position;
    } else {
        while (position < length && IsWordCharacter(text[position])) ++position;
    }
    while (position < length && text[position].isSpace()) ++position;
    return position;
}

int PreviousWord(const QString& text, int position) {
    position = std::min(position, static_cast<int>(text.size()));
    while (position > 0 && text[position - 1].isSpace()) --position;
    if (position > 0 && IsWordSeparator(text[position - 1])) {
        while (position > 0 && IsWordSeparator(text[position - 1])) --position;
    } else {
        while (position > 0 && IsWordCharacter(text[position - 1])) --position;
    }
    return position;
}

Span WordAt(const QString& text, int position) {
    const int length = static_cast<int>(text.size());
    // The word the character under the pointer belongs to, or the one that
    // ends at the end of the text.
    const int start = PreviousWord(text, std::min(position + 1, length));
    int end = NextWord(text, start);
    while (end > position && end > start && text[end - 1].isSpace()) --end;
    return {start, end};
}

}  // namespace angulos::qt
