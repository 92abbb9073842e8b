/*
 * Sets up an in-memory database definition with ID 7, makes models bound to it and fills them
 * through small free functions. The fixture owns the definition lists, the settings and the list
 * of open models, and a model is handed the addresses of the last two, so the fixture must outlive
 * its models. The builders join objects by ID, so a parent has to exist before anything that
 * refers to it. The save and load helpers turn a model into bytes and back under the same
 * settings.
 */
#pragma once
// A model with definitions built in code: one definition (ID 7) with a few
// data types, its user override, and the shared templates of both files.
// Small builders add the objects a test needs with the links it names.

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_templates.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/struct_users.h"
#include "model/streamy.h"

#include <memory>

class TDocFixture
{
public:
    static constexpr qint32 DefId = 7;
    // Data types of the definition.
    static constexpr qint32 TypeInteger = 1;  // no sizes
    static constexpr qint32 TypeVarchar = 2;  // length 1..255
    static constexpr qint32 TypeNumeric = 3;  // length 1..18, decimals 0..18
    static constexpr qint32 TypeSerial = 4;   // exports as INTEGER

    // Settings keeps the addresses of Definitions and Overrides. Members are destroyed in reverse
    // order, so both lists, declared first, still exist when Settings goes.
    tlist_sady Definitions;
    TCustomList_Sady Overrides;
    TDefaultDocumentSettings Settings;
    TListModels OpenModels;
    TModelDef *Def = nullptr;
    TCustomModelDef *Override = nullptr;

    TDocFixture()
    {
        Settings.DefinitionList = &Definitions;
        Settings.CustomList = &Overrides;
        // The cast is unchecked: it holds only while this list creates TModelDef objects.
        Def = static_cast<TModelDef *>(Definitions.AddNew());
        Def->SetID(DefId);
        Def->SetName(QStringLiteral("TestSQL"));
        Def->DataTypes.AddType(TypeInteger, QStringLiteral("Integer"), false, false, 0, 0, 0, 0, 0, 0)->PHNAME =
            QStringLiteral("INTEGER");
        // The numbers are the maximum, minimum and default length, then the same three for
        // decimals. Here 255, 1, 20 allows lengths 1 to 255 with 20 as the default; the 18, 0, 2
        // of the next type allows 0 to 18 decimals with 2 as the default.
        Def->DataTypes.AddType(TypeVarchar, QStringLiteral("String"), true, false, 255, 1, 20, 0, 0, 0)->PHNAME =
            QStringLiteral("VARCHAR");
        Def->DataTypes.AddType(TypeNumeric, QStringLiteral("Number"), true, true, 18, 1, 10, 18, 0, 2)->PHNAME =
            QStringLiteral("NUMERIC");
        TDataType *serial = Def->DataTypes.AddType(TypeSerial, QStringLiteral("Counter"), false, false, 0, 0, 0, 0, 0, 0);
        serial->PHNAME = QStringLiteral("SERIAL");
        serial->EXPORTTO = TypeInteger;
        Def->DefaultTypeId = TypeVarchar;
        Override = static_cast<TCustomModelDef *>(Overrides.AddNew());
        // The override carries the same ID and name as the definition it belongs to.
        Override->SetID(DefId);
        Override->SetName(Def->Name());
    }

    // A model bound to the definition.
    std::unique_ptr<TModel> NewModel()
    {
        auto model = std::make_unique<TModel>(&OpenModels, &Settings);
        model->SetDatabaseId(DefId);
        return model;
    }

    // A template of a list, enabled, with the level, language and binding.
    static TTemplate *AddTemplate(TTemplateList &list, const QString &name, quint8 level, const QString &tag,
                                  qint32 idParent = 0)
    {
        auto *t = list.AddNewItem();
        t->SetName(name);
        t->Level = level;
        t->IdParent = idParent;
        t->Value = QStringList{tag};
        return t;
    }

    static TUserEdit *AddEditor(TList_UserEdit &list, const QString &name, quint8 level, quint8 type = ueText,
                                const QString &defaultText = QString(), bool enabled = true)
    {
        auto *e = list.AddNewItem();
        e->SetName(name);
        e->Level = level;
        e->Type = type;
        e->Default = defaultText;
        e->Enabled = enabled;
        return e;
    }
};

// Builders of linked objects in a model.
namespace build {

inline TEntity *Entity(TModel &m, const QString &table)
{
    auto *e = m.AddEntity();
    e->TABLENAME = table;
    return e;
}

// The column text serves as both the object name and COLNAME. The type starts as Integer, so a
// test that needs sizes sets DATATYPEID, LENGTH and DECIMAL afterwards.
inline TAttribute *Attribute(TModel &m, const TEntity &e, const QString &column, bool pk = false)
{
    auto *a = m.Attributes.AddNewItem();
    a->ENTITYID = e.ID();
    a->SetName(column);
    a->COLNAME = column;
    a->SetPK(pk);
    a->DATATYPEID = TDocFixture::TypeInteger;
    return a;
}

inline TRelace *Relation(TModel &m, const TEntity &parent, const TEntity &child)
{
    return m.Relations.AddRelation(parent.ID(), child.ID());
}

// A foreign key of the child taken from the parent's key through the relation.
inline TAttribute *ForeignKey(TModel &m, const TEntity &child, const TAttribute &key, const TRelace &r,
                              bool imported = true)
{
    // The new column takes the key's COLNAME and is not part of the child's primary key, even when
    // the relation is identifying. The three IDs set next name the source attribute, the relation
    // and the parent entity.
    auto *fk = Attribute(m, child, key.COLNAME);
    fk->SetFkSource(key.ID(), r.ID(), key.ENTITYID);
    fk->Imported = imported;
    return fk;
}

inline TIndex *Index(TModel &m, const TEntity &e, const std::vector<const TAttribute *> &columns)
{
    auto *index = m.Indexes.AddNewItem();
    index->ENTITYID = e.ID();
    // Items live in one list for the whole model and point back by INDEXID. They are added in the
    // order of the vector, and an empty vector gives an index without items.
    for (const TAttribute *a : columns) {
        auto *item = m.IndexItems.AddNewItem();
        item->INDEXID = index->ID();
        item->ATTRIBUTEID = a->ID();
        item->SetName(a->COLNAME);
    }
    return index;
}

inline TAlterKey *AlterKey(TModel &m, const TEntity &e, const std::vector<const TAttribute *> &columns)
{
    auto *key = m.AlterKeys.AddNewItem();
    key->ENTITYID = e.ID();
    // Repeated columns are not filtered: passing the same attribute twice gives two items, which
    // the clipboard test of repeated items relies on.
    for (const TAttribute *a : columns) {
        auto *item = m.AlterKeyItems.AddNewItem();
        item->ALTERKEYID = key->ID();
        item->ATTRIBUTEID = a->ID();
    }
    return key;
}

inline TTrigger *Trigger(TModel &m, quint8 kind, qint32 entityId = 0)
{
    auto *t = m.Triggers.AddNewItem();
    t->TYPE = kind;
    t->ENTITYID = entityId;
    return t;
}

inline TUserPermiss *Permission(TModel &m, quint8 objectType, qint32 objectId)
{
    auto *p = m.UserPermissions.AddNewItem();
    p->OBJECTTYPE = objectType;
    p->OBJECTID = objectId;
    return p;
}

// The caller must pass a kind that matches the list objectId comes from, since nothing here checks
// the pair.
inline Tsubmod_item *Placement(TModel &m, qint32 submodelId, quint8 kind, qint32 objectId)
{
    auto *p = m.SubmodelItems.AddNewItem();
    p->SubmodelId = submodelId;
    p->ObjectType = kind;
    p->ObjectId = objectId;
    return p;
}

} // namespace build

// A model's binary form in memory, and a model read back from it (or from
// its XML form) with the fixture's definitions.
inline QByteArray SaveBinary(TModel &m)
{
    TLargeMemoryStream s;
    m.SaveToStream(s);
    return s.data();
}

inline std::unique_ptr<TModel> LoadBinary(TDocFixture &f, const QByteArray &bytes)
{
    TLargeMemoryStream s;
    s.write(bytes.constData(), bytes.size());
    // Writing leaves the position at the end, so without this step the load would find nothing to
    // read.
    s.setPosition(0);
    auto m = std::make_unique<TModel>(&f.OpenModels, &f.Settings);
    m->LoadFromStream(s);
    return m;
}

inline std::unique_ptr<TModel> LoadXml(TDocFixture &f, const QByteArray &bytes)
{
    auto m = std::make_unique<TModel>(&f.OpenModels, &f.Settings);
    m->LoadFromXmlDocument(bytes);
    return m;
}
