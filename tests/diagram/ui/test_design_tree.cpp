// The model tree beside the diagram: its order, what choosing a node shows,
// and that a hidden tree is left alone until it is shown.

#include "design_fixture.h"

#include "model/struct_entity.h"

#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/ui/graphcontext2.h"
#include "model/structDFD.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using namespace Qt::StringLiterals;
using DesignTree = DesignFixture;

// Takes direct children only, in the order shown, so comparing the result checks the sorting and
// the content at once.
QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

// Searches all levels. An entity can stand under the main submodel and under others, in which case
// the first hit is returned. The result is null when the text is absent, and some tests rely on
// that.
QTreeWidgetItem *treeNode(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> hits = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? nullptr : hits.first();
}

TEST_F(DesignTree, EntitiesSortAsACzechReaderExpectsAndProcessesByNumber)
{
    auto m = fx.NewModel();
    // Sorting by character codes would give Chata, Cukr, Hrad, Ivan, čaj. Czech order treats č as
    // a letter after c, and ch as one letter after h, so Chata follows Hrad.
    for (const char *name : {"Ivan", "Chata", "čaj", "Hrad", "Cukr"})
        build::Entity(*m, QStringLiteral("T"))->SetName(QString::fromUtf8(name));
    // Added out of order and with two digits on purpose: sorted as text, 10 would come before 2.
    for (int no : {10, 1, 2}) {
        auto *p = m->Processes.AddNewItem();
        p->SetName(QStringLiteral("P%1").arg(no));
        p->ProcessNo = no;
    }
    m->EnsureMainSubmodel();
    const QString path = Path(QStringLiteral("order.dm2"));
    ASSERT_TRUE(m->SaveModelToFile(path));
    tf_design *w = Open(path);
    ASSERT_NE(w, nullptr);
    QTreeWidget *tree = w->Tree();
    // The two roots are the entity diagrams at index 0 and the data-flow diagrams at index 1. The
    // lookups below depend on this order.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    const QTreeWidgetItem *main = tree->topLevelItem(0)->child(0);
    EXPECT_EQ(childTexts(main), (QStringList{QStringLiteral("Cukr"), QString::fromUtf8("čaj"), QStringLiteral("Hrad"),
                                             QStringLiteral("Chata"), QStringLiteral("Ivan")}));
    const QTreeWidgetItem *processes = tree->topLevelItem(1)->child(0);
    EXPECT_EQ(processes->text(0), QString::fromUtf8("Hlavní proces"));
    QStringList names;
    for (int i = 0; i < processes->childCount(); ++i)
        names << processes->child(i)->text(0).section(QLatin1Char(' '), -1);
    EXPECT_EQ(names, (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P10")}));
}

TEST_F(DesignTree, ChoosingANodeShowsWhatItStandsFor)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    QTreeWidget *tree = w->Tree();
    // The main submodel comes first, whatever the names.
    const QTreeWidgetItem *erd = tree->topLevelItem(0);
    ASSERT_GE(erd->childCount(), 2);
    EXPECT_EQ(childTexts(erd).last(), QStringLiteral("Prodej"));

    // Changing the current item drives the window the way a click does, so each choice is followed
    // by a look at the mode and level it led to.
    tree->setCurrentItem(treeNode(tree, QStringLiteral("Prodej")));
    EXPECT_EQ(w->DiagramMode(), 0);
    EXPECT_EQ(w->CurrentSubmodel()->ID(), submodelId);

    // A process without a decomposition has no diagram to choose.
    auto *process = static_cast<TProcess *>(w->Model()->Processes.FindById(processId));
    process->LowestLevel = true;
    // Whether a node can be chosen is settled when the tree is built, so a change of LowestLevel
    // needs a rebuild. That may replace the nodes, which is why they are looked up again by text
    // from here on.
    w->RebuildTree();
    const QString processText = treeNode(tree, QStringLiteral("Hlavní proces"))->child(0)->text(0);
    EXPECT_FALSE(treeNode(tree, processText)->flags() & Qt::ItemIsSelectable);
    // The handler is called directly, because a node that is not selectable cannot be chosen
    // through the tree. It must refuse on its own and leave the mode at 0.
    w->TreeNodeSelected(treeNode(tree, processText));
    EXPECT_EQ(w->DiagramMode(), 0);

    process->LowestLevel = false;
    w->RebuildTree();
    tree->setCurrentItem(treeNode(tree, processText));
    EXPECT_EQ(w->DiagramMode(), 1);
    EXPECT_EQ(w->DfdLevel(), processId);

    // The parent node of the processes stands for the top data-flow level, which has the number 0.
    tree->setCurrentItem(treeNode(tree, QStringLiteral("Hlavní proces")));
    EXPECT_EQ(w->DfdLevel(), 0);

    // The roots stand for nothing and cannot be chosen.
    EXPECT_FALSE(tree->topLevelItem(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(tree->topLevelItem(1)->flags() & Qt::ItemIsSelectable);
}

TEST_F(DesignTree, ARenamedEntityMovesToItsPlaceInEveryNode)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    auto *customer = static_cast<TEntity *>(w->Model()->Entities.FindById(customerId));
    customer->SetName(QStringLiteral("Zz"));
    // The count is taken before the update: a rename has to move the node, not leave the old one
    // behind or add a second.
    const int before = w->Tree()->topLevelItem(0)->child(0)->childCount();
    w->UpdateTree(tuEntityEdited, customer);
    const QTreeWidgetItem *main = w->Tree()->topLevelItem(0)->child(0);
    EXPECT_EQ(main->childCount(), before);
    EXPECT_EQ(childTexts(main).last(), QStringLiteral("Zz"));
    // The submodel holds only the customer, so a single renamed child proves that this second node
    // was updated too.
    EXPECT_EQ(childTexts(treeNode(w->Tree(), QStringLiteral("Prodej"))), QStringList{QStringLiteral("Zz")});
}

TEST_F(DesignTree, ARenamedEntityKeepsTheCzechOrderAndStaysChosen)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    // These give the customer neighbours to pass in both directions, and they include the pairs
    // where Czech order differs from character order.
    for (const char *name : {"Cukr", "Hrad", "Ivan"})
        build::Entity(*w->Model(), QString::fromLatin1(name).toUpper())->SetName(QString::fromLatin1(name));
    w->RebuildTree();
    auto *customer = static_cast<TEntity *>(w->Model()->Entities.FindById(customerId));
    QTreeWidget *tree = w->Tree();
    // Kept across all rows, which is valid only because an edited entity is moved within this
    // node. An update that refilled the tree would leave the pointer dangling.
    const QTreeWidgetItem *main = tree->topLevelItem(0)->child(0);
    tree->setCurrentItem(treeNode(tree, QStringLiteral("Zakaznik")));
    // Read after the customer was chosen, as that choice itself may change the submodel on show.
    const int shownSubmodel = w->CurrentSubmodel()->ID();
    using namespace Qt::StringLiterals;
    struct TRenameRow
    {
        const char16_t *Name;
        QStringList Order;
    };
    // The rows build on each other: the customer goes from Zakaznik to Chata, then čaj, Aa and Zz.
    // It so moves up into the middle, further up, to the front and finally to the end.
    const TRenameRow rows[] = {
        {u"Chata", {u"Cukr"_s, u"Hrad"_s, u"Chata"_s, u"Ivan"_s, u"Objednavka"_s, u"Polozka"_s}},
        {u"čaj", {u"Cukr"_s, u"čaj"_s, u"Hrad"_s, u"Ivan"_s, u"Objednavka"_s, u"Polozka"_s}},
        {u"Aa", {u"Aa"_s, u"Cukr"_s, u"Hrad"_s, u"Ivan"_s, u"Objednavka"_s, u"Polozka"_s}},
        {u"Zz", {u"Cukr"_s, u"Hrad"_s, u"Ivan"_s, u"Objednavka"_s, u"Polozka"_s, u"Zz"_s}},
    };
    for (const TRenameRow &row : rows) {
        const QString name = QString::fromUtf16(row.Name);
        SCOPED_TRACE(name.toStdString());
        customer->SetName(name);
        w->UpdateTree(tuEntityEdited, customer);
        EXPECT_EQ(childTexts(main), row.Order);
        EXPECT_EQ(childTexts(treeNode(tree, QStringLiteral("Prodej"))), QStringList{name});
        ASSERT_NE(tree->currentItem(), nullptr);
        // Moving a node takes it out of its parent for a moment, and the tree then picks another
        // current item. The choice has to be put back without acting as a new one.
        EXPECT_EQ(tree->currentItem()->text(0), name) << "the chosen node stays chosen";
        EXPECT_EQ(w->CurrentSubmodel()->ID(), shownSubmodel) << "moving a node chooses nothing";
    }
}

TEST_F(DesignTree, AHiddenTreeIsFilledWhenShown)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    // The toggle is an action of the diagram's own popup. It starts checked, so the first trigger
    // hides the tree and the second shows it.
    QAction *toggle = w->Popup(QStringLiteral("PopupMenu1"))->findChild<QAction *>(QStringLiteral("m_tree2"));
    ASSERT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(w->TreeVisible());
    EXPECT_TRUE(w->Model()->Changed) << "the flag is saved with the model";
    build::Entity(*w->Model(), QStringLiteral("NEW"))->SetName(QStringLiteral("Nova"));
    w->UpdateTree(tuEntityAdded, nullptr);
    // The update was announced while the tree was hidden, and the missing node shows that it was
    // not carried out.
    EXPECT_EQ(treeNode(w->Tree(), QStringLiteral("Nova")), nullptr);
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    // No further update is sent for the new entity, so showing the tree must itself bring the
    // nodes up to date.
    EXPECT_NE(treeNode(w->Tree(), QStringLiteral("Nova")), nullptr);
}

// Every node gets a mark before a change: a node without it afterwards was
// made by the change, so a change that refills the whole tree shows.
constexpr int kTreeMarkRole = Qt::UserRole + 50;

void markTreeNodes(QTreeWidget *tree)
{
    // The mark sits in a custom data role, so it changes neither the text nor the order. It stays
    // with the node when that is moved or renamed.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setData(0, kTreeMarkRole, true);
}

// "parent/child" of every node (or of the unmarked ones), sorted.
QStringList treePaths(QTreeWidget *tree, bool unmarkedOnly = false)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (unmarkedOnly && (*it)->data(0, kTreeMarkRole).toBool())
            continue;
        QString path = (*it)->text(0);
        // Climbs to the root and puts each parent in front, so the customer in the submodel
        // becomes ERD/Prodej/Zakaznik. Equal names under different parents stay distinct.
        for (const QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            path = p->text(0) + QLatin1Char('/') + path;
        out << path;
    }
    // Sorting makes the comparison one of content only; the order of siblings has its own tests.
    out.sort();
    return out;
}

// Removes one occurrence for each path in b, so duplicates count: {x, x, y} minus {x} leaves {x,
// y}. The order of a is kept, and a sorted list therefore stays sorted.
QStringList minusPaths(QStringList a, const QStringList &b)
{
    for (const QString &x : b)
        a.removeOne(x);
    return a;
}

TEST_F(DesignTree, EachChangeTouchesOnlyTheNodesItConcerns)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TModel &m = *w->Model();
    tgraphcontext2 &ctx = *w->Context();
    QTreeWidget *tree = w->Tree();
    const QString main = tree->topLevelItem(0)->child(0)->text(0);
    const QString erdMain = QStringLiteral("ERD/") + main + QLatin1Char('/');
    const QString top = QString::fromUtf8("DFD/Hlavní proces/");
    auto *process = static_cast<TProcess *>(m.Processes.FindById(processId));
    const QString processText = process->GetNumberAndName();
    // These three are filled by one row's change and read by the expectations of that row or later
    // ones. The lambdas capture them by reference for this reason.
    QString innerText;   // the process placed in the decomposition
    qint32 innerId = 0;
    QString newEntity;   // the entity placed on the main view

    // The expectations are functions, not lists, because names such as that of a newly placed
    // entity are known only once Change has run.
    struct TTreeTouchRow
    {
        const char *What;
        std::function<void()> Change;
        std::function<QStringList()> Removed, Added;
        bool NewNodes; // the added paths are new nodes (else renamed ones)
    };
    // The rows run on one window and depend on their order: the first renames the customer to
    // Alfa, and the second expects to remove Alfa from the submodel.
    const TTreeTouchRow rows[] = {
        {"rename",
         [&] {
             static_cast<TEntity *>(m.Entities.FindById(customerId))->SetName(QStringLiteral("Alfa"));
             w->UpdateTree(tuEntityEdited, m.Entities.FindById(customerId));
         },
         [&] { return QStringList{erdMain + u"Zakaznik"_s, u"ERD/Prodej/Zakaznik"_s}; },
         [&] { return QStringList{erdMain + u"Alfa"_s, u"ERD/Prodej/Alfa"_s}; }, false},
        {"remove from a submodel",
         [&] {
             // The removal acts on the submodel that is shown, so it is opened first. The main
             // view is shown again for the rows that follow.
             w->ShowSubmodelById(submodelId, false);
             ctx.RemoveFromSubmodel(ctx.FindEntityShape(customerId));
             w->ShowSubmodelById(0, false);
         },
         [&] { return QStringList{u"ERD/Prodej/Alfa"_s}; }, [] { return QStringList{}; }, true},
        {"entity placed",
         [&] { newEntity = ctx.PlaceNewEntity(900, 900)->Entity()->Name(); },
         [] { return QStringList{}; }, [&] { return QStringList{erdMain + newEntity}; }, true},
        {"entity deleted",
         [&] { ASSERT_TRUE(ctx.DeleteObject(ctx.FindEntityShape(orderId), false)); },
         [&] { return QStringList{erdMain + u"Objednavka"_s}; }, [] { return QStringList{}; }, true},
        {"process placed in a decomposition",
         [&] {
             // The mode and the level decide where a new process goes. With both set first, it
             // becomes a child of the example's process and its node appears below that one.
             w->SetDiagramMode(1);
             w->SetDfdLevel(processId);
             TGrProcess *shape = ctx.PlaceNewProcess(300, 300);
             innerText = static_cast<const TProcess *>(shape->Object())->GetNumberAndName();
             innerId = shape->Object()->ID();
         },
         [] { return QStringList{}; }, [&] { return QStringList{top + processText + u"/"_s + innerText}; }, true},
        {"process edited",
         [&] {
             // Renaming the parent also changes the path of the inner process, although that node
             // itself is untouched. Both paths are therefore listed, and neither may be a new
             // node.
             process->SetName(QStringLiteral("Nakup"));
             w->UpdateTree(tuProcessEdited, process);
         },
         [&] { return QStringList{top + processText, top + processText + u"/"_s + innerText}; },
         [&] {
             return QStringList{top + process->GetNumberAndName(), top + process->GetNumberAndName() + u"/"_s + innerText};
         },
         false},
        {"decomposition removed",
         [&] { w->UpdateTree(tuProcessesChanged, process); },
         [&] { return QStringList{top + process->GetNumberAndName() + u"/"_s + innerText}; },
         [] { return QStringList{}; }, true},
    };
    for (const TTreeTouchRow &row : rows) {
        SCOPED_TRACE(row.What);
        // Marks are set afresh in each row, so nodes created by the previous row count as old ones
        // here.
        markTreeNodes(tree);
        const QStringList before = treePaths(tree);
        row.Change();
        const QStringList after = treePaths(tree);
        // Must come after Change, since the functions read values that it has just set.
        QStringList removed = row.Removed(), added = row.Added();
        removed.sort();
        added.sort();
        EXPECT_EQ(minusPaths(before, after), removed);
        EXPECT_EQ(minusPaths(after, before), added);
        // This is what the path comparison cannot see: a full refill gives the same paths but
        // drops all marks. After a rename the list must be empty, after an addition it holds just
        // the added nodes.
        EXPECT_EQ(treePaths(tree, true), row.NewNodes ? added : QStringList{}) << "no other node was made again";
    }

    // "Zrušit proces" of the tree's popup: the process with its node, after
    // the question.
    prompt.answers = {IUserPrompt::Yes};
    w->SetPopupsSilent(true);
    w->TreeRightClick(treeNode(tree, process->GetNumberAndName()), QPoint());
    // Comparing with the named popup makes sure that the action triggered below belongs to the
    // menu this node really opened.
    ASSERT_EQ(w->LastPopup(), w->Popup(QStringLiteral("pm_Process2")));
    // Shown: a level inside the process's decomposition, which goes with it.
    w->SetDfdLevel(innerId);
    w->Popup(QStringLiteral("pm_Process2"))->findChild<QAction *>(QStringLiteral("m_DeleteProcess2"))->trigger();
    // The rows above asked nothing, so this one question is the one about deleting the process.
    EXPECT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(m.Processes.FindById(processId), nullptr);
    EXPECT_EQ(m.Processes.FindById(innerId), nullptr);
    EXPECT_EQ(treeNode(tree, QStringLiteral("Hlavní proces"))->childCount(), 0);
    EXPECT_EQ(w->DfdLevel(), 0) << "the level that held the process is shown";
    m.SetModified(false);
}

TEST_F(DesignTree, PopupsOpenFromTheTreeAlsoOnNodesThatCannotBeChosen)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    host.SetActiveModel(w->Model());
    w->SetPopupsSilent(true);
    QTreeWidget *tree = w->Tree();
    auto *process = static_cast<TProcess *>(w->Model()->Processes.FindById(processId));
    // Without a decomposition the process node cannot be chosen, which is the case this test
    // needs. The rebuild applies it to the tree.
    process->LowestLevel = true;
    w->RebuildTree();
    const QString processText = process->GetNumberAndName();
    tree->setCurrentItem(treeNode(tree, QStringLiteral("Prodej")));
    const int shownSubmodel = w->CurrentSubmodel()->ID();

    // Node is null for the process, whose text contains its number and is known only at run time;
    // processText is used for it.
    struct TTreePopupRow
    {
        const char16_t *Node;
        const char *Popup;
        const char16_t *ChosenAfter; // the chosen node afterwards
    };
    // The order matters. The root and the process cannot be chosen, so right-clicking them leaves
    // Prodej current, while the last row chooses the entity it was opened on.
    const TTreePopupRow rows[] = {
        {u"ERD", "pm_Model", u"Prodej"},
        {nullptr, "pm_Process2", u"Prodej"}, // the process without a decomposition
        {u"Prodej", "pm_Submodel", u"Prodej"},
        {u"Objednavka", "pm_entita", u"Objednavka"},
    };
    for (const TTreePopupRow &row : rows) {
        const QString node = row.Node ? QString::fromUtf16(row.Node) : processText;
        SCOPED_TRACE(node.toStdString());
        w->TreeRightClick(treeNode(tree, node), QPoint());
        ASSERT_NE(w->LastPopup(), nullptr);
        EXPECT_EQ(w->LastPopup()->objectName(), QString::fromLatin1(row.Popup));
        EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf16(row.ChosenAfter));
    }
    // Two more popups were opened since the process's own, and it is still the one remembered.
    EXPECT_EQ(w->PopupProcess(), process);
    EXPECT_EQ(w->DiagramMode(), 0) << "the process's popup switched no view";
    (void)shownSubmodel;
    // The entity chosen in the tree is the selection the entity popup acts on.
    ASSERT_NE(w->Context()->Selection().GetCurrent(), nullptr);
    EXPECT_EQ(w->Context()->Selection().GetCurrent()->ObjectId(), orderId);
    // Prodej was shown at the start. Right-clicking the entity chose its node under the main
    // submodel, so the view went there, to number 0.
    EXPECT_EQ(w->CurrentSubmodel()->ID(), 0);

    // Choosing the process by a click leaves the previous node chosen.
    tree->setCurrentItem(treeNode(tree, processText));
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Objednavka"));
    EXPECT_EQ(w->DiagramMode(), 0);
}

} // namespace
