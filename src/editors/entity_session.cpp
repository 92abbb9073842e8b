/*
 * Edits one entity through a scratch entity for its own fields and five lists of cloned parts.
 * Load fills the lists and the form, the commands then change the lists and raise Modified, and
 * the grids are filled from them again. Index items and alternate-key items lie in flat lists
 * covering all indexes or keys of the entity, tied to their owner and to an attribute by ID alone,
 * so each command that removes an object has to look after the items that refer to it. Accept
 * turns list positions into order values and commits everything in one call, while Cancel
 * compares, asks and frees.
 */
#include "editors/entity_session.h"

#include "document/model.h"
#include "editors/editor_env.h"
#include "model/prompt.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_types.h"
#include "model/tools.h"

#include <QHash>

namespace {

// The type is not checked, so T must be the class the list really holds. An index outside the list
// gives nullptr, which lets callers pass a grid row minus one even for the header row (0 gives
// -1).
template<class T> T *itemOf(const TTempList &list, int index)
{
    return index >= 0 && index < list.Count() ? static_cast<T *>(static_cast<TBase *>(list.GetItem(index))) : nullptr;
}

// The working attributes by ID: the grids and the name syncs look up many.
QHash<qint32, const TAttribute *> attributesById(const TTempList &attributes)
{
    // The map borrows the attributes and is built afresh by each caller, because adding or
    // deleting an attribute would leave a kept map out of date.
    QHash<qint32, const TAttribute *> byId;
    byId.reserve(attributes.Count());
    for (TObject *o : attributes) {
        auto *a = static_cast<const TAttribute *>(static_cast<TBase *>(o));
        byId.insert(a->ID(), a);
    }
    return byId;
}

void freeList(TTempList &list)
{
    // The objects are freed while the list still holds their pointers; after a Clear there would
    // be nothing left to free them by.
    list.FreeItems();
    list.Clear();
}

} // namespace

TEntityEditSession::TEntityEditSession(TModel &model, TEntity &entity) : m_model(model), m_entity(entity)
{
    // Only the entity's own fields are copied here; the five lists stay empty until Load.
    m_copy.reset(static_cast<TEntity *>(model.Entities.NewItem(&model)));
    m_copy->Assign(entity);
}

// Frees what the lists still hold when the dialog goes away without OK or Cancel; after a Cancel
// they are already empty.
TEntityEditSession::~TEntityEditSession() { freeWorkingLists(); }

TAttribute *TEntityEditSession::Attribute(int index) const { return itemOf<TAttribute>(Attributes, index); }
TIndex *TEntityEditSession::Index(int index) const { return itemOf<TIndex>(Indexes, index); }
TAlterKey *TEntityEditSession::AlterKey(int index) const { return itemOf<TAlterKey>(AlterKeys, index); }

void TEntityEditSession::freeWorkingLists()
{
    freeList(Attributes);
    freeList(Indexes);
    freeList(IndexItems);
    freeList(AlterKeys);
    freeList(AlterKeyItems);
}

void TEntityEditSession::Load(TEntityForm &form)
{
    // A second Load must not add new clones to the old ones. The form, however, is filled from the
    // working copy and not from the entity, so fields put there by Store survive a reload.
    freeWorkingLists();
    const qint32 id = m_entity.ID();
    m_model.Attributes.CopyEntityAttributes(id, Attributes);
    m_model.Indexes.CopyEntityIndexes(id, Indexes);
    m_model.AlterKeys.CopyEntityAlterKeys(id, AlterKeys);
    m_model.CloneEntityIndexItems(id, IndexItems);
    m_model.CloneEntityAlterKeyItems(id, AlterKeyItems);
    // From here on the position in the list is the order. The commands only move pointers, and the
    // order values are stale until Accept renumbers them.
    SortItemsByOrder(Attributes);
    SortItemsByOrder(Indexes);
    form.Name = m_copy->Name();
    form.TableName = m_copy->TABLENAME;
    form.PkConstraint = m_copy->PKCONSTRAINT;
    form.Generate = m_copy->GENERATE;
    form.Description = m_copy->DESCRIPTION;
    form.Notes = m_copy->NOTES;
    form.UserTrigger = m_copy->USERTRIGGER;
    form.Storage = m_copy->STORAGE;
    form.UserVariables = m_copy->UserVars.GetLines();
    // The index grid prints the items' own names, so these must match the column names before it
    // is first filled.
    SyncIndexItemNames();
}

// Store and the comparison in Cancel share this one transfer. A field added to the form has to be
// added here and in Load, or its changes would be neither saved nor noticed at closing.
void TEntityEditSession::StoreInto(const TEntityForm &form, TEntity &entity)
{
    entity.SetName(form.Name);
    entity.TABLENAME = form.TableName;
    entity.PKCONSTRAINT = form.PkConstraint;
    entity.GENERATE = form.Generate;
    entity.DESCRIPTION = form.Description;
    entity.NOTES = form.Notes;
    entity.USERTRIGGER = form.UserTrigger;
    entity.STORAGE = form.Storage;
    // Unchanged text leaves the variables as they are instead of setting them again from their
    // text form.
    if (entity.UserVars.GetLines() != form.UserVariables)
        entity.UserVars.SetLines(form.UserVariables);
}

void TEntityEditSession::Store(const TEntityForm &form) { StoreInto(form, *m_copy); }

QString TEntityEditSession::AttributeTypeText(const TAttribute &a) const
{
    // A dictionary type wins over the data type. If its ID finds nothing, the text falls back to
    // the data type with length and decimals, and if that is not found either, the cell stays
    // empty.
    if (a.DICTTYPEID > 0) {
        if (const TDictType *d = m_model.FindDictType(a.DICTTYPEID))
            return d->Name();
    }
    if (const TDataType *t = m_model.FindDataType(a.DATATYPEID))
        return t->FormatLogicalType(a.LENGTH, a.DECIMAL);
    return QString();
}

void TEntityEditSession::FillAttributeGrid(IGridRows &grid) const
{
    // Row 0 is the header and at least one row follows it: an empty list gives 2 rows, the second
    // one blank, and three attributes give 4.
    grid.SetRowCount(std::max(2, Attributes.Count() + 1));
    if (Attributes.Count() == 0) {
        // The blank row may have stood for an attribute that has since been deleted, so its object
        // is cleared along with its text.
        grid.SetRowObject(1, nullptr);
        for (int c = 0; c < acCount; ++c)
            grid.SetCell(c, 1, QString());
        return;
    }
    int row = 1;
    for (TObject *o : Attributes) {
        auto *a = static_cast<TAttribute *>(static_cast<TBase *>(o));
        grid.SetRowObject(row, a);
        grid.SetCell(acRow, row, QString::number(row));
        // The key column has no text; its state is shown by the picture KeyPicture chooses.
        grid.SetCell(acKey, row, QString());
        grid.SetCell(acName, row, a->GetRoleOrName());
        grid.SetCell(acColumn, row, a->COLNAME);
        grid.SetCell(acType, row, AttributeTypeText(*a));
        grid.SetCell(acNotNull, row, a->NOTNULL ? QStringLiteral("Not Null") : QString());
        grid.SetCell(acUnique, row, a->UNIQUE ? QStringLiteral("Unique") : QString());
        grid.SetCell(acDescription, row, a->DESCRIPTION);
        ++row;
    }
}

TKeyPicture TEntityEditSession::KeyPicture(const TAttribute &a) const
{
    const bool fk = a.IsForeignKey();
    if (a.PK)
        return fk ? TKeyPicture::KeyAndForeignKey : TKeyPicture::Key;
    return fk ? TKeyPicture::ForeignKey : TKeyPicture::None;
}

void TEntityEditSession::FillIndexGrid(IGridRows &grid) const
{
    grid.SetRowCount(std::max(2, Indexes.Count() + 1));
    if (Indexes.Count() == 0) {
        grid.SetRowObject(1, nullptr);
        for (int c = 0; c < icCount; ++c)
            grid.SetCell(c, 1, QString());
        return;
    }
    const auto byId = attributesById(Attributes);
    int row = 1;
    for (TObject *o : Indexes) {
        auto *index = static_cast<TIndex *>(static_cast<TBase *>(o));
        QString columns;
        // The direction is kept per field (a catalog reads it so); the
        // index's own flag is the whole index's.  A column shows "Desc"
        // when the index or every field is descending, and the direction of
        // each field when they differ.
        QStringList directions;
        int descending = 0;
        // STAND set means the index is a list of columns, otherwise it is the expression text, and
        // its items are not looked at.
        if (index->STAND) {
            QStringList names;
            for (TObject *io : IndexItems) {
                auto *item = static_cast<TIndex_item *>(static_cast<TBase *>(io));
                // An item whose attribute is not in the working list is left out of the names and
                // the directions alike, so the two texts keep matching position by position.
                if (item->INDEXID == index->ID() && byId.contains(item->ATTRIBUTEID)) {
                    names << item->Name();
                    directions << (item->DESCENDING ? QStringLiteral("Desc") : QStringLiteral("Asc"));
                    descending += item->DESCENDING ? 1 : 0;
                }
            }
            columns = names.join(u',');
        } else {
            columns = index->EXPRESSION;
        }
        QString direction = QStringLiteral("Asc");
        // Two fields both descending give "Desc", only the first gives "Desc,Asc", and none gives
        // "Asc". The index's own flag gives "Desc" whatever the fields say. An expression index
        // has no directions, and the test for more than 0 keeps its 0 of 0 from counting as all
        // descending.
        if (index->DESCENDING || (descending > 0 && descending == directions.size()))
            direction = QStringLiteral("Desc");
        else if (descending > 0)
            direction = directions.join(u',');
        grid.SetRowObject(row, index);
        grid.SetCell(icRow, row, QString::number(row));
        grid.SetCell(icName, row, index->Name());
        grid.SetCell(icColumns, row, columns);
        grid.SetCell(icUnique, row, index->UNIQUE ? QStringLiteral("Unique") : QString());
        grid.SetCell(icDescend, row, direction);
        grid.SetCell(icCluster, row, index->CLUSTERED ? QStringLiteral("Cluster") : QString());
        ++row;
    }
}

void TEntityEditSession::FillAlterKeyGrid(IGridRows &grid) const
{
    grid.SetRowCount(std::max(2, AlterKeys.Count() + 1));
    if (AlterKeys.Count() == 0) {
        grid.SetRowObject(1, nullptr);
        for (int c = 0; c < kcCount; ++c)
            grid.SetCell(c, 1, QString());
        return;
    }
    const auto byId = attributesById(Attributes);
    int row = 1;
    for (TObject *o : AlterKeys) {
        auto *key = static_cast<TAlterKey *>(static_cast<TBase *>(o));
        QStringList names;
        for (TObject *io : AlterKeyItems) {
            auto *item = static_cast<TAlterKeyItem *>(static_cast<TBase *>(io));
            if (item->ALTERKEYID != key->ID())
                continue;
            // The name is read from the attribute and not from the item, so a renamed column shows
            // here without a call to SyncAlterKeyItemNames.
            if (const TAttribute *a = byId.value(item->ATTRIBUTEID))
                names << a->COLNAME;
        }
        grid.SetRowObject(row, key);
        grid.SetCell(kcRow, row, QString::number(row));
        grid.SetCell(kcName, row, key->Name());
        grid.SetCell(kcColumns, row, names.join(u','));
        ++row;
    }
}

// Reads the model's relations, not working copies. An entity related to itself appears on both
// sides, two relations to the same parent give two entries, and a relation whose other end is not
// found is left out.
TRelationTree TEntityEditSession::RelationTree() const
{
    TRelationTree tree;
    const qint32 id = m_entity.ID();
    for (TRelace *r : m_model.Relations) {
        if (r->CHILDENTITYID == id) {
            if (const TEntity *p = m_model.Entities.FindById(r->PARENTENTITYID))
                tree.Parents.push_back({p->Name(), p->DEPENDENT});
        }
        if (r->PARENTENTITYID == id) {
            if (const TEntity *c = m_model.Entities.FindById(r->CHILDENTITYID))
                tree.Children.push_back({c->Name(), c->DEPENDENT});
        }
    }
    return tree;
}

bool TEntityEditSession::ToggleAttributeCell(int index, int column)
{
    TAttribute *a = Attribute(index);
    if (!a)
        return false;
    bool changed = false;
    switch (column) {
    case acKey:
        // The key flag of a foreign key attribute cannot be toggled here; the click then leaves it
        // as it is.
        if (!a->IsForeignKey()) {
            const bool pk = !a->PK;
            a->SetForcedPK(pk);
            a->SetPK(pk);
            changed = true;
        }
        break;
    case acNotNull:
        if (m_model.GetAtrNotNullSupp()) {
            a->NOTNULL = !a->NOTNULL;
            changed = true;
        }
        break;
    case acUnique:
        if (m_model.GetAtrUniqueSupp()) {
            a->UNIQUE = !a->UNIQUE;
            changed = true;
        }
        break;
    default:
        return false;
    }
    // Checked after each kind of toggle. Where the definition wants keys to be Not Null, making an
    // attribute a key sets the flag too, and clearing the flag on a key column puts it straight
    // back.
    if (a->PK && m_model.GetPkNotNull() && !a->NOTNULL) {
        a->NOTNULL = true;
        changed = true;
    }
    Modified = Modified || changed;
    return changed;
}

bool TEntityEditSession::MoveAttribute(int index, int delta)
{
    const int other = index + delta;
    if (index < 0 || index >= Attributes.Count() || other < 0 || other >= Attributes.Count())
        return false;
    // This swaps two rows rather than shifting those between: with A B C, index 0 and delta 2 it
    // gives C B A, where DragAttribute from 0 to 2 gives B C A. For neighbours both give the same.
    Attributes.Exchange(index, other);
    Modified = true;
    return true;
}

namespace {

bool moveItem(TTempList &list, int from, int to)
{
    if (from < 0 || from >= list.Count() || to < 0 || to >= list.Count() || from == to)
        return false;
    TObject *item = list.GetItem(from);
    // Delete only unlinks the pointer, so the object lives on and can be inserted again. The
    // target position counts in the shortened list.
    list.Delete(from);
    list.Insert(to, item);
    return true;
}

} // namespace

bool TEntityEditSession::DragAttribute(int from, int to)
{
    if (!moveItem(Attributes, from, to))
        return false;
    Modified = true;
    return true;
}

bool TEntityEditSession::DragIndex(int from, int to)
{
    if (!moveItem(Indexes, from, to))
        return false;
    Modified = true;
    return true;
}

TAttribute *TEntityEditSession::QuickAddAttribute(const QString &name, const QString &tableName)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return nullptr;
    TAttribute *a = m_model.Attributes.CreateNewItem();
    // The attribute refers to the entity by ID from the start, though it is only in the working
    // list until Accept.
    a->ENTITYID = m_entity.ID();
    a->SetName(trimmed);
    a->COLNAME = m_model.MakeColumnName(trimmed, tableName);
    a->OldColName = a->COLNAME;
    a->DATATYPEID = m_model.GetDefaultDataTypeId();
    if (const TDataType *t = m_model.FindDataType(a->DATATYPEID)) {
        // The defaults are taken only for the parts the data type uses; otherwise length and
        // decimals keep what the new attribute came with.
        if (t->LLENGTH)
            a->LENGTH = t->DEFAULTLENGTH;
        if (t->LDECIMAL)
            a->DECIMAL = t->DEFAULTDECIMAL;
    }
    a->InitUserVariables();
    // From here the working list owns the attribute; the returned pointer is only for the caller's
    // use and must not be freed.
    AddWorkingAttribute(a);
    return a;
}

void TEntityEditSession::AddWorkingAttribute(TAttribute *attribute)
{
    Attributes.Add(attribute);
    Modified = true;
}

bool TEntityEditSession::DeleteAttribute(int index)
{
    TAttribute *a = Attribute(index);
    if (!a)
        return false;
    if (a->IsForeignKey()) {
        ShowErrorMessage(QStringLiteral("Cizi klic nemohu mazat"));
        return false;
    }
    // Items know their attribute only by ID, so a deletion would leave them pointing at nothing
    // and the grids would silently drop the column. The scan covers the items of all the entity's
    // indexes, and it runs before anything is changed.
    for (TObject *o : IndexItems) {
        if (static_cast<TIndex_item *>(static_cast<TBase *>(o))->ATTRIBUTEID == a->ID()) {
            ShowErrorMessage(QStringLiteral("Atribut ") + a->Name() + QStringLiteral(" je pouzivan v indexu\nNemohu ho smazat"));
            return false;
        }
    }
    for (TObject *o : AlterKeyItems) {
        if (static_cast<TAlterKeyItem *>(static_cast<TBase *>(o))->ATTRIBUTEID == a->ID()) {
            ShowErrorMessage(QStringLiteral(" Atribut %1 je používán v indexu.%2Nemohu ho smazat").arg(a->Name(), QStringLiteral("\n")));
            return false;
        }
    }
    // The pointer leaves the list before the object is freed, because Delete does not free it.
    Attributes.Delete(index);
    delete a;
    Modified = true;
    return true;
}

// Item names are copies of the column names, so this has to run after a column is renamed and
// before the index grid is filled. An item whose attribute is not found keeps its old name.
void TEntityEditSession::SyncIndexItemNames()
{
    const auto byId = attributesById(Attributes);
    for (TObject *o : IndexItems) {
        auto *item = static_cast<TIndex_item *>(static_cast<TBase *>(o));
        if (const TAttribute *a = byId.value(item->ATTRIBUTEID))
            item->SetName(a->COLNAME);
    }
}

// The same for the alternate keys. Load does not call it, and the key grid does not depend on it.
void TEntityEditSession::SyncAlterKeyItemNames()
{
    const auto byId = attributesById(Attributes);
    for (TObject *o : AlterKeyItems) {
        auto *item = static_cast<TAlterKeyItem *>(static_cast<TBase *>(o));
        if (const TAttribute *a = byId.value(item->ATTRIBUTEID))
            item->SetName(a->COLNAME);
    }
}

TIndex *TEntityEditSession::NewIndex() const
{
    // The index is in no working list yet and Modified stays as it was, so one that is given up
    // leaves no trace in the session.
    TIndex *index = m_model.Indexes.CreateNewItem();
    index->ENTITYID = m_entity.ID();
    return index;
}

void TEntityEditSession::AddIndex(TIndex *index)
{
    Indexes.Add(index);
    Modified = true;
}

void TEntityEditSession::DeleteIndex(int position)
{
    TIndex *index = Index(position);
    if (!index)
        return;
    // Walking backwards keeps the positions still to be visited unchanged. If items 1 and 2 both
    // matched, a forward walk would delete 1 and then step over the old 2, which had moved to 1.
    for (int i = IndexItems.Count() - 1; i >= 0; --i) {
        auto *item = static_cast<TIndex_item *>(static_cast<TBase *>(IndexItems.GetItem(i)));
        if (item->INDEXID == index->ID()) {
            IndexItems.Delete(i);
            delete item;
        }
    }
    Indexes.Delete(position);
    // Freed only after the loop, which compares each item with the ID of this index.
    delete index;
    Modified = true;
}

bool TEntityEditSession::MoveIndex(int index, int delta)
{
    const int other = index + delta;
    if (index < 0 || index >= Indexes.Count() || other < 0 || other >= Indexes.Count())
        return false;
    Indexes.Exchange(index, other);
    Modified = true;
    return true;
}

TAlterKey *TEntityEditSession::NewAlterKey() const
{
    TAlterKey *key = m_model.AlterKeys.CreateNewItem();
    key->ENTITYID = m_entity.ID();
    return key;
}

void TEntityEditSession::AddAlterKey(TAlterKey *key)
{
    AlterKeys.Add(key);
    Modified = true;
}

void TEntityEditSession::DeleteAlterKey(int position)
{
    TAlterKey *key = AlterKey(position);
    if (!key)
        return;
    // The key's items go first, while its ID can still be read; left behind, they would be handed
    // to the model at OK without an owner.
    for (int i = AlterKeyItems.Count() - 1; i >= 0; --i) {
        auto *item = static_cast<TAlterKeyItem *>(static_cast<TBase *>(AlterKeyItems.GetItem(i)));
        if (item->ALTERKEYID == key->ID()) {
            AlterKeyItems.Delete(i);
            delete item;
        }
    }
    AlterKeys.Delete(position);
    delete key;
    Modified = true;
}

QString TEntityEditSession::FollowTableName(const QString &previous, const QString &name, const QString &table) const
{
    if (editorEnvironment().EntityNameFollowingDisabled())
        return table;
    // The previous name must be the text just before this change. A table name typed by hand
    // differs from the derived one and is returned as it is.
    return m_model.MakeTableName(previous) == table ? m_model.MakeTableName(name) : table;
}

QStringList TEntityEditSession::ValidationLines(const QString &nameText, const QString &tableText) const
{
    QStringList lines;
    constexpr int maxDuplicateLines = 20;
    for (int i = 0; i < Attributes.Count(); ++i) {
        const TAttribute *a = Attribute(i);
        // Starting after i tests each pair once and never an attribute against itself: three
        // attributes give the pairs 0-1, 0-2 and 1-2. Three equal names therefore make three
        // lines, which is why there is a limit.
        for (int j = i + 1; j < Attributes.Count(); ++j) {
            const TAttribute *b = Attribute(j);
            // The role name, where there is one, is what must be unique, since the grid shows it;
            // the message still gives the attribute's own name.
            if (SameTextTrimmed(a->GetRoleOrName(), b->GetRoleOrName()) && lines.size() < maxDuplicateLines)
                lines << QStringLiteral("Duplicitní název atributu \"%1\"").arg(a->Name());
            if (SameTextTrimmed(a->COLNAME, b->COLNAME) && lines.size() < maxDuplicateLines)
                lines << QStringLiteral("Duplicitní název sloupce \"%1\" v atributu \"%2\"").arg(a->COLNAME, a->Name());
        }
    }
    for (const TEntity *other : m_model.Entities) {
        // The model still holds the edited entity under its old names, so without this skip an
        // unchanged name would be reported as its own duplicate.
        if (other->ID() == m_entity.ID())
            continue;
        if (SameTextTrimmed(other->Name(), nameText))
            lines << QStringLiteral("Duplicitní název entity");
        if (SameTextTrimmed(other->TABLENAME, tableText))
            lines << QStringLiteral("Duplicitni název tabulky");
    }
    if (IsBlank(nameText))
        lines << QStringLiteral("Název entity je prázdný");
    if (tableText.trimmed().isEmpty())
        lines << QStringLiteral("Název tabulky je prázdný");
    // Without a definition there are no database naming rules to check against, and only the
    // checks above count.
    if (m_model.Definition) {
        QString message;
        if (!m_model.Definition->CheckTableName(tableText, message))
            lines << message;
    }
    return lines;
}

bool TEntityEditSession::Validate(const QString &nameText, const QString &tableText) const
{
    QStringList lines = ValidationLines(nameText, tableText);
    if (lines.isEmpty())
        return true;
    lines << QStringLiteral("Opravdu uložit ?");
    // Problems do not block saving: Yes stores the entity in spite of them, while No and Cancel
    // both return to the editor.
    return userPrompt().ask(lines.join(u'\n'), IUserPrompt::YesNoCancel, IUserPrompt::Warning) == IUserPrompt::Yes;
}

void TEntityEditSession::Accept(const TEntityForm &form)
{
    Accepted = true;
    // The rows' positions become the order values, so this has to come before the lists are handed
    // over.
    RenumberItems(Attributes);
    RenumberItems(Indexes);
    RenumberItems(AlterKeys);
    // The commit reads the entity's fields from the working copy, so the form must be in it by
    // then.
    Store(form);
    m_model.CommitEntityEdit(m_entity, *m_copy, {Attributes, Indexes, IndexItems, AlterKeys, AlterKeyItems});
    // Set even if no list was touched, because a change to the form alone must also make the
    // opener propagate the foreign keys.
    Modified = true;
}

bool TEntityEditSession::Cancel(const TEntityForm &form)
{
    Accepted = false;
    if (editorEnvironment().ConfirmDiscard()) {
        // The form goes into a scratch entity so that the working copy stays as it was if the user
        // decides to go on editing. Starting from the copy makes the fields the form does not
        // carry equal, so they raise no false difference.
        std::unique_ptr<TEntity> scratch(static_cast<TEntity *>(m_model.Entities.NewItem(&m_model)));
        scratch->Assign(*m_copy);
        StoreInto(form, *scratch);
        // The question appears only if a list or a field changed. A refusal returns before
        // anything is freed, so the lists are intact and editing can continue.
        if ((Modified || !m_entity.IsEqualTo(*scratch)) && !AskDiscardChanges())
            return false;
    }
    freeWorkingLists();
    Modified = false;
    return true;
}
