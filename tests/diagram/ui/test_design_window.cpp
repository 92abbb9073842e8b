// The diagram window over a model file: opening, the views it switches
// between, zoom, and the diagram rendered into an image.

#include "design_fixture.h"

#include <QImage>

namespace {

using DesignWindow = DesignFixture;

TEST_F(DesignWindow, OpensTheModelOnItsMainViewUnchanged)
{
    // The example is saved to disk first, so the window under test goes through the same file
    // reading as Open on any model file.
    const QString path = SaveExample();
    tf_design *w = Open(path);
    // A null window must stop the test here, because the lines below dereference it; the EXPECT
    // checks may fail one by one without hiding the rest.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), path);
    EXPECT_EQ(w->DiagramMode(), 0);
    EXPECT_EQ(w->CurrentSubmodel()->ID(), 0);
    EXPECT_EQ(Count(*w, gkEntity), 3);
    EXPECT_EQ(Count(*w, gkRelation), 1);
    EXPECT_FALSE(w->Model()->Changed);
    // Model, proxy and window know each other.
    EXPECT_EQ(w->Model()->DesignWindow, w);
    ASSERT_NE(w->Model()->Proxy, nullptr);
    EXPECT_TRUE(w->Model()->Proxy->HasWindow());
    // The canvas is twenty pages each way.
    EXPECT_EQ(w->Context()->CanvasWidth(), 20 * w->Context()->PageWidth());
    // The panel is measured in device pixels and the canvas in logical units, so the width is
    // compared through the context's own conversion.
    EXPECT_EQ(w->Panel()->width(), w->Context()->LogicalToDeviceX(w->Context()->CanvasWidth()));
}

TEST_F(DesignWindow, AMissingFileOpensNothing)
{
    EXPECT_EQ(Open(Path(QStringLiteral("missing.dm2"))), nullptr);
    // The count is asserted before messages[0] is read. The two checks below pin only the fixed
    // text around the file name.
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages[0].startsWith(QStringLiteral("Soubor ")));
    EXPECT_TRUE(prompt.messages[0].endsWith(QStringLiteral(" neexistuje")));
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

TEST_F(DesignWindow, ADamagedFileOpensNothingAndLeavesNoModel)
{
    const QString path = Path(QStringLiteral("broken.dm2"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a model at all");
    // QFile buffers what it writes, so the file is closed before Open reads it; otherwise Open
    // could meet an empty file instead of a damaged one.
    f.close();
    EXPECT_EQ(Open(path), nullptr);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    // A failed load must not leave an entry in the host's list of open models, even though the
    // file itself was found.
    EXPECT_EQ(host.openModels.Count(), 0);
}

TEST_F(DesignWindow, OldFilesTakeTheCurrentExtension)
{
    // Any letter case of ".dmr" is read as the binary form and named ".DM2".
    for (const char *name : {"old.dmr", "older.DMR", "oldest.Dmr"}) {
        SCOPED_TRACE(name);
        const QString path = SaveExample(QString::fromLatin1(name));
        tf_design *w = Open(path);
        ASSERT_NE(w, nullptr);
        // completeBaseName drops only the last suffix, so "older.DMR" is expected as "older.DM2"
        // in the same folder.
        const QString expected = Path(QFileInfo(path).completeBaseName() + QStringLiteral(".DM2"));
        EXPECT_EQ(w->GetModelFileName(), expected);
        EXPECT_EQ(w->windowTitle(), expected);
        EXPECT_EQ(Count(*w, gkEntity), 3);
    }
}

TEST_F(DesignWindow, SwitchingTheSubmodelShowsItsPlacements)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    w->ShowSubmodelById(submodelId, true);
    EXPECT_EQ(w->CurrentSubmodel()->ID(), submodelId);
    // The model records which submodel is shown, so it has to move together with the window.
    EXPECT_EQ(w->Model()->IDSUBMOD, submodelId);
    EXPECT_EQ(Count(*w, gkEntity), 1);
    EXPECT_EQ(Count(*w, gkRelation), 0);
    TGREntity *shape = EntityShape(*w, customerId);
    ASSERT_NE(shape, nullptr);
    // The coordinates are those of the customer's placement in this submodel; getting the main
    // view's position here would mean the wrong placement was read.
    EXPECT_EQ(QPoint(shape->X(), shape->Y()), QPoint(300, 300));
    // An ID no submodel has changes nothing.
    w->ShowSubmodelById(999, true);
    EXPECT_EQ(w->CurrentSubmodel()->ID(), submodelId);
    w->ShowSubmodelById(0, true);
    EXPECT_EQ(Count(*w, gkEntity), 3);
    // Showing a view saves nothing.
    EXPECT_FALSE(w->Model()->Changed);
}

TEST_F(DesignWindow, EachSubmodelKeepsItsScrollPositionWhileTheWindowIsOpen)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    // The window is made small so that the diagram overflows it. A scroll bar clamps its value to
    // its range, and with everything visible 120 could not be reached.
    w->resize(400, 300);
    QScrollBar *v = w->ScrollBox()->verticalScrollBar();
    w->ScrollDown(120);
    EXPECT_EQ(v->value(), 120);
    w->ShowSubmodelById(submodelId, false);
    // A submodel seen for the first time starts at the top and does not inherit the 120 of the
    // view just left.
    EXPECT_EQ(v->value(), 0);
    w->ScrollDown(40);
    w->ShowSubmodelById(0, false);
    // Both positions are held at once: 120 for the main view and 40 for the submodel, each
    // returning when its view does.
    EXPECT_EQ(v->value(), 120);
    w->ShowSubmodelById(submodelId, false);
    EXPECT_EQ(v->value(), 40);
    // Scrolling up stops at the top.
    w->ScrollUp(1000);
    EXPECT_EQ(v->value(), 0);
}

TEST_F(DesignWindow, TheDataFlowViewShowsOneProcessLevel)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    // An ER tool is picked first so that the switch has something to reset.
    w->SelectTool(dtEntity, true);
    w->SwitchDiagramMode(1);
    EXPECT_EQ(w->DiagramMode(), 1);
    // The ER tool does not survive the switch, and only DFD tools are offered.
    EXPECT_EQ(w->Tool(), dtPointer);
    EXPECT_FALSE(w->IsToolEnabled(dtEntity));
    EXPECT_TRUE(w->IsToolEnabled(dtProcess));
    EXPECT_EQ(Count(*w, gkProcess), 1);
    EXPECT_EQ(Count(*w, gkDataStore), 1);
    EXPECT_EQ(Count(*w, gkDataFlow), 1);
    EXPECT_EQ(Count(*w, gkEntity), 0);
    // The level is the ID of a process whose inside is shown: here one terminator and no process.
    // Level 0 is the top level, with the process itself.
    w->SetDfdLevel(processId);
    EXPECT_EQ(Count(*w, gkTerminator), 1);
    EXPECT_EQ(Count(*w, gkProcess), 0);
    w->SetDfdLevel(0);
    EXPECT_EQ(Count(*w, gkProcess), 1);
    w->SwitchDiagramMode(0);
    EXPECT_EQ(Count(*w, gkEntity), 3);
    EXPECT_FALSE(w->Model()->Changed);
}

TEST_F(DesignWindow, LoadingShowsTheErViewWhateverTheLastMode)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    w->SwitchDiagramMode(1);
    // The window is in mode 1 when the same model is loaded again, so a mode carried over from
    // before would show up here.
    w->LoadFromModel();
    EXPECT_EQ(w->DiagramMode(), 0);
    EXPECT_EQ(Count(*w, gkEntity), 3);
    EXPECT_FALSE(w->Model()->Changed);
}

TEST_F(DesignWindow, ZoomStaysBetweenTenAndOneHundredFortyAndMarksTheModel)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Zoom(), 100);
    struct Step
    {
        // Lambdas without captures convert to plain function pointers, which keeps the table below
        // a simple array.
        void (*act)(tf_design &);
        int expected;
        bool changed;
    };
    // The steps run in order, each from the zoom the one before left: 100, 110, 140, 140, 10, 10,
    // 140. The flag is expected only where the value really moves, so ZoomIn at 140 leaves it
    // clear, while SetZoom(500) from 10 is cut to 140 and sets it.
    const Step steps[] = {
        {[](tf_design &d) { d.SetZoom(100); }, 100, false},
        {[](tf_design &d) { d.ZoomIn(); }, 110, true},
        {[](tf_design &d) { d.SetZoom(140); }, 140, true},
        {[](tf_design &d) { d.ZoomIn(); }, 140, false},
        {[](tf_design &d) { d.SetZoom(10); }, 10, true},
        {[](tf_design &d) { d.ZoomOut(); }, 10, false},
        {[](tf_design &d) { d.SetZoom(500); }, 140, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.expected);
        // Cleared before each step, so that Changed speaks for this step alone.
        w->Model()->SetModified(false);
        s.act(*w);
        // The zoom is kept by the window, the context and the submodel; the three must agree after
        // every step, and the panel must be resized to match.
        EXPECT_EQ(w->Zoom(), s.expected);
        EXPECT_EQ(w->Context()->Zoom(), s.expected);
        EXPECT_EQ(w->CurrentSubmodel()->Zoom, s.expected);
        EXPECT_EQ(w->Model()->Changed, s.changed);
        EXPECT_EQ(w->Panel()->width(), w->Context()->LogicalToDeviceX(w->Context()->CanvasWidth()));
    }
}

TEST_F(DesignWindow, ZoomRestoredFromASubmodelDoesNotMarkTheModel)
{
    auto m = fx.NewModel();
    // The main submodel has to exist before FindById(0) is dereferenced on the next line.
    m->EnsureMainSubmodel();
    m->Submodels.FindById(0)->Zoom = 60;
    const QString path = Path(QStringLiteral("zoomed.dm2"));
    ASSERT_TRUE(m->SaveModelToFile(path));
    tf_design *w = Open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Zoom(), 60);
    // Taking over a stored zoom of 60 is not an edit, unlike the same move made through SetZoom.
    EXPECT_FALSE(w->Model()->Changed);
}

TEST_F(DesignWindow, ABackgroundColourGoesToTheShownView)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    w->SetBackgroundColor(0x0000FF); // red, stored low byte first
    EXPECT_EQ(w->CurrentSubmodel()->Color, 0x0000FF);
    EXPECT_EQ(w->BackgroundColor(), QColor(255, 0, 0));
    w->SwitchDiagramMode(1);
    // Blue in this byte order. In the data-flow view the colour goes to the model's DfdColor, and
    // the submodel keeps its red.
    w->SetBackgroundColor(0xFF0000);
    EXPECT_EQ(w->Model()->DfdColor, 0xFF0000);
    EXPECT_EQ(w->CurrentSubmodel()->Color, 0x0000FF);
}

TEST_F(DesignWindow, AFontGoesToTheSubmodelAndOnTheMainViewToTheModel)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    QFont font(QStringLiteral("Courier"));
    font.setPointSize(12);
    font.setBold(true);
    w->ApplyFont(font, 0);
    EXPECT_EQ(w->CurrentSubmodel()->Font.Name, QStringLiteral("Courier"));
    EXPECT_EQ(w->CurrentSubmodel()->Font.Size, 12);
    EXPECT_TRUE(w->CurrentSubmodel()->Font.hasStyle(TFont::fsBold));
    // The main view is the one shown, so its font is also copied to the model.
    EXPECT_EQ(w->Model()->FONT, w->CurrentSubmodel()->Font);
    // The second argument picks the diagram, not the view on screen: the window is still in the ER
    // view while the data-flow font is set.
    w->ApplyFont(font, 1);
    EXPECT_EQ(w->Model()->DfdFont.Size, 12);
}

TEST_F(DesignWindow, TheFontAndColourCommandsMarkTheModelOnlyWhenSomethingChanged)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    // Handing back the current colour and font is the no-change case; both calls must leave the
    // flag clear.
    w->ChangeBackgroundColor(w->BackgroundColor());
    w->ChangeDiagramFont(w->DiagramFont());
    EXPECT_FALSE(w->Model()->Changed);
    w->ChangeBackgroundColor(QColor(0, 128, 255));
    // The low byte is red, so red 0, green 128 (0x80) and blue 255 (0xFF) are stored as 0xFF8000.
    EXPECT_EQ(w->CurrentSubmodel()->Color, 0xFF8000);
    EXPECT_TRUE(w->Model()->Changed);
    // The colour change has already set the flag; it is cleared so that the font change has to set
    // it again.
    w->Model()->SetModified(false);
    QFont bigger = w->DiagramFont();
    bigger.setPointSize(bigger.pointSize() + 4);
    w->ChangeDiagramFont(bigger);
    EXPECT_EQ(w->CurrentSubmodel()->Font.Size, bigger.pointSize());
    EXPECT_TRUE(w->Model()->Changed);
}

TEST_F(DesignWindow, TheRenderedImageHasInkWhereEveryEntityLies)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Zoom(), 100);
    const QString png = Path(QStringLiteral("diagram.png"));
    // The image goes through a PNG file and is read back, so the pixels below are those a saved
    // picture holds.
    ASSERT_TRUE(w->RenderImage().save(png, "PNG"));
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    image = image.convertToFormat(QImage::Format_RGB32);
    TGrRect used = w->Context()->GetUsedBounds();
    // At 100 % a logical unit is a pixel: the image reaches past the last shape.
    EXPECT_GE(image.width(), used.Right);
    EXPECT_GE(image.height(), used.Bottom);
    EXPECT_LE(image.width(), used.Right + 40);
    // The bottom right corner lies at or past the end of the used area, so its pixel serves as the
    // background colour.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    for (qint32 id : {customerId, orderId, itemId}) {
        const TGREntity *shape = EntityShape(*w, id);
        ASSERT_NE(shape, nullptr);
        int ink = 0;
        // Logical coordinates are used directly as pixel positions, which holds only at the 100 %
        // asserted above.
        for (int y = shape->Y(); y < shape->Y() + shape->Height(); ++y)
            for (int x = shape->X(); x < shape->X() + shape->Width(); ++x)
                if (image.pixel(x, y) != background)
                    ++ink;
        // A single line one pixel thick across the shape gives at most Width pixels of ink, so
        // passing takes more than that, such as an outline or text.
        EXPECT_GT(ink, shape->Width()) << "entity " << id;
    }
}

TEST_F(DesignWindow, AModelBuiltInMemoryGetsAWindowOrStaysWithItsCaller)
{
    std::unique_ptr<TModel> m = fx.NewModel();
    build::Entity(*m, QStringLiteral("T"));
    tf_design *w = ShowModelWindow(&area, m);
    ASSERT_NE(w, nullptr);
    // The pointer is passed by reference and emptied once the window has taken the model over.
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(Count(*w, gkEntity), 1);
    std::unique_ptr<TModel> none;
    EXPECT_EQ(ShowModelWindow(&area, none), nullptr);
}

TEST_F(DesignWindow, ANewModelIsBoundToTheChosenDatabase)
{
    // The dialog cancelled: no model, no window.
    host.targetDatabase = 0;
    // An ID of 0 leaves the choice to the host, whose targetDatabase of 0 stands for a cancelled
    // dialog.
    EXPECT_EQ(NewModelWindow(&area, 0), nullptr);
    EXPECT_EQ(host.openModels.Count(), 0);
    // An ID no definition has: the message, no window.
    EXPECT_EQ(NewModelWindow(&area, 4242), nullptr);
    // One message for both attempts together: the unknown ID reports, the cancelled dialog stays
    // silent.
    EXPECT_EQ(prompt.messages.size(), 1);
    host.targetDatabase = TDocFixture::DefId;
    host.defaultColor = 0xE0F0FF;
    host.defaultFont = QFont(QStringLiteral("Serif"), 11);
    tf_design *w = NewModelWindow(&area, 0);
    ASSERT_NE(w, nullptr);
    // The settings' look is the new model's own, in both diagrams.
    ASSERT_NE(w->Model()->GetCurrentSubmodel(), nullptr);
    EXPECT_EQ(w->Model()->GetCurrentSubmodel()->Color, 0xE0F0FF);
    EXPECT_EQ(w->Model()->GetCurrentSubmodel()->Font.Name, QStringLiteral("Serif"));
    EXPECT_EQ(w->Model()->FONT.Name, QStringLiteral("Serif"));
    EXPECT_EQ(w->Model()->DfdFont.Name, QStringLiteral("Serif"));
    EXPECT_EQ(w->Model()->DATABASEID, TDocFixture::DefId);
    EXPECT_EQ(w->GetDatabaseName(), QStringLiteral("TestSQL"));
    EXPECT_TRUE(w->GetModelFileName().isEmpty());
    // Setting the database, colour and fonts belongs to creating the model and does not count as
    // an edit.
    EXPECT_FALSE(w->Model()->Changed);
    EXPECT_EQ(host.openModels.Count(), 1);
}

} // namespace
