// The main window on a real X server: each example model opens, the window
// is photographed (screenshots/ in the build folder), every toolbar button
// shows a picture and the window manager's title names the program once.

#include "sandbox.h"
#include "scripted_prompt.h"
#include "shell/ui/mdi.h"
#include "shell/ui/program.h"

#include "diagram/ui/design.h"
#include "document/DefinitionStore.h"
#include "document/model.h"
#include "editors/ui/f_entita_view.h"
#include "generation/ui/compare_window.h"
#include "generation/ui/generationdlg.h"
#include "model/struct_entity.h"
#include "scripting/ui/ReportDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QToolBar>
#include <QWidgetAction>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The title the window manager shows for a window (its _NET_WM_NAME).
QString managerTitle(const QWidget &window)
{
    QProcess xprop;
    xprop.start(qEnvironmentVariable("BRINDLE_XPROP", QStringLiteral("xprop")),
                {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(30000))
        return QStringLiteral("(xprop did not answer)");
    // _NET_WM_NAME(UTF8_STRING) = "text"
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype start = out.indexOf(QLatin1Char('"'));
    return start < 0 ? out : out.mid(start + 1, out.size() - start - 2);
}

// Until the window system has shown the window with its current title.
void settle(QWidget &window, const QString &title)
{
    const QDeadlineTimer safety(20000);
    while (!safety.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (window.windowHandle() && window.windowHandle()->isExposed() && managerTitle(window) == title)
            return;
    }
}

// The program's data folder of the sandbox: no splash, the shipped
// definitions.
bool installShippedData(const SettingsSandbox &box)
{
    box.writeData(QStringLiteral("Config.ini"), "[System]\nSplash=0\n");
    QFile shipped(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
    if (!shipped.open(QIODevice::ReadOnly))
        return false;
    box.writeData(QStringLiteral("Brindle.TS2"), shipped.readAll());
    return true;
}

} // namespace

TEST(Screens, EachExampleModelOpensInAWindowWithPicturesAndItsTitle)
{
    const QDir examples(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples"));
    const QStringList models = examples.entryList({QStringLiteral("*.dm2")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(models.isEmpty());
    QDir().mkpath(QStringLiteral(BRINDLE_SCREENSHOTS));
    for (const QString &name : models) {
        SCOPED_TRACE(name.toStdString());
        SettingsSandbox box;
        ScriptedPrompt prompt;
        ASSERT_TRUE(installShippedData(box));
        // A copy: the run may lock or mark the file.
        const QString file = box.root() + QLatin1Char('/') + name;
        ASSERT_TRUE(QFile::copy(examples.filePath(name), file));
        {
            Tf_mdimain::Options options;
            options.services.definitions = std::make_unique<TDefinitionStore>();
            Tf_mdimain w(std::move(options));
            w.resize(1200, 900);
            w.show();
            settle(w, QStringLiteral("Brindle 2"));
            EXPECT_EQ(managerTitle(w), QStringLiteral("Brindle 2"));
            QMdiSubWindow *child = w.OpenFile(file);
            ASSERT_NE(child, nullptr);
            ASSERT_TRUE(child->isMaximized());
            const QString title = QStringLiteral("Brindle 2 - [%1]").arg(file);
            settle(w, title);
            EXPECT_EQ(managerTitle(w), title);
            for (QToolBar *bar : w.Toolbars()) {
                for (QAction *a : bar->actions()) {
                    if (a->isSeparator() || qobject_cast<QWidgetAction *>(a))
                        continue;
                    EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
                }
            }
            const QImage shot = w.grab().toImage();
            EXPECT_TRUE(shot.save(QStringLiteral(BRINDLE_SCREENSHOTS "/") + QFileInfo(name).completeBaseName() +
                                  QStringLiteral(".png")));
            // The picture shows the diagram: more than one colour inside
            // the model window.
            const QImage canvas = child->grab().toImage();
            QSet<QRgb> colours;
            for (int y = 0; y < canvas.height(); y += 4)
                for (int x = 0; x < canvas.width(); x += 4)
                    colours.insert(canvas.pixel(x, y));
            EXPECT_GT(colours.size(), 3);
        }
        FreeGlobalSettings();
    }
}

// The dialogs a new user meets in the first hour, photographed over the
// shop example: the entity editor, the generation dialog after a run, the
// comparison window and the HTML report dialog.
TEST(Screens, TheDialogsOfTheFirstHourArePhotographed)
{
    SettingsSandbox box;
    ScriptedPrompt prompt;
    ASSERT_TRUE(installShippedData(box));
    const QString file = box.root() + QStringLiteral("/postgresql.dm2");
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/postgresql.dm2"), file));
    QDir().mkpath(QStringLiteral(BRINDLE_SCREENSHOTS));
    {
        Tf_mdimain::Options options;
        options.services.definitions = std::make_unique<TDefinitionStore>();
        Tf_mdimain w(std::move(options));
        w.resize(1200, 900);
        w.show();
        auto *child = qobject_cast<tf_design *>(w.OpenFile(file));
        ASSERT_NE(child, nullptr);
        TModel &model = *child->Model();
        ASSERT_GT(model.Entities.Count(), 0);
        auto photograph = [](QWidget &dialog, const char *name) {
            dialog.show();
            settle(dialog, dialog.windowTitle());
            const QImage shot = dialog.grab().toImage();
            EXPECT_FALSE(shot.isNull()) << name;
            EXPECT_TRUE(shot.save(QStringLiteral(BRINDLE_SCREENSHOTS "/") + QString::fromLatin1(name) +
                                  QStringLiteral(".png")))
                << name;
            dialog.hide();
        };
        {
            Tf_entita_view editor(&w, model, *model.Entities.Item(0));
            photograph(editor, "entity-editor");
        }
        {
            Tf_template generation(model, &w);
            generation.findChild<QLineEdit *>(QStringLiteral("e_file"))->setText(box.root() + QStringLiteral("/shop.sql"));
            if (auto *check = generation.findChild<QCheckBox *>(QStringLiteral("ch_kontrola")))
                check->setChecked(false);
            generation.findChild<QPushButton *>(QStringLiteral("b_gener"))->click();
            photograph(generation, "generation-after-a-run");
        }
        {
            Tf_proj_compare compare(&w, model, true);
            EXPECT_TRUE(compare.OpenOldModel(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/postgresql.dm2")));
            photograph(compare, "comparison-window");
        }
        {
            Tf_RepHtml report(&w);
            photograph(report, "html-report-dialog");
        }
        model.SetModified(false);
    }
    FreeGlobalSettings();
}

int main(int argc, char **argv)
{
    // The platform comes from the environment (xcb under Xvfb).
    QApplication app(argc, argv);
    SetUpApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
