// What the model finds through its bound definition: options, templates by
// level and by language, user editors, keywords, and the name templates of
// attributes, relations and indexes.
//
// Sources from the most specific: the model's own variables and templates
// (level 5 bound to one entity, level 4), the user's override of the
// definition (level 3), the definition (level 2), the user file's shared
// templates (level 1) and the system file's (level 0).

#include "document/model.h"

#include "document/docsettings.h"
#include "model/struct_attribute.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_templates.h"
#include "model/struct_todo.h"
#include "model/struct_types.h"
#include "model/tools.h"

#include <limits>

// ------------------------------------------------------------------ binding

TList_typ *TModel::SetDatabaseId(qint32 id)
{
    // The binary file keeps the ID in a 16-bit word: another ID would come
    // back as a different database.
    if (id < 0 || id > MaxDatabaseId)
        throw EBrindleError(
            QStringLiteral("ID databáze %1 nelze uložit do souboru modelu (povoleno 0..%2)").arg(id).arg(MaxDatabaseId));
    tlist_sady *definitions = m_settings->Definitions();
    if (!definitions)
        throw EBrindleError(QStringLiteral("Šablony pro databázi s ID %1 neexistují").arg(id));
    // GetById raises for an unknown ID before anything here has changed.
    TModelDef *definition = definitions->GetById(id);
    // The three fields change together, because DataTypes points into the bound definition and
    // would otherwise still refer to the previous one.
    DATABASEID = id;
    Definition = definition;
    DataTypes = &definition->DataTypes;
    return DataTypes;
}

// Null when there are no user overrides or none for this database; callers then go on to the
// definition itself.
TCustomModelDef *TModel::GetCustomModelDef() const
{
    TCustomList_Sady *overrides = m_settings->CustomDefinitions();
    return overrides ? overrides->FindById(DATABASEID) : nullptr;
}

qint32 TModel::GetDefaultDataTypeId() const
{
    // A DefaultTypeId of 0 in the override means that it sets none, so the definition's default
    // applies. Without a definition the result is 0.
    if (const TCustomModelDef *custom = GetCustomModelDef(); custom && custom->DefaultTypeId != 0)
        return custom->DefaultTypeId;
    return Definition ? Definition->DefaultTypeId : 0;
}

qint32 TModel::DefaultDataTypeId() const { return GetDefaultDataTypeId(); }

// Copies the defaults into the model's own fields. Binding a database does not do this by itself,
// and later changes to the definition reach the model only through another call. Without a
// definition the fields keep their values.
void TModel::ApplyDefinitionRiDefaults()
{
    if (!Definition)
        return;
    TModelDef &d = *Definition;
    DefaultFkName = d.DefaultForeignKeyName;
    LDRIPARUPDRESTRICT = d.GetDriParUpdRestrict();
    LDRIPARUPDCASCADE = d.GetDriParUpdCascade();
    LDRIPARUPDSETNULL = d.GetDriParUpdSetNull();
    LDRIPARUPDSETDEFAULT = d.GetDriParUpdSetDefault();
    LDRIPARDELRESTRICT = d.GetDriParDelRestrict();
    LDRIPARDELCASCADE = d.GetDriParDelCascade();
    LDRIPARDELSETNULL = d.GetDriParDelSetNull();
    LDRIPARDELSETDEFAULT = d.GetDriParDelSetDefault();
    LDRICHILDINSRESTRICT = d.GetDriChildInsRestrict();
    LDRICHILDUPDRESTRICT = d.GetDriChildUpdRestrict();
}

// ------------------------------------------------------------------ options

bool TModel::LookupOption(const QString &name, bool &found) const
{
    bool value = false;
    // Reading parses the variables' lines on first use; the values do not change.
    found = const_cast<TListVars &>(UserVars).TryGetBoolean(name, value);
    // The first source that has the option decides, even with the value false: an option set to
    // false in the model hides a true one in the definition.
    if (found)
        return value;
    if (TCustomModelDef *custom = GetCustomModelDef()) {
        found = custom->TryGetBoolean(name, value);
        if (found)
            return value;
    }
    found = Definition && Definition->TryGetBoolean(name, value);
    // With found false the result is false, whatever value holds.
    return found && value;
}

// A missing option and one set to false look the same here; LookupOption tells them apart through
// found.
bool TModel::GetOptionFlag(const QString &name) const
{
    bool found = false;
    return LookupOption(name, found);
}

// ---------------------------------------------------------------- templates

TTemplate *TModel::FindTemplate(const QString &name, qint32 objectId, quint8 &level) const
{
    // level is both input and output: it comes in as the level to search, or tlAll, and goes out
    // as the level of the hit. The request is copied because hit overwrites level. When nothing is
    // found, level stays as it was.
    const quint8 asked = level;
    auto tries = [asked](quint8 l) { return asked == l || asked == tlAll; };
    auto hit = [&level](TTemplate *t, quint8 l) {
        if (t)
            level = l;
        return t;
    };
    // Searches the model's own templates. With bound set, the template must also belong to
    // objectId; otherwise the first enabled one with that level and name is taken.
    auto modelTemplate = [&](quint8 l, bool bound) -> TTemplate * {
        for (TTemplate *t : Templates) {
            if (t->Enabled && t->Level == l && (!bound || t->IdParent == objectId) && SameTextTrimmed(t->Name(), name))
                return t;
        }
        return nullptr;
    };

    // Without an object there is nothing an entity template could be bound to, so objectId 0 skips
    // this level even for tlAll.
    if (tries(tlEntity) && objectId != 0)
        if (TTemplate *t = modelTemplate(tlEntity, true))
            return hit(t, tlEntity);
    if (tries(tlModel))
        if (TTemplate *t = modelTemplate(tlModel, false))
            return hit(t, tlModel);
    if (tries(tlUserDatabase))
        if (TCustomModelDef *custom = GetCustomModelDef())
            if (TTemplate *t = custom->Templates.FindEnabledByName(name))
                return hit(t, tlUserDatabase);
    if (tries(tlDatabase) && Definition)
        if (TTemplate *t = Definition->Templates.FindEnabledByName(name))
            return hit(t, tlDatabase);
    if (tries(tlUserGlobal))
        if (TCustomList_Sady *overrides = m_settings->CustomDefinitions())
            if (TTemplate *t = overrides->Templates.FindEnabledByName(name))
                return hit(t, tlUserGlobal);
    // A request for one particular level ends here without a hit, rather than falling back to the
    // system templates.
    if (asked != tlSystem && asked != tlAll)
        return nullptr;
    if (tlist_sady *definitions = m_settings->Definitions())
        return hit(definitions->Templates.FindEnabledByName(name), tlSystem);
    return nullptr;
}

TTemplate *TModel::FindTemplateForLanguage(const QString &name, const QString &languageCode, qint32 objectId,
                                           quint16 categories) const
{
    const TCustomModelDef *custom = GetCustomModelDef();
    const TCustomList_Sady *overrides = m_settings->CustomDefinitions();
    const tlist_sady *definitions = m_settings->Definitions();
    auto search = [&](const QString &code) -> TTemplate * {
        TTemplate *t = nullptr;
        // The model's list is asked twice, first for templates of the object and then with 0, so
        // an object's own template wins over the model's general one.
        if (objectId != 0)
            t = Templates.FindTemplate(name, code, objectId, categories);
        if (!t)
            t = Templates.FindTemplate(name, code, 0, categories);
        if (!t && custom)
            t = custom->Templates.FindTemplate(name, code, objectId, categories);
        // The user's shared templates come before the definition's here.
        if (!t && overrides)
            t = overrides->Templates.FindTemplate(name, code, objectId, categories);
        if (!t && Definition)
            t = Definition->Templates.FindTemplate(name, code, objectId, categories);
        if (!t && definitions)
            t = definitions->Templates.FindTemplate(name, code, objectId, categories);
        return t;
    };
    const QString anyLanguage = QStringLiteral("---");
    // All sources are searched in the wanted language before any is searched for "---". A system
    // template in the wanted language therefore wins over a model template marked "---".
    if (TTemplate *t = search(languageCode))
        return t;
    // If "---" was what the caller asked for, a second search would only repeat the first.
    return SameTextTrimmed(languageCode, anyLanguage) ? nullptr : search(anyLanguage);
}

// Returns the template's own lines, not a copy: changes made through the pointer change the
// template, and it is valid only while the template exists. Null if there is no template; level is
// set as in FindTemplate.
QStringList *TModel::GetTemplateLines(const QString &name, qint32 objectId, quint8 &level) const
{
    TTemplate *t = FindTemplate(name, objectId, level);
    return t ? &t->Value : nullptr;
}

// ------------------------------------------------------------- user editors

namespace {
void appendEditors(std::vector<TUserEdit *> &out, const TList_UserEdit &list)
{
    for (TUserEdit *o : list)
        out.push_back(o);
}

bool editorMatches(const TUserEdit &e, quint32 levelSet)
{
    // levelSet has one bit per level: 20 (binary 10100) selects levels 2 and 4. The limit of 15
    // also keeps the shift within the width of the number.
    return e.Enabled && e.Level <= 15 && (levelSet & (1u << e.Level)) != 0;
}
} // namespace

// The order, model then definition then override, fixes the positions FindUserEditAt counts, so
// changing it would make the same position yield another editor.
std::vector<TUserEdit *> TModel::allUserEdits() const
{
    std::vector<TUserEdit *> out;
    appendEditors(out, UserEdits);
    if (Definition)
        appendEditors(out, Definition->UserEdits);
    if (const TCustomModelDef *custom = GetCustomModelDef())
        appendEditors(out, custom->UserEdits);
    return out;
}

// Same editors as allUserEdits, but the user's override comes before the definition.
std::vector<TUserEdit *> TModel::userEditsForVariables() const
{
    std::vector<TUserEdit *> out;
    appendEditors(out, UserEdits);
    if (const TCustomModelDef *custom = GetCustomModelDef())
        appendEditors(out, custom->UserEdits);
    if (Definition)
        appendEditors(out, Definition->UserEdits);
    return out;
}

// Uses the same list and test as FindUserEditAt, so for one levelSet the valid positions run from
// 0 to this count minus 1.
int TModel::CountUserEdits(quint32 levelSet) const
{
    int n = 0;
    for (const TUserEdit *e : allUserEdits())
        n += editorMatches(*e, levelSet);
    return n;
}

TUserEdit *TModel::FindUserEditAt(int position, quint32 levelSet) const
{
    if (position < 0)
        return nullptr;
    for (TUserEdit *e : allUserEdits())
        if (editorMatches(*e, levelSet) && position-- == 0)
            return e;
    return nullptr;
}

TBase *TModel::FindUserEdit(quint32 levelSet, int index) const { return FindUserEditAt(index, levelSet); }

// ----------------------------------------------------------------- keywords

const QStringList &TModel::GetKeywords() const
{
    // Static, since the function returns a reference that must stay valid after it returns.
    static const QStringList none;
    return Definition ? Definition->Keywords : none;
}

bool TModel::IsKeyword(const QString &name) const
{
    for (const QString &line : GetKeywords())
        if (SameTextTrimmed(line, name))
            return true;
    return false;
}

// ----------------------------------------------------------- name templates

QString TModel::ExpandAttributeNameTemplate(const QString &text, const TAttribute &attribute) const
{
    // An attribute whose entity is not in the model keeps the placeholder,
    // as the attribute's own expansion does.
    QList<std::pair<QString, QString>> pairs;
    QString tableName;
    if (EntityTableName(attribute.ENTITYID, tableName))
        pairs.append({QStringLiteral("%tablename%"), tableName});
    pairs.append({QStringLiteral("%colname%"), attribute.COLNAME});
    return ReplaceTextPairs(text, pairs);
}

QString TModel::ExpandRelationNameTemplate(const QString &text, const TRelace &relation) const
{
    // The leading :: is needed: inside the class the plain name means this method, which hides the
    // free function.
    return ::ExpandRelationNameTemplate(text, GetEntityTableName(relation.PARENTENTITYID),
                                        GetEntityTableName(relation.CHILDENTITYID), relation.Name());
}

QString TModel::ExpandIndexNameTemplate(const QString &text, const TIndex &index) const
{
    return ::ExpandIndexNameTemplate(text, GetEntityTableName(index.ENTITYID), index.Name());
}

// ------------------------------------------------------------- file version

qint32 TModel::GetFileVersionNumber() const
{
    return ParseVersionNumber(FILEVERSION);
}

// ----------------------------------------------------------------- to-do links

void TModel::ResolveToDoItems()
{
    // Clears links to objects that are no longer in the model; the to-do item itself stays.
    for (int i = ToDoItems.Count() - 1; i >= 0; --i) {
        auto *item = ToDoItems.Item(i);
        const TListCleared *list = nullptr;
        switch (item->PARENTOBJECTTYPE) {
        case 2: list = &Entities; break;
        case TDictType::ToDoObjectKind: list = &DictTypes; break;
        case TRelace::ToDoObjectKind: list = &Relations; break;
        // Continues with the next item, so links of other kinds are left untouched and list is
        // never null below.
        default: continue;
        }
        if (!list->FindById(item->PARENTOBJECTID)) {
            item->PARENTOBJECTID = 0;
            item->PARENTOBJECTTYPE = 0;
        }
    }
}
