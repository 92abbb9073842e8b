#pragma once
// To-do items and text objects.
//
// TToDoItem is a task note attached to the model or to one of its objects,
// named by object kind (the object-kind captions: 1 model, 2 entity,
// 4 dictionary type, 5 relation ...) and ID.  TTextObject is the source
// text of a database object of a kind the model's definition names (its
// TTextObjectType, which the definition keeps).

#include "model/datetime.h"
#include "model/lists_typed.h"
#include "model/struct.h"

class TToDoItem : public TBase2
{
public:
    // Level set of the user editors of to-do items (LEVEL 8).
    static constexpr quint32 UserEditorLevels = 256;
    static constexpr quint8 ModelObjectKind = 1;

    // Dated now (to the second, as both file forms keep it) and attached to
    // the model.
    explicit TToDoItem(IModelOwner *model);
    QString ClassName() const override { return QStringLiteral("TToDoItem"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    TDateTime DATE = 0;
    QStringList TEXT;
    qint32 PRIORITY = 0;
    qint32 PARENTOBJECTID = 0;
    quint8 PARENTOBJECTTYPE = ModelObjectKind;
    QString OWNER;
    QString CATEGORY;
    bool DONE = false;

    TVariant CountUserEditors() override;
    TVariant GetUserEditor(int index) override;
};

class TTextObject : public TBase2
{
public:
    explicit TTextObject(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TTextObject"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    QStringList SOURCE;
    bool ENABLED = true;  // generated
    qint32 TYPE = 0;      // TEXTOBJECTTYPE of its type in the model's definition
};

class TTextObjectType : public TBase2
{
public:
    explicit TTextObjectType(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TTextObjectType"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    qint32 TEXTOBJECTTYPE = 0;  // the number text objects refer to
    QString DEFAULTNAME;        // name pattern of new text objects

    // The name of a new text object of this type with the given ID.  The
    // pattern comes from a definition file, so it is never handed to a
    // formatter: each integer placeholder ("%d", also with a width or a
    // precision such as "%3d" or "%.3d") becomes the ID, "%%" a single
    // "%", and every other "%" stays as written.
    QString FormatDefaultName(qint32 id) const;
};

// What objects show scripts of the things attached to them.
// The number of the model's to-do items of the object kind and the
// object's ID.
int CountObjectToDoItems(const TBase &object, int objectKind);
// The index-th of them as a script value; outside them "Index %d mimo
// rozsah %d..%d".
TVariant ObjectToDoItem(const TBase &object, int objectKind, int index);
// The index-th enabled user editor of the level set as a script value; the
// same range error outside them.
TVariant ObjectUserEditor(const TBase &object, quint32 levelSet, int index);
