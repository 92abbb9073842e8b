/*
 * Checks a data model against rules for names, keys, relations and data flows and reports the
 * findings to a verify object. RunBasicVerification makes one Checker per run and starts the rule
 * groups that the options switch on; erd() first groups attributes, indexes and relations by
 * owner, and the entity rules then read those groups. Duplicate names go through TSameKeys, whose
 * positions must match those of the list it was filled from. RunVerificationScript is a separate
 * route, in which a script template does the checks through an engine that is given the model and
 * a verify object.
 */
#include "scripting/ModelVerification.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/struct_templates.h"
#include "model/struct_types.h"
#include "model/structDFD.h"
#include "model/tools.h"
#include "scripting/ObjectLists.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptVerify.h"
#include "scripting/StandardObjects.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// Copies the pointers, not the items, so that the pair loops can address a list by position. The
// list still owns the items.
template <class T, class Base>
std::vector<T *> itemsOf(const TTypedList<T, Base> &list)
{
    return std::vector<T *>(list.begin(), list.end());
}

// Texts as TVerify::SameName compares them: two texts are the same name
// exactly when their keys are equal.
QString nameKey(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin).toUpper();
}

// The positions of a list's items by a key of theirs, so that "every
// later item with the same key" costs the matches, not a walk over the
// rest of the list.
class TSameKeys
{
public:
    // Positions are handed out in the order of the calls, starting at 0. A caller must therefore
    // add one key for each item of its list, even for an item that takes no part in the
    // comparison.
    void Add(const QString &key) { m_groups[key].push_back(int(m_keys.size())), m_keys.push_back(key); }
    const QString &Key(int i) const { return m_keys[size_t(i)]; }
    // Appends the positions after i whose key equals i's.
    void Later(int i, std::vector<int> &out) const
    {
        const std::vector<int> &group = m_groups.find(m_keys[size_t(i)])->second;
        for (auto it = std::upper_bound(group.begin(), group.end(), i); it != group.end(); ++it)
            out.push_back(*it);
    }

private:
    std::vector<QString> m_keys;
    std::unordered_map<QString, std::vector<int>> m_groups;
};

// Sorted, without repeats: the order the pair loops report in.
void ascending(std::vector<int> &positions)
{
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
}

// Items of a list grouped by an owner ID, each group in the list's order.
template <class T>
using TGroups = std::unordered_map<qint32, std::vector<T *>>;

template <class T>
const std::vector<T *> &groupOf(const TGroups<T> &groups, qint32 id)
{
    static const std::vector<T *> none;
    const auto it = groups.find(id);
    return it == groups.end() ? none : it->second;
}

// The checks of one run: the model, the object reported into and the
// lists they walk, read once.
class Checker
{
public:
    // Keeps references to both objects, which must outlive the checker.
    Checker(TModel &model, TVerify &verify) : m(model), v(verify) {}

    void erd();
    void dfd();
    void dataStores();
    void expertListing();

private:
    // Warnings are dropped here when the option is off, so the rules can call this without testing
    // it.
    void warn(const QString &text)
    {
        if (v.ShowWarnings)
            v.AddWarning(text);
    }
    // A blank name is not looked up and does not count as a keyword.
    bool keyword(const QString &text) const { return !text.trimmed().isEmpty() && m.IsKeyword(text); }
    TEntity *entity(qint32 id) const { return m.Entities.FindById(id); }
    // Names are compared after the placeholders are filled in. Two entities may share the pattern
    // "PK_%tablename%" and still have different constraints, such as PK_ORDERS and PK_ITEMS.
    QString pkPattern(const TEntity &e) const
    {
        return ReplaceTextPairs(e.PKCONSTRAINT, {{QStringLiteral("%tablename%"), e.TABLENAME},
                                                 {QStringLiteral("%entname%"), e.Name()}});
    }
    QString fkPattern(const TRelace &r, const TEntity &parent, const TEntity &child) const
    {
        return ReplaceTextPairs(r.FKCONSTRAINT, {{QStringLiteral("%parenttablename%"), parent.TABLENAME},
                                                 {QStringLiteral("%childtablename%"), child.TABLENAME},
                                                 {QStringLiteral("%relname%"), r.Name()}});
    }
    void dictTypes();
    void entityRules(TEntity &e, const std::vector<TEntity *> &entities, size_t index, const TSameKeys &names,
                     const TSameKeys &tables, const TSameKeys &pks);
    void attributeRules(TEntity &e);
    void indexRules(TEntity &e);
    void relationRulesOfEntity(TEntity &e);
    void relationRules();
    void uniqueIndexNames();
    // Falls back to the ID as digits when the process cannot be found, so a message can still be
    // written.
    QString processText(qint32 processId) const
    {
        auto *p = m.Processes.FindById(processId);
        return p ? p->GetNumberAndName() : QString::number(processId);
    }
    static bool mainDiagram(const TDfdObject &o) { return o.ProcessId == 0; }
    bool hasFlow(quint8 kind, qint32 id, bool starts, bool ends) const;
    void unconnected(const TDfdList &list, quint8 kind, const QString &inProcess, const QString &inMain);

    TModel &m;
    TVerify &v;

    // The model's lists grouped once per run (every rule of an entity
    // would otherwise walk the whole model).
    void groupModel();
    // These groups hold plain pointers into the model's lists, so the model must not lose items
    // while the checks run.
    TGroups<TAttribute> m_attrsOfEntity, m_attrsOfRelation;
    TGroups<TIndex> m_indexesOfEntity;
    TGroups<TRelace> m_relationsOfEntity;  // as parent or as child, once each
    QSet<qint32> m_indexesWithItems;
    // Where the data flows start and end (kind and ID), and the flows of
    // each process.
    static quint64 flowEnd(quint8 kind, qint32 id) { return (quint64(kind) << 32) | quint32(id); }
    QSet<quint64> m_flowStarts, m_flowEnds;
    TGroups<TDataFlow> m_flowsOfProcess;
};

// Fills the lookups that the entity rules read, so erd() calls it before them. The old contents
// are cleared first; otherwise a second run would list items twice.
void Checker::groupModel()
{
    m_attrsOfEntity.clear();
    m_attrsOfRelation.clear();
    m_indexesOfEntity.clear();
    m_relationsOfEntity.clear();
    m_indexesWithItems.clear();
    for (TAttribute *a : m.Attributes) {
        m_attrsOfEntity[qint32(a->ENTITYID)].push_back(a);
        // An attribute that belongs to no relation lands in the group of ID 0.
        m_attrsOfRelation[a->RELATIONFKID].push_back(a);
    }
    for (TIndex *x : m.Indexes)
        m_indexesOfEntity[qint32(x->ENTITYID)].push_back(x);
    // Only the owning index matters here: indexRules asks whether an index has any item at all.
    for (const TIndex_item *it : m.IndexItems)
        m_indexesWithItems.insert(qint32(it->INDEXID));
    for (TRelace *r : m.Relations) {
        m_relationsOfEntity[r->PARENTENTITYID].push_back(r);
        // A relation of an entity with itself would otherwise stand twice in that entity's group,
        // and its findings would be reported twice.
        if (r->CHILDENTITYID != r->PARENTENTITYID)
            m_relationsOfEntity[r->CHILDENTITYID].push_back(r);
    }
}

// Dictionary names are compared exactly, case and spaces included, unlike the entity names, which
// go through nameKey.
void Checker::dictTypes()
{
    const auto types = itemsOf<TDictType>(m.DictTypes);
    TSameKeys names, physical;
    for (const TDictType *t : types) {
        names.Add(t->Name());
        physical.Add(t->DICTNAME);
    }
    std::vector<int> later;
    for (size_t i = 0; i < types.size(); ++i) {
        const TDictType &a = *types[i];
        // Once per type: inside the pair loop it would repeat for every
        // later type and never come for the last one.
        if (keyword(a.DICTNAME))
            warn(QStringLiteral("Položka slovníku \"%1\"  je klíčové slovo").arg(a.DICTNAME));
        later.clear();
        names.Later(int(i), later);
        physical.Later(int(i), later);
        ascending(later);
        for (const int j : later) {
            const TDictType &b = *types[size_t(j)];
            // A later type is in the list because of either name, so both are compared again to
            // tell which message applies. A pair that shares both gets two errors.
            if (a.Name() == b.Name())
                v.AddError(QStringLiteral("Stejný název položek slovníku %1").arg(a.Name()));
            if (a.DICTNAME == b.DICTNAME)
                v.AddError(QStringLiteral("Stejný název fyzických názvu položek slovníku %1").arg(a.Name()));
        }
    }
}

// The three key lists are filled in step with the entities, since entityRules uses an entity's
// index as the position in each of them. The groups must be ready before the first entity is
// checked.
void Checker::erd()
{
    dictTypes();
    groupModel();
    const auto entities = itemsOf<TEntity>(m.Entities);
    TSameKeys names, tables, pks;
    for (const TEntity *e : entities) {
        names.Add(nameKey(e->Name()));
        tables.Add(nameKey(e->TABLENAME));
        // With the option off an empty key still takes the place, which keeps the positions
        // aligned; entityRules then does not look at these keys.
        pks.Add(v.CheckPkConstraint ? nameKey(pkPattern(*e)) : QString());
    }
    for (size_t i = 0; i < entities.size(); ++i)
        entityRules(*entities[i], entities, i, names, tables, pks);
    relationRules();
    if (m.GetIndexNameUnique())
        uniqueIndexNames();
}

// Looks at later entities alone, so a pair is reported once, at its earlier member. Three entities
// with one table name at positions 0, 1 and 2 give three errors: 0 with 1, 0 with 2, and 1 with 2.
void Checker::entityRules(TEntity &e, const std::vector<TEntity *> &entities, size_t index, const TSameKeys &names,
                          const TSameKeys &tables, const TSameKeys &pks)
{
    if (keyword(e.TABLENAME))
        warn(QStringLiteral("Název tabulky \"%1\"  je klíčovým slovem.").arg(e.TABLENAME));
    if (keyword(e.PKCONSTRAINT))
        warn(QStringLiteral("Název PK constraint \"%1\" v entitě \"%2\" je klíčovým slovem.").arg(e.PKCONSTRAINT, e.Name()));
    const QString myPk = v.CheckPkConstraint ? pkPattern(e) : QString();
    // Entities whose constraint name comes out blank share the empty key, so they are kept out of
    // this comparison.
    const bool checkPk = v.CheckPkConstraint && !myPk.trimmed().isEmpty();
    // The later entities sharing a name, a table name or a key name, in
    // the order of the list.
    const int i = int(index);
    std::vector<int> later;
    if (v.DuplicateEntities)
        names.Later(i, later);
    // Table names are compared whatever the options say; the other two comparisons can be switched
    // off.
    tables.Later(i, later);
    if (checkPk)
        pks.Later(i, later);
    ascending(later);
    for (const int j : later) {
        const TEntity &o = *entities[size_t(j)];
        if (v.DuplicateEntities && names.Key(i) == names.Key(j))
            v.AddError(QStringLiteral("Stejný název entit \"%1\"").arg(e.Name()));
        if (tables.Key(i) == tables.Key(j))
            v.AddError(QStringLiteral("Stejný název tabulek \"%1\" v entitách \"%2\" a \"%3\"").arg(e.TABLENAME, e.Name(), o.Name()));
        if (checkPk && pks.Key(i) == pks.Key(j))
            v.AddError(QStringLiteral("Stejný název constraintu primárního klíče \"%1\" v entitách \"%2\" a \"%3\"")
                           .arg(myPk, e.Name(), o.Name()));
    }
    attributeRules(e);
    indexRules(e);
    if (m.GetDRISupp() || m.GetTriggerSupp())
        relationRulesOfEntity(e);
}

// Checks the columns of one entity and compares them pair by pair within it. An entity without
// attributes passes the loop untouched and then gets both the warning about the primary key and
// the error that it is empty.
void Checker::attributeRules(TEntity &e)
{
    const std::vector<TAttribute *> &attrs = groupOf(m_attrsOfEntity, e.ID());
    const bool pkNotNull = m.GetPkNotNull();
    bool hasPk = false;
    // An attribute goes by its role name when it has one. An attribute "Id" with the role
    // "CustomerId" therefore clashes with another one called "CustomerId".
    auto role = [](const TAttribute &a) { return a.ROLENAME.trimmed().isEmpty() ? a.Name() : a.ROLENAME; };
    for (size_t i = 0; i < attrs.size(); ++i) {
        const TAttribute &a = *attrs[i];
        hasPk = hasPk || a.PK;
        if (keyword(a.COLNAME))
            warn(QStringLiteral("Název sloupce \"%1\" v entitě \"%2\" je klíčovým slovem").arg(a.COLNAME, e.Name()));
        const struct
        {
            // Refers to the attribute's own text, so the array must not outlive the attribute it
            // was built from.
            const QString &name;
            const char *text;
        } constraints[] = {
            {a.UNIQUECONSTRAINT, "Název unique constraint \"%1\" atributu \"%2\" v entitě \"%3\" je klíčovým slovem"},
            {a.DEFAULTCONSTRAINT, "Název default constraint \"%1\" atributu \"%2\" v entitě \"%3\" je klíčovým slovem"},
            {a.CHECKCONSTRAINT, "Název check constraint \"%1\" atributu \"%2\" v entitě \"%3\" je klíčovým slovem"},
        };
        for (const auto &c : constraints)
            if (keyword(c.name))
                warn(QString::fromUtf8(c.text).arg(c.name, a.Name(), e.Name()));
        if (!a.ATTRFKIDS.isEmpty())
            warn(QStringLiteral("Atribut \"%1\" v entitě \"%2\" je cizím klíčem pro více primárních klíčů").arg(a.Name(), e.Name()));
        // Reported only when the model demands NOT NULL for keys.
        if (a.PK && !a.NOTNULL && pkNotNull)
            v.AddError(QStringLiteral("Klíčový atribut \"%1\" v entitě \"%2\" není NOT NULL").arg(a.Name(), e.Name()));
        // Column names and role names are compared separately, so one pair of attributes can give
        // two errors.
        for (size_t j = i + 1; j < attrs.size(); ++j) {
            const TAttribute &b = *attrs[j];
            if (TVerify::SameName(a.COLNAME, b.COLNAME))
                v.AddError(QStringLiteral("Stejný název sloupce \"%1\" v entitě \"%2\"").arg(a.COLNAME, e.Name()));
            if (TVerify::SameName(role(a), role(b)))
                v.AddError(QStringLiteral("Stejný název atributu \"%1\" v entitě \"%2\"").arg(a.Name(), e.Name()));
        }
    }
    if (!hasPk)
        warn(QStringLiteral("V entitě \"%1\" není primární klíč").arg(e.Name()));
    if (attrs.empty())
        v.AddError(QStringLiteral("Entita \"%1\" je prázdná").arg(e.Name()));
}

void Checker::indexRules(TEntity &e)
{
    const std::vector<TIndex *> &indexes = groupOf(m_indexesOfEntity, e.ID());
    for (size_t i = 0; i < indexes.size(); ++i) {
        const TIndex &x = *indexes[i];
        if (keyword(x.Name()))
            warn(QStringLiteral("Název indexu \"%1\" v entitě \"%2\" je klíčovým slovem.").arg(x.Name(), e.Name()));
        // Compares names within one entity. Clashes between entities are left to uniqueIndexNames,
        // which runs only if the model wants index names to be unique throughout.
        for (size_t j = i + 1; j < indexes.size(); ++j) {
            const TIndex &y = *indexes[j];
            if (TVerify::SameName(x.Name(), y.Name()))
                v.AddError(QStringLiteral("Stejný název indexu \"%1\" v entitě \"%2\"").arg(x.Name(), e.Name()));
            if (x.CLUSTERED && y.CLUSTERED)
                warn(QStringLiteral("V entitě \"%1\" dva CLUSTERED indexy (%2 + %3)").arg(e.Name(), x.Name(), y.Name()));
        }
        // Emptiness is tested only for indexes with this flag set; others may have no items
        // without a message.
        if (x.STAND) {
            if (!m_indexesWithItems.contains(x.ID()))
                v.AddError(QStringLiteral("Index \"%1\" v entitě \"%2\" je prázdný").arg(x.Name(), e.Name()));
        }
    }
}

// Sees a relation from the side of the given entity. When the entity is both parent and child, the
// relation is in the group once and both blocks below apply to it.
void Checker::relationRulesOfEntity(TEntity &e)
{
    for (const TRelace *r : groupOf(m_relationsOfEntity, e.ID())) {
        // These are the attributes that carry the relation's foreign key, not those of the parent
        // entity.
        const std::vector<TAttribute *> &attrs = groupOf(m_attrsOfRelation, r->ID());
        if (r->PARENTENTITYID == e.ID()) {
            if (r->TYPE == RelationCode::Identifying && r->PARCIALITYPARENT == RelationCode::Optional)
                warn(QStringLiteral("V relaci \"%1\" je nesprávná parcialita vůči entitě \"%2\"").arg(r->Name(), e.Name()));
            // Any of the three parent actions is enough. As the messages below show, code 1 stands
            // for SET NULL and code 4 for SET DEFAULT; the actions 0, 4, 0, for example, set
            // setDefault alone.
            const quint8 actions[] = {r->PARENTUPDATEINTEGRITY, r->PARENTDELETEINTEGRITY, r->PARENTINSERTINTEGRITY};
            const bool setNull = std::find(std::begin(actions), std::end(actions), 1) != std::end(actions);
            const bool setDefault = std::find(std::begin(actions), std::end(actions), 4) != std::end(actions);
            for (const TAttribute *a : attrs) {
                if (a->RELATIONFKID != r->ID())
                    continue;
                if (setNull && a->NOTNULL)
                    warn(QStringLiteral("V relaci \"%1\" je integrita SET NULL na atribut \"%2\" v entitě \"%3\", ktery je NOT NULL")
                             .arg(r->Name(), a->Name(), e.Name()));
                if (setDefault && a->DEFAULT.trimmed().isEmpty())
                    v.AddError(QStringLiteral("V relaci \"%1\" je integrita SET DEFAULT na atribut \"%2\" v entitě \"%3\", který nemá DEFAULT hodnotu")
                                   .arg(r->Name(), a->Name(), e.Name()));
            }
        }
        if (r->CHILDENTITYID == e.ID() && r->TYPE == RelationCode::NonIdentifying) {
            for (const TAttribute *a : attrs)
                if (a->PK && a->RELATIONFKID == r->ID())
                    warn(QStringLiteral("Atribut \"%1\" v entitě \"%2\" je součástí primárního klíče, ale je cizím klíče neidentifikační relace \"%3\"")
                             .arg(a->Name(), e.Name(), r->Name()));
        }
    }
}

// Runs once for the whole model, after the entities. The first loop prepares keys for every
// relation, so the second can find later duplicates without building the names again for each
// pair.
void Checker::relationRules()
{
    if (!(m.GetDRISupp() || m.GetTriggerSupp()))
        return;
    const auto relations = itemsOf<TRelace>(m.Relations);
    // Each relation's constraint name and name, built once; a relation
    // whose entities are gone takes part in no pair.
    TSameKeys constraints, names;
    std::vector<bool> whole(relations.size());
    for (size_t k = 0; k < relations.size(); ++k) {
        const TRelace &o = *relations[k];
        TEntity *op = entity(o.PARENTENTITYID);
        TEntity *oc = entity(o.CHILDENTITYID);
        // A relation without both entities still gets its entries in the key lists, which keeps k
        // the same position everywhere. The flag then keeps it out of the pairs.
        whole[k] = op && oc;
        constraints.Add(whole[k] && v.CheckDuplFKConstraints ? nameKey(fkPattern(o, *op, *oc)) : QString());
        names.Add(nameKey(o.Name()));
    }
    std::vector<int> later;
    for (size_t i = 0; i < relations.size(); ++i) {
        const TRelace &r = *relations[i];
        TEntity *parent = entity(r.PARENTENTITYID);
        TEntity *child = entity(r.CHILDENTITYID);
        // A relation naming an entity that is gone is the reference
        // check's finding, not something to follow here.
        if (!parent || !child)
            continue;
        if (r.Name().trimmed().isEmpty())
            warn(QStringLiteral("Relace mezi \"%1\" a \"%2\" nemá název").arg(parent->Name(), child->Name()));
        if (keyword(r.FKCONSTRAINT))
            warn(QStringLiteral("Název constraint fk \"%1\" v relaci \"%2\" je klíčové slovo").arg(r.FKCONSTRAINT, r.Name()));
        // This option governs the comparison of relation names as well; with it off, the loop goes
        // no further than the two warnings above.
        if (!v.CheckDuplFKConstraints)
            continue;
        const QString mine = fkPattern(r, *parent, *child);
        // Blank constraint names and blank relation names share the empty key, so each is left out
        // of its own comparison.
        const bool checkConstraint = !mine.trimmed().isEmpty();
        const bool checkName = v.DuplicateRelations && !r.Name().trimmed().isEmpty();
        const int self = int(i);
        later.clear();
        if (checkConstraint)
            constraints.Later(self, later);
        if (checkName)
            names.Later(self, later);
        ascending(later);
        for (const int j : later) {
            if (!whole[size_t(j)])
                continue;
            const TRelace &o = *relations[size_t(j)];
            // The message names the later relation's constraint. Its two entities can be
            // dereferenced because the test of whole has already passed.
            if (checkConstraint && constraints.Key(self) == constraints.Key(j))
                v.AddError(QStringLiteral("duplicitni constraint relace \"%1\"")
                               .arg(fkPattern(o, *entity(o.PARENTENTITYID), *entity(o.CHILDENTITYID))));
            if (checkName && names.Key(self) == names.Key(j))
                v.AddError(QStringLiteral("Duplicitni relace \"%1\"").arg(r.Name()));
        }
    }
}

// Compares the indexes of the whole model. Two equal names inside one entity are found here too,
// in addition to the error that indexRules gives for them.
void Checker::uniqueIndexNames()
{
    const auto indexes = itemsOf<TIndex>(m.Indexes);
    // An index may refer to an entity that no longer exists; the message then shows an empty name.
    auto entityName = [this](qint32 id) {
        TEntity *e = entity(id);
        return e ? e->Name() : QString();
    };
    TSameKeys names;
    for (const TIndex *x : indexes)
        names.Add(nameKey(x->Name()));
    std::vector<int> later;
    for (size_t i = 0; i < indexes.size(); ++i) {
        later.clear();
        names.Later(int(i), later);
        for (const int k : later) {
            const size_t j = size_t(k);
            v.AddError(QStringLiteral("Stejné indexy \"%1\" v entitách \"%2\" a \"%3\"")
                           .arg(indexes[i]->Name(), entityName(indexes[i]->ENTITYID), entityName(indexes[j]->ENTITYID)));
        }
    }
}

// True if either requested direction has a flow. Processes ask for each direction by itself, while
// terminators and data stores are content with one flow either way.
bool Checker::hasFlow(quint8 kind, qint32 id, bool starts, bool ends) const
{
    const quint64 key = flowEnd(kind, id);
    return (starts && m_flowStarts.contains(key)) || (ends && m_flowEnds.contains(key));
}

// Builds its own flow sets before any rule reads them, so it does not depend on erd() having run.
// The two sets answer whether something is connected, and the grouped flows let a process report
// those of its own diagram.
void Checker::dfd()
{
    m_flowStarts.clear();
    m_flowEnds.clear();
    m_flowsOfProcess.clear();
    for (TDataFlow *f : m.DataFlows) {
        m_flowStarts.insert(flowEnd(f->FromObjType, f->FromId));
        m_flowEnds.insert(flowEnd(f->ToObjType, f->ToId));
        m_flowsOfProcess[f->ProcessId].push_back(f);
    }
    for (const TProcess *p : itemsOf<TProcess>(m.Processes)) {
        // Only originals are checked, so the same process shown again elsewhere does not repeat
        // the messages.
        if (!p->IsOriginal())
            continue;
        const QString name = p->GetNumberAndName();
        // The lines are joined before trimming, so a specification made of blank lines counts as
        // empty. Processes that are not at the lowest level need no text.
        if (p->LowestLevel && p->ProcessLogic.join(QString()).trimmed().isEmpty())
            v.AddError(QStringLiteral("V procesu \"%1\" je text specifikace prázdný").arg(name));
        for (const TDataFlow *f : groupOf(m_flowsOfProcess, p->ID())) {
            if (f->FromObjType != dkNone && f->ToObjType != dkNone)
                continue;
            // The original's name is preferred, and the flow's own name serves when there is no
            // original.
            const TDfdObject *original = f->GetOriginal();
            v.AddError(QStringLiteral("V procesu \"%1\" je dataflow \"%2\", který nikam nemíří")
                           .arg(name, original ? original->Name() : f->Name()));
        }
        if (!hasFlow(dkProcess, p->ID(), true, false))
            v.AddError(QStringLiteral("Z procesu \"%1\" nevede žádný datový tok").arg(name));
        if (!hasFlow(dkProcess, p->ID(), false, true))
            v.AddError(QStringLiteral("Do procesu \"%1\" nevede žádný datový tok").arg(name));
    }
    unconnected(m.Terminators, dkTerminator,
                QStringLiteral("V procesu \"%1\" nevedou z nebo do terminátoru \"%2\" žádné datové toky"),
                QStringLiteral("V hlavním procesu nevedou do nebo z terminátoru \"%1\" žádné datové toky"));
    unconnected(m.DataStores, dkDataStore,
                QStringLiteral("V procesu \"%1\" nevedou z nebo do datastoru \"%2\" žádné datové toky"),
                QStringLiteral("V hlavním procesu nevedou do nebo z datastoru \"%1\" žádné datové toky"));
}

// Each object is judged by its own ID, so a flow attached to another appearance of the same
// original does not count for this one. The two message patterns differ in their markers:
// inProcess takes the process and then the name, inMain the name alone.
void Checker::unconnected(const TDfdList &list, quint8 kind, const QString &inProcess, const QString &inMain)
{
    for (const TDfdObject *o : itemsOf<TDfdObject>(list)) {
        if (hasFlow(kind, o->ID(), true, true))
            continue;
        const TDfdObject *original = o->GetOriginal();
        const QString name = original ? original->Name() : o->Name();
        if (mainDiagram(*o))
            v.AddError(inMain.arg(name));
        else
            v.AddError(inProcess.arg(processText(o->ProcessId), name));
    }
}

// An entity ID of 0 means that none is assigned. A data store can opt out of the rule through its
// flag.
void Checker::dataStores()
{
    for (const TDataStore *s : itemsOf<TDataStore>(m.DataStores))
        if (s->IsOriginal() && s->EntityId == 0 && !s->SkipEntityCheck)
            v.AddError(QStringLiteral("Datastoru \"%1\" není přiřazena entita").arg(s->Name()));
}

// Writes plain lines for diagnosis rather than errors: repeated IDs, dangling references, the size
// of each list and the file version.
void Checker::expertListing()
{
    v.WriteLine(QStringLiteral("Tady se objevi pripadne chyby zpusobene chybnou funkci verzi 0.98 a 0.981"));
    const struct
    {
        // A reference to the common base lets lists of different item types stand in one table
        // without being copied.
        const TListCleared &list;
        const char *text;
    } lists[] = {
        {m.Entities, "Duplicitni ID v Entitach"},
        {m.Attributes, "Duplicitni ID v Atributech"},
        {m.Indexes, "Duplicitni ID v Indexech"},
        {m.IndexItems, "Duplicitni ID v polozkach indexu"},
        {m.Relations, "Duplicitni ID v relacich"},
        {m.TitleItems, "Duplicitni ID v razitcich"},
        {m.DictTypes, "Duplicitni ID ve slovniku"},
        {m.Submodels, "Duplicitni ID v submodelech"},
        {m.SubmodelItems, "Duplicitni ID v polozkach submodelu"},
        {m.NoteList, "Duplicitni ID v poznamkach"},
        {m.UserPermissions, "duplicitni ListUserPermiss"},
        {m.UserRoles, "duplicitni ListUserRole"},
    };
    for (const auto &l : lists)
        if (!l.list.IdsUnique())
            v.WriteLine(QString::fromUtf8(l.text));
    v.WriteLine(QStringLiteral("Konci vypis problemu z verzi 0.98 a 0.981"));
    CheckModelReferences(m, v);
    v.WriteLine(QString(50, QLatin1Char('=')));
    const struct
    {
        const char *text;
        int count;
    } counts[] = {
        {"Entity   %1 ", m.Entities.Count()},
        {"Relace   %1 ", m.Relations.Count()},
        {"Atributy %1 ", m.Attributes.Count()},
        {"Indexy   %1 ", m.Indexes.Count()},
        {"Index it. %1 ", m.IndexItems.Count()},
        {"Submodely %1 ", m.Submodels.Count()},
        {"Submod_it %1 ", m.SubmodelItems.Count()},
        {"Razitka   %1 ", m.TitleItems.Count()},
        {"Freetexty %1 ", m.FreeTexts.Count()},
        {"Projekt.AlterKeys     %1", m.AlterKeys.Count()},
        {"Projekt.AlterKeyItems %1", m.AlterKeyItems.Count()},
        {"Projekt.Listvars      %1", m.UserVars.Count()},
        {"Projekt.Sada.ListVars %1", m.Definition ? m.Definition->Variables.Count() : 0},
        {"Projekt.Sada.ListUserEditd %1", m.Definition ? m.Definition->UserEdits.Count() : 0},
        {"Projekt.DataFlows %1", m.DataFlows.Count()},
        {"Projekt.Procesy %1", m.Processes.Count()},
        {"Projekt.Terminatory %1", m.Terminators.Count()},
        {"Projekt.DataStory %1", m.DataStores.Count()},
        {"Projekt.Permissions %1", m.UserPermissions.Count()},
        {"Projekt.UserRoleUser %1", m.UserRoleUsers.Count()},
    };
    for (const auto &c : counts)
        v.WriteLine(QString::fromUtf8(c.text).arg(c.count));
    v.WriteLine(QStringLiteral("Naposledy uloženo ve verzi %1").arg(m.FILEVERSION));
    v.WriteLine(QString::number(double(ParseVersionNumber(m.FILEVERSION))));
}

} // namespace

// Walks the lists that refer to others by ID and writes a line for each ID that leads nowhere. It
// changes nothing in the model, so it can be called apart from the checker.
void CheckModelReferences(const TModel &m, TVerify &v)
{
    const auto line = [&v](const QString &text) { v.WriteLine(text); };
    for (const TAttribute *a : m.Attributes) {
        if (!m.Entities.FindById(a->ENTITYID))
            line(QStringLiteral("Interni chyba 1"));
        // Here and in the next four tests 0 means that the attribute has no such reference. The
        // owning entity above has no such exception. Without a definition, a data type ID other
        // than 0 is reported, as there is nowhere to find it.
        if (a->DATATYPEID != 0 && !(m.Definition && m.Definition->DataTypes.FindById(a->DATATYPEID)))
            line(QStringLiteral("Interni chyba 2"));
        if (a->DICTTYPEID != 0 && !m.DictTypes.FindById(a->DICTTYPEID))
            line(QStringLiteral("Interni chyba 3"));
        if (a->ATTRFKID != 0 && !m.Attributes.FindById(a->ATTRFKID))
            line(QStringLiteral("Interni chyba 4"));
        if (a->ENTITYFKID != 0 && !m.Entities.FindById(a->ENTITYFKID))
            line(QStringLiteral("Interni chyba 5"));
        if (a->RELATIONFKID != 0 && !m.Relations.FindById(a->RELATIONFKID))
            line(QStringLiteral("Interni chyba 6"));
    }
    for (const TRelace *r : m.Relations) {
        if (!m.Entities.FindById(r->PARENTENTITYID))
            line(QStringLiteral("Interni chyba 11"));
        if (!m.Entities.FindById(r->CHILDENTITYID))
            line(QStringLiteral("Interni chyba 12"));
    }
    for (const TIndex *i : m.Indexes)
        if (!m.Entities.FindById(i->ENTITYID))
            line(QStringLiteral("Interni chyba 21"));
    for (const TIndex_item *item : m.IndexItems) {
        if (!m.Attributes.FindById(item->ATTRIBUTEID))
            line(QStringLiteral("Interni chyba 31 IndIt.id=%1 IndIt.IdAtr=%2").arg(item->ID()).arg(item->ATTRIBUTEID));
        if (!m.Indexes.FindById(item->INDEXID))
            line(QStringLiteral("Interni chyba 32"));
    }
    for (const Tsubmod_item *item : m.SubmodelItems) {
        if (!m.Submodels.FindById(item->SubmodelId))
            line(QStringLiteral("Interni chyba 42"));
        if (!item->Object)
            line(QStringLiteral("interni varovani 43 - nic vazneho"));
        // The type tells which list the ID belongs to. Items of other types get no check of their
        // object.
        switch (item->ObjectType) {
        case soEntity:
            if (!m.Entities.FindById(item->ObjectId))
                line(QStringLiteral("Interni chyba 44"));
            break;
        case soTitleBlock:
            if (!m.TitleItems.FindById(item->ObjectId))
                line(QStringLiteral("Interni chyba 45"));
            break;
        case soNote:
            if (!m.NoteList.FindById(item->ObjectId))
                line(QStringLiteral("Interni chyba 46"));
            break;
        default: break;
        }
    }
    // Follows the chain from item to key to entity and stops at the first broken link, because the
    // later messages need the names found on the way.
    for (const TAlterKeyItem *item : m.AlterKeyItems) {
        const TAlterKey *key = m.AlterKeys.FindById(item->ALTERKEYID);
        if (!key) {
            line(QStringLiteral("Interni chyba \"47\", polozka alternativniho klice \"%1\" nema alternativni klic").arg(item->ID()));
            continue;
        }
        const TEntity *entity = m.Entities.FindById(key->ENTITYID);
        if (!entity) {
            line(QStringLiteral("Interni chyba 48, alt key \"%1\" id \"%2\" nema entitu").arg(key->Name()).arg(key->ID()));
            continue;
        }
        if (!m.Attributes.FindById(item->ATTRIBUTEID))
            line(QStringLiteral("Interni chyba 48, polozka alternativniho klice \"%1\" ak \"%2\" entita \"%3\" nema atribut")
                     .arg(item->ID())
                     .arg(key->Name(), entity->Name()));
    }
}

// The answer is whether the verify object holds no errors. Its count is not reset here, so errors
// left from an earlier use would make the result false.
bool RunBasicVerification(TModel &model, TVerify &verify)
{
    model.Messages.clear();
    Checker checker(model, verify);
    if (verify.CheckERD)
        checker.erd();
    if (verify.CheckDFD)
        checker.dfd();
    if (verify.CheckDFDvsERD)
        checker.dataStores();
    // Taken before the expert listing, so whatever that writes cannot change the outcome.
    const bool result = verify.ErrorCount == 0;
    if (scriptHost().ExpertsOnly())
        checker.expertListing();
    return result;
}

// The first match wins: the model's own templates, then the system definitions, then the user's. A
// model can therefore replace a shared template by one of the same name. Without a model the
// general document settings are searched. Null means that no template was found.
TTemplate *FindVerificationTemplate(const QString &name, const QString &languageCode, TModel *model)
{
    constexpr quint16 verificationCategory = 1u << 7;
    if (model)
        if (TTemplate *t = model->FindTemplateForLanguage(name, languageCode, 0, verificationCategory))
            return t;
    IDocumentSettings &settings = model ? model->Settings() : documentSettings();
    if (tlist_sady *system = settings.Definitions())
        if (TTemplate *t = system->Templates.FindTemplate(name, languageCode, 0, verificationCategory))
            return t;
    if (TCustomList_Sady *user = settings.CustomDefinitions())
        if (TTemplate *t = user->Templates.FindTemplate(name, languageCode, 0, verificationCategory))
            return t;
    return nullptr;
}

// Appends what the script reported to lines and returns whether the run passed. A model without a
// verification template counts as passed and adds nothing; a refused confirmation or an
// unsupported language adds one line and fails.
bool RunVerificationScript(TModel &model, QStringList &lines)
{
    TTemplate *t = FindVerificationTemplate(QStringLiteral("Verification"), QStringLiteral("csy"), &model);
    if (!t)
        return true;
    auto failed = [&lines](const QString &text) {
        lines << QStringLiteral("Chyba - %1").arg(text);
        return false;
    };
    // The confirmation comes before the engine is created, so a refused template does not get as
    // far as being parsed.
    if (!ConfirmScriptTemplateRun(*t))
        return failed(QStringLiteral("Spuštění verifikačního skriptu šablony %1 nebylo povoleno").arg(t->Name()));

    IScriptHost &host = scriptHost();
    const QString language = host.GetScriptLanguageName(t->Language);
    // The run's objects outlive the engine: declared first, freed last.
    TStandardScriptObjects objects;
    TConsoleStringList log;
    TVerify verify(&model);
    verify.LoadOptionsFromModel();
    TCustomListFactory objectLists;
    TScriptEngine2 engine(language, t);
    engine.Model = &model;
    if (!engine.Created())
        return failed(QStringLiteral("Skriptovací jazyk %1 není podporován").arg(language));

    QStringList errors;
    // Script errors are gathered separately, so that they can be put after the script's own lines
    // at the end.
    engine.OnScriptError = [&errors](TScriptEngine *sender, const QString &, const QString &, int, int) {
        errors << sender->ErrorText();
    };
    // The names are registered before the first parse, because top-level code of the template may
    // already use them.
    engine.AddNamedItem(QStringLiteral("Template"), t);
    engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
    objects.Register(engine, host, &log);
    engine.AddNamedItem(QStringLiteral("Model"), &model);
    engine.AddNamedItem(QStringLiteral("ObjectLists"), &objectLists);
    engine.AddNamedItem(QStringLiteral("Verify"), &verify);

    // A failing step does not stop the next one, but it fails the run.
    const QString text = t->Value.join(QStringLiteral("\r\n"));
    bool scriptOk = true;
    // The text is parsed anew before each procedure. Whether an optional procedure exists can be
    // asked only after that, and its absence is no failure. An application exception is recorded
    // as an error and fails the run, yet the next step still gets its turn.
    auto step = [&](const QString &procedure, bool optional) {
        try {
            if (!engine.ParseScript(text)) {
                scriptOk = false;
                return;
            }
            if (optional && !engine.HasProcedure(procedure))
                return;
            if (!engine.CallProcedure(procedure))
                scriptOk = false;
        } catch (const EBrindleError &e) {
            errors << e.message();
            scriptOk = false;
        }
    };
    step(QStringLiteral("DefineVariables"), true);
    step(QStringLiteral("Main"), false);

    lines << verify.Lines;
    for (const QString &error : std::as_const(errors))
        lines << QStringLiteral("Chyba - %1").arg(error);
    // Both conditions are needed: a script can run to its end and still report errors, or break
    // off before reporting any.
    return scriptOk && verify.ErrorCount == 0;
}
