/*
 * Implements two kinds of model objects, the submodel with its view options and the placement that
 * puts one object into one submodel, plus the lists that own them. Each class describes its stored
 * fields and script members in a static layout table, and the small functions here are the
 * callbacks those tables point to. A script setter stores the value and then reports it to the
 * model, which passes it on to the diagram window if that window shows the same submodel. Queries
 * about a submodel's contents take one of two paths: the main view reads the model's own lists,
 * any other view scans the placement list and looks the object up by its ID. Bend points are
 * handled outside the ordinary fields, with their own binary and XML routines.
 */
#include "struct_submodel.h"

#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/lists_typed.h"
#include "model/modelowner.h"
#include "model/streamy.h"

#include <climits>

namespace {

// The cast is unchecked. It holds because the functions using it are registered in TSubmodel's own
// layout, so do not put them into the table of another class.
TSubmodel &Sub(TBRAO &b) { return static_cast<TSubmodel &>(b); }

// ---- grid steps: int32 fields that the binary form keeps in a word

template <qint32 TSubmodel::*F> void WriteGridWord(TBRAO &b, TLargeMemoryStream &s)
{
    const qint32 v = Sub(b).*F;
    // Checked before the narrowing below: 65536 would turn into 0 in a 16-bit word and the step
    // would be lost without notice. The exception leaves before this field has written anything.
    if (v < 0 || v > TSubmodel::MaxGridSize)
        throw EBrindleError(QStringLiteral("Submodel \"%1\": krok mřížky %2 je mimo rozsah 0..%3.")
                                .arg(Sub(b).Name())
                                .arg(v)
                                .arg(TSubmodel::MaxGridSize));
    WriteStreamWord(s, quint16(v));
}

// Read without sign (0 .. 65535).
template <qint32 TSubmodel::*F> void ReadGridWord(TBRAO &b, TLargeMemoryStream &s) { Sub(b).*F = ReadStreamWord(s); }

// Uses the same limits as the binary writer, so a step taken from XML can also be saved in the
// binary form.
template <qint32 TSubmodel::*F> void ReadGridXml(TBRAO &b, const TXmlElement &e)
{
    Sub(b).*F = XmlIntegerInRange(e, 0, TSubmodel::MaxGridSize);
}

// Starts from an ordinary field, so copying and comparing work on the full qint32, and then
// replaces just the binary and XML reading and the binary writing. The three functions must be
// instantiated for the same member as ref, or the field would be stored from one place and copied
// from another.
TFieldDesc GridField(quint16 tag, const char *xml, TFieldRef ref, void (*write)(TBRAO &, TLargeMemoryStream &),
                     void (*read)(TBRAO &, TLargeMemoryStream &), void (*readXml)(TBRAO &, const TXmlElement &))
{
    TFieldDesc d = Field(tag, xml, ref).Assign().Equal();
    d.WriteBinFn = write;
    d.ReadBinFn = read;
    d.ReadXmlFn = readXml;
    return d;
}

// ---- script members

// After a view option changed: the model has something new to save, and
// the window that shows this submodel follows at once.
void ViewOptionChanged(TSubmodel &s, int option, qint32 value)
{
    IModelOwner *m = s.Model;
    // The setter has already stored the value; without a model there is nobody to tell.
    if (!m)
        return;
    // Runs for options without a window operation as well, since they are saved too.
    m->SetModified();
    // A negative option stops here. The window is changed only if it shows this very submodel;
    // otherwise an option set on submodel 3 would alter the picture of submodel 5. The window test
    // comes first, so the current submodel is asked for only when a window exists.
    if (option >= 0 && m->HasDiagramWindow() && m->CurrentSubmodelId() == s.ID())
        m->ApplyViewOption(TViewOption(option), value);
}

// Marks options that have no window operation. It must stay negative, because the TViewOption
// values start at 0 and would otherwise match it.
constexpr int NoWindow = -1;

// The member is a template argument, so every option gets a plain function of its own whose
// address fits into the member table.
template <bool TSubmodel::*F> void GetBool(TBase &b, TVariant &r) { r = Sub(b).*F; }

template <bool TSubmodel::*F, int Option> void SetBool(TBase &b, TVariant &)
{
    // The new value comes from script parameter 1, not from the variant argument, which is unused.
    // It reaches the window as 0 or 1.
    const bool v = TBRAO::ParamBoolean(1);
    Sub(b).*F = v;
    ViewOptionChanged(Sub(b), Option, v);
}

template <qint32 TSubmodel::*F> void GetInt(TBase &b, TVariant &r) { r = Sub(b).*F; }

template <qint32 TSubmodel::*F, int Option, qint32 Low, qint32 High> void SetInt(TBase &b, TVariant &)
{
    // The value passes the range check before the field is touched. Color is registered with
    // INT_MIN to INT_MAX, which lets every 32-bit value through.
    const qint32 v = ScriptIntegerInRange(TBRAO::ParamInteger(1), Low, High);
    Sub(b).*F = v;
    ViewOptionChanged(Sub(b), Option, v);
}

void GetZoom(TBase &b, TVariant &r) { r = int(Sub(b).Zoom); }

// Zoom needs its own pair of functions because it is a quint8, while the integer templates accept
// qint32 members only. The limits 0 to 255 are those of that type, so the cast loses nothing.
void SetZoom(TBase &b, TVariant &)
{
    Sub(b).Zoom = quint8(ScriptIntegerInRange(TBRAO::ParamInteger(1), 0, 255));
    ViewOptionChanged(Sub(b), int(TViewOption::Zoom), Sub(b).Zoom);
}

void GetDisplayLevel(TBase &b, TVariant &r) { r = int(Sub(b).DisplayLevel); }

// A depth outside 0..3 is ignored without an error.
void SetDisplayLevel(TBase &b, TVariant &)
{
    const int v = TBRAO::ParamInteger(1);
    // Tested on the full int before narrowing: 256 cast to quint8 would become 0 and pass for a
    // valid depth. An ignored value also leaves the model unmodified and the window alone.
    if (v < 0 || v > 3)
        return;
    Sub(b).DisplayLevel = quint8(v);
    ViewOptionChanged(Sub(b), int(TViewOption::DisplayDepth), v);
}

void CountEntities(TBase &b, TVariant &r) { r = Sub(b).CountObjects(soEntity); }
void CountRelations(TBase &b, TVariant &r) { r = Sub(b).CountObjects(soRelation); }
// The index counts from 0. A bad one raises the exception of ObjectAt, while a placement whose
// object no longer exists gives a null pointer here.
void EntityAt(TBase &b, TVariant &r) { r = TVariant(Sub(b).ObjectAt(soEntity, TBRAO::ParamInteger(1))); }
void RelationAt(TBase &b, TVariant &r) { r = TVariant(Sub(b).ObjectAt(soRelation, TBRAO::ParamInteger(1))); }

void GetEntity(TBase &b, TVariant &r)
{
    // Unlike the indexed access, an ID that is not shown in this view is no error: the script gets
    // an empty variant.
    if (TBase *e = Sub(b).FindEntity(TBRAO::ParamInteger(1)))
        r = TVariant(e);
    else
        r = TVariant();
}

// Must be constexpr, as its result is used as a template argument in the member table.
constexpr int Opt(TViewOption o) { return int(o); }

} // namespace

// ------------------------------------------------------------------ submodel

TSubmodel::TSubmodel(IModelOwner *model) : TBase2(model), Font(DefaultFont())
{
    // Starts with the built-in defaults, which stay in force if there is no model. The font is not
    // part of the view defaults and is therefore set in the initialiser list.
    TViewDefaults view;
    if (model)
        model->GetDefaultView(view);
    ApplyDefaultView(view);
}

TFont TSubmodel::DefaultFont()
{
    // Name and size are fixed here; the remaining members keep what TFont itself sets.
    TFont f;
    f.Name = QStringLiteral("Sans Serif");
    f.Size = 8;
    return f;
}

void TSubmodel::ApplyDefaultView(const TViewDefaults &view)
{
    const TViewDefaults builtIn;
    // Each number is judged by itself and falls back alone: a Zoom of 300 becomes 100 while a
    // valid GridSizeX of 20 beside it is kept. The check works on qint32 before the cast to
    // quint8, which would turn 300 into 44.
    auto inRange = [](qint32 v, qint32 low, qint32 high, qint32 fallback) {
        return v >= low && v <= high ? v : fallback;
    };
    Zoom = quint8(inRange(view.Zoom, 0, 255, builtIn.Zoom));
    DisplayLevel = quint8(inRange(view.DisplayLevel, 0, 3, builtIn.DisplayLevel));
    DisplayGrid = view.DisplayGrid;
    SnapToGrid = view.SnapToGrid;
    GridSizeX = inRange(view.GridSizeX, 0, MaxGridSize, builtIn.GridSizeX);
    GridSizeY = inRange(view.GridSizeY, 0, MaxGridSize, builtIn.GridSizeY);
    Shadow = view.Shadow;
    FullRoleName = view.FullRoleName;
    AlignInColumns = view.AlignInColumns;
    PhysicalView = view.PhysicalView;
    DisplayIndexes = view.DisplayIndexes;
    DisplayRelationNames = view.DisplayRelationNames;
    SyntaxHighlighting = view.SyntaxHighlighting;
    DisplayUserType = view.DisplayUserType;
    StraightRelationships = view.StraightRelationships;
    DisplayPkIndicator = view.DisplayPkIndicator;
    DisplayFkIndicator = view.DisplayFkIndicator;
    Color = view.Color;
}

// Built once at the first call and shared by all submodels. XmlOrder sets a different sequence
// from Fields, so a new XML field needs an entry in both. Tags 1006, 1011 and 1012 are taken by
// old data that ReadSstField handles and must not be reused. The font and the two key indicators
// are stored but have no script member.
const TClassLayout &TSubmodel::StaticLayout()
{
    // Every stored option is compared: an editor that only looked at some
    // of them would let a change of the others go unnoticed.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TSubmodel"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 113,
        .XmlTag = QStringLiteral("SUBMODEL"),
        .Interface = QStringLiteral("ISubModel"),
        .Fields = {
            Field(1000, "ZOOM", FieldOf<&TSubmodel::Zoom>()).Assign().Equal(),
            Field(1001, "COLOR", FieldOf<&TSubmodel::Color>()).Assign().Equal(),
            Field(1002, "SHADOW", FieldOf<&TSubmodel::Shadow>()).Assign().Equal(),
            Field(1003, "DISPLAYLEVEL", FieldOf<&TSubmodel::DisplayLevel>()).Assign().Equal(),
            Field(1004, "PHYSICALVIEW", FieldOf<&TSubmodel::PhysicalView>()).Assign().Equal(),
            Field(1014, "DISPLAYINDEXES", FieldOf<&TSubmodel::DisplayIndexes>()).Assign().Equal(),
            Field(1005, "FULLROLENAME", FieldOf<&TSubmodel::FullRoleName>()).Assign().Equal(),
            Field(1017, "FONT", FieldOf<&TSubmodel::Font>()).Assign().Equal(),
            GridField(1007, "GRIDSIZEX", FieldOf<&TSubmodel::GridSizeX>(), WriteGridWord<&TSubmodel::GridSizeX>,
                      ReadGridWord<&TSubmodel::GridSizeX>, ReadGridXml<&TSubmodel::GridSizeX>),
            GridField(1008, "GRIDSIZEY", FieldOf<&TSubmodel::GridSizeY>(), WriteGridWord<&TSubmodel::GridSizeY>,
                      ReadGridWord<&TSubmodel::GridSizeY>, ReadGridXml<&TSubmodel::GridSizeY>),
            Field(1009, "SNAPTOGRID", FieldOf<&TSubmodel::SnapToGrid>()).Assign().Equal(),
            Field(1010, "DISPLAYGRID", FieldOf<&TSubmodel::DisplayGrid>()).Assign().Equal(),
            Field(1013, "SYNTAXHIGHLIGHTING", FieldOf<&TSubmodel::SyntaxHighlighting>()).Assign().Equal(),
            Field(1015, "STRAIGHTRELATIONSHIPS", FieldOf<&TSubmodel::StraightRelationships>()).Assign().Equal(),
            Field(1016, "DISPLAYRELATIONNAMES", FieldOf<&TSubmodel::DisplayRelationNames>()).Assign().Equal(),
            Field(1018, "ALIGNINCOLUMNS", FieldOf<&TSubmodel::AlignInColumns>()).Assign().Equal(),
            Field(1019, "DISPLAYUSERTYPE", FieldOf<&TSubmodel::DisplayUserType>()).Assign().Equal(),
            Field(1020, "DISPLAYPKINDICATOR", FieldOf<&TSubmodel::DisplayPkIndicator>()).Assign().Equal(),
            Field(1021, "DISPLAYFKINDICATOR", FieldOf<&TSubmodel::DisplayFkIndicator>()).Assign().Equal(),
        },
        .XmlOrder = {QStringLiteral("ZOOM"), QStringLiteral("COLOR"), QStringLiteral("FONT"), QStringLiteral("SHADOW"),
                     QStringLiteral("FULLROLENAME"), QStringLiteral("DISPLAYGRID"), QStringLiteral("SNAPTOGRID"),
                     QStringLiteral("STRAIGHTRELATIONSHIPS"), QStringLiteral("DISPLAYLEVEL"),
                     QStringLiteral("ALIGNINCOLUMNS"), QStringLiteral("GRIDSIZEX"), QStringLiteral("GRIDSIZEY"),
                     QStringLiteral("PHYSICALVIEW"), QStringLiteral("DISPLAYINDEXES"),
                     QStringLiteral("DISPLAYRELATIONNAMES"), QStringLiteral("SYNTAXHIGHLIGHTING"),
                     QStringLiteral("DISPLAYUSERTYPE"), QStringLiteral("DISPLAYPKINDICATOR"),
                     QStringLiteral("DISPLAYFKINDICATOR")},
        .Members = {
            ReadOnlyMember("CountEntities", BRST_INT, CountEntities),
            FunctionMember("Entities", {BRST_INT}, EntityAt),
            ReadOnlyMember("CountRelations", BRST_INT, CountRelations),
            FunctionMember("Relations", {BRST_INT}, RelationAt),
            FunctionMember("GetEntity", {BRST_INT}, GetEntity),
            PropertyMember("Zoom", BRST_INT, GetZoom, SetZoom),
            PropertyMember("Color", BRST_INT, GetInt<&TSubmodel::Color>,
                           SetInt<&TSubmodel::Color, Opt(TViewOption::BackgroundColor), INT_MIN, INT_MAX>),
            PropertyMember("Shadow", BRST_BOOL, GetBool<&TSubmodel::Shadow>,
                           SetBool<&TSubmodel::Shadow, Opt(TViewOption::Shadows)>),
            PropertyMember("DisplayLevel", BRST_INT, GetDisplayLevel, SetDisplayLevel),
            PropertyMember("PhysicalView", BRST_BOOL, GetBool<&TSubmodel::PhysicalView>,
                           SetBool<&TSubmodel::PhysicalView, Opt(TViewOption::PhysicalView)>),
            PropertyMember("DisplayIndexes", BRST_BOOL, GetBool<&TSubmodel::DisplayIndexes>,
                           SetBool<&TSubmodel::DisplayIndexes, Opt(TViewOption::ShowIndexes)>),
            PropertyMember("FullRoleName", BRST_BOOL, GetBool<&TSubmodel::FullRoleName>,
                           SetBool<&TSubmodel::FullRoleName, Opt(TViewOption::FullRoleNames)>),
            PropertyMember("GridSizeX", BRST_INT, GetInt<&TSubmodel::GridSizeX>,
                           SetInt<&TSubmodel::GridSizeX, NoWindow, 0, TSubmodel::MaxGridSize>),
            PropertyMember("GridSizeY", BRST_INT, GetInt<&TSubmodel::GridSizeY>,
                           SetInt<&TSubmodel::GridSizeY, NoWindow, 0, TSubmodel::MaxGridSize>),
            PropertyMember("SnapToGrid", BRST_BOOL, GetBool<&TSubmodel::SnapToGrid>,
                           SetBool<&TSubmodel::SnapToGrid, NoWindow>),
            PropertyMember("DisplayGrid", BRST_BOOL, GetBool<&TSubmodel::DisplayGrid>,
                           SetBool<&TSubmodel::DisplayGrid, NoWindow>),
            PropertyMember("SyntaxHiglighting", BRST_BOOL, GetBool<&TSubmodel::SyntaxHighlighting>,
                           SetBool<&TSubmodel::SyntaxHighlighting, Opt(TViewOption::ColoredAttributes)>),
            PropertyMember("StraightRelationShips", BRST_BOOL, GetBool<&TSubmodel::StraightRelationships>,
                           SetBool<&TSubmodel::StraightRelationships, Opt(TViewOption::StraightLines)>),
            PropertyMember("DisplayRelNames", BRST_BOOL, GetBool<&TSubmodel::DisplayRelationNames>,
                           SetBool<&TSubmodel::DisplayRelationNames, Opt(TViewOption::ShowRelationNames)>),
            PropertyMember("AlignInColumns", BRST_BOOL, GetBool<&TSubmodel::AlignInColumns>,
                           SetBool<&TSubmodel::AlignInColumns, Opt(TViewOption::AlignColumns)>),
            PropertyMember("DispalyUserType", BRST_BOOL, GetBool<&TSubmodel::DisplayUserType>,
                           SetBool<&TSubmodel::DisplayUserType, NoWindow>),
        },
    };
    return layout;
}

void TSubmodel::ReadSstField(TLargeMemoryStream &stream, quint16 tag)
{
    switch (tag) {
    case 1006:
        // The older form fills the same Font as the table's field 1017.
        ReadStreamFontNoCharset(stream, Font);
        return;
    case 1011:
    case 1012:
        // The value is dropped, but the word must still be read so that the stream stands at the
        // start of what follows.
        ReadStreamWord(stream);
        return;
    default:
        TBase2::ReadSstField(stream, tag);
    }
}

namespace {

// The model's list of the placements' object kind: entities, or relations.
const TListCleared *MainViewList(const IModelOwner *model, quint8 objectType)
{
    if (!model)
        return nullptr;
    // Every kind other than soEntity gets the relations, so callers must pass soEntity or
    // soRelation; the script members here pass only these two.
    if (objectType == soEntity)
        return model->EntityList();
    return model->RelationList();
}

} // namespace

int TSubmodel::CountObjects(quint8 objectType) const
{
    if (!Model)
        return 0;
    // The main view does not depend on placements: an entity without any is still counted here.
    if (IsMainView()) {
        const TListCleared *list = MainViewList(Model, objectType);
        return list ? list->Count() : 0;
    }
    const Tlist_submod_items *items = Model->SubmodelItemList();
    int n = 0;
    // A missing list ends the loop at once and gives 0. Placements are counted without looking at
    // their Shown flag or checking that the object still exists, so the count can be higher than
    // the number of objects ObjectAt can deliver.
    for (int i = 0; items && i < items->Count(); ++i) {
        const auto *p = items->Item(i);
        if (p->SubmodelId == ID() && p->ObjectType == objectType)
            ++n;
    }
    return n;
}

TBase *TSubmodel::ObjectAt(quint8 objectType, int index) const
{
    if (IsMainView()) {
        const TListCleared *list = MainViewList(Model, objectType);
        // A missing list or model counts as empty, so any index is then refused, with the range
        // 0..-1 in the message.
        const int count = list ? list->Count() : 0;
        if (index < 0 || index >= count)
            throw BRAO_Exception(QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(count - 1));
        return list->GetBase(index);
    }
    // The placement's object is looked up by its ID, so a placement whose
    // object is gone answers nothing instead of a freed object.
    const Tlist_submod_items *items = Model ? Model->SubmodelItemList() : nullptr;
    // On other views the list serves only to resolve the placement's ObjectId; which objects
    // belong to the view is decided by the placements.
    const TListCleared *objects = MainViewList(Model, objectType);
    int n = 0;
    // A negative index never enters the loop and so ends in the exception below.
    for (int i = 0; items && index >= 0 && i < items->Count(); ++i) {
        const auto *p = items->Item(i);
        if (p->SubmodelId != ID() || p->ObjectType != objectType)
            continue;
        // Compares first and counts afterwards. If the matching placements stand at list positions
        // 2, 5 and 7, index 1 skips position 2 with n at 0 and stops at position 5 with n at 1.
        // This order is the same as in CountObjects, so indexes from 0 to its result minus 1 are
        // valid.
        if (n++ == index)
            return objects ? objects->FindById(p->ObjectId) : nullptr;
    }
    throw BRAO_Exception(QStringLiteral("spatny index %1").arg(index));
}

TBase *TSubmodel::FindEntity(qint32 entityId) const
{
    const TListCleared *entities = Model ? Model->EntityList() : nullptr;
    if (!entities)
        return nullptr;
    if (IsMainView())
        return entities->FindById(entityId);
    // Model cannot be null here, because the entity list came from it.
    const Tlist_submod_items *items = Model->SubmodelItemList();
    for (int i = 0; items && i < items->Count(); ++i) {
        const auto *p = items->Item(i);
        // An entity that exists in the model but has no placement in this submodel is not found.
        // If the placement remains but its entity is gone, FindById decides the answer.
        if (p->SubmodelId == ID() && p->ObjectType == soEntity && p->ObjectId == entityId)
            return entities->FindById(entityId);
    }
    return nullptr;
}

// ---------------------------------------------------------------- placement

namespace {

// Unchecked like Sub above, and valid only for callbacks of the placement's layout.
Tsubmod_item &Item(TBRAO &b) { return static_cast<Tsubmod_item &>(b); }

void WritePoints(TBRAO &b, TLargeMemoryStream &s) { WriteStreamPointList(s, Item(b).Points); }
void ReadPoints(TBRAO &b, TLargeMemoryStream &s) { ReadStreamPointList(s, Item(b).Points); }
// The first argument is the target, the second the source. The whole list is replaced, not
// extended.
void CopyItemPoints(TBRAO &t, TBRAO &s) { Item(t).Points = Item(s).Points; }

TFieldDesc ItemPointsField()
{
    // The field has no XML name because its XML form is nested; WriteXmlFields and the two XML
    // readers of the class take care of it. The table covers the binary form and copying.
    TFieldDesc d = CustomField(1008, nullptr).Assign();
    d.WriteBinFn = WritePoints;
    d.ReadBinFn = ReadPoints;
    d.CopyFn = CopyItemPoints;
    return d;
}

} // namespace

// The script members only read Bounds, which is not a stored field, so they give 0 until a
// rectangle has been set. Width and Height are plain differences: Left 10 and Right 110 give 100.
// Unlike those of the submodel, the fields here are not marked Equal().
const TClassLayout &Tsubmod_item::StaticLayout()
{
    // The shown flag goes into XML too: a relation hidden in a submodel stays
    // hidden whichever form the model was saved in.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("Tsubmod_item"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 115,
        .XmlTag = QStringLiteral("SUBMODELITEM"),
        .Fields = {
            Field(1000, "SUBMODELID", FieldOf<&Tsubmod_item::SubmodelId>()).Assign(),
            Field(1001, "OBJECTID", FieldOf<&Tsubmod_item::ObjectId>()).Assign(),
            Field(1002, "POSITION", FieldOf<&Tsubmod_item::Position>()).Assign(),
            Field(1003, "OBJECTTYPE", FieldOf<&Tsubmod_item::ObjectType>()).Assign(),
            Field(1004, "COLOR", FieldOf<&Tsubmod_item::Color>()).Assign(),
            Field(1005, "LABELPOSITION", FieldOf<&Tsubmod_item::LabelPosition>()).Assign(),
            Field(1006, "CORRECTION", FieldOf<&Tsubmod_item::Correction>()).Assign(),
            Field(1007, "SHOWN", FieldOf<&Tsubmod_item::Shown>()).Assign(),
            ItemPointsField(),
        },
        .Members = {
            ReadOnlyMember("Left", BRST_INT, [](TBase &b, TVariant &r) { r = Item(b).Bounds.Left; }),
            ReadOnlyMember("Top", BRST_INT, [](TBase &b, TVariant &r) { r = Item(b).Bounds.Top; }),
            ReadOnlyMember("Width", BRST_INT,
                           [](TBase &b, TVariant &r) { r = Item(b).Bounds.Right - Item(b).Bounds.Left; }),
            ReadOnlyMember("Height", BRST_INT,
                           [](TBase &b, TVariant &r) { r = Item(b).Bounds.Bottom - Item(b).Bounds.Top; }),
            ReadOnlyMember("Right", BRST_INT, [](TBase &b, TVariant &r) { r = Item(b).Bounds.Right; }),
            ReadOnlyMember("Bottom", BRST_INT, [](TBase &b, TVariant &r) { r = Item(b).Bounds.Bottom; }),
        },
    };
    return layout;
}

void Tsubmod_item::Assign(const TBase &source)
{
    // Copies what the layout describes. Object is not in the layout and has to follow separately;
    // only the pointer is copied, so both placements refer to the same object. A source of another
    // class leaves Object as it was.
    TBase2::Assign(source);
    if (const auto *s = dynamic_cast<const Tsubmod_item *>(&source))
        Object = s->Object;
}

void Tsubmod_item::WriteXmlFields(QStringList &lines)
{
    // The table's fields come first, then the points, which the table cannot write because their
    // field has no XML name.
    TBase2::WriteXmlFields(lines);
    WriteXmlPointList(lines, Points);
}

void Tsubmod_item::ReadXmlFields(const TXmlElement &element)
{
    TBase2::ReadXmlFields(element);
    // Points are appended, so the placement should start with an empty list; reading into one that
    // already has points would keep the old ones in front.
    ReadXmlPointList(element, Points);
}

void Tsubmod_item::ReadXmlPulled(TXmlPullReader &reader)
{
    // The callback claims an element by returning true. For anything but POINTS it returns false
    // without having moved the reader.
    ReadXmlFieldsPulled(reader, [this](TXmlPullReader &r) { return ReadXmlPointListPulled(r, Points); });
}

bool ReadXmlPointListPulled(TXmlPullReader &reader, QList<QPoint> &points)
{
    // The name is tested before anything is consumed, so the caller can still handle a foreign
    // element itself.
    if (reader.Name() != QLatin1StringView("POINTS"))
        return false;
    while (reader.NextElement()) {
        if (reader.Name() != QLatin1StringView("POINT")) {
            // An unknown child must be passed over whole; otherwise the loop could take the
            // elements inside it for children of POINTS.
            reader.SkipElement();
            continue;
        }
        QPoint point;
        ReadXmlPointPulled(reader, point);
        points << point;
    }
    return true;
}

void WriteXmlPointList(QStringList &lines, const QList<QPoint> &points)
{
    // Placements without bend points leave no trace in the XML, and the readers then simply add
    // nothing.
    if (points.isEmpty())
        return;
    // The points are joined into one string in list order, which is the order the readers restore,
    // and the whole POINTS element becomes a single entry of lines.
    QString value;
    for (const QPoint &p : points)
        value += FormatXmlPoint(u"POINT", p);
    lines << FormatXmlElement(u"POINTS", value);
}

void ReadXmlPointList(const TXmlElement &element, QList<QPoint> &points)
{
    for (const auto &child : element.Children) {
        // Children that are not elements, such as text between the tags, are skipped. Several
        // POINTS elements are all read, one after the other, into the same list.
        if (child->Kind != TXmlElement::xkElement || child->Name != QLatin1String("POINTS"))
            continue;
        for (const auto &p : child->Children) {
            if (p->Kind != TXmlElement::xkElement || p->Name != QLatin1String("POINT"))
                continue;
            QPoint point;
            ReadXmlPoint(*p, point);
            points << point;
        }
    }
}

// ------------------------------------------------------------------- lists

TBase *TList_submodels::NewItem(IModelOwner *model) const { return new TSubmodel(model); }
bool TList_submodels::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TSubmodel>(); }

TBase *TList_submodels::CreateItem()
{
    // The item must be created first, because its name is built from the ID it has then: ID 7
    // gives "Submodel7".
    TBase *item = TListCleared::CreateItem();
    item->SetName(QStringLiteral("Submodel%1").arg(item->ID()));
    return item;
}

TBase *Tlist_submod_items::NewItem(IModelOwner *model) const { return new Tsubmod_item(model); }
bool Tlist_submod_items::ItemsReadSstByTable() const { return ReadsSstByTableOnly<Tsubmod_item>(); }

int Tlist_submod_items::ObjectKey(const TObject *item, qint32 keys[2])
{
    // Only the object ID is the key; the return value says that one of the two slots is filled.
    // The object's kind is not part of it, so users of the index must compare ObjectType
    // themselves.
    keys[0] = static_cast<const Tsubmod_item *>(static_cast<const TBase *>(item))->ObjectId.Filed();
    return 1;
}

std::vector<Tsubmod_item *> Tlist_submod_items::ObjectPlacements(qint32 objectId) const
{
    // Returns the placements in all submodels and of every kind that carry this ID. Callers
    // interested in one kind have to filter the result.
    return m_byObject.Items(*this, objectId);
}

Tsubmod_item *Tlist_submod_items::FindByObject(qint32 objectId, int objectType) const
{
    // The count is taken once, which is right as long as nothing in the loop changes the list. The
    // first placement of the right kind wins, whichever submodel it belongs to.
    for (int i = 0, n = m_byObject.Count(*this, objectId); i < n; ++i) {
        auto *p = m_byObject.At(*this, objectId, i);
        if (p->ObjectType == objectType)
            return p;
    }
    return nullptr;
}

Tsubmod_item *Tlist_submod_items::FindInSubmodel(qint32 objectId, int objectType, qint32 submodelId) const
{
    for (int i = 0, n = m_byObject.Count(*this, objectId); i < n; ++i) {
        auto *p = m_byObject.At(*this, objectId, i);
        // The index narrows the search to one object ID; kind and submodel are compared here. If
        // there were two equal placements, the first would be returned.
        if (p->ObjectType == objectType && p->SubmodelId == submodelId)
            return p;
    }
    return nullptr;
}

void Tlist_submod_items::RemoveByObject(qint32 objectId, int objectType)
{
    // The placements are collected first and deleted together afterwards, since deleting inside
    // the loop would change the list and its index while they are being walked. Placements of
    // another kind with the same ID stay.
    std::vector<TBase *> doomed;
    for (Tsubmod_item *p : m_byObject.Items(*this, objectId))
        if (p->ObjectType == objectType)
            doomed.push_back(p);
    DeleteObjects(std::move(doomed));
}
