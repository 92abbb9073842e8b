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

// What ReadCatalog leaves out, as plain facts of the same kind, one a line:
//
//   default T.C: <expression as the server keeps it>
//   check T.N: <clause as the server keeps it>      (Firebird: with All only)
//   view V: <definition as the server keeps it>
//   routine R: <kind>
//   domain D: <type> default <expression> check <name> <clause> ...
//                        (PostgreSQL; Firebird's, with All only, as
//                        <type/length/precision/scale> <default> <check>)
//   sequence S: start <n> increment <n> min <n> max <n> cycle <t/f, 1/0>
//                        (Firebird keeps only the start and the increment;
//                        a sequence a PostgreSQL column owns is a fact of
//                        that column)
//   identity T.C: <a/d>  (PostgreSQL: always or by default)
//
// These compare two databases made from one model (Compared).  All adds
// what tests look for one property at a time, which names what the server
// named or holds for every database:
//
//   constraint T.N: p|u|f|c          (primary, unique, foreign, check)
//   storage T: <options>             storage T.I: <options of the index>
//   indexdef T.I: <the index as the server describes it>
//   comment domain D: <text>
//   role R     user U
//   grant <PRIVILEGE> on <object> to <role or user>
//   member <user> of <role>
//   sql T: <text>                    sql T.I: <text>   (SQLite keeps its
//                                     schema as the statements that made it)
//
// Roles, users and membership belong to the whole server: they include
// those of other databases.
enum class TDetails { Compared, All };
TCatalogFacts ReadCatalogDetails(const TScratchDatabase &db, TDetails which);
TCatalogFacts ReadCatalogDetails(const TScratchDatabase &db);
