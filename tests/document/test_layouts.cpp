// Every field table of the program checks out against itself, and the list
// of tables checked misses none: every class an owning list of the model or
// of the definition files creates has its tables in it.

#include "docmodel_fixture.h"
#include "model/errors.h"
#include "model/structDFD.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"
#include "rich_model.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The list is kept by hand: a new class with a field table must be added here. The static local is
// built on the first call and returned by reference, so calls to begin() and end() made separately
// refer to the same vector. The model contributes its header table and the two definition classes
// their settings tables.
const std::vector<const TClassLayout *> &ProgramLayouts()
{
    static const std::vector<const TClassLayout *> layouts{
        &TBase::StaticLayout(),          &TEntity::StaticLayout(),         &TAttribute::StaticLayout(),
        &TIndex::StaticLayout(),         &TIndex_item::StaticLayout(),     &TRelace::StaticLayout(),
        &TAlterKey::StaticLayout(),      &TAlterKeyItem::StaticLayout(),   &TDataType::StaticLayout(),
        &TDictType::StaticLayout(),      &TTrigger::StaticLayout(),        &TToDoItem::StaticLayout(),
        &TTextObject::StaticLayout(),    &TTextObjectType::StaticLayout(), &TUserRole::StaticLayout(),
        &TUser::StaticLayout(),          &TUserRoleUser::StaticLayout(),   &TUserPermiss::StaticLayout(),
        &TSubmodel::StaticLayout(),      &Tsubmod_item::StaticLayout(),    &TRazitko::StaticLayout(),
        &TRazitko_item::StaticLayout(),  &TFreetext::StaticLayout(),       &TTemplate::StaticLayout(),
        &TPackage::StaticLayout(),       &TUserEdit::StaticLayout(),       &TDefaultDict::StaticLayout(),
        &TCheckDict::StaticLayout(),     &TProcess::StaticLayout(),        &TDataStore::StaticLayout(),
        &TTerminator::StaticLayout(),    &TDataFlow::StaticLayout(),       &TModel::HeaderLayout(),
        &TModelDef::SettingsLayout(),    &TCustomModelDef::SettingsLayout(),
    };
    return layouts;
}

}  // namespace

TEST(Layouts, EveryTableVerifies)
{
    // Verify() answers with an empty text when a table is consistent; any other text is the
    // failure shown for that class.
    for (const TClassLayout *l : ProgramLayouts())
        EXPECT_EQ(l->Verify(), QString()) << qPrintable(l->ClassName);
}

TEST(Layouts, EveryClassTheListsCreateIsChecked)
{
    TDocFixture f;
    auto m = f.NewModel();
    std::vector<std::pair<const char *, const TListCleared *>> lists;
    for (const auto &[name, list] : ModelLists(*m))
        lists.emplace_back(name, list);
    // ModelLists() is given the model alone, so the lists owned by the definition and the
    // definition file are added by name.
    lists.insert(lists.end(), {{"definition templates", &f.Def->Templates},
                               {"definition user editors", &f.Def->UserEdits},
                               {"data types", &f.Def->DataTypes},
                               {"text-object types", &f.Def->TextObjectTypes},
                               {"packages", &f.Definitions.Packages}});

    // Tables are looked up by address, so a class counts as checked only if Layout() leads to the
    // very object listed above.
    const QSet<const TClassLayout *> checked(ProgramLayouts().begin(), ProgramLayouts().end());
    for (const auto &[name, list] : lists) {
        std::unique_ptr<TBase> item;
        try {
            item.reset(list->NewItem(m.get()));
        } catch (const EBrindleError &) {
            continue;  // a list that never holds items
        }
        // The chain takes in the tables of the base classes too, so a base missing from the list
        // is caught through a derived item.
        for (const TClassLayout *l : item->Layout().Chain())
            EXPECT_TRUE(checked.contains(l)) << name << ": " << qPrintable(l->ClassName);
    }
    // These two objects are plain members of the model rather than list items, so the loop above
    // cannot reach them.
    for (TBase *single : std::initializer_list<TBase *>{&m->TitleBlock, &m->RootProcess})
        for (const TClassLayout *l : single->Layout().Chain())
            EXPECT_TRUE(checked.contains(l)) << qPrintable(l->ClassName);
}
