// The entity box: rows from the model, sizes one-line and in columns under
// the view options, attribute hits, hints and write-back.

#include "shape_fixture.h"

namespace {

// Fixed metrics: 7 units a character, 13 a line.
class EntitySize : public ShapeTest
{
protected:
    // ZAKAZNIK: ID (PK), ADRESA_ID (FK), JMENO not null and unique.
    TGREntity *Customer()
    {
        // The id 1 given here links the attributes, the type texts and the shape to this entity.
        src.AddEntity(1, QStringLiteral("ZAKAZNIK"), {100, 100});
        // The two flags after the name are primary key and foreign key.
        src.AddAttribute(1, 11, QStringLiteral("ID"), true);
        src.AddAttribute(1, 12, QStringLiteral("ADRESA_ID"), false, true);
        TAttribute *name = src.AddAttribute(1, 13, QStringLiteral("JMENO"));
        name->NOTNULL = true;
        name->UNIQUE = true;
        src.typeTexts = {{11, QStringLiteral("INTEGER")}, {12, QStringLiteral("INTEGER")},
                         {13, QStringLiteral("VARCHAR(40)")}};
        auto *e = ctx.NewShape<TGREntity>(src, 1);
        Refresh(e);
        return e;
    }
    // Rebuilds the rows before measuring, because the size is taken from the row texts. A test
    // that changes a view option after Customer() calls this to see the effect on the rows.
    void Refresh(TGREntity *e)
    {
        e->RefreshRows();
        e->CalcSize();
    }
    static QStringList DisplayTexts(const TGREntity *e)
    {
        QStringList texts;
        for (const TGrAttribute &row : e->Rows())
            texts << row.DisplayText;
        return texts;
    }
};

TEST_F(EntitySize, EmptyEntityAtEachDepth)
{
    src.view.DisplayDepth = 0;
    TGREntity *e = Entity(1, {10, 10}, {}, QStringLiteral(" "));
    // With the caption empty, no text counts and only the minimum size is left.
    e->SetCaption(QString());
    e->CalcSize();
    EXPECT_EQ(QSize(e->Width(), e->Height()), QSize(55, 30));

    // Showing attributes, an entity without any is still 50 high.
    src.view.DisplayDepth = 3;
    e->CalcSize();
    EXPECT_EQ(QSize(e->Width(), e->Height()), QSize(55, 50));
}

TEST_F(EntitySize, OneLineRowsCarryTheirKeyMarks)
{
    src.view.AlignInColumns = false;
    TGREntity *e = Customer();
    // The logical one-line text shows key marks only; JMENO is not null and unique, but that does
    // not appear here.
    EXPECT_EQ(DisplayTexts(e), (QStringList{"ID (PK)", "ADRESA_ID (FK)", "JMENO"}));
    // Widest text "ADRESA_ID (FK)" (98) + 15; three rows of 13 + header 13 + 8.
    EXPECT_EQ(QSize(e->Width(), e->Height()), QSize(113, 60));
    // The third row starts after two rows, the header line and a gap of 4: 26 + 13 + 4 = 43.
    EXPECT_EQ(e->Rows()[2].Y, 2 * 13 + 13 + 4);

    src.view.PhysicalView = true;
    src.view.DisplayPkIndicator = false;
    Refresh(e);
    // The type follows the name, then a space and the flags. Without flags that space remains,
    // hence the trailing blank after INTEGER and the double blank before (FK).
    EXPECT_EQ(DisplayTexts(e), (QStringList{"ID INTEGER ", "ADRESA_ID INTEGER  (FK)", "JMENO VARCHAR(40) UNN"}));
}

// One set of view options with the layout expected from it. The column fields are offsets counted
// from the start of the name column.
struct ColumnCase
{
    const char *name;
    bool physical;
    bool pkMarks;
    bool fkMarks;
    int width;
    // 0 in the logical view, which has neither a type nor a flags column.
    int typeColumn;
    int thirdColumn;
    int keyColumn;
};

void PrintTo(const ColumnCase &c, std::ostream *os)
{
    *os << c.name;
}

class EntityColumns : public EntitySize, public ::testing::WithParamInterface<ColumnCase>
{
};

// The options are set before Customer(), which builds the rows and measures them under the options
// in force.
TEST_P(EntityColumns, WidthFromTheColumns)
{
    const ColumnCase &c = GetParam();
    src.view.PhysicalView = c.physical;
    src.view.DisplayPkIndicator = c.pkMarks;
    src.view.DisplayFkIndicator = c.fkMarks;
    TGREntity *e = Customer();
    EXPECT_EQ(e->TypeColumn(), c.typeColumn);
    EXPECT_EQ(e->ThirdColumn(), c.thirdColumn);
    // Columns add up from the left: in the physical case 66, 66 + 80 = 146 and 146 + 24 = 170. The
    // marks and the margin then give 170 + 24 + 15 = 209.
    EXPECT_EQ(e->KeyColumn(), c.keyColumn);
    EXPECT_EQ(e->Width(), c.width);
    // Options change the width only: three rows, the header and 8 more make 60 in all cases.
    EXPECT_EQ(e->Height(), 60);
}

// Names: "ADRESA_ID" 63 + 3 = 66.  Types: "VARCHAR(40)" 77 + 3 = 80.  Flags
// "UNN" 21 + 3 = 24.  Marks "PFK" 21 + 3 = 24.  The caption is 56 wide.
INSTANTIATE_TEST_SUITE_P(
    Diagram, EntityColumns,
    ::testing::Values(ColumnCase{"LogicalWithMarks", false, true, true, 66 + 24 + 15, 0, 0, 66},
                      ColumnCase{"LogicalNoMarks", false, false, false, 66 + 15, 0, 0, 66},
                      ColumnCase{"LogicalFkMarkOnly", false, false, true, 66 + 24 + 15, 0, 0, 66},
                      ColumnCase{"Physical", true, true, true, 66 + 80 + 24 + 24 + 15, 66, 146, 170}),
    [](const auto &info) { return std::string(info.param.name); });

// Depth 1 keeps the primary key, 2 adds the foreign key, 3 adds the remaining attribute and 0
// shows no rows.
TEST_F(EntitySize, DepthFiltersTheRows)
{
    src.view.DisplayDepth = 1;
    TGREntity *e = Customer();
    // Has to be an assertion, because the next check reads element 0.
    ASSERT_EQ(e->Rows().size(), 1u);
    EXPECT_EQ(e->Rows()[0].KeyKind, kkPrimary);
    src.view.DisplayDepth = 2;
    Refresh(e);
    EXPECT_EQ(e->Rows().size(), 2u);
    src.view.DisplayDepth = 3;
    Refresh(e);
    ASSERT_EQ(e->Rows().size(), 3u);
    EXPECT_EQ(e->Rows()[1].KeyKind, kkForeign);
    EXPECT_EQ(e->Rows()[2].KeyKind, kkMandatory);
    EXPECT_EQ(e->Rows()[2].GetFlagsText(), QStringLiteral("UNN"));
    src.view.DisplayDepth = 0;
    Refresh(e);
    EXPECT_TRUE(e->Rows().empty());
}

TEST_F(EntitySize, IndexNamesAddLines)
{
    src.view.ShowIndexNames = true;
    src.indexNames.insert(1, {QStringLiteral("IX_ZAKAZNIK_JMENO_DLOUHY")});
    TGREntity *e = Customer();
    // Three rows, a separator line and one index name.
    EXPECT_EQ(e->Height(), 13 * 5 + 13 + 8);
    // The index name is longer than the widest row, so it sets the width: 24 characters give 168 +
    // 15 = 183.
    EXPECT_EQ(e->Width(), 24 * 7 + 15);

    src.view.DisplayDepth = 0;
    Refresh(e);
    // Index names do not depend on the depth: the separator and the name stay when the attribute
    // rows are gone.
    EXPECT_EQ(e->Height(), 2 * 13 + 13 + 8);
}

// A side grows with the number of relations on it, 10 units each and 20 more: five on the top need
// 70, six on the right need 80. Only the count matters, so null entries are enough.
TEST_F(EntitySize, SidesMakeRoomForTheirRelationsAndFixedSizeStays)
{
    TGREntity *e = Entity(1, {100, 100});
    for (int i = 0; i < 5; ++i)
        e->SideList(1).push_back(nullptr);
    e->CalcSize();
    EXPECT_EQ(e->Width(), 70);
    for (int i = 0; i < 6; ++i)
        e->SideList(2).push_back(nullptr);
    e->CalcSize();
    EXPECT_EQ(e->Height(), 80);
    // Takes the null entries out again before the shape is used further.
    e->ClearSideLists();

    e->Resize(300, 200);
    e->CalcSize();
    // Resize fixes the size, so a later CalcSize must not shrink the box back to its contents.
    EXPECT_EQ(QSize(e->Width(), e->Height()), QSize(300, 200));
}

TEST_F(EntitySize, AttributeHitsAndHints)
{
    TGREntity *e = Customer();
    // The descriptions are set after the rows were built and still show up in the hints, so the
    // hints read them from the model.
    src.FindAttribute(12)->DESCRIPTION = QStringLiteral("kde bydlí");
    src.FindEntity(1)->DESCRIPTION = QStringList{"zákazník", "firmy"};
    // Rows start 13 + 4 below the top; the second row spans y 130 .. 143.
    EXPECT_EQ(e->AttributeAt(110, 100 + 30 + 5), 12);
    // This point is in the header, above the first row at y = 117.
    EXPECT_EQ(e->AttributeAt(110, 100 + 5), 0);
    EXPECT_EQ(e->AttributeAt(100, 100 + 30 + 5), 0); // x on the edge: strict
    EXPECT_EQ(e->GetHint(110, 135), QStringLiteral("kde bydlí"));
    EXPECT_EQ(e->GetHint(110, 105), QStringLiteral("zákazník\nfirmy"));
    src.view.DisplayDepth = 0;
    // The rows are not rebuilt after the change of depth, so the hit test has to look at the view
    // option as well as at the rows.
    EXPECT_EQ(e->AttributeAt(110, 135), 0);
    EXPECT_EQ(e->GetHint(110, 135), QStringLiteral("zákazník\nfirmy"));
}

TEST_F(EntitySize, RowTexts)
{
    TGrAttribute row;
    row.RoleOrName = QStringLiteral("ID");
    row.Name = QStringLiteral("ID");
    // A role name made of blanks counts as no role, so the text stays "ID" and does not become "
    // .ID".
    row.RoleName = QStringLiteral("  ");
    EXPECT_EQ(row.GetRowText(true), QStringLiteral("ID"));
    row.RoleName = QStringLiteral("ODBERATEL");
    row.RoleOrName = QStringLiteral("ODBERATEL");
    EXPECT_EQ(row.GetRowText(true), QStringLiteral("ODBERATEL.ID"));
    // Without the full form the role name alone replaces the attribute name.
    EXPECT_EQ(row.GetRowText(false), QStringLiteral("ODBERATEL"));
    EXPECT_EQ(row.GetFlagsText(), QString());
    row.Unique = true;
    EXPECT_EQ(row.GetFlagsText(), QStringLiteral("U"));
}

TEST_F(EntitySize, PositionAndSizeGoToThePlacementOrTheEntity)
{
    TGREntity *main = Entity(1, {100, 100});
    main->MoveTo(-20, 300);
    // The place is limited before it is stored: x = -20 becomes 1.
    EXPECT_EQ(src.FindEntity(1)->POSITION, QPoint(1, 300));
    main->Resize(5, 400);
    // A width of 5 is raised to the minimum of 10, while the height is taken as given.
    EXPECT_EQ(src.FindEntity(1)->CORRECTION, QPoint(10, 400));
    main->ResetSize();
    EXPECT_EQ(src.FindEntity(1)->CORRECTION, QPoint(0, 0));

    src.AddEntity(2, QStringLiteral("B"), {0, 0});
    // The correction is set before the shape is created, because position, size and the fixed flag
    // are checked without another CalcSize.
    src.AddPlacement(50, soEntity, 2, {400, 300})->Correction = QPoint(120, 90);
    auto *placed = ctx.NewShape<TGREntity>(src, 2, 50);
    EXPECT_EQ(QRect(placed->X(), placed->Y(), placed->Width(), placed->Height()), QRect(400, 300, 120, 90));
    EXPECT_TRUE(placed->FixedSize());
    placed->MoveTo(500, 600);
    EXPECT_EQ(src.FindPlacement(50)->Position, QPoint(500, 600));
    // A placed shape writes to its placement only; the entity keeps its own position for other
    // views.
    EXPECT_EQ(src.FindEntity(2)->POSITION, QPoint(0, 0));
    EXPECT_TRUE(ctx.Modified());
}

// The shape outlives its entity here, so refreshing, hints, moving and painting must all accept
// that the lookup finds nothing.
TEST_F(EntitySize, DeletedEntityDrawsAndHintsNothing)
{
    TGREntity *e = Customer();
    src.Remove(src.entities, 1);
    e->RefreshRows();
    e->CalcSize();
    EXPECT_TRUE(e->Rows().empty());
    EXPECT_EQ(e->GetHint(110, 110), QString());
    e->MoveTo(300, 300); // nothing to write back to
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Hands the painter to the context for the calls below. It is declared last, so it is gone
    // before the painter and the image are.
    TGrCanvasScope scope(ctx, &painter);
    e->Paint();
}

} // namespace
