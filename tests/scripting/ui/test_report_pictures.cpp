// The shipped HTML report's diagram pictures: with the model in a window the
// report writes a PNG of the diagram's used area and an image map whose
// areas lie over the entities' drawings and lead to their sections; without
// a window it says that no pictures are there.  Report runs and the script
// dialogs' calls get "ExportImage" only from a window.

#include "../html_page_checks.h"
#include "window_host.h"
#include "../../generation_e2e/models/example_env.h"

#include "scripting/ReportHtml.h"
#include "scripting/ReportRun.h"
#include "scripting/ScriptDialogRun.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <map>

namespace {

TExampleEnvironment &PictureEnv() { return ShippedEnvironment(); }

struct MapArea
{
    QRect rect;  // as the coords give it: left, top, right, bottom
    qint32 entityId = 0;
};

class ReportPictures : public ::testing::Test, public TemplateFixture
{
protected:
    ReportPictures()
    {
        model->EnsureMainSubmodel();
        // Names a map attribute must not be broken by.
        const std::pair<const char *, QPoint> entities[] = {
            {"Zákazník \"VIP\"", {40, 60}}, {"Objednávka <b>", {420, 60}}, {"Položka & spol.", {240, 380}}};
        for (const auto &[name, at] : entities) {
            TEntity *e = build::Entity(*model, QStringLiteral("t%1").arg(model->Entities.Count()));
            e->SetName(QString::fromUtf8(name));
            e->POSITION = at;
            build::Attribute(*model, *e, QStringLiteral("id"), true);
        }
        context.LoadDiagram();
    }

    void ShowInWindow()
    {
        windows.window = &context;
        windows.windowModel = model.get();
    }

    QString RunReport()
    {
        TTemplate *report = PictureEnv().Store.Definitions.Templates.FindEnabledByName(QStringLiteral("HtmlModelReport"));
        EXPECT_NE(report, nullptr) << "the system set has no HtmlModelReport: run scripts/embed-templates";
        if (!report)
            return {};
        TBRAO_HTML html;
        html.StylesDirectory = QStringLiteral(BRINDLE_SHIPPED_DATA "/styles");
        EXPECT_TRUE(RunHtmlReport(*report, model.get(), html, dir.path() + QStringLiteral("/m.htm")));
        return ReadPage(dir.path() + QStringLiteral("/mB.htm"));
    }

    static std::vector<MapArea> Areas(const QString &page, const QString &map)
    {
        const qsizetype from = page.indexOf(QStringLiteral("<map name=\"%1\"").arg(map));
        const qsizetype to = page.indexOf(QStringLiteral("</map>"), from);
        static const QRegularExpression area(
            QStringLiteral("<area shape=\"rect\" coords=\"(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+)\" href=\"#E(\\d+)\""));
        std::vector<MapArea> out;
        if (from < 0 || to < 0)
            return out;
        auto it = area.globalMatch(page.mid(from, to - from));
        while (it.hasNext()) {
            const auto m = it.next();
            out.push_back({QRect(QPoint(m.captured(1).toInt(), m.captured(2).toInt()),
                                 QPoint(m.captured(3).toInt(), m.captured(4).toInt())),
                           m.captured(5).toInt()});
        }
        return out;
    }

    // Some pixel within two of the area's left edge, half way down, is not
    // the white of the paper: the entity's frame is drawn there.
    static bool FrameNear(const QImage &image, const MapArea &a)
    {
        const int y = (a.rect.top() + a.rect.bottom()) / 2;
        for (int x = a.rect.left() - 2; x <= a.rect.left() + 2; ++x)
            if (image.rect().contains(x, y) && QColor(image.pixel(x, y)).lightness() < 200)
                return true;
        return false;
    }

    QTemporaryDir dir;
    std::unique_ptr<TModel> model = NewModel();
    tgraphcontext2 context{model.get()};
    ModelWindowHost windows;
};

TEST_F(ReportPictures, TheDiagramPictureCarriesAMapOfItsEntities)
{
    ShowInWindow();
    const QString page = RunReport();
    ASSERT_FALSE(page.isEmpty());

    static const QRegularExpression img(
        QStringLiteral("<img src=\"([^\"]+)\" width=\"(\\d+)\" height=\"(\\d+)\"[^>]*usemap=\"#([^\"]+)\""));
    const auto m = img.match(page);
    ASSERT_TRUE(m.hasMatch()) << page.toStdString();
    EXPECT_EQ(m.captured(4), QStringLiteral("S0"));
    const QImage picture(dir.filePath(m.captured(1)));
    ASSERT_FALSE(picture.isNull()) << m.captured(1).toStdString();
    // The picture is the diagram's used area at one pixel a unit.
    const TGrRect used = context.GetUsedBounds();
    EXPECT_EQ(picture.size(), QSize(used.Right, used.Bottom));
    EXPECT_EQ(QSize(m.captured(2).toInt(), m.captured(3).toInt()), picture.size());

    const std::vector<MapArea> areas = Areas(page, m.captured(4));
    std::map<qint32, int> perEntity;
    for (const MapArea &a : areas) {
        ++perEntity[a.entityId];
        EXPECT_TRUE(picture.rect().contains(a.rect.topLeft()) && a.rect.right() <= picture.width()
                    && a.rect.bottom() <= picture.height() && a.rect.left() < a.rect.right() && a.rect.top() < a.rect.bottom())
            << "area of E" << a.entityId << " outside the picture";
        EXPECT_TRUE(FrameNear(picture, a)) << "no entity drawn at the area of E" << a.entityId;
        EXPECT_TRUE(page.contains(QStringLiteral("<a name = \"E%1\"></a>").arg(a.entityId)))
            << "no section for E" << a.entityId;
    }
    std::map<qint32, int> expected;
    for (TEntity *e : model->Entities)
        expected[e->ID()] = 1;
    EXPECT_EQ(perEntity, expected);

    // The page with its picture and map still validates and links up.
    const QString path = dir.filePath(QStringLiteral("mB.htm"));
    const ToolRun tidy = RunPageTool(QStringLiteral("tidy"), {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-raw"), path});
    EXPECT_LT(tidy.exitCode, 2) << tidy.err.toStdString();
    EXPECT_EQ(UnacceptedTidyLines(tidy.err), QStringList());
    const ToolRun xmllint = RunPageTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), path});
    EXPECT_EQ(xmllint.exitCode, 0);
    EXPECT_EQ(xmllint.err + xmllint.out, QString());
    EXPECT_EQ(BrokenLinks(dir.path(), QStringLiteral("mB.htm")), QStringList());
}

TEST_F(ReportPictures, WithoutAWindowTheReportSaysSo)
{
    const QString page = RunReport();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.contains(QStringLiteral("Obrázky diagramů nejsou k dispozici"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("<img src=\"m_S")));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files), QStringList());
}

// Which runs see "ExportImage": a dialog's call into a template, with the
// model in a window and without.
TEST_F(ReportPictures, ADialogCallGetsExportImageOnlyFromAWindow)
{
    const struct
    {
        bool window;
        const char *seen;
    } cases[] = {{true, "object"}, {false, "undefined"}};
    for (const auto &c : cases) {
        windows.window = c.window ? &context : nullptr;
        windows.windowModel = c.window ? model.get() : nullptr;
        TTemplate *t = Script(System(), QStringLiteral("Look%1").arg(c.window), tlSystem,
                              QStringLiteral("function Main() { Log.Writeln(typeof ExportImage); }"));
        TScriptDialogSession session;
        QStringList lines;
        session.Log.OnWriteln = [&lines](TConsole *, const QString &text) { lines << text; };
        EXPECT_EQ(session.Call(*t, model.get(), false, QStringLiteral("Main")), TScriptDialogSession::Outcome::Ran);
        EXPECT_EQ(lines, QStringList{QString::fromLatin1(c.seen)}) << "window " << c.window;
    }
}

} // namespace
