#pragma once
// The object inspector's hints for the grouped-listing settings of the
// formatted table, a document of their own beside the table hints.

#include <QString>

const QString& GroupedListingHintDocument();
// Hands the document to the resource store.
void LoadGroupedListingHints();
