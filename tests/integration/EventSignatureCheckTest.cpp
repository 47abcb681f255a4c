// The script check over the stored demo reports: every event property's
// handler agrees with the signature the table objects register for its
// event (the demo scripts declare Sender: TfrxTableView where the event says
// TfrxCustomTableView, and name parameters their own way), and a handler that
// does not agree, or is not there, is a warning, not an error.

#include "host/core/Registry.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "host/script/PascalScript.h"
#include "host/script/Script.h"
#include "integration/TableRegistration.h"
#include "integration/TableScriptBinding.h"
#include <QDir>
#include <QMetaClassInfo>
#include <QMetaProperty>
#include <gtest/gtest.h>

namespace {

QString EventType(const QMetaObject* meta, const QString& eventName)
{
    const QByteArray key = "EventType:" + eventName.toLatin1();
    const int index = meta->indexOfClassInfo(key.constData());
    return index < 0 ? QString() : QString::fromLatin1(meta->classInfo(index).value());
}

// What the report's objects expect of their handlers.
std::vector<pscript::ExpectedHandler> Handlers(const TfrxReport& report)
{
    std::vector<pscript::ExpectedHandler> handlers;
    for (const TfrxComponent* object : report.AllObjects()) {
        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QString name = QString::fromLatin1(property.name());
            const QString handler = property.read(object).toString();
            const QString type = EventType(meta, name);
            if (!name.startsWith(QLatin1String("On")) || handler.isEmpty() || type.isEmpty())
                continue;
            handlers.push_back({object->Name(), name, handler, TfrxResources::Get(type)});
        }
    }
    return handlers;
}

class EventSignatureCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeTableObjects();
        SetReportScriptFactory(&CreatePascalScript);
        RegisterTableScriptModule();
    }
    void TearDown() override { UnregisterTableScriptModule(); }
};

TEST_F(EventSignatureCheck, TheStoredDemoReportsAgreeWithTheirEvents)
{
    const QDir reports(QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports"));
    const QStringList files = reports.entryList({QStringLiteral("*.tbr")}, QDir::Files);
    ASSERT_GE(files.size(), 6);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        TfrxReport report;
        LoadReportFromFile(report, reports.filePath(file));
        const auto handlers = Handlers(report);
        // The formatted-table reports have empty scripts and name no handlers.
        EXPECT_EQ(handlers.empty(), report.ScriptText().simplified() == QLatin1String("begin end."));
        auto script = CreatePascalScript(report);
        QStringList found;
        for (const pscript::ScriptDiagnostic& d : static_cast<TfsScript&>(*script).Check(report.ScriptText(), handlers))
            found << d.Text();
        // One stored report names a handler its script never had; the table then
        // has no such event, and the check says so without stopping anything.
        const QStringList expected =
            file == QLatin1String("CustomDBTextDemoReport.tbr")
                ? QStringList{QStringLiteral("Предупреждение: процедура 'DataTableOnGetCellText' "
                                             "события OnGetCellText объекта DataTable в сценарии не найдена")}
                : QStringList{};
        EXPECT_EQ(found, expected);
    }
}

TEST_F(EventSignatureCheck, AHandlerThatDoesNotAgreeIsAWarning)
{
    TfrxReport report;
    LoadReportFromFile(report, QStringLiteral(TABELLA_SOURCE_DIR "/demo/reports/CustomTextDemoReport.tbr"));
    // The cell text handler loses its var: the table could not get the text back.
    QString text = report.ScriptText();
    text.replace(QStringLiteral("var ACellText: String);"), QStringLiteral("ACellText: String);"));
    auto script = CreatePascalScript(report);
    const pscript::Diagnostics found = static_cast<TfsScript&>(*script).Check(text, Handlers(report));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0].IsError());
    EXPECT_EQ(found[0].line, 1);
    EXPECT_TRUE(found[0].message.startsWith(QStringLiteral(
        "процедура 'frxTableView1OnGetCellText' не подходит к событию OnGetCellText объекта frxTableView1")))
        << found[0].message.toStdString();
    EXPECT_TRUE(found[0].message.endsWith(QStringLiteral("параметр 4 (ACellText) должен быть var")));
    // The script still compiles and runs.
    EXPECT_NO_THROW(script->Compile(text));
}

} // namespace
