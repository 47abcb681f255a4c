/*
 * Builds the sample data sets from a fixed list of definitions and opens those marked active.
 * CreateDemoDataSets leaves them with its caller; AddDemoDataSets calls it and then hands each one
 * to a parent component.
 */
#include "host/data/DemoDataSets.h"
#include "host/data/SqliteDataSets.h"
#include <QCoreApplication>
#include <QDir>

namespace {
struct DemoDataSetDef {
    const char* componentName;
    const char* userName;
    const char* table;
    const char* sql;
    bool active;
};

const DemoDataSetDef kDemoDataSets[] = {
    {"frxDBDataset1", "BioLife", "BioLife", "", true},
    {"frxDBDataset2", "Events", "Events", "", true},
    {"dsBiolifeQuery", "Biolife query", "", "SELECT * FROM BioLife\nORDER BY Category", true},
    {"frxDBDataset3", "Customers", "Customer", "", false},
};
} // namespace

QString DefaultDemoDatabasePath()
{
    const QString fromEnvironment = qEnvironmentVariable("TABELLA_DEMO_DB");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // applicationDirPath needs a QCoreApplication; without one the current directory stands in.
    // From /opt/build/bin the result is /opt/build/demo/demo.db.
    const QString binDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath();
    return QDir::cleanPath(binDir + QStringLiteral("/../demo/demo.db"));
}

std::vector<std::unique_ptr<TfrxDBDataset>> CreateDemoDataSets(const QString& databaseFile)
{
    std::vector<std::unique_ptr<TfrxDBDataset>> result;
    for (const DemoDataSetDef& def : kDemoDataSets) {
        auto dataSet = CreateSqliteDataSet(QString::fromUtf8(def.userName), databaseFile,
                                           QString::fromUtf8(def.table), QString::fromUtf8(def.sql));
        dataSet->SetName(QString::fromUtf8(def.componentName));
        // Open runs the query at once, so a failing one throws here and the unique_ptrs free the
        // data sets made so far.
        if (def.active)
            dataSet->Open();
        result.push_back(std::move(dataSet));
    }
    return result;
}

QList<TfrxDBDataset*> AddDemoDataSets(TfrxComponent* owner, const QString& databaseFile)
{
    QList<TfrxDBDataset*> result;
    // All are built before the first gets its parent, so a throw leaves the owner unchanged.
    for (auto& dataSet : CreateDemoDataSets(databaseFile)) {
        dataSet->SetParent(owner);
        // The parent owns it now; release keeps the unique_ptr from deleting it too.
        result.append(dataSet.release());
    }
    return result;
}
