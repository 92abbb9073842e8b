// Step 10 of the model build: the foreign-key column pairs become the
// model's relations.  Pairs between the same two tables are grouped by
// their name; each group is tied to the parent's primary key, one of its
// alternate keys or one unique column, and the child's columns are linked
// to the parent's key attributes.

#include "connections/schema_build.h"

#include "document/model.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/tools.h"

#include <algorithm>

namespace {

// Turns a rule text into the model's number for the action, so "set null" gives 1. A text without
// a match, the empty one included, gives 0.
quint8 actionOf(const QString &rule)
{
    static const std::pair<const char *, quint8> actions[] = {
        {"cascade", 3}, {"set null", 1}, {"set default", 4}, {"restrict", 2}};
    for (const auto &[text, action] : actions)
        if (SameTextTrimmed(rule, QString::fromLatin1(text)))
            return action;
    return 0;
}

// Which kind of parent key a relation uses. BuildRelation first picks the way, then verifies it in
// a switch and translates it to the model's KEYTYPE.
enum class TKeyWay { Primary, Alternate, Unique };

} // namespace

// Files the pairs by parent table, then goes through the selected parents, splits their pairs by
// child table and by foreign-key name, and hands the groups to BuildRelation. Pairs whose parent
// is not among the selected tables are passed over.
void TSchemaBuild::BuildRelations()
{
    // Pairs by their parent's triple, in list order.
    QHash<QString, std::vector<TSchemaForeignKeys *>> byParent;
    const TWrkList &pairs = S.List(TSchema::lkForeignKeys);
    for (int i = 0; i < pairs.Count(); ++i) {
        auto *p = pairs.ItemAs<TSchemaForeignKeys>(i);
        byParent[key3(p->PkTableCatalog, p->PkTableSchema, p->PkTableName)].push_back(p);
    }
    // Prepares lookups that BuildRelation reads for its groups. Both are filled by appending, so
    // they must be empty on entry, and the model's alternate keys must exist by now.
    for (TAlterKeyItem *item : M.AlterKeyItems)
        ItemsOfKey[item->ALTERKEYID].push_back(item);
    for (TAlterKey *key : M.AlterKeys)
        AlterKeysNamed[S.NameKey(key->ALTERKEYNAME)].push_back(key);
    for (TSchemaTables *parent : Selected) {
        const auto it = byParent.constFind(key3(parent->TableCatalog, parent->TableSchema, parent->TableName));
        if (it == byParent.cend())
            continue;
        // The children in list order, each with its pairs in list order.
        std::map<qint64, std::pair<TSchemaTables *, std::vector<TSchemaForeignKeys *>>> children;
        // A pair goes to each table that TablesOf returns for its child names; if there is none,
        // the pair takes part in no relation.
        for (TSchemaForeignKeys *p : *it)
            for (TSchemaTables *child : TablesOf(p->FkTableCatalog, p->FkTableSchema, p->FkTableName)) {
                // The map is ordered by Seq, so the children come out in list order even when a
                // pair for Seq 7 is met before one for Seq 3.
                auto &entry = children[child->Seq];
                entry.first = child;
                entry.second.push_back(p);
            }
        for (auto &[seq, entry] : children) {
            // Pairs with one name form one relation; the name rule is the
            // build's own, for grouping and for picking the members alike.
            std::vector<std::vector<TSchemaForeignKeys *>> groups;
            // Name key to index in groups. An index survives the growth of the vector, where a
            // pointer would not. Names A, B, A give two groups, the first and third pair and then
            // the second.
            QHash<QString, size_t> at;
            for (TSchemaForeignKeys *p : entry.second) {
                const QString k = S.NameKey(p->FkName);
                const auto g = at.constFind(k);
                if (g == at.cend()) {
                    at.insert(k, groups.size());
                    groups.push_back({p});
                } else {
                    groups[*g].push_back(p);
                }
            }
            for (const auto &group : groups)
                BuildRelation(parent, entry.first, group);
        }
    }
}

// Resolves the columns of one group, chooses the parent's key, verifies it, and then writes the
// relation and the child's links. The checks here come before AddRelation, so a refused group
// leaves no relation behind. The group must not be empty.
void TSchemaBuild::BuildRelation(TSchemaTables *parent, TSchemaTables *child, const std::vector<TSchemaForeignKeys *> &members)
{
    // The first pair speaks for the group: names, rules, description and user variables come from
    // it, and a different rule in a later pair has no effect.
    TSchemaForeignKeys *g = members.front();
    // Index i means the same column pair in all four vectors; the comparisons and the linking
    // below depend on that.
    std::vector<TSchemaColumns *> parentColumns, childColumns;
    std::vector<TAttribute *> parentAttrs, childAttrs;
    const QString missing = QStringLiteral("který by patřil k položce cizího klíče");
    for (TSchemaForeignKeys *m : members) {
        TSchemaColumns *c = FirstColumn(child, m->FkColumnName);
        if (!c)
            throw ERVFatalError(1, S, QStringLiteral("V child tabulce \"%1\" není atribut, ").arg(g->FkTableName) + missing);
        TSchemaColumns *p = FirstColumn(parent, m->PkColumnName);
        if (!p)
            throw ERVFatalError(2, S, QStringLiteral("V parent tabulce \"%1\" není atribut, ").arg(g->PkTableName) + missing);
        childColumns.push_back(c);
        parentColumns.push_back(p);
        childAttrs.push_back(columnAttribute(child, c));
        parentAttrs.push_back(columnAttribute(parent, p));
    }
    const auto count = members.size();

    // The alternate keys' items in the model's order.
    auto keyItems = [this](const TAlterKey *key) { return ItemsOfKey.value(key->ID()); };
    // The two lambdas return the exception instead of throwing it, so the branches with and
    // without a key name share their texts.
    auto uniqueRefused = [&]() {
        return ERVFatalError(14, S, QStringLiteral("Nemohl zjistit způsob propojení relace \"%1\"").arg(g->FkName));
    };
    auto tooManyForUnique = [&]() {
        return ERVFatalError(8, S, QStringLiteral("Pokud má být cizí klíč propojen přes jednu Unique položku") + u'\r' +
                                        QStringLiteral(" nemůže být počet položek cizího klíče jiný než 1"));
    };

    // Unique is the fallback and stands unless a primary or an alternate key is found.
    TKeyWay way = TKeyWay::Unique;
    TAlterKey *alternate = nullptr;
    if (IsBlank(g->PkName)) {
        // Without a key name the columns decide, in the same order as the key's. Equal sizes are
        // tested first, which also keeps the index into PrimaryKeys in range.
        bool primary = parent->PrimaryKeys.size() == count;
        for (size_t i = 0; primary && i < count; ++i)
            primary = S.SameName(parent->PrimaryKeys[i]->ColumnName, parentColumns[i]->ColumnName);
        if (primary) {
            way = TKeyWay::Primary;
        } else {
            for (TAlterKey *key : AlterKeysOf.value(parent->Built->ID())) {
                const auto items = keyItems(key);
                bool same = items.size() == count;
                for (size_t i = 0; same && i < count; ++i) {
                    // An item whose attribute cannot be found makes this key a mismatch, not an
                    // error.
                    const TAttribute *a = M.Attributes.FindById(items[i]->ATTRIBUTEID);
                    same = a && S.SameName(a->COLNAME, parentColumns[i]->ColumnName);
                }
                if (same) {
                    alternate = key;
                    way = TKeyWay::Alternate;
                    break;
                }
            }
            if (!alternate) {
                // One column can serve just one pair: two pairs end in error 8, a single pair on a
                // column that is not unique in error 14.
                if (count != 1)
                    throw tooManyForUnique();
                if (!parentAttrs[0]->UNIQUE)
                    throw uniqueRefused();
            }
        }
    } else if (S.SameName(g->PkName, parent->Built->PKCONSTRAINT)) {
        // The name alone settles the way here; the columns are first examined in the switch below.
        way = TKeyWay::Primary;
    } else {
        // Alternate keys of different tables may share a name, so the owner's table name has to
        // match as well.
        for (TAlterKey *key : AlterKeysNamed.value(S.NameKey(g->PkName))) {
            const TEntity *owner = M.Entities.FindById(key->ENTITYID);
            if (S.SameName(key->ALTERKEYNAME, g->PkName) && owner && S.SameName(owner->TABLENAME, g->PkTableName)) {
                alternate = key;
                way = TKeyWay::Alternate;
                break;
            }
        }
        if (!alternate) {
            if (count != 1)
                throw tooManyForUnique();
            // As a name was given, a unique column is not enough: its constraint must bear that
            // name.
            if (!parentAttrs[0]->UNIQUE || !S.SameName(parentAttrs[0]->UNIQUECONSTRAINT, g->PkName))
                throw uniqueRefused();
        }
    }

    // These defaults suit the primary key, which needs no key ID; the other two ways replace both
    // values.
    quint8 keyType = RelationCode::PrimaryKey;
    qint32 keyId = 0;
    bool identifying = false;
    switch (way) {
    case TKeyWay::Primary:
        for (size_t i = 0; i < count; ++i)
            if (!parentAttrs[i]->PK)
                throw ERVFatalError(4, S, QStringLiteral("Atribut %1 cizího klíče není ").arg(parentColumns[i]->ColumnName) +
                                              QStringLiteral("v parent tabulce \"%1\" primárním klíčem").arg(parent->TableName) +
                                              QStringLiteral("i když je relace \"%1\" propojena přes primární klíč").arg(g->FkName));
        // The relation is identifying when all its child columns are in the child's primary key:
        // with key (A, B, C), columns (A, B) qualify and (A, D) do not.
        identifying = std::all_of(childAttrs.begin(), childAttrs.end(), [](const TAttribute *a) { return a->PK; });
        break;
    case TKeyWay::Alternate: {
        const auto items = keyItems(alternate);
        if (items.size() != count)
            throw ERVFatalError(9, S, QStringLiteral("V relace \"%1\" ").arg(g->FkName) +
                                          QStringLiteral("Počet položek (%1) v cizím klíči neodpovídá ").arg(count) +
                                          QStringLiteral("počtu položek v alternativním klíči (%1), ").arg(items.size()) +
                                          QStringLiteral("přes který je cizí klíč propojen"));
        // Order does not matter here, but an item may answer one pair only: for parent columns A,
        // A against key (A, B) the second A finds nothing free and raises error 10.
        std::vector<bool> used(items.size(), false);
        for (size_t i = 0; i < count; ++i) {
            bool found = false;
            for (size_t j = 0; j < items.size() && !found; ++j)
                if (!used[j] && items[j]->ATTRIBUTEID == parentAttrs[i]->ID())
                    used[j] = found = true;
            if (!found)
                throw ERVFatalError(10, S, QStringLiteral("Žádná z položek v alternativním klíči") +
                                               QStringLiteral("neodpovídá položce \"%1\" v cizím klíči").arg(parentColumns[i]->ColumnName));
        }
        keyType = RelationCode::AlternateKey;
        keyId = alternate->ID();
        identifying = childAttrs.front()->PK;
        break;
    }
    case TKeyWay::Unique:
        keyType = RelationCode::UniqueAttribute;
        keyId = parentAttrs.front()->ID();
        identifying = childAttrs.front()->PK;
        break;
    }

    TRelace *r = M.Relations.AddRelation(parent->Built->ID(), child->Built->ID());
    r->SetName(g->FkName);
    r->FKCONSTRAINT = g->FkName;
    r->DESCRIPTION = g->Description;
    r->TYPE = identifying ? RelationCode::Identifying : RelationCode::NonIdentifying;
    r->KEYTYPE = keyType;
    // What this ID refers to depends on KEYTYPE: an alternate key, a parent attribute, or nothing
    // when it is 0 for the primary key.
    r->ATTRIBUTEKEYID = keyId;
    r->PARENTUPDATEINTEGRITY = actionOf(g->UpdateRule);
    r->PARENTDELETEINTEGRITY = actionOf(g->DeleteRule);
    r->UserVars.SetLines(g->UserVarLines());
    // Never set back to false here, so one identifying relation is enough to keep the child
    // dependent.
    if (identifying)
        child->Built->DEPENDENT = true;

    for (size_t i = 0; i < count; ++i) {
        TAttribute *c = childAttrs[i];
        const TAttribute *p = parentAttrs[i];
        c->AddFkSource(p->ID(), r->ID(), p->ENTITYID);
        if (!S.SameName(c->Name(), p->Name())) {
            // The child's own name must be saved before SetName overwrites it: a child column
            // CUST_REF linked to CUST_ID ends with the name CUST_ID and the role name CUST_REF.
            c->ROLENAME = c->Name();
            c->SetName(p->Name());
        }
    }
}
