// To-do items, text objects and text-object types.

#include "model/XmlParser.h"
#include "model/modelclock.h"
#include "model/struct_todo.h"
#include "model_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

// Exercises to-do items, text objects and text-object types as plain in-memory objects, mostly
// hung on a fake model. Script access goes through CallByName or Invoke, and the model's modified
// counter shows which calls count as a change. The list tests fill a list from a table of rows,
// then check its counts against a second table. The to-do list also goes out as XML lines, through
// the parser and into a second list, which is compared with the first item by item.
TEST(ToDoItem, NewItemIsAttachedToTheModelAndDatedNow)
{
    TFixedModelClock clock(QDateTime(QDate(2026, 12, 16), QTime(8, 30, 15, 640)));
    TToDoItem t(nullptr);
    EXPECT_EQ(t.PARENTOBJECTTYPE, 1);
    EXPECT_EQ(t.PARENTOBJECTID, 0);
    EXPECT_FALSE(t.DONE);
    // To the second, which is what both file forms keep.
    EXPECT_EQ(DateTimeToQDateTime(t.DATE), QDateTime(QDate(2026, 12, 16), QTime(8, 30, 15)));
}

TEST(ToDoItem, ScriptMembers)
{
    TFakeModel model;
    TToDoItem t(&model);
    CallByName(t, QStringLiteral("Text"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("jedna\r\ndvě\r\ntři"))});
    EXPECT_EQ(t.TEXT.size(), 3);
    // Reading joins the lines with a line end after each, the last included, so the text comes
    // back two characters longer than it was put.
    EXPECT_EQ(CallByName(t, QStringLiteral("Text"), DISPATCH_PROPERTYGET),
              TVariant(QStringLiteral("jedna\r\ndvě\r\ntři\r\n")));
    const double date = EncodeDateTime(QDate(2025, 1, 2), QTime(3, 4, 5));
    CallByName(t, QStringLiteral("Date"), DISPATCH_PROPERTYPUT, {TVariant::FromDate(date)});
    EXPECT_EQ(t.DATE, date);
    EXPECT_EQ(CallByName(t, QStringLiteral("Date"), DISPATCH_PROPERTYGET), TVariant::FromDate(date));
    // One step for the Text put and one for the Date put; the reads in between add nothing.
    EXPECT_EQ(model.modified, 2);
    // What the item is attached to is not the script's to change.
    int id = 0;
    // The name must resolve first, so that the throw below comes from the refused put and not from
    // an unknown member.
    ASSERT_EQ(t.GetIDsOfNames(QStringLiteral("ParentObjectType"), id), S_OK);
    EXPECT_THROW(t.Invoke(id, DISPATCH_PROPERTYPUT, {TVariant(2)}, nullptr), BRAO_Exception);
    EXPECT_EQ(CallByName(t, QStringLiteral("ParentObjectType"), DISPATCH_PROPERTYGET), TVariant(1));

    // Its user editors are those of LEVEL 8.
    TToDoItem editor(&model);
    // With a single editor the valid indexes are 0..0, which is the range quoted in the message
    // for index 3.
    model.editors = {&editor};
    EXPECT_EQ(CallByName(t, QStringLiteral("CountUserEditors"), DISPATCH_PROPERTYGET), TVariant(1));
    EXPECT_EQ(CallByName(t, QStringLiteral("UserEditors"), DISPATCH_METHOD, {TVariant(0)}), TVariant(&editor));
    try {
        t.GetUserEditor(3);
        ADD_FAILURE();
    } catch (const BRAO_Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Index 3 mimo rozsah 0..0"));
    }
}

TEST(ToDoItem, ListCountsByObjectAndTravelsAsXml)
{
    TFakeModel model;
    TList_ToDo list(&model);
    struct Row
    {
        quint8 kind;
        qint32 id;
    } rows[] = {{1, 0}, {2, 5}, {2, 6}, {2, 5}, {4, 5}};
    for (const Row &r : rows) {
        auto *t = list.AddNewItem();
        t->PARENTOBJECTTYPE = r.kind;
        t->PARENTOBJECTID = r.id;
        t->UserVars.AddString(QStringLiteral("Resitel"), QStringLiteral("Petr"));
    }
    struct Case
    {
        int kind;
        qint32 id;
        // Id 0 stands for any object of the kind: {2, 0} counts the rows with ids 5, 6 and 5,
        // giving 3, while {2, 5} counts two of them.
        int count;
    } cases[] = {{2, 5, 2}, {2, 0, 3}, {4, 5, 1}, {1, 0, 1}, {5, 0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(list.CountForObject(c.kind, c.id), c.count) << c.kind << "/" << c.id;

    // The whole list through its XML element, variables included.
    QStringList lines;
    list.WriteXml(lines);
    EXPECT_EQ(lines.front(), QStringLiteral("<TODOITEMS>"));
    TXmlParser parser;
    parser.Data = lines.join(QStringLiteral("\r\n"));
    parser.Parse();
    TList_ToDo back(&model);
    // The parser's root sits above the document's own top element, so the list element is its
    // first child.
    back.ReadXmlItems(*parser.Root()->GetChild(0));
    // Fatal on purpose: the loop indexes both lists by this count.
    ASSERT_EQ(back.Count(), 5);
    for (int i = 0; i < back.Count(); ++i) {
        const auto *a = list.Item(i);
        const auto *b = back.Item(i);
        EXPECT_EQ(b->ID(), a->ID());
        EXPECT_EQ(b->PARENTOBJECTTYPE, a->PARENTOBJECTTYPE);
        EXPECT_EQ(b->PARENTOBJECTID, a->PARENTOBJECTID);
        EXPECT_EQ(b->DATE, a->DATE);
        // Stored as "Resitel" and looked up as "resitel": variable names are found regardless of
        // case.
        EXPECT_EQ(const_cast<TToDoItem *>(b)->UserVars.GetString(QStringLiteral("resitel")), QStringLiteral("Petr"));
    }
}

TEST(TextObject, NewObjectAndCountEnabled)
{
    TFakeModel model;
    TList_TextObjects list(&model);
    EXPECT_TRUE(TTextObject(&model).ENABLED);
    struct Row
    {
        qint32 type;
        bool enabled;
    } rows[] = {{1, true}, {1, false}, {2, true}, {3, true}, {1, true}};
    for (const Row &r : rows) {
        auto *t = list.AddNewItem();
        t->TYPE = r.type;
        t->ENABLED = r.enabled;
    }
    struct Case
    {
        qint32 type;
        // Type 0 counts enabled objects of all types: 4 of the 5 rows. Type 1 has three rows, one
        // of them disabled, hence 2.
        int count;
    } cases[] = {{0, 4}, {1, 2}, {2, 1}, {4, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(list.CountEnabled(c.type), c.count) << c.type;
    EXPECT_EQ(list.GetXmlTag(), QStringLiteral("TEXTOBJECTS"));

    TTextObject &t = *list.Item(0);
    CallByName(t, QStringLiteral("Source"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("create sequence s;\n"))});
    // The closing line feed ends the line and does not start an empty second one.
    EXPECT_EQ(t.SOURCE, QStringList{QStringLiteral("create sequence s;")});
    EXPECT_EQ(CallByName(t, QStringLiteral("Type"), DISPATCH_PROPERTYGET), TVariant(1));
}

TEST(TextObjectType, DefaultNameIsNeverAFormat)
{
    TTextObjectType type(nullptr);
    type.TEXTOBJECTTYPE = 6;
    // A placeholder is %d in either case with optional flag, width and precision, and the same id
    // fills all of them. For 7, %3d pads on the left, %-4d on the right and %.3d with zeros; %%
    // shrinks to one percent sign.
    struct Case
    {
        const char *pattern;
        qint32 id;
        const char *name;
    } cases[] = {
        {"Sekvence%d", 7, "Sekvence7"},
        {"Sekvence", 7, "Sekvence"},
        {"%d_%D", 12, "12_12"},
        {"Seq%3d|%-4d|%.3d", 7, "Seq  7|7   |007"},
        {"%d", -5, "-5"},
        {"100%% %d", 1, "100% 1"},
        // What a formatter would read past its arguments with stays as written.
        {"%s%n%x %p", 1, "%s%n%x %p"},
        {"end%", 1, "end%"},
        // An absurd width is no placeholder, never gigabytes of blanks.
        {"%99999999999d", 1, "%99999999999d"},
    };
    for (const Case &c : cases) {
        type.DEFAULTNAME = QString::fromLatin1(c.pattern);
        EXPECT_EQ(type.FormatDefaultName(c.id), QString::fromLatin1(c.name)) << c.pattern;
    }
    EXPECT_EQ(CallByName(type, QStringLiteral("Type"), DISPATCH_PROPERTYGET), TVariant(6));
    TList_TextObjectTypes list(nullptr);
    EXPECT_EQ(list.GetXmlTag(), QStringLiteral("TEXTOBJECTTYPES"));
}
