// The structural steps of the InterBase build: domains, tables and
// columns, primary keys, indexes, unique and check constraints, relations.
// Lookups go through the name hashes of TBuild, so the build grows with
// the catalog, not with its square.

#include "wizards/RevInterbBuild.h"

#include "document/model.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_types.h"
#include "model/tools.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The ID has no bar in it, so the first bar ends it and two different pairs cannot share a key:
// entity 12 with column A gives 12, a bar and the name key of A.
QString columnKey(qint32 entityId, const QString &column) { return QString::number(entityId) + u'|' + NameKey(column); }

// Groups pointers to the records by the name key of one chosen field, in list order, so front() is
// the first record of a name and back() the last. The pointers lead into the vector itself: it
// must not grow or be reassigned while the hash is in use.
template <class T>
void index(QHash<QString, std::vector<const T *>> &hash, const std::vector<T> &records, QString T::*field)
{
    for (const T &r : records)
        hash[NameKey(r.*field)].push_back(&r);
}

// The text after the first occurrence of the word, trimmed; the text as it
// stands when the word is not there.
QString afterWord(const QString &text, const QString &word)
{
    // Only the first occurrence counts, in any letter case: with DEFAULT as the word, "default 0"
    // gives "0". A word at the very end leaves an empty text.
    const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
    return at < 0 ? text : text.mid(at + word.size()).trimmed();
}

// An empty field takes the text without a leading blank; "Not Null" followed by "Collate X" gives
// "Not Null Collate X".
void appendBlank(QString &field, const QString &text) { field = field.isEmpty() ? text : field + u' ' + text; }

// Turns a rule of the catalog into the model's action number. The comparison is exact, in
// capitals, and a rule outside the list, an empty one included, keeps the number the relation
// already has.
quint8 integrityAction(const QString &rule, quint8 current)
{
    if (rule == u"RESTRICT" || rule == u"NO ACTION")
        return 2;
    if (rule == u"CASCADE")
        return 3;
    if (rule == u"SET NULL")
        return 1;
    if (rule == u"SET DEFAULT")
        return 4;
    return current;
}

} // namespace

// ------------------------------------------------------------------ state

tRevInterb::TBuild::TBuild(tRevInterb &reader) : R(reader), M(*reader.Model)
{
    // The hashes point into the reader's lists, so the lists must keep their size from here to the
    // end of Run. The reader's Model must be set too, as M is bound to it before this line.
    index(RelationsByName, R.Relations, &tRelations::RelationName);
    index(FieldsByName, R.Fields, &tFields2::FieldName);
    index(SegmentsByIndex, R.IndexSegments, &tIndex_Segment::IndexName);
    index(IndicesByName, R.Indices, &tIndice::IndexName);
    index(ConstraintsByRelation, R.RelationConstraints, &tRelation_Constraint::RelationName);
    index(ChecksByTrigger, R.CheckConstraints, &tCheck_Constraint::TriggerName);
    index(FieldsOfRelation, R.RelationFields, &tRelation_Fields::RelationName);
    index(ParametersOf, R.ProcedureParameters, &tProcedure_Parameter::ProcedureName);
    // insert replaces an earlier entry, so the last constraint of a name wins here, under the name
    // exactly as it was read. The two sets hold name keys instead and match without letter case.
    for (const tRelation_Constraint &c : R.RelationConstraints) {
        LastConstraintNamed.insert(c.ConstraintName, &c);
        ConstraintNames.insert(NameKey(c.ConstraintName));
        // A constraint without an index, such as a check, must not put an empty key into the set
        // that BuildIndexes tests.
        if (!c.IndexName.isEmpty())
            ConstraintIndexNames.insert(NameKey(c.IndexName));
    }
    // One check constraint may have rows for several triggers. The first is kept, unlike the
    // constraints above, and BuildConstraints takes the text from its trigger.
    for (const tCheck_Constraint &c : R.CheckConstraints)
        if (!FirstCheckNamed.contains(NameKey(c.ConstraintName)))
            FirstCheckNamed.insert(NameKey(c.ConstraintName), &c);
    for (const tTriggerRev &t : R.Triggers)
        if (!FirstTriggerNamed.contains(NameKey(t.TriggerName)))
            FirstTriggerNamed.insert(NameKey(t.TriggerName), &t);
}

// Null when no table has the name. An entry of the hash comes into being with its first record, so
// front() cannot meet an empty list.
const tRelations *tRevInterb::TBuild::FirstRelation(const QString &name) const
{
    const auto it = RelationsByName.constFind(NameKey(name));
    return it == RelationsByName.cend() ? nullptr : it->front();
}

// Differs from FirstRelation only when two tables share a name key, as the quoted names "Item" and
// "ITEM" do. BuildRelations takes this one for both ends of a foreign key.
const tRelations *tRevInterb::TBuild::LastRelation(const QString &name) const
{
    const auto it = RelationsByName.constFind(NameKey(name));
    return it == RelationsByName.cend() ? nullptr : it->back();
}

// An unknown name gives a shared empty list, so callers can loop over the result without a test.
// The reference may lead into the hash: do not hold it while entities are added.
const std::vector<TEntity *> &tRevInterb::TBuild::Entities(const QString &name) const
{
    static const std::vector<TEntity *> none;
    const auto it = EntitiesByName.constFind(NameKey(name));
    return it == EntitiesByName.cend() ? none : *it;
}

// The lookup uses the column name as AddAttribute saw it, so BuildRelations still finds a column
// whose Name it has changed to the parent's.
const std::vector<TAttribute *> &tRevInterb::TBuild::Attributes(qint32 entityId, const QString &column) const
{
    static const std::vector<TAttribute *> none;
    const auto it = AttributesByColumn.constFind(columnKey(entityId, column));
    return it == AttributesByColumn.cend() ? none : *it;
}

TAttribute *tRevInterb::TBuild::FirstAttribute(qint32 entityId, const QString &column) const
{
    const auto &all = Attributes(entityId, column);
    return all.empty() ? nullptr : all.front();
}

// The segments keep the order of the query, by position within the index, so a loop over them
// follows the column order of the key.
const std::vector<const tIndex_Segment *> &tRevInterb::TBuild::Segments(const QString &indexName) const
{
    static const std::vector<const tIndex_Segment *> none;
    const auto it = SegmentsByIndex.constFind(NameKey(indexName));
    return it == SegmentsByIndex.cend() ? none : *it;
}

// The key is worked out once, here: ENTITYID and COLNAME must be set before the call, and a later
// change of either is not followed.
void tRevInterb::TBuild::AddAttribute(TAttribute *a) { AttributesByColumn[columnKey(a->ENTITYID, a->COLNAME)].push_back(a); }

QString tRevInterb::TBuild::ConstraintName(const QString &catalogName)
{
    // The whole trimmed name has to match: INTEG_27 gives an empty name, while INTEG_27A and
    // MY_INTEG_27 are kept. What is kept goes back untrimmed.
    static const QRegularExpression serverMade(QStringLiteral("^INTEG_[0-9]+$"), QRegularExpression::CaseInsensitiveOption);
    return serverMade.match(catalogName.trimmed()).hasMatch() ? QString() : catalogName;
}

QString tRevInterb::TBuild::Name(const QString &name) const { return R.Version == 3 ? InterbaseQuotedName(name) : name; }

// ------------------------------------------------------------------ build

void tRevInterb::Run()
{
    // The order of the steps matters. Columns look for the domains made before them, every later
    // structural step needs the entities and attributes, and BuildRelations tests the PK and
    // UNIQUE marks that the key and constraint steps set.
    TBuild b(*this);
    BuildDomains(b);
    BuildTables(b);
    BuildPrimaryKeys(b);
    // Indexes come before the relations, so their items are named after the columns as the catalog
    // has them, before BuildRelations renames any foreign key column.
    if (LoadIndexes)
        BuildIndexes(b);
    BuildExceptions(b);
    BuildConstraints(b);
    BuildRelations(b);
    if (LoadTriggers)
        BuildTriggers(b);
    BuildGenerators(b);
    if (LoadProcedures)
        BuildProcedures(b);
    if (LoadViews)
        BuildViews(b);
    if (LoadPermissions)
        BuildPermissions(b);
    Model->ResetNextIds();
}

// Makes one dictionary type for each named domain. System domains are left out, because they only
// carry the type of a single column or parameter; BuildTables puts such a type on the column
// itself.
void tRevInterb::BuildDomains(TBuild &b)
{
    for (const tFields2 &f : Fields) {
        if (IsSystemName(f.FieldName))
            continue;
        const TInterbaseType type = InterbaseTypeText(f, Version);
        TDictType *d = Model->DictTypes.AddDictType(f.FieldName, type.Id, type.Length, type.Decimal);
        d->DICTNAME = f.FieldName;
        d->CHECK = f.ValidationSource;
        d->DEFAULT = f.DefaultSource;
        // BuildTables links columns to their domain through this hash, so a domain not entered
        // here would have its type copied into the column instead.
        b.DictTypesByName[NameKey(d->Name())].push_back(d);
        DoLog(QStringLiteral("Domain %1").arg(d->Name()));
        b.Breather.Breathe();
        // This assignment has to come before the collation is appended below, or it would
        // overwrite it.
        if (f.NullFlag != 0)
            d->DEF2 = QStringLiteral("Not Null");
        // The catalog keeps the keyword along with the value, while the model holds the value
        // alone: "DEFAULT 0" is stored as "0".
        if (d->DEFAULT.toUpper().contains(u"DEFAULT"))
            d->DEFAULT = afterWord(d->DEFAULT, QStringLiteral("DEFAULT"));
        // Here too the keyword goes: "CHECK (VALUE > 0)" becomes "(VALUE > 0)".
        if (d->CHECK.left(5).toUpper() == u"CHECK")
            d->CHECK = d->CHECK.mid(5).trimmed();
        // When both IDs are 0 there is nothing to write. The two options are independent: either
        // part can be loaded without the other.
        if ((LoadCollation || LoadCharacterSet) && (f.CharacterSetId != 0 || f.CollationId != 0)) {
            for (const tCollation &c : Collations) {
                // Collation IDs are numbered within their character set, so both IDs must agree
                // before a record is the right one.
                if (c.CharacterSetId != f.CharacterSetId || c.CollationId != f.CollationId)
                    continue;
                if (LoadCharacterSet)
                    d->DEF = QStringLiteral("Character set %1").arg(c.CharacterSetName);
                if (LoadCollation)
                    appendBlank(d->DEF2, QStringLiteral("Collate %1").arg(c.CollationName));
                break;
            }
            b.Breather.Breathe();
        }
    }
}

// Makes an entity for each selected table and an attribute for each of its columns, and enters
// both in the hashes that the later steps search.
void tRevInterb::BuildTables(TBuild &b)
{
    for (size_t p = 0; p < Relations.size(); ++p) {
        tRelations &t = Relations[p];
        if (!t.Selected)
            continue;
        TEntity *e = Model->AddEntity();
        e->SetName(t.RelationName);
        e->TABLENAME = e->Name();
        const int n = int(p);
        // Six tables go in a row, and each sits 5 lower than the one before. Table 7 lands at x =
        // (1 + 1) * 70 = 140 and y = (1 + 1) * 70 + 35 = 175. The count includes tables that are
        // not selected, whose places stay free.
        e->POSITION = QPoint((n % 6 + 1) * 70, (n / 6 + 1) * 70 + 5 * n);
        // The key, constraint and relation steps get from a table record to its entity through
        // this pointer.
        t.Entity = e;
        b.EntitiesByName[NameKey(e->Name())].push_back(e);
        DoLog(QStringLiteral("Entity %1").arg(e->Name()));
        b.Breather.Breathe();

        for (const tRelation_Fields *column : b.FieldsOfRelation.value(NameKey(t.RelationName))) {
            TAttribute *a = Model->Attributes.AddNewItem();
            a->ENTITYID = e->ID();
            a->SetName(column->FieldName);
            a->COLNAME = a->Name();
            // Only the column's own flag counts here. A Not Null of its domain stays with the
            // dictionary type, in DEF2.
            a->NOTNULL = column->NullFlag == 1;
            // FieldSource names the domain record that holds the column's type, be it a named
            // domain or a system one.
            for (const tFields2 *domain : b.FieldsByName.value(NameKey(column->FieldSource))) {
                const TDictType *linked = nullptr;
                // A column of a named domain refers to the dictionary type and has no data type of
                // its own, hence the 0.
                if (!IsSystemName(domain->FieldName))
                    for (TDictType *d : b.DictTypesByName.value(NameKey(domain->FieldName))) {
                        a->DATATYPEID = 0;
                        a->DICTTYPEID = d->ID();
                        linked = d;
                    }
                // Without a dictionary type to refer to, the type, length and decimals are worked
                // out from the domain record and stored on the column.
                if (!linked) {
                    const TInterbaseType type = InterbaseTypeText(*domain, Version);
                    a->DATATYPEID = type.Id;
                    a->LENGTH = type.Length;
                    a->DECIMAL = type.Decimal;
                }
                a->DEFAULT = column->DefaultSource;
                if (a->DEFAULT.left(7).toUpper() == u"DEFAULT")
                    a->DEFAULT = a->DEFAULT.mid(7).trimmed();
                // A column of a domain with a default of its own keeps it:
                // without the mark the script would write the domain's.
                if (linked && !IsBlank(a->DEFAULT))
                    a->OVERRIDEDEFAULT = true;
                // A computed column has an expression in place of a type: the source "(A + B)"
                // gives "Computed by (A + B) ". This must follow the choice of type above, which
                // it overrides.
                if (!IsBlank(domain->ComputedSource)) {
                    a->DATATYPEID = InterbaseType::Computed;
                    a->LENGTH = 0;
                    a->DECIMAL = 0;
                    a->USERDATATYPE = QStringLiteral("Computed by %1 ").arg(domain->ComputedSource);
                }
                const bool dictHasCharset = linked && (!IsBlank(linked->DEF) || !IsBlank(linked->DEF2));
                // A blob gets a character set or collation only when its DECIMAL is 1.
                const bool otherBlob = a->DATATYPEID == InterbaseType::Blob && a->DECIMAL != 1;
                if ((LoadCollation || LoadCharacterSet) && !dictHasCharset && !otherBlob
                    && (domain->CharacterSetId != 0 || column->CollationId != 0)) {
                    for (const tCollation &c : Collations) {
                        // The character set comes from the domain but the collation from the
                        // column, since a column may choose another collation than its domain has.
                        if (c.CharacterSetId != domain->CharacterSetId || c.CollationId != column->CollationId)
                            continue;
                        if (LoadCharacterSet)
                            appendBlank(a->DEF, QStringLiteral("Character set %1").arg(c.CharacterSetName));
                        if (LoadCollation)
                            appendBlank(a->DEF2, QStringLiteral("Collate %1").arg(c.CollationName));
                        break;
                    }
                    b.Breather.Breathe();
                }
            }
            // Only now are the entity ID and the column name in place from which the key is made.
            b.AddAttribute(a);
        }
    }
}

// Finds the key columns by way of the constraint's index: the constraint names the index, and the
// segments of that index name the columns.
void tRevInterb::BuildPrimaryKeys(TBuild &b)
{
    for (const tRelations &t : Relations) {
        if (!t.Selected)
            continue;
        TEntity *e = t.Entity;
        if (!e)
            return;
        for (const tRelation_Constraint *c : b.ConstraintsByRelation.value(NameKey(t.RelationName))) {
            if (c->ConstraintType.toUpper() != u"PRIMARY KEY")
                continue;
            e->PKCONSTRAINT = TBuild::ConstraintName(c->ConstraintName);
            for (const tIndex_Segment *s : b.Segments(c->IndexName))
                if (TAttribute *a = b.FirstAttribute(e->ID(), s->FieldName)) {
                    a->SetPK(true);
                    // A primary key column cannot be null, so the mark is set whatever the null
                    // flag of the column said.
                    a->NOTNULL = true;
                }
            // A table has at most one primary key, so the rest of its constraints need no look.
            break;
        }
    }
}

// Adds the indexes that stand on their own, with one item for each column.
void tRevInterb::BuildIndexes(TBuild &b)
{
    for (const tIndice &x : Indices) {
        const tRelations *table = b.FirstRelation(x.RelationName);
        if (!table || !table->Selected)
            continue;
        // The server makes these indexes for primary, unique and foreign keys. The constraint
        // brings its index with it, so adding it here would create it twice.
        if (b.ConstraintIndexNames.contains(NameKey(x.IndexName)))
            continue;
        for (TEntity *e : b.Entities(x.RelationName)) {
            TIndex *index = Model->Indexes.AddNewItem();
            index->SetName(x.IndexName);
            index->ENTITYID = e->ID();
            index->UNIQUE = x.UniqueFlag == 1;
            index->DESCENDING = x.IndexType == 1;
            // Counts the items made, not the segments, so the order has no gap when a segment's
            // column is not found. An index on an expression has no segments and gets no items.
            int ordinal = 0;
            for (const tIndex_Segment *s : b.Segments(x.IndexName))
                for (TAttribute *a : b.Attributes(e->ID(), s->FieldName)) {
                    TIndex_item *item = Model->IndexItems.AddNewItem();
                    item->INDEXID = index->ID();
                    item->ATTRIBUTEID = a->ID();
                    item->SetName(a->Name());
                    item->Ord = ordinal++;
                }
        }
    }
}

// Handles unique and check constraints; other types pass through without effect. Unique ones
// become a mark on a column or an alternate key, and checks become statements of the table.
void tRevInterb::BuildConstraints(TBuild &b)
{
    for (const tRelation_Constraint &c : RelationConstraints) {
        const bool unique = c.ConstraintType.toUpper() == u"UNIQUE";
        if (unique && Relations.empty()) {
            DoLog(QStringLiteral("Error"));
            return;
        }
        const tRelations *table = b.FirstRelation(c.RelationName);
        if (!table || !table->Selected || !table->Entity)
            continue;
        TEntity *e = table->Entity;
        if (unique) {
            // The name alone is not enough: the index must also belong to the constraint's table.
            for (const tIndice *x : b.IndicesByName.value(NameKey(c.IndexName))) {
                if (NameKey(x->RelationName) != NameKey(c.RelationName))
                    continue;
                // One column carries the constraint itself, as a mark that BuildRelations later
                // accepts as the target of a foreign key.
                if (x->SegmentCount == 1) {
                    for (const tIndex_Segment *s : b.Segments(x->IndexName))
                        if (TAttribute *a = b.FirstAttribute(e->ID(), s->FieldName)) {
                            a->UNIQUE = true;
                            a->UNIQUECONSTRAINT = TBuild::ConstraintName(c.ConstraintName);
                        }
                } else if (x->SegmentCount > 1) {
                    // The columns are gathered before the key is made, so that no key arises when
                    // fewer than two of them are found.
                    std::vector<TAttribute *> members;
                    for (const tIndex_Segment *s : b.Segments(x->IndexName))
                        for (TAttribute *a : b.Attributes(e->ID(), s->FieldName))
                            members.push_back(a);
                    if (members.size() <= 1)
                        continue;
                    TAlterKey *key = Model->AlterKeys.AddNewItem();
                    key->ENTITYID = e->ID();
                    // For a server-made name such as INTEG_5 this stays empty, while the key's
                    // Name below still shows the catalog's name.
                    key->ALTERKEYNAME = TBuild::ConstraintName(c.ConstraintName);
                    key->SetName(c.ConstraintName);
                    for (TAttribute *a : members) {
                        TAlterKeyItem *item = Model->AlterKeyItems.AddNewItem();
                        item->ALTERKEYID = key->ID();
                        item->ATTRIBUTEID = a->ID();
                        item->SetName(a->COLNAME);
                    }
                }
            }
        } else if (c.ConstraintType.toUpper() == u"CHECK") {
            // The text of a check is stored with its trigger, so the way goes from the constraint
            // to its first check record and on to that trigger. If either is absent, the
            // constraint is passed over.
            const tCheck_Constraint *check = b.FirstCheckNamed.value(NameKey(c.ConstraintName));
            const tTriggerRev *trigger = check ? b.FirstTriggerNamed.value(NameKey(check->TriggerName)) : nullptr;
            if (!trigger)
                continue;
            const QString name = TBuild::ConstraintName(c.ConstraintName);
            for (TEntity *e2 : b.Entities(c.RelationName)) {
                // Without a name of its own the constraint is added unnamed: "alter table T add
                // CHECK (A > 0)" rather than "alter table T add constraint C CHECK (A > 0)".
                const QString constraint = name.isEmpty() ? QString() : QStringLiteral("constraint %1 ").arg(b.Name(name));
                // All three texts go into one arg call, so a percent sign with a digit inside the
                // check is not taken for a placeholder.
                AppendStatement(e2->USERTRIGGER, QStringLiteral("alter table %1 add %2%3")
                                                     .arg(b.Name(c.RelationName), constraint, trigger->TriggerSource));
                AppendStatement(e2->USERTRIGGER, QStringLiteral("^"));
            }
        }
    }
}

// Turns each foreign key into a relation with linked columns, or into a statement of the child
// table when the model cannot express it. Primary keys and unique marks must be set before.
void tRevInterb::BuildRelations(TBuild &b)
{
    struct TLink
    {
        TAttribute *child;
        TAttribute *parent;
        TEntity *parentEntity;
        QString oldName;  // the child's name before the role-name rule
        bool renamed;
    };
    for (const tRef_Constraint &r : RefConstraints) {
        // Both names are looked up exactly as read: the foreign key itself and the primary or
        // unique constraint it refers to.
        const tRelation_Constraint *fk = b.LastConstraintNamed.value(r.ConstraintName);
        const tRelation_Constraint *ref = b.LastConstraintNamed.value(r.ConstNameUq);
        if (!fk || !ref)
            continue;
        const tRelations *childTable = b.LastRelation(fk->RelationName);
        const tRelations *parentTable = b.LastRelation(ref->RelationName);
        if (!childTable || !parentTable || !childTable->Selected || !parentTable->Selected)
            continue;
        TEntity *child = childTable->Entity;
        TEntity *parent = parentTable->Entity;
        if (!child || !parent)
            continue;
        const auto &childColumns = b.Segments(fk->IndexName);
        const auto &parentColumns = b.Segments(ref->IndexName);
        // The relation is made before it is known whether the key fits, because each link needs
        // its ID. If the key does not fit, it is removed at the end of the pass.
        TRelace *relation = Model->Relations.AddRelation(parent->ID(), child->ID());
        bool remove = false;
        std::vector<TLink> links;
        QStringList childNames, parentNames;
        for (const tIndex_Segment *c : childColumns) {
            for (const tIndex_Segment *p : parentColumns) {
                // Columns pair up by position, not by name: a key (A, B) that references (X, Y)
                // gives A with X and B with Y.
                if (p->FieldPosition != c->FieldPosition)
                    continue;
                childNames << c->FieldName;
                parentNames << p->FieldName;
                TAttribute *pa = b.FirstAttribute(parent->ID(), p->FieldName);
                TAttribute *ca = b.FirstAttribute(child->ID(), c->FieldName);
                // A column that is already a foreign key takes this one as a
                // further source: a column may belong to several keys.
                const bool linkable = pa && ca && (pa->PK || (pa->UNIQUE && childColumns.size() == 1));
                if (linkable) {
                    // Has to be read before AddFkSource, which gives the column a source.
                    const bool first = !ca->IsForeignKey();
                    ca->AddFkSource(pa->ID(), relation->ID(), parent->ID());
                    // The key refers to a unique column instead of the primary key, so the
                    // relation records which column that is.
                    if (!pa->PK) {
                        relation->KEYTYPE = 1;
                        relation->ATTRIBUTEKEYID = pa->ID();
                    }
                    TLink link{ca, pa, parent, ca->Name(), false};
                    // A child column CUSTOMER that refers to ID keeps CUSTOMER as its role name
                    // and takes ID as its name. Only the first source does this; a further key
                    // must not replace the role name.
                    if (first && !SameTextTrimmed(ca->Name(), pa->Name())) {
                        ca->ROLENAME = ca->Name();
                        ca->SetName(pa->Name());
                        link.renamed = true;
                    }
                    links.push_back(link);
                } else {
                    // One pair that cannot be linked is enough to turn the whole key into a
                    // statement. A key of several columns that refers to a unique constraint ends
                    // here, for instance.
                    remove = true;
                }
                relation->SetName(r.ConstraintName);
                relation->FKCONSTRAINT = TBuild::ConstraintName(r.ConstraintName);
                relation->PARENTUPDATEINTEGRITY = integrityAction(r.UpdateRule, relation->PARENTUPDATEINTEGRITY);
                relation->PARENTDELETEINTEGRITY = integrityAction(r.DeleteRule, relation->PARENTDELETEINTEGRITY);
                // A foreign key column inside the child's own primary key makes the relation
                // identifying, type 0, and the child dependent; otherwise the type is 1.
                if (ca && ca->PK) {
                    relation->TYPE = 0;
                    child->DEPENDENT = true;
                } else {
                    relation->TYPE = 1;
                }
            }
        }
        if (!remove)
            continue;
        // The key cannot be a relation of the model: every link made for
        // it goes again, and the whole key stays as one statement of the
        // child table.
        for (const TLink &link : links) {
            link.child->RemoveFkSource(link.parent->ID(), relation->ID(), link.parentEntity->ID());
            if (link.renamed) {
                // Only links that renamed their column undo it; a column renamed by an earlier key
                // keeps its name and role name.
                link.child->SetName(link.oldName);
                link.child->ROLENAME.clear();
            }
        }
        auto names = [&b](const QStringList &columns) {
            QStringList quoted;
            for (const QString &c : columns)
                quoted << b.Name(c);
            return quoted.join(QStringLiteral(", "));
        };
        const QString name = TBuild::ConstraintName(r.ConstraintName);
        // An example in full: "alter table ORDERS add constraint FK1 foreign key (A, B) references
        // CUST(X, Y)".
        QString statement = QStringLiteral("alter table %1 add %2foreign key (%3) references %4(%5)")
                                .arg(b.Name(child->Name()),
                                     name.isEmpty() ? QString() : QStringLiteral("constraint %1 ").arg(b.Name(name)),
                                     names(childNames), b.Name(parent->Name()), names(parentNames));
        // The actions go along: without them the key would restrict.
        for (const auto &[rule, event] : {std::pair{r.UpdateRule, "update"}, std::pair{r.DeleteRule, "delete"}})
            if (rule == u"CASCADE" || rule == u"SET NULL" || rule == u"SET DEFAULT")
                statement += QStringLiteral(" on %1 %2").arg(QString::fromLatin1(event), rule.toLower());
        DoLog(statement);
        AppendStatement(child->USERTRIGGER, statement);
        AppendStatement(child->USERTRIGGER, QStringLiteral("^"));
        // Comes after the links are undone, since they are removed by the relation's ID.
        Model->Relations.RemoveById(relation->ID());
        DoLog(QStringLiteral("Mažu relaci"));
    }
    // A dependent child is one that an identifying relation reaches.
    QSet<qint32> dependent;
    // A removed relation may have marked its child as dependent. The marks are therefore checked
    // against the relations that are left, and those without support are cleared; none is added.
    for (const TRelace *rel : Model->Relations)
        if (rel->TYPE == 0)
            dependent.insert(rel->CHILDENTITYID);
    for (TEntity *e : Model->Entities)
        if (e->DEPENDENT && !dependent.contains(e->ID()))
            e->DEPENDENT = false;
}
