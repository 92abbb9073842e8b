#pragma once
// What the shapes read of the model they show.  A shape keeps the IDs of
// its model objects and looks them up here whenever it needs them, so a
// deleted object is simply not found: the shape then draws and hits
// nothing instead of touching freed memory.  The model-bound context
// implements this over its model; tests implement it over a few objects.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

class TAttribute;
class TDataFlow;
class TDfdObject;
class TEntity;
class TFreetext;
class TRazitko;
class TRazitko_item;
class TRelace;
class Tsubmod_item;

// The view options of the window and the shown submodel.
struct TDiagramViewOptions
{
    int DisplayDepth = 3; // 0 entities only, 1 primary keys, 2 all keys, 3 all attributes
    bool PhysicalView = false;
    bool ShowIndexNames = false;
    bool FullRoleNames = false;
    bool ColoredAttributes = true;
    bool AlignInColumns = true;
    bool UserDataTypes = true;
    bool StraightLines = true;
    bool ShowRelationNames = true;
    // The key marks of the shown submodel.
    bool DisplayPkIndicator = true;
    bool DisplayFkIndicator = true;
};

// Colours of the user's settings, as stored colour values (low byte red).
struct TDiagramColors
{
    bool PrintColor = false; // print in colour
    quint32 PrimaryKey = 255;
    quint32 ForeignKey = 0xFF0000;
    quint32 PrimaryForeignKey = 0x8000;
    quint32 OptionalAttr = 8421504;
    quint32 MandatoryAttr = 0;
};

class IDiagramSource
{
public:
    virtual ~IDiagramSource() = default;

    virtual const TDiagramViewOptions &ViewOptions() const = 0;
    virtual const TDiagramColors &Colors() const = 0;

    // ---- ER objects; nullptr when there is none of that ID
    virtual TEntity *FindEntity(qint32 id) const = 0;
    virtual TAttribute *FindAttribute(qint32 id) const = 0;
    // The attributes of the entity, in the order of the model's list.
    virtual std::vector<TAttribute *> AttributesOf(qint32 entityId) const = 0;
    // The names of the entity's indexes, in the order of the model's list.
    virtual QStringList IndexNamesOf(qint32 entityId) const = 0;
    // The type text of a row: the dictionary type's physical name when the
    // attribute has one and user data types are shown, else the data type's
    // short text.
    virtual QString AttributeTypeText(const TAttribute &attribute, bool userDataTypes) const = 0;
    virtual TRelace *FindRelation(qint32 id) const = 0;
    // A placement of the shown submodel, by its own ID.
    virtual Tsubmod_item *FindPlacement(qint32 id) const = 0;

    // ---- texts
    virtual TRazitko *TitleBlock() const = 0;
    virtual TRazitko_item *FindTitleItem(qint32 id) const = 0;
    virtual QString SubmodelName() const = 0;
    virtual TFreetext *FindNote(qint32 id) const = 0;

    // ---- data-flow objects; kind 1 process, 2 terminator, 3 data store
    virtual TDfdObject *FindDfdObject(int kind, qint32 id) const = 0;
    virtual TDataFlow *FindDataFlow(qint32 id) const = 0;
};
