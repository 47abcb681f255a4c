#pragma once
// Syntax highlighting of PascalScript: reserved words, numbers, strings and
// the three kinds of comments ("//", "{ }", "(* *)", the last two across
// lines).

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class TPascalHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TPascalHighlighter(QTextDocument* document);

    // The formats, for tests and for a matching legend.
    const QTextCharFormat& KeywordFormat() const { return m_keyword; }
    const QTextCharFormat& CommentFormat() const { return m_comment; }
    const QTextCharFormat& StringFormat() const { return m_string; }
    const QTextCharFormat& NumberFormat() const { return m_number; }

protected:
    void highlightBlock(const QString& text) override;

private:
    enum State { Normal = -1, InBraceComment = 1, InParenComment = 2 };

    QRegularExpression m_keywords;
    QRegularExpression m_numbers;
    QTextCharFormat m_keyword;
    QTextCharFormat m_comment;
    QTextCharFormat m_string;
    QTextCharFormat m_number;
};
