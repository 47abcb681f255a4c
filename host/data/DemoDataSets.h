#pragma once
// The four data sets of the demo reports over the sample database: "BioLife"
// and "Events" (tables, open), "Biolife query" (BioLife ordered by category,
// open) and "Customers" (table Customer, closed until opened).  All four share
// one connection to the file.

#include "host/data/DBDataset.h"
#include <QList>
#include <memory>
#include <vector>

// $TABELLA_DEMO_DB when set, else demo/demo.db beside the executables'
// directory (build/bin/../demo/demo.db).
QString DefaultDemoDatabasePath();

// The four data sets, owned by the caller.  Throws Exception when the
// database or one of its tables cannot be read.
std::vector<std::unique_ptr<TfrxDBDataset>> CreateDemoDataSets(
    const QString& databaseFile = DefaultDemoDatabasePath());
// The same four, owned by Owner (a report, say).
QList<TfrxDBDataset*> AddDemoDataSets(TfrxComponent* owner,
                                      const QString& databaseFile = DefaultDemoDatabasePath());
