/*
 * Turns a model into what the explorer shows: a tree of nodes, rows of text cells for the six
 * lists, and caption and value pairs for one object. The helpers at the top make the texts and
 * node kinds that the tree, the rows and the details share, so an object reads alike in them. Rows
 * fills the cells of a list, takes the text of the remembered sort column as the key and lets
 * SortedOrder arrange them. Nodes and rows carry plain pointers into the model, so they have to be
 * built again after Delete, the one method here that changes the model.
 */
#include "shell/modelexplorer.h"

#include "document/model.h"
#include "document/model_edit.h"
#include "model/modelclock.h"
#include "model/prompt.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_types.h"

#include <QCollator>
#include <QHash>
#include <numeric>

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("Ano") : QStringLiteral("Ne");
}

QString lines(const QStringList &text)
{
    return text.join(QLatin1Char('\n'));
}

QString dateText(TDateTime value)
{
    return ShortDateText(DateTimeToQDateTime(value));
}

// Built on the first call and then shared, because setting up a collator is costly and sort keys
// can only be compared when they come from the same collator settings.
const QCollator &czechCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// An ID with no entity behind it gives an empty text, so a dangling or unset reference shows as a
// blank cell instead of stopping the list.
QString entityName(const TModel &m, qint32 id)
{
    const TEntity *e = m.Entities.FindById(id);
    return e ? e->Name() : QString();
}

QString attributeType(const TModel &m, const TAttribute &a)
{
    QString text;
    m.GetAttributeTypeShortText(a.ID(), text);
    return text;
}

QString dictTypeText(const TModel &m, const TDictType &d)
{
    QString text;
    m.GetDictTypeShortText(d, false, text);
    return text;
}

// Two independent facts, key membership and being a foreign key, make four kinds. A primary-key
// attribute that is also foreign becomes enKeyForeignAttribute, so neither fact hides the other.
TExplorerNodeKind attributeKind(const TAttribute &a)
{
    const bool fk = a.IsForeignKey();
    if (a.PK)
        return fk ? enKeyForeignAttribute : enKeyAttribute;
    return fk ? enForeignAttribute : enAttribute;
}

// Any type code other than Identifying is shown as a plain relation.
TExplorerNodeKind relationKind(const TRelace &r)
{
    return r.TYPE == RelationCode::Identifying ? enIdentifyingRelation : enRelation;
}

TExplorerNode group(const QString &text)
{
    TExplorerNode n;
    n.Text = text;
    return n;
}

TExplorerNode objectNode(const QString &text, TExplorerNodeKind kind, TBase *object)
{
    TExplorerNode n;
    n.Text = text;
    n.Kind = kind;
    n.Object = object;
    return n;
}

// The cells of one object's row, by list.
QStringList cells(const TModel &m, TExplorerList list, TBase *o)
{
    // The casts are unchecked: the object must come from the very list named by the argument, as
    // it does in Rows. The order of the cells must match Headers, and IsSortable and the sort
    // column count the same positions from 1, so a column added or moved here has to be changed in
    // all of them.
    switch (list) {
    case elEntities: {
        auto *e = static_cast<TEntity *>(o);
        return {e->Name(), e->TABLENAME, lines(e->NOTES)};
    }
    case elAttributes: {
        auto *a = static_cast<TAttribute *>(o);
        return {entityName(m, a->ENTITYID), a->Name(), a->COLNAME, attributeType(m, *a), a->NOTES};
    }
    case elRelations: {
        auto *r = static_cast<TRelace *>(o);
        QString keys;
        m.GetRelationParentKeyList(r->ID(), keys);
        return {r->Name(), entityName(m, r->PARENTENTITYID), entityName(m, r->CHILDENTITYID), keys};
    }
    case elDictTypes: {
        auto *d = static_cast<TDictType *>(o);
        return {d->Name(), dictTypeText(m, *d), d->NOTES};
    }
    case elIndexes: {
        auto *i = static_cast<TIndex *>(o);
        QString columns;
        m.GetIndexColumnList(i->ID(), columns);
        return {entityName(m, i->ENTITYID), i->Name(), columns, yesNo(i->UNIQUE),
                i->DESCENDING ? QStringLiteral("Desc") : QStringLiteral("Asc")};
    }
    case elAlterKeys: {
        auto *k = static_cast<TAlterKey *>(o);
        QString columns;
        m.GetAlterKeyColumnList(k->ID(), columns);
        return {entityName(m, k->ENTITYID), k->Name(), k->ALTERKEYNAME, columns};
    }
    case elCount:
        break;
    }
    return {};
}

// The model's lists have different element types; this brings them down to one vector of base
// pointers that Rows can walk in a single loop. Only pointers are copied, and the objects stay
// with the model.
template <class List> std::vector<TBase *> objectsOf(const List &list)
{
    std::vector<TBase *> out;
    out.reserve(size_t(list.Count()));
    for (auto *o : list)
        out.push_back(o);
    return out;
}

} // namespace

// Sorts positions instead of the texts, so that the caller can arrange its own data by the result.
// For "b", "A", "a" the result is 1, 2, 0: "A" and "a" are equal without letter case, and the
// stable sort keeps them in the order they came in.
std::vector<int> SortedOrder(const QStringList &texts)
{
    const QCollator &collator = czechCollator();
    // One key is made per text up front, so the many comparisons of the sort work on prepared keys
    // and don't collate the strings again each time.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString &t : texts)
        keys.push_back(collator.sortKey(t));
    std::vector<int> order(size_t(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    return order;
}

TModelExplorer::TModelExplorer(TModel &model) : m_model(model) {}

// Builds the whole tree by value in one pass, in the order the groups appear under the root:
// properties, dictionary, entities, attributes, indexes, relations. A node is moved into its
// parent's Children once it is complete, so children must be added before that move; afterwards
// the local variable is empty.
TExplorerNode TModelExplorer::BuildTree() const
{
    const TModel &m = m_model;
    TExplorerNode root = group(QStringLiteral("Projekt"));

    TExplorerNode props = group(QStringLiteral("Vlastnosti"));
    const TRazitko &t = m.TitleBlock;
    // The title block lines are plain text without an object. They start as group nodes and are
    // then marked enProperty, which tells them apart from real groups.
    for (const QString &line : {QStringLiteral("Projekt ") + t.Project, QStringLiteral("Model ") + t.ModelName,
                                QStringLiteral("Autor ") + t.Author, QStringLiteral("Firma ") + t.Company,
                                QStringLiteral("Verze ") + t.Version,
                                QStringLiteral("Vytvoreno ") + dateText(t.Created),
                                QStringLiteral("Modifikovano ") + dateText(t.Modified)}) {
        TExplorerNode n = group(line);
        n.Kind = enProperty;
        props.Children.push_back(std::move(n));
    }
    root.Children.push_back(std::move(props));

    // The type texts are asked once per attribute: the tree shows each twice.
    QHash<qint32, QString> types;
    types.reserve(m.Attributes.Count());
    // Collects the attributes by dictionary type in the same pass, which saves a search through
    // all attributes for every type. An attribute with a DICTTYPEID of 0 or less uses no
    // dictionary type and is left out.
    QHash<qint32, std::vector<TAttribute *>> byDictType;
    for (TAttribute *a : m.Attributes) {
        types.insert(a->ID(), attributeType(m, *a));
        if (a->DICTTYPEID > 0)
            byDictType[a->DICTTYPEID].push_back(a);
    }

    TExplorerNode dictionary = group(QStringLiteral("Slovník"));
    for (TDictType *d : m.DictTypes) {
        TExplorerNode n = objectNode(d->Name() + QLatin1Char(' ') + dictTypeText(m, *d), enDictType, d);
        // value() returns an empty vector for a type that no attribute uses, so such a type
        // becomes a node without children.
        for (TAttribute *a : byDictType.value(d->ID()))
            n.Children.push_back(objectNode(a->Name() + QStringLiteral("  ") + entityName(m, a->ENTITYID),
                                            attributeKind(*a), a));
        dictionary.Children.push_back(std::move(n));
    }
    root.Children.push_back(std::move(dictionary));

    TExplorerNode entities = group(QStringLiteral("Entity"));
    entities.Children.reserve(size_t(m.Entities.Count()));
    for (TEntity *e : m.Entities) {
        TExplorerNode n = objectNode(e->Name(), e->DEPENDENT ? enDependentEntity : enEntity, e);
        TExplorerNode attributes = group(QStringLiteral("Atributy"));
        // The attributes come from the model's own lookup for the entity, so the nodes keep the
        // order which that lookup gives and are not sorted here.
        const std::vector<TAttribute *> own = m.Attributes.EntityAttributes(e->ID());
        attributes.Children.reserve(own.size());
        for (TAttribute *a : own)
            attributes.Children.push_back(
                objectNode(a->Name() + QLatin1Char(' ') + types.value(a->ID()), attributeKind(*a), a));
        TExplorerNode indexes = group(QStringLiteral("Indexy"));
        for (TIndex *i : m.Indexes.EntityIndexes(e->ID()))
            indexes.Children.push_back(objectNode(i->Name(), enIndex, i));
        TExplorerNode relations = group(QStringLiteral("Relace"));
        // The group names tell what stands at the other end: "Relace Parent" holds the relations
        // in which this entity is the child, and so leads to its parents, while "Relace Child"
        // leads to its children.
        TExplorerNode asChild = group(QStringLiteral("Relace Parent"));
        TExplorerNode asParent = group(QStringLiteral("Relace Child"));
        for (TRelace *r : m.Relations.EntityRelations(e->ID())) {
            // The two tests are separate and not an else pair, because a relation from an entity
            // to itself meets both and has to appear in both groups.
            if (r->CHILDENTITYID == e->ID())
                asChild.Children.push_back(objectNode(r->Name(), relationKind(*r), r));
            if (r->PARENTENTITYID == e->ID())
                asParent.Children.push_back(objectNode(r->Name(), relationKind(*r), r));
        }
        relations.Children.push_back(std::move(asChild));
        relations.Children.push_back(std::move(asParent));
        n.Children.push_back(std::move(attributes));
        n.Children.push_back(std::move(indexes));
        n.Children.push_back(std::move(relations));
        entities.Children.push_back(std::move(n));
    }
    root.Children.push_back(std::move(entities));

    // The flat list repeats the attributes already shown below their entities, so the entity name
    // is added to tell apart attributes of the same name.
    TExplorerNode attributes = group(QStringLiteral("Atributy"));
    attributes.Children.reserve(size_t(m.Attributes.Count()));
    for (TAttribute *a : m.Attributes)
        attributes.Children.push_back(objectNode(a->Name() + QLatin1Char(' ') + types.value(a->ID()) +
                                                     QStringLiteral("  ") + entityName(m, a->ENTITYID),
                                                 attributeKind(*a), a));
    root.Children.push_back(std::move(attributes));

    TExplorerNode indexes = group(QStringLiteral("Indexy"));
    for (TIndex *i : m.Indexes) {
        QString columns;
        m.GetIndexColumnList(i->ID(), columns);
        indexes.Children.push_back(objectNode(i->Name() + QStringLiteral("( ") + columns + QStringLiteral(" )"),
                                              enIndex, i));
    }
    root.Children.push_back(std::move(indexes));

    TExplorerNode relations = group(QStringLiteral("Relace"));
    for (TRelace *r : m.Relations)
        relations.Children.push_back(objectNode(r->Name(), relationKind(*r), r));
    root.Children.push_back(std::move(relations));
    return root;
}

// Gives the captions in the same order as the cells of a row. The row number's column is not
// included, so the first caption belongs to column 1.
QStringList TModelExplorer::Headers(TExplorerList list)
{
    switch (list) {
    case elEntities:
        return {QStringLiteral("Název entity"), QStringLiteral("Název tabulky"), QStringLiteral("Poznámka")};
    case elAttributes:
        return {QStringLiteral("Entita"), QStringLiteral("Atribut"), QStringLiteral("Sloupec"), QStringLiteral("Typ"),
                QStringLiteral("Poznámka")};
    case elRelations:
        return {QStringLiteral("Název"), QStringLiteral("Parent entita"), QStringLiteral("Child entita"),
                QStringLiteral("Klíč")};
    case elDictTypes:
        return {QStringLiteral("Název"), QStringLiteral("Typ"), QStringLiteral("Poznámka")};
    case elIndexes:
        return {QStringLiteral("Entita"), QStringLiteral("Nazev indexu"), QStringLiteral("Položky indexu"),
                QStringLiteral("Unique"), QStringLiteral("Asc/Desc")};
    case elAlterKeys:
        return {QStringLiteral("Entita"), QStringLiteral("Nazev klíče"), QStringLiteral("Fyz. název klíče"),
                QStringLiteral("Položky klíče")};
    case elCount:
        break;
    }
    return {};
}

// The table holds the last sortable column of each list, in the order of the enum. The attributes
// have five columns and the entry 4, so "Typ" (4) sorts and "Poznámka" (5) does not. A new list
// needs its own entry here.
bool TModelExplorer::IsSortable(TExplorerList list, int column)
{
    // The notes are the only columns that do not sort.
    static const int last[elCount] = {2, 4, 4, 2, 5, 4};
    // The list is checked before the table is read, and the && stops there for a value outside the
    // six lists. Column 0 is the row number and does not sort.
    return list >= 0 && list < elCount && column >= 1 && column <= last[list];
}

// Refusing a column leaves the earlier choice as it was, so m_sortColumns holds nothing but
// columns that IsSortable accepts. Rows relies on this when it takes its key; it doesn't sort by
// itself here, so the caller asks for the rows again.
bool TModelExplorer::SetSortColumn(TExplorerList list, int column)
{
    if (!IsSortable(list, column))
        return false;
    m_sortColumns[list] = column;
    return true;
}

// Expects one of the six lists, not elCount, because the sort column is looked up by it. Works in
// two steps: first the rows and their keys are collected in model order, then the rows are moved
// into sorted order.
std::vector<TExplorerRow> TModelExplorer::Rows(TExplorerList list) const
{
    std::vector<TBase *> objects;
    switch (list) {
    case elEntities: objects = objectsOf(m_model.Entities); break;
    case elAttributes: objects = objectsOf(m_model.Attributes); break;
    case elRelations: objects = objectsOf(m_model.Relations); break;
    case elDictTypes: objects = objectsOf(m_model.DictTypes); break;
    case elIndexes: objects = objectsOf(m_model.Indexes); break;
    case elAlterKeys: objects = objectsOf(m_model.AlterKeys); break;
    case elCount: break;
    }
    std::vector<TExplorerRow> rows;
    rows.reserve(objects.size());
    QStringList keys;
    keys.reserve(qsizetype(objects.size()));
    const int column = m_sortColumns[list];
    for (TBase *o : objects) {
        TExplorerRow row{o, cells(m_model, list, o)};
        // Sort columns count from 1 and cells from 0, so column 2 of the entities takes cell 1,
        // the table name.
        keys << row.Cells.value(column - 1);
        rows.push_back(std::move(row));
    }
    std::vector<TExplorerRow> sorted;
    sorted.reserve(rows.size());
    // Each position comes up exactly once in the order, so each row can be moved out instead of
    // copied.
    for (int i : SortedOrder(keys))
        sorted.push_back(std::move(rows[size_t(i)]));
    return sorted;
}

// Finds the kind of object by its real type, as no list is passed in. A null pointer fails every
// cast and gives an empty result, and so does an object of a class not tried here.
QList<QPair<QString, QString>> TModelExplorer::Details(const TBase *object) const
{
    const TModel &m = m_model;
    QList<QPair<QString, QString>> d;
    auto row = [&d](const char *caption, const QString &value) { d.append({QString::fromUtf8(caption), value}); };
    if (auto *e = dynamic_cast<const TEntity *>(object)) {
        row("Nazev entity", e->Name());
        row("Nazev tabulky", e->TABLENAME);
        row("Generovat", yesNo(e->GENERATE));
        row("Poznámka", lines(e->NOTES));
    } else if (auto *t = dynamic_cast<const TDictType *>(object)) {
        row("Nazev", t->Name());
        row("Typ", dictTypeText(m, *t));
        row("Check", t->CHECK);
        row("Default", t->DEFAULT);
        row("Poznámka", t->NOTES);
    } else if (auto *i = dynamic_cast<const TIndex *>(object)) {
        QString columns;
        m.GetIndexColumnList(i->ID(), columns);
        row("Nazev", i->Name());
        row("Nazev entity", entityName(m, i->ENTITYID));
        row("Polozky", columns);
        row("Unique", yesNo(i->UNIQUE));
        row("Asc/Desc", i->DESCENDING ? QStringLiteral("Desc") : QStringLiteral("Asc"));
    } else if (auto *r = dynamic_cast<const TRelace *>(object)) {
        QString keys;
        m.GetRelationParentKeyList(r->ID(), keys);
        row("Nazev", r->Name());
        row("Parent entita", entityName(m, r->PARENTENTITYID));
        row("Child entita", entityName(m, r->CHILDENTITYID));
        row("Foreign key", keys);
        // A type code that is neither of the two leaves the value empty, while the tree shows such
        // a relation with the plain relation's kind.
        row("Typ", r->TYPE == RelationCode::Identifying      ? QStringLiteral("Identifikacni")
                   : r->TYPE == RelationCode::NonIdentifying ? QStringLiteral("Specifikacni")
                                                             : QString());
    } else if (auto *a = dynamic_cast<const TAttribute *>(object)) {
        // Type text, default and check are asked from the model together, so they are what the
        // model works out for the attribute and not simply its own fields.
        TAttributeTypeDetails type;
        m.GetAttributeTypeDetails(*a, type);
        row("Nazev", a->Name());
        row("Colname", a->COLNAME);
        row("Entita", entityName(m, a->ENTITYID));
        row("Typ", type.TypeText);
        row("Key", yesNo(a->PK));
        row("Default", type.Default);
        row("Check", type.Check);
        // The constraint name and the two free texts are the attribute's own.
        row("Constraint", a->CHECKCONSTRAINT);
        row("Def.", a->DEF);
        row("Def2.", a->DEF2);
        row("Descript.", a->NOTES);
    }
    return d;
}

QString TModelExplorer::DeleteQuestion(TExplorerList list, const TBase &object)
{
    switch (list) {
    case elIndexes: return QStringLiteral("Opravdu smazat index %1 ?").arg(object.Name());
    case elEntities: return QStringLiteral("Opravdu smazat entitu %1 ?").arg(object.Name());
    case elAttributes: return QStringLiteral("Opravdu smazat atribut %1 ?").arg(object.Name());
    case elRelations: return QStringLiteral("Opravdu smazat relaci %1").arg(object.Name());
    case elDictTypes: return QStringLiteral("Opravdu smazat uživatelský typ %1").arg(object.Name());
    case elAlterKeys: return QStringLiteral("Opravdu smazat alternativní klíč %1").arg(object.Name());
    case elCount: break;
    }
    return QString();
}

// Refusal and question come before the edit is opened, so a deletion that is turned down touches
// nothing. The list decides how the object is cast and removed and must be the one the object
// belongs to. After a true result the caller must not use the object any more.
bool TModelExplorer::Delete(TExplorerList list, TBase &object)
{
    TModel &m = m_model;
    if (list == elAttributes && static_cast<TAttribute &>(object).IsForeignKey()) {
        userPrompt().showMessage(QStringLiteral("Nemohu smazat cizí klíč"), IUserPrompt::Error);
        return false;
    }
    // Only Yes goes on; No and Cancel both end here with false.
    if (userPrompt().ask(DeleteQuestion(list, object), IUserPrompt::YesNoCancel, IUserPrompt::Warning)
        != IUserPrompt::Yes)
        return false;
    TModelEdit edit(m);
    // The ID is copied now because the removals below need it in more than one step and must not
    // depend on the object still being there.
    const qint32 id = object.ID();
    switch (list) {
    case elIndexes:
        // An index and its column items are kept in separate lists and removed in two steps by the
        // same ID. Alternate keys below follow the same pattern, while entities, attributes and
        // relations are handed to a single call of the model.
        m.IndexItems.RemoveByIndex(id);
        m.Indexes.RemoveById(id);
        break;
    case elEntities: m.DeleteEntity(id); break;
    case elAttributes: m.DeleteAttribute(static_cast<TAttribute *>(&object)); break;
    case elRelations: m.DeleteRelation(id); break;
    case elDictTypes:
        // The model asks about the attributes that use the type; a No keeps it.
        if (!m.DeleteDictType(static_cast<TDictType *>(&object)))
            return false;
        break;
    case elAlterKeys:
        m.AlterKeyItems.RemoveByAlterKey(id);
        m.AlterKeys.RemoveById(id);
        break;
    case elCount: return false;
    }
    // Reached only when something was deleted; a dictionary type that was kept has returned
    // earlier, without marking or committing the edit.
    edit.Touch();
    edit.Commit();
    return true;
}
