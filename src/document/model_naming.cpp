// Names made from the model's rules, the set-to-default operations over all
// relations or entities, and colour replacement over all occurrences.
//
// User text (object names, rules) is only ever joined or substituted with
// QString operations; it never reaches a format string.

#include "document/model.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/tools.h"

#include <functional>

namespace {

// Limit in characters for each inserted value, not for the whole expanded name.
constexpr int MaxReplacementLength = 255;

// Shortens each value before it is put in. A name of 300 characters contributes its first 255,
// while the fixed text of the rule is kept whole, so the result may still exceed 255.
QString expandRule(const QString &rule, const QList<std::pair<QString, QString>> &pairs)
{
    QList<std::pair<QString, QString>> cut;
    cut.reserve(pairs.size());
    for (const auto &[placeholder, value] : pairs)
        cut.append({placeholder, value.left(MaxReplacementLength)});
    return ReplaceTextPairs(rule, cut);
}

// The dialogue shared by the set-to-default operations: one question for
// all, then one per object unless All was chosen.  apply changes one object
// and says whether anything got another value.
void setAllToDefault(TModel &model, const QString &overall, IUserPrompt::Icon overallIcon, const TListCleared &list,
                     const std::function<QString(TBase &)> &question, const std::function<bool(TBase &)> &apply)
{
    if (userPrompt().ask(overall, IUserPrompt::YesNoCancel, overallIcon) != IUserPrompt::Yes)
        return;
    bool all = false;
    bool changed = false;
    for (int i = 0; i < list.Count(); ++i) {
        TBase &object = *list.GetBase(i);
        if (!all) {
            const auto answer = userPrompt().ask(question(object), IUserPrompt::YesNoCancelAll);
            // Cancel stops the run but undoes nothing: objects already changed keep their new
            // values, and the model is still marked as modified below.
            if (answer == IUserPrompt::Cancel)
                break;
            if (answer == IUserPrompt::No)
                continue;
            // All covers the current object too, which goes on to apply; later ones are no longer
            // asked about.
            if (answer == IUserPrompt::All)
                all = true;
        }
        // Unlike ||, the |= operator does not skip its right side, so apply still runs for every
        // accepted object after the first change.
        changed |= apply(object);
    }
    if (changed)
        model.SetModified(true);
}

// Returns whether the field changed, so that setting a value already present does not mark the
// model as modified.
template<typename T>
bool assignIfDifferent(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Copies of the original with the old colour get the new one.
template<typename TDfd>
bool replaceCopyColors(const TTypedList<TDfd, TDfdList> &list, const TDfd &original, qint32 oldColor, qint32 newColor)
{
    // Called with a copy instead of an original, this does nothing. Equal colours are turned away
    // as well, since each match would otherwise count as a change.
    if (!original.IsOriginal() || oldColor == newColor)
        return false;
    bool changed = false;
    for (TDfd *copy : list) {
        // Only copies that still have the old colour follow; a copy coloured differently keeps its
        // own, and the original is not touched here.
        if (copy->ParentId == original.ID() && copy->Color == oldColor) {
            copy->Color = newColor;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

// ------------------------------------------------------------ name makers

QString TModel::MakeTableName(const QString &entityName) const
{
    // The rule is expanded first and the definition then makes the result valid. With the rule
    // "T_%entname%", the entity "Customer" gives "T_Customer" before that step. Without a
    // definition the expanded text is returned as it is.
    const QString name = expandRule(RULETABLENAME, {{QStringLiteral("%entname%"), entityName}});
    return Definition ? Definition->MakeValidTableName(name) : name;
}

QString TModel::MakeColumnName(const QString &attributeName, const QString &entityName) const
{
    // Both names may appear in the rule, so columns can carry the name of their entity.
    const QString name = expandRule(
        RULECOLNAME, {{QStringLiteral("%atrname%"), attributeName}, {QStringLiteral("%entname%"), entityName}});
    return Definition ? Definition->MakeValidColumnName(name) : name;
}

QString TModel::MakeDictTypeName(const QString &dictName) const
{
    const QString name = expandRule(RULEDICTNAME, {{QStringLiteral("%dictname%"), dictName}});
    return Definition ? Definition->MakeValidDictTypeName(name) : name;
}

QString TModel::MakeAlterKeyName(const QString &keyName) const
{
    // There is no rule field for alternate keys: the placeholder itself serves as the rule, so the
    // result is the key name, cut to the length limit and made valid.
    const QString placeholder = QStringLiteral("%alterkeyname%");
    const QString name = expandRule(placeholder, {{placeholder, keyName}});
    return Definition ? Definition->MakeValidAlterKeyName(name) : name;
}

// ------------------------------------------------------------ bulk renames

void TModel::SetAllRelationNames(const QString &rule)
{
    // A relation whose entity is not found gets an empty text for that placeholder.
    auto entityName = [this](qint32 id) {
        TBase *e = Entities.FindById(id);
        return e ? e->Name() : QString();
    };
    setAllToDefault(
        *this, QStringLiteral("Opravdu nastavit názvy všech relací\rna defaultní hodnoty ?"), IUserPrompt::Warning,
        Relations,
        [](TBase &r) {
            return QStringLiteral("Opravdu nastavit název relace v ") + r.Name() +
                   QStringLiteral(" na defaultní hodnotu ?");
        },
        [&](TBase &object) {
            auto &r = static_cast<TRelace &>(object);
            // %relname% stands for the name the relation has at this moment. With the rule
            // "R_%relname%", "orders" becomes "R_orders", and a further run starts from that.
            const QString name = expandRule(rule, {{QStringLiteral("%parententityname%"), entityName(r.PARENTENTITYID)},
                                                   {QStringLiteral("%childentityname%"), entityName(r.CHILDENTITYID)},
                                                   {QStringLiteral("%relname%"), r.Name()}});
            if (name == r.Name())
                return false;
            r.SetName(name);
            return true;
        });
}

// The name is stored as given, without expanding placeholders, so every relation that is accepted
// gets the same text.
void TModel::SetAllForeignKeyConstraintNames(const QString &name)
{
    setAllToDefault(
        *this,
        QStringLiteral("Opravdu nastavit název constraint cizího klíče ve všech relacích\rna defaultní hodnoty ?"),
        IUserPrompt::Warning, Relations,
        [](TBase &r) {
            return QStringLiteral("Opravdu nastavit název constraint cizího klíče v ") + r.Name() +
                   QStringLiteral(" na defaultní hodnotu ?");
        },
        [&](TBase &r) { return assignIfDifferent(static_cast<TRelace &>(r).FKCONSTRAINT, name); });
}

void TModel::SetAllPrimaryKeyConstraintNames(const QString &name)
{
    setAllToDefault(
        *this, QStringLiteral("Opravdu nastavit všechny constraint primary key\r\nna defaultní hodnotu ?"),
        IUserPrompt::Question, Entities,
        [&](TBase &e) {
            return QStringLiteral("Opravdu nastavit constraint primary key v entitě \"") + e.Name() +
                   QStringLiteral("\"\r\nna defaultní hodnotu \"") + name + QStringLiteral("\"?");
        },
        [&](TBase &e) { return assignIfDifferent(static_cast<TEntity &>(e).PKCONSTRAINT, name); });
}

// The whole list of lines is compared and replaced; existing storage lines are not merged with the
// new ones.
void TModel::SetAllEntityStorage(const QStringList &lines)
{
    setAllToDefault(
        *this, QStringLiteral("Opravdu nastavit storage ve všech entitach\rna defaultní hodnoty ?"),
        IUserPrompt::Warning, Entities,
        [](TBase &e) {
            return QStringLiteral("Opravdu nastavit storage v entitě ") + e.Name() +
                   QStringLiteral(" na defaultní hodnoty");
        },
        [&](TBase &e) { return assignIfDifferent(static_cast<TEntity &>(e).STORAGE, lines); });
}

// ------------------------------------------------------ colour replacement

namespace {

// Covers the object's placements in all submodels. Type and ID must both match, because an entity
// and a relation may have the same ID. Placements with a colour other than oldColor are left
// alone.
bool replacePlacementColors(const Tlist_submod_items &items, int objectType, qint32 objectId, qint32 oldColor,
                            qint32 newColor)
{
    if (oldColor == newColor)
        return false;
    bool changed = false;
    for (Tsubmod_item *item : items) {
        if (item->ObjectType == objectType && item->ObjectId == objectId && item->Color == oldColor) {
            item->Color = newColor;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

// The model is marked as modified only if at least one placement took the new colour.
void TModel::ReplaceEntityColor(qint32 entityId, qint32 oldColor, qint32 newColor)
{
    if (replacePlacementColors(SubmodelItems, soEntity, entityId, oldColor, newColor))
        SetModified(true);
}

void TModel::ReplaceRelationColor(qint32 relationId, qint32 oldColor, qint32 newColor)
{
    if (replacePlacementColors(SubmodelItems, soRelation, relationId, oldColor, newColor))
        SetModified(true);
}

// Terminators, data stores and data flows keep their colour in the copies themselves, so these
// three methods go through the copies of the given original instead of SubmodelItems.
void TModel::ReplaceTerminatorColor(const TTerminator &terminator, qint32 oldColor, qint32 newColor)
{
    if (replaceCopyColors(Terminators, terminator, oldColor, newColor))
        SetModified(true);
}

void TModel::ReplaceDataStoreColor(const TDataStore &dataStore, qint32 oldColor, qint32 newColor)
{
    if (replaceCopyColors(DataStores, dataStore, oldColor, newColor))
        SetModified(true);
}

void TModel::ReplaceDataFlowColor(const TDataFlow &dataFlow, qint32 oldColor, qint32 newColor)
{
    if (replaceCopyColors(DataFlows, dataFlow, oldColor, newColor))
        SetModified(true);
}
