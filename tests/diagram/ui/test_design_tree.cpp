// The model tree beside the diagram: its order, what choosing a node shows,
// and that a hidden tree is left alone until it is shown.

#include "design_fixture.h"

#include "model/struct_entity.h"

#include <QTreeWidget>

namespace {

using DesignTree = DesignFixture;

QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

QTreeWidgetItem *treeNode(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> hits = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? nullptr : hits.first();
}

TEST_F(DesignTree, EntitiesSortAsACzechReaderExpectsAndProcessesByNumber)
{
    auto m = fx.NewModel();
    for (const char *name : {"Ivan", "Chata", "čaj", "Hrad", "Cukr"})
        build::Entity(*m, QStringLiteral("T"))->SetName(QString::fromUtf8(name));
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

    tree->setCurrentItem(treeNode(tree, QStringLiteral("Prodej")));
    EXPECT_EQ(w->DiagramMode(), 0);
    EXPECT_EQ(w->CurrentSubmodel()->ID(), submodelId);

    // A process without a decomposition has no diagram to choose.
    auto *process = static_cast<TProcess *>(w->Model()->Processes.FindById(processId));
    process->LowestLevel = true;
    w->RebuildTree();
    const QString processText = treeNode(tree, QStringLiteral("Hlavní proces"))->child(0)->text(0);
    EXPECT_FALSE(treeNode(tree, processText)->flags() & Qt::ItemIsSelectable);
    w->TreeNodeSelected(treeNode(tree, processText));
    EXPECT_EQ(w->DiagramMode(), 0);

    process->LowestLevel = false;
    w->RebuildTree();
    tree->setCurrentItem(treeNode(tree, processText));
    EXPECT_EQ(w->DiagramMode(), 1);
    EXPECT_EQ(w->DfdLevel(), processId);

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
    const int before = w->Tree()->topLevelItem(0)->child(0)->childCount();
    w->UpdateTree(tuEntityEdited, customer);
    const QTreeWidgetItem *main = w->Tree()->topLevelItem(0)->child(0);
    EXPECT_EQ(main->childCount(), before);
    EXPECT_EQ(childTexts(main).last(), QStringLiteral("Zz"));
    EXPECT_EQ(childTexts(treeNode(w->Tree(), QStringLiteral("Prodej"))), QStringList{QStringLiteral("Zz")});
}

TEST_F(DesignTree, ARenamedEntityKeepsTheCzechOrderAndStaysChosen)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    for (const char *name : {"Cukr", "Hrad", "Ivan"})
        build::Entity(*w->Model(), QString::fromLatin1(name).toUpper())->SetName(QString::fromLatin1(name));
    w->RebuildTree();
    auto *customer = static_cast<TEntity *>(w->Model()->Entities.FindById(customerId));
    QTreeWidget *tree = w->Tree();
    const QTreeWidgetItem *main = tree->topLevelItem(0)->child(0);
    tree->setCurrentItem(treeNode(tree, QStringLiteral("Zakaznik")));
    const int shownSubmodel = w->CurrentSubmodel()->ID();
    using namespace Qt::StringLiterals;
    struct TRenameRow
    {
        const char16_t *Name;
        QStringList Order;
    };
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
        EXPECT_EQ(tree->currentItem()->text(0), name) << "the chosen node stays chosen";
        EXPECT_EQ(w->CurrentSubmodel()->ID(), shownSubmodel) << "moving a node chooses nothing";
    }
}

TEST_F(DesignTree, AHiddenTreeIsFilledWhenShown)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    QAction *toggle = w->Popup(QStringLiteral("PopupMenu1"))->findChild<QAction *>(QStringLiteral("m_tree2"));
    ASSERT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(w->TreeVisible());
    EXPECT_TRUE(w->Model()->Changed) << "the flag is saved with the model";
    build::Entity(*w->Model(), QStringLiteral("NEW"))->SetName(QStringLiteral("Nova"));
    w->UpdateTree(tuEntityAdded, nullptr);
    EXPECT_EQ(treeNode(w->Tree(), QStringLiteral("Nova")), nullptr);
    toggle->trigger();
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_NE(treeNode(w->Tree(), QStringLiteral("Nova")), nullptr);
}

} // namespace
