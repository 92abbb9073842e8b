// Data-flow objects: process numbers, originals and copies, what the
// members of a process list, flows' free ends and the lists' new items.

#include "misc_fixture.h"
#include "model/lists_typed.h"
#include "model/structDFD.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

namespace {

// Hands the four lists to the fake model, because the objects find their originals and the
// contents of a diagram through the model. In the helpers, processId names the process whose
// diagram holds the object, with 0 for the top one, and a parentId other than 0 makes it a copy of
// the object with that ID.
struct DfdModel
{
    TFakeModel model;
    TList_Proces processes{&model};
    TList_DataStore stores{&model};
    TList_Terminator terminators{&model};
    TList_DataFlow flows{&model};

    DfdModel()
    {
        model.processes = &processes;
        model.dataStores = &stores;
        model.terminators = &terminators;
        model.dataFlows = &flows;
    }
    TProcess *Process(qint32 id, qint32 processId, qint32 no, qint32 parentId = 0)
    {
        auto *p = static_cast<TProcess *>(processes.NewItem(&model));
        p->SetID(id);
        p->ProcessId = processId;
        p->ProcessNo = no;
        p->ParentId = parentId;
        processes.Add(p);
        return p;
    }
    // The class is not checked against the list: C must be the class that this list's NewItem
    // makes, or the cast is wrong.
    template <class C> C *Add(TListCleared &list, qint32 id, qint32 processId, qint32 parentId = 0)
    {
        auto *o = static_cast<C *>(list.NewItem(&model));
        o->SetID(id);
        o->ProcessId = processId;
        o->ParentId = parentId;
        list.Add(o);
        return o;
    }
};

// Reads a member the way a script does, by name, so the tests see the registered property and not
// the C++ field.
TVariant Get(TBase &o, const char *member) { return CallByName(o, QString::fromLatin1(member), DISPATCH_PROPERTYGET); }

} // namespace

TEST(MiscDfd, ProcessNumbers)
{
    DfdModel m;
    m.Process(1, 0, 2);   // 2
    m.Process(2, 1, 3);   // 2.3
    m.Process(3, 2, 1);   // 2.3.1
    m.Process(4, 0, 4);   // 4
    m.Process(5, 99, 6);  // its parent is not in the list: the walk ends
    // A damaged file whose parents form a ring: 6 in 7, 7 in 6.
    m.Process(6, 7, 8);
    m.Process(7, 6, 9);
    m.Process(8, 8, 5);  // a process in its own diagram
    // Numbers are built from the process up through ProcessId. Process 3 has number 1 in 2, which
    // has 3 in 1, which has 2 at the top, giving 2.3.1. In the ring, 6 takes its own 8 and the 9
    // of its parent 7, then stops on meeting 6 again, giving 9.8. Process 42 does not exist and
    // gets an empty number.
    const std::pair<qint32, const char *> cases[] = {
        {1, "2"}, {2, "2.3"}, {3, "2.3.1"}, {4, "4"}, {5, "6"}, {6, "9.8"}, {7, "8.9"}, {8, "5"}, {42, ""},
    };
    for (const auto &[id, number] : cases)
        EXPECT_EQ(m.processes.GetProcessNumber(id), QString::fromLatin1(number)) << id;
}

TEST(MiscDfd, NextProcessNumberCountsOriginalsOfTheDiagram)
{
    DfdModel m;
    EXPECT_EQ(m.processes.NextProcessNo(0), 1);
    m.Process(1, 0, 2);
    m.Process(2, 0, 5);
    m.Process(3, 0, 9, 1);  // a copy: not counted
    m.Process(4, 1, 7);     // another diagram
    // The result is the highest number in the diagram plus one, not the count of processes or the
    // first gap: 2 and 5 give 6.
    EXPECT_EQ(m.processes.NextProcessNo(0), 6);
    EXPECT_EQ(m.processes.NextProcessNo(1), 8);
    EXPECT_EQ(m.processes.NextProcessNo(2), 1);
}

TEST(MiscDfd, CopiesAnswerFromTheirOriginalOrThemselvesWhenItIsGone)
{
    DfdModel m;
    TProcess *original = m.Process(1, 0, 1);
    original->SetName(QStringLiteral("Příjem"));
    original->Description = {QStringLiteral("popis")};
    original->ProcessLogic = {QStringLiteral("steps")};
    original->LowestLevel = true;
    original->ProcessNoText = QStringLiteral("1");
    original->Notes = {QStringLiteral("orig notes")};
    // Has ID 2, lies in diagram 5 and names process 1 as its original. Its texts differ from the
    // original's, so an answer shows where it came from.
    TProcess *copy = m.Process(2, 5, 0, 1);
    copy->SetName(QStringLiteral("kopie"));
    copy->Description = {QStringLiteral("vlastní")};
    copy->ProcessNoText = QStringLiteral("own");
    copy->Notes = {QStringLiteral("copy notes")};

    auto *store = m.Add<TDataStore>(m.stores, 1, 0);
    store->SetName(QStringLiteral("Sklad"));
    store->EntityId = 40;
    auto *storeCopy = m.Add<TDataStore>(m.stores, 2, 5, 1);
    storeCopy->EntityId = 41;
    storeCopy->Description = QStringLiteral("d2");

    auto *flow = m.Add<TDataFlow>(m.flows, 1, 0);
    flow->SetName(QStringLiteral("Tok"));
    flow->Type = TDataFlow::dfControl;
    auto *flowCopy = m.Add<TDataFlow>(m.flows, 2, 5, 1);
    flowCopy->SetName(QStringLiteral("tok kopie"));

    auto *term = m.Add<TTerminator>(m.terminators, 1, 0);
    term->SetName(QStringLiteral("Zákazník"));
    auto *termCopy = m.Add<TTerminator>(m.terminators, 2, 5, 1);
    termCopy->Notes = QStringLiteral("n2");

    EXPECT_EQ(copy->GetOriginal(), original);
    EXPECT_EQ(original->GetOriginal(), original);
    EXPECT_EQ(copy->GetOriginalId(), 1);
    EXPECT_EQ(original->GetOriginalId(), 1);

    // Each row holds the answer while the original exists and the one after it is removed. Not
    // every member follows the original: the process's Description does, the store's does not. A
    // text kept as lines comes back with a line end after each line, and a field that the copy
    // never set shows its default, as with the store's empty Name.
    struct Case
    {
        TBase *object;
        const char *member;
        TVariant withOriginal, withoutOriginal;
    } cases[] = {
        {copy, "Name", QStringLiteral("Příjem"), QStringLiteral("kopie")},
        {copy, "Description", QStringLiteral("popis\r\n"), QStringLiteral("vlastní\r\n")},
        {copy, "Specification", QStringLiteral("steps\r\n"), QString()},
        {copy, "LowestLevel", true, false},
        {copy, "ProcessNo", QStringLiteral("1"), QStringLiteral("own")},
        {copy, "Notes", QStringLiteral("copy notes\r\n"), QStringLiteral("copy notes\r\n")},  // always its own
        {copy, "ParentId", 1, 1},
        {copy, "ProcessId", 5, 5},
        {storeCopy, "Name", QStringLiteral("Sklad"), QString()},
        {storeCopy, "EntityId", 40, 41},
        {storeCopy, "Description", QStringLiteral("d2"), QStringLiteral("d2")},
        {flowCopy, "Name", QStringLiteral("Tok"), QStringLiteral("tok kopie")},
        {flowCopy, "Type", 1, 0},
        {flowCopy, "ID", 2, 2},
        {termCopy, "Name", QStringLiteral("Zákazník"), QString()},
        {termCopy, "Notes", QStringLiteral("n2"), QStringLiteral("n2")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Get(*c.object, c.member), c.withOriginal) << c.member;

    // Removes the originals alone; the copies all have ID 2, so the pointers in the table stay
    // valid.
    m.processes.RemoveById(1);
    m.stores.RemoveById(1);
    m.flows.RemoveById(1);
    m.terminators.RemoveById(1);
    EXPECT_EQ(copy->GetOriginal(), nullptr);
    for (const Case &c : cases)
        EXPECT_EQ(Get(*c.object, c.member), c.withoutOriginal) << c.member << " without its original";

    // An object of another class with that ID is no original.
    m.Add<TDataStore>(m.stores, 1, 0);
    // The store just added has ID 1, which is the copy's ParentId, so a search by ID alone would
    // now succeed with an object that is not a process. GetOriginal has to look at the class too,
    // and the copy answers for itself.
    m.model.processes = &m.stores;
    EXPECT_EQ(copy->GetOriginal(), nullptr);
    EXPECT_EQ(Get(*copy, "Name"), TVariant(QStringLiteral("kopie")));
}

TEST(MiscDfd, ProcessListsWhatLiesInItsDiagram)
{
    DfdModel m;
    TProcess *top = m.Process(1, 0, 1);
    TProcess *inner = m.Process(2, 1, 1);
    m.Process(3, 1, 2);
    m.Process(4, 2, 1);
    m.Add<TDataStore>(m.stores, 1, 1);
    m.Add<TDataStore>(m.stores, 2, 0);
    m.Add<TTerminator>(m.terminators, 1, 2);
    m.Add<TDataFlow>(m.flows, 1, 1);
    m.Add<TDataFlow>(m.flows, 2, 1);

    // Only direct members count: process 4 lies in the diagram of 2, so the top process has two, 2
    // and 3.
    const std::pair<const char *, int> counts[] = {
        {"CountProcesses", 2}, {"CountDataStores", 1}, {"CountTerminators", 0}, {"CountDataFlows", 2}};
    for (const auto &[member, n] : counts)
        EXPECT_EQ(Get(*top, member), TVariant(n)) << member;
    EXPECT_EQ(Get(*inner, "CountTerminators"), TVariant(1));

    // Indexes start at 0 and run over the diagram's own members in list order, so 1 is process 3.
    EXPECT_EQ(CallByName(*top, QStringLiteral("Processes"), DISPATCH_METHOD, {TVariant(1)}).AsObject(),
              m.processes.FindById(3));
    EXPECT_EQ(CallByName(*top, QStringLiteral("DataFlows"), DISPATCH_METHOD, {TVariant(0)}).AsObject(),
              m.flows.FindById(1));
    // One below and one past the valid indexes 0 and 1. Both must throw, and the message carries
    // the index as given.
    for (int bad : {-1, 2}) {
        try {
            CallByName(*top, QStringLiteral("Processes"), DISPATCH_METHOD, {TVariant(bad)});
            ADD_FAILURE() << bad;
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("spatny index %1").arg(bad));
        }
    }

    // The model's main process has the ID 0 and answers -1 as its diagram.
    TProcess root(&m.model);
    EXPECT_EQ(Get(root, "ProcessId"), TVariant(-1));
    EXPECT_EQ(Get(*inner, "ProcessId"), TVariant(1));
}

TEST(MiscDfd, FlowEndsPointsAndCopies)
{
    TFakeModel model;
    TDataFlow f(&model);
    f.FromId = 3;
    f.FromObjType = dkProcess;
    f.ToId = 4;
    f.ToObjType = dkDataStore;
    // Repeated because one position inside the range would prove little if it changes from call to
    // call. The later rounds also detach an end that is already free.
    for (int i = 0; i < 50; ++i) {
        f.DetachFrom();
        EXPECT_TRUE(f.FromPosition.x() >= 20 && f.FromPosition.x() <= 219 && f.FromPosition.y() >= 20
                    && f.FromPosition.y() <= 219);
    }
    EXPECT_EQ(f.FromId, 0);
    EXPECT_EQ(f.FromObjType, dkNone);
    EXPECT_EQ(f.ToId, 4);
    EXPECT_EQ(f.ToObjType, dkDataStore);
    f.DetachTo();
    EXPECT_EQ(f.ToId, 0);
    EXPECT_EQ(f.ToObjType, dkNone);

    TDataFlow target(&model);
    // Longer than the source's list, so points left over after Assign would show.
    target.Points = {QPoint(9, 9), QPoint(8, 8), QPoint(7, 7)};
    f.SetPoints({QPoint(1, 2)});
    target.Assign(f);
    EXPECT_EQ(target.Points, QList<QPoint>{QPoint(1, 2)});

    TProcess p(&model), q(&model);
    p.ProcessNoText = QStringLiteral("2.3");
    p.SetName(QStringLiteral("Výdej"));
    q.Assign(p);
    EXPECT_EQ(q.ProcessNoText, QStringLiteral("2.3"));
    EXPECT_EQ(q.GetNumberAndName(), QStringLiteral("2.3 - Výdej"));
}

TEST(MiscDfd, NewItemsOfTheLists)
{
    DfdModel m;
    struct Case
    {
        TListCleared *list;
        const char *prefix;
    } cases[] = {
        {&m.processes, "Process"}, {&m.stores, "DataStore"}, {&m.terminators, "Terminator"}, {&m.flows, "Flow"}};
    for (const Case &c : cases) {
        c.list->AddNew();
        TBase *second = c.list->AddNew();
        // IDs are counted for each list apart, so the second item has 2 in all four, and its
        // default name ends in the same number.
        EXPECT_EQ(second->ID(), 2);
        EXPECT_EQ(second->Name(), QStringLiteral("%1%2").arg(QLatin1String(c.prefix)).arg(2));
        EXPECT_EQ(c.list->FindByName(second->Name()), second);
    }
    // A new process is elementary as the settings say.
    EXPECT_TRUE(m.processes.Item(0)->LowestLevel);
    // The setting is read when a process is made, so the change reaches the next one.
    m.model.defaultMinispec = false;
    EXPECT_FALSE(m.processes.AddNewItem()->LowestLevel);
}

TEST(MiscDfd, StoreNotesFromAScriptMarkTheModelChanged)
{
    TFakeModel model;
    TDataStore store(&model);
    CallByName(store, QStringLiteral("Notes"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("nové"))});
    EXPECT_EQ(store.Notes, QStringLiteral("nové"));
    EXPECT_EQ(model.modified, 1);
    // Name is the class's read-only member, not the base's writable one.
    try {
        CallByName(store, QStringLiteral("Name"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("x"))});
        ADD_FAILURE();
    } catch (const BRAO_Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Property je readonly"));
    }
    EXPECT_TRUE(store.Name().isEmpty());
}
