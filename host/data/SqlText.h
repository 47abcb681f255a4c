#pragma once
// What the data layer needs to know of a query's text without running it:
// its named parameters (":Region") and whether it holds more than one
// statement.  The scan knows string literals ('...', E'...' with backslash
// escapes, "identifiers", `identifiers`), PostgreSQL's dollar quotes
// ($$...$$, $tag$...$tag$), comments (-- to the end of the line, /* */,
// nested) and casts (::), so a colon or a semicolon inside one of them is
// left alone.

#include <QString>
#include <QStringList>

struct TfrxSqlScan {
    // The text with each named parameter replaced by $1, $2, ... (the first
    // parameter's every use by $1, and so on) when numbering was asked for;
    // otherwise the text as given.
    QString text;
    // The parameters' names in order of first use, each once, without the colon.
    QStringList parameters;
    // True when a ';' outside literals and comments is followed by anything
    // but spaces, comments and more ';': the text holds a second statement.
    bool severalStatements = false;
};

TfrxSqlScan ScanSql(const QString& sql, bool numberParameters);
