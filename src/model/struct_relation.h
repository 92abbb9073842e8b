#pragma once
// TRelace: one relation between a parent and a child entity.  What kind of
// relation it is, which key of the parent it refers to, the partiality of
// both ends and the cardinality, the six referential-integrity actions and
// how ten of their cases are generated, the foreign-key constraint name
// (which may hold the name macros below), its look in the diagram (colour,
// label offset, bend points), free texts and user variables.
//
// The model keeps every relation in a TList_relace (lists_typed.h); its
// foreign-key propagation turns a relation into attributes of the child.

#include "model/struct.h"

#include <QList>
#include <QPoint>

class TEntity;

// Relation codes shared by the model, the editors and the generator.
namespace RelationCode {
// TYPE
constexpr quint8 Identifying = 0;
constexpr quint8 NonIdentifying = 1;
constexpr quint8 Informational = 2;
// PARCIALITYPARENT, PARCIALITYCHILD
constexpr quint8 Mandatory = 0;
constexpr quint8 Optional = 1;
// KEYTYPE: the key of the parent the relation refers to
constexpr quint8 PrimaryKey = 0;
constexpr quint8 UniqueAttribute = 1;
constexpr quint8 AlternateKey = 2;
// CARDINALITYNVALUE of a "many" end
constexpr qint32 Many = -1;
// The integrity actions
constexpr quint8 ActionNone = 0;
constexpr quint8 ActionSetNull = 1;
constexpr quint8 ActionRestrict = 2;
constexpr quint8 ActionCascade = 3;
constexpr quint8 ActionSetDefault = 4;
// How one case of integrity is generated (the LDRI... fields)
constexpr quint8 GenerateAsModel = 0;
constexpr quint8 GenerateDeclarative = 1;
constexpr quint8 GenerateTrigger = 2;
} // namespace RelationCode

// The relation's foreign-key constraint name with "%parenttablename%",
// "%childtablename%" and "%relname%" replaced, in this order, wherever they
// occur and in any letter case.  The text is never used as a format: any
// other "%" stays as written.
QString ExpandRelationNameTemplate(const QString &text, const QString &parentTableName,
                                   const QString &childTableName, const QString &relationName);

class TRelace : public TBase
{
public:
    explicit TRelace(IModelOwner *model);
    QString ClassName() const override { return QStringLiteral("TRelace"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    TOwnerKey PARENTENTITYID = 0;
    TOwnerKey CHILDENTITYID = 0;  // equal to the parent for a relation of an entity with itself
    quint8 TYPE = RelationCode::Identifying;
    QString DESCRIPTION;
    QString NOTES;
    qint32 COLOR = 0;
    quint8 PARCIALITYPARENT = 0;
    quint8 PARCIALITYCHILD = 0;
    qint32 CARDINALITYNVALUE = RelationCode::Many;
    quint8 PARENTUPDATEINTEGRITY = 0;
    quint8 PARENTDELETEINTEGRITY = 0;
    quint8 PARENTINSERTINTEGRITY = 0;
    quint8 CHILDUPDATEINTEGRITY = 0;
    quint8 CHILDDELETEINTEGRITY = 0;
    quint8 CHILDINSERTINTEGRITY = 0;
    quint8 LDRIPARUPDRESTRICT = 0;
    quint8 LDRIPARUPDCASCADE = 0;
    quint8 LDRIPARUPDSETNULL = 0;
    quint8 LDRIPARUPDSETDEFAULT = 0;
    quint8 LDRIPARDELRESTRICT = 0;
    quint8 LDRIPARDELCASCADE = 0;
    quint8 LDRIPARDELSETNULL = 0;
    quint8 LDRIPARDELSETDEFAULT = 0;
    quint8 LDRICHILDINSRESTRICT = 0;
    quint8 LDRICHILDUPDRESTRICT = 0;
    QString SpareText1012;  // a second text the files keep; copied and compared
    QString FKCONSTRAINT;   // the physical name; may hold the name macros
    bool GENERATE = true;
    QPoint CORRECTION;      // offset of the label from its computed place
    quint8 KEYTYPE = RelationCode::PrimaryKey;
    qint32 ATTRIBUTEKEYID = 0;  // the unique attribute (KEYTYPE 1) or alternate key (2)
    QList<QPoint> BendPoints;

    // Set by the model when it rebuilds its links; not stored, not copied.
    TEntity *ParentEntity = nullptr;
    TEntity *ChildEntity = nullptr;

    bool IsNotInformational() const { return TYPE == RelationCode::Identifying || TYPE == RelationCode::NonIdentifying; }
    bool IsCardinalityOne() const { return CARDINALITYNVALUE == 1; }
    void ClearPoints() { BendPoints.clear(); }
    void SetPoints(const QList<QPoint> &points) { BendPoints = points; }

    // FKCONSTRAINT with the name macros replaced by the table names of the
    // parent and child entities (from the model) and the relation's Name.
    QString ExpandedFKConstraint() const;

    // Adds, for every user editor of relations that the relation has no
    // variable of yet, the variable with the editor's default.
    void InitUserVariables();

    QString GetDisplayName() const override { return FKCONSTRAINT; }
    void WriteXmlFields(QStringList &lines) override;
    TVariant CountUserEditors() override;
    TVariant GetUserEditor(int index) override;

    // User editors of relations: level 5.
    static constexpr quint32 UserEditorLevelSet = 32;
    // The object kind of relations among the to-do items' parents.
    static constexpr int ToDoObjectKind = 5;
};

// Adds to the object, for every user editor of the level set that it has no
// variable of yet, a variable with the editor's default (the model says
// which value, if any, an editor gives).
void InitUserVariablesOfLevel(TBase &object, quint32 levelSet);
