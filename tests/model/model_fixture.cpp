/*
 * Builds the static tables that describe TWidget and TBare, and calls script members by name for
 * the tests. Each StaticLayout builds its table on the first call and gives the same one
 * afterwards, with TBase's table as parent. CallByName turns a name into a dispatch ID and then
 * invokes that ID.
 */
#include "model_fixture.h"

#include <gtest/gtest.h>

const TClassLayout &TWidget::StaticLayout()
{
    // The order lists are independent of each other: the binary form has NOTES (1004) second,
    // while XML starts with SIZE. Field 1007 has no XML name, so it is in BinaryOrder but not in
    // XmlOrder. Double is computed by a member function, so it is in ScriptOrder without being a
    // field.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TWidget"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 150,
        .XmlTag = QStringLiteral("WIDGET"),
        .Interface = QStringLiteral("IWidget"),
        .Fields = {
            Field(1000, "TITLE", FieldOf<&TWidget::Title>()).Old({"TTL"}).Script("Title", sfGuarded).Assign().Equal(),
            Field(1001, "SIZE", FieldOf<&TWidget::Size>()).Script("Size").Assign().Equal(),
            Field(1002, "FLAG", FieldOf<&TWidget::Flag>()).Script("Flag").Assign(),
            Field(1003, "KIND", FieldOf<&TWidget::Kind>()).StoredAs(ftInt32).Script("Kind", sfReadOnly).Assign(),
            Field(1004, "NOTES", FieldOf<&TWidget::Notes>()).Script("Notes").Assign().Equal(),
            Field(1005, "POS", FieldOf<&TWidget::Pos>()).Old({"POSITION"}),
            Field(1006, "VARIABLES", FieldOf<&TWidget::UserVars>()).Equal(),
            Field(1007, nullptr, FieldOf<&TWidget::Remark>()).Assign().EqualExact(),
        },
        .BinaryOrder = {1000, 1004, 1001, 1002, 1003, 1005, 1007, 1006},
        .XmlOrder = {QStringLiteral("SIZE"), QStringLiteral("TITLE"), QStringLiteral("FLAG"), QStringLiteral("KIND"),
                     QStringLiteral("NOTES"), QStringLiteral("POS"), QStringLiteral("VARIABLES")},
        .ScriptOrder = {QStringLiteral("Size"), QStringLiteral("Double"), QStringLiteral("Title"),
                        QStringLiteral("Flag"), QStringLiteral("Kind"), QStringLiteral("Notes")},
        .Members = {
            FunctionMember("Double", {BRST_INT},
                           [](TBase &b, TVariant &r) { r = static_cast<TWidget &>(b).Size * TBRAO::ParamInteger(1); }),
        },
        .TypeLib = {
            {.DispId = 4, .Name = QStringLiteral("WidgetSize"), .FieldKey = QStringLiteral("SIZE"), .PutGuarded = true},
        },
    };
    return layout;
}

const TClassLayout &TBare::StaticLayout()
{
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TBare"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 99,
        .XmlTag = QStringLiteral("BARE"),
    };
    return layout;
}

TVariant CallByName(TBRAO &object, const QString &name, quint16 flags, const TVariantList &args, bool wantResult)
{
    int id = 0;
    EXPECT_EQ(object.GetIDsOfNames(name, id), S_OK) << qPrintable(name);
    TVariant r;
    // A null result pointer means that no result is wanted, as a procedure requires. The check
    // above does not stop the helper, so an unknown name fails the test and Invoke still runs with
    // the ID the lookup left.
    object.Invoke(id, flags, args, wantResult ? &r : nullptr);
    return r;
}
