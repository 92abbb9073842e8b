#pragma once
// TEntity: one entity of an ER model, the table that code generation makes
// of it.  The entity owns only its own texts; its attributes, indexes,
// alternate keys, triggers, to-do items and relations are objects of the
// model's lists that name it by its ID, reached through the owning model.
// The model fills the run-time reference lists; they are neither copied
// nor stored.

#include "model/struct.h"

#include <QList>
#include <QPoint>
#include <QStringList>

class TAttribute;

class TEntity : public TBase
{
public:
    // Level bit of the entity's user editors.
    static constexpr quint32 UserEditorLevel = 4;
    // A macro value is taken as a short string: at most this many characters.
    static constexpr int MacroValueLength = 255;

    explicit TEntity(IModelOwner *model);
    ~TEntity() override;

    QString ClassName() const override { return QStringLiteral("TEntity"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    // ---- stored fields
    QString TABLENAME;          // the table name; the display name
    QPoint POSITION;            // place in the diagram
    bool GENERATE = true;       // takes part in code generation
    QStringList DESCRIPTION;
    QStringList NOTES;
    QStringList USERTRIGGER;    // may hold the name macros
    QStringList STORAGE;        // may hold the name macros
    bool DEPENDENT = false;     // child of an identifying relation (kept by propagation)
    qint32 COLOR = 0;           // fill colour; the model's default for new entities
    QPoint CORRECTION;          // a further point carried unchanged in both forms
    QString PKCONSTRAINT;       // primary-key constraint name; may hold the name macros

    // ---- run-time, not stored and not copied
    bool SelectedForGeneration = false;  // ticked in the generation dialog
    QList<TAttribute *> AttributeRefs;
    QList<TAttribute *> ForeignKeyRefs;  // attributes of others that take a key from this one
    QList<TBase *> ParentRelationRefs;
    QList<TBase *> ChildRelationRefs;
    // The entity's rectangle in the last diagram image laid out for export.
    struct TImageRect
    {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
    } ImageRect;

    // "%tablename%" becomes TABLENAME, then "%entname%" becomes Name, both
    // found without regard to letter case.
    QString ExpandNameMacros(const QString &text) const;

    QString GetDisplayName() const override { return TABLENAME; }
    TVariant CountUserEditors() override;
    TVariant GetUserEditor(int index) override;

    // Entity.AddAttribute: a new attribute of this entity in the model's
    // attribute list, with the definition's default data type.  Marks the
    // model changed.
    TAttribute *AddAttribute();
};
