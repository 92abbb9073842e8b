// The MS SQL wizard's build over catalog rows generated for N tables: each
// table has six columns, a primary key of two, a unique constraint, an
// index, a check and a foreign key to the table before it; the catalog
// procedures answer from memory.  The build should grow linearly.

#include "large_model.h"

#include "wizards/RevMSSQL.h"
#include "wizards/RevMSSQLQueries.h"
#include "wizards/wizard_common.h"

#include "connections/connection.h"

#include <benchmark/benchmark.h>

#include <QHash>

namespace {

// Lets a string stand in a row's braced list beside plain numbers, which turn into TVariant by
// themselves.
TVariant Text(const QString &s) { return TVariant(s); }

// Answers the data module's statements from generated rows.
class TGeneratedCatalog : public INativeSession
{
public:
    // Builds every answer up front, so that during the measured build Run only looks rows up. A
    // row is a bare list of values matched to its Columns by position, so a column added or moved
    // in a list must be added or moved in each row pushed for it.
    TGeneratedCatalog(const Tdma &module, int tables) : m_module(module)
    {
        // These references stay good while further catalogs are added below, because inserting
        // into a std::map does not move its other elements. A hash would not promise that.
        auto &objects = m_catalog[TMssqlCatalog::Objects];
        objects.Columns = {QStringLiteral("table_owner"), QStringLiteral("parent_obj"), QStringLiteral("uid"),
                           QStringLiteral("table_qualifier"), QStringLiteral("table_name"), QStringLiteral("id"),
                           QStringLiteral("type"), QStringLiteral("category")};
        auto &columns = m_catalog[TMssqlCatalog::Columns];
        columns.Columns = {QStringLiteral("name"), QStringLiteral("scale"), QStringLiteral("id"), QStringLiteral("colid"),
                           QStringLiteral("status"), QStringLiteral("xtype"), QStringLiteral("xusertype"),
                           QStringLiteral("length"), QStringLiteral("prec"), QStringLiteral("cdefault"), QStringLiteral("domain")};
        auto &types = m_catalog[TMssqlCatalog::Types];
        types.Columns = {QStringLiteral("name"), QStringLiteral("usertype"), QStringLiteral("type"), QStringLiteral("length"),
                         QStringLiteral("allownulls"), QStringLiteral("type_owner"), QStringLiteral("xtype"),
                         QStringLiteral("xusertype"), QStringLiteral("prec"), QStringLiteral("scale"),
                         QStringLiteral("tdefault"), QStringLiteral("domain")};
        auto &indexes = m_catalog[TMssqlCatalog::Indexes];
        indexes.Columns = {QStringLiteral("name"), QStringLiteral("id"), QStringLiteral("indid"), QStringLiteral("status")};
        auto &constraints = m_catalog[TMssqlCatalog::Constraints];
        constraints.Columns = {QStringLiteral("constid"), QStringLiteral("id"), QStringLiteral("colid"), QStringLiteral("status")};
        auto &comments = m_catalog[TMssqlCatalog::Comments];
        comments.Columns = {QStringLiteral("id"), QStringLiteral("number"), QStringLiteral("colid"),
                            QStringLiteral("texttype"), QStringLiteral("text")};
        // Users, members, protects and properties get column names but no rows: the reader finds
        // the fields it asks for and an empty result.
        m_catalog[TMssqlCatalog::Users].Columns = {QStringLiteral("uid"), QStringLiteral("name"), QStringLiteral("issqluser"),
                                                   QStringLiteral("issqlrole")};
        m_catalog[TMssqlCatalog::Members].Columns = {QStringLiteral("membername"), QStringLiteral("groupname")};
        m_catalog[TMssqlCatalog::Protects].Columns = {QStringLiteral("objectname"), QStringLiteral("action"),
                                                      QStringLiteral("protecttype"), QStringLiteral("username"),
                                                      QStringLiteral("allcolumns")};
        m_catalog[TMssqlCatalog::Properties].Columns = {QStringLiteral("id"), QStringLiteral("smallid"), QStringLiteral("type"),
                                                        QStringLiteral("name"), QStringLiteral("value")};
        // The only data type of the catalog. Every generated column carries the same 56 in xtype
        // and xusertype, so each one resolves to this row.
        types.Rows.push_back({Text(QStringLiteral("int")), 56, 56, 4, TVariant(true), Text(QStringLiteral("dbo")), 56, 56,
                              10, 0, 0, 0});
        const QStringList pkeyColumns{QStringLiteral("table_qualifier"), QStringLiteral("table_owner"), QStringLiteral("table_name"),
                                      QStringLiteral("column_name"), QStringLiteral("key_seq"), QStringLiteral("pk_name")};
        const QStringList statisticColumns{QStringLiteral("table_qualifier"), QStringLiteral("table_owner"),
                                           QStringLiteral("table_name"), QStringLiteral("non_unique"),
                                           QStringLiteral("index_qualifier"), QStringLiteral("index_name"), QStringLiteral("type"),
                                           QStringLiteral("seq_in_index"), QStringLiteral("column_name"),
                                           QStringLiteral("collation"), QStringLiteral("cardinality")};
        const QStringList fkeyColumns{QStringLiteral("pktable_qualifier"), QStringLiteral("pktable_owner"),
                                      QStringLiteral("pktable_name"), QStringLiteral("pkcolumn_name"),
                                      QStringLiteral("fktable_qualifier"), QStringLiteral("fktable_owner"),
                                      QStringLiteral("fktable_name"), QStringLiteral("fkcolumn_name"), QStringLiteral("key_seq"),
                                      QStringLiteral("update_rule"), QStringLiteral("delete_rule"), QStringLiteral("fk_name"),
                                      QStringLiteral("pk_name")};
        const TVariant dbo = Text(QStringLiteral("dbo")), shop = Text(QStringLiteral("shop"));
        for (int t = 0; t < tables; ++t) {
            // Ids go in steps of ten, which leaves room for the table's own constraints: table_0
            // is 10, its unique constraint 11 and its check 12, and table_1 starts at 20. More
            // than nine dependent objects per table would run into the next one.
            const int id = 10 * (t + 1);
            const QString name = QStringLiteral("table_%1").arg(t);
            objects.Rows.push_back({dbo, 0, 1, shop, Text(name), id, Text(QStringLiteral("U ")), 0});
            // The second value, parent_obj, ties the constraint to its table; the table's own row
            // above has 0 there.
            objects.Rows.push_back({dbo, id, 1, shop, Text(QStringLiteral("UQ_%1").arg(t)), id + 1, Text(QStringLiteral("UQ")), 0});
            objects.Rows.push_back({dbo, id, 1, shop, Text(QStringLiteral("CK_%1").arg(t)), id + 2, Text(QStringLiteral("C ")), 0});
            const char *const names[] = {"id", "part", "parent_id", "parent_part", "code", "amount"};
            // Column numbers start at 1. The first two columns, which sp_pkeys names as the key
            // below, have status 0 and the other four 8.
            for (int c = 0; c < 6; ++c)
                columns.Rows.push_back({Text(QString::fromLatin1(names[c])), 0, id, c + 1, c < 2 ? 0 : 8, 56, 56, 4, 10, 0, 0});
            indexes.Rows.push_back({Text(QStringLiteral("PK_%1").arg(t)), id, 1, 0x800 | 0x12});
            // The index bears the same name as the unique constraint's object above, so UQ_0
            // appears both as object 11 and as index 2 of table 10.
            indexes.Rows.push_back({Text(QStringLiteral("UQ_%1").arg(t)), id, 2, 0x1000 | 0x2});
            indexes.Rows.push_back({Text(QStringLiteral("ix_%1").arg(t)), id, 3, 0});
            // The two constraint rows repeat the object ids given above, id + 1 for the unique
            // constraint and id + 2 for the check. The check's text in the comments is found by
            // that same id + 2.
            constraints.Rows.push_back({id + 1, id, 0, 2 | 0x20});
            constraints.Rows.push_back({id + 2, id, 0, 4 | 0x20});
            comments.Rows.push_back({id + 2, 0, 1, 2, Text(QStringLiteral("([amount] >= 0)"))});

            TQueryRows pkeys;
            pkeys.Columns = pkeyColumns;
            pkeys.Rows = {{shop, dbo, Text(name), Text(QStringLiteral("id")), 1, Text(QStringLiteral("PK_%1").arg(t))},
                          {shop, dbo, Text(name), Text(QStringLiteral("part")), 2, Text(QStringLiteral("PK_%1").arg(t))}};
            // Stored under the key that Run puts together from the call, for example
            // "sp_pkeys|table_0".
            m_procedures.insert(QStringLiteral("sp_pkeys|") + name, pkeys);
            // Stores the answer for one index of one column. The index name is part of the key, as
            // in "sp_statistics|table_0|ix_0", because the procedure is asked about one index at a
            // time.
            auto statistic = [&](const QString &index, const char *column) {
                TQueryRows rows;
                rows.Columns = statisticColumns;
                rows.Rows = {{shop, dbo, Text(name), 1, Text(name), Text(index), 3, 1, Text(QString::fromLatin1(column)),
                              Text(QStringLiteral("A")), 0}};
                m_procedures.insert(QStringLiteral("sp_statistics|") + name + u'|' + index, rows);
            };
            statistic(QStringLiteral("ix_%1").arg(t), "amount");
            statistic(QStringLiteral("UQ_%1").arg(t), "code");
            // Foreign keys are filed under the parent, the table whose key is referenced: asking
            // for table_0 gives FK_1, which leads from table_1 to PK_0. The last table has no
            // child and gets no entry, so 500 tables make 499 foreign keys.
            if (t + 1 < tables) {
                const QString child = QStringLiteral("table_%1").arg(t + 1);
                TQueryRows fkeys;
                fkeys.Columns = fkeyColumns;
                const TVariant fk = Text(QStringLiteral("FK_%1").arg(t + 1)), pk = Text(QStringLiteral("PK_%1").arg(t));
                // One row for each column pair of the two-column key, numbered 1 and 2 by key_seq
                // and held together by the same foreign key name.
                fkeys.Rows = {{shop, dbo, Text(name), Text(QStringLiteral("id")), shop, dbo, Text(child),
                               Text(QStringLiteral("parent_id")), 1, 1, 0, fk, pk},
                              {shop, dbo, Text(name), Text(QStringLiteral("part")), shop, dbo, Text(child),
                               Text(QStringLiteral("parent_part")), 2, 1, 0, fk, pk}};
                m_procedures.insert(QStringLiteral("sp_fkeys|") + name, fkeys);
            }
        }
    }

    // Catalog statements are recognised by their whole text, which is asked of the module again at
    // each call; everything else is taken for a procedure call.
    TQueryRows Run(const QString &sql) override
    {
        for (const auto &[what, rows] : m_catalog)
            if (m_module.QueryText(what) == sql)
                return rows;
        // "{call sp_x('a', 'b', ...)}" answered by the procedure, the table
        // and, for sp_statistics, the index.
        QString call = sql;
        if (call.startsWith(QStringLiteral("{call ")) && call.endsWith(QStringLiteral(")}"))) {
            // Brings the braced form to the plain one: "{call sp_pkeys('table_0', 'dbo')}" loses
            // its first six and last two characters, and the bracket left over becomes the blank
            // that ends the procedure's name, giving "sp_pkeys 'table_0', 'dbo'".
            call = call.mid(6).chopped(2);
            call[call.indexOf(u'(')] = u' ';
        }
        const qsizetype blank = call.indexOf(u' ');
        const QString procedure = call.left(blank);
        QStringList arguments;
        // Splits at every comma and strips the quotes, which is enough because the generated names
        // contain neither.
        for (const QString &part : call.mid(blank + 1).split(u','))
            arguments << part.trimmed().mid(1).chopped(1);
        QString key = procedure + u'|' + arguments.value(0);
        // The index name is the fourth argument of sp_statistics. The other procedures are told
        // apart by the table alone, whatever further arguments they get.
        if (procedure == u"sp_statistics")
            key += u'|' + arguments.value(3);
        // An unknown key gives a default TQueryRows, without columns or rows. This is how the last
        // table answers that it has no foreign keys.
        return m_procedures.value(key);
    }

private:
    // Held by reference, so the module must outlive the catalog. BM_MssqlBuild declares the module
    // first, and it is therefore destroyed last.
    const Tdma &m_module;
    std::map<TMssqlCatalog, TQueryRows> m_catalog;
    // Keyed by procedure and table, and for sp_statistics by index too, joined with a bar.
    QHash<QString, TQueryRows> m_procedures;
};

// Definitions, catalog and the table list are prepared once, outside the timing. Each round then
// builds a whole model from the same reader.
void BM_MssqlBuild(benchmark::State &state)
{
    const int tables = int(state.range(0));
    TDefinitionStore store;
    store.LoadSystemDefinitions(ShippedDefinitionFile());
    TDefaultDocumentSettings settings;
    settings.DefinitionList = &store.Definitions;
    setDocumentSettings(&settings);
    Tdma module(TMssqlKind::Odbc);
    module.Version = 2;
    TGeneratedCatalog catalog(module, tables);
    module.Session = &catalog;
    TRevBdeMSSQL reader;
    module.LoadSystemTables(reader);
    // The object list also holds the unique and check constraints; only the user tables are chosen
    // for the build.
    for (tSpTable &t : reader.TableRecords)
        t.Selected = t.ObjType == u"U";
    reader.DataModule = &module;
    reader.LoadIndexes = reader.LoadTriggers = reader.LoadProcedures = reader.LoadViews = reader.LoadPermissions = true;
    for (auto _ : state) {
        // Each round needs an empty model, or the tables of the earlier rounds would pile up in
        // it. Creating and freeing the model are part of the measured time.
        std::unique_ptr<TModel> model = NewWizardModel(160, 10);
        reader.Model = model.get();
        reader.Run();
        benchmark::DoNotOptimize(model->Relations.Count());
        // The model is freed at the end of the round, so the reader must not keep a pointer to it.
        reader.Model = nullptr;
    }
    // Gives the table count as the N against which the linear fit set up by Complexity is made.
    state.SetComplexityN(tables);
    // The settings are a local object; the global pointer to them is cleared before they go.
    setDocumentSettings(nullptr);
}

} // namespace

BENCHMARK(BM_MssqlBuild)->Arg(500)->Arg(1000)->Arg(2000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
