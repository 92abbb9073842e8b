// The script members of the title block, notes, submodels, templates and
// data-flow objects in registration order: the order fixes their dispatch
// IDs, which scripts may have kept.

#include "model/structDFD.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"
#include "model/struct_templates.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Members that each class here gets from its base, in their order. SetUserVariable stands three
// times because it is registered three times, and each entry takes a place in the sequence.
const char *const BaseMembers =
    "InterfaceName Members Name ID SetUserVariable SetUserVariable SetUserVariable CountUserVariables "
    "UserVariableName UserVariableType GetUserVariable CountUserEditors UserEditors";

// Upper case because the registered names are compared in that form. Empty parts are skipped so
// that an empty text gives an empty list, not one empty name, which would break the comparison for
// classes without members of their own.
QStringList Names(const char *text) { return QString::fromLatin1(text).toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

TEST(MiscMembers, RegisteredInOrder)
{
    // The base's block sits between the two texts. Data stores, terminators, processes and flows
    // register their own members first, so their own Name precedes the base's, and both stay in
    // the list.
    struct Case
    {
        const char *name;
        std::function<TBase *(IModelOwner *)> make;
        const char *before;  // the class's own members registered before the base's
        const char *after;   // those after them
    } cases[] = {
        {"title block", [](IModelOwner *m) { return new TRazitko(m); }, "", ""},
        {"title-block placement", [](IModelOwner *m) { return new TRazitko_item(m); }, "", ""},
        {"note", [](IModelOwner *m) { return new TFreetext(m); }, "", ""},
        {"submodel", [](IModelOwner *m) { return new TSubmodel(m); }, "",
         "CountEntities Entities CountRelations Relations GetEntity Zoom Color Shadow DisplayLevel PhysicalView "
         "DisplayIndexes FullRoleName GridSizeX GridSizeY SnapToGrid DisplayGrid SyntaxHiglighting "
         "StraightRelationShips DisplayRelNames AlignInColumns DispalyUserType"},
        {"placement", [](IModelOwner *m) { return new Tsubmod_item(m); }, "", "Left Top Width Height Right Bottom"},
        {"template", [](IModelOwner *m) { return new TTemplate(m); }, "",
         "Source Enabled Level ScriptLanguage Category EntityId MainScript Description Author Company Version "
         "Created Modified"},
        {"package", [](IModelOwner *m) { return new TPackage(m); }, "", ""},
        {"user editor", [](IModelOwner *m) { return new TUserEdit(m); }, "", "Caption Type Enabled Availability"},
        {"named default", [](IModelOwner *m) { return new TDefaultDict(m); }, "", ""},
        {"named check", [](IModelOwner *m) { return new TCheckDict(m); }, "", ""},
        {"data store", [](IModelOwner *m) { return new TDataStore(m); },
         "Name ProcessId ParentId EntityId Description Notes", ""},
        {"terminator", [](IModelOwner *m) { return new TTerminator(m); }, "Name ProcessId ParentId Description Notes",
         ""},
        {"process", [](IModelOwner *m) { return new TProcess(m); },
         "Name ProcessId ParentId Description Specification LowestLevel ProcessNo CountProcesses Processes "
         "CountDataStores DataStores CountTerminators Terminators CountDataFlows DataFlows Notes",
         ""},
        {"data flow", [](IModelOwner *m) { return new TDataFlow(m); },
         "ID Name ProcessId ParentId Type FromId ToId FromObjType ToObjType Description Notes", ""},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        // make hands over a raw pointer, so the object is owned here; the model is declared
        // outside the loop and outlives it.
        std::unique_ptr<TBase> object(c.make(&model));
        QStringList registered;
        for (const rMemberInfo &r : object->ClassMembers().Records)
            registered << r.Name;
        // Compares the whole sequence, so a member added, dropped or moved fails the test even if
        // it can still be called by name. One put in the middle would shift those after it.
        EXPECT_EQ(registered, Names(c.before) + Names(BaseMembers) + Names(c.after)) << c.name;
        // Every object here is reached by scripts only.
        EXPECT_EQ(object->Invoke(1, DISPATCH_PROPERTYGET, {}, nullptr), E_NOTIMPL) << c.name;
    }
}

// Checks the text that the Members property gives: an entry per member, closed by a line end, with
// its kind, READONLY where it applies, the name in upper case and the type.
TEST(MiscMembers, ListingShowsTheKindOfEachMember)
{
    TFakeModel model;
    TDataFlow flow(&model);
    const QString flowMembers = CallByName(flow, QStringLiteral("Members"), DISPATCH_PROPERTYGET).AsString();
    // The class's read-only Name and the base's writable one are both listed.
    EXPECT_TRUE(flowMembers.contains(QStringLiteral("PROPERTY READONLY NAME BRST_STRING\r\n")));
    // The entry checked above cannot satisfy this one, because READONLY stands between PROPERTY
    // and NAME there.
    EXPECT_TRUE(flowMembers.contains(QStringLiteral("PROPERTY NAME BRST_STRING\r\n")));

    TProcess process(&model);
    const QString processMembers = CallByName(process, QStringLiteral("Members"), DISPATCH_PROPERTYGET).AsString();
    // A method is listed with the types of its arguments in the brackets, here the index.
    EXPECT_TRUE(processMembers.contains(QStringLiteral("FUNKCE PROCESSES( BRST_INT)\r\n")));
    EXPECT_TRUE(processMembers.contains(QStringLiteral("PROPERTY READONLY LOWESTLEVEL BRST_BOOL\r\n")));

    TSubmodel submodel(&model);
    const QString submodelMembers = CallByName(submodel, QStringLiteral("Members"), DISPATCH_PROPERTYGET).AsString();
    EXPECT_TRUE(submodelMembers.contains(QStringLiteral("PROPERTY ZOOM BRST_INT\r\n")));
    EXPECT_TRUE(submodelMembers.contains(QStringLiteral("FUNKCE GETENTITY( BRST_INT)\r\n")));
    EXPECT_EQ(CallByName(submodel, QStringLiteral("InterfaceName"), DISPATCH_PROPERTYGET),
              TVariant(QStringLiteral("ISubModel")));

    TTemplate t(&model);
    const QString templateMembers = CallByName(t, QStringLiteral("Members"), DISPATCH_PROPERTYGET).AsString();
    // Scripts can read Created but not set it, unlike Source below.
    EXPECT_TRUE(templateMembers.contains(QStringLiteral("PROPERTY READONLY CREATED BRST_DATE\r\n")));
    EXPECT_TRUE(templateMembers.contains(QStringLiteral("PROPERTY SOURCE BRST_STRING\r\n")));
}
