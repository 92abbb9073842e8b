#pragma once
// TModelFace: the model as automation clients see it (the members of the
// model's automation interface): counts, objects by position and by ID,
// the file name, saving, the title block and the script texts.
//
// An object by position answers nothing for -1 and fails with the list's
// range message for any other position outside the list; an object by ID
// answers nothing when no object has the ID.  The setters store through a
// model edit, so a change of what the model saves marks it changed (the
// file name is no saved data and marks nothing).  The automation service
// (shell/automation.h) serves this face.

#include <QString>

class TAlterKey;
class TAlterKeyItem;
class TAttribute;
class TDataType;
class TDictType;
class TEntity;
class TIndex;
class TIndex_item;
class TModel;
class TRelace;
class TTrigger;

class TModelFace
{
public:
    explicit TModelFace(TModel &model) : m_model(model) {}

    int AttribCount() const;
    TAttribute *Attrib(int i) const;
    int EntityCount() const;
    TEntity *Entities(int i) const;
    int RelCount() const;
    TRelace *Rel(int i) const;
    int DictCount() const;
    TDictType *DictIt(int i) const;
    int TypeCount() const;
    TDataType *TypeIt(int i) const;
    int IndexCount() const;
    TIndex *Index(int i) const;
    int IndexItemsCount() const;
    TIndex_item *IndexItem(int i) const;
    // Triggers, stored procedures and views together.
    int TriggersCount() const;
    TTrigger *Trigger(int i) const;
    int AlterKeysCount() const;
    TAlterKey *AlterKey(int i) const;
    // The argument is not used.
    int AlterKeyItemsCount(int unused) const;
    TAlterKeyItem *AlterKeyItem(int i) const;

    TEntity *FindEntOid(qint32 id) const;
    TAttribute *FindAttrOid(qint32 id) const;
    TRelace *FindRelOid(qint32 id) const;
    TDictType *FindDictItOid(qint32 id) const;
    TDataType *FindTypeItOID(qint32 id) const;
    TIndex *FindIndexOid(qint32 id) const;
    TIndex_item *FindIndexItOid(qint32 id) const;

    QString ModelFileName() const;
    void SetModelFileName(const QString &name);
    // False with the reason at the user prompt.
    bool SaveToFile(const QString &fileName);
    // Through the model's window; false without one or when the save failed.
    bool Save();
    bool Changed() const;
    void ModelClose();
    void RedrawDesign();

    // The lines as one text, each ended by CR LF; a put splits at line breaks.
    QString ScriptBefore() const;
    void SetScriptBefore(const QString &text);
    QString ScriptAfter() const;
    void SetScriptAfter(const QString &text);
    // The type text of the attribute with that ID; fails when none has it.
    QString DatType(qint32 attributeId) const;

    QString ModelName() const;
    void SetModelName(const QString &value);
    QString ProjectName() const;
    void SetProjectName(const QString &value);
    QString Version() const;
    void SetVersion(const QString &value);
    QString Author() const;
    void SetAuthor(const QString &value);
    QString Company() const;
    void SetCompany(const QString &value);
    double ModelCreated() const;
    void SetModelCreated(double value);
    double ModelModified() const;
    void SetModelModified(double value);

private:
    TModel &m_model;
};
