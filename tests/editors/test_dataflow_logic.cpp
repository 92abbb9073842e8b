// Where flows start and end, the data store's entity list, the matrix of
// reads and writes and the renumbering of a diagram's processes.

#include "dataflow_fixture.h"
#include "editors_fixture.h"

#include "editors/dataflow_logic.h"
#include "editors/edit_session.h"

#include <gtest/gtest.h>

namespace {

class DataFlowLogic : public ::testing::Test
{
protected:
    TEditorsFixture f;
    TDataFlowFixture d{*f.Model, f.Customer->ID()};
};

TEST_F(DataFlowLogic, FlowEndLabelsFollowCopiesToTheRealEnds)
{
    struct TCase
    {
        const char *name;
        TDataFlow *flow;
        const char *from, *to;
    };
    const TCase cases[] = {
        // The process end is decomposed: the copy in its decomposition ends
        // at the elementary sub-process; a copy is labelled like its original.
        {"Request", d.Request, "Z terminatoru Zákazník", "Do procesu Kontrola"},
        {"RequestCopy", d.RequestCopy, "Z terminatoru Zákazník", "Do procesu Kontrola"},
        // An unconnected start stops the search even though a later copy is
        // connected.
        {"Loose", d.Loose, "", "Do procesu Expedice"},
        // Every copy ends at a decomposed process.
        {"ToDecomposed", d.ToDecomposed, "Z procesu Expedice", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FlowEndLabel(*f.Model, *c.flow, true), QString::fromUtf8(c.from));
        EXPECT_EQ(FlowEndLabel(*f.Model, *c.flow, false), QString::fromUtf8(c.to));
    }
    // A store end, and ends that name objects the model lacks.
    TDataFlow *toStore = f.Model->DataFlows.AddNewItem();
    toStore->FromObjType = dkProcess;
    toStore->FromId = d.Ship->ID();
    toStore->ToObjType = dkDataStore;
    toStore->ToId = d.OrdersCopy->ID();
    EXPECT_EQ(FlowEndLabel(*f.Model, *toStore, false), QStringLiteral("Do datastoru Objednávky"));
    toStore->ToId = 4242;
    EXPECT_EQ(FlowEndLabel(*f.Model, *toStore, false), QString());
    toStore->FromId = 4242;
    EXPECT_EQ(FlowEndLabel(*f.Model, *toStore, true), QString());
}

TEST_F(DataFlowLogic, EntityChoicesStartEmptyAndAreSortedInCzech)
{
    build::Entity(*f.Model, QStringLiteral("CHATA"))->SetName(QStringLiteral("Chata"));
    build::Entity(*f.Model, QStringLiteral("HRAD"))->SetName(QStringLiteral("Hrad"));
    build::Entity(*f.Model, QStringLiteral("CESTA"))->SetName(QStringLiteral("Čtvrť"));
    const std::vector<TEntityChoice> choices = DataStoreEntityChoices(*f.Model);
    QStringList texts;
    for (const TEntityChoice &c : choices)
        texts << c.Text;
    // "ch" follows "h" and "č" follows "c" in Czech.
    EXPECT_EQ(texts, (QStringList{QString(), "Customer", "Čtvrť", "Hrad", "Chata"}));
    EXPECT_EQ(choices[0].EntityId, 0);
    EXPECT_EQ(EntityChoiceIndex(choices, f.Customer->ID()), 1);
    EXPECT_EQ(EntityChoiceIndex(choices, 999), 0);
    EXPECT_EQ(EntityChoiceIndex(choices, 0), 0);
}

TEST_F(DataFlowLogic, MatrixCountsStoreCopiesButNotProcessCopies)
{
    const TDfdMatrix m(*f.Model);
    // Originals only: four top processes and the sub-process; three stores.
    EXPECT_EQ(m.ColumnCount(), 4);
    EXPECT_EQ(m.RowCount(), 7);
    const QStringList header{m.Cell(0, 0), m.Cell(1, 0), m.Cell(2, 0), m.Cell(3, 0)};
    EXPECT_EQ(header, (QStringList{QString(), "Objednávky", "Sklad", "Archiv"}));
    // The second header row: the entity, a deleted entity, none.
    EXPECT_EQ(m.Cell(1, 1), QStringLiteral("Customer"));
    EXPECT_EQ(m.Cell(2, 1), QStringLiteral("Error"));
    EXPECT_EQ(m.Cell(3, 1), QString());
    struct TRow
    {
        const char *process;
        const char *orders, *stock, *archive;
    };
    const TRow rows[] = {
        {"Objednávka", "Write", "", ""},
        {"Expedice", "Read/Write", "", ""},  // Stock is read by Ship's copy only
        {"Fakturace", "", "", ""},
        {"Reklamace", "", "", ""},
        {"Kontrola", "Read", "", ""},
    };
    for (int r = 0; r < int(std::size(rows)); ++r) {
        SCOPED_TRACE(rows[r].process);
        EXPECT_EQ(m.Cell(0, r + 2), QString::fromUtf8(rows[r].process));
        EXPECT_EQ(m.Cell(1, r + 2), QString::fromUtf8(rows[r].orders));
        EXPECT_EQ(m.Cell(2, r + 2), QString::fromUtf8(rows[r].stock));
        EXPECT_EQ(m.Cell(3, r + 2), QString::fromUtf8(rows[r].archive));
    }
}

TEST_F(DataFlowLogic, MatrixOfAnEmptySideKeepsOneEmptyBodyRowOrColumn)
{
    TEditorsFixture empty;
    const TDfdMatrix none(*empty.Model);
    EXPECT_EQ(none.ColumnCount(), 2);
    EXPECT_EQ(none.RowCount(), 3);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(none.Cell(c, r), QString());
    // Stores without processes, and a process without stores.
    TDataStore *s = empty.Model->DataStores.AddNewItem();
    s->SetName(QStringLiteral("S"));
    const TDfdMatrix storesOnly(*empty.Model);
    EXPECT_EQ(storesOnly.ColumnCount(), 2);
    EXPECT_EQ(storesOnly.RowCount(), 3);
    EXPECT_EQ(storesOnly.Cell(1, 0), QStringLiteral("S"));
    EXPECT_EQ(storesOnly.Cell(1, 2), QString());
}

QStringList Names(const std::vector<TProcess *> &processes)
{
    QStringList names;
    for (const TProcess *p : processes)
        names << p->Name();
    return names;
}

TEST_F(DataFlowLogic, ProcessOrderSortsByNumberAndSwapsDraggedRows)
{
    TProcessOrder order(*f.Model, 0);
    // 2, 5, 9, 9: equal numbers keep their list order; the copy and the
    // sub-process are not in the top diagram's list.
    EXPECT_EQ(Names(order.Processes()), (QStringList{"Expedice", "Objednávka", "Fakturace", "Reklamace"}));
    // The first row dropped on the fourth: the two swap, the middle stays.
    EXPECT_TRUE(order.MoveRow(1, 4));
    EXPECT_EQ(Names(order.Processes()), (QStringList{"Reklamace", "Objednávka", "Fakturace", "Expedice"}));
    EXPECT_FALSE(order.MoveRow(0, 2));
    EXPECT_FALSE(order.MoveRow(1, 5));
    // Moves alone change nothing in the model.
    EXPECT_EQ(d.Claim->ProcessNo, 9);
    EXPECT_FALSE(f.Model->Changed);

    TGridRows grid(3);
    order.FillGrid(grid);
    ASSERT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Cell(1, 0), QStringLiteral("Název"));
    EXPECT_EQ(grid.Cell(2, 0), QStringLiteral("Staré pořadí"));
    EXPECT_EQ(grid.Cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("Reklamace"));
    EXPECT_EQ(grid.Cell(2, 1), QStringLiteral("9"));
    EXPECT_EQ(grid.RowObject(4), d.Ship);
}

TEST_F(DataFlowLogic, RenumberGivesOneToNInTheShownOrderAndMarksTheModel)
{
    // Three processes numbered 2, 5, 9 (the fourth is taken out).
    f.Model->Processes.RemoveById(d.Claim->ID());
    d.Claim = nullptr;
    TProcessOrder order(*f.Model, 0);
    order.Renumber();
    EXPECT_EQ(d.Ship->ProcessNo, 1);
    EXPECT_EQ(d.Order->ProcessNo, 2);
    EXPECT_EQ(d.Invoice->ProcessNo, 3);
    EXPECT_TRUE(f.Model->Changed);
    // The number texts follow, below the renumbered processes too.
    EXPECT_EQ(d.Invoice->ProcessNoText, QStringLiteral("3"));
    EXPECT_EQ(d.Check->ProcessNoText, QStringLiteral("2.1"));
    TGridRows grid(3);
    order.FillGrid(grid);
    EXPECT_EQ(grid.Cell(2, 2), QStringLiteral("2"));

    // A diagram without processes still shows one empty row.
    TProcessOrder none(*f.Model, d.Ship->ID());
    TGridRows empty(3);
    none.FillGrid(empty);
    EXPECT_EQ(empty.RowCount(), 2);
    EXPECT_EQ(empty.RowObject(1), nullptr);
}

} // namespace
