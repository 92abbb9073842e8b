#pragma once
// The example models the program ships (data/examples) and the models the
// end-to-end generation tests run on real servers, built with the model's
// own operations so that they stay what the program itself would make.
//
// The ER example uses every kind of object a definition supports: domains,
// text objects, tables with defaults, checks and descriptions, composite and
// identifying keys, a relation of a table to itself, alternate keys, plain,
// unique, descending, expression and filtered indexes, foreign keys with
// their actions, triggers, views, procedures, roles, users and permissions.
// Names include keywords and accented letters; descriptions and defaults
// hold quotes.

#include <QString>

#include <memory>

class TModel;
class TListModels;
class IDocumentSettings;

// The shipped definitions the examples are made for.
enum class TExampleServer { PostgreSQL, MariaDB, Firebird, SQLite };

qint32 ExampleDefinitionId(TExampleServer server);
// "postgresql", "mariadb", "firebird", "sqlite": the file stem of the example.
QString ExampleFileStem(TExampleServer server);

// A model bound to the server's definition, filled as the ER example.
std::unique_ptr<TModel> BuildErExample(TExampleServer server, TListModels *models, IDocumentSettings *settings);

// A data-flow model: terminators, processes on two levels, data stores bound
// to entities, and the flows between them.  Bound to the PostgreSQL
// definition.
std::unique_ptr<TModel> BuildDataFlowExample(TListModels *models, IDocumentSettings *settings);

// A large model for the stress runs: tableCount tables in chains of
// identifying relations with composite keys, relations of tables to
// themselves, keyword and accented names, quotes in descriptions and
// defaults.
std::unique_ptr<TModel> BuildStressModel(TExampleServer server, int tableCount, TListModels *models,
                                         IDocumentSettings *settings);

// Names that try to break out of what the templates put them in: a parent
// table and its key, and two child tables, whose names hold both quote
// characters and "$$"; every action of the two relations is by trigger.
//   "O'Neil \"$$\"" (k"1', default 0)
//     | fk 'one' "$$": update restrict, delete cascade      -> "child 'one'" (id, ref "a")
//     | fk_two: update set null, delete set default (0)    -> "child \"two\"" (id, ref 'b')
// Both relations check the child's insert and update.
std::unique_ptr<TModel> BuildQuotedNamesModel(TExampleServer server, TListModels *models, IDocumentSettings *settings);
