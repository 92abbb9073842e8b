/*
 * Forwards each call to the model it was built on and keeps no state of its own beyond that
 * reference. Reads by position go through faceItemAt, which gives the lists one shared range rule,
 * while reads by ID go straight to the list's FindById. Writes of script texts and title block
 * fields go through faceStore, which wraps one store in one TModelEdit. Save, close and redraw are
 * handed to the model's Proxy and have no effect without one. The data type calls also allow for a
 * model without a Definition and treat it as an empty list.
 */
#include "document/model_face.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "document/modelparts.h"
#include "document/script_text.h"
#include "model/errors.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_razitko.h"
#include "model/struct_relation.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"

namespace {

// The null for -1 is cast to the type that Item returns, because both returns must agree for the
// deduced pointer type.
template <class List>
auto *faceItemAt(const List &list, int i)
{
    if (i == -1)
        return static_cast<decltype(list.Item(0))>(nullptr);
    // -1 has been answered already, so the lower test catches -2 and below. With three items,
    // position 5 fails with the range 0..2; with an empty list, position 0 fails with 0..-1.
    if (i < 0 || i >= list.Count())
        throw EBrindleError(QStringLiteral("Index %1 mimo rozsah %2..%3").arg(i).arg(0).arg(list.Count() - 1));
    return list.Item(i);
}

// Stores one value in an edit of its own. Set compares first, so writing the value a field already
// holds notes nothing and leaves the changed flag alone. When a caller has another edit open on
// the model, this one is an inner edit and the mark waits for the outer Commit.
template <class Field, class Value>
void faceStore(TModel &model, Field &field, const Value &value)
{
    TModelEdit edit(model);
    edit.Set(field, value);
    edit.Commit();
}

} // namespace

int TModelFace::AttribCount() const { return m_model.Attributes.Count(); }
TAttribute *TModelFace::Attrib(int i) const { return faceItemAt(m_model.Attributes, i); }
int TModelFace::EntityCount() const { return m_model.Entities.Count(); }
TEntity *TModelFace::Entities(int i) const { return faceItemAt(m_model.Entities, i); }
int TModelFace::RelCount() const { return m_model.Relations.Count(); }
TRelace *TModelFace::Rel(int i) const { return faceItemAt(m_model.Relations, i); }
int TModelFace::DictCount() const { return m_model.DictTypes.Count(); }
TDictType *TModelFace::DictIt(int i) const { return faceItemAt(m_model.DictTypes, i); }
int TModelFace::TypeCount() const { return m_model.Definition ? m_model.Definition->DataTypes.Count() : 0; }
TDataType *TModelFace::TypeIt(int i) const
{
    // Without a definition there is no list to pass to faceItemAt, so its answers for an empty
    // list are repeated here: nothing for -1, the range 0..-1 for the rest. TypeCount answers 0 in
    // the same case.
    if (!m_model.Definition) {
        if (i == -1)
            return nullptr;
        throw EBrindleError(QStringLiteral("Index %1 mimo rozsah %2..%3").arg(i).arg(0).arg(-1));
    }
    return faceItemAt(m_model.Definition->DataTypes, i);
}
int TModelFace::IndexCount() const { return m_model.Indexes.Count(); }
TIndex *TModelFace::Index(int i) const { return faceItemAt(m_model.Indexes, i); }
int TModelFace::IndexItemsCount() const { return m_model.IndexItems.Count(); }
TIndex_item *TModelFace::IndexItem(int i) const { return faceItemAt(m_model.IndexItems, i); }
int TModelFace::TriggersCount() const { return m_model.Triggers.Count(); }
TTrigger *TModelFace::Trigger(int i) const { return faceItemAt(m_model.Triggers, i); }
int TModelFace::AlterKeysCount() const { return m_model.AlterKeys.Count(); }
TAlterKey *TModelFace::AlterKey(int i) const { return faceItemAt(m_model.AlterKeys, i); }
// Counts the items of all alternate keys in the model, which is also the range of positions
// AlterKeyItem accepts.
int TModelFace::AlterKeyItemsCount(int) const { return m_model.AlterKeyItems.Count(); }
TAlterKeyItem *TModelFace::AlterKeyItem(int i) const { return faceItemAt(m_model.AlterKeyItems, i); }

TEntity *TModelFace::FindEntOid(qint32 id) const { return m_model.Entities.FindById(id); }
TAttribute *TModelFace::FindAttrOid(qint32 id) const { return m_model.Attributes.FindById(id); }
TRelace *TModelFace::FindRelOid(qint32 id) const { return m_model.Relations.FindById(id); }
TDictType *TModelFace::FindDictItOid(qint32 id) const { return m_model.DictTypes.FindById(id); }
TDataType *TModelFace::FindTypeItOID(qint32 id) const
{
    return m_model.Definition ? m_model.Definition->DataTypes.FindById(id) : nullptr;
}
TIndex *TModelFace::FindIndexOid(qint32 id) const { return m_model.Indexes.FindById(id); }
TIndex_item *TModelFace::FindIndexItOid(qint32 id) const { return m_model.IndexItems.FindById(id); }

QString TModelFace::ModelFileName() const { return m_model.FileName; }
// Where the model would be saved: no saved data, so the model is not marked.
void TModelFace::SetModelFileName(const QString &name) { m_model.FileName = name; }
bool TModelFace::SaveToFile(const QString &fileName) { return m_model.SaveModelToFile(fileName); }
// The test of Proxy comes first, so a model without one answers false and nothing is called.
bool TModelFace::Save() { return m_model.Proxy && m_model.Proxy->Save(); }
bool TModelFace::Changed() const { return m_model.Changed; }
void TModelFace::ModelClose()
{
    if (m_model.Proxy)
        m_model.Proxy->Close();
}
void TModelFace::RedrawDesign()
{
    if (m_model.Proxy)
        m_model.Proxy->Redraw();
}

QString TModelFace::ScriptBefore() const { return scripttext::LinesText(m_model.SCRIPTBEFORE); }
// The text is split before the compare, so it is the lists of lines that decide whether anything
// changed.
void TModelFace::SetScriptBefore(const QString &text) { faceStore(m_model, m_model.SCRIPTBEFORE, scripttext::TextLines(text)); }
QString TModelFace::ScriptAfter() const { return scripttext::LinesText(m_model.SCRIPTAFTER); }
void TModelFace::SetScriptAfter(const QString &text) { faceStore(m_model, m_model.SCRIPTAFTER, scripttext::TextLines(text)); }

QString TModelFace::DatType(qint32 attributeId) const
{
    // The ID is checked first so that an unknown one raises an error and cannot be taken for an
    // attribute with an empty type text.
    if (!m_model.Attributes.FindById(attributeId))
        throw EBrindleError(QStringLiteral("Id %1 mimo rozsah").arg(attributeId));
    QString text;
    m_model.GetAttributeTypeShortText(attributeId, text);
    return text;
}

QString TModelFace::ModelName() const { return m_model.TitleBlock.ModelName; }
void TModelFace::SetModelName(const QString &value) { faceStore(m_model, m_model.TitleBlock.ModelName, value); }
QString TModelFace::ProjectName() const { return m_model.TitleBlock.Project; }
void TModelFace::SetProjectName(const QString &value) { faceStore(m_model, m_model.TitleBlock.Project, value); }
QString TModelFace::Version() const { return m_model.TitleBlock.Version; }
void TModelFace::SetVersion(const QString &value) { faceStore(m_model, m_model.TitleBlock.Version, value); }
QString TModelFace::Author() const { return m_model.TitleBlock.Author; }
void TModelFace::SetAuthor(const QString &value) { faceStore(m_model, m_model.TitleBlock.Author, value); }
QString TModelFace::Company() const { return m_model.TitleBlock.Company; }
void TModelFace::SetCompany(const QString &value) { faceStore(m_model, m_model.TitleBlock.Company, value); }
double TModelFace::ModelCreated() const { return m_model.TitleBlock.Created; }
// The number is turned into a TDateTime before faceStore, so the compare and the store both work
// on a date value.
void TModelFace::SetModelCreated(double value) { faceStore(m_model, m_model.TitleBlock.Created, TDateTime(value)); }
double TModelFace::ModelModified() const { return m_model.TitleBlock.Modified; }
void TModelFace::SetModelModified(double value) { faceStore(m_model, m_model.TitleBlock.Modified, TDateTime(value)); }
