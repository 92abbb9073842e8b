// The model as scripts see it through "Model": its registered members in
// the order scripts list them (dispatch ID = position + 1001), the
// automation face's members under their fixed IDs, and the model's own user
// variables as members of their own.
#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "document/versionlist.h"
#include "document/model_edit.h"
#include "document/model_face.h"
#include "document/script_text.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/struct_templates.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"

namespace {

// The cast is unchecked. It holds because the members that use it are registered by
// TModel::RegisterMembers, so the object they are called on is a model. Registering one of these
// lambdas for another class would break that.
TModel &Self(TBRAO &o) { return static_cast<TModel &>(o); }

// The text shows the valid range as 0 to count - 1: index 5 of 3 items reads "5 mimo rozsah 0..2",
// and an empty list reads "0..-1". Callers rely on this not returning, because they read the item
// right after the check.
[[noreturn]] void RaiseIndex(int index, int count)
{
    throw BRAO_Exception(QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(count - 1));
}

// A list the model reaches; null where it has none (no bound definition,
// no definition files), which scripts see as an empty list.
using ListOf = const TListCleared *(*)(TModel &);

// The definition is asked for again on each call and its list is not kept, so a script sees the
// definition the settings hold at that moment. Null is passed on for CountOf to turn into zero.
const TListCleared *SystemTemplates(TModel &m)
{
    const tlist_sady *d = m.Settings().Definitions();
    return d ? &d->Templates : nullptr;
}

const TListCleared *UdfSystemTemplates(TModel &m)
{
    const TCustomList_Sady *c = m.Settings().CustomDefinitions();
    return c ? &c->Templates : nullptr;
}

const TListCleared *UdfDatabaseTemplates(TModel &m)
{
    const TCustomModelDef *c = m.GetCustomModelDef();
    return c ? &c->Templates : nullptr;
}

// The zero for a null list is what protects the readers by position: with a count of 0 every index
// fails the range check before the list is dereferenced.
int CountOf(const TListCleared *list) { return list ? list->Count() : 0; }

// The collections read by position, in the order of their members.  A
// kind-filtered collection reads the trigger list; the processes begin with
// the root process.
enum class Source : quint8 { Plain, Kind, Processes };

// One row makes two script members, the count and the item by position, registered next to each
// other. The order of the rows is therefore part of the dispatch IDs: a row put in the middle
// moves the IDs of everything registered after it by two.
struct Collection
{
    const char *count;
    const char *byPosition;
    Source source;
    // Null in the rows of source Kind, which read the trigger list through OfKind. CollectionCount
    // and CollectionItem must have returned for those rows before they call this pointer.
    ListOf list;
    // Compared with the TYPE of each trigger object when the source is Kind; the other rows carry
    // 0 and it is not read for them.
    quint8 kind;
};

// The table has static storage, and the lambdas in RegisterScriptMembers keep references to its
// rows. Those references would dangle if it were made a local of that function. Rows that go
// through Definition answer null while no definition is bound.
const Collection kCollections[] = {
    {"CountEntities", "Entities", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.Entities; }, 0},
    {"CountAttributes", "Attributes", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.Attributes; }, 0},
    {"CountDataTypes", "DataTypes", Source::Plain, [](TModel &m) -> const TListCleared * { return m.Definition ? &m.Definition->DataTypes : nullptr; }, 0},
    {"CountDictTypes", "DictTypes", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.DictTypes; }, 0},
    {"CountRelations", "Relations", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.Relations; }, 0},
    {"CountIndexes", "Indexes", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.Indexes; }, 0},
    {"CountIndexItems", "IndexItems", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.IndexItems; }, 0},
    {"CountTriggers", "Triggers", Source::Kind, nullptr, TTrigger::tTypeTrig},
    {"CountTextObjects", "TextObjects", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.TextObjects; }, 0},
    {"CountTextObjectTypes", "TextObjectTypes", Source::Plain, [](TModel &m) -> const TListCleared * { return m.Definition ? &m.Definition->TextObjectTypes : nullptr; }, 0},
    {"CountProcedures", "Procedures", Source::Kind, nullptr, TTrigger::tTypeProc},
    {"CountViews", "Views", Source::Kind, nullptr, TTrigger::tTypeView},
    {"CountModelTemplates", "ModelTemplates", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.Templates; }, 0},
    {"CountSystemTemplates", "SystemTemplates", Source::Plain, SystemTemplates, 0},
    {"CountUdfSystemTemplates", "UdfSystemTemplates", Source::Plain, UdfSystemTemplates, 0},
    {"CountDatabaseTemplates", "DatabaseTemplates", Source::Plain, [](TModel &m) -> const TListCleared * { return m.Definition ? &m.Definition->Templates : nullptr; }, 0},
    {"CountUdfDatabaseTemplates", "UdfDatabaseTemplates", Source::Plain, UdfDatabaseTemplates, 0},
    {"CountAlterKeys", "AlterKeys", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.AlterKeys; }, 0},
    {"CountAlterKeyItems", "AlterKeyItems", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.AlterKeyItems; }, 0},
    {"CountUserRoles", "UserRoles", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.UserRoles; }, 0},
    {"CountUserPermiss", "UserPermiss", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.UserPermissions; }, 0},
    {"CountUsers", "Users", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.DbUsers; }, 0},
    {"CountUserRoleUsers", "UserRoleUsers", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.UserRoleUsers; }, 0},
    {"CountProcesses", "Processes", Source::Processes, [](TModel &m) -> const TListCleared * { return &m.Processes; }, 0},
    {"CountDataStores", "DataStores", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.DataStores; }, 0},
    {"CountTerminators", "Terminators", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.Terminators; }, 0},
    {"CountDataFlows", "DataFlows", Source::Plain, [](TModel &m) -> const TListCleared * { return &m.DataFlows; }, 0},
};

// The collections read by ID.
struct ById
{
    const char *name;
    ListOf list;
};

// The null list of GetProcess marks the processes, whose root is kept outside the list. GetTrigger
// searches the whole trigger list without looking at the kind, so it also finds a view or a
// procedure by its ID, while GetView and GetProcedure check the kind.
const ById kById[] = {
    {"GetEntity", [](TModel &m) -> const TListCleared * { return &m.Entities; }},
    {"GetAttribute", [](TModel &m) -> const TListCleared * { return &m.Attributes; }},
    {"GetDataType", [](TModel &m) -> const TListCleared * { return m.Definition ? &m.Definition->DataTypes : nullptr; }},
    {"GetDictType", [](TModel &m) -> const TListCleared * { return &m.DictTypes; }},
    {"GetRelation", [](TModel &m) -> const TListCleared * { return &m.Relations; }},
    {"GetIndex", [](TModel &m) -> const TListCleared * { return &m.Indexes; }},
    {"GetIndexItem", [](TModel &m) -> const TListCleared * { return &m.IndexItems; }},
    {"GetTrigger", [](TModel &m) -> const TListCleared * { return &m.Triggers; }},
    {"GetModelTemplate", [](TModel &m) -> const TListCleared * { return &m.Templates; }},
    {"GetAlterKey", [](TModel &m) -> const TListCleared * { return &m.AlterKeys; }},
    {"GetAlterKeyItem", [](TModel &m) -> const TListCleared * { return &m.AlterKeyItems; }},
    {"GetUserRole", [](TModel &m) -> const TListCleared * { return &m.UserRoles; }},
    {"GetUserPermiss", [](TModel &m) -> const TListCleared * { return &m.UserPermissions; }},
    {"GetUser", [](TModel &m) -> const TListCleared * { return &m.DbUsers; }},
    {"GetUserRoleUser", [](TModel &m) -> const TListCleared * { return &m.UserRoleUsers; }},
    {"GetProcess", nullptr},
    {"GetDataStore", [](TModel &m) -> const TListCleared * { return &m.DataStores; }},
    {"GetTerminator", [](TModel &m) -> const TListCleared * { return &m.Terminators; }},
    {"GetDataFlow", [](TModel &m) -> const TListCleared * { return &m.DataFlows; }},
};

// Positions count within the kind, in list order. With a trigger, a view and a trigger in the
// list, the triggers number two, and position 1 is the third object of the list. The vector is
// built anew for each call, so an object a script has just added is counted in the next one.
std::vector<TTrigger *> OfKind(const TModel &m, quint8 kind)
{
    std::vector<TTrigger *> out;
    for (int i = 0; i < m.Triggers.Count(); ++i)
        if (TTrigger *t = m.Triggers.Item(i); t->TYPE == kind)
            out.push_back(t);
    return out;
}

// The processes count one more than their list because the root process stands before it: two
// listed processes give 3, at positions 0 to 2. This must agree with the positions CollectionItem
// accepts, or a script's loop would miss the last process or run past it.
int CollectionCount(TModel &m, const Collection &c)
{
    switch (c.source) {
    case Source::Kind: return int(OfKind(m, c.kind).size());
    case Source::Processes: return m.Processes.Count() + 1;
    case Source::Plain: break;
    }
    return CountOf(c.list(m));
}

// Raises an index error for a position out of range and does not answer null. Count and item are
// worked out separately, so a script that removes objects between the two calls can meet that
// error.
TBRAO *CollectionItem(TModel &m, const Collection &c, int i)
{
    switch (c.source) {
    case Source::Kind: {
        const auto objects = OfKind(m, c.kind);
        if (i < 0 || i >= int(objects.size()))
            RaiseIndex(i, int(objects.size()));
        return objects[size_t(i)];
    }
    case Source::Processes:
        // The root is a member of the model and not of Processes, so it is answered before the
        // shift by one. With two listed processes, position 2 reads GetBase(1) and position 3 is
        // refused.
        if (i == 0)
            return &m.RootProcess;
        // The range shown is the whole valid one, the root included.
        if (i < 0 || i - 1 >= m.Processes.Count())
            RaiseIndex(i, m.Processes.Count() + 1);
        return m.Processes.GetBase(i - 1);
    case Source::Plain: break;
    }
    // May be null here, as when no definition is bound. The count is then 0 and the check below
    // raises for any index, so the last line is reached with a real list.
    const TListCleared *list = c.list(m);
    const int count = CountOf(list);
    if (i < 0 || i >= count)
        RaiseIndex(i, count);
    return list->GetBase(i);
}

using scripttext::LinesText;
using scripttext::TextLines;

// A setter of saved data: marks the model when the value changed.
template <class Field, class Value>
void Store(TModel &m, Field &field, const Value &value)
{
    // The edit compares and stores through Set, and Commit closes it. The value has been read from
    // the parameters and converted before this function is entered, so a conversion that throws
    // leaves no edit open. The field has to belong to the model passed in, since that is the one
    // marked.
    TModelEdit edit(m);
    edit.Set(field, value);
    edit.Commit();
}

// The pointer to member is captured by value, so one pair of lambdas serves every text of the
// title block. In the setter the new value arrives as parameter 1, as for the other script
// properties here.
void AddTextProperty(TMemberRegistrar &reg, const char *name, QString TRazitko::*field)
{
    reg.AddProperty(
        QString::fromLatin1(name), BRST_STRING,
        [field](TBRAO &o, TVariant &) { Store(Self(o), Self(o).TitleBlock.*field, TBRAO::ParamString(1)); },
        [field](TBRAO &o, TVariant &r) { r = Self(o).TitleBlock.*field; });
}

// Dates cross to scripts as plain doubles in both directions; the declared type BRST_DATE is what
// tells the caller to read the number as a date.
void AddDateProperty(TMemberRegistrar &reg, const char *name, TDateTime TRazitko::*field)
{
    reg.AddProperty(
        QString::fromLatin1(name), BRST_DATE,
        [field](TBRAO &o, TVariant &) { Store(Self(o), Self(o).TitleBlock.*field, TDateTime(TBRAO::ParamDouble(1))); },
        [field](TBRAO &o, TVariant &r) { r = TVariant(double(Self(o).TitleBlock.*field)); });
}

// Takes a function and not a pointer to member, because the lists live in different objects: Notes
// is in the title block, ScriptBefore and ScriptAfter in the model itself. A script sees the whole
// list as one text, and setting that text replaces all the lines.
void AddLinesProperty(TMemberRegistrar &reg, const char *name, QStringList &(*lines)(TModel &))
{
    reg.AddProperty(
        QString::fromLatin1(name), BRST_STRING,
        [lines](TBRAO &o, TVariant &) { Store(Self(o), lines(Self(o)), TextLines(TBRAO::ParamString(1))); },
        [lines](TBRAO &o, TVariant &r) { r = LinesText(lines(Self(o))); });
}

// A model variable set from a script: marks the model when it was added or
// its value changed.
template <class Set>
void SetVariable(TModel &m, Set set)
{
    const QString name = TBRAO::ParamString(1);
    // Whether the variable existed is kept apart from its old value. A new variable set to an
    // empty text has the same value before and after, and without the flag its addition would not
    // mark the model.
    const TVariable *v = m.UserVars.FindVariable(name);
    const bool existed = v != nullptr;
    // A copy of the text, since the setter writes to the variable this pointer leads to and the
    // comparison below needs the value from before.
    const QString before = v ? v->Value : QString();
    set(name);
    // Looked up again because the setter may have added the variable. If it still cannot be found,
    // the model is marked as changed rather than left unmarked.
    v = m.UserVars.FindVariable(name);
    if (!existed || !v || v->Value != before)
        m.NoteChange();
}

// Hands the index back unchanged, so that the check can stand inside the call that reads the
// variable. Variable() is then reached with a valid position.
int CheckedVariable(TModel &m, int i)
{
    // The objects as they are: their text form is not read first.
    const int count = m.UserVars.Count();
    if (i < 0 || i >= count)
        RaiseIndex(i, count);
    return i;
}

// A new object of a list, its kind set before the change is marked.
template <class T, class List, class Init>
TBRAO *AddObject(TModel &m, List &list, Init init)
{
    // The order matters: the object is added, given its kind, and then the edit is touched and
    // committed, so the change is marked on an object that is already complete. Touch is needed
    // because no field goes through Set here. T must be the item class of the list, as the cast is
    // unchecked.
    TModelEdit edit(m);
    T *object = static_cast<T *>(list.AddNew());
    init(*object);
    edit.Touch();
    edit.Commit();
    return object;
}

// Levels Model (0) and Generator (1).
constexpr quint32 kModelUserEditorLevels = 1u | 2u;

// The members get their dispatch IDs from the order of these calls, so the order is part of the
// interface: moving or inserting a registration renumbers the ones behind it. The helpers such as
// AddTextProperty each take one place too.
void RegisterScriptMembers(TMemberRegistrar &reg)
{
    for (const Collection &c : kCollections) {
        // The row is captured by reference, which works because the table outlives the
        // registration.
        reg.AddReadOnlyProperty(QString::fromLatin1(c.count), BRST_INT,
                                [&c](TBRAO &o, TVariant &r) { r = TVariant(CollectionCount(Self(o), c)); });
        reg.AddFunctionTyped(QString::fromLatin1(c.byPosition), {BRST_INT}, [&c](TBRAO &o, TVariant &r) {
            r = TBRAO::GetDispatch(CollectionItem(Self(o), c, TBRAO::ParamInteger(1)));
        });
    }
    for (const ById &b : kById) {
        const ListOf list = b.list;
        reg.AddFunctionTyped(QString::fromLatin1(b.name), {BRST_INT}, [list](TBRAO &o, TVariant &r) {
            TModel &m = Self(o);
            const qint32 id = TBRAO::ParamInteger(1);
            // This test has to come before the list function is called, as the pointer is null for
            // the processes.
            if (!list) {  // the processes: ID 0 is the root
                if (id == 0) {
                    r = TBRAO::GetDispatch(&m.RootProcess);
                    return;
                }
                m.Processes.GetDispatchById(id, r);
                return;
            }
            // A collection without a list, such as the data types when no definition is bound,
            // falls through to the error below instead of answering an empty object.
            if (const TListCleared *l = list(m)) {
                l->GetDispatchById(id, r);
                return;
            }
            // The result is emptied before the exception, so a caller that looks at it in spite of
            // the error finds no object there.
            r = TVariant();
            throw BRAO_Exception(QStringLiteral("Id %1 mimo rozsah").arg(id));
        });
    }

    // Not saved with the model: setting it marks nothing.
    reg.AddProperty(
        QStringLiteral("ReadOnly"), BRST_BOOL, [](TBRAO &o, TVariant &) { Self(o).ReadOnly = TBRAO::ParamBoolean(1); },
        [](TBRAO &o, TVariant &r) { r = Self(o).ReadOnly; });
    reg.AddReadOnlyProperty(QStringLiteral("CountSubmodels"), BRST_INT,
                            [](TBRAO &o, TVariant &r) { r = Self(o).Submodels.Count(); });
    reg.AddFunctionTyped(QStringLiteral("Submodels"), {BRST_INT}, [](TBRAO &o, TVariant &r) {
        TModel &m = Self(o);
        const int i = TBRAO::ParamInteger(1);
        // Checked before the list is read; a negative position is refused as well.
        if (i < 0 || i >= m.Submodels.Count())
            RaiseIndex(i, m.Submodels.Count());
        r = TBRAO::GetDispatch(m.Submodels.GetBase(i));
    });
    AddTextProperty(reg, "ProjectName", &TRazitko::Project);
    AddTextProperty(reg, "ModelName", &TRazitko::ModelName);
    AddTextProperty(reg, "Author", &TRazitko::Author);
    AddTextProperty(reg, "Company", &TRazitko::Company);
    AddTextProperty(reg, "Version", &TRazitko::Version);
    AddDateProperty(reg, "Created", &TRazitko::Created);
    AddDateProperty(reg, "Modified", &TRazitko::Modified);
    AddLinesProperty(reg, "Notes", [](TModel &m) -> QStringList & { return m.TitleBlock.Description; });
    reg.AddReadOnlyProperty(QStringLiteral("DatabaseId"), BRST_INT,
                            [](TBRAO &o, TVariant &r) { r = Self(o).DATABASEID; });
    // The window shows the submodel and the level: without one there is
    // nothing to show, and a script is told so rather than left believing
    // it switched something.
    reg.AddProperty(
        QStringLiteral("CurrentSubmodelId"), BRST_INT,
        [](TBRAO &o, TVariant &) {
            // A missing proxy and a false from ShowSubmodel raise the same error. The proxy is
            // tested first, since a model without a window may have none to call.
            TModel &m = Self(o);
            if (!m.Proxy || !m.Proxy->ShowSubmodel(TBRAO::ParamInteger(1)))
                throw BRAO_Exception(QStringLiteral("Model nemá otevřené okno"));
        },
        [](TBRAO &o, TVariant &r) { r = Self(o).IDSUBMOD; });
    reg.AddProperty(
        QStringLiteral("CurrentProcessId"), BRST_INT,
        [](TBRAO &o, TVariant &) {
            TModel &m = Self(o);
            // The window is tested before the ID, so without one the script gets the error
            // whatever ID it passes. With a window, an unknown ID or that of a lowest-level
            // process leaves the shown level as it is and raises nothing.
            if (!m.Proxy || !m.Proxy->HasWindow())
                throw BRAO_Exception(QStringLiteral("Model nemá otevřené okno"));
            const qint32 id = TBRAO::ParamInteger(1);
            // ID 0 means the root level. It skips the lookup because the root process is not in
            // the list and would be taken for an unknown process.
            if (id != 0) {
                // A lowest-level process has no level of its own to show.
                const auto *p = static_cast<const TProcess *>(m.Processes.FindById(id));
                if (!p || p->LowestLevel)
                    return;
            }
            m.Proxy->ShowProcessLevel(id);
        },
        [](TBRAO &o, TVariant &r) {
            TModel &m = Self(o);
            // Filled by ShownProcessLevel and handed to the script when that call succeeds;
            // otherwise the getter raises, so this starting 0 cannot be mistaken for the root
            // level.
            qint32 id = 0;
            if (!m.Proxy || !m.Proxy->ShownProcessLevel(id))
                throw BRAO_Exception(QStringLiteral("Model nemá otevřené okno"));
            r = id;
        });
    // The count and UserEditors use the same level mask, so the positions 0 to count - 1 of one
    // are those the other accepts.
    reg.AddReadOnlyProperty(QStringLiteral("CountUserEditors"), BRST_INT,
                            [](TBRAO &o, TVariant &r) { r = Self(o).CountUserEdits(kModelUserEditorLevels); });
    reg.AddFunctionTyped(QStringLiteral("UserEditors"), {BRST_INT}, [](TBRAO &o, TVariant &r) {
        TModel &m = Self(o);
        const int i = TBRAO::ParamInteger(1);
        // There is no range check before the call: a null answer is the sign of a bad position,
        // and the editors are counted just for the error text.
        TBase *editor = m.FindUserEdit(kModelUserEditorLevels, i);
        if (!editor)
            RaiseIndex(i, m.CountUserEdits(kModelUserEditorLevels));
        r = TBRAO::GetDispatch(editor);
    });
    reg.AddReadOnlyProperty(QStringLiteral("CountUserVariables"), BRST_INT,
                            [](TBRAO &o, TVariant &r) { r = Self(o).UserVars.Count(); });
    reg.AddFunctionTyped(QStringLiteral("UserVariableName"), {BRST_INT}, [](TBRAO &o, TVariant &r) {
        TModel &m = Self(o);
        r = m.UserVars.Variable(CheckedVariable(m, TBRAO::ParamInteger(1)))->Name;
    });
    reg.AddFunctionTyped(QStringLiteral("UserVariableType"), {BRST_INT}, [](TBRAO &o, TVariant &r) {
        TModel &m = Self(o);
        // The kind of the variable goes to scripts as the plain number of the enumeration, so
        // renumbering its values would change what existing scripts compare with.
        r = int(m.UserVars.Variable(CheckedVariable(m, TBRAO::ParamInteger(1)))->VarType);
    });
    reg.AddFunctionTyped(QStringLiteral("GetUserVariable"), {BRST_STRING},
                         [](TBRAO &o, TVariant &r) { r = Self(o).UserVars.GetString(TBRAO::ParamString(1)); });
    // The three registrations of this name differ in the type of the second parameter. All go
    // through SetVariable, which reads the name and the old value first and then runs the lambda
    // that reads parameter 2 and stores it.
    reg.AddProcedureTyped(QStringLiteral("SetUserVariable"), {BRST_STRING, BRST_STRING}, [](TBRAO &o, TVariant &) {
        TModel &m = Self(o);
        SetVariable(m, [&](const QString &n) { m.UserVars.SetString(n, TBRAO::ParamString(2)); });
    });
    reg.AddProcedureTyped(QStringLiteral("SetUserVariable"), {BRST_STRING, BRST_BOOL}, [](TBRAO &o, TVariant &) {
        TModel &m = Self(o);
        SetVariable(m, [&](const QString &n) { m.UserVars.SetBoolean(n, TBRAO::ParamBoolean(2)); });
    });
    reg.AddProcedureTyped(QStringLiteral("SetUserVariable"), {BRST_STRING, BRST_INT}, [](TBRAO &o, TVariant &) {
        TModel &m = Self(o);
        SetVariable(m, [&](const QString &n) { m.UserVars.SetInteger(n, TBRAO::ParamInteger(2)); });
    });
    reg.AddProperty(
        QStringLiteral("SQLScriptFileName"), BRST_STRING,
        [](TBRAO &o, TVariant &) { Store(Self(o), Self(o).SCRIPTFILENAME, TBRAO::ParamString(1)); },
        [](TBRAO &o, TVariant &r) { r = Self(o).SCRIPTFILENAME; });
    const std::pair<const char *, quint8> codeKinds[] = {
        {"AddTrigger", TTrigger::tTypeTrig}, {"AddProcedure", TTrigger::tTypeProc}, {"AddView", TTrigger::tTypeView}};
    for (const auto &[name, kind] : codeKinds) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        // It is captured by value, as the array of names and kinds ends with this function.
        const quint8 k = kind;
        reg.AddFunction(QString::fromLatin1(name), [k](TBRAO &o, TVariant &r) {
            TModel &m = Self(o);
            // AddObject sets TYPE before it marks the change. The kind decides at once which
            // collection shows the object: one added by AddView is counted in CountViews and not
            // in CountTriggers.
            r = TBRAO::GetDispatch(AddObject<TTrigger>(m, m.Triggers, [k](TTrigger &t) { t.TYPE = k; }));
        });
    }
    reg.AddFunctionTyped(QStringLiteral("AddTextObject"), {BRST_INT}, [](TBRAO &o, TVariant &r) {
        TModel &m = Self(o);
        const qint32 type = TBRAO::ParamInteger(1);
        r = TBRAO::GetDispatch(AddObject<TTextObject>(m, m.TextObjects, [type](TTextObject &t) { t.TYPE = type; }));
    });
    AddLinesProperty(reg, "ScriptBefore", [](TModel &m) -> QStringList & { return m.SCRIPTBEFORE; });
    AddLinesProperty(reg, "ScriptAfter", [](TModel &m) -> QStringList & { return m.SCRIPTAFTER; });
    reg.AddReadOnlyProperty(QStringLiteral("CountToDoItems"), BRST_INT,
                            [](TBRAO &o, TVariant &r) { r = Self(o).ToDoItems.Count(); });
    reg.AddFunctionTyped(QStringLiteral("ToDoItems"), {BRST_INT}, [](TBRAO &o, TVariant &r) {
        TModel &m = Self(o);
        const int i = TBRAO::ParamInteger(1);
        if (i < 0 || i >= m.ToDoItems.Count())
            RaiseIndex(i, m.ToDoItems.Count());
        r = TBRAO::GetDispatch(m.ToDoItems.GetBase(i));
    });
    // Models are not opened as versions of a project here: there is never a
    // version record to give.
    // The version record while the model is open as a version of a project.
    reg.AddReadOnlyProperty(QStringLiteral("VMInfo"), BRST_DISP, [](TBRAO &o, TVariant &r) {
        TModel &m = Self(o);
        // Without a version record the script gets an empty value and no error, so it can test for
        // one.
        r = m.VersionInfo ? TVariant(static_cast<TBRAO *>(m.VersionInfo)) : TVariant();
    });
    reg.AddProcedure(QStringLiteral("RefreshDesktop"), [](TBRAO &o, TVariant &) {
        // Without a proxy this does nothing and stays silent, unlike setting CurrentSubmodelId,
        // which raises.
        if (TModel &m = Self(o); m.Proxy)
            m.Proxy->RefreshDiagram();
    });
    reg.AddFunctionTyped(QStringLiteral("GetEntityShape"), {BRST_INT, BRST_INT}, [](TBRAO &o, TVariant &r) {
        TModel &m = Self(o);
        const qint32 submodel = TBRAO::ParamInteger(1);
        const qint32 entity = TBRAO::ParamInteger(2);
        // Submodel 0 asks for the entity itself, another number for its shape in that submodel:
        // GetEntityShape(0, 12) gives entity 12, GetEntityShape(3, 12) the item that stands for it
        // in submodel 3. The cast brings both results to one type for the conditional.
        TBase *found = submodel != 0 ? static_cast<TBase *>(m.SubmodelItems.FindInSubmodel(entity, soEntity, submodel))
                                     : m.Entities.FindById(entity);
        // An entity or shape that is not found does not raise here, in contrast to the lookups by
        // ID such as GetView.
        r = TVariant(static_cast<TBRAO *>(found));
    });
    reg.AddFunction(QStringLiteral("AddDictType"), [](TBRAO &o, TVariant &r) {
        TModel &m = Self(o);
        r = TBRAO::GetDispatch(AddObject<TDictType>(m, m.DictTypes, [](TDictType &) {}));
    });

    // Views and procedures by ID, which scripts written for this program use.
    const std::pair<const char *, quint8> codeById[] = {{"GetView", TTrigger::tTypeView},
                                                         {"GetProcedure", TTrigger::tTypeProc}};
    for (const auto &[name, kind] : codeById) {
        const quint8 k = kind;
        reg.AddFunctionTyped(QString::fromLatin1(name), {BRST_INT}, [k](TBRAO &o, TVariant &r) {
            const qint32 id = TBRAO::ParamInteger(1);
            // The three kinds share one list and its IDs, so the search can find an object of the
            // wrong kind. The ID of a trigger passed to GetView is therefore refused just like an
            // unknown one.
            TBase *item = Self(o).Triggers.FindById(id);
            if (!item || static_cast<TTrigger *>(item)->TYPE != k) {
                r = TVariant();
                throw BRAO_Exception(QStringLiteral("Id %1 mimo rozsah").arg(id));
            }
            r = TBRAO::GetDispatch(item);
        });
    }
}

// The automation face under its fixed dispatch IDs.  Objects by position
// answer nothing for -1.
TVariant Object(TBRAO *object) { return object ? TVariant(object) : TVariant(); }
// The face's methods get their arguments as a list and check the number themselves. Exactly one is
// accepted, so a call with none or two raises before anything is read from the list.
int Arg(const TVariantList &args)
{
    if (args.size() != 1)
        throw BRAO_Exception(QStringLiteral("Chybný počet parametrů"));
    return args[0].AsInt();
}
QString TextArg(const TVariantList &args)
{
    if (args.size() != 1)
        throw BRAO_Exception(QStringLiteral("Chybný počet parametrů"));
    return args[0].AsString();
}

// Here each row carries its own dispatch ID, so rows may be reordered freely, but an ID must stay
// with its member. Some names, such as Author and Version, are registered among the script members
// as well.
void RegisterFace(TMemberRegistrar &reg)
{
    using F = TModelFace;
    struct Count
    {
        int id;
        const char *name;
        int (F::*get)() const;
    };
    const Count counts[] = {{1, "AttribCount", &F::AttribCount}, {4, "EntityCount", &F::EntityCount},
                            {6, "RelCount", &F::RelCount},       {8, "DictCount", &F::DictCount},
                            {10, "TypeCount", &F::TypeCount},    {12, "IndexCount", &F::IndexCount},
                            {14, "IndexItemsCount", &F::IndexItemsCount}, {16, "TriggersCount", &F::TriggersCount},
                            {34, "AlterKeysCount", &F::AlterKeysCount}};
    for (const Count &c : counts) {
        // Copied out of the row and captured by value: the table is a local array and is gone when
        // the lambda runs. The same holds for the other tables of this function.
        const auto get = c.get;
        reg.AddTypeLibProperty(c.id, QString::fromLatin1(c.name), BRST_INT,
                               [get](TBRAO &o) { return TVariant((F(Self(o)).*get)()); });
    }
    struct Item
    {
        int id;
        const char *name;
        TBRAO *(*get)(F &, int);
    };
    const Item items[] = {
        {2, "Attrib", [](F &f, int i) -> TBRAO * { return f.Attrib(i); }},
        {5, "Entities", [](F &f, int i) -> TBRAO * { return f.Entities(i); }},
        {7, "Rel", [](F &f, int i) -> TBRAO * { return f.Rel(i); }},
        {9, "DictIt", [](F &f, int i) -> TBRAO * { return f.DictIt(i); }},
        {11, "TypeIt", [](F &f, int i) -> TBRAO * { return f.TypeIt(i); }},
        {13, "Index", [](F &f, int i) -> TBRAO * { return f.Index(i); }},
        {15, "IndexItem", [](F &f, int i) -> TBRAO * { return f.IndexItem(i); }},
        {17, "Trigger", [](F &f, int i) -> TBRAO * { return f.Trigger(i); }},
        {23, "FindEntOid", [](F &f, int i) -> TBRAO * { return f.FindEntOid(i); }},
        {24, "FindAttrOid", [](F &f, int i) -> TBRAO * { return f.FindAttrOid(i); }},
        {25, "FindRelOid", [](F &f, int i) -> TBRAO * { return f.FindRelOid(i); }},
        {26, "FindDictItOid", [](F &f, int i) -> TBRAO * { return f.FindDictItOid(i); }},
        {27, "FindTypeItOID", [](F &f, int i) -> TBRAO * { return f.FindTypeItOID(i); }},
        {28, "FindIndexOid", [](F &f, int i) -> TBRAO * { return f.FindIndexOid(i); }},
        {29, "FindIndexItOid", [](F &f, int i) -> TBRAO * { return f.FindIndexItOid(i); }},
        {35, "AlterKey", [](F &f, int i) -> TBRAO * { return f.AlterKey(i); }},
        {37, "AlterKeyItem", [](F &f, int i) -> TBRAO * { return f.AlterKeyItem(i); }},
    };
    for (const Item &it : items) {
        const auto get = it.get;
        reg.AddTypeLibMethod(it.id, QString::fromLatin1(it.name), [get](TBRAO &o, const TVariantList &args) {
            // The face is built for the single call around the model. It needs a name here because
            // the getters take it by non-const reference, which a temporary cannot bind to.
            F f(Self(o));
            // A null object becomes an empty value through Object, so a failed search answers
            // nothing and raises no error. A wrong number of arguments still raises, in Arg.
            return Object(get(f, Arg(args)));
        });
    }
    // A method and not one of the count properties above, because it takes an argument.
    reg.AddTypeLibMethod(36, QStringLiteral("AlterKeyItemsCount"), [](TBRAO &o, const TVariantList &args) {
        return TVariant(F(Self(o)).AlterKeyItemsCount(Arg(args)));
    });
    reg.AddTypeLibMethod(3, QStringLiteral("ModelClose"), [](TBRAO &o, const TVariantList &) {
        F(Self(o)).ModelClose();
        return TVariant();
    });
    reg.AddTypeLibMethod(20, QStringLiteral("SaveToFile"), [](TBRAO &o, const TVariantList &args) {
        const QString name = TextArg(args);
        // The face reports failure by its return value; a script would easily overlook that, so it
        // is turned into an exception that names the file.
        if (!F(Self(o)).SaveToFile(name))
            throw BRAO_Exception(QStringLiteral("Model se nepodařilo uložit do %1").arg(name));
        return TVariant();
    });
    reg.AddTypeLibMethod(21, QStringLiteral("Save"), [](TBRAO &o, const TVariantList &) {
        if (!F(Self(o)).Save())
            throw BRAO_Exception(QStringLiteral("Model se nepodařilo uložit"));
        return TVariant();
    });
    reg.AddTypeLibMethod(41, QStringLiteral("RedrawDesign"), [](TBRAO &o, const TVariantList &) {
        F(Self(o)).RedrawDesign();
        return TVariant();
    });
    reg.AddTypeLibMethod(42, QStringLiteral("DatType"), [](TBRAO &o, const TVariantList &args) {
        return TVariant(F(Self(o)).DatType(Arg(args)));
    });
    reg.AddTypeLibProperty(22, QStringLiteral("Changed"), BRST_BOOL, [](TBRAO &o) { return TVariant(F(Self(o)).Changed()); });
    struct Text
    {
        int id;
        const char *name;
        QString (F::*get)() const;
        void (F::*set)(const QString &);
    };
    const Text texts[] = {
        {18, "ModelFileName", &F::ModelFileName, &F::SetModelFileName},
        {38, "ScriptBefore", &F::ScriptBefore, &F::SetScriptBefore},
        {39, "ScriptAfter", &F::ScriptAfter, &F::SetScriptAfter},
        {19, "ModelName", &F::ModelName, &F::SetModelName},
        {30, "ProjectName", &F::ProjectName, &F::SetProjectName},
        {31, "Version", &F::Version, &F::SetVersion},
        {32, "Author", &F::Author, &F::SetAuthor},
        {33, "Company", &F::Company, &F::SetCompany},
    };
    for (const Text &t : texts) {
        const auto get = t.get;
        const auto set = t.set;
        reg.AddTypeLibProperty(
            t.id, QString::fromLatin1(t.name), BRST_STRING, [get](TBRAO &o) { return TVariant((F(Self(o)).*get)()); },
            [set](TBRAO &o, const TVariant &v) {
                F f(Self(o));
                (f.*set)(v.AsString());
            });
    }
    struct Date
    {
        int id;
        const char *name;
        double (F::*get)() const;
        void (F::*set)(double);
    };
    // The face gives these dates as BRST_REAL, where the script members Created and Modified are
    // declared as BRST_DATE.
    const Date dates[] = {{40, "ModelCreated", &F::ModelCreated, &F::SetModelCreated},
                          {43, "ModelModified", &F::ModelModified, &F::SetModelModified}};
    for (const Date &d : dates) {
        const auto get = d.get;
        const auto set = d.set;
        reg.AddTypeLibProperty(
            d.id, QString::fromLatin1(d.name), BRST_REAL, [get](TBRAO &o) { return TVariant((F(Self(o)).*get)()); },
            [set](TBRAO &o, const TVariant &v) {
                F f(Self(o));
                (f.*set)(v.AsReal());
            });
    }
}

} // namespace

// The base class registers first, then the script members, then the face. Script members are
// numbered by position, so swapping the first two calls could move their IDs.
void TModel::RegisterMembers(TMemberRegistrar &reg)
{
    TBRAO::RegisterMembers(reg);
    RegisterScriptMembers(reg);
    RegisterFace(reg);
}

// The class members are asked first, so a user variable with the name of a member is hidden by it
// here. Scripts still reach such a variable through GetUserVariable.
HRESULT TModel::GetIDsOfNames(const QString &name, int &dispId)
{
    if (TBRAO::GetIDsOfNames(name, dispId) == S_OK)
        return S_OK;
    dispId = UserVars.GetVariableId(name);
    return dispId == BraoDispId::NotFound ? DISP_E_MEMBERNOTFOUND : S_OK;
}

// The ID decides the way: the variable range goes to the user variables, known members go to the
// base class, and anything else raises.
HRESULT TModel::Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    if (dispId >= BraoDispId::VariableFirst && dispId <= BraoDispId::VariableLast) {
        // The ID of a variable is its position: VariableFirst + 2 is the third one. An ID kept
        // while the variables change may therefore be past the end, which gives null and the error
        // below, or may mean another variable.
        const int index = dispId - BraoDispId::VariableFirst;
        const TVariable *v = index < UserVars.Count() ? UserVars.Variable(index) : nullptr;
        if (!v)
            throw BRAO_Exception(QStringLiteral("Neznámý člen modelu (%1)").arg(dispId));
        // Kept as a copy to compare after the call, so that writing the value a variable already
        // has does not mark the model.
        const QString before = v->Value;
        const HRESULT hr = UserVars.InvokeVariable(dispId, flags, args, result);
        if (hr != S_OK)
            throw BRAO_Exception(QStringLiteral("Neznámý člen modelu (%1)").arg(dispId));
        // A variable is saved with the model.
        if ((flags & DISPATCH_PROPERTYPUT) && UserVars.Variable(index)->Value != before)
            NoteChange();
        return hr;
    }
    const TClassMembers &c = ClassMembers();
    // Each range is checked against what is really registered, not just by its bounds: the face's
    // IDs have gaps, and a position behind the last member has no record.
    const bool known = dispId == BraoDispId::Nothing
                       || (dispId >= BraoDispId::TypeLibFirst && dispId <= BraoDispId::TypeLibLast
                           && c.TypeLibByDispId.contains(dispId))
                       || (dispId >= BraoDispId::MemberFirst && c.Record(dispId - BraoDispId::MemberFirst));
    if (known)
        return TBRAO::Invoke(dispId, flags, args, result);
    // Succeeding here would let a script believe a call did something.
    throw BRAO_Exception(QStringLiteral("Neznámý člen modelu (%1)").arg(dispId));
}
