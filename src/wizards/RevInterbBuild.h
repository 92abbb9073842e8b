#pragma once
// The state of one build of tRevInterb (RevInterbBuild.cpp,
// RevInterbText.cpp): the records and model objects by their name keys,
// so that each step finds what it needs without walking whole lists.

#include "wizards/RevInterb.h"
#include "wizards/wizard_common.h"

#include <QHash>
#include <QSet>

class TAttribute;
class TDictType;

struct tRevInterb::TBuild
{
    explicit TBuild(tRevInterb &reader);

    tRevInterb &R;
    TModel &M;
    TBreather Breather;

    // Records in list order by the name key of the field named.
    QHash<QString, std::vector<const tRelations *>> RelationsByName;
    QHash<QString, std::vector<const tFields2 *>> FieldsByName;
    QHash<QString, std::vector<const tIndex_Segment *>> SegmentsByIndex;
    QHash<QString, std::vector<const tIndice *>> IndicesByName;
    QHash<QString, std::vector<const tRelation_Constraint *>> ConstraintsByRelation;
    QHash<QString, const tRelation_Constraint *> LastConstraintNamed;  // exact names
    QHash<QString, const tCheck_Constraint *> FirstCheckNamed;
    QHash<QString, std::vector<const tCheck_Constraint *>> ChecksByTrigger;
    QHash<QString, const tTriggerRev *> FirstTriggerNamed;
    QHash<QString, std::vector<const tRelation_Fields *>> FieldsOfRelation;
    QHash<QString, std::vector<const tProcedure_Parameter *>> ParametersOf;
    QSet<QString> ConstraintNames;       // keys
    QSet<QString> ConstraintIndexNames;  // keys of the indexes that back a constraint

    // Model objects, filled as the steps make them.
    QHash<QString, std::vector<TDictType *>> DictTypesByName;
    QHash<QString, std::vector<TEntity *>> EntitiesByName;
    // (entity ID, column name key) -> the entity's attributes of that name.
    QHash<QString, std::vector<TAttribute *>> AttributesByColumn;

    const tRelations *FirstRelation(const QString &name) const;
    const tRelations *LastRelation(const QString &name) const;
    const std::vector<TEntity *> &Entities(const QString &name) const;
    const std::vector<TAttribute *> &Attributes(qint32 entityId, const QString &column) const;
    TAttribute *FirstAttribute(qint32 entityId, const QString &column) const;
    const std::vector<const tIndex_Segment *> &Segments(const QString &indexName) const;
    void AddAttribute(TAttribute *attribute);

    // A name the model keeps for a constraint: empty for the names the
    // server makes up itself (INTEG_n), which a script cannot give again
    // without clashing with the names the server makes for it.
    static QString ConstraintName(const QString &catalogName);
    // A name in a statement of the chosen version: double-quoted in
    // dialect 3, as it stands otherwise.
    QString Name(const QString &name) const;
};
