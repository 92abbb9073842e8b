#pragma once
// What the catalog facts of the round-trip tests (catalog.h) leave out of a
// MariaDB or SQLite table that applications rely on, as facts of the same
// form, one a line:
//
//   column T.C at <position>
//   MariaDB:  column T.C <COLUMN_TYPE> charset <cs> collation <co> extra <EXTRA>
//             table T engine <engine> collation <co> next id <AUTO_INCREMENT>
//             key T.I <INDEX_TYPE> [UNIQUE] (<column>[(<prefix>)][ DESC], ...)
//   SQLite:   column T.C collation <collation>
//             table T numbered by AUTOINCREMENT
//             key T.<name, or the origin of an index the server named> [UNIQUE] [PARTIAL]
//                 (<column or expr> <collation>[ DESC], ...)
//
// A SQLite column's collation is read from an index made for the question
// and rolled back: the catalog keeps it in the table's statement only.

#include "catalog.h"

TCatalogFacts ReadWrittenSchemaFacts(const TScratchDatabase &db);
