// What the windows beside the model decide without a window: the help
// map, the tip of the day, the model explorer's tree and lists, the to-do
// rules, the service tests and the version manager.

#include "../document/docmodel_fixture.h"
#include "sandbox.h"
#include "scripted_prompt.h"

#include "document/model_edit.h"
#include "document/versionlist.h"
#include "model/modelclock.h"
#include "shell/helpmap.h"
#include "shell/modelexplorer.h"
#include "shell/service.h"
#include "shell/settingstables.h"
#include "shell/tipindex.h"
#include "shell/todolist.h"
#include "shell/versionmanager.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace {

// A failed ASSERT leaves only this helper, not the calling test. The folder must already exist; an
// existing file is emptied first.
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Takes one level of the tree in its order, so a comparison with a list checks the sequence as
// well as the texts.
QStringList texts(const std::vector<TExplorerNode> &nodes)
{
    QStringList out;
    for (const TExplorerNode &n : nodes)
        out << n.Text;
    return out;
}

// Looks only at direct children and returns the first match or null. The pointer leads into the
// node's own vector, so it is valid only as long as the tree it came from.
const TExplorerNode *child(const TExplorerNode &node, const QString &text)
{
    for (const TExplorerNode &c : node.Children)
        if (c.Text == text)
            return &c;
    return nullptr;
}

} // namespace

// ------------------------------------------------------------------ help

TEST(HelpMap, EveryContextHasOnePageAndTheIndexIsNoTopic)
{
    // Two sets, so that the relation is one to one both ways: no context is listed twice and no
    // page serves two contexts.
    QSet<int> contexts;
    QSet<QString> pages;
    for (const THelpTopic &t : HelpTopics()) {
        EXPECT_FALSE(contexts.contains(t.Context)) << t.Context;
        EXPECT_FALSE(pages.contains(t.Page)) << t.Page.toStdString();
        EXPECT_NE(t.Page, HelpIndexPage());
        contexts.insert(t.Context);
        pages.insert(t.Page);
        // The lookup must agree with the table it is based on, for every entry.
        EXPECT_EQ(HelpPageForContext(t.Context), t.Page);
    }
    // An unknown context gives an empty text, which a caller can tell from any page.
    EXPECT_TRUE(HelpPageForContext(4711).isEmpty());
    EXPECT_EQ(HelpPageForContext(508), QStringLiteral("nastaveni.html"));
}

// --------------------------------------------------------------- settings

TEST(SettingsTables, IntegrityCodesAndListPositions)
{
    struct Case
    {
        int code, parentPosition, childPosition;
    };
    // A code a list cannot show shows "None" (position 0).
    const Case cases[] = {{0, 0, 0}, {1, 3, 0}, {2, 1, 1}, {3, 2, 0}, {4, 4, 0}, {7, 0, 0}, {-1, 0, 0}};
    // Positions and codes are different numbers: parent code 1 stands at position 3 and code 2 at
    // position 1. In the child list only code 2 has a place of its own, position 1, and the others
    // fall back to 0.
    for (const Case &c : cases) {
        EXPECT_EQ(ParentIntegrityPosition(c.code), c.parentPosition) << c.code;
        EXPECT_EQ(ChildIntegrityPosition(c.code), c.childPosition) << c.code;
    }
    // The way back from position to code. It must invert the table above: position 3 gives code 1,
    // which is shown at position 3 again.
    const int parentCodes[] = {0, 2, 3, 1, 4};
    for (int position = 0; position < 5; ++position)
        EXPECT_EQ(ParentIntegrityCode(position), parentCodes[position]);
    EXPECT_EQ(ChildIntegrityCode(0), 0);
    EXPECT_EQ(ChildIntegrityCode(1), 2);
    // "Uložit do stávající revize" keeps the question on.
    EXPECT_EQ(AskSaveTypeState(0, false).Checked, true);
    // Save type 0 checks the box and locks it, whatever the user chose. LoadSettings forces the
    // stored setting by the same rule.
    EXPECT_EQ(AskSaveTypeState(0, false).Enabled, false);
    // With save type 1 the box shows the user's own choice and can be changed.
    EXPECT_EQ(AskSaveTypeState(1, false).Checked, false);
    EXPECT_EQ(AskSaveTypeState(1, true).Enabled, true);
}

// ------------------------------------------------------------------- tips

TEST(TipOfTheDay, TheDayPicksATipThatChangesAtNoonAndTheButtonsGoRound)
{
    QTemporaryDir dir;
    // Created in a scrambled order, with files that are no tips.
    for (const char *name : {"Tip04.html", "Tip01.html", "Tip05.html", "Tip03.html", "Tip02.html", "ToD1.bmp",
                             "tip.txt", "Tipy.htm"})
        writeText(dir.filePath(QString::fromLatin1(name)), "<html></html>");
    QDir(dir.path()).mkdir(QStringLiteral("Tip06.html")); // a folder is no tip
    TTipIndex tips;
    tips.FillTipList(dir.path());
    // Of the eight files and one folder only the five numbered HTML files count. The order is by
    // name, not by creation.
    ASSERT_EQ(tips.TipCount(), 5);
    EXPECT_EQ(tips.TipFiles().first(), QStringLiteral("Tip01.html"));
    EXPECT_EQ(tips.TipFiles().last(), QStringLiteral("Tip05.html"));
    // A filled list has no current tip until one is picked, so the index is -1 and the file name
    // empty.
    EXPECT_EQ(tips.TipIndex(), -1);
    EXPECT_TRUE(tips.CurrentTipFile().isEmpty());

    // Day 45000 is 15 March 2023.
    const QDate day = QDate(1899, 12, 30).addDays(45000);
    struct Case
    {
        QTime time;
        int index;
    };
    // The results agree with rounding the day and its time to a whole number and taking the
    // remainder by the number of tips: 45000.42 at 10:00 gives 45000 and index 0, 45000.54 at
    // 13:00 gives 45001 and index 1.
    for (const Case &c : {Case{QTime(10, 0), 0}, Case{QTime(13, 0), 1}, Case{QTime(11, 59), 0}, Case{QTime(23, 0), 1}}) {
        tips.PickTipOfTheDay(QDateTime(day, c.time));
        EXPECT_EQ(tips.TipIndex(), c.index) << c.time.toString().toStdString();
    }
    // The loop ended on an evening time with index 1. Picking again puts the index at 0, the edge
    // that the step back needs.
    tips.PickTipOfTheDay(QDateTime(day, QTime(10, 0)));
    EXPECT_EQ(tips.CurrentTipFile(), dir.filePath(QStringLiteral("Tip01.html")));
    // From the first of five tips the step back goes to index 4, and the step forward from there
    // returns to 0.
    tips.PreviousTip();
    EXPECT_EQ(tips.TipIndex(), 4);
    tips.NextTip();
    EXPECT_EQ(tips.TipIndex(), 0);

    // A missing folder gives a list of 0 tips. Stepping and picking must cope with that count and
    // leave the index at -1.
    TTipIndex none;
    none.FillTipList(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(none.TipCount(), 0);
    none.NextTip();
    none.PickTipOfTheDay(QDateTime(day, QTime(10, 0)));
    EXPECT_EQ(none.TipIndex(), -1);
}

// -------------------------------------------------------------- explorer

class Explorer : public ::testing::Test
{
protected:
    // Builds a small model with one of each kind of object: a parent with a key and a plain
    // attribute, a child related to it, two indexes, an alternate key and a dictionary type in
    // use. The tests compare exact texts and counts, so an object added here changes their
    // expectations.
    void SetUp() override
    {
        model = fixture.NewModel();
        TModel &m = *model;
        m.TitleBlock.Project = QStringLiteral("Sklad");
        m.TitleBlock.Author = QStringLiteral("Eva");
        zakaznik = build::Entity(m, QStringLiteral("ZAKAZNIK"));
        // The displayed names have accents and differ in their first letter's case, unlike the
        // table names, so tests can tell which of the two is shown and how it sorts.
        zakaznik->SetName(QStringLiteral("Zákazník"));
        objednavka = build::Entity(m, QStringLiteral("OBJEDNAVKA"));
        objednavka->SetName(QStringLiteral("objednávka"));
        cislo = build::Attribute(m, *zakaznik, QStringLiteral("cislo"), true);
        jmeno = build::Attribute(m, *zakaznik, QStringLiteral("Jméno"));
        jmeno->DATATYPEID = TDocFixture::TypeVarchar;
        jmeno->LENGTH = 40;
        relace = build::Relation(m, *zakaznik, *objednavka);
        relace->SetName(QStringLiteral("ma"));
        // Gives the child its foreign key, copied from the parent's key attribute. It needs both
        // the relation and that attribute, so it comes after them.
        m.PropagateForeignKeys(zakaznik->ID(), true, true);
        index = build::Index(m, *zakaznik, {jmeno});
        index->SetName(QStringLiteral("ix_jmeno"));
        index->UNIQUE = true;
        // An index without items and without the unique mark, the counterpart to the first one for
        // the sorting test.
        auto *second = build::Index(m, *objednavka, {});
        second->SetName(QStringLiteral("Ix_datum"));
        key = build::AlterKey(m, *zakaznik, {jmeno});
        key->SetName(QStringLiteral("ak_jmeno"));
        dict = m.DictTypes.AddDictType(QStringLiteral("Částka"), TDocFixture::TypeNumeric, 10, 2);
        auto *cena = build::Attribute(m, *objednavka, QStringLiteral("cena"));
        // Makes the type one that is in use: the attribute then stands below it in the tree, and
        // deleting the type raises a second question.
        cena->DICTTYPEID = dict->ID();
        // Building the model marks it as changed. The mark is cleared so that the deletion tests
        // see only what the explorer does.
        m.SetModified(false);
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // model goes before the prompt and the fixture that made it.
    TDocFixture fixture;
    ScriptedPrompt prompt;
    std::unique_ptr<TModel> model;
    // These pointers are borrowed from the model, which owns the objects; one must not be used
    // after its object has been deleted.
    TEntity *zakaznik = nullptr, *objednavka = nullptr;
    TAttribute *cislo = nullptr, *jmeno = nullptr;
    TRelace *relace = nullptr;
    TIndex *index = nullptr;
    TAlterKey *key = nullptr;
    TDictType *dict = nullptr;
};

TEST_F(Explorer, TheTreeShowsEveryObjectWhereItBelongs)
{
    TModelExplorer x(*model);
    const TExplorerNode root = x.BuildTree();
    EXPECT_EQ(root.Text, QStringLiteral("Projekt"));
    EXPECT_EQ(texts(root.Children), (QStringList{QStringLiteral("Vlastnosti"), QStringLiteral("Slovník"),
                                                 QStringLiteral("Entity"), QStringLiteral("Atributy"),
                                                 QStringLiteral("Indexy"), QStringLiteral("Relace")}));
    // The references below lead into `root`, which lives to the end of the test; the groups are
    // addressed by the positions checked just above.
    const TExplorerNode &props = root.Children[0];
    ASSERT_EQ(props.Children.size(), 7u);
    EXPECT_EQ(props.Children[0].Text, QStringLiteral("Projekt Sklad"));
    EXPECT_EQ(props.Children[2].Text, QStringLiteral("Autor Eva"));
    // Only the beginning is compared, because the rest depends on when the model was created.
    EXPECT_TRUE(props.Children[5].Text.startsWith(QStringLiteral("Vytvoreno ")));

    const TExplorerNode &dictionary = root.Children[1];
    ASSERT_EQ(dictionary.Children.size(), 1u);
    EXPECT_TRUE(dictionary.Children[0].Text.startsWith(QStringLiteral("Částka ")));
    // Below a type stand the attributes that use it, each with the name of its entity.
    ASSERT_EQ(dictionary.Children[0].Children.size(), 1u);
    EXPECT_EQ(dictionary.Children[0].Children[0].Text, QStringLiteral("cena  objednávka"));

    const TExplorerNode *entity = child(root.Children[2], QStringLiteral("Zákazník"));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->Object, zakaznik);
    EXPECT_EQ(texts(entity->Children),
              (QStringList{QStringLiteral("Atributy"), QStringLiteral("Indexy"), QStringLiteral("Relace")}));
    EXPECT_EQ(entity->Children[0].Children[0].Kind, enKeyAttribute);
    EXPECT_EQ(texts(entity->Children[1].Children), QStringList{QStringLiteral("ix_jmeno")});
    // The relation stands under "Relace Child" of its parent and "Relace
    // Parent" of its child, and once more under the root's "Relace".
    const TExplorerNode &relations = entity->Children[2];
    // The first group holds the relations in which the entity is the child, the second those in
    // which it is the parent. The customer is only a parent, so the first group is empty.
    EXPECT_TRUE(relations.Children[0].Children.empty());
    EXPECT_EQ(texts(relations.Children[1].Children), QStringList{QStringLiteral("ma")});
    const TExplorerNode *child2 = child(root.Children[2], QStringLiteral("objednávka"));
    ASSERT_NE(child2, nullptr);
    // The identifying relation makes the child a dependent entity, and the foreign key it brings
    // belongs to the child's own key.
    EXPECT_EQ(child2->Kind, enDependentEntity);
    EXPECT_EQ(texts(child2->Children[2].Children[0].Children), QStringList{QStringLiteral("ma")});
    EXPECT_EQ(child2->Children[0].Children[0].Kind, enKeyForeignAttribute);
    EXPECT_EQ(texts(root.Children[5].Children), QStringList{QStringLiteral("ma")});
    EXPECT_EQ(root.Children[5].Children[0].Kind, enIdentifyingRelation);

    // The whole-model groups.
    EXPECT_EQ(root.Children[3].Children.size(), size_t(model->Attributes.Count()));
    // The index group keeps the order of creation: by name Ix_datum would come first. The columns
    // between the brackets are not compared.
    EXPECT_TRUE(root.Children[4].Children[0].Text.startsWith(QStringLiteral("ix_jmeno( ")));
    EXPECT_TRUE(root.Children[4].Children[0].Text.endsWith(QStringLiteral(" )")));
}

TEST_F(Explorer, AnEmptyModelShowsItsGroupsAndNoRows)
{
    auto empty = fixture.NewModel();
    TModelExplorer x(*empty);
    const TExplorerNode root = x.BuildTree();
    // Starts at 1, because the first group describes the model itself and has rows even when the
    // model is empty.
    for (size_t i = 1; i < root.Children.size(); ++i)
        EXPECT_TRUE(root.Children[i].Children.empty()) << root.Children[i].Text.toStdString();
    // elCount follows the last list, so the loop reaches a list added to the enum later without
    // being changed.
    for (int list = 0; list < elCount; ++list)
        EXPECT_TRUE(x.Rows(TExplorerList(list)).empty());
}

TEST_F(Explorer, ListsSortByTheirColumnInCzechOrder)
{
    TModelExplorer x(*model);
    // Columns are counted from 1 and cells from 0. The rows are fetched anew on each call, so the
    // helper shows the sort column set last, and value() gives an empty text for a missing cell
    // instead of failing.
    auto column = [&](TExplorerList list, int c) {
        QStringList out;
        for (const TExplorerRow &r : x.Rows(list))
            out << r.Cells.value(c - 1);
        return out;
    };
    // Sorted by the first column at first, letter case ignored.
    EXPECT_EQ(column(elEntities, 1), (QStringList{QStringLiteral("objednávka"), QStringLiteral("Zákazník")}));
    EXPECT_TRUE(x.SetSortColumn(elEntities, 2));
    EXPECT_EQ(column(elEntities, 2), (QStringList{QStringLiteral("OBJEDNAVKA"), QStringLiteral("ZAKAZNIK")}));
    // A refused column must leave the earlier one in force, which the next line checks.
    EXPECT_FALSE(x.SetSortColumn(elEntities, 3)); // the note does not sort
    EXPECT_EQ(x.SortColumn(elEntities), 2);
    // Czech order: "ch" after "h", "č" after "c".
    for (const char *name : {"chata", "hora", "čáp", "cesta"})
        build::Entity(*model, QString::fromUtf8(name))->SetName(QString::fromUtf8(name));
    // The four names were added after the last sort by this column, so the order comes from a new
    // sort of the whole list. A comparison by character code would put "chata" before "hora" and
    // "čáp" after "cesta" but last of all.
    EXPECT_TRUE(x.SetSortColumn(elEntities, 1));
    EXPECT_EQ(column(elEntities, 1).join(u' '), QStringLiteral("cesta čáp hora chata objednávka Zákazník"));

    EXPECT_TRUE(x.SetSortColumn(elIndexes, 4));
    EXPECT_EQ(column(elIndexes, 4), (QStringList{QStringLiteral("Ano"), QStringLiteral("Ne")}));
    // The order still comes from column 4: "Ano" stands before "Ne", so ix_jmeno leads although
    // Ix_datum is first by name.
    EXPECT_EQ(column(elIndexes, 2), (QStringList{QStringLiteral("ix_jmeno"), QStringLiteral("Ix_datum")}));
    EXPECT_EQ(TModelExplorer::Headers(elIndexes).value(1), QStringLiteral("Nazev indexu"));
    const std::vector<TExplorerRow> keys = x.Rows(elAlterKeys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].Cells.value(0), QStringLiteral("Zákazník"));
    EXPECT_EQ(keys[0].Object, key);
    const std::vector<TExplorerRow> relations = x.Rows(elRelations);
    // Name, parent and child in this order; the cells behind them are left out of the comparison.
    EXPECT_EQ(relations[0].Cells.mid(0, 3),
              (QStringList{QStringLiteral("ma"), QStringLiteral("Zákazník"), QStringLiteral("objednávka")}));
}

TEST_F(Explorer, DetailsFollowTheObjectsClass)
{
    TModelExplorer x(*model);
    // Reduces the caption and value pairs to captions, which differ by class, while the values are
    // checked singly below.
    auto captions = [&](const TBase *o) {
        QStringList out;
        for (const auto &[caption, value] : x.Details(o))
            out << caption;
        return out;
    };
    EXPECT_EQ(captions(zakaznik), (QStringList{QStringLiteral("Nazev entity"), QStringLiteral("Nazev tabulky"),
                                               QStringLiteral("Generovat"), QStringLiteral("Poznámka")}));
    EXPECT_EQ(captions(jmeno).size(), 11);
    EXPECT_EQ(captions(relace).last(), QStringLiteral("Typ"));
    EXPECT_EQ(x.Details(relace).last().second, QStringLiteral("Identifikacni"));
    EXPECT_EQ(x.Details(index).value(3).second, QStringLiteral("Ano"));
    EXPECT_EQ(x.Details(dict).value(0).second, QStringLiteral("Částka"));
    // No selected object gives an empty list, so a caller can pass null when nothing is selected.
    EXPECT_TRUE(x.Details(nullptr).isEmpty());
}

TEST_F(Explorer, DeletionsAskTheirQuestionAndMarkTheModel)
{
    TModelExplorer x(*model);
    struct Case
    {
        TExplorerList list;
        TBase *object;
        const char *question;
    };
    // The order keeps each pointer alive until its turn: the index and the key built on jmeno go
    // before jmeno itself, and the relation before the entity at its end. Changing it could delete
    // an object that a later case still needs.
    const Case cases[] = {
        {elIndexes, index, "Opravdu smazat index ix_jmeno ?"},
        {elAlterKeys, key, "Opravdu smazat alternativní klíč ak_jmeno"},
        {elAttributes, jmeno, "Opravdu smazat atribut Jméno ?"},
        {elRelations, relace, "Opravdu smazat relaci ma"},
        {elEntities, objednavka, "Opravdu smazat entitu objednávka ?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        // No and Cancel keep the object, and the model unmarked.
        for (IUserPrompt::Answer no : {IUserPrompt::No, IUserPrompt::Cancel}) {
            // The whole list of questions is compared below, so the one from the previous round
            // has to go first.
            prompt.questions.clear();
            prompt.answers = {no};
            EXPECT_FALSE(x.Delete(c.list, *c.object));
            EXPECT_EQ(prompt.questions, QStringList{QString::fromUtf8(c.question)});
            EXPECT_FALSE(model->Changed);
        }
        // Taken before the deletion, since the object may not be touched afterwards.
        const qint32 id = c.object->ID();
        prompt.answers = {IUserPrompt::Yes};
        EXPECT_TRUE(x.Delete(c.list, *c.object));
        EXPECT_TRUE(model->Changed);
        // Clears the mark so that the next case can show again that a refused deletion leaves the
        // model unchanged.
        model->SetModified(false);
        for (const TExplorerRow &r : x.Rows(c.list))
            EXPECT_NE(r.Object->ID(), id);
    }
    // The index and the key took their items along; the relation its key.
    EXPECT_EQ(model->IndexItems.Count(), 0);
    EXPECT_EQ(model->AlterKeyItems.Count(), 0);
    // The customer began with cislo and jmeno, and only cislo is left.
    EXPECT_EQ(model->Attributes.EntityAttributes(zakaznik->ID()).size(), 1u);
}

TEST_F(Explorer, AForeignKeyIsRefusedAndADictTypeInUseAsks)
{
    TModelExplorer x(*model);
    const std::vector<TAttribute *> fks = model->Attributes.EntityAttributes(objednavka->ID());
    TAttribute *fk = nullptr;
    // The child has a foreign key and the attribute cena, so the search picks the one that came
    // from the relation.
    for (TAttribute *a : fks)
        if (a->IsForeignKey())
            fk = a;
    ASSERT_NE(fk, nullptr);
    // A foreign key belongs to its relation. The refusal comes with a message and before any
    // question, and the model stays unmarked.
    EXPECT_FALSE(x.Delete(elAttributes, *fk));
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Nemohu smazat cizí klíč")});
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_FALSE(model->Changed);

    // The type is in use: the model asks whether to convert its attributes;
    // No keeps it.
    prompt.answers = {IUserPrompt::Yes, IUserPrompt::No};
    // The first answer agrees to the deletion, the second refuses the conversion of the
    // attributes; the refusal has to undo the first consent.
    EXPECT_FALSE(x.Delete(elDictTypes, *dict));
    EXPECT_EQ(prompt.questions.value(0), QStringLiteral("Opravdu smazat uživatelský typ Částka"));
    EXPECT_EQ(model->DictTypes.Count(), 1);
    prompt.answers = {IUserPrompt::Yes, IUserPrompt::Yes};
    // The type is taken from the model's list again, which shows that it is still there after the
    // refusal.
    EXPECT_TRUE(x.Delete(elDictTypes, *model->DictTypes.Item(0)));
    EXPECT_EQ(model->DictTypes.Count(), 0);
    EXPECT_TRUE(model->Changed);
}

// ------------------------------------------------------------------- to-do

class ToDo : public ::testing::Test
{
protected:
    // Adds an item to the model, which owns it; kind and id name the object it belongs to. The
    // text becomes the first of the item's lines, by which the tests recognise it.
    TToDoItem *item(int kind, qint32 id, const QString &text = QString())
    {
        auto *i = model->ToDoItems.AddNewItem();
        i->PARENTOBJECTTYPE = quint8(kind);
        i->PARENTOBJECTID = id;
        i->TEXT = {text};
        return i;
    }
    void SetUp() override
    {
        model = fixture.NewModel();
        // Only A is given a name as well as a table name, because only its text is shown in a
        // check.
        a = build::Entity(*model, QStringLiteral("A"));
        a->SetName(QStringLiteral("A"));
        b = build::Entity(*model, QStringLiteral("B"));
        c = build::Entity(*model, QStringLiteral("C"));
        // The relations form a chain from A over B to C, so B is the entity that has a relation on
        // either side.
        ab = build::Relation(*model, *a, *b);
        bc = build::Relation(*model, *b, *c);
    }
    TDocFixture fixture;
    std::unique_ptr<TModel> model;
    TEntity *a = nullptr, *b = nullptr, *c = nullptr;
    TRelace *ab = nullptr, *bc = nullptr;
};

TEST_F(ToDo, TheFiltersPerObjectKind)
{
    TToDoItem *ofModel = item(tkModel, 0, QStringLiteral("model"));
    TToDoItem *ofA = item(tkEntity, a->ID(), QStringLiteral("A"));
    TToDoItem *ofB = item(tkEntity, b->ID(), QStringLiteral("B"));
    TToDoItem *ofAB = item(tkRelation, ab->ID(), QStringLiteral("AB"));
    TToDoItem *ofBC = item(tkRelation, bc->ID(), QStringLiteral("BC"));
    // Belongs to a relation that the model does not have, as if its object had been deleted.
    TToDoItem *gone = item(tkRelation, 999, QStringLiteral("gone"));
    TToDoItem *loose = item(tkUnassigned, 0, QStringLiteral("loose"));
    TToDoItem *dictionary = item(tkDictionary, 0, QStringLiteral("dict"));
    TToDoItem *dictType = item(tkDictType, 5, QStringLiteral("type"));
    TToDoItem *users = item(tkUsers, 0, QStringLiteral("users"));
    // The helper below goes through this vector in order, so the expected texts list the items in
    // the same sequence.
    const std::vector<TToDoItem *> all{ofModel, ofA, ofB, ofAB, ofBC, gone, loose, dictionary, dictType, users};
    auto shown = [&](int filter, int kind, qint32 id) {
        QStringList out;
        for (TToDoItem *i : all)
            if (ToDoMatchesFilter(*model, *i, filter, kind, id))
                out << i->TEXT.value(0);
        return out.join(u' ');
    };
    struct Case
    {
        int filter, kind;
        qint32 id;
        const char *expected;
    };
    // The object filter needs kind and id to agree, the category filter only the kind. The
    // dependent filter adds what hangs on an object: A brings its relation AB, B both AB and BC.
    // The item of relation 999 is missing there, as no relation tells its ends. The model brings
    // everything but the unassigned item.
    const Case cases[] = {
        {tfObject, tkEntity, a->ID(), "A"},
        {tfObject, tkModel, 0, "model"},
        {tfAll, tkEntity, a->ID(), "model A B AB BC gone loose dict type users"},
        {tfCategory, tkEntity, b->ID(), "A B"},
        {tfCategory, tkRelation, ab->ID(), "AB BC gone"},
        {tfDependent, tkEntity, a->ID(), "A AB"},
        {tfDependent, tkEntity, b->ID(), "B AB BC"},
        {tfDependent, tkModel, 0, "model A B AB BC gone dict type users"},
        {tfDependent, tkRelation, bc->ID(), "BC"},
        {tfDependent, tkDictionary, 0, "dict type"},
        {tfDependent, tkDictType, 5, "dict"},
        {tfDependent, tkUsers, 0, "users"},
        {tfDependent, tkUnassigned, 0, ""},
    };
    for (const Case &k : cases)
        EXPECT_EQ(shown(k.filter, k.kind, k.id).toStdString(), k.expected) << k.filter << " " << k.kind;

    EXPECT_EQ(ToDoObjectText(*model, *ofA), QStringLiteral("A-Entita"));
    // A relation that cannot be found has no name to show, so the kind stands alone, without a
    // dash.
    EXPECT_EQ(ToDoObjectText(*model, *gone), QStringLiteral("Relace"));
    EXPECT_EQ(ToDoObjectText(*model, *loose), QStringLiteral("Nezařazené"));
    EXPECT_EQ(ToDoObjectText(*model, *dictionary), QStringLiteral("Slovník"));
}

TEST_F(ToDo, DatesReadTodayAndYesterdayAndSortLaterFirst)
{
    // The day is passed in and not read from the clock, so the words for today and yesterday do
    // not depend on when the test runs.
    const QDate today(2024, 5, 10);
    auto at = [](QDate d) { return EncodeDateTime(d, QTime(9, 30)); };
    EXPECT_EQ(ToDoDateText(at(today), today), QStringLiteral("Dnes"));
    EXPECT_EQ(ToDoDateText(at(today.addDays(-1)), today), QStringLiteral("Včera"));
    // From two days back the date itself is shown, in the same short form as elsewhere in the
    // program.
    EXPECT_EQ(ToDoDateText(at(today.addDays(-2)), today), ShortDateText(QDateTime(today.addDays(-2), QTime(9, 30))));
    TToDoItem *older = item(tkModel, 0, QStringLiteral("b"));
    older->DATE = at(today.addDays(-3));
    older->DONE = true;
    older->PRIORITY = 5;
    // This item is the later one, still open, with the smaller priority number and the text that
    // sorts first, so it has to lead in each column tried below.
    TToDoItem *newer = item(tkModel, 0, QStringLiteral("a"));
    newer->DATE = at(today);
    newer->PRIORITY = 1;
    EXPECT_TRUE(ToDoLessThan(*model, 6, *newer, *older));
    EXPECT_TRUE(ToDoLessThan(*model, 0, *newer, *older)); // open before done
    EXPECT_TRUE(ToDoLessThan(*model, 4, *newer, *older));
    EXPECT_TRUE(ToDoLessThan(*model, 1, *newer, *older));
    EXPECT_EQ(ToDoColumnCaptions().size(), 7);
}

TEST_F(ToDo, RememberedValuesKeepTwelveNewestFirst)
{
    QStringList owners;
    // Thirteen values go into a list of twelve: each new one enters at the front, so o1 drops off
    // the end and o2 becomes the last.
    for (int i = 1; i <= 13; ++i)
        RememberToDoValue(owners, QStringLiteral("o%1").arg(i));
    ASSERT_EQ(owners.size(), 12);
    EXPECT_EQ(owners.first(), QStringLiteral("o13"));
    EXPECT_EQ(owners.last(), QStringLiteral("o2"));
    // A value already in the list stays where it is and does not move to the front; a text of
    // blanks is not taken at all.
    RememberToDoValue(owners, QStringLiteral("o5"));
    RememberToDoValue(owners, QStringLiteral("  "));
    EXPECT_EQ(owners.first(), QStringLiteral("o13"));
    EXPECT_EQ(owners.size(), 12);
}

TEST_F(ToDo, TheCleanUpGoesByAgeWithTheClock)
{
    const QDate today(2024, 5, 10);
    // Adds an item whose name tells its kind and age. Only an entity item gets a real id; the
    // others belong to no single object.
    auto dated = [&](const char *text, int kind, bool done, int daysAgo) {
        TToDoItem *i = item(kind, kind == tkEntity ? a->ID() : 0, QString::fromLatin1(text));
        i->DONE = done;
        // The late hour tests the counting of days: an item dated ten days back at 23:00 is only a
        // little over nine days old at the start of today, yet it has to count as ten.
        i->DATE = EncodeDateTime(today.addDays(-daysAgo), QTime(23, 0));
    };
    dated("done9", tkModel, true, 9);
    dated("done10", tkModel, true, 10);
    dated("loose3", tkUnassigned, false, 3);
    dated("loose30", tkUnassigned, false, 30);
    dated("open30", tkEntity, false, 30);
    dated("looseDone5", tkUnassigned, true, 5);
    auto left = [&] {
        QStringList out;
        for (TToDoItem *i : model->ToDoItems)
            out << i->TEXT.value(0);
        return out.join(u' ');
    };
    model->SetModified(false);
    // With neither rule switched on nothing is removed, and a clean-up that removes nothing must
    // not mark the model as changed.
    EXPECT_EQ(CleanToDoItems(*model, {}, today), 0);
    EXPECT_FALSE(model->Changed);
    TToDoCleanUp done;
    done.Done = true;
    // With the preset number of days the done item of ten days goes and the one of nine stays.
    // looseDone5 is done too but not old enough.
    EXPECT_EQ(CleanToDoItems(*model, done, today), 1);
    EXPECT_EQ(left().toStdString(), "done9 loose3 loose30 open30 looseDone5");
    EXPECT_TRUE(model->Changed);
    TToDoCleanUp loose;
    loose.Unassigned = true;
    loose.UnassignedDays = 5;
    // The rule for unassigned items does not ask whether they are done: loose30 and looseDone5 go,
    // as five days reach the limit, and loose3 stays.
    EXPECT_EQ(CleanToDoItems(*model, loose, today), 2);
    EXPECT_EQ(left().toStdString(), "done9 loose3 open30");
    // A limit of 0 days takes every item the rule applies to. open30 outlasts both rules, being
    // neither done nor unassigned.
    loose.UnassignedDays = 0;
    done.DoneDays = 0;
    EXPECT_EQ(CleanToDoItems(*model, loose, today), 1);
    EXPECT_EQ(CleanToDoItems(*model, done, today), 1);
    EXPECT_EQ(left().toStdString(), "open30");
}

// ---------------------------------------------------------- service tests

TEST(ServiceTests, OrphanAlternateKeyItemsAreReportedAndRepairedFromTheEnd)
{
    TDocFixture fixture;
    auto model = fixture.NewModel();
    TEntity *e = build::Entity(*model, QStringLiteral("T"));
    e->SetName(QStringLiteral("Tab"));
    TAttribute *a = build::Attribute(*model, *e, QStringLiteral("x"));
    TAttribute *b = build::Attribute(*model, *e, QStringLiteral("y"));
    TAlterKey *k = build::AlterKey(*model, *e, {a, b});
    k->SetName(QStringLiteral("ak"));
    // The second item belongs to attribute y; its name is expected in the report further down.
    model->AlterKeyItems.Item(1)->SetName(QStringLiteral("polozka"));
    model->SetModified(false);

    QStringList log;
    // The manager reports through this callback, so the log holds the lines in the order the tests
    // ran.
    TServiceManager manager(*model, [&](TTest &, const QString &text) { log << text; });
    ASSERT_EQ(manager.Count(), 3);
    EXPECT_EQ(manager.Test(0).GetCaption(), QStringLiteral("1 - Test alternativních klíčů"));
    // The repair changes the model, so it starts switched off. The first run therefore logs only
    // the tests at 0 and 2, and an intact model gives just their first and last lines.
    EXPECT_FALSE(manager.Test(1).Enabled());
    manager.RunEnabled();
    EXPECT_EQ(log, (QStringList{QStringLiteral("Začátek - Test alternativních klíčů"),
                               QStringLiteral("Konec - Test alternativních klíčů"), QStringLiteral("Začátek - Test relací"),
                               QStringLiteral("Konec - Test relací")}));

    // The attribute goes behind the model's back, as an older file had it.
    const qint32 missing = b->ID();
    // Removing it directly from the list leaves the key's second item pointing at an id that no
    // attribute has. The id was kept first, since `b` must not be used after this.
    model->Attributes.RemoveById(missing);
    model->SetModified(false);
    log.clear();
    // Now the check and the repair run, in this order, and the relation test does not, so the log
    // ends with the repair.
    manager.Test(1).SetEnabled(true);
    manager.Test(2).SetEnabled(false);
    manager.RunEnabled();
    // For each orphan the report goes upwards from the item to its key and its entity, between two
    // separators, so that a user can find the place. The repair then logs one line for the item it
    // removes.
    const QStringList expected{
        QStringLiteral("Začátek - Test alternativních klíčů"),
        QStringLiteral("==="),
        QStringLiteral("AlterKeyItem ID = 2, Name = \"polozka\" nemůže najít atribut s ID = %1").arg(missing),
        QStringLiteral("AlterKey ID = %1, Name = \"ak\"").arg(k->ID()),
        QStringLiteral("Entity Id = %1, Name = \"Tab\"").arg(e->ID()),
        QStringLiteral("==="),
        QStringLiteral("Konec - Test alternativních klíčů"),
        QStringLiteral("Začátek - Oprava alternativních klíčů"),
        QStringLiteral("Ruším položku alterativního klíče"),
        QStringLiteral("Konec - Oprava alternativních klíčů"),
    };
    EXPECT_EQ(log, expected);
    // Only the orphan is gone; the item of attribute x is still in place.
    EXPECT_EQ(model->AlterKeyItems.Count(), 1);
    EXPECT_TRUE(model->Changed);

    // Again: nothing left to report; an item of a missing key prints ID 0.
    model->AlterKeys.RemoveById(k->ID());
    // An item with neither a key nor an attribute to be found. The report has to print its lines
    // with ID 0 and empty names instead of following a null key.
    auto *stray = model->AlterKeyItems.AddNewItem();
    stray->ATTRIBUTEID = 999;
    log.clear();
    manager.Test(1).SetEnabled(false);
    manager.RunEnabled();
    EXPECT_TRUE(log.contains(QStringLiteral("AlterKey ID = 0, Name = \"\"")));
    EXPECT_TRUE(log.contains(QStringLiteral("Entity Id = 0, Name = \"\"")));
    log.clear();
    // With every test switched off a run must be silent, without even a first and last line.
    for (int i = 0; i < manager.Count(); ++i)
        manager.Test(i).SetEnabled(false);
    manager.RunEnabled();
    EXPECT_TRUE(log.isEmpty());
}

// --------------------------------------------------------- version manager

namespace {

// Stands in for the version windows. It owns the models that the manager opens, answers the store
// question from a prepared queue and records what it was asked, so a test can check both the
// outcome and the conversation.
class WindowsDouble : public IVersionWindows
{
public:
    explicit WindowsDouble(TDocFixture &f) : fixture(f) {}
    TModel *OpenVersionModel(const QString &fileName) override
    {
        // The model belongs to the double from here on. If loading fails, the pointer frees it and
        // the manager gets null.
        auto m = std::make_unique<TModel>(&fixture.OpenModels, &fixture.Settings);
        if (!m->LoadFromFile(fileName))
            return nullptr;
        opened << fileName;
        // The vector holds pointers, so a model keeps its address when the vector grows; the
        // manager stores that address as HeldModel.
        models.push_back(std::move(m));
        return models.back().get();
    }
    void CloseModelWindow(TModel &model) override
    {
        // Finds the model by its address and frees it. The return right after the erase is needed
        // because `it` is no longer valid; a model that is not held is ignored.
        for (auto it = models.begin(); it != models.end(); ++it)
            if (it->get() == &model) {
                models.erase(it);
                return;
            }
    }
    void SetModelCaption(TModel &model, const QString &caption) override { captions[&model] = caption; }
    int AskStoreChoice(const TVerze &version, const TStoreQuestion &q) override
    {
        // The question is recorded before the queue is looked at, so it counts even when no answer
        // is prepared and it ends as cancelled. Prepared answers are used from the front.
        asked << version.VERFULL;
        questions.push_back(q);
        if (choices.empty())
            return scCancel;
        const int c = choices.front();
        choices.pop_front();
        return c;
    }
    QString AskProjectFileName() override { return projectName; }
    // Compares addresses without following them, so it can be asked about a model that has been
    // closed and freed.
    bool isOpen(const TModel *m) const
    {
        for (const auto &x : models)
            if (x.get() == m)
                return true;
        return false;
    }

    TDocFixture &fixture;
    std::vector<std::unique_ptr<TModel>> models;
    std::map<TModel *, QString> captions;
    std::deque<int> choices;
    QStringList asked, opened;
    std::vector<TStoreQuestion> questions;
    QString projectName;
};

// Counts through a model of its own, read from disk, so the result shows what the file holds and
// not what is open. -1 stands for a file that does not load, a number no count can be.
int entitiesIn(TDocFixture &f, const QString &path)
{
    TModel m(&f.OpenModels, &f.Settings);
    if (!m.LoadFromFile(path))
        return -1;
    return m.Entities.Count();
}

} // namespace

class VersionManager : public ::testing::Test
{
protected:
    // Leaves the source with one entity on disk and two in memory. The tests tell saved from
    // unsaved work by these counts, and every later edit adds one more entity.
    void SetUp() override
    {
        source = fixture.NewModel();
        build::Entity(*source, QStringLiteral("PRVNI"));
        sourcePath = dir.filePath(QStringLiteral("model.dm2"));
        ASSERT_TRUE(source->SaveModelToFile(sourcePath));
        build::Entity(*source, QStringLiteral("ROZDELANA")); // unsaved work of the source window
        projectPath = dir.filePath(QStringLiteral("projekt.dp2"));
    }
    // Changes the version's model as an edit does.
    static void edit(TModel &m, const char *table)
    {
        // The edit is made through the model's own edit object, because the tests expect it to
        // reach the version: after Commit the version's Changed is true.
        TModelEdit e(m);
        build::Entity(m, QString::fromLatin1(table));
        e.Touch();
        e.Commit();
    }

    // Declared first and so destroyed last: the folder is removed after the models that have files
    // in it.
    QTemporaryDir dir;
    TDocFixture fixture;
    ScriptedPrompt prompt;
    std::unique_ptr<TModel> source;
    QString sourcePath, projectPath;
};

TEST_F(VersionManager, ANewProjectStartsFromACopyOfTheModel)
{
    WindowsDouble windows(fixture);
    TVersionManager manager(windows, {});
    TVerze *first = manager.InitProjectFromModel(projectPath, *source, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->VERFULL, QStringLiteral("1.0"));
    // The stored name is without a folder; it is joined to the project's folder to reach the file.
    EXPECT_EQ(first->FILENAME.size(), 12);
    // Two entities: the copy comes from the model in memory, with the unsaved one. The source's
    // own file still holds one, as checked below.
    EXPECT_EQ(entitiesIn(fixture, dir.filePath(first->FILENAME)), 2);
    // The source window's model is as it was.
    EXPECT_EQ(source->FileName, sourcePath);
    EXPECT_TRUE(source->Changed);
    EXPECT_EQ(entitiesIn(fixture, sourcePath), 1);
    // The project is written and the version open in its window.
    TListVerze back(false);
    // A second list reads the project from disk, so the check does not depend on what the manager
    // keeps in memory.
    back.LoadFromFile(projectPath);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Item(0)->FILENAME, first->FILENAME);
    ASSERT_EQ(windows.models.size(), 1u);
    EXPECT_TRUE(first->ModelHeld);
    EXPECT_EQ(windows.captions[windows.models[0].get()], QStringLiteral("1.0  "));
    // Version and model know each other: the version holds the model, and the model points back to
    // its version.
    EXPECT_EQ(windows.models[0]->VersionInfo, first);

    // The last argument is the first main number: 1 gave "1.0" and 0 gives "0.0".
    TVersionManager zero(windows, {});
    EXPECT_EQ(zero.InitProjectFromModel(dir.filePath(QStringLiteral("nula.dp2")), *source, 0)->VERFULL,
              QStringLiteral("0.0"));
}

TEST_F(VersionManager, CheckInAsRevisionVersionAndIntoTheRevisionLeavesFilesThatOpen)
{
    {
        // The block makes the project and closes it, so that the rest of the test starts from the
        // files alone.
        WindowsDouble windows(fixture);
        TVersionManager manager(windows, {});
        manager.InitProjectFromModel(projectPath, *source, 1);
        // This answer must stay unused, since an unchanged version is closed without a question.
        // It is there so that a wrongly asked question would still let the test go on to the check
        // of `asked`.
        windows.choices = {scCurrent};
        ASSERT_TRUE(manager.CloseQuery());
        EXPECT_TRUE(windows.models.empty());
        EXPECT_TRUE(windows.asked.isEmpty()); // nothing changed: no question
    }
    WindowsDouble windows(fixture);
    TVersionManager manager(windows, {});
    manager.LoadProject(projectPath);
    TListVerze &list = manager.List();
    TVerze *first = list.Item(0);
    const QString firstFile = dir.filePath(first->FILENAME);

    // 1.0 out, changed, in as a new revision: 1.1 in a file of its own.
    ASSERT_TRUE(manager.OpenVersion(*first));
    // A version can be open only once: the second attempt is refused with a message and leaves the
    // first window alone.
    EXPECT_FALSE(manager.OpenVersion(*first));
    EXPECT_EQ(prompt.messages.value(0), QStringLiteral("Jiz aktivni formular"));
    edit(*first->HeldModel, "DRUHA");
    EXPECT_TRUE(first->Changed);
    windows.choices = {scNewRevision};
    ASSERT_TRUE(manager.CheckInVersion(*first));
    EXPECT_TRUE(windows.models.empty());
    ASSERT_EQ(list.Count(), 2);
    TVerze *revision = list.Item(1);
    EXPECT_EQ(revision->VERFULL, QStringLiteral("1.1"));
    // Three entities: the two of version 1.0 and DRUHA. The file of 1.0 still has two, so the edit
    // went only into the new file.
    EXPECT_EQ(entitiesIn(fixture, dir.filePath(revision->FILENAME)), 3);
    EXPECT_EQ(entitiesIn(fixture, firstFile), 2);
    // 1.0 was a leaf when it was asked: its own revision was offered.
    EXPECT_TRUE(windows.questions[0].CurrentEnabled);

    // 1.1 out, in as a new version: 2.0.
    ASSERT_TRUE(manager.OpenVersion(*revision));
    edit(*revision->HeldModel, "TRETI");
    windows.choices = {scNewVersion};
    ASSERT_TRUE(manager.CheckInVersion(*revision));
    TVerze *major = list.Item(2);
    EXPECT_EQ(major->VERFULL, QStringLiteral("2.0"));
    // The new version starts from the edited 1.1, so it has its three entities and TRETI.
    EXPECT_EQ(entitiesIn(fixture, dir.filePath(major->FILENAME)), 4);

    // 2.0 out, in into its own revision.
    ASSERT_TRUE(manager.OpenVersion(*major));
    edit(*major->HeldModel, "CTVRTA");
    windows.choices = {scCurrent};
    ASSERT_TRUE(manager.CheckInVersion(*major));
    // Storing into the same revision adds no version; the fifth entity goes into the existing
    // file.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(entitiesIn(fixture, dir.filePath(major->FILENAME)), 5);

    // A version another derives from cannot be stored into itself.
    ASSERT_TRUE(manager.OpenVersion(*first));
    edit(*first->HeldModel, "PATA");
    windows.questions.clear();
    windows.choices = {scDontStore};
    ASSERT_TRUE(manager.CheckInVersion(*first));
    // Version 1.1 derives from 1.0 by now, so 1.0 is no longer a leaf and its files must stay as
    // its successor found them.
    EXPECT_FALSE(windows.questions[0].CurrentEnabled);
    // The next main number follows the highest in the list, 2.0, and not the version that is being
    // stored.
    EXPECT_EQ(windows.questions[0].NextMajor, QStringLiteral("3.0"));
    EXPECT_EQ(entitiesIn(fixture, firstFile), 2); // "Neukládat" kept the file
    // Choosing not to store still completes the check-in: the edit is dropped and the version
    // counts as unchanged.
    EXPECT_FALSE(first->Changed);

    // Everything reached the project file.
    TListVerze back(false);
    back.LoadFromFile(projectPath);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Item(2)->VERFULL, QStringLiteral("2.0"));
    // The parent is stored as an id, so it has to match again after the project has been read from
    // its file.
    EXPECT_EQ(back.Item(1)->IDPARENT, back.Item(0)->ID());
}

TEST_F(VersionManager, ADismissedQuestionKeepsTheWindowsAndTheEdits)
{
    WindowsDouble windows(fixture);
    TVersionManager manager(windows, {});
    TVerze *first = manager.InitProjectFromModel(projectPath, *source, 1);
    // Kept apart, because the checks compare the held model with it and ask the double about it
    // even after it has been closed.
    TModel *model = first->HeldModel;
    edit(*model, "ZMENA");
    // Both ways of closing a version run through the same checks by a pointer to the member
    // function. The second starts from the state the first left behind, so the first must have
    // changed nothing.
    for (auto attempt : {&TVersionManager::CheckInVersion, &TVersionManager::VersionWindowCloseQuery}) {
        windows.choices = {scCancel};
        EXPECT_FALSE((manager.*attempt)(*first));
        EXPECT_TRUE(windows.isOpen(model));
        EXPECT_TRUE(first->Changed);
        EXPECT_EQ(first->HeldModel, model);
    }
    // The manager asks, then the version's question is dismissed: both stay.
    prompt.answers = {IUserPrompt::Yes};
    windows.choices = {scCancel};
    EXPECT_FALSE(manager.CloseQuery());
    // The question carries the project's path behind a carriage return.
    EXPECT_EQ(prompt.questions.value(0), QStringLiteral("Uzavřít správce verzí ?\r") + projectPath);
    EXPECT_TRUE(windows.isOpen(model));
    EXPECT_TRUE(first->ModelHeld);
    // The second close does not ask again; this time the version is stored.
    windows.choices = {scCurrent};
    EXPECT_TRUE(manager.CloseQuery());
    // Still one question: the consent given in the first attempt is remembered, even though that
    // attempt was broken off.
    EXPECT_EQ(prompt.questions.size(), 1);
    EXPECT_FALSE(windows.isOpen(model));
    // The two entities of the copy and ZMENA, stored in the file of 1.0, which is a leaf and may
    // take its own changes.
    EXPECT_EQ(entitiesIn(fixture, dir.filePath(first->FILENAME)), 3);
}

TEST_F(VersionManager, WithoutTheQuestionTheSettingsChooseHowToStore)
{
    WindowsDouble windows(fixture);
    TVersionManager::TOptions options;
    // Without the question the save type decides alone, and 1 stands for a new revision.
    options.AskSaveType = false;
    options.SaveType = 1;
    TVersionManager manager(windows, options);
    TVerze *first = manager.InitProjectFromModel(projectPath, *source, 1);
    edit(*first->HeldModel, "ZMENA");
    // A window's own close query does not close the model itself: it is still in the double
    // afterwards, and only its version has changed from 1.0 to 1.1.
    ASSERT_TRUE(manager.VersionWindowCloseQuery(*first));
    EXPECT_TRUE(windows.asked.isEmpty());
    ASSERT_EQ(manager.List().Count(), 2);
    EXPECT_EQ(manager.List().Item(1)->VERFULL, QStringLiteral("1.1"));
    // The window's model is the new revision's now.
    EXPECT_EQ(manager.List().Item(1)->HeldModel, windows.models[0].get());
    EXPECT_EQ(windows.captions[windows.models[0].get()], QStringLiteral("1.1  "));
}

TEST_F(VersionManager, AStoreThatCannotBeWrittenAddsNoVersion)
{
    // The project's folder goes away under the open version.
    QDir(dir.path()).mkdir(QStringLiteral("p"));
    // The project lies in a folder of its own, which can be renamed while the version is open.
    const QString project = dir.filePath(QStringLiteral("p/projekt.dp2"));
    WindowsDouble windows(fixture);
    TVersionManager manager(windows, {});
    TVerze *first = manager.InitProjectFromModel(project, *source, 1);
    ASSERT_NE(first, nullptr);
    edit(*first->HeldModel, "ZMENA");
    // Kept because storing under a new number may change the version in the title block, and a
    // failed store has to put it back.
    const QString titleVersion = first->HeldModel->TitleBlock.Version;
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("p"), QStringLiteral("jinde")));
    // Each way of storing must fail alike and undo everything: no version added, the edit still
    // marked, model and version still linked. The next round starts from this state, so a leftover
    // from one choice would show in the next.
    for (int choice : {scNewRevision, scNewVersion, scCurrent}) {
        prompt.messages.clear();
        windows.choices = {choice};
        EXPECT_FALSE(manager.CheckInVersion(*first)) << choice;
        EXPECT_EQ(manager.List().Count(), 1);
        EXPECT_TRUE(first->Changed);
        EXPECT_EQ(first->HeldModel, windows.models[0].get());
        EXPECT_EQ(windows.models[0]->VersionInfo, first);
        EXPECT_EQ(windows.models[0]->TitleBlock.Version, titleVersion);
        EXPECT_FALSE(prompt.messages.isEmpty());
    }
    // Back in place, the store goes through.
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("jinde"), QStringLiteral("p")));
    // The same edit can be stored once the folder is back, so the failed attempts have not used it
    // up.
    windows.choices = {scNewRevision};
    EXPECT_TRUE(manager.CheckInVersion(*first));
    EXPECT_EQ(manager.List().Count(), 2);
}

TEST(VersionQuestion, ThePreselectionFollowsTheLeafAndTheSetting)
{
    TListVerze list(false);
    TVerze *root = list.AddNewItem();
    list.NumberVersion(*root, false, 1);
    TVerze *leaf = list.AddNewItem();
    // The parent has to be set before the numbering, which derives the number from it: the root
    // becomes 1.0 and its child 1.1.
    leaf->IDPARENT = root->ID();
    list.NumberVersion(*leaf, false, 1);
    struct Case
    {
        TVerze *version;
        int saveType;
        bool currentEnabled;
        int preselected;
    };
    // The leaf may be stored into itself, and save type 0 preselects that. The root has a
    // successor, so its own revision is switched off and the preselection moves to a new revision
    // even with save type 0.
    const Case cases[] = {
        {leaf, 0, true, scCurrent},
        {leaf, 1, true, scNewRevision},
        {root, 0, false, scNewRevision},
        {root, 1, false, scNewRevision},
    };
    for (const Case &c : cases) {
        const TStoreQuestion q = PlanStoreQuestion(list, *c.version, c.saveType);
        EXPECT_EQ(q.CurrentEnabled, c.currentEnabled) << c.version->VERFULL.toStdString() << c.saveType;
        EXPECT_EQ(q.Preselected, c.preselected) << c.version->VERFULL.toStdString() << c.saveType;
        EXPECT_EQ(q.NextMajor, QStringLiteral("2.0"));
    }
}

TEST(VersionTree, TheSortModesArrangeTheVersions)
{
    // The tree needs no windows, but the manager's constructor asks for the interface, so each
    // method gives an empty or cancelling answer.
    struct NoWindows : IVersionWindows
    {
        TModel *OpenVersionModel(const QString &) override { return nullptr; }
        void CloseModelWindow(TModel &) override {}
        void SetModelCaption(TModel &, const QString &) override {}
        int AskStoreChoice(const TVerze &, const TStoreQuestion &) override { return scCancel; }
        QString AskProjectFileName() override { return {}; }
    } windows;
    TVersionManager manager(windows, {});
    TListVerze &list = manager.List();
    // A parent of 0 means none. The parent is set before the numbering for the same reason as in
    // the previous test.
    auto add = [&](qint32 parent, bool major) {
        TVerze *v = list.AddNewItem();
        v->IDPARENT = parent;
        list.NumberVersion(*v, major, 1);
        return v;
    };
    TVerze *v10 = add(0, false);
    TVerze *v11 = add(v10->ID(), false);
    // The child of 1.1 continues its line as 1.2. The next one derives from 1.0, whose follower
    // 1.1 is already taken, so it opens a branch as 1.0.1.0.
    add(v11->ID(), false);               // 1.2
    add(v10->ID(), false);               // 1.0.1.0
    TVerze *v20 = add(v11->ID(), true);  // 2.0
    add(v20->ID(), false);               // 2.1
    // Writes the tree as one line with the children in brackets. It is a std::function because the
    // lambda calls itself by name, which one declared with auto could not do.
    std::function<QString(const std::vector<TVersionTreeNode> &)> shape = [&](const std::vector<TVersionTreeNode> &nodes) {
        QStringList out;
        for (const TVersionTreeNode &n : nodes)
            out << (n.Children.empty() ? n.Version->VERFULL : n.Version->VERFULL + QLatin1Char('(') + shape(n.Children) + QLatin1Char(')'));
        return out.join(u' ');
    };
    manager.SortMode = vsAscending;
    EXPECT_EQ(shape(manager.BuildTree()).toStdString(), "1.0 1.1 1.2 1.0.1.0 2.0 2.1");
    manager.SortMode = vsDescending;
    EXPECT_EQ(shape(manager.BuildTree()).toStdString(), "2.1 2.0 1.0.1.0 1.2 1.1 1.0");
    // Versions stand below those they derive from, except that 2.0 begins a tree of its own
    // although its parent is 1.1.
    manager.SortMode = vsByVersion;
    EXPECT_EQ(shape(manager.BuildTree()).toStdString(), "1.0(1.1(1.2) 1.0.1.0) 2.0(2.1)");
    // Without new branches 2.0 moves below its real parent 1.1 and takes 2.1 along.
    manager.NewVersionsInNewBranch = false;
    EXPECT_EQ(shape(manager.BuildTree()).toStdString(), "1.0(1.1(1.2 2.0(2.1)) 1.0.1.0)");
    // The rule behind the split: 2.0 has another main number than its parent 1.1, while 1.1 shares
    // that of 1.0.
    EXPECT_TRUE(TVersionManager::StartsMainNumber(*v20));
    EXPECT_FALSE(TVersionManager::StartsMainNumber(*v11));
}
