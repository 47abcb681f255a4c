#pragma once
// Tables of script snippets: declarations, an expression, and the value it
// must give or the exact error it must raise.

#include "FakeObjects.h"
#include "host/script/PascalScript.h"
#include <gtest/gtest.h>

struct SnippetCase {
    const char* name;
    const char* declarations; // compiled with "begin end." after them
    const char* expression;
    QVariant expected;        // a char* holds UTF-8 text
};

struct SnippetErrorCase {
    const char* name;
    const char* declarations;
    const char* expression;
    const char* message; // the whole message of the error
};

inline QVariant ExpectedValue(const QVariant& expected)
{
    return expected.metaType().id() == QMetaType::QByteArray ? QVariant(QString::fromUtf8(expected.toByteArray()))
                                                             : expected;
}

// Each case in a fresh engine over Context; a compile or run error is a failure of that case.
template <size_t N>
void ExpectSnippetValues(const SnippetCase (&cases)[N], IScriptContext& context)
{
    for (const SnippetCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = CreatePascalScript(context);
        try {
            script->Compile(QString::fromUtf8(c.declarations) + QStringLiteral("\nbegin\nend."));
            const QVariant result = script->Evaluate(QString::fromUtf8(c.expression));
            const QVariant expected = ExpectedValue(c.expected);
            EXPECT_EQ(result.metaType(), expected.metaType());
            EXPECT_EQ(result, expected);
        } catch (const Exception& error) {
            ADD_FAILURE() << error.Message().toStdString();
        }
    }
}

template <size_t N>
void ExpectSnippetErrors(const SnippetErrorCase (&cases)[N], IScriptContext& context)
{
    for (const SnippetErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = CreatePascalScript(context);
        const EScriptError error = ExpectScriptError([&] {
            script->Compile(QString::fromUtf8(c.declarations) + QStringLiteral("\nbegin\nend."));
            script->Evaluate(QString::fromUtf8(c.expression));
        });
        EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
    }
}
