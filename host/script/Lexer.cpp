/*
 * Turns script text into tokens, one for each call of Next, which skips blanks and comments,
 * stamps the position into the token and then chooses a reader by the first character. The
 * position is shared by all the readers and moves forward through Advance, which keeps offset,
 * line and column in step. Errors leave through Fail as a SyntaxError carrying a line and a
 * column. ReadAngleReference works outside this flow: the caller, having met a '<' token, passes
 * its offset, and the lexer goes back there to read raw text.
 */
#include "host/script/Lexer.h"
#include "host/script/ScriptMessages.h"
#include <QHash>

namespace pscript {

namespace {

// Keys are upper-case to match Token::upper. Next looks words up here, and Describe searches the
// same table backwards, from kind to word, so a keyword added here gets its message text as well.
const QHash<QString, Tok>& Keywords()
{
    static const QHash<QString, Tok> keywords = {
        {QStringLiteral("AND"), Tok::And}, {QStringLiteral("ARRAY"), Tok::Array},
        {QStringLiteral("BEGIN"), Tok::Begin}, {QStringLiteral("CASE"), Tok::Case},
        {QStringLiteral("CONST"), Tok::Const}, {QStringLiteral("DIV"), Tok::Div},
        {QStringLiteral("DO"), Tok::Do}, {QStringLiteral("DOWNTO"), Tok::Downto},
        {QStringLiteral("ELSE"), Tok::Else}, {QStringLiteral("END"), Tok::EndKw},
        {QStringLiteral("FOR"), Tok::For}, {QStringLiteral("FUNCTION"), Tok::Function},
        {QStringLiteral("IF"), Tok::If}, {QStringLiteral("IN"), Tok::In},
        {QStringLiteral("MOD"), Tok::Mod}, {QStringLiteral("NIL"), Tok::Nil},
        {QStringLiteral("NOT"), Tok::Not}, {QStringLiteral("OF"), Tok::Of},
        {QStringLiteral("OR"), Tok::Or}, {QStringLiteral("PROCEDURE"), Tok::Procedure},
        {QStringLiteral("PROGRAM"), Tok::Program}, {QStringLiteral("REPEAT"), Tok::Repeat},
        {QStringLiteral("SHL"), Tok::Shl}, {QStringLiteral("SHR"), Tok::Shr},
        {QStringLiteral("THEN"), Tok::Then}, {QStringLiteral("TO"), Tok::To},
        {QStringLiteral("UNTIL"), Tok::Until}, {QStringLiteral("USES"), Tok::Uses},
        {QStringLiteral("VAR"), Tok::Var}, {QStringLiteral("WHILE"), Tok::While},
        {QStringLiteral("XOR"), Tok::Xor}, {QStringLiteral("OUT"), Tok::Out},
        {QStringLiteral("TRY"), Tok::Try}, {QStringLiteral("EXCEPT"), Tok::Except},
        {QStringLiteral("FINALLY"), Tok::Finally}, {QStringLiteral("RAISE"), Tok::Raise},
        {QStringLiteral("WITH"), Tok::With},
    };
    return keywords;
}

// Longer names are not a program's; they would also fill every message naming them.
constexpr int kMaxIdentifierLength = 255;
// A data set and a field name.
constexpr int kMaxFieldReferenceLength = 1024;

// QChar::isLetter is Unicode-aware, so Cyrillic names are accepted. It tests one UTF-16 unit, so a
// letter stored as a surrogate pair does not count.
bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

QString Describe(Tok kind)
{
    switch (kind) {
    case Tok::End: return QStringLiteral("конец текста");
    case Tok::Identifier: return QStringLiteral("идентификатор");
    case Tok::Integer: return QStringLiteral("целое число");
    case Tok::Float: return QStringLiteral("число");
    case Tok::String: return QStringLiteral("строка");
    case Tok::Plus: return QStringLiteral("'+'");
    case Tok::Minus: return QStringLiteral("'-'");
    case Tok::Star: return QStringLiteral("'*'");
    case Tok::Slash: return QStringLiteral("'/'");
    case Tok::Equal: return QStringLiteral("'='");
    case Tok::NotEqual: return QStringLiteral("'<>'");
    case Tok::Less: return QStringLiteral("'<'");
    case Tok::Greater: return QStringLiteral("'>'");
    case Tok::LessEqual: return QStringLiteral("'<='");
    case Tok::GreaterEqual: return QStringLiteral("'>='");
    case Tok::Assign: return QStringLiteral("':='");
    case Tok::LParen: return QStringLiteral("'('");
    case Tok::RParen: return QStringLiteral("')'");
    case Tok::LBracket: return QStringLiteral("'['");
    case Tok::RBracket: return QStringLiteral("']'");
    case Tok::Comma: return QStringLiteral("','");
    case Tok::Semicolon: return QStringLiteral("';'");
    case Tok::Colon: return QStringLiteral("':'");
    case Tok::Dot: return QStringLiteral("'.'");
    case Tok::DotDot: return QStringLiteral("'..'");
    case Tok::Caret: return QStringLiteral("'^'");
    case Tok::At: return QStringLiteral("'@'");
    default: break;
    }
    // Kinds without a case above are keywords, found by a linear search over the values;
    // Tok::EndKw, for example, reads 'end'.
    for (auto it = Keywords().begin(); it != Keywords().end(); ++it)
        if (it.value() == kind)
            return u'\'' + it.key().toLower() + u'\'';
    // A kind that has neither a case nor a keyword entry yields an empty text, so a new symbol in
    // Tok needs a case above.
    return {};
}

// Describes a token that was actually met: an identifier is shown as the script spells it, while
// literals are named by their sort without their value. The rest falls back on the text for the
// kind.
QString Describe(const Token& token)
{
    switch (token.kind) {
    case Tok::Identifier: return u'\'' + token.text + u'\'';
    case Tok::Integer:
    case Tok::Float: return QStringLiteral("число");
    case Tok::String: return QStringLiteral("строка");
    default: return Describe(token.kind);
    }
}

// Lines are counted from firstLine, so errors can be given in the numbering of a larger text that
// holds the script.
Lexer::Lexer(const QString& source, int firstLine) : m_source(source), m_line(firstLine) {}

void Lexer::Fail(const QString& what, int line, int column) const
{
    throw SyntaxError(what, line, column);
}

QChar Lexer::Peek(int ahead) const
{
    const int at = m_pos + ahead;
    // Past the end this gives a null QChar, which is no digit, quote or symbol. Loops that test
    // for such a character therefore stop at the end of the text without a bounds check of their
    // own.
    return at < m_source.size() ? m_source[at] : QChar();
}

void Lexer::Advance()
{
    // There must be a character at m_pos: unlike Peek, this reads without looking at the size.
    if (m_source[m_pos] == u'\n') {
        ++m_line;
        m_column = 1;
    } else {
        ++m_column;
    }
    ++m_pos;
}

void Lexer::SkipBlanksAndComments()
{
    while (m_pos < m_source.size()) {
        const QChar c = Peek();
        if (c.isSpace()) {
            Advance();
        } else if (c == u'/' && Peek(1) == u'/') {
            // The line break itself is left for the blank branch on the next round, where Advance
            // counts the line.
            while (m_pos < m_source.size() && Peek() != u'\n')
                Advance();
        } else if (c == u'{' || (c == u'(' && Peek(1) == u'*')) {
            // The opening position is kept because an unclosed comment is noticed only at the end
            // of the text, far from its cause.
            const int line = m_line, column = m_column;
            const bool brace = c == u'{';
            // Both characters of "(*" are passed before the search for the end; otherwise the star
            // in "(*)" would serve as opening and closing at once.
            Advance();
            if (!brace)
                Advance();
            for (;;) {
                if (m_pos >= m_source.size())
                    Fail(QStringLiteral("незакрытый комментарий"), line, column);
                // A comment is closed only by its own style, so "*)" inside braces is plain text.
                // Comments do not nest: "{ a { b }" ends at the first brace.
                if (brace && Peek() == u'}') {
                    Advance();
                    break;
                }
                if (!brace && Peek() == u'*' && Peek(1) == u')') {
                    Advance();
                    Advance();
                    break;
                }
                Advance();
            }
        } else {
            return;
        }
    }
}

// Expects the position already set in the token and m_pos on a digit or '$'. A sign is never part
// of the number, being a token of its own.
Token Lexer::ReadNumber(Token token)
{
    const int start = m_pos;
    if (Peek() == u'$') {
        Advance();
        while (m_pos < m_source.size() && isxdigit(Peek().toLatin1()))
            Advance();
        bool ok = false;
        // For "$1F" the slice after '$' is "1F", giving 31. A value above $7FFFFFFFFFFFFFFF does
        // not fit qint64 and leaves ok false.
        token.integer = m_source.mid(start + 1, m_pos - start - 1).toLongLong(&ok, 16);
        if (!ok)
            Fail(QStringLiteral("ожидается шестнадцатеричное число"), token.line, token.column);
        token.kind = Tok::Integer;
        return token;
    }
    bool isFloat = false;
    while (Peek().isDigit())
        Advance();
    // The dot belongs to the number only when a digit follows. In "1..5" the number ends after 1,
    // and the next token is DotDot.
    if (Peek() == u'.' && Peek(1).isDigit()) {
        isFloat = true;
        Advance();
        while (Peek().isDigit())
            Advance();
    }
    // An 'e' counts as an exponent only with a digit after it or after its sign. "2e5" is one
    // number, while "2e" is the integer 2 followed by the identifier e.
    if ((Peek() == u'e' || Peek() == u'E') &&
        (Peek(1).isDigit() || ((Peek(1) == u'+' || Peek(1) == u'-') && Peek(2).isDigit()))) {
        isFloat = true;
        Advance();
        // The second step passes the sign or the first exponent digit, whichever the condition
        // above has seen.
        Advance();
        while (Peek().isDigit())
            Advance();
    }
    const QString text = m_source.mid(start, m_pos - start);
    bool ok = false;
    if (isFloat) {
        token.kind = Tok::Float;
        token.real = text.toDouble(&ok);
    } else {
        token.kind = Tok::Integer;
        // Without a sign the largest literal is 9223372036854775807; one more fails here, even
        // when a minus stands before it.
        token.integer = text.toLongLong(&ok);
    }
    if (!ok)
        Fail(QStringLiteral("неверное число %1").arg(Quoted(text)), token.line, token.column);
    return token;
}

// Joins quoted parts and character codes that touch each other into one value: 'a'#66'c' becomes
// aBc. A blank between the parts ends the token, since only a quote or '#' continues the loop.
Token Lexer::ReadString(Token token)
{
    token.kind = Tok::String;
    QString value;
    for (;;) {
        if (Peek() == u'\'') {
            Advance();
            for (;;) {
                // A literal must close on its own line. The error points to the start of the whole
                // token, not to the quoted part that is open.
                if (m_pos >= m_source.size() || Peek() == u'\n')
                    Fail(QStringLiteral("незакрытая строка"), token.line, token.column);
                if (Peek() == u'\'') {
                    // Two quotes in a row stand for one and do not close the part, so '''' is a
                    // string of a single quote. This test has to come before the closing one.
                    if (Peek(1) == u'\'') {
                        value += u'\'';
                        Advance();
                        Advance();
                        continue;
                    }
                    Advance();
                    break;
                }
                value += Peek();
                Advance();
            }
        } else if (Peek() == u'#') {
            const int line = m_line, column = m_column;
            Advance();
            const int start = m_pos;
            bool ok = false;
            uint code = 0;
            if (Peek() == u'$') {
                Advance();
                while (isxdigit(Peek().toLatin1()))
                    Advance();
                code = m_source.mid(start + 1, m_pos - start - 1).toUInt(&ok, 16);
            } else {
                while (Peek().isDigit())
                    Advance();
                code = m_source.mid(start, m_pos - start).toUInt(&ok);
            }
            // With no digits after '#' the conversion fails and ok is false. 0x10FFFF is the last
            // Unicode code point.
            if (!ok || code > 0x10FFFF)
                Fail(QStringLiteral("ожидается код символа после '#'"), line, column);
            // A code above 0xFFFF becomes a surrogate pair, so the value then holds two QChars and
            // is no longer a single character by size.
            value += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else {
            break;
        }
    }
    token.text = value;
    return token;
}

Token Lexer::Next()
{
    SkipBlanksAndComments();
    Token token;
    token.line = m_line;
    token.column = m_column;
    token.offset = m_pos;
    // The token still has its default kind, Tok::End, and carries the position of the end. Further
    // calls return the same again.
    if (m_pos >= m_source.size())
        return token;
    const QChar c = Peek();
    if (IsIdentStart(c)) {
        const int start = m_pos;
        while (m_pos < m_source.size() && IsIdentPart(Peek()))
            Advance();
        if (m_pos - start > kMaxIdentifierLength)
            Fail(QStringLiteral("слишком длинный идентификатор (более %1 символов)").arg(kMaxIdentifierLength),
                 token.line, token.column);
        token.text = m_source.mid(start, m_pos - start);
        token.upper = token.text.toUpper();
        // Keywords keep text and upper filled in too, so the spelling in the script is not lost
        // when a word turns out to be a keyword.
        token.kind = Keywords().value(token.upper, Tok::Identifier);
        return token;
    }
    // A '$' without a hexadecimal digit after it is not a number and ends in the invalid character
    // error below.
    if (c.isDigit() || (c == u'$' && isxdigit(Peek(1).toLatin1())))
        return ReadNumber(token);
    if (c == u'\'' || c == u'#')
        return ReadString(token);
    auto single = [&](Tok kind) {
        Advance();
        token.kind = kind;
        return token;
    };
    auto twoChar = [&](Tok kind) {
        Advance();
        Advance();
        token.kind = kind;
        return token;
    };
    switch (c.unicode()) {
    case '+': return single(Tok::Plus);
    case '-': return single(Tok::Minus);
    case '*': return single(Tok::Star);
    case '/': return single(Tok::Slash);
    case '=': return single(Tok::Equal);
    // The longer symbols are tried first, or "<=" would fall apart into two tokens. The lexer
    // cannot tell a comparison from the start of a field reference; the caller decides that and
    // calls ReadAngleReference.
    case '<':
        if (Peek(1) == u'>')
            return twoChar(Tok::NotEqual);
        if (Peek(1) == u'=')
            return twoChar(Tok::LessEqual);
        return single(Tok::Less);
    case '>':
        if (Peek(1) == u'=')
            return twoChar(Tok::GreaterEqual);
        return single(Tok::Greater);
    case ':':
        if (Peek(1) == u'=')
            return twoChar(Tok::Assign);
        return single(Tok::Colon);
    case '(': return single(Tok::LParen);
    case ')': return single(Tok::RParen);
    case '[': return single(Tok::LBracket);
    case ']': return single(Tok::RBracket);
    case ',': return single(Tok::Comma);
    case ';': return single(Tok::Semicolon);
    case '.':
        if (Peek(1) == u'.')
            return twoChar(Tok::DotDot);
        return single(Tok::Dot);
    case '^': return single(Tok::Caret);
    case '@': return single(Tok::At);
    default: break;
    }
    // Fail never returns, which is why no token is returned after it.
    Fail(QStringLiteral("недопустимый символ '%1'").arg(c), token.line, token.column);
}

// The caller may already have read tokens beyond '<', so the position is first taken back and
// whatever was read from there on must be dropped by the caller. Quotes are kept in the collected
// text, because the split into data set and name depends on them.
void Lexer::ReadAngleReference(int offset, QString& dataSet, QString& name)
{
    // Rewind to just after '<'; the text up to '>' is not ordinary tokens.
    while (m_pos > offset + 1) {
        --m_pos;
        if (m_source[m_pos] == u'\n')
            --m_line; // a reference never spans lines; kept for safety
        --m_column;
    }
    // After the rewind the column is that of the first character inside, so one less points at '<'
    // itself.
    const int line = m_line, column = m_column - 1;
    QString text;
    bool inQuotes = false;
    for (;;) {
        // The length limit keeps a '<' that never finds its '>' from collecting text without
        // bound, and from filling the message.
        if (m_pos >= m_source.size() || Peek() == u'\n' || text.size() > kMaxFieldReferenceLength)
            Fail(QStringLiteral("ожидается '>' в конце ссылки на поле"), line, column);
        const QChar ch = Peek();
        Advance();
        // Inside quotes '>' is part of the name, as in Orders."a>b".
        if (ch == u'"')
            inQuotes = !inQuotes;
        else if (ch == u'>' && !inQuotes)
            break;
        text += ch;
    }
    // Data set name."Field name", Data set name.Field, or a variable's name.
    const auto quoted = text.indexOf(QLatin1String(".\""));
    // For Orders."Net sum" the text has 16 characters and the mark is at 6, so the name starts at
    // 8 and takes 16 - 6 - 3 = 7 characters. Blanks inside the quotes are kept, unlike in the
    // forms below.
    if (quoted >= 0 && text.endsWith(u'"')) {
        dataSet = text.left(quoted).trimmed();
        name = text.mid(quoted + 2, text.size() - quoted - 3);
    } else if (const auto dot = text.lastIndexOf(u'.'); dot >= 0) {
        // The last dot divides the text, so A.B.C gives data set A.B and name C.
        dataSet = text.left(dot).trimmed();
        name = text.mid(dot + 1).trimmed();
        if (dataSet.isEmpty())
            Fail(QStringLiteral("ожидается ссылка на поле <Набор данных.\"Поле\">"), line, column);
    } else {
        // No dot means a variable. Clearing matters, because the caller's string may hold an
        // earlier value and an empty data set is the sign of a variable.
        dataSet.clear();
        name = text.trimmed();
    }
    if (name.isEmpty())
        Fail(QStringLiteral("ожидается ссылка на поле <Набор данных.\"Поле\"> или переменная <Page#>"), line, column);
}

} // namespace pscript
