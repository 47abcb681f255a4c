#pragma once
// Splits script text into tokens.  Identifiers and keywords are
// case-insensitive; string literals join quoted parts and #nn characters;
// comments are //, { } and (* *).

#include <QString>

namespace pscript {

enum class Tok {
    End, Identifier, Integer, Float, String,
    // keywords
    And, Array, Begin, Case, Const, Div, Do, Downto, Else, EndKw, For, Function, If, In, Mod,
    Nil, Not, Of, Or, Procedure, Program, Repeat, Shl, Shr, Then, To, Until, Uses, Var, While, Xor,
    Out, Try, Except, Finally, Raise, With,
    // symbols
    Plus, Minus, Star, Slash, Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, Assign,
    LParen, RParen, LBracket, RBracket, Comma, Semicolon, Colon, Dot, DotDot, Caret, At,
};

struct Token {
    Tok kind = Tok::End;
    QString text;  // as written (identifiers), the value (strings)
    QString upper; // identifiers: upper-case key
    qint64 integer = 0;
    double real = 0;
    int line = 1;
    int column = 1;
    int offset = 0; // index of the first character in the source
};

// How a token kind reads in an "expected ..." message.
QString Describe(Tok kind);
QString Describe(const Token& token);

class Lexer {
public:
    explicit Lexer(const QString& source, int firstLine = 1);

    Token Next();
    // Reads <Data set."Field">, or <Name> of a variable the report supplies
    // (<Page#>), whose '<' was the token at Offset; on return the lexer
    // stands after the closing '>'.  A variable leaves DataSet empty.
    void ReadAngleReference(int offset, QString& dataSet, QString& name);

private:
    [[noreturn]] void Fail(const QString& what, int line, int column) const;
    QChar Peek(int ahead = 0) const;
    void Advance();
    void SkipBlanksAndComments();
    Token ReadNumber(Token token);
    Token ReadString(Token token);

    QString m_source;
    int m_pos = 0;
    int m_line;
    int m_column = 1;
};

} // namespace pscript
