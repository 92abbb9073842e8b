/*
 * Edits one attribute on a working copy, with a form between that copy and the window. Load fills
 * the form, ApplyTypeRules and ChangeType fit its boxes to the chosen type, and Accept stores the
 * form, validates and applies the result. The mode decides where the result goes: through the
 * document, into an attribute of the entity editor, or to that editor as a new attribute.
 * form.TypeIndex is a position in m_types, so Load, which builds that list, must run before the
 * methods that look up a type.
 */
#include "editors/attribute_session.h"

#include "document/model.h"
#include "editors/editor_env.h"
#include "editors/edit_session.h"
#include "editors/entity_session.h"
#include "model/prompt.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_types.h"
#include "model/tools.h"

#include <algorithm>

TAttributeEditSession::TAttributeEditSession(TModel &model, TAttribute &attribute, const QString &nameSource)
    : m_model(model), m_mode(OfModel), m_nameSource(nameSource), m_edited(&attribute)
{
    makeCopy();
}

// The new attribute belongs to this session in m_ownNew until apply hands it to the entity editor;
// a cancelled one is freed with the session. The column name rule gets the table name from the
// editor's working copy, as it stood when this session began.
TAttributeEditSession::TAttributeEditSession(TModel &model, TEntityEditSession &entityEditor)
    : m_model(model), m_entityEditor(&entityEditor), m_mode(NewInEntity),
      m_nameSource(entityEditor.WorkingCopy().TABLENAME)
{
    m_ownNew.reset(model.Attributes.CreateNewItem());
    // Set before makeCopy, so the working copy carries the entity's ID too.
    m_ownNew->ENTITYID = entityEditor.EditedObject().ID();
    m_edited = m_ownNew.get();
    makeCopy();
}

TAttributeEditSession::TAttributeEditSession(TModel &model, TEntityEditSession &entityEditor, TAttribute &attribute)
    : m_model(model), m_entityEditor(&entityEditor), m_mode(InEntity),
      m_nameSource(entityEditor.WorkingCopy().TABLENAME), m_edited(&attribute)
{
    makeCopy();
}

TAttributeEditSession::~TAttributeEditSession() = default;

// Needs m_edited set. The key box is locked only for a foreign key whose relation is found and is
// identifying; a missing relation leaves it open.
void TAttributeEditSession::makeCopy()
{
    m_copy.reset(static_cast<TAttribute *>(m_model.Attributes.NewItem(&m_model)));
    m_copy->Assign(*m_edited);
    m_keyLocked = false;
    if (m_copy->IsForeignKey()) {
        const TRelace *r = m_model.Relations.FindById(m_copy->RELATIONFKID);
        m_keyLocked = r && r->TYPE == RelationCode::Identifying;
    }
}

void TAttributeEditSession::buildTypes()
{
    m_types.clear();
    if (m_model.DataTypes) {
        for (const TDataType *t : *m_model.DataTypes) {
            m_types.push_back({false, t->ID(), t->Name()});
            // Sizes remembered earlier survive a rebuild, so after AcceptAndAdd a change of type
            // still offers what was typed for the previous attribute.
            if (!m_typedSizes.contains(t->ID()))
                m_typedSizes.insert(t->ID(), {t->DEFAULTLENGTH, t->DEFAULTDECIMAL});
        }
    }
    for (const TDictType *d : m_model.DictTypes)
        m_types.push_back({true, d->ID(), d->Name()});
    // Data types and dictionary types share one list sorted by name without regard to case. The
    // sort is stable, so a data type stays ahead of a dictionary type of the same name.
    std::stable_sort(m_types.begin(), m_types.end(), [](const TTypeEntry &a, const TTypeEntry &b) {
        return QString::compare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
    });
}

// Gives nullptr for an index outside the list and for a dictionary type, so callers can use the
// result as the test for a plain data type.
const TDataType *TAttributeEditSession::currentDataType(const TAttributeForm &form) const
{
    if (form.TypeIndex < 0 || form.TypeIndex >= int(m_types.size()) || m_types[form.TypeIndex].Dictionary)
        return nullptr;
    return m_model.FindDataType(m_types[form.TypeIndex].Id);
}

const TDictType *TAttributeEditSession::currentDictType(const TAttributeForm &form) const
{
    if (form.TypeIndex < 0 || form.TypeIndex >= int(m_types.size()) || !m_types[form.TypeIndex].Dictionary)
        return nullptr;
    return m_model.FindDictType(m_types[form.TypeIndex].Id);
}

void TAttributeEditSession::Load(TAttributeForm &form)
{
    buildTypes();
    TAttribute &a = *m_copy;
    // An attribute with no type yet gets the model's default type and that type's sizes. This
    // changes the working copy, not the edited attribute.
    if (a.DATATYPEID == 0 && a.DICTTYPEID == 0) {
        a.DATATYPEID = m_model.GetDefaultDataTypeId();
        if (const TDataType *t = m_model.FindDataType(a.DATATYPEID)) {
            a.LENGTH = t->DEFAULTLENGTH;
            a.DECIMAL = t->DEFAULTDECIMAL;
        }
    }
    form = TAttributeForm();
    // When no entry matches, the first one stays selected; -1 means that the list is empty.
    form.TypeIndex = m_types.empty() ? -1 : 0;
    for (int i = 0; i < int(m_types.size()); ++i) {
        // A dictionary type wins over a data type: with DICTTYPEID 5 and DATATYPEID 3, only the
        // dictionary entry 5 can match. The test of Dictionary is needed because the two kinds
        // have separate IDs that may be equal.
        if (!m_types[i].Dictionary && a.DICTTYPEID <= 0 && m_types[i].Id == a.DATATYPEID) {
            form.TypeIndex = i;
            break;
        }
        if (m_types[i].Dictionary && a.DICTTYPEID > 0 && m_types[i].Id == a.DICTTYPEID) {
            form.TypeIndex = i;
            break;
        }
    }
    form.Name = a.Name();
    form.Length = QString::number(a.LENGTH);
    form.Decimal = QString::number(a.DECIMAL);
    form.NotNull = a.NOTNULL;
    form.Unique = a.UNIQUE;
    form.DefaultConstraint = a.DEFAULTCONSTRAINT;
    form.RoleName = a.ROLENAME;
    form.ColumnName = a.COLNAME;
    form.DefaultExplicit = a.OVERRIDEDEFAULT;
    form.CheckExplicit = a.OVERRIDECHECK;
    form.Check = a.CHECK;
    form.Default = a.DEFAULT;
    form.CheckConstraint = a.CHECKCONSTRAINT;
    form.UniqueConstraint = a.UNIQUECONSTRAINT;
    form.Def = a.DEF;
    form.Def2 = a.DEF2;
    form.UserDataType = a.USERDATATYPE;
    form.Description = a.DESCRIPTION;
    form.Notes = a.NOTES;
    form.Key = a.PK;
    form.Imported = a.Imported;
    form.ImportedEnabled = a.IsForeignKey();
    form.UserVariables = a.UserVars.GetLines();
    UpdateKeyColour(form);
    if (a.IsForeignKey()) {
        // The parent of ENTITYFKID comes first, then those of ENTITYFKIDS. An entity that is not
        // found leaves an empty place between the commas.
        QStringList parents;
        auto entityName = [this](qint32 id) {
            const TEntity *e = m_model.Entities.FindById(id);
            return e ? e->Name() : QString();
        };
        parents << entityName(a.ENTITYFKID);
        for (qint32 id : a.ENTITYFKIDS)
            parents << entityName(id);
        form.ParentText = QStringLiteral("Parent - %1").arg(parents.join(u','));
    }
    ApplyTypeRules(form);
}

// Changes the form only, and may be run again after each change of type or of an explicit box. The
// FromDictionary flags carry over between calls: they mark texts borrowed from a dictionary type,
// which a later call may clear and StoreInto must not write to the attribute.
void TAttributeEditSession::ApplyTypeRules(TAttributeForm &form) const
{
    const TDictType *dict = currentDictType(form);
    const TDataType *type = dict ? nullptr : currentDataType(form);
    const bool isDict = dict != nullptr;
    const bool fk = m_copy->IsForeignKey();
    // 1, 2: the type's own texts and sizes.
    if (!isDict) {
        // Only a borrowed text is cleared. A check typed by the user has its flag off and survives
        // the change to a plain data type.
        if (form.CheckFromDictionary)
            form.Check.clear();
        if (form.DefaultFromDictionary)
            form.Default.clear();
        if (form.UserTypeFromDictionary)
            form.UserDataType.clear();
        form.CheckFromDictionary = form.DefaultFromDictionary = form.UserTypeFromDictionary = false;
        form.TypeText.clear();
        form.LengthVisible = type && type->LLENGTH;
        form.DecimalVisible = type && type->LDECIMAL;
    } else {
        QString text;
        m_model.GetDictTypeShortText(*dict, fk, text);
        form.TypeText = text;
        form.LengthVisible = form.DecimalVisible = false;
        form.UserDataType = dict->USERDATATYPE;
        form.UserTypeFromDictionary = !IsBlank(dict->USERDATATYPE);
    }
    // 3.
    form.NotNullEnabled = m_model.GetAtrNotNullSupp();
    if (!form.NotNullEnabled)
        form.NotNull = false;
    // 4, 6: default and check, with the dictionary type's own unless
    // overridden.
    auto rule = [&](bool supported, QString &text, bool &explicitBox, bool &enabled, bool &explicitEnabled,
                    bool &fromDict, const QString &dictText) {
        if (!supported) {
            text.clear();
            enabled = false;
            explicitBox = false;
            explicitEnabled = false;
            fromDict = false;
            return;
        }
        // A plain data type has no text to override, so the explicit box is disabled while the
        // text itself can be edited.
        if (!isDict) {
            explicitEnabled = false;
            enabled = true;
            return;
        }
        explicitEnabled = true;
        if (explicitBox) {
            enabled = true;
            if (fromDict) {
                // What was shown from the type becomes the attribute's own.
                fromDict = false;
            }
        } else {
            // Clearing the explicit box replaces whatever was typed with the dictionary type's
            // text, shown read-only.
            text = dictText;
            enabled = false;
            fromDict = true;
        }
    };
    rule(m_model.GetAtrDefaultSupp(), form.Default, form.DefaultExplicit, form.DefaultEnabled,
         form.DefaultExplicitEnabled, form.DefaultFromDictionary, isDict ? dict->DEFAULT : QString());
    // 5.
    form.UserDataTypeEnabled = !isDict && m_model.GetUserTypeAttrSupp();
    rule(m_model.GetAtrCheckSupp(), form.Check, form.CheckExplicit, form.CheckEnabled, form.CheckExplicitEnabled,
         form.CheckFromDictionary, isDict ? dict->CHECK : QString());
    // 7, 8.
    form.UniqueEnabled = m_model.GetAtrUniqueSupp();
    form.CheckConstraintEnabled = m_model.GetAtrCheckConstraintSupp();
    if (!form.CheckConstraintEnabled)
        form.CheckConstraint.clear();
    form.DefaultConstraintEnabled = m_model.GetAtrDefaultConstraintSupp();
    if (!form.DefaultConstraintEnabled)
        form.DefaultConstraint.clear();
    form.UniqueConstraintEnabled = m_model.GetAtrUniqueConstraintSupp();
    // 9.
    form.KeyEnabled = !m_keyLocked;
    form.DefEnabled = form.Def2Enabled = true;
    // 10: a role name exists only for foreign keys.
    if (!fk) {
        form.TypeEnabled = form.NameEnabled = form.LengthEnabled = form.DecimalEnabled = true;
        form.RoleNameEnabled = false;
        return;
    }
    // 11: name and type come from the parent key.
    form.NameEnabled = form.TypeEnabled = form.LengthEnabled = form.DecimalEnabled = false;
    // The foreign key rules come after the general ones because they take back boxes enabled
    // above; run earlier, they would be overwritten.
    form.RoleNameEnabled = true;
    // The NOT NULL box of a foreign key that is also part of the key cannot be changed by hand.
    if (form.Key)
        form.NotNullEnabled = false;
    if (m_model.SYNCHRONIZATION == 0) {
        form.DefaultEnabled = form.CheckEnabled = form.CheckConstraintEnabled = false;
        form.DefEnabled = form.Def2Enabled = false;
    }
}

// Must be called while form.TypeIndex still holds the old type, since the typed sizes are saved
// under that type's ID. With length 40 typed, going to another type and back shows 40 again.
void TAttributeEditSession::ChangeType(TAttributeForm &form, int typeIndex)
{
    if (const TDataType *old = currentDataType(form)) {
        auto sizes = m_typedSizes.value(old->ID(), {old->DEFAULTLENGTH, old->DEFAULTDECIMAL});
        bool ok = false;
        if (old->LLENGTH) {
            const int n = form.Length.trimmed().toInt(&ok);
            // A text that is not a number is not remembered; the type's default size takes its
            // place.
            sizes.first = ok ? n : old->DEFAULTLENGTH;
        }
        if (old->LDECIMAL) {
            const int n = form.Decimal.trimmed().toInt(&ok);
            sizes.second = ok ? n : old->DEFAULTDECIMAL;
        }
        m_typedSizes.insert(old->ID(), sizes);
    }
    // An index outside the list leaves the form as it is, though the sizes of the current type
    // have been saved by now.
    if (typeIndex < 0 || typeIndex >= int(m_types.size()))
        return;
    form.TypeIndex = typeIndex;
    if (const TDataType *t = currentDataType(form)) {
        const auto sizes = m_typedSizes.value(t->ID(), {t->DEFAULTLENGTH, t->DEFAULTDECIMAL});
        // A type without a length leaves the text in the form alone; ApplyTypeRules then hides the
        // box.
        if (t->LLENGTH)
            form.Length = QString::number(sizes.first);
        if (t->LDECIMAL)
            form.Decimal = QString::number(sizes.second);
    }
    ApplyTypeRules(form);
}

// Ticking Key also ticks NOT NULL where the model demands it and the database supports it.
// Unticking Key leaves NOT NULL ticked.
void TAttributeEditSession::KeyClicked(TAttributeForm &form) const
{
    if (form.Key && m_model.GetPkNotNull() && m_model.GetAtrNotNullSupp())
        form.NotNull = true;
    UpdateKeyColour(form);
}

void TAttributeEditSession::UpdateKeyColour(TAttributeForm &form) const
{
    // Marks a foreign key column placed in the key by something other than an identifying
    // relation.
    form.KeyRed = form.Key && !m_keyLocked && m_copy->IsForeignKey();
}

QString TAttributeEditSession::DeriveColumnName(const QString &name) const
{
    return m_model.MakeColumnName(name, m_nameSource);
}

QString TAttributeEditSession::FollowColumnName(const QString &previous, const QString &name,
                                                const QString &column) const
{
    if (editorEnvironment().AttributeNameFollowingDisabled())
        return column;
    // Only a column name still equal to the one derived from the previous name is replaced, so a
    // name typed by hand stays.
    return DeriveColumnName(previous) == column ? DeriveColumnName(name) : column;
}

QString TAttributeEditSession::FillEmptyColumnName(const QString &name, const QString &column) const
{
    // With following switched off a blank column name stays blank, and ValidationLines then
    // reports it.
    if (editorEnvironment().AttributeNameFollowingDisabled() || !column.trimmed().isEmpty())
        return column;
    return DeriveColumnName(name);
}

// Writes the form into the given attribute, which is a scratch object in Cancel. False means that
// a visible size is not a number; the other fields are stored all the same.
bool TAttributeEditSession::StoreInto(const TAttributeForm &form, TAttribute &a) const
{
    bool parsed = true;
    a.SetName(form.Name);
    if (form.TypeIndex >= 0 && form.TypeIndex < int(m_types.size())) {
        const TTypeEntry &entry = m_types[form.TypeIndex];
        // One of the two IDs is set to 0, so an attribute never keeps both a data type and a
        // dictionary type from the list.
        a.DATATYPEID = entry.Dictionary ? 0 : entry.Id;
        a.DICTTYPEID = entry.Dictionary ? entry.Id : 0;
    }
    a.COLNAME = form.ColumnName;
    auto number = [&parsed](const QString &text, bool checked) {
        bool ok = false;
        text.trimmed().toInt(&ok);
        // Only a size box that is shown can fail: "12x" in a visible Length makes the result
        // false, while the same text in a hidden one is ignored.
        if (checked && !ok)
            parsed = false;
        return ParseLeadingInt(text);
    };
    a.LENGTH = number(form.Length, form.LengthVisible);
    a.DECIMAL = number(form.Decimal, form.DecimalVisible);
    a.NOTNULL = form.NotNull;
    a.UNIQUE = form.Unique;
    // A text shown from the dictionary type is the type's, not the
    // attribute's: the attribute keeps its own.
    if (!form.DefaultFromDictionary)
        a.DEFAULT = form.Default;
    a.DEFAULTCONSTRAINT = form.DefaultConstraint;
    a.OVERRIDEDEFAULT = form.DefaultExplicit;
    a.OVERRIDECHECK = form.CheckExplicit;
    if (!form.CheckFromDictionary)
        a.CHECK = form.Check;
    a.CHECKCONSTRAINT = form.CheckConstraint;
    a.UNIQUECONSTRAINT = form.UniqueConstraint;
    a.DEF = form.Def;
    a.DEF2 = form.Def2;
    if (!form.UserTypeFromDictionary)
        a.USERDATATYPE = form.UserDataType;
    a.ROLENAME = form.RoleName;
    a.DESCRIPTION = form.Description;
    a.NOTES = form.Notes;
    // The forced flag follows a Key box the user changed; an untouched box
    // leaves a key as it came (a key without the forced flag stays so).
    if (!m_keyLocked && form.Key != a.PK)
        a.SetForcedPK(form.Key);
    // Stays after the test above, which compares the box with the old PK to see whether the user
    // changed it.
    a.SetPK(form.Key);
    a.Imported = form.Imported;
    if (a.UserVars.GetLines() != form.UserVariables)
        a.UserVars.SetLines(form.UserVariables);
    return parsed;
}

// Collects the complaints about a stored attribute rather than the form, so the form must be
// stored first.
QStringList TAttributeEditSession::ValidationLines(const TAttribute &a) const
{
    QStringList lines;
    const TDataType *type = nullptr;
    qint32 length = a.LENGTH, decimal = a.DECIMAL;
    if (a.DICTTYPEID > 0) {
        if (const TDictType *d = m_model.FindDictType(a.DICTTYPEID)) {
            type = m_model.FindDataType(d->DATATYPEID);
            // With a dictionary type the sizes checked are those of that type, not the attribute's
            // own. If the type cannot be found, the size check is skipped.
            length = d->LENGTH;
            decimal = d->DECIMAL;
        }
    } else {
        type = m_model.FindDataType(a.DATATYPEID);
    }
    if (type) {
        QString message;
        if (!type->CheckSize(length, decimal, message))
            lines << message.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    if (IsBlank(a.Name()))
        lines << QStringLiteral("Název atributu je prázdný");
    if (IsBlank(a.COLNAME))
        lines << QStringLiteral("Název sloupce je prázdný");
    if (m_model.GetPkNotNull() && m_model.GetAtrNotNullSupp() && a.PK && !a.NOTNULL)
        lines << QStringLiteral("Klíčový atribut musí být NOT NULL");
    if (m_model.Definition) {
        QString message;
        if (!m_model.Definition->CheckAttributeName(a.COLNAME, message))
            lines << message;
    }
    return lines;
}

// The complaints are a warning, not a bar: Yes accepts the attribute in spite of them. No and
// Cancel both give false, and the callers then return without applying anything.
bool TAttributeEditSession::Validate() const
{
    QStringList lines = ValidationLines(*m_copy);
    if (lines.isEmpty())
        return true;
    lines << QStringLiteral("Opravdu uložit ?");
    return userPrompt().ask(lines.join(u'\n'), IUserPrompt::YesNoCancel, IUserPrompt::Warning) == IUserPrompt::Yes;
}

void TAttributeEditSession::apply()
{
    // An attribute of the model (not of an entity editor's working lists)
    // is committed by the document, which runs the rules of its entity.
    if (m_mode == OfModel) {
        m_model.CommitAttributeEdit(*m_edited, *m_copy);
        return;
    }
    m_edited->Assign(*m_copy);
    // An empty old column name takes the current one; a name already there is kept.
    if (m_edited->OldColName.isEmpty())
        m_edited->OldColName = m_edited->COLNAME;
    // release gives up ownership, so the session no longer frees the attribute. m_edited still
    // points to it.
    if (m_mode == NewInEntity && m_entityEditor)
        m_entityEditor->AddWorkingAttribute(m_ownNew.release());
}

bool TAttributeEditSession::Accept(const TAttributeForm &form)
{
    // Storing comes first because Validate looks at the working copy. The edited attribute is not
    // touched until apply.
    Store(form);
    if (!Validate())
        return false;
    Accepted = true;
    Modified = true;
    apply();
    return true;
}

// Replaces the attribute just applied with an empty one of the same entity. It uses m_entityEditor
// without a test, so the caller must have made sure that there is one.
void TAttributeEditSession::newAttribute()
{
    m_ownNew.reset(m_model.Attributes.CreateNewItem());
    m_ownNew->ENTITYID = m_entityEditor->EditedObject().ID();
    m_edited = m_ownNew.get();
    m_copy->UserVars.Clear();
    m_copy->Assign(*m_edited);
    // A fresh attribute comes from no relation, so the lock left by the previous one must go.
    m_keyLocked = false;
}

// Applies the attribute and reuses the session for the next one. Without an entity editor there is
// no list to add to, and nothing is stored.
bool TAttributeEditSession::AcceptAndAdd(TAttributeForm &form)
{
    if (!m_entityEditor)
        return false;
    m_entityEditor->Modified = true;
    Store(form);
    if (!Validate())
        return false;
    Modified = true;
    apply();
    // Set after apply, which still needs the old mode: an existing attribute is assigned in place,
    // and only those that follow are added as new.
    m_mode = NewInEntity;
    newAttribute();
    // From here Accepted speaks of the new, still empty attribute. Modified stays true, because an
    // earlier one has been applied.
    Accepted = false;
    Load(form);
    return true;
}

// True means that the editor may close. No question is asked when the confirmation is switched off
// or the name is blank, as with a new attribute not yet filled in.
bool TAttributeEditSession::Cancel(const TAttributeForm &form)
{
    Accepted = false;
    if (!editorEnvironment().ConfirmDiscard() || IsBlank(form.Name))
        return true;
    std::unique_ptr<TAttribute> scratch(static_cast<TAttribute *>(m_model.Attributes.NewItem(&m_model)));
    // Starting from the working copy gives the fields that the form does not carry their values,
    // so they do not show up as changes in the comparison.
    scratch->Assign(*m_copy);
    const bool parsed = StoreInto(form, *scratch);
    // A size that is not a number counts as a change even if the stored value happens to be equal,
    // so the user is asked.
    if (parsed && m_edited->IsEqualTo(*scratch))
        return true;
    return AskDiscardChanges();
}
