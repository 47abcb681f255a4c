// What the data layer reads from a query's text before it runs: named
// parameters, numbered for PostgreSQL, and a second statement.  Colons and
// semicolons inside literals, quoted names, comments, dollar quotes and
// casts are not parameters or statement ends.

#include "host/data/SqlText.h"
#include <gtest/gtest.h>

namespace {

TEST(SqlText, NamedParametersAreNumberedWhereTheyStandAndNowhereElse)
{
    struct Case {
        const char* sql;
        const char* numbered;
        QStringList names;
    };
    const Case cases[] = {
        {"SELECT * FROM t WHERE a = :Region AND b > :Since", "SELECT * FROM t WHERE a = $1 AND b > $2",
         {"Region", "Since"}},
        // One name used twice is one parameter, whatever its case.
        {"SELECT :x, :X + 1", "SELECT $1, $1 + 1", {"x"}},
        {"SELECT a::int, :v::text", "SELECT a::int, $1::text", {"v"}},
        {"SELECT ':no', \"col:no\", `b:no` FROM t", "SELECT ':no', \"col:no\", `b:no` FROM t", {}},
        {"SELECT 'it''s :no', E'\\' :no', :yes", "SELECT 'it''s :no', E'\\' :no', $1", {"yes"}},
        {"SELECT 1 -- :no\n, :yes /* :no /* nested :no */ :no */", "SELECT 1 -- :no\n, $1 /* :no /* nested :no */ :no */",
         {"yes"}},
        {"SELECT $$ :no $$, $tag$ :no $x$ $tag$, :yes", "SELECT $$ :no $$, $tag$ :no $x$ $tag$, $1", {"yes"}},
        // Positional parameters and slices are left as they are.
        {"SELECT $1, a[1:2] FROM t", "SELECT $1, a[1:2] FROM t", {}},
        {"SELECT :a1_b", "SELECT $1", {"a1_b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const TfrxSqlScan numbered = ScanSql(QString::fromUtf8(c.sql), true);
        EXPECT_EQ(numbered.text.toStdString(), c.numbered);
        EXPECT_EQ(numbered.parameters, c.names);
        const TfrxSqlScan named = ScanSql(QString::fromUtf8(c.sql), false);
        EXPECT_EQ(named.text.toStdString(), c.sql);
        EXPECT_EQ(named.parameters, c.names);
        EXPECT_FALSE(named.severalStatements);
    }
}

TEST(SqlText, ASecondStatementIsSeenOutsideLiteralsAndComments)
{
    struct Case {
        const char* sql;
        bool several;
    };
    const Case cases[] = {
        {"SELECT 1; DELETE FROM t", true},
        {"SELECT 1;DELETE FROM t", true},
        {"SELECT 1;;", false},
        {"SELECT 1;  -- done\n /* really */ ", false},
        {"SELECT ';' AS a, \";\" AS b, $$;$$ AS c -- ; x\n", false},
        // The literal that swallows the rest would run to the end of the text.
        {"SELECT 'a'';' ; x", true},
        {"SELECT E'\\';' ; x", true},
        {"SELECT E'\\'; x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(ScanSql(QString::fromUtf8(c.sql), false).severalStatements, c.several);
    }
}

} // namespace
