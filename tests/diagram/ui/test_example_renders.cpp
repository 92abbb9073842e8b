// Every shipped example model opens in a window bound to the shipped
// definitions and renders at 100 % with ink inside every shape of its main
// diagram (entity-relationship examples) or its top data-flow level.

#include "design_fixture.h"

#include "document/DefinitionStore.h"

#include <QDir>

namespace {

// Runs once per example file. The constructor publishes pointers to this object's own members
// through two global setters, so the destructor must take them back before the members go.
class ExampleRenders : public ::testing::TestWithParam<const char *>
{
protected:
    ExampleRenders()
    {
        store.LoadSystemDefinitions(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
        // The settings point into the store instead of copying it. Members are destroyed in
        // reverse order, so the store, declared first, outlives them.
        settings.DefinitionList = &store.Definitions;
        settings.CustomList = &store.Overrides;
        setDocumentSettings(&settings);
        setDesignHost(&host);
        area.resize(900, 700);
        area.show();
    }
    ~ExampleRenders() override
    {
        // The windows are deleted here, while the host and the settings are still registered; left
        // to the area's destructor, they would close after both were reset.
        for (QMdiSubWindow *w : area.subWindowList())
            delete w;
        setDesignHost(nullptr);
        setDocumentSettings(nullptr);
    }

    TDefinitionStore store;
    TDefaultDocumentSettings settings;
    TestHost host;
    ScriptedPrompt prompt;
    QMdiArea area;
};

TEST_P(ExampleRenders, InkLiesInEveryShape)
{
    const QString file = QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/") + QString::fromLatin1(GetParam());
    tf_design *w = OpenModelWindow(&area, file);
    ASSERT_NE(w, nullptr) << file.toStdString();
    if (file.contains(QStringLiteral("dataflow")))
        w->SwitchDiagramMode(1);
    ASSERT_EQ(w->Zoom(), 100);
    const tlistbase &shapes = w->Context()->Objects();
    // Without this check an empty diagram would pass, as the loop below would test nothing.
    ASSERT_GT(shapes.Count(), 1);
    QImage image = w->RenderImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const TGrRect used = w->Context()->GetUsedBounds();
    EXPECT_GE(image.width(), used.Right);
    EXPECT_GE(image.height(), used.Bottom);
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    for (int i = 0; i < shapes.Count(); ++i) {
        const TGrBase *shape = shapes.Item(i);
        int ink = 0;
        // The image bounds are checked too, since reading a pixel outside the image is invalid.
        for (int y = shape->Y(); y < shape->Y() + shape->Height() && y < image.height(); ++y)
            for (int x = shape->X(); x < shape->X() + shape->Width() && x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    ++ink;
        // One pixel is enough here, because the shapes are of mixed kinds.
        EXPECT_GT(ink, 0) << "shape " << i << " of kind " << shape->Kind();
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleRenders,
                         ::testing::Values("postgresql.dm2", "mariadb.dm2", "firebird.dm2", "sqlite.dm2",
                                           "dataflow.dm2"));

}  // namespace
