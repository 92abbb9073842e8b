#pragma once
// What a database holds after a generated script ran, and what it should
// hold by the model, as two sorted lists of plain facts, one a line, so
// that a test compares them with one EXPECT_EQ and a failure shows the
// differing lines:
//
//   table T
//   column T.C <type as the server reports it> NULL|NOT NULL
//   primary T (a,b)
//   unique T (a)
//   index T.I UNIQUE|PLAIN
//   fk [name] T (a,b) -> P (x,y) update <action> delete <action>
//   comment T: text          comment T.C: text
//   trigger T.N              (the author's and those of referential integrity)
//
// Column types are compared as the server itself reports them: the
// expected type of a column is what the server reports for a probe column
// declared with the model's type text (run in the same database after the
// script).

#include "scratch_database.h"

#include <QStringList>

class TModel;

struct TCatalogFacts
{
    QStringList Facts;
    QString Error;  // a catalog query failed
};

// The facts of the database.  The probe table is left out.
TCatalogFacts ReadCatalog(const TScratchDatabase &db);

// The facts the model should give on the server; creates the probe table.
TCatalogFacts ExpectedCatalog(const TModel &model, const TScratchDatabase &db);

// What ReadCatalog leaves out, for comparing two databases with each other
// (no model side): column defaults, check constraints, views, stored
// routines and domains, as plain facts:
//
//   default T.C <expression as the server keeps it>
//   check T.N <clause as the server keeps it>
//   view V <definition as the server keeps it>
//   routine R <kind>
//   domain D <type> default <expression> check <clause>
TCatalogFacts ReadCatalogDetails(const TScratchDatabase &db);
