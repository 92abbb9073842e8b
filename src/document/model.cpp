/*
 * Builds, copies and tears down the model document and tracks whether it has changes to save. The
 * constructor puts the model in the open-models list and copies its starting values from the
 * settings; the destructor undoes the listing and gives up the file lock. A change runs from
 * SetModified through NoteChange, which counts it, to markChanged, which sets the flag and fires
 * the event. The counter and the number of open edits are shared with TModelEdit.
 */
#include "document/model.h"

#include "document/docsettings.h"
#include "model/errors.h"
#include "model/struct_submodel.h"
#include "model/tools.h"

#include <unistd.h>

// ------------------------------------------------------------ small classes

TModel *TListModels::Model(int index) const { return static_cast<TModel *>(GetItem(index)); }

bool TListModels::Contains(const TModel *model) const { return IndexOf(model) >= 0; }

TBase *TList_poznamky::NewItem(IModelOwner *) const
{
    // Raising here means that a caller asking for a new element never gets a null pointer to
    // handle.
    throw EStreamError(QStringLiteral("Seznam poznámek nemůže obsahovat položky"));
}

// ------------------------------------------------------------------ creation

TModel::TModel(TListModels *openModels, IDocumentSettings *settings)
    : OpenModels(openModels), m_settings(settings ? settings : &documentSettings())
{
    // Joining comes first, as the rest of the program sees a model from its
    // creation on.
    if (OpenModels)
        OpenModels->Add(this);

    FONT = TSubmodel::DefaultFont();
    DfdFont = TSubmodel::DefaultFont();

    // The values are copied once, so a later change of the settings does not reach a model that
    // already exists.
    const TDocumentSettings &s = m_settings->DocumentSettings();
    const TViewDefaults &v = s.View;
    ZOOM = quint8(v.Zoom);  // a model takes the setting's low byte
    // The same cut to one byte applies here, and to DISPLAYLEVEL and SYNCHRONIZATION below: a
    // setting of 300 would be stored as 44.
    DfdZoom = quint8(v.Zoom);
    COLOR = v.Color;
    DfdColor = v.Color;
    DEFAULTINDEPENDENTENTITYCOLOR = s.ColorIndependentEntity;
    DEFAULTDEPENDENTENTITYCOLOR = s.ColorDependentEntity;
    DEFAULTIDENTIFYINGRELATIONCOLOR = s.ColorIdentifyingRelation;
    DEFAULTNONIDENTIFYINGRELATIONCOLOR = s.ColorNonIdentifyingRelation;
    LSHADOW = v.Shadow;
    DISPLAYLEVEL = quint8(v.DisplayLevel);
    DATATYPE = v.PhysicalView;
    LFULLROLENAME = v.FullRoleName;
    DEFAULTALIGNINCOLUMNS = v.AlignInColumns;
    DEFAULTDISPLAYINDEXES = v.DisplayIndexes;
    DEFAULTDISPLAYRELATIONNAMES = v.DisplayRelationNames;
    DEFAULTSYNTAXHIGHLIGHTING = v.SyntaxHighlighting;
    DEFAULTDISPLAYUSERTYPE = v.DisplayUserType;
    DEFAULTSTRAIGHTRELATIONLINES = v.StraightRelationships;
    DEFAULTDISPLAYGRID = v.DisplayGrid;
    DEFAULTSNAPTOGRID = v.SnapToGrid;
    DEFAULTGRIDSIZEX = v.GridSizeX;
    DEFAULTGRIDSIZEY = v.GridSizeY;
    DEFAULTDISPLAYPKINDICATOR = v.DisplayPkIndicator;
    DEFAULTDISPLAYFKINDICATOR = v.DisplayFkIndicator;
    SYNCHRONIZATION = quint8(s.SynchronAtr);
    RULETABLENAME = s.RuleTableName;
    RULECOLNAME = s.RuleColName;
    RULEDICTNAME = s.RuleDictName;
    RULEPKCONSTRAINTNAME = s.RulePkConstraintName;
    SCRIPTFILENAME = s.ScriptFile;
    RtfReportFolder = s.RtfDir;
    HtmlReportFile = s.HtmlFile;
    LockFiles = s.LockFiles;

    ModelGuid = GenerateGuid();
    SecondGuid = GenerateGuid();
    RootProcess.SetName(QStringLiteral("Main process"));
}

TModel::~TModel()
{
    // The handler runs first, while the model is still listed and its lock, proxy and objects are
    // intact.
    if (OnDestroy)
        OnDestroy(*this);
    ReleaseFileLock();
    Proxy.reset();
    if (OpenModels) {
        const int i = OpenModels->IndexOf(this);
        if (i >= 0)
            OpenModels->Delete(i);
    }
    TriggerEditorTree.Clear();
}

// ---------------------------------------------------------------------- copy

void TModel::Assign(const TModel &o)
{
    // The lists are appended to, so copying a model onto itself would have each list read from the
    // one it is growing.
    if (&o == this)
        return;
    DictTypes.CopyFrom(o.DictTypes);
    Entities.CopyFrom(o.Entities);
    Attributes.CopyFrom(o.Attributes);
    Indexes.CopyFrom(o.Indexes);
    IndexItems.CopyFrom(o.IndexItems);
    Submodels.CopyFrom(o.Submodels);
    SubmodelItems.CopyFrom(o.SubmodelItems);
    Relations.CopyFrom(o.Relations);
    TitleItems.CopyFrom(o.TitleItems);
    FreeTexts.CopyFrom(o.FreeTexts);
    NoteList.CopyFrom(o.NoteList);
    DataStores.CopyFrom(o.DataStores);
    Terminators.CopyFrom(o.Terminators);
    Processes.CopyFrom(o.Processes);
    DataFlows.CopyFrom(o.DataFlows);
    UserEdits.CopyFrom(o.UserEdits);
    AlterKeys.CopyFrom(o.AlterKeys);
    AlterKeyItems.CopyFrom(o.AlterKeyItems);
    Triggers.CopyFrom(o.Triggers);
    TextObjects.CopyFrom(o.TextObjects);
    UserRoles.CopyFrom(o.UserRoles);
    UserPermissions.CopyFrom(o.UserPermissions);
    DbUsers.CopyFrom(o.DbUsers);
    UserRoleUsers.CopyFrom(o.UserRoleUsers);
    ToDoItems.CopyFrom(o.ToDoItems);

    TitleBlock.Assign(o.TitleBlock);
    // Unlike the lists above, the messages replace those already here.
    Messages = o.Messages;
    TModel &source = const_cast<TModel &>(o);  // read only; the table addresses fields mutably
    // Only fields flagged ffAssign are taken over; a field added to the layout without the flag
    // keeps this model's value.
    for (const TFieldDesc &field : HeaderLayout().Fields)
        if (field.Flags & ffAssign)
            CopyField(field, *this, source);
}

void TModel::ReleaseFileLock()
{
    // Closing the descriptor drops the advisory lock it holds.
    if (LockHandle >= 0)
        ::close(LockHandle);
    // Resetting the handle makes a second call harmless; the system may reuse the number, and
    // closing it again could hit another file.
    LockHandle = -1;
    LockHeld = false;
}

// ------------------------------------------------------------------- events

void TModel::SetModified(bool value)
{
    if (value)
        NoteChange();
    else
        Changed = false;
}

void TModel::NoteChange()
{
    // The count grows even when the model is already marked changed. With one edit open, two calls
    // add 2 and fire nothing here.
    ++m_changeCount;
    // An open edit marks once, when the whole change is in place, so that
    // the change event never sees a change halfway.
    if (m_openEdits == 0)
        markChanged();
}

void TModel::markChanged()
{
    if (Changed)
        return;
    // The flag is set before the handler runs, so a handler that notes a change itself returns at
    // the check above instead of recursing.
    Changed = true;
    if (OnChange)
        OnChange(*this);
}

void TModel::RedrawDesign()
{
    if (Proxy)
        Proxy->Redraw();
}
