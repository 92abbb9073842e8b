#pragma once
// Attribute refactoring: chosen attributes of one entity move into a new
// entity or into another existing one; for a new entity a relation from
// the source can be made and the new entity placed where the source is.
// The dialog gathers the choices; Execute does the work on the model.

#include <QString>
#include <QStringList>
#include <vector>

class TAttribute;
class TEntity;
class TModel;

struct TRefAttr
{
    TAttribute *Attribute = nullptr;
    bool Selected = false;
    // Primary and foreign keys, and an attribute a relation migrates as
    // its parent key, stay with the source entity.
    bool Movable = true;
};

class TRefactoring
{
public:
    TRefactoring(TModel &model, TEntity &entity);

    void CollectAttributes();
    std::vector<TRefAttr> &Attributes() { return m_attributes; }
    // Every entity of the model but the source, in model order.
    std::vector<TEntity *> Targets() const;

    QString NewEntityName = QStringLiteral("test");
    QString RelationName;
    bool CreateNewEntity = false, CreateRelation = true, Identifying = true, FillSubmodels = true;
    TEntity *Target = nullptr;

    // Moves the selected attributes; raises EBrindleError "Nebyla vybrána
    // entita" before any change when there is no target.  Indexes and
    // alternate keys that lose their last column go with them: their names
    // are in RemovedKeys afterwards.
    void Execute();
    TEntity *NewEntity() const { return m_newEntity; }
    QStringList RemovedKeys;

private:
    TModel &m_model;
    TEntity &m_entity;
    std::vector<TRefAttr> m_attributes;
    TEntity *m_newEntity = nullptr;
};
