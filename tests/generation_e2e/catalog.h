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

// Further facts of the database, for tests that look for one property at a
// time (unsorted lists of every one of these a server keeps):
//
//   default T.C: <the default as the server keeps it>
//   constraint T.N: p|u|f|c          (primary, unique, foreign, check)
//   check T.N: <the check as the server keeps it>
//   storage T: <options>             storage T.I: <options of the index>
//   indexdef T.I: <the index as the server describes it>
//   domain D: <type> <default> <check>
//   comment domain D: <text>
//   view V     routine R     sequence S     role R     user U
//   grant <PRIVILEGE> on <object> to <role or user>
//   member <user> of <role>
//   sql T: <text>                    sql T.I: <text>   (SQLite keeps its
//                                     schema as the statements that made it)
//
// Roles, users and membership belong to the whole server: they include
// those of other databases.
TCatalogFacts ReadCatalogDetail(const TScratchDatabase &db);

// What ReadCatalog leaves out, for comparing two databases with each other
// (no model side): column defaults, check constraints, views, stored
// routines, domains and sequences, as plain facts:
//
//   default T.C <expression as the server keeps it>
//   check T.N <clause as the server keeps it>
//   view V <definition as the server keeps it>
//   routine R <kind>
//   domain D <type> default <expression> check <clause>
//                        (PostgreSQL: each check as <name> <clause>, since a
//                        later script finds a domain's check by its name)
//   sequence S start <n> increment <n> min <n> max <n> cycle <t/f, 1/0>
//                        (Firebird keeps only the start and the increment)
//   identity T.C <a/d>   (PostgreSQL: always or by default)
TCatalogFacts ReadCatalogDetails(const TScratchDatabase &db);
