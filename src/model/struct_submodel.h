#pragma once
// Submodels and their placements.  A submodel is one named view of an ER
// model with its own view options; a placement puts one object (entity,
// title-block placement, note or relation) into one submodel at a position
// of its own.  Submodel 0 is the model's main view and shows everything.

#include "model/fontdata.h"
#include "model/owner_key.h"
#include "model/struct.h"

#include <QList>
#include <QPoint>

class TXmlElement;

// The settings' view of a new submodel; the members start at the settings'
// own defaults, which a model without settings gives.
struct TViewDefaults
{
    qint32 Zoom = 100;
    qint32 DisplayLevel = 3;
    bool DisplayGrid = false;
    bool SnapToGrid = false;
    qint32 GridSizeX = 10;
    qint32 GridSizeY = 10;
    bool Shadow = false;
    bool FullRoleName = false;
    bool AlignInColumns = true;
    bool PhysicalView = false;
    bool DisplayIndexes = false;
    bool DisplayRelationNames = true;
    bool SyntaxHighlighting = true;
    bool DisplayUserType = true;
    bool StraightRelationships = true;
    bool DisplayPkIndicator = true;
    bool DisplayFkIndicator = true;
    qint32 Color = 0xFFFFFF;
};

// The view options a script change brings into an open diagram window, one
// per window operation.
enum class TViewOption : quint8 {
    Zoom,               // SetZoom
    BackgroundColor,    // SetBackgroundColor
    Shadows,            // SetShadows
    DisplayDepth,       // SetDisplayDepth
    PhysicalView,       // SetPhysicalView
    ShowIndexes,        // SetShowIndexes
    FullRoleNames,      // SetFullRoleNames
    ColoredAttributes,  // SetColoredAttributes
    StraightLines,      // SetStraightLines
    ShowRelationNames,  // SetShowRelationNames
    AlignColumns,       // SetAlignColumns
};

// Placement kinds.
enum TSubmodItemType : quint8 { soEntity = 0, soTitleBlock = 1, soNote = 2, soRelation = 3 };

class TSubmodel : public TBase2
{
public:
    // The highest grid step the binary form can hold (a 16-bit word).
    static constexpr qint32 MaxGridSize = 65535;

    explicit TSubmodel(IModelOwner *model);
    QString ClassName() const override { return QStringLiteral("TSubmodel"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    quint8 Zoom = 100;
    quint8 DisplayLevel = 3;  // 0 names, 1 primary keys, 2 keys, 3 attributes
    bool DisplayGrid = false;
    bool SnapToGrid = false;
    qint32 GridSizeX = 10;  // 0 .. MaxGridSize
    qint32 GridSizeY = 10;
    bool Shadow = false;
    bool FullRoleName = false;
    bool AlignInColumns = true;
    bool PhysicalView = false;
    bool DisplayIndexes = false;
    bool DisplayRelationNames = true;
    bool SyntaxHighlighting = true;
    bool DisplayUserType = true;
    bool StraightRelationships = true;
    qint32 Color = 0xFFFFFF;
    bool DisplayPkIndicator = true;
    bool DisplayFkIndicator = true;
    TFont Font;  // the platform's default font at construction

    // The font a new submodel starts with.
    static TFont DefaultFont();
    // Takes every option of the settings' defaults (not the font).  A value
    // the option cannot hold keeps the built-in default.
    void ApplyDefaultView(const TViewDefaults &view);

    // The older font form (1006) and two retired words (1011, 1012).
    void ReadSstField(TLargeMemoryStream &stream, quint16 tag) override;

    bool IsMainView() const { return ID() == 0; }
    // What the view shows: the model's entities or relations on the main
    // view, the objects of this submodel's placements on any other.
    int CountObjects(quint8 objectType) const;
    // The object at an index among them; raises BRAO_Exception for an index
    // outside the range ("Index %d mimo rozsah %d..%d" on the main view,
    // "spatny index %d" on others).
    TBase *ObjectAt(quint8 objectType, int index) const;
    // The entity of that ID shown in this view, or nullptr.
    TBase *FindEntity(qint32 entityId) const;
};

class Tsubmod_item : public TBase2
{
public:
    explicit Tsubmod_item(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("Tsubmod_item"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    qint32 SubmodelId = 0;
    TOwnerKey ObjectId = 0;
    QPoint Position;
    quint8 ObjectType = soEntity;
    TBase *Object = nullptr;  // the placed object, bound by the model; not stored
    qint32 Color = 0xFFFFFF;
    QPoint LabelPosition;
    QPoint Correction;  // manual size; (0, 0) is automatic
    bool Shown = true;  // relation placements: drawn only while set
    QList<QPoint> Points;
    // The entity's rectangle in page pixels as the last image map computed
    // it; not stored, not copied.
    struct
    {
        qint32 Left = 0, Top = 0, Right = 0, Bottom = 0;
    } Bounds;

    void ClearPoints() { Points.clear(); }
    void SetPoints(const QList<QPoint> &points) { Points = points; }

    void Assign(const TBase &source) override;
    void WriteXmlFields(QStringList &lines) override;
    void ReadXmlFields(const TXmlElement &element) override;
    void ReadXmlPulled(TXmlPullReader &reader) override;
};

// The bend points of a placement or a flow: "POINTS" with one "POINT" point
// element each; nothing at all when there are none.
void WriteXmlPointList(QStringList &lines, const QList<QPoint> &points);
// Appends the point of every "POINT" child of every "POINTS" child.
void ReadXmlPointList(const TXmlElement &element, QList<QPoint> &points);
// The same for the element the reader has just moved into, when it is
// "POINTS" (true); false leaves any other element to the caller.
bool ReadXmlPointListPulled(TXmlPullReader &reader, QList<QPoint> &points);
