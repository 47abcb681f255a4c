#pragma once
// Fixtures of the formatted table tests: a report with the PascalScript
// engine and an engine whose running flag the test sets, one formatted
// table on a title band, and a data set of records given as rows of texts.

#include "host/core/Band.h"
#include "host/core/ComponentStream.h"
#include "host/core/DataSet.h"
#include "host/core/Page.h"
#include "host/core/Report.h"
#include "host/core/ScriptInterface.h"
#include "host/script/PascalScript.h"
#include "rich/RichTableView.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Each defined property of a stored table as (name, the bytes of its values).
inline std::vector<std::pair<QString, QByteArray>> DefinedProperties(const QByteArray& stored)
{
    std::vector<std::pair<QString, QByteArray>> properties;
    TReader reader(stored);
    for (QString name = reader.ReadPropName(); !name.isEmpty(); name = reader.ReadPropName()) {
        const qsizetype start = reader.Position();
        if (name == QLatin1String("CellValues")) // a count, then three lists per value set
            for (int sets = int(reader.ReadInteger()), i = 0; i < 3 * sets; ++i)
                reader.SkipValue();
        else
            reader.SkipValue();
        properties.emplace_back(name, stored.mid(start, reader.Position() - start));
    }
    return properties;
}

inline QStringList DefinedNames(const QByteArray& stored)
{
    QStringList names;
    for (const auto& property : DefinedProperties(stored))
        names.append(property.first);
    return names;
}

// Records given as texts: Fields names the columns, each record one text per
// field.
class TTextRecords : public TfrxDataSet {
    Q_OBJECT
public:
    TTextRecords(const QString& userName, QStringList fields, std::vector<QStringList> records,
                 TfrxComponent* owner = nullptr)
        : TfrxDataSet(owner), m_fields(std::move(fields)), m_records(std::move(records))
    {
        SetUserName(userName);
    }
    void First() override { m_recNo = 0; }
    void Next() override { ++m_recNo; }
    bool Eof() const override { return m_recNo >= int(m_records.size()); }
    int RecordCount() const override { return int(m_records.size()); }
    int RecNo() const override { return m_recNo; }
    QStringList FieldNames() const override { return m_fields; }
    QVariant Value(const QString& field) const override
    {
        const qsizetype index = m_fields.indexOf(field);
        if (index < 0 || Eof())
            return {};
        return m_records[size_t(m_recNo)].value(index);
    }

private:
    QStringList m_fields;
    std::vector<QStringList> m_records;
    int m_recNo = 0;
};

// One category field, Category, with the given values.
inline std::unique_ptr<TTextRecords> Categories(const QStringList& values)
{
    std::vector<QStringList> records;
    for (const QString& value : values)
        records.push_back({value});
    return std::make_unique<TTextRecords>(QStringLiteral("Fish"), QStringList{QStringLiteral("Category")},
                                          std::move(records));
}

class TSettableEngine : public IReportEngine {
public:
    bool running = true;
    double pageWidth = 718;
    bool Running() const override { return running; }
    double PageWidth() const override { return pageWidth; }
    QVariant SystemVariable(const QString&) const override { return {}; }
};

// A report with the PascalScript engine and one formatted table, RichTable1,
// on its title band.
class RichTableFixture : public testing::Test {
protected:
    RichTableFixture()
    {
        m_previousFactory = GetReportScriptFactory();
        SetReportScriptFactory([](IScriptContext& context) { return CreatePascalScript(context); });
        report = std::make_unique<TfrxReport>();
        report->SetEngine(&engine);
        page = new TfrxReportPage(report.get());
        page->SetName(QStringLiteral("Page1"));
        page->SetDefaults();
        band = new TfrxReportTitle(page);
        band->SetName(QStringLiteral("ReportTitle1"));
        band->SetBounds(0, 0, 718, 300);
        table = new TfrxRichTableView(band);
        table->SetName(QStringLiteral("RichTable1"));
    }
    ~RichTableFixture() override
    {
        report.reset();
        SetReportScriptFactory(m_previousFactory);
    }

    void SetScript(const QString& text) { report->SetScriptText(text); }
    TRichTableViewCell& Cell(int column, int row) { return *table->GetCell(column, row); }
    // The stored texts of the cell at (Column, Row) over every value set.
    QStringList Column(int column, int row) const
    {
        QStringList texts;
        for (int i = 0; i < table->CellValues().Count(); ++i)
            texts.append(table->CellValues().Items(i)->GetText(column, row));
        return texts;
    }
    std::vector<int> Marks(int column, int row) const
    {
        std::vector<int> marks;
        for (int i = 0; i < table->CellValues().Count(); ++i)
            marks.push_back(table->CellValues().Items(i)->GetData(column, row));
        return marks;
    }

    TSettableEngine engine;
    std::unique_ptr<TfrxReport> report;
    TfrxReportPage* page = nullptr;
    TfrxReportTitle* band = nullptr;
    TfrxRichTableView* table = nullptr;

private:
    ReportScriptFactory m_previousFactory;
};
