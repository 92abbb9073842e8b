/*
 * Produces the DDL text for one entity or one relation by building a small temporary model and
 * running the generator on it. A helper first receives the working objects, then creates the model
 * and copies into it what the template needs from the source model. evaluate() next sets the
 * generator's switches, fills in user variable defaults, selects entities and expands a preview
 * template. The two functions at the end tie these steps together and turn exceptions into a
 * failed result that carries the message.
 */
#include "generation/ddl_preview.h"

#include "document/model.h"
#include "generation/generation_run.h"
#include "generation/generator.h"
#include "model/errors.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_templates.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>

TDDLPreviewHelper::TDDLPreviewHelper(TModel &source) : m_source(source) {}

TDDLPreviewHelper::~TDDLPreviewHelper() = default;

void TDDLPreviewHelper::CreatePreviewModel()
{
    // Has to run before CopyObjects, which dereferences m_model. The preview shares the source's
    // settings object and database id.
    m_model = std::make_unique<TModel>(&m_models, &m_source.Settings());
    m_model->SetDatabaseId(m_source.DATABASEID);
}

namespace {

// The target list creates the item, so the copy has the type that list holds, and Assign then
// fills it from the source item. The source object itself is never put into the preview model.
template<class List, class Item>
void appendCopy(TModel &model, List &list, const Item &item)
{
    TBase *copy = list.NewItem(&model);
    copy->Assign(item);
    list.Add(copy);
}

} // namespace

void TDDLPreviewHelper::CopyObjects()
{
    m_model->UserVars.Assign(m_source.UserVars);
    for (const TDictType *d : m_source.DictTypes)
        appendCopy(*m_model, m_model->DictTypes, *d);
    // The model's own templates (and those of single entities) replace the
    // definition's, in the preview as in generation; named checks and
    // defaults are what attributes refer to.
    for (const TTemplate *t : m_source.Templates)
        appendCopy(*m_model, m_model->Templates, *t);
    for (const TCheckDict *c : m_source.NamedChecks)
        appendCopy(*m_model, m_model->NamedChecks, *c);
    for (const TDefaultDict *d : m_source.NamedDefaults)
        appendCopy(*m_model, m_model->NamedDefaults, *d);
}

void TDDLPreviewHelper::BuildPreviewModel()
{
    // The order is fixed: CopyObjects writes into the model that CreatePreviewModel makes. The
    // entity helper adds its own objects after this whole sequence, the relation helper inside
    // CopyObjects.
    CreatePreviewModel();
    CopyObjects();
}

void TDDLPreviewHelper::EnableAllOptions(TGenerator &generator)
{
    // Switches are set by name in the generator's context. evaluate() calls this first, so
    // settings taken from the source model or the relation come later and have the last word.
    static const char *const switches[] = {
        "LDROPDOMAINGENER", "LDROPTABLEGENER", "LDROPTRIGGERSLISTGENER", "LDROPPROCEDURESGENER", "LDROPVIEWSGENER",
        "LDROPINDEXGENER", "LDROPTRIGGERGENER", "LBEFORESCRIPT", "LAFTERSCRIPT", "LPROCEDURESGENER", "LVIEWSGENER",
        "LROLEGENER", "LROLEPERMISSGENER", "LUSERPERMISSGENER", "LUSERTOROLEGENER", "LDOMAINGENER", "LTRIGGERSGENER",
        "LTABLEGENER", "LINDEXGENER", "LPKGENER", "LREFINTEGGENER", "LTRIGGERSUSERGENER", "LALTERKEYSGENER",
        "LENTITYOTHERS"};
    for (const char *name : switches)
        generator.Context().SetSwitch(QLatin1String(name), true);
}

void TDDLPreviewHelper::CopyGeneratorSettings(TGenerator &generator) const
{
    // These three choose a form of output rather than switch a part on, so they follow the source
    // model. None of them is in the list of EnableAllOptions.
    generator.Context().SetSwitch(QStringLiteral("LPKASCONSTRAINT"), m_source.LPKASCONSTRAINTGENER);
    generator.Context().SetSwitch(QStringLiteral("LFKASCONSTRAINT"), m_source.LFKASCONSTRAINTGENER);
    generator.Context().SetSwitch(QStringLiteral("DICTASDOMAIN"), m_source.LDICTASDOMAINSGENER);
}

// ---- entity

void TDDLPreviewEntityHelper::SetWorkingObjects(const TEntity &entity, const TNewList &attributes,
                                                const TNewList &indexes, const TNewList &indexItems,
                                                const TNewList &alterKeys, const TNewList &alterKeyItems)
{
    // Only addresses are kept here. The entity and the lists must stay alive until
    // BuildPreviewModel has copied them, and the slot order must match the targets array there.
    m_working = &entity;
    m_lists[0] = &attributes;
    m_lists[1] = &indexes;
    m_lists[2] = &indexItems;
    m_lists[3] = &alterKeys;
    m_lists[4] = &alterKeyItems;
}

void TDDLPreviewEntityHelper::BuildPreviewModel()
{
    TDDLPreviewHelper::BuildPreviewModel();
    if (!m_working)
        return;
    // The entity comes from the caller's working object, not from the source model, so the preview
    // shows its state as passed in.
    auto *entity = static_cast<TEntity *>(m_model->Entities.NewItem(m_model.get()));
    entity->Assign(*m_working);
    m_model->Entities.Add(entity);
    m_entity = entity;
    // Paired with m_lists by index: slot 2, for example, holds index items in both. A change of
    // order in one place needs the same change in SetWorkingObjects.
    TListCleared *targets[5] = {&m_model->Attributes, &m_model->Indexes, &m_model->IndexItems, &m_model->AlterKeys,
                                &m_model->AlterKeyItems};
    for (int i = 0; i < 5; ++i) {
        if (!m_lists[i])
            continue;
        // The lists are copied whole, without a check of the entity id, so they should hold just
        // the items of the working entity. The cast also requires every element to be a TBase.
        for (TObject *o : *m_lists[i]) {
            TBase *copy = targets[i]->NewItem(m_model.get());
            copy->Assign(*static_cast<TBase *>(o));
            targets[i]->Add(copy);
        }
    }
    // The entity's triggers are not edited here but are part of its DDL.
    const qint32 id = m_working->ID();
    for (const TTrigger *t : m_source.Triggers)
        if (t->ENTITYID == id)
            appendCopy(*m_model, m_model->Triggers, *t);
    // Its foreign keys too, where a server declares them in the table
    // itself: the relations to its parents, with the parents' keys.  The
    // parents are not selected, so they add no DDL of their own.
    QSet<qint32> parents;
    // Relations are matched by their child side, because the foreign key belongs to the child. The
    // set holds a parent once even when several relations lead to it, so its copies aren't
    // doubled.
    for (const TRelace *r : m_source.Relations) {
        if (r->CHILDENTITYID != id)
            continue;
        appendCopy(*m_model, m_model->Relations, *r);
        // A relation of the entity to itself is copied, but the entity isn't taken as a parent.
        // With id 7 on both sides, the loops below would otherwise add the source's entity 7 and
        // its attributes beside the working copies already made.
        if (r->PARENTENTITYID != id)
            parents.insert(r->PARENTENTITYID);
    }
    for (const TEntity *e : m_source.Entities)
        if (parents.contains(e->ID()))
            appendCopy(*m_model, m_model->Entities, *e);
    for (const TAttribute *a : m_source.Attributes)
        if (parents.contains(a->ENTITYID))
            appendCopy(*m_model, m_model->Attributes, *a);
    // Alternate key items are matched by the id of their key, so the ids of the copied keys are
    // collected first and the items filtered by them.
    QSet<qint32> parentKeys;
    for (const TAlterKey *k : m_source.AlterKeys)
        if (parents.contains(k->ENTITYID)) {
            appendCopy(*m_model, m_model->AlterKeys, *k);
            parentKeys.insert(k->ID());
        }
    for (const TAlterKeyItem *item : m_source.AlterKeyItems)
        if (parentKeys.contains(item->ALTERKEYID))
            appendCopy(*m_model, m_model->AlterKeyItems, *item);
}

// ---- relation

void TDDLPreviewRelationHelper::CopyObjects()
{
    // The common objects come first; without a working relation they are all the preview gets.
    TDDLPreviewHelper::CopyObjects();
    if (!m_working)
        return;
    const TRelace &r = *m_working;
    TModel &m = *m_model;
    auto *relation = static_cast<TRelace *>(m.Relations.NewItem(&m));
    relation->Assign(r);
    m.Relations.Add(relation);
    auto copyEntity = [this, &m](qint32 id) {
        if (const TEntity *e = m_source.Entities.FindById(id)) {
            TBase *copy = m.Entities.NewItem(&m);
            copy->Assign(*e);
            m.Entities.Add(copy);
        }
    };
    copyEntity(r.PARENTENTITYID);
    // A relation of an entity to itself names the same id twice, and the entity must be added only
    // once.
    if (r.CHILDENTITYID != r.PARENTENTITYID)
        copyEntity(r.CHILDENTITYID);
    // Only the parent's attributes are copied. A separate child entity gets just the foreign key
    // attributes that migrate creates below, not its other columns.
    for (const TAttribute *a : m_source.Attributes) {
        if (a->ENTITYID != r.PARENTENTITYID)
            continue;
        TBase *copy = m.Attributes.NewItem(&m);
        copy->Assign(*a);
        m.Attributes.Add(copy);
    }
    // Builds the child's attribute for one parent key attribute. The link fields point back to the
    // source attribute, the relation and the parent entity, while name, column name and type are
    // taken over from the source.
    auto migrate = [&m, &r](const TAttribute &source) {
        TAttribute *fk = m.Attributes.CreateNewItem();
        fk->ENTITYID = r.CHILDENTITYID;
        fk->ATTRFKID = source.ID();
        fk->RELATIONFKID = r.ID();
        fk->ENTITYFKID = r.PARENTENTITYID;
        fk->SetName(source.Name());
        fk->COLNAME = source.COLNAME;
        // A foreign key has its parent key's type, as the model gives it.
        fk->DATATYPEID = source.DATATYPEID;
        fk->DICTTYPEID = source.DICTTYPEID;
        fk->LENGTH = source.LENGTH;
        fk->DECIMAL = source.DECIMAL;
        fk->USERDATATYPE = source.USERDATATYPE;
        m.Attributes.Add(fk);
    };
    switch (r.KEYTYPE) {
    case RelationCode::PrimaryKey: {
        // The keys are gathered before any is migrated, because migrate appends to m.Attributes,
        // the very list this loop walks.
        std::vector<const TAttribute *> keys;
        for (const TAttribute *a : m.Attributes)
            if (a->ENTITYID == r.PARENTENTITYID && a->PK)
                keys.push_back(a);
        for (const TAttribute *a : keys)
            migrate(*a);
        break;
    }
    case RelationCode::UniqueAttribute:
        // For this key type ATTRIBUTEKEYID is the id of an attribute; in the alternate key case
        // below the same field is the id of a key. If nothing is found, no foreign key attribute
        // is made.
        if (const TAttribute *a = m_source.Attributes.FindById(r.ATTRIBUTEKEYID))
            migrate(*a);
        break;
    case RelationCode::AlternateKey: {
        const TAlterKey *key = m_source.AlterKeys.FindById(r.ATTRIBUTEKEYID);
        if (!key)
            break;
        TBase *keyCopy = m.AlterKeys.NewItem(&m);
        keyCopy->Assign(*key);
        m.AlterKeys.Add(keyCopy);
        for (const TAlterKeyItem *item : m_source.AlterKeyItems) {
            if (item->ALTERKEYID != key->ID())
                continue;
            TBase *itemCopy = m.AlterKeyItems.NewItem(&m);
            itemCopy->Assign(*item);
            m.AlterKeyItems.Add(itemCopy);
            // Looks in the preview model, which already holds the parent's attributes. An item
            // whose attribute isn't there is still copied but yields no foreign key attribute. The
            // foreign key attributes follow the order of the items in the source list.
            if (const TAttribute *a = m.Attributes.FindById(item->ATTRIBUTEID))
                migrate(*a);
        }
        break;
    }
    default: break;
    }
}

void TDDLPreviewRelationHelper::ConfigureGenerator(TGenerator &generator)
{
    // Selects every entity of the preview model, here the parent and the child that CopyObjects
    // added, so that neither is left out of the generator's selection.
    generator.Context().ClearSelected();
    for (TEntity *e : m_model->Entities)
        generator.Context().AddSelectedEntity(e);
    if (!m_working)
        return;
    const TRelace &r = *m_working;
    const struct
    {
        quint8 relation;
        bool model;
        const char *option;
    } switches[] = {
        {r.LDRIPARUPDRESTRICT, m_source.LDRIPARUPDRESTRICT, "LPARUPDRESTDEKL"},
        {r.LDRIPARUPDCASCADE, m_source.LDRIPARUPDCASCADE, "LPARUPDCASCDEKL"},
        {r.LDRIPARUPDSETNULL, m_source.LDRIPARUPDSETNULL, "LPARUPDSETNULLDEKL"},
        {r.LDRIPARUPDSETDEFAULT, m_source.LDRIPARUPDSETDEFAULT, "LPARUPDSETDEFAULTDEKL"},
        {r.LDRIPARDELRESTRICT, m_source.LDRIPARDELRESTRICT, "LPARDELRESTDEKL"},
        {r.LDRIPARDELCASCADE, m_source.LDRIPARDELCASCADE, "LPARDELCASCDEKL"},
        {r.LDRIPARDELSETNULL, m_source.LDRIPARDELSETNULL, "LPARDELSETNULLDEKL"},
        {r.LDRIPARDELSETDEFAULT, m_source.LDRIPARDELSETDEFAULT, "LPARDELSETDEFAULTDEKL"},
        {r.LDRICHILDINSRESTRICT, m_source.LDRICHILDINSRESTRICT, "LCHILDINSRESTDEKL"},
        {r.LDRICHILDUPDRESTRICT, m_source.LDRICHILDUPDRESTRICT, "LCHILDUPDRESTDEKL"},
    };
    for (const auto &s : switches) {
        // The relation's own setting decides first and the model's counts only when the relation
        // defers to it. With LDRIPARDELCASCADE at GenerateDeclarative, LPARDELCASCDEKL is on even
        // if the model says false; at GenerateAsModel it copies the model's value; any other value
        // turns it off.
        const bool on = s.relation == RelationCode::GenerateDeclarative ||
                        (s.relation == RelationCode::GenerateAsModel && s.model);
        generator.Context().SetSwitch(QLatin1String(s.option), on);
    }
}

// ---- user variables

void ApplyUserVariableDefaults(TModel &model)
{
    // Comes before the defaults, since apply adds a variable only where none of that name exists
    // yet.
    model.Entities.LoadUserVariables();
    auto apply = [](const TUserEdit &def, TListVars &vars) {
        // A value already present is kept, so a default never overwrites it. This also means that
        // the first definition visited wins when several share a name and level.
        if (vars.HasVariable(def.Name()))
            return;
        if (def.Type == ueBoolean)
            vars.AddBoolean(def.Name(), def.IsDefaultTrue());
        else if (def.Type == ueText || def.Type == ueEnum)
            vars.AddString(def.Name(), def.Default);
    };
    auto visit = [&model, &apply](const TList_UserEdit &defs) {
        for (const TUserEdit *def : defs) {
            // The level of a definition picks which objects receive the variable: the model once,
            // or every object of the matching list. Definitions of other levels are passed over.
            switch (def->Level) {
            case ulModel: apply(*def, model.UserVars); break;
            case ulEntity:
                for (TEntity *o : model.Entities)
                    apply(*def, o->UserVars);
                break;
            case ulAttribute:
                for (TAttribute *o : model.Attributes)
                    apply(*def, o->UserVars);
                break;
            case ulIndex:
                for (TIndex *o : model.Indexes)
                    apply(*def, o->UserVars);
                break;
            case ulRelation:
                for (TRelace *o : model.Relations)
                    apply(*def, o->UserVars);
                break;
            case ulAlterKey:
                for (TAlterKey *o : model.AlterKeys)
                    apply(*def, o->UserVars);
                break;
            default: break;
            }
        }
    };
    // The order sets the precedence: the model's own definitions come first, then those of the
    // custom definition, then those of the general one. A later default for the same name finds
    // the variable present and is ignored.
    visit(model.UserEdits);
    if (const TCustomModelDef *custom = model.GetCustomModelDef())
        visit(custom->UserEdits);
    if (model.Definition)
        visit(model.Definition->UserEdits);
}

QString LimitBlankLines(const QString &text, int max)
{
    // A blank line goes when the max lines kept before it are blank too;
    // the first two lines always stay.
    const QStringList lines = text.split(u'\n');
    QStringList kept;
    int blanks = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const bool blank = line.trimmed().isEmpty();
        // With max 1, the lines "a", "b", "", "", "c" become "a", "b", "", "c": the first blank
        // raises the count to 1 and the second is dropped. A dropped line leaves the count alone,
        // so the rest of the run goes too. A line of spaces counts as blank.
        if (i >= 2 && blank && blanks >= max)
            continue;
        blanks = blank ? blanks + 1 : 0;
        kept << line;
    }
    return kept.join(u'\n');
}

namespace {

TDdlPreviewResult evaluate(TDDLPreviewHelper &helper, const QString &expression, bool selectEntity,
                           TEntity *entity, bool limitBlanks)
{
    TDdlPreviewResult result;
    TGenerator generator(helper.GetModel());
    TDDLPreviewHelper::EnableAllOptions(generator);
    helper.CopyGeneratorSettings(generator);
    try {
        // Defaults are filled in before the generator loads its lists and evaluates the template,
        // so templates can read variables that the objects themselves don't set.
        ApplyUserVariableDefaults(*helper.GetModel());
        generator.LoadModelLists();
        if (selectEntity) {
            // How the entity's foreign keys are carried out (declared in the
            // table or by triggers) follows the model's integrity settings,
            // as generation starts from them.
            for (const TIntegritySwitch &sw : IntegritySwitches())
                generator.Context().SetSwitch(sw.Option, helper.Source().*sw.Setting);
            // Only the edited entity is selected. Its parents are in the model just to be looked
            // up by its foreign keys.
            generator.Context().ClearSelected();
            if (entity)
                generator.Context().AddSelectedEntity(entity);
        } else {
            helper.ConfigureGenerator(generator);
        }
        QString text = generator.Evaluate(expression);
        // Pairs are replaced before single returns; the other way round "\r\n" would become two
        // line feeds and show as an extra blank line. LimitBlankLines also relies on this, as it
        // splits at line feeds only.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        result.Text = limitBlanks ? LimitBlankLines(text, 1) : text;
    } catch (const EBrindleError &e) {
        // The message takes the place of the text, and Failed lets the caller tell it from DDL.
        result.Text = e.message();
        result.Failed = true;
    } catch (const std::exception &e) {
        result.Text = QString::fromUtf8(e.what());
        result.Failed = true;
    }
    return result;
}

} // namespace

namespace {

// An error of any step shows in the DDL pane, never as a box over the editor.
TDdlPreviewResult guarded(const std::function<TDdlPreviewResult()> &run)
{
    // Covers what lies outside the try block in evaluate(), such as building the preview model and
    // constructing the generator, and reports it in the same form.
    try {
        return run();
    } catch (const EBrindleError &e) {
        return {e.message(), true};
    } catch (const std::exception &e) {
        return {QString::fromUtf8(e.what()), true};
    }
}

} // namespace

TDdlPreviewResult PreviewEntityDdl(TModel &source, const TEntity &entity, const TNewList &attributes,
                                   const TNewList &indexes, const TNewList &indexItems, const TNewList &alterKeys,
                                   const TNewList &alterKeyItems)
{
    return guarded([&] {
        TDDLPreviewEntityHelper helper(source);
        // Must precede BuildPreviewModel, which without a working entity copies only the common
        // objects and adds no entity to select.
        helper.SetWorkingObjects(entity, attributes, indexes, indexItems, alterKeys, alterKeyItems);
        helper.BuildPreviewModel();
        return evaluate(helper, QStringLiteral("template(PreviewTable)"), true, helper.GetEntity(), true);
    });
}

TDdlPreviewResult PreviewRelationDdl(TModel &source, const TRelace &relation)
{
    return guarded([&] {
        TDDLPreviewRelationHelper helper(source);
        helper.SetWorkingRelation(relation);
        helper.BuildPreviewModel();
        // Passing false hands selection and integrity switches to ConfigureGenerator, so no entity
        // is given. The blank lines of this template are kept as they are.
        return evaluate(helper, QStringLiteral("template(PreviewRelation)"), false, nullptr, false);
    });
}
