/*
 * Reads schema rowsets into flat record lists and turns the marked tables into a model. The
 * loading methods append rows as the source delivers them; Run then links records to the objects
 * it creates and uses those links to resolve keys, constraints and indexes by name. Run's steps
 * depend on each other: attributes need entities, relations need the primary key flags, and
 * indexes need the constraint names gathered just before. Rows that refer to unmarked tables drop
 * out on the way.
 */
#include "wizards/RevAdoU2.h"

#include "wizards/wizard_common.h"

#include "document/model.h"
#include "model/fields.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_types.h"
#include "model/tools.h"

#include <algorithm>
#include <QSet>

#include <map>

namespace {

// Joins the three name parts into one hash key. The separator keeps the parts apart: without it,
// catalog "ab" with schema "c" and catalog "a" with schema "bc" would give the same key.
QString key3(const QString &catalog, const QString &schema, const QString &name)
{
    return NameKey(catalog) + QChar(0x1F) + NameKey(schema) + QChar(0x1F) + NameKey(name);
}

} // namespace

void tRevAdo::log(const QString &text)
{
    if (OnLog)
        OnLog(text);
}

// Empties the records but leaves Model and OnLog as they are. The loading methods only append, so
// a second login without this call would double every row.
void tRevAdo::Clear()
{
    Tables.clear();
    Columns.clear();
    PrimaryKeys.clear();
    ForeignKeys.clear();
    TableConstraints.clear();
    Indexes.clear();
}

// An unsupported rowset is not caught here, unlike in LoadSchemaRowsets: without tables there is
// nothing to build, so the error goes to the caller. Each table read starts out marked, because
// Selected defaults to true.
void tRevAdo::LoadTables(IAdoSchemaSource &source)
{
    log(QStringLiteral("Načítám AdoTables"));
    TBreather breather;
    TRowReader row(source.OpenSchema(QStringLiteral("Tables")), false, QStringLiteral("AdoTables"));
    while (row.Next()) {
        TAdoTable t;
        t.TABLE_CATALOG = row.Text("TABLE_CATALOG");
        t.TABLE_SCHEMA = row.Text("TABLE_SCHEMA");
        t.TABLE_NAME = row.Text("TABLE_NAME");
        t.TABLE_TYPE = row.Text("TABLE_TYPE");
        t.DESCRIPTION = row.Text("DESCRIPTION");
        Tables.push_back(t);
        breather.Breathe();
    }
}

void tRevAdo::LoadSchemaRowsets(IAdoSchemaSource &source)
{
    TBreather breather;
    // Shared loop for the five rowsets, with the callback storing one row. Only the opening is
    // inside the try, so an error while stepping through rows leaves this method, and the rows
    // stored up to then stay until Clear.
    auto read = [&](const char *schema, auto &&each) {
        const QString name = QString::fromLatin1(schema);
        log(QStringLiteral("Načítám Ado") + name);
        TQueryRows rows;
        try {
            rows = source.OpenSchema(name);
        } catch (const ERowsetNotSupported &e) {
            log(e.message());
            return;
        }
        TRowReader row(std::move(rows), false, QStringLiteral("Ado") + name);
        while (row.Next()) {
            each(row);
            breather.Breathe();
        }
    };
    read("Columns", [this](const TRowReader &r) {
        TAdoColumn c;
        c.TABLE_CATALOG = r.Text("TABLE_CATALOG");
        c.TABLE_SCHEMA = r.Text("TABLE_SCHEMA");
        c.TABLE_NAME = r.Text("TABLE_NAME");
        c.COLUMN_NAME = r.Text("COLUMN_NAME");
        c.ORDINAL_POSITION = r.Int("ORDINAL_POSITION");
        c.COLUMN_HASDEFAULT = r.Flag("COLUMN_HASDEFAULT");
        c.COLUMN_DEFAULT = r.Text("COLUMN_DEFAULT");
        c.COLUMN_FLAGS = r.Int("COLUMN_FLAGS");
        c.IS_NULLABLE = r.Flag("IS_NULLABLE");
        c.DATA_TYPE = r.Int("DATA_TYPE");
        c.CHARACTER_MAXIMUM_LENGTH = r.Int("CHARACTER_MAXIMUM_LENGTH");
        c.CHARACTER_OCTET_LENGTH = r.Int("CHARACTER_OCTET_LENGTH");
        c.NUMERIC_PRECISION = r.Int("NUMERIC_PRECISION");
        c.NUMERIC_SCALE = r.Int("NUMERIC_SCALE");
        c.DATETIME_PRECISION = r.Int("DATETIME_PRECISION");
        Columns.push_back(c);
    });
    read("PrimaryKeys", [this](const TRowReader &r) {
        PrimaryKeys.push_back({r.Text("TABLE_CATALOG"), r.Text("TABLE_SCHEMA"), r.Text("TABLE_NAME"), r.Text("COLUMN_NAME"),
                               r.Int("ORDINAL"), r.Text("PK_NAME")});
    });
    read("ForeignKeys", [this](const TRowReader &r) {
        TAdoForeignKey k;
        k.PK_TABLE_CATALOG = r.Text("PK_TABLE_CATALOG");
        k.PK_TABLE_SCHEMA = r.Text("PK_TABLE_SCHEMA");
        k.PK_TABLE_NAME = r.Text("PK_TABLE_NAME");
        k.PK_COLUMN_NAME = r.Text("PK_COLUMN_NAME");
        k.FK_TABLE_CATALOG = r.Text("FK_TABLE_CATALOG");
        k.FK_TABLE_SCHEMA = r.Text("FK_TABLE_SCHEMA");
        k.FK_TABLE_NAME = r.Text("FK_TABLE_NAME");
        k.FK_COLUMN_NAME = r.Text("FK_COLUMN_NAME");
        k.ORDINAL = r.Int("ORDINAL");
        k.UPDATE_RULE = r.Text("UPDATE_RULE");
        k.DELETE_RULE = r.Text("DELETE_RULE");
        k.PK_NAME = r.Text("PK_NAME");
        k.FK_NAME = r.Text("FK_NAME");
        ForeignKeys.push_back(k);
    });
    read("TableConstraints", [this](const TRowReader &r) {
        TableConstraints.push_back({r.Text("CONSTRAINT_CATALOG"), r.Text("CONSTRAINT_SCHEMA"), r.Text("CONSTRAINT_NAME"),
                                    r.Text("TABLE_CATALOG"), r.Text("TABLE_SCHEMA"), r.Text("TABLE_NAME"),
                                    r.Text("CONSTRAINT_TYPE"), r.Text("DESCRIPTION")});
    });
    read("Indexes", [this](const TRowReader &r) {
        TAdoIndex x;
        x.TABLE_CATALOG = r.Text("TABLE_CATALOG");
        x.TABLE_SCHEMA = r.Text("TABLE_SCHEMA");
        x.TABLE_NAME = r.Text("TABLE_NAME");
        x.INDEX_CATALOG = r.Text("INDEX_CATALOG");
        x.INDEX_SCHEMA = r.Text("INDEX_SCHEMA");
        x.INDEX_NAME = r.Text("INDEX_NAME");
        x.PRIMARY_KEY = r.Flag("PRIMARY_KEY");
        x.UNIQUE = r.Flag("UNIQUE");
        x.CLUSTERED = r.Flag("CLUSTERED");
        x.ORDINAL_POSITION = r.Int("ORDINAL_POSITION");
        x.COLUMN_NAME = r.Text("COLUMN_NAME");
        Indexes.push_back(x);
    });
}

// Item i belongs to Tables[i], so the list can be matched to the records by index. The arg call
// with three texts fills all places in one pass, so a name that contains "%2" is not itself
// replaced.
QStringList tRevAdo::TableItems() const
{
    QStringList items;
    for (const TAdoTable &t : Tables)
        items << QStringLiteral("%1.%2.%3").arg(t.TABLE_CATALOG, t.TABLE_SCHEMA, t.TABLE_NAME);
    return items;
}

// Needs Model to be set and adds to whatever it already holds. The local maps keep pointers into
// Tables, Columns and the other record lists, so none of these may grow or be reordered once the
// maps are filled.
void tRevAdo::Run()
{
    TModel &m = *Model;
    // 1. Links of an earlier run go.
    for (TAdoTable &t : Tables)
        t.Entity = nullptr;
    for (TAdoColumn &c : Columns)
        c.Attribute = nullptr;

    // 2. Columns by catalog, schema and position; within one table they
    // follow their positions (the sort keeps the order of equals).
    std::stable_sort(Columns.begin(), Columns.end(), [](const TAdoColumn &a, const TAdoColumn &b) {
        // The table name takes no part in the comparison, so columns of different tables in one
        // schema lie mixed: all first positions, then all second ones. Grouping by table in step 4
        // separates them again and keeps their order.
        if (a.TABLE_CATALOG != b.TABLE_CATALOG)
            return a.TABLE_CATALOG < b.TABLE_CATALOG;
        if (a.TABLE_SCHEMA != b.TABLE_SCHEMA)
            return a.TABLE_SCHEMA < b.TABLE_SCHEMA;
        return a.ORDINAL_POSITION < b.ORDINAL_POSITION;
    });

    // 3. Entities.
    std::vector<TAdoTable *> selected;
    // Names that give the same key collect in one list in table order, and firstSelected looks at
    // the front one alone.
    QHash<QString, std::vector<TAdoTable *>> tablesByKey;  // every table, for the constraints
    for (size_t i = 0; i < Tables.size(); ++i) {
        TAdoTable &t = Tables[i];
        tablesByKey[key3(t.TABLE_CATALOG, t.TABLE_SCHEMA, t.TABLE_NAME)].push_back(&t);
        if (!t.Selected)
            continue;
        TEntity *e = m.AddEntity();
        e->SetName(t.TABLE_NAME);
        e->TABLENAME = t.TABLE_NAME;
        e->DESCRIPTION = TextToLines(t.DESCRIPTION);
        const int n = int(i);
        // The place on the diagram follows the index in the full table list, so unmarked tables
        // leave gaps. Index 12 gives x = 2 * 60 + 60 = 180 and y = 240.
        e->POSITION = QPoint((n % 10) * 60 + 60, n * 20);
        t.Entity = e;
        selected.push_back(&t);
    }

    // 4. Attributes.
    QHash<QString, std::vector<TAdoColumn *>> columnsOf;
    // Filled after the sort, because sorting moves the records and pointers taken earlier would
    // then refer to other columns.
    for (TAdoColumn &c : Columns)
        columnsOf[key3(c.TABLE_CATALOG, c.TABLE_SCHEMA, c.TABLE_NAME)].push_back(&c);
    for (TAdoTable *t : selected) {
        // A table without column rows gets an empty list from value, and so an entity without
        // attributes.
        for (TAdoColumn *c : columnsOf.value(key3(t->TABLE_CATALOG, t->TABLE_SCHEMA, t->TABLE_NAME))) {
            TAttribute *a = m.Attributes.AddNewItem();
            a->ENTITYID = t->Entity->ID();
            a->SetName(c->COLUMN_NAME);
            a->COLNAME = c->COLUMN_NAME;
            a->NOTNULL = !c->IS_NULLABLE;
            if (c->COLUMN_HASDEFAULT)
                a->DEFAULT = c->COLUMN_DEFAULT;
            // The code from the rowset is used directly as the id of a model data type. A maximum
            // length of 40 is taken over when the type has a length and becomes 0 when it has
            // none.
            if (const TDataType *type = m.FindDataType(c->DATA_TYPE)) {
                a->DATATYPEID = c->DATA_TYPE;
                a->LENGTH = type->LLENGTH ? c->CHARACTER_MAXIMUM_LENGTH : 0;
                a->DECIMAL = type->LDECIMAL ? c->NUMERIC_PRECISION : 0;
            } else {
                // A code the model does not know falls back to type 8 with length 10, so the
                // column is kept rather than lost.
                a->DATATYPEID = 8;
                a->LENGTH = 10;
            }
            // These two types take both values from the numeric fields, replacing what was set
            // above: precision 10 and scale 2 give LENGTH 10 and DECIMAL 2.
            if (a->DATATYPEID == 14 || a->DATATYPEID == 131) {
                a->LENGTH = c->NUMERIC_PRECISION;
                a->DECIMAL = c->NUMERIC_SCALE;
            }
            c->Attribute = a;
        }
    }
    // Finds the attribute made for a column of the table, or null. It compares the name in the
    // column record, not the attribute's own name, because step 6 may rename attributes and the
    // index step still has to find them.
    auto columnAttribute = [&columnsOf](const TAdoTable &t, const QString &column) -> TAttribute * {
        for (TAdoColumn *c : columnsOf.value(key3(t.TABLE_CATALOG, t.TABLE_SCHEMA, t.TABLE_NAME)))
            if (c->Attribute && SameTextTrimmed(c->COLUMN_NAME, column))
                return c->Attribute;
        return nullptr;
    };
    // Returns the first table with this name if it is marked, else null. Callers may therefore use
    // its Entity without a check, since step 3 gave every marked table one.
    auto firstSelected = [&tablesByKey](const QString &catalog, const QString &schema, const QString &name) -> TAdoTable * {
        const auto it = tablesByKey.constFind(key3(catalog, schema, name));
        if (it == tablesByKey.cend() || !it->front()->Selected)
            return nullptr;
        return it->front();
    };

    // 5. Primary keys.
    for (const TAdoPrimaryKey &k : PrimaryKeys) {
        TAdoTable *t = firstSelected(k.TABLE_CATALOG, k.TABLE_SCHEMA, k.TABLE_NAME);
        if (!t)
            continue;
        // A composite key comes as one row per column; each row writes the constraint name again
        // and marks its own attribute. The flags must be complete before step 6, which counts them
        // and tests them.
        t->Entity->PKCONSTRAINT = k.PK_NAME;
        if (TAttribute *a = columnAttribute(*t, k.COLUMN_NAME))
            a->SetPK(true);
    }

    // 6. Relations, for every ordered pair of selected tables: the rows
    // are grouped by their parent, then by their child in table order.
    QHash<QString, size_t> position;
    // Maps a table to its place among the marked ones. A foreign key whose child is not in this
    // map is passed over without a log line.
    for (size_t i = 0; i < selected.size(); ++i)
        position.insert(key3(selected[i]->TABLE_CATALOG, selected[i]->TABLE_SCHEMA, selected[i]->TABLE_NAME), i);
    QHash<QString, std::vector<const TAdoForeignKey *>> byParent;
    for (const TAdoForeignKey &k : ForeignKeys)
        byParent[key3(k.PK_TABLE_CATALOG, k.PK_TABLE_SCHEMA, k.PK_TABLE_NAME)].push_back(&k);
    // Compares COLNAME, which stays the database's name even after an attribute is renamed by a
    // relation. A column that is not found gives an empty list, which later shows up as too few
    // parents or childs.
    auto entityAttributes = [&m](const TEntity *e, const QString &colname) {
        std::vector<TAttribute *> found;
        for (TAttribute *a : m.Attributes.EntityAttributes(e->ID()))
            if (a->COLNAME == colname)
                found.push_back(a);
        return found;
    };
    // Translates a referential rule to the model's action code. Any other text, an empty one
    // included, gives 2.
    auto action = [](const QString &rule) -> quint8 {
        if (SameTextTrimmed(rule, QStringLiteral("CASCADE")))
            return 3;
        if (SameTextTrimmed(rule, QStringLiteral("SET NULL")))
            return 1;
        if (SameTextTrimmed(rule, QStringLiteral("SET DEFAULT")))
            return 4;
        return 2;
    };
    for (TAdoTable *p : selected) {
        TEntity *parent = p->Entity;
        // An ordered map, so that relations are created in the order of the child tables; a hash
        // would give no fixed order.
        std::map<size_t, std::vector<const TAdoForeignKey *>> children;
        for (const TAdoForeignKey *k : byParent.value(key3(p->TABLE_CATALOG, p->TABLE_SCHEMA, p->TABLE_NAME))) {
            const auto at = position.constFind(key3(k->FK_TABLE_CATALOG, k->FK_TABLE_SCHEMA, k->FK_TABLE_NAME));
            if (at != position.cend())
                children[*at].push_back(k);
        }
        const int keyCount = m.Attributes.CountPK(parent->ID());
        for (const auto &[at, rows] : children) {
            TEntity *child = selected[at]->Entity;
            std::vector<std::vector<const TAdoForeignKey *>> groups;
            QHash<QString, size_t> group;
            for (const TAdoForeignKey *k : rows) {
                // Rows with the same constraint name form one relation. Rows for FK1, FK2, FK1
                // give two groups, FK1 with two rows and FK2 with one, in order of first
                // appearance. The hash stores indexes rather than pointers because groups may
                // reallocate while it grows.
                const QString g = k->PK_TABLE_CATALOG + k->PK_TABLE_SCHEMA + k->PK_TABLE_NAME + k->FK_NAME;
                const auto it = group.constFind(g);
                if (it == group.cend()) {
                    group.insert(g, groups.size());
                    groups.push_back({k});
                } else {
                    groups[*it].push_back(k);
                }
            }
            for (const auto &members : groups) {
                std::vector<TAttribute *> parents, childs;
                for (const TAdoForeignKey *k : members) {
                    for (TAttribute *a : entityAttributes(parent, k->PK_COLUMN_NAME))
                        parents.push_back(a);
                    for (TAttribute *a : entityAttributes(child, k->FK_COLUMN_NAME))
                        childs.push_back(a);
                }
                const bool allParentsKeys = std::all_of(parents.begin(), parents.end(), [](const TAttribute *a) { return a->PK; });
                // An attribute can refer to one parent attribute only, so a column already used by
                // an earlier relation rules out a later one.
                const bool noneMigrated = std::none_of(childs.begin(), childs.end(), [](const TAttribute *a) { return a->ATTRFKID != 0; });
                // Child columns must lie all inside or all outside the child's primary key,
                // because the relation type is taken from the first of them.
                const bool sameKeyFlag = childs.empty() || std::all_of(childs.begin(), childs.end(), [&childs](const TAttribute *a) {
                                             return a->PK == childs.front()->PK;
                                         });
                // A relation has to cover the parent's whole primary key. With a two-column key, a
                // foreign key on both columns gives 2 parents, 2 childs and keyCount 2 and passes;
                // one on a single column gives 1 against 2 and is logged and left out. Past this
                // check both lists are non-empty and equally long, which the front and index
                // accesses below rely on.
                if (parents.empty() || parents.size() != childs.size() || !allParentsKeys || int(parents.size()) != keyCount
                    || !noneMigrated || !sameKeyFlag) {
                    log(QStringLiteral("Cizí klíč %1 tabulky %2 na tabulku %3 nelze převést na relaci")
                            .arg(members.front()->FK_NAME, child->Name(), parent->Name()));
                    continue;
                }
                TRelace *r = m.Relations.AddRelation(parent->ID(), child->ID());
                r->SetName(members.front()->FK_NAME);
                r->FKCONSTRAINT = members.front()->FK_NAME;
                r->PARENTUPDATEINTEGRITY = action(members.back()->UPDATE_RULE);
                r->PARENTDELETEINTEGRITY = action(members.back()->DELETE_RULE);
                // Child columns inside the child's own primary key make the relation type 0 and
                // the child dependent; otherwise the type is 1.
                if (childs.front()->PK) {
                    r->TYPE = 0;
                    child->DEPENDENT = true;
                } else {
                    r->TYPE = 1;
                }
                // Both lists were filled from the same rows, so equal positions form a pair.
                for (size_t j = 0; j < childs.size(); ++j) {
                    TAttribute *c = childs[j];
                    c->ATTRFKID = parents[j]->ID();
                    c->RELATIONFKID = r->ID();
                    c->ENTITYFKID = parent->ID();
                    // For a child column CUST_ID that refers to ID, the role name becomes CUST_ID
                    // and the attribute takes the parent attribute's name, while COLNAME keeps
                    // CUST_ID.
                    if (c->COLNAME != parents[j]->COLNAME) {
                        c->ROLENAME = c->COLNAME;
                        c->SetName(parents[j]->Name());
                    }
                }
            }
        }
    }

    // 7. Unique constraints.
    QHash<QString, std::vector<const TAdoIndex *>> indexesByName;
    // The key combines the table's names and the index's names, with a separator of its own
    // between the two triples. Unique constraints look up their columns here under the
    // constraint's name.
    for (const TAdoIndex &x : Indexes)
        indexesByName[key3(x.TABLE_CATALOG, x.TABLE_SCHEMA, x.TABLE_NAME) + QChar(0x1E)
                      + key3(x.INDEX_CATALOG, x.INDEX_SCHEMA, x.INDEX_NAME)]
            .push_back(&x);
    QSet<QString> constraintNames;
    for (const TAdoTableConstraint &c : TableConstraints) {
        // Gathered before the filter on the type and for unmarked tables too, so that step 8
        // recognises the index behind any listed constraint, not just a unique one.
        constraintNames.insert(key3(c.CONSTRAINT_CATALOG, c.CONSTRAINT_SCHEMA, c.CONSTRAINT_NAME));
        if (!SameTextTrimmed(c.CONSTRAINT_TYPE, QStringLiteral("unique")))
            continue;
        TAdoTable *t = firstSelected(c.TABLE_CATALOG, c.TABLE_SCHEMA, c.TABLE_NAME);
        if (!t)
            continue;
        const auto members = indexesByName.value(key3(c.TABLE_CATALOG, c.TABLE_SCHEMA, c.TABLE_NAME) + QChar(0x1E)
                                                 + key3(c.CONSTRAINT_CATALOG, c.CONSTRAINT_SCHEMA, c.CONSTRAINT_NAME));
        if (members.empty()) {
            // Without its columns the constraint would be an empty key.
            log(QStringLiteral("Unikátní omezení %1 tabulky %2 nemá sloupce, vynechávám ho").arg(c.CONSTRAINT_NAME, c.TABLE_NAME));
            continue;
        }
        // A constraint on one column becomes a flag and a name on the attribute; two or more
        // columns need an alternate key with its own items.
        if (members.size() == 1) {
            for (TAttribute *a : m.Attributes.EntityAttributes(t->Entity->ID()))
                if (a->Name() == members.front()->COLUMN_NAME) {
                    a->UNIQUE = true;
                    a->UNIQUECONSTRAINT = c.CONSTRAINT_NAME;
                    break;
                }
            continue;
        }
        TAlterKey *key = m.AlterKeys.AddNewItem();
        key->ENTITYID = t->Entity->ID();
        key->SetName(c.CONSTRAINT_NAME);
        key->ALTERKEYNAME = c.CONSTRAINT_NAME;
        for (const TAdoIndex *x : members)
            for (TAttribute *a : m.Attributes.EntityAttributes(t->Entity->ID()))
                if (SameTextTrimmed(a->Name(), x->COLUMN_NAME)) {
                    TAlterKeyItem *item = m.AlterKeyItems.AddNewItem();
                    item->ALTERKEYID = key->ID();
                    item->ATTRIBUTEID = a->ID();
                    item->SetName(a->Name());
                }
    }

    // 8. Indexes.
    QHash<QString, std::vector<const TAdoIndex *>> indexesOf;
    for (const TAdoIndex &x : Indexes)
        indexesOf[key3(x.TABLE_CATALOG, x.TABLE_SCHEMA, x.TABLE_NAME)].push_back(&x);
    for (TAdoTable *t : selected) {
        std::vector<std::vector<const TAdoIndex *>> groups;
        QHash<QString, size_t> group;
        for (const TAdoIndex *x : indexesOf.value(key3(t->TABLE_CATALOG, t->TABLE_SCHEMA, t->TABLE_NAME))) {
            // Gathers the rows of one index, one row per column, keeping the order in which
            // indexes first appear and the order of rows within each.
            const QString g = QStringLiteral("%1 %2 %3 %4 %5 %6")
                                  .arg(x->TABLE_CATALOG, x->TABLE_SCHEMA, x->TABLE_NAME, x->INDEX_CATALOG, x->INDEX_SCHEMA,
                                       x->INDEX_NAME);
            const auto it = group.constFind(g);
            if (it == group.cend()) {
                group.insert(g, groups.size());
                groups.push_back({x});
            } else {
                groups[*it].push_back(x);
            }
        }
        for (const auto &members : groups) {
            const TAdoIndex *first = members.front();
            // An index that carries a constraint's name is already represented by that constraint,
            // and adding it here would define it twice.
            if (constraintNames.contains(key3(first->INDEX_CATALOG, first->INDEX_SCHEMA, first->INDEX_NAME)))
                continue;
            TIndex *index = m.Indexes.AddNewItem();
            index->ENTITYID = t->Entity->ID();
            index->SetName(first->INDEX_NAME);
            index->UNIQUE = first->UNIQUE;
            // Counts only the columns that were found, so Ord has no gaps: if the second of three
            // columns is unknown, the other two get 0 and 1.
            int ordinal = 0;
            for (const TAdoIndex *x : members)
                if (TAttribute *a = columnAttribute(*t, x->COLUMN_NAME)) {
                    TIndex_item *item = m.IndexItems.AddNewItem();
                    item->INDEXID = index->ID();
                    item->ATTRIBUTEID = a->ID();
                    item->SetName(x->COLUMN_NAME);
                    item->Ord = ordinal++;
                }
        }
    }
}
