// The MS SQL build: user types, tables with their columns, keys and
// indexes, constraints, relations from the foreign keys of sp_fkeys, the
// text objects, descriptions and permissions.  The records are reached
// through hashes of their ids and names, so the build grows with the
// catalog, not with its square.

#include "wizards/RevMSSQL.h"

#include "wizards/RevMSSQLQueries.h"
#include "wizards/wizard_common.h"

#include "document/model.h"
#include "model/fields.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/struct_users.h"
#include "model/tools.h"

#include <map>

// ------------------------------------------------------------ type maps

qint32 XTypeMap(qint32 xtype)
{
    // Searched from the start, and no xtype occurs twice, so the order of the pairs does not
    // matter. XTypeMap(231) gives 25 and XTypeMap(106) gives 100. An xtype without a pair gives 0,
    // which MapColumnType takes as "no data type found".
    static const std::pair<qint32, qint32> map[] = {
        {127, 47}, {173, 130}, {104, 150}, {175, 10}, {61, 160}, {106, 100}, {62, 50},  {34, 120}, {56, 30},
        {60, 70},  {239, 15},  {99, 115},  {108, 90}, {231, 25}, {59, 60},   {58, 170}, {52, 40},  {122, 80},
        {98, 190}, {35, 110},  {189, 180}, {48, 45},  {36, 185}, {165, 140}, {167, 20}};
    for (const auto &[x, id] : map)
        if (x == xtype)
            return id;
    return 0;
}

namespace {

// One row of the mapping used when the version is neither 1 nor 2. A row with UserType 0 is
// reached by its exact pair with Type, or by Type alone when it stands first for that Type.
struct TType65
{
    qint32 UserType, Type, Id;
};
// The order of the rows is part of the mapping, because each search in TypeMap65 stops at the
// first hit. Type 39 alone gives 20 from {2, 39, 20}, not 25 or 190 from the rows behind it. Put a
// new row for a known Type after the row that should stay its default.
const TType65 Map65[] = {{1, 47, 10},   {0, 47, 15},   {2, 39, 20},   {0, 39, 25},  {3, 45, 130}, {4, 37, 140},
                         {5, 48, 45},   {6, 52, 40},   {7, 56, 30},   {8, 62, 50},  {10, 63, 90}, {11, 60, 70},
                         {12, 61, 160}, {16, 50, 150}, {19, 35, 110}, {0, 35, 115}, {20, 34, 120}, {21, 122, 80},
                         {22, 58, 170}, {23, 59, 60},  {24, 55, 100}, {80, 45, 180}, {0, 36, 185}, {0, 63, 47},
                         {0, 39, 190}};

} // namespace

qint32 TypeMap65(qint32 userType, qint32 type)
{
    // A non-zero user type that is in the table decides alone and the storage type is not looked
    // at: TypeMap65(12, 0) is 160.
    if (userType != 0)
        for (const TType65 &t : Map65)
            if (t.UserType == userType)
                return t.Id;
    bool both = false;
    // Only user type 0 can match here, since a listed non-zero one has already returned. The pair
    // (0, 39) gives 25 and (0, 63) gives 47, although a search for type 63 alone would give 90.
    for (const TType65 &t : Map65)
        if (t.UserType == userType && t.Type == type) {
            both = true;
            if (t.Id != 0)
                return t.Id;
        }
    // Last resort for a pair that is not listed, such as a user type of the database: (101, 56)
    // takes the first row of type 56 and gives 30. Such a column thus gets the built-in type
    // beneath it.
    if (!both)
        for (const TType65 &t : Map65)
            if (t.Type == type)
                return t.Id;
    return 0;
}

QString MssqlQuotedName(const QString &name)
{
    // Within brackets just the closing bracket needs escaping, by doubling it, and this has to
    // happen before the outer pair is added. The name a]b becomes [a]]b].
    QString inner = name;
    inner.replace(u']', QStringLiteral("]]"));
    return u'[' + inner + u']';
}

// ---------------------------------------------------------------- state

struct TRevBdeMSSQL::TBuild
{
    explicit TBuild(TRevBdeMSSQL &r);

    TRevBdeMSSQL &R;
    TModel &M;
    Tdma &D;
    // The plain Version of the data module, not effectiveVersion(). On a native connection with
    // Version 2 the queries are those of version 1, while the build still takes its branches for
    // 2.
    quint8 V;
    TBreather Breather;

    // The hashes hold addresses of records in the lists of R. Adding or removing tables, columns
    // or indexes while a build is alive would leave them pointing at the wrong place.
    QHash<qint32, std::vector<tSpTable *>> TablesById;
    QHash<qint32, std::vector<tSpColumn *>> ColumnsOf;   // by table id, in list order
    QHash<qint32, std::vector<const tSysIndex *>> IndexesOf;
    QHash<qint32, QString> Definition;                  // joined comment texts by object id
    // Filled by BuildColumns as the attributes are made, so it is empty until BuildTables has run.
    // The key uses COLNAME, which stays the catalog name even after BuildRelation has renamed the
    // attribute, so later lookups by catalog name still hit.
    QHash<QString, std::vector<TAttribute *>> ByColumn;  // entity id | column name key
    // The selected tables in record order. BuildRelations uses the positions in this list as sort
    // keys for the children.
    std::vector<tSpTable *> Selected;

    QString Text(qint32 id) const { return Definition.value(id); }
    tSpTable *Last(qint32 id) const
    {
        // Of several records with one id the last wins. back() needs no test for an empty list,
        // because a list comes into being only with its first push_back.
        const auto it = TablesById.constFind(id);
        return it == TablesById.cend() ? nullptr : it->back();
    }
    // The first object of the id of that kind that stands alone.
    const tSpTable *Standalone(qint32 id, const QString &kind) const
    {
        // value() returns a copy of the list, which lives as long as the loop. The pointers in it
        // lead to the records themselves, so the result stays valid afterwards.
        for (const tSpTable *t : TablesById.value(id))
            if (t->ObjType.trimmed() == kind && t->ParentObj == 0)
                return t;
        return nullptr;
    }
    std::vector<TAttribute *> Columns(qint32 entityId, const QString &name) const
    {
        return ByColumn.value(QString::number(entityId) + u'|' + NameKey(name));
    }
    // The columns of the table whose name matches, as their attributes.
    std::vector<TAttribute *> TableColumns(const tSpTable &table, const QString &name) const
    {
        std::vector<TAttribute *> found;
        // Columns that have no attribute yet, such as those of a table that is not selected, are
        // passed over. The result is a list because more than one name can compare equal to the
        // one sought.
        for (const tSpColumn *c : ColumnsOf.value(table.Id))
            if (c->Attribute && SameTextTrimmed(c->Name, name))
                found.push_back(c->Attribute);
        return found;
    }
};

TRevBdeMSSQL::TBuild::TBuild(TRevBdeMSSQL &r) : R(r), M(*r.Model), D(*r.DataModule), V(r.DataModule->Version)
{
    for (tSpTable &t : R.TableRecords)
        TablesById[t.Id].push_back(&t);
    for (tSpColumn &c : R.ColumnRecords)
        ColumnsOf[c.Id].push_back(&c);
    for (const tSysIndex &x : R.IndexRecords)
        IndexesOf[x.Id].push_back(&x);
    // Pieces are appended in the order of the records, which the comment query sorts by id and
    // colid. In another order a long definition would be put together wrongly.
    for (const tSysComment &c : R.CommentRecords)
        Definition[c.Id] += c.Text;
}

// ----------------------------------------------------------------- run

void TRevBdeMSSQL::ClearRecords()
{
    // LoadSystemTables appends to these lists, so a second load without this step would hold each
    // object twice.
    TableRecords.clear();
    ColumnRecords.clear();
    ForeignKeyRecords.clear();
    TypeRecords.clear();
    IndexRecords.clear();
    ConstraintRecords.clear();
    CommentRecords.clear();
    UserRecords.clear();
    MemberRecords.clear();
    ProtectRecords.clear();
    PropertyRecords.clear();
}

void TRevBdeMSSQL::Log(const QString &text)
{
    if (OnLog)
        OnLog(*this, text);
}

void TRevBdeMSSQL::Run()
{
    // BuildRelations appends to the foreign-key list while it runs. Rows left from an earlier run
    // would be grouped with the new ones, and their repeated columns would count as failed links.
    ClearForeignKeyRecords();
    // Every link this build reads it sets itself.
    for (tSpTable &t : TableRecords)
        t.Entity = nullptr;
    for (tSpColumn &c : ColumnRecords)
        c.Attribute = nullptr;
    // MapColumnType tests this pointer to learn whether a type was imported, so a leftover one
    // would lead it to a dictionary type of an earlier run.
    for (tSysType &t : TypeRecords)
        t.DictType = nullptr;
    TBuild b(*this);
    if (b.V == 1 || b.V == 2)
        BuildDefaultsAndRules(b);
    // The order of the steps matters from here on. Columns look up the dictionary types,
    // constraints need the entities and attributes, relations need the primary, unique and
    // alternate keys, and triggers need the entity they belong to. Permissions come last because
    // they find users, tables, procedures and views by name in the model.
    BuildUserTypes(b);
    BuildTables(b);
    BuildConstraints(b);
    BuildRelations(b);
    BuildTextObjects(b);
    BuildDescriptions(b);
    if (LoadPermissions)
        BuildPermissions(b);
}

namespace {

// The sizes of a type by its data-type ID.
void lengthRule(qint32 id, qint32 prec, qint32 scale, qint32 &length, qint32 &decimal)
{
    // Ids outside these cases leave both values as the caller set them. For id 90 with precision
    // 10 and scale 2 the result is length 10 and decimal 2; for id 20 with precision 50 it is
    // length 50 with the decimal unchanged.
    switch (id) {
    case 10: case 15: case 20: case 25: case 130: case 140: length = prec; break;
    case 90: case 100:
        length = prec;
        decimal = scale;
        break;
    default: break;
    }
}

} // namespace

void TRevBdeMSSQL::BuildDefaultsAndRules(TBuild &b)
{
    // The outer loop puts the text of every default ahead of the first rule. Objects with a parent
    // are left out, because a default that belongs to a table comes in as a constraint through
    // BuildConstraints.
    for (const char *kind : {"D", "R"})
        for (const tSpTable &t : TableRecords)
            if (t.ObjType == QLatin1String(kind) && t.ParentObj == 0) {
                Model->SCRIPTBEFORE += TextToLines(b.Text(t.Id));
                // CREATE DEFAULT and CREATE RULE must each stand alone in a batch, so every
                // definition is closed by its own separator.
                Model->SCRIPTBEFORE << QStringLiteral("go");
            }
}

void TRevBdeMSSQL::BuildUserTypes(TBuild &b)
{
    // Without its record, a column of this user type finds no dictionary type and MapColumnType
    // falls back to its xtype; with xtype 231 it gets data type 25. TBuild keeps no pointers to
    // type records, so erasing them here is allowed.
    std::erase_if(TypeRecords, [](const tSysType &t) { return t.XUserType == 256; });
    // For other versions dictionary types are made on demand, when MapColumnType meets a column
    // that needs one.
    if (b.V != 1 && b.V != 2)
        return;
    for (tSysType &t : TypeRecords) {
        // Equal numbers mark a built-in type, which XTypeMap covers and which needs no dictionary
        // entry.
        if (t.XType == t.XUserType)
            continue;
        TDictType *d = Model->DictTypes.AddNewItem();
        d->SetName(t.Name);
        d->DICTNAME = t.Name;
        d->UserVars.SetBoolean(QStringLiteral("lnulltype"), t.AllowNulls);
        d->UserVars.SetString(QStringLiteral("utypeowner"), t.TypeOwner);
        d->DATATYPEID = XTypeMap(t.XType);
        lengthRule(d->DATATYPEID, t.Prec, t.Scale, d->LENGTH, d->DECIMAL);
        t.DictType = d;
        // Just the name of the bound object is stored; its text is already in SCRIPTBEFORE. If the
        // id leads to no standalone object the variable stays unset. The rule below works the same
        // way.
        if (t.TDefault != 0)
            if (const tSpTable *o = b.Standalone(t.TDefault, QStringLiteral("D")))
                d->UserVars.SetString(QStringLiteral("utypedefobject"), o->TableName);
        if (t.Domain != 0)
            if (const tSpTable *o = b.Standalone(t.Domain, QStringLiteral("R")))
                d->UserVars.SetString(QStringLiteral("utyperuleobject"), o->TableName);
    }
}

void TRevBdeMSSQL::BuildTables(TBuild &b)
{
    int n = 0;
    for (tSpTable &t : TableRecords) {
        if (!t.Selected)
            continue;
        TEntity *e = Model->AddEntity();
        e->SetName(t.TableName);
        e->TABLENAME = t.TableName;
        e->UserVars.SetString(QStringLiteral("owner"), t.TableOwner);
        // Lays the entities out in rows of seven, 90 units apart. The tenth selected table has n =
        // 9 and so column 2 and row 1, which gives (200, 110). Tables that are not selected leave
        // no gap, since n counts only the placed ones.
        e->POSITION = QPoint(20 + 90 * (n % 7), 20 + 90 * (n / 7));
        ++n;
        // Must be set before the calls below, which read the entity through the table record.
        // BuildPrimaryKey and BuildIndexes also need the attributes that BuildColumns makes.
        t.Entity = e;
        b.Selected.push_back(&t);
        Log(QStringLiteral("Table %1").arg(e->Name()));
        BuildColumns(b, t);
        BuildPrimaryKey(b, t);
        if (LoadIndexes)
            BuildIndexes(b, t);
    }
}

void TRevBdeMSSQL::BuildColumns(TBuild &b, tSpTable &table)
{
    for (tSpColumn *c : b.ColumnsOf.value(table.Id)) {
        TAttribute *a = Model->Attributes.AddNewItem();
        a->ENTITYID = table.Entity->ID();
        a->SetName(c->Name);
        a->COLNAME = c->Name;
        // Bit 0x08 of the status says that nulls are allowed, and bit 0x80 marks an identity
        // column. A status of 0x80 therefore gives a NOT NULL identity column, and 0x08 a plain
        // nullable one.
        a->NOTNULL = (c->Status & 0x08) == 0;
        if (c->Status & 0x80)
            a->UserVars.SetBoolean(QStringLiteral("identity"), true);
        MapColumnType(b, *c, *a);
        // Only a default object that stands alone is found here. The default of a column
        // constraint has a parent, so it is not found, and its text arrives later as DEFAULT from
        // BuildConstraints.
        if (c->CDefault != 0)
            if (const tSpTable *o = b.Standalone(c->CDefault, QStringLiteral("D")))
                a->UserVars.SetString(QStringLiteral("defobject"), o->TableName);
        if (c->Domain != 0)
            if (const tSpTable *o = b.Standalone(c->Domain, QStringLiteral("R")))
                a->UserVars.SetString(QStringLiteral("ruleobject"), o->TableName);
        c->Attribute = a;
        // Registered under the catalog name, so that BuildRelation can find both ends of a foreign
        // key without walking the columns.
        b.ByColumn[QString::number(a->ENTITYID) + u'|' + NameKey(a->COLNAME)].push_back(a);
    }
}

void TRevBdeMSSQL::MapColumnType(TBuild &b, const tSpColumn &c, TAttribute &a)
{
    // Cleared first because the branches below set only some of the four. A zero in both type ids
    // is the sign that nothing fitted, and lengthRule leaves the sizes of many types untouched.
    a.DATATYPEID = 0;
    a.DICTTYPEID = 0;
    a.LENGTH = 0;
    a.DECIMAL = 0;
    if (b.V == 1 || b.V == 2) {
        if (c.XType == c.XUserType) {
            a.DATATYPEID = XTypeMap(c.XType);
        } else {
            for (const tSysType &t : TypeRecords)
                if (t.XUserType == c.XUserType && t.DictType)
                    a.DICTTYPEID = t.DictType->ID();
            // Reached when the user type was not imported. The column then takes the built-in type
            // beneath it, so at most one of the two ids is set.
            if (a.DICTTYPEID == 0)
                a.DATATYPEID = XTypeMap(c.XType);
        }
    } else {
        a.DATATYPEID = TypeMap65(c.UserType, c.Type);
        // Neither the user type nor the storage type is in the table. The column starts as type 10
        // of length 10, and the data type is cleared again if its user type has a record.
        if (a.DATATYPEID == 0) {
            a.DATATYPEID = 10;
            a.LENGTH = 10;
            const auto type = std::find_if(TypeRecords.begin(), TypeRecords.end(),
                                           [&c](const tSysType &t) { return t.UserType == c.UserType; });
            if (type != TypeRecords.end()) {
                a.DATATYPEID = 0;
                TDictType *d = nullptr;
                // Looked up by name so that all columns of one user type share one dictionary
                // type: the first such column creates it and the later ones find it.
                for (TDictType *candidate : Model->DictTypes)
                    if (candidate->Name() == type->Name) {
                        d = candidate;
                        break;
                    }
                if (!d) {
                    d = Model->DictTypes.AddDictType(type->Name, 10, type->Length, 0);
                    d->DICTNAME = d->Name();
                }
                a.DICTTYPEID = d->ID();
            }
            // Leaves before lengthRule, which would otherwise replace the length set above with
            // the precision of the column.
            return;
        }
    }
    // Ids 47 and 190 are kept for version 2 alone. An xtype of 127 stays 47 there, while in
    // version 1 it becomes type 10 with length 10, just like a type that was not found.
    if ((a.DATATYPEID == 0 && a.DICTTYPEID == 0) || ((a.DATATYPEID == 47 || a.DATATYPEID == 190) && b.V != 2)) {
        a.DATATYPEID = 10;
        a.LENGTH = 10;
        return;
    }
    // A column with a dictionary type has data type 0 here, for which lengthRule does nothing: its
    // sizes are those of the dictionary type.
    lengthRule(a.DATATYPEID, c.Prec, c.Scale, a.LENGTH, a.DECIMAL);
}

void TRevBdeMSSQL::BuildPrimaryKey(TBuild &b, tSpTable &table)
{
    std::vector<tSpPKey> keys;
    b.D.ReadPrimaryKeys(keys, table);
    // There is one row for each key column and the constraint name repeats in them. A table
    // without a primary key gives no rows and keeps its PKCONSTRAINT. BuildRelation later compares
    // this name with the key that a foreign key refers to.
    for (const tSpPKey &k : keys) {
        table.Entity->PKCONSTRAINT = k.PkName;
        for (TAttribute *a : b.TableColumns(table, k.ColumnName))
            a->SetPK(true);
    }
}

void TRevBdeMSSQL::BuildIndexes(TBuild &b, tSpTable &table)
{
    for (const tSysIndex *x : b.IndexesOf.value(table.Id)) {
        // Primary keys come from sp_pkeys and unique keys from the constraints, so taking their
        // indexes here would enter the same key twice.
        if (!x->IsRealIndex() || x->IsStatistics() || x->IsPrimaryKey() || x->IsUniqueKey())
            continue;
        TIndex *index = Model->Indexes.AddNewItem();
        index->ENTITYID = table.Entity->ID();
        index->SetName(x->Name);
        index->UNIQUE = x->IsUnique();
        index->CLUSTERED = x->IsClustered();
        Log(QStringLiteral("Index %1").arg(x->Name));
        std::vector<tSpStatistic> rows;
        b.D.ReadStatistics(rows, table, *x);
        int ordinal = 0;
        for (const tSpStatistic &s : rows) {
            // A row whose column name fits no column adds no item and uses up no number. With the
            // rows (no column), A, B the items get the ordinals 0 and 1, so the order has no gaps.
            for (TAttribute *a : b.TableColumns(table, s.ColumnName)) {
                TIndex_item *item = Model->IndexItems.AddNewItem();
                item->INDEXID = index->ID();
                item->ATTRIBUTEID = a->ID();
                item->SetName(a->COLNAME);
                item->Ord = ordinal++;
            }
            b.Breather.Breathe();
        }
    }
}

void TRevBdeMSSQL::BuildConstraints(TBuild &b)
{
    for (const tSysConstraint &c : ConstraintRecords) {
        // A constraint is itself an object of the catalog: its name comes from the record with
        // ConstId, and the table it guards from the record with Id.
        const tSpTable *object = b.Last(c.ConstId);
        tSpTable *table = b.Last(c.Id);
        if (!object || !table || !table->Selected || !table->Entity)
            continue;
        const QString text = b.Text(c.ConstId);
        const QString name = object->TableName;
        if (c.IsTableLevel() && c.Kind() == 4) {
            // All four values go in with one arg() call, so a percent sign and digit in a name or
            // in the check text, as in LIKE '%1', is not taken for a placeholder.
            AppendStatement(table->Entity->USERTRIGGER,
                            QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK %3 %4")
                                .arg(MssqlQuotedName(table->TableName), MssqlQuotedName(name), text, QStringLiteral("\ngo")));
        }
        if (c.Kind() == 2) {
            std::vector<tSpStatistic> rows;
            b.D.ReadIndexStatistics(rows, *table, *object);
            // The number of columns decides the form. One column is marked UNIQUE on its
            // attribute, more than one become an alternate key with an item for each.
            // BuildRelation searches both places for the key of a foreign key, so both keep the
            // constraint name.
            if (rows.size() == 1) {
                const auto columns = b.TableColumns(*table, rows.front().ColumnName);
                if (!columns.empty()) {
                    columns.front()->UNIQUE = true;
                    columns.front()->UNIQUECONSTRAINT = name;
                }
            } else if (rows.size() > 1) {
                TAlterKey *key = Model->AlterKeys.AddNewItem();
                key->ENTITYID = table->Entity->ID();
                key->SetName(name);
                key->ALTERKEYNAME = name;
                for (const tSpStatistic &s : rows)
                    for (TAttribute *a : b.TableColumns(*table, s.ColumnName)) {
                        TAlterKeyItem *item = Model->AlterKeyItems.AddNewItem();
                        item->ALTERKEYID = key->ID();
                        item->SetName(a->COLNAME);
                        item->ATTRIBUTEID = a->ID();
                    }
            }
        }
        if (c.IsColumnLevel() && (c.Kind() == 4 || c.Kind() == 5)) {
            for (const tSpColumn *column : b.ColumnsOf.value(table->Id)) {
                // The constraint knows its column by number, not by name. A check keeps its name
                // next to the text, while for a default just the text is taken over.
                if (column->ColId != c.ColId || !column->Attribute)
                    continue;
                if (c.Kind() == 4) {
                    column->Attribute->CHECK = text;
                    column->Attribute->CHECKCONSTRAINT = name;
                } else {
                    column->Attribute->DEFAULT = text;
                }
            }
        }
    }
}

void TRevBdeMSSQL::BuildRelations(TBuild &b)
{
    // Each call gives the foreign keys that refer to this table, so every key arrives once,
    // through its parent. All reading must be done before the loops below, which keep pointers
    // into the list; a further append could move the records.
    for (tSpTable *t : b.Selected)
        b.D.ReadForeignKeys(ForeignKeyRecords, *t);
    // The separator between the parts keeps different triples apart: "ab" with "c" must not give
    // the same key as "a" with "bc".
    auto key3 = [](const QString &a, const QString &b2, const QString &c) {
        return NameKey(a) + QChar(0x1F) + NameKey(b2) + QChar(0x1F) + NameKey(c);
    };
    // The selected tables by their triple, and the rows by their parent's.
    QHash<QString, size_t> position;
    for (size_t i = 0; i < b.Selected.size(); ++i) {
        const tSpTable *t = b.Selected[i];
        position.insert(key3(t->TableName, t->TableOwner, t->TableQualifier), i);
    }
    QHash<QString, std::vector<const tSpFKey *>> byParent;
    for (const tSpFKey &k : ForeignKeyRecords)
        byParent[key3(k.PkTableName, k.PkTableOwner, k.PkTableQualifier)].push_back(&k);
    for (const tSpTable *parent : b.Selected) {
        const auto rows = byParent.constFind(key3(parent->TableName, parent->TableOwner, parent->TableQualifier));
        if (rows == byParent.cend())
            continue;
        // The children in the order of the table list, each with its rows in
        // list order.
        std::map<size_t, std::vector<const tSpFKey *>> children;
        for (const tSpFKey *k : *rows) {
            // A child table that was not selected has no position, and its rows are dropped, since
            // there is no entity to relate to.
            const auto at = position.constFind(key3(k->FkTableName, k->FkTableOwner, k->FkTableQualifier));
            if (at != position.cend())
                children[*at].push_back(k);
        }
        for (const auto &[at, childRows] : children) {
            const tSpTable &child = *b.Selected[at];
            std::vector<std::vector<const tSpFKey *>> groups;
            // Maps a constraint name to its place in groups, which keeps the order of first
            // appearance. Rows of FK_A, FK_B, FK_A give two groups, the first holding rows one and
            // three. Each group is one relation, however many columns the key has.
            QHash<QString, size_t> group;
            for (const tSpFKey *k : childRows) {
                Log(QStringLiteral("relace %1 mezi %2 a %3 %4 -> %5")
                        .arg(k->FkName, parent->TableName, child.TableName, k->PkColumnName, k->FkColumnName));
                b.Breather.Breathe();
                const auto g = group.constFind(NameKey(k->FkName));
                if (g == group.cend()) {
                    // The size is taken before the push below and is therefore the index that the
                    // new group is about to get.
                    group.insert(NameKey(k->FkName), groups.size());
                    groups.push_back({k});
                } else {
                    groups[*g].push_back(k);
                }
            }
            for (const auto &g : groups)
                BuildRelation(b, *parent, child, g);
        }
    }
}

void TRevBdeMSSQL::BuildRelation(TBuild &b, const tSpTable &p, const tSpTable &c, const std::vector<const tSpFKey *> &rows)
{
    TEntity *parent = p.Entity;
    TEntity *child = c.Entity;
    TRelace *r = Model->Relations.AddRelation(parent->ID(), child->ID());
    r->PARCIALITYPARENT = 0;
    r->PARCIALITYCHILD = 1;
    // The rules and the name of the referenced key belong to the whole constraint, so the first
    // row speaks for all. The caller makes no empty groups, which front() relies on.
    const tSpFKey &first = *rows.front();
    // Turns the rule codes 0, 1 and 2 of sp_fkeys into 3, 2 and 1. Any other code keeps what the
    // new relation already had.
    auto action = [](qint32 rule, quint8 current) -> quint8 {
        switch (rule) {
        case 0: return 3;
        case 1: return 2;
        case 2: return 1;
        default: return current;
        }
    };
    r->PARENTUPDATEINTEGRITY = action(first.UpdateRule, r->PARENTUPDATEINTEGRITY);
    r->PARENTDELETEINTEGRITY = action(first.DeleteRule, r->PARENTDELETEINTEGRITY);
    // 0 stands for the primary key, 1 for a unique column and 2 for an alternate key.
    // ATTRIBUTEKEYID holds an attribute id for 1 and an alternate key id for 2. If the key name
    // fits none of them the type stays 0, and the links below then need a primary key column.
    r->KEYTYPE = 0;
    if (!SameTextTrimmed(first.PkName, parent->PKCONSTRAINT)) {
        const TAlterKey *key = nullptr;
        for (const TAlterKey *k : Model->AlterKeys)
            if (k->ENTITYID == parent->ID() && SameTextTrimmed(k->ALTERKEYNAME, first.PkName)) {
                key = k;
                break;
            }
        if (key) {
            r->KEYTYPE = 2;
            r->ATTRIBUTEKEYID = key->ID();
        } else {
            for (const tSpColumn *column : b.ColumnsOf.value(p.Id)) {
                const TAttribute *a = column->Attribute;
                if (a && a->UNIQUE && SameTextTrimmed(a->UNIQUECONSTRAINT, first.PkName)) {
                    r->KEYTYPE = 1;
                    r->ATTRIBUTEKEYID = a->ID();
                    break;
                }
            }
        }
    }
    bool failed = false;
    for (const tSpFKey *k : rows) {
        r->SetName(k->FkName);
        r->FKCONSTRAINT = k->FkName;
        // Both ends are looked up by catalog column name. The attribute name would not do, because
        // an earlier relation may already have replaced it.
        const auto parents = b.Columns(parent->ID(), k->PkColumnName);
        const auto children = b.Columns(child->ID(), k->FkColumnName);
        TAttribute *pa = parents.empty() ? nullptr : parents.front();
        TAttribute *ca = children.empty() ? nullptr : children.front();
        // An attribute can carry one foreign key. If FK_A has taken a column, a row of FK_B over
        // the same column does not link. The parent column must also belong to the chosen key: a
        // primary key column for 0, or exactly the unique column for 1.
        const bool links = pa && ca && ca->ATTRFKID == 0
                           && ((r->KEYTYPE == 0 && pa->PK) || (r->KEYTYPE == 1 && pa->ID() == r->ATTRIBUTEKEYID && pa->UNIQUE)
                               || r->KEYTYPE == 2);
        // One missing pair marks the whole relation as failed, but the remaining rows are still
        // linked.
        if (!links) {
            failed = true;
            continue;
        }
        ca->ATTRFKID = pa->ID();
        ca->ENTITYFKID = parent->ID();
        ca->RELATIONFKID = r->ID();
        // The child attribute takes the name of its parent and keeps its own as the role name. If
        // BuyerId refers to Id, the attribute is called Id with the role BuyerId, and COLNAME is
        // still BuyerId.
        if (!SameTextTrimmed(ca->Name(), pa->Name())) {
            ca->ROLENAME = ca->Name();
            ca->SetName(pa->Name());
        }
        // A child column within the primary key makes the relation type 0 and its entity
        // dependent; otherwise it is type 1. This relies on the PK flags set by BuildPrimaryKey.
        r->TYPE = ca->PK ? 0 : 1;
        if (r->TYPE == 0)
            child->DEPENDENT = true;
    }
    b.Breather.Breathe();
    if (failed) {
        const QString stars(50, u'*');
        Log(QString());
        Log(stars);
        Log(QStringLiteral("Relace %1 zrušena").arg(r->Name()));
        Log(stars);
        Log(QString());
        // Set after the loop, so that it overrides the 0 or 1 of the rows that did link. The
        // relation stays in the model.
        r->TYPE = 2;
    }
}

void TRevBdeMSSQL::BuildTextObjects(TBuild &b)
{
    const struct
    {
        bool on;
        const char *kind, *heading, *line;
        int type;
    } steps[] = {{LoadTriggers, "TR", "Načítám triggry", "Trigger %1", 0},
                 {LoadProcedures, "P", "Načítám procedury", "Procedura %1", 1},
                 {LoadViews, "V", "Načítám pohledy", "Pohled %1", 2}};
    for (const auto &step : steps) {
        if (!step.on)
            continue;
        Log(QString::fromUtf8(step.heading));
        for (const tSpTable &t : TableRecords) {
            if (t.ObjType != QLatin1String(step.kind))
                continue;
            // The filter looks at the owner of the object itself. Whether the table of a trigger
            // was selected plays no part here, only in AddTextObject.
            if (OwnerFilter && !SameTextTrimmed(t.TableOwner, OwnerName))
                continue;
            Log(QString::fromUtf8(step.line).arg(t.TableName));
            AddTextObject(b, t, step.type);
        }
    }
}

void TRevBdeMSSQL::AddTextObject(TBuild &b, const tSpTable &object, int kind)
{
    TTrigger *t = Model->Triggers.AddNewItem();
    t->SetName(object.TableName);
    t->TYPE = quint8(kind);
    // The separator gets a line of its own. An object without definition text still gets an entry,
    // whose source is then just that separator.
    t->SOURCE = TextToLines(b.Text(object.Id) + QStringLiteral("\ngo"));
    // A trigger is tied to the first selected record of its parent table. If the parent was not
    // selected, the trigger is still imported and its ENTITYID is left alone.
    if (kind == TTrigger::tTypeTrig)
        for (const tSpTable *owner : b.TablesById.value(object.ParentObj))
            if (owner->Selected && owner->Entity) {
                t->ENTITYID = owner->Entity->ID();
                break;
            }
}

void TRevBdeMSSQL::BuildDescriptions(TBuild &b)
{
    for (const TSysProperty &p : PropertyRecords) {
        if (!SameTextTrimmed(p.Name, QStringLiteral("MS_Description")))
            continue;
        // Type 3 describes a whole table, found by Id. Type 4 describes a column, where Id is the
        // table and SmallId the column number. In both cases the table must be selected.
        if (p.PropType == 3) {
            for (const tSpTable *t : b.TablesById.value(p.Id))
                if (t->Selected && t->Entity) {
                    t->Entity->DESCRIPTION = TextToLines(p.Value);
                    break;
                }
        } else if (p.PropType == 4) {
            const tSpTable *table = nullptr;
            for (const tSpTable *t : b.TablesById.value(p.Id))
                if (t->Selected)
                    table = t;
            if (!table)
                continue;
            for (const tSpColumn *c : b.ColumnsOf.value(p.Id))
                if (c->ColId == p.SmallId && c->Attribute)
                    c->Attribute->DESCRIPTION = p.Value;
        }
    }
}

void TRevBdeMSSQL::BuildPermissions(TBuild &)
{
    for (const tSysUser &u : UserRecords) {
        // Exactly one of the two must hold; a record that is both or neither is skipped.
        if (u.IsUser() == u.IsRole())
            continue;
        if (u.IsUser()) {
            TUser *user = Model->DbUsers.AddNewItem();
            user->SetName(u.Name);
            user->USERNAME = u.Name;
            user->GENERATE = true;
        } else {
            TUserRole *role = Model->UserRoles.AddNewItem();
            role->SetName(u.Name);
            role->USERROLENAME = u.Name;
            role->GENERATE = true;
        }
    }
    for (const tSysMember &m : MemberRecords) {
        // Memberships carry names, so users and roles must already be in the model. A pair with
        // either side missing is dropped.
        const TBase *user = Model->DbUsers.FindByName(m.MemberName);
        const TBase *role = Model->UserRoles.FindByName(m.GroupName);
        if (!user || !role)
            continue;
        TUserRoleUser *member = Model->UserRoleUsers.AddNewItem();
        member->USERID = user->ID();
        member->ROLEID = role->ID();
    }
    QHash<QString, TUserPermiss *> permissions;
    for (const tSysProtect &p : ProtectRecords) {
        // Only what the holder was granted on the whole object is a right
        // of the model; a denial or a grant on some columns is not.
        const bool granted = p.ProtectType == 204 || p.ProtectType == 205;
        if (!granted || !p.AllColumns) {
            // The two names are filled in last and by one call, so a percent sign in them cannot
            // be taken for a placeholder.
            Log(QStringLiteral("%1 %2 na %3 pro %4 se nenačítá")
                    .arg(granted ? QStringLiteral("Právo na sloupce") : QStringLiteral("Odepřené právo"))
                    .arg(p.Action)
                    .arg(p.ObjectName, p.UserName));
            continue;
        }
        // Users are searched before roles, and tables before procedures and views; the first hit
        // also fixes the type stored with the id. Rights on a table that was not imported find no
        // object and are skipped below.
        const TBase *holder = Model->DbUsers.FindByName(p.UserName);
        quint8 ownerType = TUserPermiss::owUser;
        if (!holder) {
            holder = Model->UserRoles.FindByName(p.UserName);
            ownerType = TUserPermiss::owRole;
        }
        const TBase *object = Model->Entities.FindByName(p.ObjectName);
        quint8 objectType = TUserPermiss::otEntity;
        if (!object) {
            object = Model->Triggers.FindByName(p.ObjectName, TTrigger::tTypeProc);
            objectType = TUserPermiss::otProcedure;
        }
        if (!object) {
            object = Model->Triggers.FindByName(p.ObjectName, TTrigger::tTypeView);
            objectType = TUserPermiss::otView;
        }
        if (!holder || !object)
            continue;
        const QString key = QStringLiteral("%1|%2|%3|%4").arg(object->ID()).arg(holder->ID()).arg(objectType).arg(ownerType);
        // The hash gives a null pointer for a new key, and the reference lets the new record be
        // stored in place. Rows for one object and holder thus gather in one record: actions 193
        // and 197 give a single permission with select and update.
        TUserPermiss *&permission = permissions[key];
        if (!permission) {
            permission = Model->UserPermissions.AddNewItem();
            permission->SetName(object->Name());
            permission->OBJECTID = object->ID();
            permission->OWNERID = holder->ID();
            permission->OBJECTTYPE = objectType;
            permission->OWNERTYPE = ownerType;
        }
        switch (p.Action) {
        case 26: permission->SetDri(true); break;
        case 193: permission->SetSelect(true); break;
        case 195: permission->SetInsert(true); break;
        case 196: permission->SetDelete(true); break;
        case 197: permission->SetUpdate(true); break;
        case 224: permission->SetExecute(true); break;
        default: break;
        }
    }
}
