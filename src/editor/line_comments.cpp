// The comment character set: control codes for editing and line breaks, printable ASCII, and the few
// accented letters and signs of the controller's languages.
#include "editor/line_comments.h"

#include <algorithm>
#include <array>

namespace editor {

namespace {

// Backspace, line feed and carriage return lie below 32 and fail the range test in
// IsCommentCharacter, so they are listed here. The declared size must equal the number of entries:
// a larger one would add zero elements and let the null character through.
constexpr std::array<char16_t, 23> kAccentedCharacters = {
    u'\u20AC', u'\u00A1', u'\u00AB', u'\u00BB', u'\u00BF', u'\u00C1', u'\u00C9', u'\u00CD',
    u'\u00D1', u'\u00D3', u'\u00DA', u'\u00DC', u'\u00E1', u'\u00E9', u'\u00ED', u'\u00F1',
    u'\u00F3', u'\u00FA', u'\u00FC', u'\b',     u'\n',     u'\r',     u' '};

} // namespace

bool IsCommentCharacter(QChar c) {
    const char16_t code = c.unicode();
    if (code >= 32 && code <= 126)
        return true;
    return std::find(kAccentedCharacters.begin(), kAccentedCharacters.end(), code) !=
           kAccentedCharacters.end();
}

bool IsTypedCommentCharacter(QChar c) {
    return c != u'\n' && IsCommentCharacter(c);
}

QString WithoutSpecialCharacters(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    // The test runs on UTF-16 units, so a character stored as a surrogate pair loses both halves.
    for (QChar c : text)
        if (IsCommentCharacter(c))
            kept += c;
    return kept;
}

QString CommentOfBoxText(const QString& boxText) {
    QString comment = boxText;
    // Pairs shrink to one line feed first; otherwise the next step would make two breaks of each.
    // "a\r\nb\rc" becomes "a\nb\nc", then "a\r\nb\r\nc".
    comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    comment.replace(u'\r', u'\n');
    comment.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return comment;
}

QString BoxTextOfComment(const QString& comment) {
    QString text = comment;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace editor
