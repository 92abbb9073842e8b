// The model build from a schema: twenty-four steps in a fixed order over a
// model already created and bound.  Every lookup of the build goes through
// hashes of names in the schema's one name rule (TSchema::NameKey), so the
// build stays linear in the size of the schema.

#include "connections/schema_build.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "generation/strfce.h"
#include "model/fields.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_submodel.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/struct_users.h"
#include "model/tools.h"

#include <unordered_map>

// Every part is normalised on its own and the parts are joined by the control character 0x1F.
// Without a separator, ("ab", "c") and ("a", "bc") would share a key.
QString TSchemaBuild::key3(const QString &a, const QString &b, const QString &c) const
{
    return S.NameKey(a) + QChar(0x1F) + S.NameKey(b) + QChar(0x1F) + S.NameKey(c);
}

// Several selected tables may share one full name, and then all of them are returned in list
// order. Tables that are not selected are never entered in the hash, so an item that refers to one
// finds an empty list and is passed over.
std::vector<TSchemaTables *> TSchemaBuild::TablesOf(const QString &catalog, const QString &schema, const QString &table) const
{
    const auto it = Tables.constFind(key3(catalog, schema, table));
    return it == Tables.cend() ? std::vector<TSchemaTables *>() : *it;
}

TSchemaTables *TSchemaBuild::FirstTable(const QString &catalog, const QString &schema, const QString &table) const
{
    // Where only one table can be used, as for a permission or a placement, the first in list
    // order wins.
    const auto it = Tables.constFind(key3(catalog, schema, table));
    return it == Tables.cend() || it->empty() ? nullptr : it->front();
}

const std::vector<TSchemaColumns *> &TSchemaBuild::ColumnsNamed(TSchemaTables *table, const QString &name) const
{
    // Gives the "nothing found" case an object to refer to, since the method returns a reference.
    // Other results point into ColumnsByName, so they must not be held while step 6 is still
    // adding columns.
    static const std::vector<TSchemaColumns *> none;
    const auto t = ColumnsByName.find(table);
    if (t == ColumnsByName.end())
        return none;
    const auto c = t->second.constFind(S.NameKey(name));
    return c == t->second.cend() ? none : *c;
}

TSchemaColumns *TSchemaBuild::FirstColumn(TSchemaTables *table, const QString &name) const
{
    // Step 6 fills the vectors in ordinal order, so of several columns with one name this is the
    // one sorted first.
    const auto &columns = ColumnsNamed(table, name);
    return columns.empty() ? nullptr : columns.front();
}

namespace {

// Replaces all user variables of the target. Where variables of a second item have to be added, as
// for a single-column unique constraint in step 9, the lines are joined explicitly instead.
void copyVars(TReObj &item, TBase &target) { target.UserVars.SetLines(item.UserVarLines()); }

// Items of one list bucketed by their table, in list order.
template<class T>
QHash<QString, std::vector<T *>> byTable(const TSchemaBuild &b, const TWrkList &list)
{
    QHash<QString, std::vector<T *>> result;
    for (int i = 0; i < list.Count(); ++i) {
        T *item = list.ItemAs<T>(i);
        // List order is kept within each bucket. Since step 3 has sorted these lists, the members
        // of a key or index arrive here in ordinal order.
        result[b.key3(item->TableCatalog, item->TableSchema, item->TableName)].push_back(item);
    }
    return result;
}

// The names of a group in order of first appearance, each with its members.
template<class T>
std::vector<std::vector<T *>> groupByName(const TSchema &s, const std::vector<T *> &items, QString T::*name)
{
    // Groups are kept in a vector and the hash stores only positions, because a hash alone would
    // lose the order. With CaseSensitive off, the names A, B, a give two groups: A with a, then B.
    std::vector<std::vector<T *>> groups;
    QHash<QString, size_t> at;
    for (T *item : items) {
        const QString k = s.NameKey(item->*name);
        auto it = at.constFind(k);
        if (it == at.cend()) {
            at.insert(k, groups.size());
            groups.push_back({item});
        } else {
            groups[*it].push_back(item);
        }
    }
    return groups;
}

} // namespace

void TSchema::BuildModel(TModel &model)
{
    // Each build gets a fresh TSchemaBuild, so no hash entry from an earlier run, which would
    // refer to objects of another model, can be found.
    TSchemaBuild b(*this, model);
    b.Run();
}

void TSchemaBuild::Run()
{
    TSchema &s = S;
    auto list = [&s](TSchema::ListKind k) -> TWrkList & { return s.List(k); };

    // 1. Forget earlier builds.
    for (int k = 0; k < TSchema::lkCount; ++k)
        for (int i = 0; i < list(TSchema::ListKind(k)).Count(); ++i)
            list(TSchema::ListKind(k)).Item(i)->ResetBuildLinks();

    // 2. Key columns first, in key order; the others after them in theirs.
    {
        TWrkList &columns = list(TSchema::lkColumns);
        // The first column of each key: filled from the back, so that an
        // earlier column overwrites a later one.
        QHash<QString, TSchemaColumns *> first;
        for (int i = columns.Count() - 1; i >= 0; --i) {
            auto *c = columns.ItemAs<TSchemaColumns>(i);
            // Moves all columns behind the key range before the key columns are pulled back. Take
            // id 1, name 2, code 3 and a key on code with ordinal 1: the columns become 1001, 1002
            // and 1, so sorting gives code, id, name. This holds as long as key ordinals stay
            // below the shifted values.
            c->Ordinal += 1000;
            first.insert(key3(c->TableCatalog, c->TableSchema, c->TableName) + QChar(0x1F) + s.NameKey(c->ColumnName), c);
        }
        const TWrkList &keys = list(TSchema::lkPrimaryKeys);
        for (int i = 0; i < keys.Count(); ++i) {
            auto *k = keys.ItemAs<TSchemaPrimaryKeys>(i);
            // A key item whose column is not in the list changes nothing, as value() gives a null
            // pointer then.
            if (TSchemaColumns *c = first.value(key3(k->TableCatalog, k->TableSchema, k->TableName) + QChar(0x1F) + s.NameKey(k->ColumnName)))
                c->Ordinal = k->Ordinal;
        }
    }

    // 3. Sort by ordinal.
    for (auto k : {TSchema::lkPrimaryKeys, TSchema::lkForeignKeys, TSchema::lkColumns, TSchema::lkUniqueConstraints,
                   TSchema::lkIndexes})
        list(k).SortByOrdinal();

    // 4. Dictionary types.
    {
        const TWrkList &dicts = list(TSchema::lkDictTypes);
        for (int i = 0; i < dicts.Count(); ++i) {
            auto *d = dicts.ItemAs<TSchemaDictTypes>(i);
            qint32 typeId = d->DataType;
            // An unknown data type is not fatal: it is logged and replaced by the model's default.
            // The item in the schema keeps its original DataType; only the model's type gets the
            // substitute.
            if (!M.FindDataType(typeId)) {
                s.LogMessage(QStringLiteral("Slovníkový typ %1 má neznámý datový typ %2").arg(d->DictTypeName).arg(d->DataType));
                s.LogMessage(QStringLiteral("Nahrazuji ho defaultním"));
                typeId = M.GetDefaultDataTypeId();
            }
            TDictType *t = M.DictTypes.AddNewItem();
            t->SetName(d->DictTypeName);
            t->DICTNAME = d->DictTypeName;
            t->DATATYPEID = typeId;
            t->LENGTH = d->Length;
            t->DECIMAL = d->Decimal;
            t->DEFAULT = d->Default;
            t->CHECK = d->Check;
            t->USERDATATYPE = d->UserDataType;
            t->DESCRIPTION = d->Description;
            t->DEF = d->Def;
            t->DEF2 = d->Def2;
            copyVars(*d, *t);
            d->Built = t;
            // The first dictionary type of a name is the one that columns find. Later ones of the
            // same name still become types in the model, but no column refers to them by name.
            if (!DictByName.contains(s.NameKey(d->DictTypeName)))
                DictByName.insert(s.NameKey(d->DictTypeName), d);
        }
    }

    // 5. Entities.
    {
        const TWrkList &tables = list(TSchema::lkTables);
        int n = 0;
        for (int i = 0; i < tables.Count(); ++i) {
            auto *t = tables.ItemAs<TSchemaTables>(i);
            // Skipped tables enter neither Selected nor Tables. This is what keeps their columns,
            // keys, checks, triggers and permissions out of the model without further tests in
            // later steps.
            if (!t->Selected)
                continue;
            ++n;
            Selected.push_back(t);
            Tables[key3(t->TableCatalog, t->TableSchema, t->TableName)].push_back(t);
            TEntity *e = M.Entities.AddNewItem();
            e->SetName(t->TableName);
            e->TABLENAME = t->TableName;
            // Zero counts as "no coordinate", separately for X and Y. Tables without a position
            // are staggered in columns 70 apart: n = 1 goes to (70, 10), n = 10 to (0, 100) and n
            // = 11 to (70, 110). n counts selected tables only and is already raised for the
            // current one.
            e->POSITION = QPoint(t->X != 0 ? t->X : (n % 10) * 70, t->Y != 0 ? t->Y : n * 10);
            if (t->Color != 0)
                e->COLOR = t->Color;
            e->STORAGE = TextToLines(t->Storage);
            e->DESCRIPTION = TextToLines(t->Description);
            e->USERTRIGGER = TextToLines(t->Others);
            copyVars(*t, *e);
            t->Built = e;
        }
    }

    // 6. Attributes.
    {
        const TWrkList &tables = list(TSchema::lkTables);
        // Clears the link lists of all tables, selected or not, because t->Columns is appended to
        // below.
        for (int i = 0; i < tables.Count(); ++i)
            tables.Item(i)->ClearLinkLists();
        const TWrkList &columns = list(TSchema::lkColumns);
        for (int i = 0; i < columns.Count(); ++i) {
            auto *c = columns.ItemAs<TSchemaColumns>(i);
            // One column item makes an attribute in each selected table of its full name, and none
            // when no such table is selected.
            for (TSchemaTables *t : TablesOf(c->TableCatalog, c->TableSchema, c->TableName)) {
                TAttribute *a = M.Attributes.AddNewItem();
                a->SetName(c->ColumnName);
                a->COLNAME = c->ColumnName;
                a->LENGTH = c->Length;
                a->DECIMAL = c->Decimal;
                a->NOTNULL = !c->Nullable;
                a->DEF = c->Def;
                a->DEF2 = c->Def2;
                a->USERDATATYPE = c->UserDataType;
                a->DEFAULTCONSTRAINT = c->DefaultConstraintName;
                a->DESCRIPTION = c->Description;
                a->OVERRIDECHECK = c->OverrideCheck;
                a->OVERRIDEDEFAULT = c->OverrideDefault;
                // With the example of step 2, code gets 51 and id gets 1051. Step 8 later
                // overwrites the value for key attributes with the plain key ordinal.
                a->Ord = c->Ordinal + 50;
                copyVars(*c, *a);
                // With several matching tables only the last attribute remains here. AttributeOf,
                // filled below, keeps one for every pair of table and column, and columnAttribute
                // reads it from there.
                c->Built = a;
                // A nonzero DataType takes precedence. Zero means the column is typed by a
                // dictionary type, which must then be named and must exist, otherwise the whole
                // build stops.
                if (c->DataType != 0) {
                    if (M.FindDataType(c->DataType)) {
                        a->DATATYPEID = c->DataType;
                    } else {
                        s.LogMessage(QStringLiteral("Atribut %1 v entitě %2 má neznámý datový typ %3.")
                                         .arg(c->ColumnName, t->TableName)
                                         .arg(c->DataType));
                        s.LogMessage(QStringLiteral("Nahrazuji ho defaultním"));
                        a->DATATYPEID = M.GetDefaultDataTypeId();
                    }
                } else {
                    if (IsBlank(c->DictTypeName))
                        throw ERVFatalError(0, s, QStringLiteral("Atribut %1 v entitě %2 nemá zadán datový typ").arg(c->ColumnName, t->TableName));
                    TSchemaDictTypes *d = DictByName.value(s.NameKey(c->DictTypeName));
                    if (!d)
                        throw ERVFatalError(0, s, QStringLiteral("Nenašel jsem slovníkový typ %1").arg(c->DictTypeName));
                    // A data type id of 0 marks the attribute as typed through its dictionary
                    // type; step 21 relies on this and leaves such attributes alone.
                    a->DATATYPEID = 0;
                    // Built is set for every dictionary type found here, because step 4 stored it
                    // before entering the item in DictByName.
                    a->DICTTYPEID = d->Built->ID();
                }
                a->DEFAULT = c->Default;
                a->ENTITYID = t->Built->ID();
                t->Columns.push_back(c);
                AttributeOf[{t, c}] = a;
                ColumnsByName[t][s.NameKey(c->ColumnName)].push_back(c);
            }
        }
    }

    // 7. Indexes.
    {
        const auto members = byTable<TSchemaIndex>(*this, list(TSchema::lkIndexes));
        for (TSchemaTables *t : Selected) {
            const auto it = members.constFind(key3(t->TableCatalog, t->TableSchema, t->TableName));
            if (it == members.cend())
                continue;
            // The script supplies one item per index column, so items sharing an index name within
            // a table form one index. Properties of the index as a whole are taken from the first
            // item of the group.
            for (const auto &group : groupByName(s, *it, &TSchemaIndex::IndexName)) {
                TSchemaIndex *f = group.front();
                TIndex *x = M.Indexes.AddNewItem();
                x->ENTITYID = t->Built->ID();
                x->SetName(f->IndexName);
                x->STORAGE = TextToLines(f->Storage);
                x->CASESENSITIVE = f->CaseSensitive;
                copyVars(*f, *x);
                x->UNIQUE = f->Unique;
                x->FILTER = f->Filter;
                x->DESCENDING = f->DescendingIndex;
                // An index on an expression keeps its text and gets no column items. The early
                // continue also skips the clustered flag and the description.
                if (f->ExprType) {
                    x->STAND = false;
                    x->EXPRESSION = f->Expression;
                    continue;
                }
                x->STAND = true;
                x->CLUSTERED = f->Clustered;
                for (TSchemaIndex *m : group) {
                    // Assigned for every member, so the description of the last one stays.
                    x->DESCRIPTION = m->Description;
                    TSchemaColumns *c = FirstColumn(t, m->ColumnName);
                    // A member naming an unknown column is left out while the index itself stays,
                    // possibly with fewer items than the group has members.
                    if (!c)
                        continue;
                    TIndex_item *item = M.IndexItems.AddNewItem();
                    item->INDEXID = x->ID();
                    item->ATTRIBUTEID = columnAttribute(t, c)->ID();
                    // Only the low eight bits of the ordinal go into the model: 2 stays 2, and
                    // 0x0102 also gives 2.
                    item->Ord = m->Ordinal & 0xFF;
                    item->DESCENDING = m->DescendingColumn;
                    item->SetName(m->ColumnName);
                }
            }
        }
    }

    // 8. Primary keys.
    {
        const auto members = byTable<TSchemaPrimaryKeys>(*this, list(TSchema::lkPrimaryKeys));
        for (TSchemaTables *t : Selected) {
            const auto it = members.constFind(key3(t->TableCatalog, t->TableSchema, t->TableName));
            if (it == members.cend())
                continue;
            t->PrimaryKeys = *it;
            for (TSchemaPrimaryKeys *k : *it) {
                // Every member carries the constraint's name; if they differ, the last one is
                // kept.
                t->Built->PKCONSTRAINT = k->PkName;
                // All columns of that name in the table are marked, not just the first. A name
                // without a column marks nothing and raises no error.
                for (TSchemaColumns *c : ColumnsNamed(t, k->ColumnName)) {
                    TAttribute *a = columnAttribute(t, c);
                    a->SetPK(true);
                    // Replaces the value from step 6, so key attributes are numbered by their
                    // position in the key and stand before the others, whose numbers start above
                    // 1000 for positive ordinals.
                    a->Ord = k->Ordinal;
                }
            }
        }
    }

    // 9. Alternate keys and unique attributes.
    {
        const auto members = byTable<TSchemaUniqueConstraints>(*this, list(TSchema::lkUniqueConstraints));
        for (TSchemaTables *t : Selected) {
            const auto it = members.constFind(key3(t->TableCatalog, t->TableSchema, t->TableName));
            if (it == members.cend())
                continue;
            t->Uniques = *it;
            for (const auto &group : groupByName(s, *it, &TSchemaUniqueConstraints::ConstraintName)) {
                TSchemaUniqueConstraints *f = group.front();
                // A constraint over several columns can only be expressed as an alternate key. One
                // with a single column becomes a flag on the attribute, unless UniqueAsAlterKey
                // asks for a key there too.
                if (group.size() > 1 || s.UniqueAsAlterKey) {
                    TAlterKey *key = M.AlterKeys.AddNewItem();
                    key->SetName(f->ConstraintName);
                    key->ALTERKEYNAME = f->ConstraintName;
                    key->ENTITYID = t->Built->ID();
                    for (TSchemaUniqueConstraints *m : group) {
                        for (TSchemaColumns *c : ColumnsNamed(t, m->ColumnName)) {
                            TAlterKeyItem *item = M.AlterKeyItems.AddNewItem();
                            item->ALTERKEYID = key->ID();
                            item->ATTRIBUTEID = columnAttribute(t, c)->ID();
                            item->Ord = m->Ordinal;
                            item->SetName(m->ColumnName);
                            item->DESCENDING = m->DescendingColumn;
                            key->DESCRIPTION = m->Description;
                        }
                    }
                    copyVars(*f, *key);
                    // Collected by entity id as a lookup beside the model, so that the alternate
                    // keys of a parent table can be found without searching the whole model.
                    AlterKeysOf[t->Built->ID()].push_back(key);
                } else {
                    TSchemaColumns *c = FirstColumn(t, f->ColumnName);
                    // Fatal here, unlike in the alternate key branch, where a member without a
                    // column is merely left out: a single-column constraint has nothing else to
                    // attach to.
                    if (!c)
                        throw ERVFatalError(8, s, QStringLiteral("K položce %1.%2 nelze najít atribut").arg(f->ConstraintName, f->ColumnName));
                    TAttribute *a = columnAttribute(t, c);
                    a->UNIQUE = true;
                    a->UNIQUECONSTRAINT = f->ConstraintName;
                    // Appends to the variables that step 6 copied from the column; SetLines with
                    // the constraint's lines alone would lose those.
                    a->UserVars.SetLines(a->UserVars.GetLines() + f->UserVarLines());
                }
            }
        }
    }

    // 10. Relations, then the key attributes that are also foreign keys.
    BuildRelations();
    // Needs both the key flags from step 8 and the relations just built, so it cannot move before
    // either.
    for (TAttribute *a : M.Attributes)
        if (a->PK && a->IsForeignKey())
            a->SetForcedPK(true);

    // 11. Column checks.
    {
        const TWrkList &checks = list(TSchema::lkColumnChecks);
        for (int i = 0; i < checks.Count(); ++i) {
            auto *k = checks.ItemAs<TSchemaCheckColumnConstraints>(i);
            for (TSchemaTables *t : TablesOf(k->TableCatalog, k->TableSchema, k->TableName))
                for (TSchemaColumns *c : ColumnsNamed(t, k->ColumnName)) {
                    TAttribute *a = columnAttribute(t, c);
                    // One attribute holds one check. When several checks name the same column, the
                    // last in list order replaces the text and the name of the earlier ones.
                    a->CHECK = k->Text;
                    a->CHECKCONSTRAINT = k->ConstraintName;
                }
        }
    }

    // 12. Table checks, as statements after the table.  The names come from
    // the catalog: they are quoted as the target database quotes names.
    {
        // Depends only on the target database, so it is fetched once for all checks.
        const QString delimiter = SqlNameDelimiter(s.DatabaseId);
        const TWrkList &checks = list(TSchema::lkTableChecks);
        for (int i = 0; i < checks.Count(); ++i) {
            auto *k = checks.ItemAs<TSchemaCheckConstraints>(i);
            for (TSchemaTables *t : TablesOf(k->TableCatalog, k->TableSchema, k->TableName)) {
                // A check without a name is left for the server to name:
                // an empty quoted name is no name to any server.
                const QString statement =
                    IsBlank(k->ConstraintName)
                        ? QStringLiteral("alter table %1 add check (%2)%3").arg(SqlQuotedName(k->TableName, delimiter), k->Text, s.Terminator)
                        : QStringLiteral("alter table %1 add constraint %2 check (%3)%4")
                              .arg(SqlQuotedName(k->TableName, delimiter), SqlQuotedName(k->ConstraintName, delimiter), k->Text,
                                   s.Terminator);
                // A reference into the entity, so the changes below act on the model directly. The
                // list may already hold the table's Others text from step 5, and the check
                // statements are placed after it. Both statements are filled by a single arg call,
                // which replaces all markers in one pass: a "%1" inside the check's own text is
                // left as it is.
                QStringList &text = t->Built->USERTRIGGER;
                // Blank content is replaced rather than extended, so that the first statement is
                // not preceded by empty lines.
                if (IsBlank(LinesToText(text)))
                    text = TextToLines(statement);
                else
                    text += TextToLines(statement);
            }
        }
    }

    // 13. Triggers.
    {
        const TWrkList &triggers = list(TSchema::lkTriggers);
        for (int i = 0; i < triggers.Count(); ++i) {
            auto *k = triggers.ItemAs<TSchemaTriggers>(i);
            for (TSchemaTables *t : TablesOf(k->TableCatalog, k->TableSchema, k->TableName)) {
                // One trigger is made for every matching table, each bound to its own entity.
                // Triggers, views and procedures share M.Triggers, and TYPE is what tells them
                // apart.
                TTrigger *g = M.Triggers.AddNewItem();
                g->ENTITYID = t->Built->ID();
                g->SOURCE = TextToLines(k->Text);
                g->ENABLED = true;
                g->TYPE = TTrigger::tTypeTrig;
                g->SetName(k->TriggerName);
            }
        }
    }

    // 14. Text objects.
    {
        const TWrkList &texts = list(TSchema::lkTextObjects);
        for (int i = 0; i < texts.Count(); ++i) {
            auto *k = texts.ItemAs<TSchemaTextObjects>(i);
            TTextObject *o = M.TextObjects.AddNewItem();
            o->SetName(k->TextObjectName);
            o->TYPE = k->TextObjectType;
            o->SOURCE = TextToLines(k->Text);
        }
    }

    // 15, 16. Views and procedures.
    QHash<QString, TSchemaViews *> viewsByName;
    // Both hashes use the bare name, without catalog or schema, because that is how the
    // permissions in step 20 look up views and procedures. Of equal names the first is the one
    // found.
    QHash<QString, TSchemaProcedures *> proceduresByName;
    {
        const TWrkList &views = list(TSchema::lkViews);
        for (int i = 0; i < views.Count(); ++i) {
            auto *k = views.ItemAs<TSchemaViews>(i);
            TTrigger *g = M.Triggers.AddNewItem();
            g->TYPE = TTrigger::tTypeView;
            g->SetName(k->ViewName);
            g->SOURCE = TextToLines(k->Text);
            k->Built = g;
            // A later view of the same name is still added to the model; it just cannot be reached
            // by a permission.
            if (!viewsByName.contains(s.NameKey(k->ViewName)))
                viewsByName.insert(s.NameKey(k->ViewName), k);
        }
        const TWrkList &procedures = list(TSchema::lkProcedures);
        for (int i = 0; i < procedures.Count(); ++i) {
            auto *k = procedures.ItemAs<TSchemaProcedures>(i);
            TTrigger *g = M.Triggers.AddNewItem();
            g->TYPE = TTrigger::tTypeProc;
            g->SetName(k->ProcedureName);
            g->SOURCE = TextToLines(k->Text);
            k->Built = g;
            if (!proceduresByName.contains(s.NameKey(k->ProcedureName)))
                proceduresByName.insert(s.NameKey(k->ProcedureName), k);
        }
    }

    // 17, 18. Users and roles.
    QHash<QString, TSchemaUsers *> usersByName;
    QHash<QString, TSchemaRoles *> rolesByName;
    {
        const TWrkList &users = list(TSchema::lkUsers);
        for (int i = 0; i < users.Count(); ++i) {
            auto *k = users.ItemAs<TSchemaUsers>(i);
            TUser *u = M.DbUsers.AddNewItem();
            u->SetName(k->UserName);
            u->USERNAME = k->UserName;
            u->DESCRIPTION = k->Description;
            u->GENERATE = k->Generate;
            k->Built = u;
            // Users and roles are looked up by catalog, schema and name together, so equal names
            // in different schemas stay separate. Memberships and permissions have to give all
            // three parts the same way.
            const QString key = key3(k->UserCatalog, k->UserSchema, k->UserName);
            if (!usersByName.contains(key))
                usersByName.insert(key, k);
        }
        const TWrkList &roles = list(TSchema::lkRoles);
        for (int i = 0; i < roles.Count(); ++i) {
            auto *k = roles.ItemAs<TSchemaRoles>(i);
            TUserRole *r = M.UserRoles.AddNewItem();
            r->SetName(k->RoleName);
            r->USERROLENAME = k->RoleName;
            r->DESCRIPTION = k->Description;
            r->GENERATE = k->Generate;
            k->Built = r;
            const QString key = key3(k->RoleCatalog, k->RoleSchema, k->RoleName);
            if (!rolesByName.contains(key))
                rolesByName.insert(key, k);
        }
    }

    // 19. Role memberships.
    {
        const TWrkList &memberships = list(TSchema::lkRoleToUsers);
        for (int i = 0; i < memberships.Count(); ++i) {
            auto *k = memberships.ItemAs<TSchemaRoleToUser>(i);
            TSchemaUsers *u = usersByName.value(key3(k->UserCatalog, k->UserSchema, k->UserName));
            TSchemaRoles *r = rolesByName.value(key3(k->RoleCatalog, k->RoleSchema, k->RoleName));
            // A membership whose user or role is not in the schema is dropped without a message;
            // only duplicates are logged.
            if (!u || !r)
                continue;
            try {
                // The exception serves as a logged skip: its constructor writes the message, and
                // the empty handler below moves on to the next membership. The first membership is
                // kept. Throwing before AddNewItem avoids leaving a half-filled item in the model.
                if (M.UserRoleUsers.FindMembership(u->Built->ID(), r->Built->ID()))
                    throw ERVNoFatalError(11, s, QStringLiteral("Duplicitní spojení mezi rolemi a uživateli"));
                TUserRoleUser *m = M.UserRoleUsers.AddNewItem();
                m->USERID = u->Built->ID();
                m->ROLEID = r->Built->ID();
            } catch (const ERVNoFatalError &) {
            }
        }
    }

    // 20. Permissions: the users' first, then the roles'.
    for (auto kind : {TSchema::lkUserPermissions, TSchema::lkRolePermissions}) {
        const bool ofUser = kind == TSchema::lkUserPermissions;
        const TWrkList &permissions = list(kind);
        for (int i = 0; i < permissions.Count(); ++i) {
            // Works for both lists because user and role permissions share TSchemaPermiss as their
            // base. The owner fields are read as a user or as a role depending on ofUser.
            auto *k = static_cast<TSchemaPermiss *>(permissions.Item(i));
            const QString ownerKey = key3(k->OwnerCatalog, k->OwnerSchema, k->OwnerName);
            TBase *owner = nullptr;
            if (ofUser) {
                if (TSchemaUsers *u = usersByName.value(ownerKey))
                    owner = u->Built;
            } else if (TSchemaRoles *r = rolesByName.value(ownerKey)) {
                owner = r->Built;
            }
            if (!owner)
                continue;
            // Set as soon as the owner is known, so it is also set for permissions that are
            // skipped later because their object is missing.
            k->Built = owner;
            TBase *object = nullptr;
            QString duplicate;
            // Tables are searched by full name, procedures and views by name alone. An unknown
            // object type leaves object null and the item is skipped. The text for a duplicate is
            // prepared here because it differs by type.
            switch (k->ObjectType) {
            case TUserPermiss::otEntity:
                if (TSchemaTables *t = FirstTable(k->ObjectCatalog, k->ObjectSchema, k->ObjectName))
                    object = t->Built;
                duplicate = QStringLiteral("Práva pro entitu už existují");
                break;
            case TUserPermiss::otProcedure:
                if (TSchemaProcedures *p = proceduresByName.value(s.NameKey(k->ObjectName)))
                    object = p->Built;
                duplicate = QStringLiteral("Práva pro proceduru už existují");
                break;
            case TUserPermiss::otView:
                if (TSchemaViews *v = viewsByName.value(s.NameKey(k->ObjectName)))
                    object = v->Built;
                duplicate = QStringLiteral("Práva pro pohled už existují");
                break;
            default: break;
            }
            if (!object)
                continue;
            const int ownerType = ofUser ? TUserPermiss::owUser : TUserPermiss::owRole;
            try {
                // A permission is identified by object, owner and the types of both. A second item
                // for the same combination is logged and ignored; its rights are not merged into
                // the first.
                if (M.UserPermissions.FindPermission(object->ID(), owner->ID(), k->ObjectType, ownerType))
                    throw ERVNoFatalError(12, s, duplicate);
                TUserPermiss *p = M.UserPermissions.AddNewItem();
                p->OBJECTID = object->ID();
                p->OWNERID = owner->ID();
                p->OBJECTTYPE = quint8(k->ObjectType);
                p->OWNERTYPE = quint8(ownerType);
                const bool onEntity = k->ObjectType == TUserPermiss::otEntity;
                const bool onView = k->ObjectType == TUserPermiss::otView;
                // Rights are masked by object type, so a flag that does not fit is stored as
                // false. An item for a procedure with Select and Execute set keeps only Execute,
                // while DRI is kept for entities alone.
                p->SetSelect((onEntity || onView) && k->Select);
                p->SetInsert((onEntity || onView) && k->Insert);
                p->SetUpdate((onEntity || onView) && k->Update);
                p->SetDelete((onEntity || onView) && k->Delete);
                p->SetDri(onEntity && k->DRI);
                p->SetExecute(k->ObjectType == TUserPermiss::otProcedure && k->Execute);
            } catch (const ERVNoFatalError &) {
            }
        }
    }

    // 21. Foreign keys take the export type of their data type.
    for (TAttribute *a : M.Attributes) {
        // Runs after the relations exist, because only then is it known which attributes are
        // foreign keys. Attributes with id 0 take their type from the dictionary and stay as they
        // are.
        if (!a->IsForeignKey() || a->DATATYPEID == 0)
            continue;
        const TDataType *type = M.FindDataType(a->DATATYPEID);
        // The export target must itself be known to the model; otherwise the original type
        // remains, which is better than an id that leads nowhere.
        if (!type || !type->HasExportTo() || !M.FindDataType(type->EXPORTTO))
            continue;
        // Applied once per attribute and not followed further: if type 5 exports to 3 and 3
        // exports to 8, the attribute ends with 3. Length and decimals change along with the type
        // because the old ones belonged to the previous type.
        a->DATATYPEID = type->EXPORTTO;
        a->LENGTH = type->EXPORTTOLENGTH;
        a->DECIMAL = type->EXPORTTODECIMAL;
    }

    // 22. Submodels.
    QHash<QString, TSchemaSubmodels *> submodelsByName;
    {
        const TWrkList &submodels = list(TSchema::lkSubmodels);
        for (int i = 0; i < submodels.Count(); ++i) {
            auto *k = submodels.ItemAs<TSchemaSubmodels>(i);
            TSubmodel *sm = M.AddSubmodel();
            sm->SetName(k->SubmodelName);
            sm->Color = k->Color;
            sm->Zoom = 100;
            k->Built = sm;
            // Of several submodels with one name, the first receives all placements made by name
            // in step 23; the others are still created.
            if (!submodelsByName.contains(s.NameKey(k->SubmodelName)))
                submodelsByName.insert(s.NameKey(k->SubmodelName), k);
        }
    }

    // 23. Placements in submodels.
    {
        const TWrkList &items = list(TSchema::lkSubmodelItems);
        for (int i = 0; i < items.Count(); ++i) {
            auto *k = items.ItemAs<TSchemaSubModelItem>(i);
            TSchemaSubmodels *sm = submodelsByName.value(s.NameKey(k->SubmodelName));
            // Looks for the table only when the submodel was found, so a non-null t implies a
            // non-null sm below. Placements of tables that were not selected end here as well.
            TSchemaTables *t = sm ? FirstTable(k->ObjectCatalog, k->ObjectSchema, k->ObjectName) : nullptr;
            if (!t)
                continue;
            Tsubmod_item *p = M.SubmodelItems.AddNewItem();
            p->SubmodelId = sm->Built->ID();
            p->ObjectId = t->Built->ID();
            p->ObjectType = soEntity;
            // The item holds both the id and a direct pointer to the entity, and they must refer
            // to the same one.
            p->Object = t->Built;
            p->Position = QPoint(k->Left, k->Top);
            p->Color = k->Color;
        }
    }

    // 24. The model's scripts.
    M.SCRIPTBEFORE = TextToLines(s.BeforeScript);
    M.SCRIPTAFTER = TextToLines(s.AfterScript);

    // Both calls belong at the end, when entities, attributes, relations and placements are
    // complete and step 21 has settled the data types.
    M.RebuildEntityLinks();
    M.UpdateRelationPartiality();
}

// Steps that hold a table and one of its columns should use this instead of column->Built, which
// knows only the last attribute made. If a column matched tables T1 and T2, Built belongs to T2,
// and a key of T1 would otherwise mark an attribute of T2.
TAttribute *TSchemaBuild::columnAttribute(TSchemaTables *table, TSchemaColumns *column) const
{
    // A column item that matches several selected tables made one attribute
    // in each; the one of this table is found by the entity.
    const auto it = AttributeOf.find({table, column});
    return it == AttributeOf.end() ? column->Built : it->second;
}
