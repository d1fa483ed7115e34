// How the caret moves through a field's text: by characters as a reader
// sees them (a letter with its accents, a surrogate pair) and by words.
// Each rule reads only the text near the position it starts from, so that
// moving in a text of a million characters costs what it costs in a short
// one.
#pragma once

#include <QString>

namespace angulos::qt {

// The position after the character that starts at `position`, and the one
// before the character that ends there.  A character here is a grapheme
// cluster: a base and its combining marks, or a surrogate pair, never split.
int NextCharacter(const QString& text, int position);
int PreviousCharacter(const QString& text, int position);
// The nearest position at or before `position` that does not split a
// character.
int CharacterStart(const QString& text, int position);

// Word moves, as Ctrl+arrow moves: a word is a run of characters that are
// neither spaces nor punctuation, a run of punctuation is a word of its own,
// and the spaces after a word go with it.
int NextWord(const QString& text, int position);
int PreviousWord(const QString& text, int position);
// The word a double-click at `position` selects, without the spaces after it.
struct Span {
    int start;
    int end;
};
Span WordAt(const QString& text, int position);

}  // namespace angulos::qt
