// The model as automation clients see it: objects by position and by ID,
// the texts, and which setters mark the model changed.
#include "docmodel_fixture.h"

#include "document/model_face.h"
#include "model/struct_razitko.h"
#include "model/struct_trigger.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Exercises TModelFace over a model with one entity, one key attribute and three triggers.
// Position lookups give null for -1 and throw for other positions out of range, while the
// FindEntOid lookup answers an unknown ID with null. Setters write through to the shared model, so
// the tests read results either from the face or from the model directly. They reset Changed
// before each call, because a flag left from an earlier setter would hide a missing mark.
class ModelFace : public ::testing::Test, public TDocFixture
{
public:
    // The face is bound to the model, so the model member has to stay declared ahead of it:
    // members are initialised in declaration order.
    ModelFace() : model(NewModel()), face(*model)
    {
        e = build::Entity(*model, QStringLiteral("T"));
        a = build::Attribute(*model, *e, QStringLiteral("ID"), true);
        for (quint8 kind : {TTrigger::tTypeTrig, TTrigger::tTypeProc, TTrigger::tTypeView})
            build::Trigger(*model, kind, e->ID());
        model->Changed = false;
    }
    std::unique_ptr<TModel> model;
    TModelFace face;
    TEntity *e = nullptr;
    TAttribute *a = nullptr;
};

} // namespace

TEST_F(ModelFace, ByPositionNothingForMinusOneAndTheRangeMessageOtherwise)
{
    EXPECT_EQ(face.Entities(0), e);
    EXPECT_EQ(face.Entities(-1), nullptr);
    EXPECT_EQ(face.Attrib(-1), nullptr);
    EXPECT_EQ(face.Trigger(-1), nullptr);
    EXPECT_EQ(face.TriggersCount(), 3);  // procedures and views count too
    // The argument makes no difference here: 5 is not checked as a position and gives the same
    // count as 0.
    EXPECT_EQ(face.AlterKeyItemsCount(5), face.AlterKeyItemsCount(0));
    // The upper bound in the message is the count less one: one entity gives 0..0, three triggers
    // give 0..2, and the empty relation list gives 0..-1. DatType goes by ID, so its message has
    // no range.
    const struct
    {
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {[&] { face.Entities(1); }, "Index 1 mimo rozsah 0..0"},
        {[&] { face.Entities(-2); }, "Index -2 mimo rozsah 0..0"},
        {[&] { face.Rel(0); }, "Index 0 mimo rozsah 0..-1"},
        {[&] { face.Trigger(3); }, "Index 3 mimo rozsah 0..2"},
        {[&] { face.DatType(9999); }, "Id 9999 mimo rozsah"},
    };
    for (const auto &c : cases) {
        try {
            c.call();
            // Reached when the call did not throw; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const EBrindleError &err) {
            EXPECT_EQ(err.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(face.FindEntOid(e->ID()), e);
    EXPECT_EQ(face.FindEntOid(9999), nullptr);
    EXPECT_EQ(face.FindAttrOid(a->ID()), a);
}

TEST_F(ModelFace, SettersOfSavedDataMarkTheModelAndTheFileNameDoesNot)
{
    // Each row pairs a setter with a check that the value arrived. The script rows show the line
    // handling: "a\r\nb" is read back with a line end after b as well, and "x\ny\n" is stored as
    // two lines with no empty third.
    const struct
    {
        const char *what;
        std::function<void()> set;
        std::function<bool()> stored;
    } cases[] = {
        {"ModelName", [&] { face.SetModelName(QStringLiteral("M")); }, [&] { return face.ModelName() == QStringLiteral("M"); }},
        {"ProjectName", [&] { face.SetProjectName(QStringLiteral("P")); }, [&] { return model->TitleBlock.Project == QStringLiteral("P"); }},
        {"Version", [&] { face.SetVersion(QStringLiteral("2")); }, [&] { return face.Version() == QStringLiteral("2"); }},
        {"Author", [&] { face.SetAuthor(QStringLiteral("A")); }, [&] { return face.Author() == QStringLiteral("A"); }},
        {"Company", [&] { face.SetCompany(QStringLiteral("C")); }, [&] { return face.Company() == QStringLiteral("C"); }},
        {"ModelCreated", [&] { face.SetModelCreated(45000.5); }, [&] { return face.ModelCreated() == 45000.5; }},
        {"ModelModified", [&] { face.SetModelModified(45001.25); }, [&] { return face.ModelModified() == 45001.25; }},
        {"ScriptBefore", [&] { face.SetScriptBefore(QStringLiteral("a\r\nb")); },
         [&] { return face.ScriptBefore() == QStringLiteral("a\r\nb\r\n"); }},
        {"ScriptAfter", [&] { face.SetScriptAfter(QStringLiteral("x\ny\n")); },
         [&] { return model->SCRIPTAFTER == QStringList{QStringLiteral("x"), QStringLiteral("y")}; }},
    };
    for (const auto &c : cases) {
        model->Changed = false;
        c.set();
        EXPECT_TRUE(c.stored()) << c.what;
        EXPECT_TRUE(face.Changed()) << c.what << " changed saved data without marking the model";
        // The same value again changes nothing.
        model->Changed = false;
        // For ScriptBefore the repeated "a\r\nb" differs from what the getter returns, yet it must
        // count as unchanged, so comparing the raw argument with the getter's text would not do.
        c.set();
        EXPECT_FALSE(face.Changed()) << c.what;
    }
    // Cleared so that the last assertion speaks of the file name alone.
    model->Changed = false;
    face.SetModelFileName(QStringLiteral("/tmp/elsewhere.dm2"));
    EXPECT_EQ(face.ModelFileName(), QStringLiteral("/tmp/elsewhere.dm2"));
    EXPECT_FALSE(face.Changed());
}
