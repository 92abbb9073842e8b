/*
 * Backs an editor for the model's scripts, triggers, procedures, views and text objects, shown as
 * one tree. A node is known by its kind and id together, and that pair is what the reading and
 * changing methods take to find the object in the model again. There is no working copy: changes
 * go straight into the model, each inside its own TModelEdit that is touched and committed only
 * once the change has succeeded. The tree is a snapshot, so a caller has to build it again to see
 * a change. Which nodes are open is kept in the model, written by one method and read back when
 * the tree is built.
 */
#include "editors/textobjects_session.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/modelclock.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/tools.h"

#include <algorithm>

TTextObjectsSession::TTextObjectsSession(TModel &model) : m_model(model) {}

bool TTextObjectsSession::IsEditable(TTextNode::Kind kind)
{
    // Groups, entities under "User triggers" and text object types only give the tree its
    // structure; they carry no text of their own.
    return kind == TTextNode::OthersEntity || kind == TTextNode::Trigger || kind == TTextNode::TextObject ||
           kind == TTextNode::Before || kind == TTextNode::After;
}

bool TTextObjectsSession::IsObject(TTextNode::Kind kind)
{
    // These kinds have a name and an enabled flag that can be edited, and they can be deleted. The
    // other editable kinds are texts belonging to an entity or to the model.
    return kind == TTextNode::Trigger || kind == TTextNode::TextObject;
}

std::vector<TTextNode> TTextObjectsSession::BuildTree() const
{
    const TTriggerEditorTree &state = m_model.TriggerEditorTree;
    // A separate vector of pointers is sorted, so the order of entities in the model stays as it
    // is.
    std::vector<const TEntity *> entities(m_model.Entities.begin(), m_model.Entities.end());
    std::stable_sort(entities.begin(), entities.end(), [](const TEntity *a, const TEntity *b) {
        return QString::localeAwareCompare(a->Name(), b->Name()) < 0;
    });
    auto group = [](TTextNode::TGroup g, const char *label, bool expanded) {
        TTextNode n;
        n.NodeKind = TTextNode::Group;
        // For a group the id holds the group's enum value, not the id of an object, so it has
        // meaning only together with the node kind.
        n.Id = g;
        n.Label = QString::fromLatin1(label);
        n.Expanded = expanded;
        return n;
    };
    auto objectNode = [](TTextNode::Kind kind, qint32 id, const QString &label) {
        TTextNode n;
        n.NodeKind = kind;
        n.Id = id;
        n.Label = label;
        return n;
    };
    std::vector<TTextNode> roots;
    TTextNode others = group(TTextNode::gOthers, "Others", state.Others);
    for (const TEntity *e : entities)
        others.Children.push_back(objectNode(TTextNode::OthersEntity, e->ID(), e->Name()));
    roots.push_back(std::move(others));

    TTextNode user = group(TTextNode::gUserTriggers, "User triggers", state.UserTriggers);
    for (const TEntity *e : entities) {
        // Every entity gets a node here, even one without triggers.
        TTextNode entity = objectNode(TTextNode::UserEntity, e->ID(), e->Name());
        entity.Expanded = state.ExpandedEntities.contains(e->ID());
        for (const TTrigger *t : m_model.Triggers)
            if (t->TYPE == TTrigger::tTypeTrig && t->ENTITYID == e->ID())
                entity.Children.push_back(objectNode(TTextNode::Trigger, t->ID(), t->Name()));
        user.Children.push_back(std::move(entity));
    }
    roots.push_back(std::move(user));

    // With general set, only items without an entity are taken. A trigger with ENTITYID 7 thus
    // appears under entity 7 in "User triggers", and one with ENTITYID 0 in the "Triggers" group.
    auto kindGroup = [&](TTextNode::TGroup g, const char *label, bool expanded, quint8 kind, bool general) {
        TTextNode n = group(g, label, expanded);
        for (const TTrigger *t : m_model.Triggers)
            if (t->TYPE == kind && (!general || t->ENTITYID == 0))
                n.Children.push_back(objectNode(TTextNode::Trigger, t->ID(), t->Name()));
        return n;
    };
    roots.push_back(kindGroup(TTextNode::gProcedures, "Procedures", state.Procedures, TTrigger::tTypeProc, false));
    roots.push_back(kindGroup(TTextNode::gViews, "Views", state.Views, TTrigger::tTypeView, false));
    TTextNode general = kindGroup(TTextNode::gTriggers, "Triggers", state.Triggers, TTrigger::tTypeTrig, true);
    // Unlike the other groups, this one is left out of the tree when it has no items.
    if (!general.Children.empty())
        roots.push_back(std::move(general));

    if (m_model.Definition) {
        for (const TTextObjectType *type : m_model.Definition->TextObjectTypes) {
            // The id of a type node is its type code, the number that AddTextObject expects and
            // that ExpandedTypes stores.
            TTextNode n = objectNode(TTextNode::TextObjectType, type->TEXTOBJECTTYPE, type->Name());
            n.Expanded = state.ExpandedTypes.contains(type->TEXTOBJECTTYPE);
            for (const TTextObject *o : m_model.TextObjects)
                if (o->TYPE == type->TEXTOBJECTTYPE)
                    n.Children.push_back(objectNode(TTextNode::TextObject, o->ID(), o->Name()));
            roots.push_back(std::move(n));
        }
    }
    // The model has one script of each sort, so the kind alone identifies it and the id is a plain
    // 0.
    roots.push_back(objectNode(TTextNode::Before, 0, QStringLiteral("Before")));
    roots.push_back(objectNode(TTextNode::After, 0, QStringLiteral("After")));
    return roots;
}

QStringList TTextObjectsSession::Text(TTextNode::Kind kind, qint32 id) const
{
    switch (kind) {
    case TTextNode::Before:
        return m_model.SCRIPTBEFORE;
    case TTextNode::After:
        return m_model.SCRIPTAFTER;
    case TTextNode::OthersEntity:
        if (const TEntity *e = m_model.Entities.FindById(id))
            return e->USERTRIGGER;
        // An id that is no longer in the model leaves the switch and gives an empty text, the same
        // as a kind without text.
        break;
    case TTextNode::Trigger:
        if (const TTrigger *t = m_model.Triggers.FindById(id))
            return t->SOURCE;
        break;
    case TTextNode::TextObject:
        if (const TTextObject *o = m_model.TextObjects.FindById(id))
            return o->SOURCE;
        break;
    default:
        break;
    }
    return {};
}

bool TTextObjectsSession::Enabled(TTextNode::Kind kind, qint32 id) const
{
    if (kind == TTextNode::Trigger)
        if (const TTrigger *t = m_model.Triggers.FindById(id))
            return t->ENABLED;
    if (kind == TTextNode::TextObject)
        if (const TTextObject *o = m_model.TextObjects.FindById(id))
            return o->ENABLED;
    // Reached by the kinds without a flag of their own, so entity texts and the two scripts count
    // as enabled and groups do not. A trigger or text object whose id is not found also ends here
    // and yields true.
    return IsEditable(kind);
}

QString TTextObjectsSession::Name(TTextNode::Kind kind, qint32 id) const
{
    if (kind == TTextNode::Trigger)
        if (const TTrigger *t = m_model.Triggers.FindById(id))
            return t->Name();
    if (kind == TTextNode::TextObject)
        if (const TTextObject *o = m_model.TextObjects.FindById(id))
            return o->Name();
    return {};
}

bool TTextObjectsSession::Confirm(TTextNode::Kind kind, qint32 id, const QStringList &lines, bool enabled,
                                  const QString &label)
{
    TModelEdit edit(m_model);
    // The name is checked before anything is written, so a refused edit leaves source and flag
    // unchanged as well. Entity texts and the two scripts have no name, and for them label and
    // enabled are ignored.
    if (IsObject(kind) && IsBlank(label)) {
        ShowErrorMessage(QStringLiteral("Název je prázdný"));
        return false;
    }
    switch (kind) {
    case TTextNode::Before:
        m_model.SCRIPTBEFORE = lines;
        break;
    case TTextNode::After:
        m_model.SCRIPTAFTER = lines;
        break;
    case TTextNode::OthersEntity: {
        TEntity *e = m_model.Entities.FindById(id);
        // The object may be gone since the tree was built. Returning here skips Touch and Commit,
        // as do the other failing paths.
        if (!e)
            return false;
        e->USERTRIGGER = lines;
        break;
    }
    case TTextNode::Trigger: {
        TTrigger *t = m_model.Triggers.FindById(id);
        if (!t)
            return false;
        t->SOURCE = lines;
        t->ENABLED = enabled;
        t->SetName(label.trimmed());
        break;
    }
    case TTextNode::TextObject: {
        TTextObject *o = m_model.TextObjects.FindById(id);
        if (!o)
            return false;
        o->SOURCE = lines;
        o->ENABLED = enabled;
        o->SetName(label.trimmed());
        break;
    }
    default:
        return false;
    }
    edit.Touch();
    edit.Commit();
    return true;
}

QStringList TTextObjectsSession::FillPattern(const QStringList &pattern, const QString &nameTag, const QString &name,
                                             const QString &tableName, bool hasTable)
{
    // The clock is read once, so the date, the time and the combined stamp in a text describe the
    // same moment.
    const QDateTime now = ModelClock();
    QList<std::pair<QString, QString>> pairs;
    // Without a table no pair is added for its tag, which differs from replacing the tag with an
    // empty name.
    if (hasTable)
        pairs.append({QStringLiteral("%TmplTableName%"), tableName});
    pairs.append({nameTag, name});
    pairs.append({QStringLiteral("%TmplDate%"), ShortDateText(now)});
    pairs.append({QStringLiteral("%TmplTime%"), TimeText(now)});
    pairs.append({QStringLiteral("%TmplNow%"), DateTimeText(now)});
    const QString text = ReplaceTextPairs(pattern.join(u'\n'), pairs);
    // Splitting an empty string gives a list with one empty line, so an empty pattern is returned
    // as an empty list instead. A pattern that really consists of one empty line keeps that line.
    return text.isEmpty() && pattern.isEmpty() ? QStringList() : text.split(u'\n');
}

TTrigger *TTextObjectsSession::AddTrigger(quint8 kind, qint32 entityId, const QString &name)
{
    TModelEdit edit(m_model);
    // Id 0 asks for an item without an entity. Any other id must exist, and the check comes before
    // AddNewItem so that a failure leaves no stray item behind.
    const TEntity *entity = entityId ? m_model.Entities.FindById(entityId) : nullptr;
    if (entityId && !entity)
        return nullptr;
    const TCustomModelDef *patterns = m_model.GetCustomModelDef();
    QStringList pattern;
    QString tag, prefix;
    switch (kind) {
    case TTrigger::tTypeProc:
        // Without a custom model definition the pattern is empty and the new item starts with no
        // source.
        pattern = patterns ? patterns->DefaultStoredProcedure : QStringList();
        tag = QStringLiteral("%TmplProcedureName%");
        prefix = QStringLiteral("Procedure");
        break;
    case TTrigger::tTypeView:
        pattern = patterns ? patterns->DefaultView : QStringList();
        tag = QStringLiteral("%TmplViewName%");
        prefix = QStringLiteral("View");
        break;
    default:
        // An unknown kind is turned into a trigger, so the TYPE stored below is one of the three
        // handled here.
        kind = TTrigger::tTypeTrig;
        pattern = patterns ? patterns->DefaultTrigger : QStringList();
        tag = QStringLiteral("%TmplTriggerName%");
        prefix = QStringLiteral("Trigger");
        break;
    }
    auto *t = m_model.Triggers.AddNewItem();
    t->TYPE = kind;
    // Only triggers belong to an entity. A procedure or view gets 0 even when an entity was
    // passed, though that entity's table name still goes into its pattern.
    t->ENTITYID = kind == TTrigger::tTypeTrig ? entityId : 0;
    // The default name needs the id, so the item has to exist first: a trigger with id 12 becomes
    // "Trigger12". A name that is not blank replaces it below.
    t->SetName(prefix + QString::number(t->ID()));
    t->SOURCE = FillPattern(pattern, tag, name, entity ? entity->TABLENAME : QString(), entity != nullptr);
    if (!IsBlank(name))
        t->SetName(name.trimmed());
    edit.Touch();
    edit.Commit();
    return t;
}

TTextObject *TTextObjectsSession::AddTextObject(qint32 typeCode, const QString &name)
{
    TModelEdit edit(m_model);
    const TTextObjectType *type = nullptr;
    // The type must be known to the model's definition, since the type also supplies the default
    // name. Without a definition or a matching code nothing is created.
    if (m_model.Definition)
        for (const TTextObjectType *t : m_model.Definition->TextObjectTypes)
            if (t->TEXTOBJECTTYPE == typeCode) {
                type = t;
                break;
            }
    if (!type)
        return nullptr;
    auto *o = m_model.TextObjects.AddNewItem();
    o->TYPE = typeCode;
    // As with triggers, the default name is formed from the id that the new item received.
    o->SetName(type->FormatDefaultName(o->ID()));
    if (!IsBlank(name))
        o->SetName(name.trimmed());
    edit.Touch();
    edit.Commit();
    return o;
}

bool TTextObjectsSession::Delete(TTextNode::Kind kind, qint32 id)
{
    TModelEdit edit(m_model);
    if (!IsObject(kind))
        return false;
    // The name is looked up before the object is known to exist. For a missing id it is empty, but
    // the question is then never shown.
    const QString question = QStringLiteral("Opravdu zrušit %1 ?").arg(Name(kind, id));
    if (kind == TTextNode::Trigger) {
        TTrigger *t = m_model.Triggers.FindById(id);
        // The test for null comes first, so the user is asked only about an object that exists. No
        // and Cancel have the same effect: anything but Yes keeps the object.
        if (!t || userPrompt().ask(question, IUserPrompt::YesNoCancel) != IUserPrompt::Yes)
            return false;
        // Triggers are removed through the model, while text objects are taken directly out of
        // their list.
        m_model.DeleteTrigger(t);
    } else {
        if (!m_model.TextObjects.FindById(id) || userPrompt().ask(question, IUserPrompt::YesNoCancel) != IUserPrompt::Yes)
            return false;
        m_model.TextObjects.RemoveById(id);
    }
    edit.Touch();
    edit.Commit();
    return true;
}

bool TTextObjectsSession::Rename(TTextNode::Kind kind, qint32 id, const QString &name)
{
    TModelEdit edit(m_model);
    if (IsBlank(name)) {
        ShowErrorMessage(QStringLiteral("Název je prázdný"));
        return false;
    }
    // The casts give both branches the common type that the conditional operator needs, and a
    // failed lookup stays null through them. Other kinds yield null too, so entities cannot be
    // renamed from here.
    TBase *object = kind == TTextNode::Trigger      ? static_cast<TBase *>(m_model.Triggers.FindById(id))
                    : kind == TTextNode::TextObject ? static_cast<TBase *>(m_model.TextObjects.FindById(id))
                                                    : nullptr;
    if (!object)
        return false;
    object->SetName(name.trimmed());
    edit.Touch();
    edit.Commit();
    return true;
}

bool TTextObjectsSession::Exchange(TTextNode::Kind kind, qint32 id, qint32 otherId)
{
    TModelEdit edit(m_model);
    // Ids are looked up in the list of the given kind only, so two objects of different kinds
    // cannot be swapped.
    TListCleared *list = kind == TTextNode::Trigger      ? static_cast<TListCleared *>(&m_model.Triggers)
                         : kind == TTextNode::TextObject ? static_cast<TListCleared *>(&m_model.TextObjects)
                                                         : nullptr;
    if (!list)
        return false;
    // Exchange works on list positions, hence the translation from ids. A missing id gives a
    // negative index, and swapping an item with itself is refused so that it does not count as a
    // change.
    const int a = list->IndexOfId(id), b = list->IndexOfId(otherId);
    if (a < 0 || b < 0 || a == b)
        return false;
    // BuildTree adds triggers and text objects in list order, so swapping the positions is what
    // changes their order in the tree.
    list->Exchange(a, b);
    edit.Touch();
    edit.Commit();
    return true;
}

void TTextObjectsSession::StoreTreeState(const std::vector<TTextNode> &roots) const
{
    TTriggerEditorTree &state = m_model.TriggerEditorTree;
    // The loop only adds ids of open nodes; a closed node is recorded by its absence. Without the
    // clear, nodes closed since the last call would stay listed as open.
    state.Clear();
    state.Stored = true;
    for (const TTextNode &root : roots) {
        // The kind is tested before the id is used, because type codes and group values are
        // unrelated numbers that may coincide.
        if (root.NodeKind == TTextNode::TextObjectType) {
            if (root.Expanded)
                state.ExpandedTypes << root.Id;
            continue;
        }
        // The Before and After nodes stop here, as they have no children to open.
        if (root.NodeKind != TTextNode::Group)
            continue;
        switch (root.Id) {
        case TTextNode::gOthers:
            state.Others = root.Expanded;
            break;
        case TTextNode::gUserTriggers:
            state.UserTriggers = root.Expanded;
            // Entities lie one level below their group, so this is the one place where the walk
            // goes deeper than the roots. Their state is kept even when the group itself is
            // closed.
            for (const TTextNode &entity : root.Children)
                if (entity.Expanded)
                    state.ExpandedEntities << entity.Id;
            break;
        case TTextNode::gProcedures:
            state.Procedures = root.Expanded;
            break;
        case TTextNode::gViews:
            state.Views = root.Expanded;
            break;
        case TTextNode::gTriggers:
            state.Triggers = root.Expanded;
            break;
        default:
            break;
        }
    }
}
