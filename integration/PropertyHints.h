#pragma once
// The object inspector's Russian hints for the table properties, one XML
// resource document handed to the host's resource store at start-up.

#include <QString>

// The hint document exactly as it is handed over.
const QString& PropertyHintDocument();
// Converts the document to UTF-8 and hands it to the resource store.
void LoadPropertyHints();
