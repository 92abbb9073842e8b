#pragma once
// TAttribute: one attribute (column) of an entity.  Its key flags, data
// type or dictionary type, sizes, null and unique flags, default and check
// with their constraint names, the sources it takes as a foreign key, free
// texts and user variables.  The attribute names its entity by ENTITYID.
//
// Foreign-key sources are triples (parent attribute, relation, parent
// entity): one primary source in ATTRFKID, RELATIONFKID, ENTITYFKID
// (present when ATTRFKID is not 0) and any number of further sources, entry
// k of ATTRFKIDS, RELATIONFKIDS and ENTITYFKIDS together being one.  The
// operations here keep the three lists at the same length; the readers take
// only complete triples from a damaged file.

#include "model/struct.h"

#include <QList>
#include <QString>

class TListVars;

// The size rules of a data type, as an attribute takes them over.
struct TDataTypeSizes
{
    qint32 Id = 0;
    bool LLength = false;   // the type has a length
    bool LDecimal = false;  // the type has decimals
    qint32 MaxLength = 0, MinLength = 0, DefaultLength = 0;
    qint32 MaxDecimal = 0, MinDecimal = 0, DefaultDecimal = 0;
};

class TAttribute : public TBase
{
public:
    // Level bit of the attribute's user editors.
    static constexpr quint32 UserEditorLevel = 8;

    explicit TAttribute(IModelOwner *model);
    ~TAttribute() override;

    QString ClassName() const override { return QStringLiteral("TAttribute"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    // ---- stored fields; all zero, false or empty at construction
    bool PK = false;
    bool FORCEDPK = false;      // while set, PK stays true
    TOwnerKey ENTITYID = 0;
    qint32 DATATYPEID = 0;
    qint32 DICTTYPEID = 0;      // 0: no dictionary type
    qint32 ATTRFKID = 0;        // primary source: parent attribute (0: none)
    qint32 RELATIONFKID = 0;    // primary source: relation
    qint32 ENTITYFKID = 0;      // primary source: parent entity
    qint32 LENGTH = 0;
    qint32 DECIMAL = 0;
    bool NOTNULL = false;
    bool UNIQUE = false;
    QString UNIQUECONSTRAINT;   // constraint names may hold the name macros
    QString ROLENAME;
    QString COLNAME;            // the display name
    QString DEFAULT;
    bool OVERRIDEDEFAULT = false;  // the own DEFAULT applies despite a dictionary type
    QString DEFAULTCONSTRAINT;
    QString CHECK;
    bool OVERRIDECHECK = false;
    QString CHECKCONSTRAINT;
    qint32 IDDEFAULT = 0;       // a named default of the model; 0: none
    qint32 IDCHECK = 0;         // a named check of the model; 0: none
    QString DEF, DEF2, DEF3;    // free texts for templates
    QString USERDATATYPE;
    bool SpareFlag1019 = false; // kept, copied and compared; no other use
    QString USERDEF;
    QString DESCRIPTION;
    QString NOTES;
    bool SpareFlag1022 = false;
    bool SpareFlag1009 = false;
    bool Imported = false;      // a migrated key: deleted when its last source goes
    // The further sources as comma texts, for the binary record.
    QString AttrFkIdsText, RelationFkIdsText, EntityFkIdsText;
    QList<qint32> ATTRFKIDS, RELATIONFKIDS, ENTITYFKIDS;

    // ---- values at the model's last refresh (SaveOriginalValues); not stored
    QString OldColName, OldDefault, OldCheck, OldCheckConstraint, OldDef, OldDef2, OldDef3;
    qint32 OldIdCheck = 0, OldIdDefault = 0;
    QString OldDefaultConstraint, OldUniqueConstraint;
    // ---- the entities whose run-time lists hold the attribute (its own
    // entity's attributes, its key source's foreign keys); 0 for none.
    // Kept by the model so that taking an attribute out of those lists
    // needs no walk over every entity.  Not stored, not copied.
    qint32 LinkedEntityId = 0, LinkedFkEntityId = 0;

    // ---- keys and names
    void SetPK(bool value);           // stays true while FORCEDPK
    void SetForcedPK(bool value);
    void ClearKeys();                 // SetPK(false), then ClearFkSources
    QString GetRoleOrName() const;    // ROLENAME unless blank, else Name
    QString GetFullRoleName() const;  // "ROLENAME.Name", or Name
    static bool NamesMatch(const TAttribute &a, const TAttribute &b);

    // ---- foreign-key sources (parent attribute, relation, parent entity)
    bool IsForeignKey() const;
    void SetFkSource(qint32 attributeId, qint32 relationId, qint32 entityId);
    // Appended unless an equal further source is there already.
    void AddExtraFkSource(qint32 attributeId, qint32 relationId, qint32 entityId);
    // The primary source when there is none yet, else a further one.
    void AddFkSource(qint32 attributeId, qint32 relationId, qint32 entityId);
    // Removes every equal further source; removing the primary source makes
    // the first further source primary.
    void RemoveFkSource(qint32 attributeId, qint32 relationId, qint32 entityId);
    void ClearFkSources();
    bool HasFkSource(qint32 attributeId, qint32 relationId, qint32 entityId) const;
    bool HasFkSourceAttribute(qint32 attributeId) const;
    bool IsFkOfRelation(qint32 relationId) const;
    int CountExtraFkSources() const { return int(ATTRFKIDS.size()); }

    // ---- data types
    // Nothing while the attribute has a dictionary type.
    void SetDataType(const TDataTypeSizes &type);
    // Another type with the sizes fitted into its limits.
    void ConvertDataType(const TDataTypeSizes &oldType, const TDataTypeSizes &newType);

    // ---- other operations
    void SaveOriginalValues();
    // A variable for every attribute editor of the model the attribute has
    // none of yet.
    void InitUserVariables();
    // "%tablename%" becomes the table name of the attribute's entity (left
    // as it is when the model has no such entity), then "%colname%" COLNAME,
    // both found without regard to letter case.
    QString ExpandNameTemplate(const QString &text) const;

    // ---- model object operations
    QString GetDisplayName() const override { return COLNAME; }
    // The comma texts from the lists.
    void BeforeSave() override;
    // The further sources from the comma texts: complete triples only, each
    // once.  EBrindleError for a part that is no integer.
    void AfterLoad() override;
    // Builds the comma texts first, so the record always carries the lists.
    void WriteSst(TLargeMemoryStream &stream) override;
    // The older tags 1007 and 1008 (read and dropped).
    bool ReadOlderSstField(TLargeMemoryStream &stream, quint16 tag) override;
    void WriteXmlFields(QStringList &lines) override;
    void ReadXmlFields(const TXmlElement &element) override;
    void ReadXmlPulled(TXmlPullReader &reader) override;
    TVariant CountUserEditors() override;
    TVariant GetUserEditor(int index) override;

private:
    // Appends the complete triples of the three lists as further sources.
    void addExtraFkSources(const QList<qint32> &attrs, const QList<qint32> &rels, const QList<qint32> &ents);
};

// Adds to the variables the one a user editor gives when there is none of
// its name: TYPE 1 a boolean (true unless DEFAULT is "0" or blank), TYPE 0
// and 2 a text holding DEFAULT; other types none.  The editor is read
// through its field table (keys TYPE and DEFAULT).  True when one was added.
bool AddUserEditorVariable(TListVars &variables, TBase &editor);
