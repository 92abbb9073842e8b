/*
 * Gives the objects of data-flow diagrams their stored form, their registered members and the link
 * between an original and its copies. Each class describes its fields once in a static layout
 * table, with separate orders for binary and XML, and registers getters that read either the
 * object itself or the original found through Source(). That lookup goes through the owning model:
 * ModelList picks the model's list for the class, and without a model it yields null, so a copy
 * falls back on its own values. The lists at the end create and name new items and work out
 * process numbers from the nesting by ProcessId.
 */
#include "structDFD.h"

#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/lists_typed.h"
#include "model/modelowner.h"
#include "model/streamy.h"
#include "model/struct_submodel.h"
#include "model/tools.h"

// ------------------------------------------------------------ common part

TDfdObject *TDfdObject::GetOriginal() const
{
    // An original answers with itself before any list is consulted, so this works without a model
    // too. The const_cast is there because the method is const but hands out a pointer through
    // which callers may change the object.
    if (IsOriginal())
        return const_cast<TDfdObject *>(this);
    // From here on ParentId is not 0. A missing model gives a null list, which ends as nullptr
    // just like an ID that is not found.
    const TDfdList *list = ModelList();
    TDfdObject *o = list ? list->FindById(ParentId) : nullptr;
    // Only an object of the same class can be the original.
    return o && &o->Layout() == &Layout() ? o : nullptr;
}

const TDfdObject &TDfdObject::Source() const
{
    // The lookup goes one step only: if ParentId names an object that is itself a copy, that copy
    // answers and its own ParentId is not followed. The result is a reference to a live object, so
    // it must not be kept past a deletion in the list.
    const TDfdObject *o = GetOriginal();
    return o ? *o : *this;
}

void TDfdObject::RegisterMembers(TMemberRegistrar &reg)
{
    RegisterOwnMembers(reg);
    TBase2::RegisterMembers(reg);
}

void TDfdObject::AddReadOnly(TMemberRegistrar &reg, const char *name, quint8 type,
                             TVariant (*getter)(const TDfdObject &self))
{
    // The getter is a plain function pointer, so the lambdas passed in can capture nothing and
    // must take all they need from the object. The cast is unchecked and relies on members being
    // registered for TDfdObject descendants.
    reg.AddReadOnlyProperty(QString::fromLatin1(name), type,
                            [getter](TBRAO &o, TVariant &r) { r = getter(static_cast<const TDfdObject &>(o)); });
}

namespace {

// As reads the object itself, SourceOf its original. Choosing between them decides whether a copy
// shows its own value or the shared one.
template <class C> const C &As(const TDfdObject &o) { return static_cast<const C &>(o); }
// The unchecked cast holds because GetOriginal compares the addresses of the two layouts. Each
// class has a single static layout, so an equal address means the same class, and the fallback is
// the object itself.
template <class C> const C &SourceOf(const TDfdObject &o) { return static_cast<const C &>(o.Source()); }

TVariant OriginalName(const TDfdObject &o) { return o.Source().Name(); }
// Where an object lies and what it is a copy of belong to the object, so these two never go
// through Source(). Answered from the original, ParentId would be 0 for a copy and hide that it is
// one.
TVariant OwnProcessId(const TDfdObject &o) { return o.ProcessId; }
TVariant OwnParentId(const TDfdObject &o) { return o.ParentId; }

// The objects of one list that lie in the diagram of a process.
int CountInDiagram(const TDfdList *list, qint32 processId)
{
    // The null test sits in the loop condition, so a missing list counts as an empty one and gives
    // 0.
    int n = 0;
    for (int i = 0; list && i < list->Count(); ++i)
        if (list->Item(i)->ProcessId == processId)
            ++n;
    return n;
}

TBase *InDiagramAt(const TDfdList *list, qint32 processId, int index)
{
    // n counts the matches passed so far, and n++ runs only for objects of this diagram, since &&
    // stops at the first false part. With ProcessIds 5, 3, 5 and index 1 for process 5, the first
    // item moves n to 1, the second is skipped and the third is returned.
    int n = 0;
    for (int i = 0; list && index >= 0 && i < list->Count(); ++i) {
        TDfdObject *o = list->Item(i);
        if (o->ProcessId == processId && n++ == index)
            return o;
    }
    // Reached for a negative index, one at or past the count, and a null list. Callers therefore
    // never get a null object back.
    throw BRAO_Exception(QStringLiteral("spatny index %1").arg(index));
}

using TListOf = TDfdList *(IModelOwner::*)() const;

// Registers a count and an indexed item function for one of the model's lists. The list is a
// template argument, so one body serves all four kinds of object and the inner lambda needs no
// capture.
template <TListOf L> void AddContained(TMemberRegistrar &reg, const char *countName, const char *itemName)
{
    // Finds the list anew on each call instead of at registration, because members are registered
    // without regard to which object, and so which model, will be asked later.
    auto list = [](const TBRAO &o) -> TDfdList * {
        IModelOwner *m = static_cast<const TBase &>(o).Model;
        return m ? (m->*L)() : nullptr;
    };
    reg.AddReadOnlyProperty(QString::fromLatin1(countName), BRST_INT, [list](TBRAO &o, TVariant &r) {
        // The process's own ID is compared with the ProcessId of the listed objects, so only
        // direct contents count: what lies in the diagram of a nested process belongs to that
        // process.
        r = CountInDiagram(list(o), static_cast<TBase &>(o).ID());
    });
    // Valid indexes run from 0 to the count minus 1. Without a model the count is 0 and every
    // index raises the exception.
    reg.AddFunctionTyped(QString::fromLatin1(itemName), {BRST_INT}, [list](TBRAO &o, TVariant &r) {
        r = TVariant(InDiagramAt(list(o), static_cast<TBase &>(o).ID(), TBRAO::ParamInteger(1)));
    });
}

// XML of the lowest-level flag: the inverse of the flag.
void WriteLowestLevel(TBRAO &b, TLargeMemoryStream &s) { WriteStreamBoolean(s, static_cast<TProcess &>(b).LowestLevel); }
// The binary form keeps the flag as it is, unlike XML below. Each reader must stay the mirror of
// its own writer, or the flag flips on every save and load.
void ReadLowestLevel(TBRAO &b, TLargeMemoryStream &s) { static_cast<TProcess &>(b).LowestLevel = ReadStreamBoolean(s); }
// A process with LowestLevel true is written as false here, and ReadLowestLevelXml negates that
// back to true.
QString LowestLevelXml(TBRAO &b) { return FormatXmlBoolean(u"LOWESTLEVEL", !static_cast<TProcess &>(b).LowestLevel); }
void ReadLowestLevelXml(TBRAO &b, const TXmlElement &e) { static_cast<TProcess &>(b).LowestLevel = !e.AsBoolean(); }

TFieldDesc LowestLevelField()
{
    // Field supplies the tag, the name and the access used for copying; the four functions set
    // below then take over reading and writing. The XML pair has to be replaced together because
    // both sides negate.
    TFieldDesc d = Field(1004, "LOWESTLEVEL", FieldOf<&TProcess::LowestLevel>()).Assign();
    d.WriteBinFn = WriteLowestLevel;
    d.ReadBinFn = ReadLowestLevel;
    d.WriteXmlFn = LowestLevelXml;
    d.ReadXmlFn = ReadLowestLevelXml;
    return d;
}

// Serves the ModelList methods as their test for a model before they ask it for a list.
IModelOwner *OwnerOf(const TBase &b) { return b.Model; }

} // namespace

// ----------------------------------------------------------------- process

TDfdList *TProcess::ModelList() const { return OwnerOf(*this) ? Model->ProcessList() : nullptr; }

// ProcessNoText has tag 0, no name and no place in either order, so it is marked for copying but
// not stored. SPECIFICATION is the stored name of ProcessLogic. The order of Fields differs from
// both BinaryOrder and XmlOrder, so a new stored field has to be placed in each of them.
const TClassLayout &TProcess::StaticLayout()
{
    // Built on the first call and kept for the life of the program. Its address also serves as the
    // identity of the class in GetOriginal, so it must stay one shared object and not be returned
    // by value.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TProcess"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 126,
        .XmlTag = QStringLiteral("PROCESS"),
        .Fields = {
            Field(1001, "POSITION", FieldOf<&TProcess::Position>()).Assign(),
            Field(1000, "PROCESSID", FieldOf<&TDfdObject::ProcessId>()).Assign(),
            Field(1002, "PARENTID", FieldOf<&TDfdObject::ParentId>()).Assign(),
            Field(1003, "CORRECTION", FieldOf<&TProcess::Correction>()).Assign(),
            LowestLevelField(),
            Field(1005, "SPECIFICATION", FieldOf<&TProcess::ProcessLogic>()).Assign(),
            Field(1006, "DESCRIPTION", FieldOf<&TProcess::Description>()).Assign(),
            Field(1008, "NOTES", FieldOf<&TProcess::Notes>()).Assign(),
            Field(1007, "PROCESSNO", FieldOf<&TProcess::ProcessNo>()).Assign(),
            Field(0, nullptr, FieldOf<&TProcess::ProcessNoText>()).Assign(),
            Field(1009, "COLOR", FieldOf<&TProcess::Color>()).Assign(),
        },
        .BinaryOrder = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1008, 1007, 1009},
        .XmlOrder = {QStringLiteral("PROCESSID"), QStringLiteral("PARENTID"), QStringLiteral("POSITION"),
                     QStringLiteral("CORRECTION"), QStringLiteral("LOWESTLEVEL"), QStringLiteral("DESCRIPTION"),
                     QStringLiteral("NOTES"), QStringLiteral("SPECIFICATION"), QStringLiteral("PROCESSNO"),
                     QStringLiteral("COLOR")},
    };
    return layout;
}

void TProcess::RegisterOwnMembers(TMemberRegistrar &reg)
{
    // A copy shows the original's name, so renaming the original shows on every diagram where it
    // is drawn.
    AddReadOnly(reg, "Name", BRST_STRING, OriginalName);
    // The model's main process has the ID 0 and lies in no diagram.
    AddReadOnly(reg, "ProcessId", BRST_INT, [](const TDfdObject &o) { return TVariant(o.ID() == 0 ? -1 : o.ProcessId); });
    AddReadOnly(reg, "ParentId", BRST_INT, OwnParentId);
    // The text is held as a list of lines and joined for the caller. Description, Specification,
    // LowestLevel and ProcessNo come from the original, while Notes at the end are the copy's own.
    AddReadOnly(reg, "Description", BRST_STRING,
                [](const TDfdObject &o) { return TVariant(LinesToText(SourceOf<TProcess>(o).Description)); });
    AddReadOnly(reg, "Specification", BRST_STRING,
                [](const TDfdObject &o) { return TVariant(LinesToText(SourceOf<TProcess>(o).ProcessLogic)); });
    AddReadOnly(reg, "LowestLevel", BRST_BOOL,
                [](const TDfdObject &o) { return TVariant(SourceOf<TProcess>(o).LowestLevel); });
    // Answers the hierarchical text in ProcessNoText and not the integer ProcessNo, which is only
    // the number within one diagram.
    AddReadOnly(reg, "ProcessNo", BRST_STRING,
                [](const TDfdObject &o) { return TVariant(SourceOf<TProcess>(o).ProcessNoText); });
    // These four match on this object's own ID. Objects lying in an original's diagram carry the
    // original's ID, so they are not found when a copy is asked.
    AddContained<&IModelOwner::ProcessList>(reg, "CountProcesses", "Processes");
    AddContained<&IModelOwner::DataStoreList>(reg, "CountDataStores", "DataStores");
    AddContained<&IModelOwner::TerminatorList>(reg, "CountTerminators", "Terminators");
    AddContained<&IModelOwner::DataFlowList>(reg, "CountDataFlows", "DataFlows");
    AddReadOnly(reg, "Notes", BRST_STRING, [](const TDfdObject &o) { return TVariant(LinesToText(As<TProcess>(o).Notes)); });
}

// Passing both texts in one arg call fills the places in a single pass, so a "%1" inside the
// number or name is left alone. The number "1.2" and the name "Pay" give "1.2 - Pay".
// ProcessNoText is read from this object, not from its original.
QString TProcess::GetNumberAndName() const { return QStringLiteral("%1 - %2").arg(ProcessNoText, Name()); }

// -------------------------------------------------------------- data store

TDfdList *TDataStore::ModelList() const { return OwnerOf(*this) ? Model->DataStoreList() : nullptr; }

const TClassLayout &TDataStore::StaticLayout()
{
    // The skip flag goes into XML too, so that a store read from an XML file
    // is not reported for a missing entity after the user switched that off.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TDataStore"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 127,
        .XmlTag = QStringLiteral("DATASTORE"),
        .Fields = {
            Field(1001, "POSITION", FieldOf<&TDataStore::Position>()).Assign(),
            Field(1000, "PROCESSID", FieldOf<&TDfdObject::ProcessId>()).Assign(),
            Field(1002, "PARENTID", FieldOf<&TDfdObject::ParentId>()).Assign(),
            Field(1003, "ENTITYID", FieldOf<&TDataStore::EntityId>()).Assign(),
            Field(1005, "DESCRIPTION", FieldOf<&TDataStore::Description>()).CData().Assign(),
            Field(1007, "NOTES", FieldOf<&TDataStore::Notes>()).CData().Assign(),
            Field(1006, "SKIPENTITYCHECK", FieldOf<&TDataStore::SkipEntityCheck>()).Assign(),
            Field(1004, "CORRECTION", FieldOf<&TDataStore::Correction>()).Assign(),
            Field(1008, "COLOR", FieldOf<&TDataStore::Color>()).Assign(),
        },
        .BinaryOrder = {1000, 1001, 1002, 1003, 1004, 1005, 1007, 1006, 1008},
        .XmlOrder = {QStringLiteral("PROCESSID"), QStringLiteral("PARENTID"), QStringLiteral("ENTITYID"),
                     QStringLiteral("DESCRIPTION"), QStringLiteral("NOTES"), QStringLiteral("POSITION"),
                     QStringLiteral("CORRECTION"), QStringLiteral("COLOR"), QStringLiteral("SKIPENTITYCHECK")},
    };
    return layout;
}

void TDataStore::RegisterOwnMembers(TMemberRegistrar &reg)
{
    // Name and EntityId come from the original, so all drawings of a store stand for one entity.
    // Description and Notes are read from the object itself and may differ from copy to copy.
    AddReadOnly(reg, "Name", BRST_STRING, OriginalName);
    AddReadOnly(reg, "ProcessId", BRST_INT, OwnProcessId);
    AddReadOnly(reg, "ParentId", BRST_INT, OwnParentId);
    AddReadOnly(reg, "EntityId", BRST_INT, [](const TDfdObject &o) { return TVariant(SourceOf<TDataStore>(o).EntityId); });
    AddReadOnly(reg, "Description", BRST_STRING, [](const TDfdObject &o) { return TVariant(As<TDataStore>(o).Description); });
    // The one member of the diagram classes here that can be written; the others are registered
    // read-only.
    reg.AddProperty(
        QStringLiteral("Notes"), BRST_STRING,
        [](TBRAO &o, TVariant &) {
            auto &s = static_cast<TDataStore &>(o);
            // Writes to the addressed object, so setting the notes of a copy leaves the original's
            // notes unchanged.
            s.Notes = TBRAO::ParamString(1);
            // An object without a model can still take notes; there is just nothing to mark as
            // modified.
            if (s.Model)
                s.Model->SetModified();
        },
        [](TBRAO &o, TVariant &r) { r = static_cast<TDataStore &>(o).Notes; });
}

// -------------------------------------------------------------- terminator

TDfdList *TTerminator::ModelList() const { return OwnerOf(*this) ? Model->TerminatorList() : nullptr; }

// The tags are this class's own: 1003 is CORRECTION here but ENTITYID in a data store. A tag has
// meaning only together with the class it was written for.
const TClassLayout &TTerminator::StaticLayout()
{
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TTerminator"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 128,
        .XmlTag = QStringLiteral("TERMINATOR"),
        .Fields = {
            Field(1001, "POSITION", FieldOf<&TTerminator::Position>()).Assign(),
            Field(1000, "PROCESSID", FieldOf<&TDfdObject::ProcessId>()).Assign(),
            Field(1002, "PARENTID", FieldOf<&TDfdObject::ParentId>()).Assign(),
            Field(1004, "DESCRIPTION", FieldOf<&TTerminator::Description>()).CData().Assign(),
            Field(1005, "NOTES", FieldOf<&TTerminator::Notes>()).CData().Assign(),
            Field(1003, "CORRECTION", FieldOf<&TTerminator::Correction>()).Assign(),
            Field(1006, "COLOR", FieldOf<&TTerminator::Color>()).Assign(),
        },
        .BinaryOrder = {1000, 1001, 1002, 1003, 1004, 1005, 1006},
        .XmlOrder = {QStringLiteral("PROCESSID"), QStringLiteral("PARENTID"), QStringLiteral("DESCRIPTION"),
                     QStringLiteral("NOTES"), QStringLiteral("POSITION"), QStringLiteral("CORRECTION"),
                     QStringLiteral("COLOR")},
    };
    return layout;
}

void TTerminator::RegisterOwnMembers(TMemberRegistrar &reg)
{
    // Only the name is shared with the original; Description and Notes stay with each copy.
    AddReadOnly(reg, "Name", BRST_STRING, OriginalName);
    AddReadOnly(reg, "ProcessId", BRST_INT, OwnProcessId);
    AddReadOnly(reg, "ParentId", BRST_INT, OwnParentId);
    AddReadOnly(reg, "Description", BRST_STRING, [](const TDfdObject &o) { return TVariant(As<TTerminator>(o).Description); });
    AddReadOnly(reg, "Notes", BRST_STRING, [](const TDfdObject &o) { return TVariant(As<TTerminator>(o).Notes); });
}

// --------------------------------------------------------------- data flow

namespace {

TDataFlow &Flow(TBRAO &b) { return static_cast<TDataFlow &>(b); }
void WriteFlowPoints(TBRAO &b, TLargeMemoryStream &s) { WriteStreamPointList(s, Flow(b).Points); }
void ReadFlowPoints(TBRAO &b, TLargeMemoryStream &s) { ReadStreamPointList(s, Flow(b).Points); }
// The first argument is the target and the second the source. The assignment replaces the target's
// whole list, so no earlier points remain.
void CopyFlowPoints(TBRAO &t, TBRAO &s) { Flow(t).Points = Flow(s).Points; }

TFieldDesc FlowPointsField()
{
    // A list of points needs its own functions for writing, reading and copying. The field has no
    // XML name or XML functions because the overrides of WriteXmlFields, ReadXmlFields and
    // ReadXmlPulled handle the points there.
    TFieldDesc d = CustomField(1013, nullptr).Assign();
    d.WriteBinFn = WriteFlowPoints;
    d.ReadBinFn = ReadFlowPoints;
    d.CopyFn = CopyFlowPoints;
    return d;
}

} // namespace

TDfdList *TDataFlow::ModelList() const { return OwnerOf(*this) ? Model->DataFlowList() : nullptr; }

// The kinds of the ends and Type are one-byte members stored as 32-bit integers, so the stored
// width must stay even if the members change. The points, tag 1013, stand last in BinaryOrder and
// are absent from XmlOrder. BinaryOrder is not numeric: 1012 comes before 1011.
const TClassLayout &TDataFlow::StaticLayout()
{
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TDataFlow"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 131,
        .XmlTag = QStringLiteral("DATAFLOW"),
        .Fields = {
            Field(1000, "FROMID", FieldOf<&TDataFlow::FromId>()).Assign(),
            Field(1001, "TOID", FieldOf<&TDataFlow::ToId>()).Assign(),
            Field(1002, "FROMOBJTYPE", FieldOf<&TDataFlow::FromObjType>()).StoredAs(ftInt32).Assign(),
            Field(1003, "TOOBJTYPE", FieldOf<&TDataFlow::ToObjType>()).StoredAs(ftInt32).Assign(),
            Field(1004, "PROCESSID", FieldOf<&TDfdObject::ProcessId>()).Assign(),
            Field(1005, "FROMPOSITION", FieldOf<&TDataFlow::FromPosition>()).Assign(),
            Field(1006, "TOPOSITION", FieldOf<&TDataFlow::ToPosition>()).Assign(),
            Field(1007, "PARENTID", FieldOf<&TDfdObject::ParentId>()).Assign(),
            Field(1008, "CORRECTION", FieldOf<&TDataFlow::Correction>()).Assign(),
            Field(1009, "TYPE", FieldOf<&TDataFlow::Type>()).StoredAs(ftInt32).Assign(),
            Field(1010, "DESCRIPTION", FieldOf<&TDataFlow::Description>()).CData().Assign(),
            Field(1011, "NOTES", FieldOf<&TDataFlow::Notes>()).CData().Assign(),
            Field(1012, "COLOR", FieldOf<&TDataFlow::Color>()).Assign(),
            FlowPointsField(),
        },
        .BinaryOrder = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1012, 1011, 1013},
        .XmlOrder = {QStringLiteral("PROCESSID"), QStringLiteral("PARENTID"), QStringLiteral("FROMID"),
                     QStringLiteral("FROMOBJTYPE"), QStringLiteral("TOID"), QStringLiteral("TOOBJTYPE"),
                     QStringLiteral("TYPE"), QStringLiteral("DESCRIPTION"), QStringLiteral("NOTES"),
                     QStringLiteral("FROMPOSITION"), QStringLiteral("TOPOSITION"), QStringLiteral("CORRECTION"),
                     QStringLiteral("COLOR")},
    };
    return layout;
}

void TDataFlow::RegisterOwnMembers(TMemberRegistrar &reg)
{
    AddReadOnly(reg, "ID", BRST_INT, [](const TDfdObject &o) { return TVariant(o.ID()); });
    AddReadOnly(reg, "Name", BRST_STRING, OriginalName);
    AddReadOnly(reg, "ProcessId", BRST_INT, OwnProcessId);
    AddReadOnly(reg, "ParentId", BRST_INT, OwnParentId);
    // Type is shared with the original, but the ends below are read from the flow itself, since a
    // copy on another diagram may join other objects. The conversion to int turns the one-byte
    // value into the integer the member is declared to give.
    AddReadOnly(reg, "Type", BRST_INT, [](const TDfdObject &o) { return TVariant(int(SourceOf<TDataFlow>(o).Type)); });
    AddReadOnly(reg, "FromId", BRST_INT, [](const TDfdObject &o) { return TVariant(As<TDataFlow>(o).FromId); });
    AddReadOnly(reg, "ToId", BRST_INT, [](const TDfdObject &o) { return TVariant(As<TDataFlow>(o).ToId); });
    AddReadOnly(reg, "FromObjType", BRST_INT,
                [](const TDfdObject &o) { return TVariant(int(As<TDataFlow>(o).FromObjType)); });
    AddReadOnly(reg, "ToObjType", BRST_INT, [](const TDfdObject &o) { return TVariant(int(As<TDataFlow>(o).ToObjType)); });
    AddReadOnly(reg, "Description", BRST_STRING, [](const TDfdObject &o) { return TVariant(As<TDataFlow>(o).Description); });
    AddReadOnly(reg, "Notes", BRST_STRING, [](const TDfdObject &o) { return TVariant(As<TDataFlow>(o).Notes); });
}

void TDataFlow::DetachFrom()
{
    // Kind and ID are cleared together, because an ID means something only along with its kind:
    // each kind has its own list. FromPosition then gives the free start a place. Points is left
    // as it was.
    FromObjType = dkNone;
    FromId = 0;
    FromPosition = RandomDiagramPoint();
}

void TDataFlow::DetachTo()
{
    // The mirror of DetachFrom for the other end; the start of the flow is not touched, so a flow
    // can be free at one end or at both.
    ToObjType = dkNone;
    ToId = 0;
    ToPosition = RandomDiagramPoint();
}

void TDataFlow::WriteXmlFields(QStringList &lines)
{
    // The ordinary fields go first and the points are appended to the same lines. Without this
    // override they would be missing from XML, as the layout has no XML name for them.
    TDfdObject::WriteXmlFields(lines);
    WriteXmlPointList(lines, Points);
}

void TDataFlow::ReadXmlFields(const TXmlElement &element)
{
    // Reads what WriteXmlFields wrote, in two lookups on the same element: the fields of the
    // layout, then the points.
    TDfdObject::ReadXmlFields(element);
    ReadXmlPointList(element, Points);
}

void TDataFlow::ReadXmlPulled(TXmlPullReader &reader)
{
    // A pull reader moves forward through its input, so the points cannot be fetched in a second
    // step as in ReadXmlFields. They are read by a callback during the one pass, and its result
    // tells the caller how that went.
    ReadXmlFieldsPulled(reader, [this](TXmlPullReader &r) { return ReadXmlPointListPulled(r, Points); });
}

// ------------------------------------------------------------------- lists

namespace {

// The list's new item, named from a pattern with its new ID, then added.
template <class L> typename L::ItemType *AddNamed(L &list, const char *pattern)
{
    // The item must exist first because its ID goes into the name, and it is named before Add so
    // that it enters the list complete. With the pattern "Flow%1" and the ID 12 the name is
    // "Flow12".
    auto *item = list.CreateNewItem();
    item->SetName(QString::fromLatin1(pattern).arg(item->ID()));
    list.Add(item);
    return item;
}

} // namespace

TBase *TList_DataStore::NewItem(IModelOwner *model) const { return new TDataStore(model); }
bool TList_DataStore::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TDataStore>(); }
TBase *TList_DataStore::AddNew() { return AddNamed(*this, "DataStore%1"); }

TBase *TList_Terminator::NewItem(IModelOwner *model) const { return new TTerminator(model); }
bool TList_Terminator::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TTerminator>(); }
TBase *TList_Terminator::AddNew() { return AddNamed(*this, "Terminator%1"); }

TBase *TList_DataFlow::NewItem(IModelOwner *model) const { return new TDataFlow(model); }
bool TList_DataFlow::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TDataFlow>(); }
TBase *TList_DataFlow::AddNew() { return AddNamed(*this, "Flow%1"); }

TBase *TList_Proces::NewItem(IModelOwner *model) const { return new TProcess(model); }
bool TList_Proces::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TProcess>(); }

TBase *TList_Proces::AddNew()
{
    // AddNamed returns the list's own item type, so the process can be adjusted here without a
    // cast.
    TProcess *item = AddNamed(*this, "Process%1");
    // The model decides whether new processes start as elementary. Without a model the flag keeps
    // its initial value, false.
    if (Model)
        item->LowestLevel = Model->DefaultProcessMinispec();
    return item;
}

QString TList_Proces::GetProcessNumber(qint32 processId) const
{
    // The callback answers for one level: the number of a process and the process that encloses
    // it. For process 7 with number 2 inside process 4 it gives 2 and 4. An unknown ID returns
    // false and leaves both outputs untouched.
    return ProcessNumber(processId, [this](qint32 id, qint32 &number, qint32 &parentId) {
        const auto *p = FindById(id);
        if (!p)
            return false;
        number = p->ProcessNo;
        // The parent meant here is the process whose diagram holds this one, so it is ProcessId.
        // ParentId would name the original of a copy instead.
        parentId = p->ProcessId;
        return true;
    });
}

int TList_Proces::NextProcessNo(qint32 parentProcessId) const
{
    // Keeps an empty diagram apart from one whose highest number is 0 or below. Without it, a
    // diagram holding only -3 would give 1 instead of -2.
    bool any = false;
    qint32 highest = 0;
    for (int i = 0; i < Count(); ++i) {
        const auto *p = Item(i);
        // Copies are passed over, so drawing a process again uses up no number.
        if (!p->IsOriginal() || p->ProcessId != parentProcessId)
            continue;
        if (!any || p->ProcessNo > highest)
            highest = p->ProcessNo;
        any = true;
    }
    // Continues after the highest number and does not fill gaps: 1, 4 and 2 give 5. A diagram
    // without originals starts at 1.
    return any ? highest + 1 : 1;
}
