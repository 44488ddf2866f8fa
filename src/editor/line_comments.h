#pragma once
// The character set of the ladder lines' comments and the form a comment box's text takes in the program:
// the boxes break lines with a bare line feed, the program keeps carriage return and line feed.
#include <QString>

class QPlainTextEdit;

namespace editor {

constexpr int kLineCommentMaxLength = 600;

// Whether the character may stand in a line comment (pasted or read from a file).
bool IsCommentCharacter(QChar c);
// Whether the keyboard may type it into a comment box: the same set without the bare line feed.
bool IsTypedCommentCharacter(QChar c);
// The text without any character outside the comment set.
QString WithoutSpecialCharacters(const QString& text);

// The comment as the program holds it, from a box's text, and the other way round.
QString CommentOfBoxText(const QString& boxText);
QString BoxTextOfComment(const QString& comment);

} // namespace editor
