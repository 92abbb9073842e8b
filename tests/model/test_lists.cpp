// Owning object lists: IDs, hashed lookups kept in step, working copies,
// both storage forms and process numbering.

#include "model/XmlParser.h"
#include "model/lists_typed.h"
#include "model/sst.h"
#include "model/streamy.h"
#include "model_fixture.h"
#include "qt_print.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

namespace {

// Feeds a list the records of a stream, as the model file reader does.
void ReadRecords(TListCleared &list, TLargeMemoryStream &s)
{
    // The writers leave the stream at its end, so without the rewind the loop would read nothing.
    s.setPosition(0);
    while (!s.atEnd()) {
        // The kind code is read only to move past it; the list itself decides which class of item
        // to make.
        ReadStreamWord(s);  // kind code
        list.BeginSstItem();
        quint16 tag;
        // The loop tests the tag after handing it over, because the end tag must reach the list
        // too: that is what turns the pending item into a list member.
        do {
            tag = ReadSstTag(s);
            list.ReadSstField(s, tag);
        } while (tag != SstTagEnd);
    }
}

// Appends one record at the current stream position, so calls in a row build a file of several
// records. The widget is a local outside any list, which is why the ID is given here and not drawn
// from a counter.
void WriteWidget(TLargeMemoryStream &s, TFakeModel &model, qint32 id, const QString &name)
{
    TWidget w(&model);
    w.SetID(id);
    w.SetName(name);
    w.WriteSst(s);
}

} // namespace

// The typed lists are declared here and filled beside their item classes.
static_assert(std::is_base_of_v<TListCleared, TList_entity> && std::is_base_of_v<TListCleared, TList_TextObjectTypes>);

TEST(Lists, IdCounter)
{
    TFakeModel model;
    TWidgetList list(&model);
    // CreateItem draws an ID but leaves the item with the caller, hence the unique_ptr. The ID is
    // used up all the same: the AddNew below gets 2 although the list is still empty.
    std::unique_ptr<TBase> created(list.CreateItem());
    EXPECT_EQ(created->ID(), 1);
    EXPECT_EQ(list.Count(), 0);  // CreateItem does not add
    EXPECT_EQ(created->Model, &model);
    EXPECT_EQ(list.AddNew()->ID(), 2);
    EXPECT_EQ(list.Count(), 1);

    // Loaded items keep their IDs and do not move the counter until reset.
    TWidgetList loaded(&model);
    TLargeMemoryStream s;
    WriteWidget(s, model, 5, QStringLiteral("a"));
    WriteWidget(s, model, 9, QStringLiteral("b"));
    ReadRecords(loaded, s);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.CurrentId(), 0);
    // Needed after loading, since reading left the counter at 0 and new items would repeat low
    // IDs. With 5 and 9 loaded, the next item gets 10.
    loaded.ResetNextId();
    std::unique_ptr<TBase> next(loaded.CreateItem());
    EXPECT_EQ(next->ID(), 10);

    TWidgetList empty(&model);
    // With no items to go by, the reset must leave 0 and not fail.
    empty.ResetNextId();
    EXPECT_EQ(empty.CurrentId(), 0);
}

TEST(Lists, LookupsFollowRenamesAndDeletions)
{
    TFakeModel model;
    TWidgetList list(&model);
    TBase *a = list.AddNew();
    a->SetName(QStringLiteral("Sklad"));
    TBase *b = list.AddNew();
    b->SetName(QStringLiteral("Zboží"));
    const QUuid guidA = a->GUID();

    // The second AddNew got ID 2 and sits at index 1: IDs count from 1, indexes from 0.
    EXPECT_EQ(list.FindById(2), b);
    EXPECT_EQ(list.IndexOfId(2), 1);
    EXPECT_EQ(list.FindByName(QStringLiteral("Sklad")), a);
    EXPECT_EQ(list.FindByName(QStringLiteral("sklad")), nullptr);
    // The CI lookup ignores case and the blanks around the text, so "  zBOŽÍ\t" finds "Zboží",
    // while FindByName above already fails on "sklad".
    EXPECT_EQ(list.FindByNameCI(QStringLiteral("  zBOŽÍ\t")), b);
    EXPECT_EQ(list.FindByGuid(guidA), a);

    // Renamed by a setter, by a script and by Assign.
    a->SetName(QStringLiteral("Sklad2"));
    EXPECT_EQ(list.FindByName(QStringLiteral("Sklad")), nullptr);
    EXPECT_EQ(list.FindByNameCI(QStringLiteral("sklad2")), a);
    // The rename arrives by property name, as from a script, and must refresh the lookups just as
    // a direct SetName does.
    CallByName(*b, QStringLiteral("Name"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("Dodavatel"))});
    EXPECT_EQ(list.FindByName(QStringLiteral("Dodavatel")), b);
    EXPECT_EQ(list.FindByNameCI(QStringLiteral("zboží")), nullptr);
    TWidget source(&model);
    source.SetID(20);
    source.SetName(QStringLiteral("Přejmenováno"));
    // Assign takes over ID, GUID and name together, so all three lookups must move: ID 2 stops
    // answering and 20 leads to b. The pointer b stays valid because only the contents change.
    b->Assign(source);
    EXPECT_EQ(list.FindById(2), nullptr);
    EXPECT_EQ(list.FindById(20), b);
    EXPECT_EQ(list.FindByGuid(source.GUID()), b);
    EXPECT_EQ(list.FindByName(QStringLiteral("Přejmenováno")), b);
    a->NewGuid();
    EXPECT_EQ(list.FindByGuid(guidA), nullptr);
    EXPECT_EQ(list.FindByGuid(a->GUID()), a);

    // Deleted.
    list.RemoveById(1);
    EXPECT_EQ(list.FindById(1), nullptr);
    EXPECT_EQ(list.FindByNameCI(QStringLiteral("Sklad2")), nullptr);
    // Removing the item at index 0 moves the other one down, so the index of ID 20 goes from 1 to
    // 0.
    EXPECT_EQ(list.IndexOfId(20), 0);
    list.RemoveById(99);  // absent: nothing happens
    EXPECT_EQ(list.Count(), 1);

    // An item freed behind the list's back leaves it.
    delete list.FindById(20);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.FindByName(QStringLiteral("Přejmenováno")), nullptr);
}

// Small IDs are looked up by their place in a table, others are hashed; the
// answer must not depend on which: IDs hashed first and covered later as
// the list grows, IDs changed across that line, removed ones and IDs that
// several items share (the first in list order is found).  Each case is
// checked against a scan of the list after every step.
TEST(Lists, IdLookupWhateverTheIds)
{
    struct Case
    {
        const char *what;
        std::vector<qint32> ids;  // added in this order, then the list grows by 3,000 counted IDs
    };
    const Case cases[] = {
        {"counted from 1", {1, 2, 3}},
        {"zero, negative and the extremes", {0, -1, -2147483647 - 1, 2147483647}},
        {"far beyond the count first, covered later", {5000, 2500, 1}},
        {"shared on both sides of the line", {4000, 4000, 7, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TFakeModel model;
        TWidgetList list(&model);
        // Compares FindById with a plain scan for the first match. It asks for the case's own IDs,
        // a few fixed ones that may be absent, and the ID of each item now in the list; where the
        // scan finds nothing, the lookup must return null.
        auto check = [&](const char *step) {
            SCOPED_TRACE(step);
            std::vector<qint32> asked = c.ids;
            for (qint32 id : {0, 1, 2, 6000, 2147483647, -5})
                asked.push_back(id);
            for (int i = 0; i < list.Count(); ++i)
                asked.push_back(list.GetBase(i)->ID());
            for (qint32 id : asked) {
                TBase *first = nullptr;
                for (int i = 0; i < list.Count() && !first; ++i)
                    if (list.GetBase(i)->ID() == id)
                        first = list.GetBase(i);
                // An ASSERT in a lambda leaves only the lambda, so after a failure the remaining
                // steps of the case still run.
                ASSERT_EQ(list.FindById(id), first) << "ID " << id;
            }
        };
        std::vector<TBase *> given;
        for (qint32 id : c.ids) {
            // The unique_ptr holds the item until the list takes it over. The ID is replaced
            // before Add, so the list first sees the item under its final ID; changing the ID of a
            // member is tested further down.
            std::unique_ptr<TBase> item(list.CreateItem());
            item->SetID(id);
            given.push_back(item.get());
            list.Add(item.release());
        }
        check("added");
        for (int i = 0; i < 3000; ++i)
            list.AddNew();
        check("grown");
        // IDs moved across the line both ways, and one taken by two items.
        given.front()->SetID(9000);
        given.back()->SetID(3);
        check("changed");
        list.RemoveById(given.back()->ID());
        list.RemoveById(2500);
        // Only the second case has an item with ID -1. In the others the call finds nothing and
        // must leave the list as it is.
        list.RemoveById(-1);
        check("removed");
        // A set drops repeats, so its size equals the count only when no ID is shared. The
        // expected answer is worked out from the list and thus fits every case.
        std::set<qint32> distinct;
        for (int i = 0; i < list.Count(); ++i)
            distinct.insert(list.GetBase(i)->ID());
        EXPECT_EQ(list.IdsUnique(), distinct.size() == size_t(list.Count()));
    }
}

TEST(Lists, FirstLookupAfterEditsSeesThem)
{
    // The name and GUID lookups are made when first asked: whatever happened
    // to the list before that must show in the first answer and the later ones.
    struct Case
    {
        const char *what;
        // The edit may free a, so the test must not touch that pointer afterwards unless nameOfA
        // is set.
        std::function<void(TWidgetList &, TBase *a, TBase *b)> edit;
        const char *nameOfA;  // nullptr: a is gone
        const char *nameOfB;
        const char *gone;     // a name no item has any more (nullptr: none)
    };
    const Case cases[] = {
        {"nothing", [](auto &, auto *, auto *) {}, "Sklad", "Zboží", nullptr},
        {"renamed", [](auto &, auto *a, auto *) { a->SetName(QStringLiteral("Sklad2")); }, "Sklad2", "Zboží", "Sklad"},
        {"names swapped",
         [](auto &, auto *a, auto *b) {
             // The swap goes through "x" so that the two items never share a name on the way. The
             // passing name must leave no trace either, which is why it is listed as gone.
             a->SetName(QStringLiteral("x"));
             b->SetName(QStringLiteral("Sklad"));
             a->SetName(QStringLiteral("Zboží"));
         },
         "Zboží", "Sklad", "x"},
        {"deleted", [](auto &list, auto *a, auto *) { list.RemoveById(a->ID()); }, nullptr, "Zboží", "Sklad"},
        {"freed behind the list's back", [](auto &, auto *a, auto *) { delete a; }, nullptr, "Zboží", "Sklad"},
        {"new GUID", [](auto &, auto *a, auto *) { a->NewGuid(); }, "Sklad", "Zboží", nullptr},
    };
    for (const Case &c : cases) {
        // Each edit runs twice: once before any name or GUID lookup was made, so the first answer
        // must already include it, and once after, so existing lookups must be updated.
        for (bool askedBefore : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (askedBefore ? ", asked before" : ""));
            TFakeModel model;
            TWidgetList list(&model);
            TBase *a = list.AddNew();
            a->SetName(QStringLiteral("Sklad"));
            TBase *b = list.AddNew();
            b->SetName(QStringLiteral("Zboží"));
            const QUuid oldGuidA = a->GUID();
            if (askedBefore) {
                EXPECT_EQ(list.FindByName(QStringLiteral("Sklad")), a);
                EXPECT_EQ(list.FindByNameCI(QStringLiteral("sklad")), a);
                EXPECT_EQ(list.FindByGuid(oldGuidA), a);
            }
            // The ID and the old GUID are kept as values because the edit may delete a, and both
            // are asked for afterwards.
            const qint32 idA = a->ID();
            c.edit(list, a, b);
            if (!c.nameOfA)
                a = nullptr;
            for (const auto &[item, name] : {std::pair{a, c.nameOfA}, std::pair{b, c.nameOfB}}) {
                if (!item)
                    continue;
                const QString n = QString::fromUtf8(name);
                EXPECT_EQ(list.FindByName(n), item) << name;
                // The added blank and the lower case make sure the lookup that ignores them was
                // updated too, not only the exact one.
                EXPECT_EQ(list.FindByNameCI(QStringLiteral(" ") + n.toLower()), item) << name;
                EXPECT_EQ(list.FindByGuid(item->GUID()), item) << name;
            }
            if (!a) {
                EXPECT_EQ(list.FindById(idA), nullptr);
                EXPECT_EQ(list.FindByGuid(oldGuidA), nullptr);
            } else if (a->GUID() != oldGuidA) {
                // Reached only in the "new GUID" case: the item is still there, but its former
                // GUID must no longer lead to it.
                EXPECT_EQ(list.FindByGuid(oldGuidA), nullptr);
            }
            if (c.gone) {
                EXPECT_EQ(list.FindByName(QString::fromUtf8(c.gone)), nullptr);
                EXPECT_EQ(list.FindByNameCI(QString::fromUtf8(c.gone).toUpper()), nullptr);
            }
            // Kept in step after the first lookup as well.
            b->SetName(QStringLiteral("Nový"));
            EXPECT_EQ(list.FindByNameCI(QStringLiteral("nový")), b);
            EXPECT_EQ(list.FindByName(QString::fromUtf8(c.nameOfB)), nullptr);
            // Clear has to empty the lookups along with the list. The new item below takes the
            // same name, so a leftover entry would answer with a freed object instead of c2.
            list.Clear();
            EXPECT_EQ(list.FindByName(QStringLiteral("Nový")), nullptr);
            TBase *c2 = list.AddNew();
            c2->SetName(QStringLiteral("Nový"));
            EXPECT_EQ(list.FindByNameCI(QStringLiteral("NOVÝ")), c2);
        }
    }
}

TEST(Lists, SharedNamesAnswerTheFirstInListOrder)
{
    TFakeModel model;
    TWidgetList list(&model);
    TBase *first = list.AddNew();
    TBase *second = list.AddNew();
    first->SetName(QStringLiteral("Same"));
    // " same " and "Same" count as one name for the CI lookup, but remain two names for
    // FindByName.
    second->SetName(QStringLiteral(" same "));
    EXPECT_EQ(list.FindByNameCI(QStringLiteral("SAME")), first);
    // Only the positions change, not the names. The answer must follow the present order of the
    // list, so second, now at index 0, is found.
    list.Exchange(0, 1);
    EXPECT_EQ(list.FindByNameCI(QStringLiteral("SAME")), second);
    EXPECT_EQ(list.IndexOfId(first->ID()), 1);
    // Deletes second, which the exchange put at index 0. The lookup must then fall back to the
    // other holder of the name rather than answer null.
    list.DeleteItem(0);
    EXPECT_EQ(list.FindByNameCI(QStringLiteral("same")), first);
    EXPECT_EQ(list.FindByName(QStringLiteral("Same")), first);
}

TEST(Lists, ApplyChangesByChangeState)
{
    TFakeModel model;
    TWidgetList list(&model);
    for (int i = 0; i < 4; ++i)
        list.AddNew()->SetName(QStringLiteral("old%1").arg(i + 1));  // IDs 1..4

    TTempList temp;
    // The copies come in list order with their IDs kept, so the copy of ID n is found at index n -
    // 1 in the loop below.
    list.CopyTo(temp);
    ASSERT_EQ(temp.Count(), 4);
    struct Copy
    {
        qint32 id;
        quint8 state;
    } copies[] = {{1, TBase::csUnchanged}, {2, TBase::csDeleted}, {3, TBase::csModified}, {4, TBase::csNewDeleted}};
    // Every copy is renamed whatever its state, so an edit applied by mistake would show up as
    // "edited1" or "edited4" in the result.
    for (const Copy &c : copies) {
        auto *w = static_cast<TWidget *>(temp.GetItem(c.id - 1));
        w->ChangeState = c.state;
        w->SetName(QStringLiteral("edited%1").arg(c.id));
        w->Size = c.id;
    }
    auto *added = new TWidget(&model);
    // The ID comes from the list's own counter, so after IDs 1 to 4 the new copy gets 5 and cannot
    // collide.
    added->SetID(list.NextId());
    added->SetName(QStringLiteral("added"));
    added->MarkNew();
    temp.Add(added);
    auto *lost = new TWidget(&model);  // modified, but its object is gone
    lost->SetID(77);
    lost->MarkModified();
    temp.Add(lost);

    list.ApplyChanges(temp);
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << QStringLiteral("%1:%2:%3").arg(list.GetBase(i)->ID()).arg(list.GetBase(i)->Name()).arg(
                     list.Widget(i)->ChangeState);
    // 2 is deleted, 3 takes its edit, 5 is new; 1 and 4 stay untouched, and 77 is skipped because
    // the list has no such object. The last figure is the change state: it is 0 throughout, so the
    // copies' marks do not pass into the list.
    EXPECT_EQ(names, (QStringList{QStringLiteral("1:old1:0"), QStringLiteral("3:edited3:0"), QStringLiteral("4:old4:0"),
                                  QStringLiteral("5:added:0")}));
    EXPECT_EQ(list.FindById(5)->OwnerList(), &list);
    EXPECT_NE(list.FindById(5), added);  // the list made its own object
    EXPECT_EQ(temp.Count(), 6);          // the copies stay with the temp list
    // The temporary list does not own its copies. They must be freed before Clear, which drops the
    // references only and would leak them.
    temp.FreeItems();
    temp.Clear();

    TTempList none;
    list.ApplyChanges(none);
    EXPECT_EQ(list.Count(), 4);
}

TEST(Lists, CopyFromKeepsIdsAndTheCounter)
{
    TFakeModel model;
    TWidgetList source(&model), target(&model);
    source.AddNew();
    source.AddNew()->SetName(QStringLiteral("x"));
    target.CopyFrom(source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.FindByName(QStringLiteral("x"))->ID(), 2);
    // Copied items bring their IDs but do not move the counter, as with loading.
    EXPECT_EQ(target.CurrentId(), 0);
    EXPECT_TRUE(target.IdsUnique());
    // CopyFrom adds to what is there instead of replacing it, so the IDs are now 1, 2, 1, 2.
    target.CopyFrom(source);
    EXPECT_FALSE(target.IdsUnique());
}

TEST(Lists, BinaryReadingOfRecords)
{
    TFakeModel model;
    {
        // A record begun while another is pending: reported, then dropped.
        ScriptedPrompt prompt;
        TWidgetList list(&model);
        list.BeginSstItem();
        list.BeginSstItem();
        EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Chyba, SSTwrk je jiz naplnen TWidgetList")});
        TLargeMemoryStream s;
        // The end tag carries no data, so an empty stream will do. It completes the one item still
        // pending, which gives a count of 1 and not 2.
        list.ReadSstField(s, SstTagEnd);
        EXPECT_EQ(list.Count(), 1);
    }
    {
        // The same ID twice is a damaged file.
        TWidgetList list(&model);
        TLargeMemoryStream s;
        WriteWidget(s, model, 3, QStringLiteral("a"));
        WriteWidget(s, model, 3, QStringLiteral("b"));
        // The first record is already in the list when the second one with ID 3 raises the error,
        // so one item remains.
        EXPECT_THROW(ReadRecords(list, s), EStreamError);
        EXPECT_EQ(list.Count(), 1);
    }
    {
        // A record with an unknown tag is not added.
        ScriptedPrompt prompt;
        TWidgetList list(&model);
        TLargeMemoryStream s;
        // This word is taken as the kind code. The stream has no end tag, so the item never gets
        // as far as being added.
        WriteStreamWord(s, 150);
        WriteStreamWord(s, 600);
        WriteStreamInteger(s, 1);
        WriteStreamWord(s, 1999);
        EXPECT_THROW(ReadRecords(list, s), ESilentAbort);
        EXPECT_EQ(list.Count(), 0);
        // The unfinished item must be dropped as well; if it stayed pending, the next record would
        // be met with the message of the first block.
        EXPECT_EQ(list.PendingItem(), nullptr);
    }
}

TEST(Lists, BothStorageFormsRoundTrip)
{
    TFakeModel model;
    TWidgetList list(&model);
    for (int i = 0; i < 3; ++i) {
        auto *w = static_cast<TWidget *>(list.AddNew());
        w->SetName(QStringLiteral("W%1").arg(i));
        w->Size = i * 10;
        // Gives false, true, false for the three items. The name is written as "On" and asked for
        // below as "on", so its case must not matter.
        w->UserVars.AddBoolean(QStringLiteral("On"), i % 2);
    }
    TLargeMemoryStream s;
    list.WriteSst(s);
    TWidgetList fromBinary(&model);
    ReadRecords(fromBinary, s);

    QStringList lines;
    list.WriteXml(lines);
    EXPECT_EQ(lines.first(), QStringLiteral("<WIDGETS>"));
    EXPECT_EQ(lines.last(), QStringLiteral("</WIDGETS>"));
    TXmlParser p;
    // The parser takes the document as one text, so the lines are joined first.
    p.Data = lines.join(QStringLiteral("\r\n"));
    p.Parse();
    TWidgetList fromXml(&model);
    // The root node stands above the document's own elements; its first child is the WIDGETS
    // element that holds the items.
    fromXml.ReadXmlItems(*p.Root()->GetChild(0));

    for (TWidgetList *back : {&fromBinary, &fromXml}) {
        ASSERT_EQ(back->Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(back->Widget(i)->IsEqualTo(*list.Widget(i))) << i;
            EXPECT_EQ(back->Widget(i)->GUID(), list.Widget(i)->GUID());
            // Reading must also feed the GUID lookup: the GUID of the original has to lead to the
            // copy in the list read back.
            EXPECT_EQ(back->FindByGuid(list.Widget(i)->GUID()), back->Widget(i));
            EXPECT_EQ(back->Widget(i)->UserVars.GetBoolean(QStringLiteral("on")), bool(i % 2));
        }
    }
}

TEST(Lists, ScriptsReachItemsById)
{
    TFakeModel model;
    TWidgetList list(&model);
    TBase *item = list.AddNew();
    TVariant r;
    list.GetDispatchById(1, r);
    EXPECT_EQ(r, TVariant(static_cast<TBRAO *>(item)));
    try {
        // r still holds the item from the first call. A failed request must raise and also empty
        // it, so that a script cannot go on with the previous object.
        list.GetDispatchById(42, r);
        FAIL();
    } catch (const BRAO_Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Id 42 mimo rozsah"));
        EXPECT_TRUE(r.IsEmpty());
    }
}

TEST(Lists, ProcessNumbers)
{
    // id -> (number, parent)
    const std::map<qint32, std::pair<qint32, qint32>> processes = {
        {1, {1, 0}}, {2, {2, 1}}, {3, {3, 2}}, {4, {4, 0}}, {5, {7, 99}},
        // A damaged file: 10 and 11 hold each other; 12 holds itself.
        {10, {1, 11}}, {11, {2, 10}}, {12, {5, 12}},
    };
    // Returns false for an unknown ID and leaves both outputs alone, so the caller must look at
    // the result before using them.
    const TProcessLookup lookup = [&](qint32 id, qint32 &number, qint32 &parent) {
        const auto it = processes.find(id);
        if (it == processes.end())
            return false;
        number = it->second.first;
        parent = it->second.second;
        return true;
    };
    // The number is built from the item up to its top parent: 3 has parent 2, which has parent 1,
    // giving "1.2.3". An unknown parent ends the chain, so 5 gives "7". A parent already visited
    // ends it too: 10 goes to 11 and stops, giving "2.1", and 12 gives "5". An unknown ID gives an
    // empty text.
    struct Case
    {
        qint32 id;
        QString expected;
    } cases[] = {
        {4, QStringLiteral("4")},   {3, QStringLiteral("1.2.3")}, {5, QStringLiteral("7")},
        {10, QStringLiteral("2.1")}, {12, QStringLiteral("5")},   {42, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProcessNumber(c.id, lookup), c.expected) << c.id;
}
