#pragma once
// The windows beside the model windows, tested with a main window in a
// private settings world: the shipped definitions, no splash, and help
// pages and tips only where a test puts them.

#include "sandbox.h"
#include "scripted_prompt.h"

#include "shell/glob.h"
#include "shell/ui/mdi.h"

#include "diagram/ui/design.h"
#include "document/DefinitionStore.h"
#include "document/model.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

class SideWindows : public ::testing::Test
{
protected:
    static constexpr qint32 Postgres = 500; // a definition of the shipped file

    void SetUp() override
    {
        box.writeData(QStringLiteral("Config.ini"), "[System]\nSplash=0\n");
        QFile shipped(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        box.writeData(QStringLiteral("Brindle.TS2"), shipped.readAll());
    }
    void TearDown() override
    {
        main.reset();
        FreeGlobalSettings();
    }

    // The main window of the test (made once).
    Tf_mdimain &mainWindow()
    {
        if (!main) {
            Tf_mdimain::Options o;
            o.services.definitions = std::make_unique<TDefinitionStore>();
            main = std::make_unique<Tf_mdimain>(std::move(o));
        }
        return *main;
    }
    // A folder the program ships, copied into the test's data folder.
    void shipFolder(const QString &name)
    {
        const QDir from(QStringLiteral(BRINDLE_SHIPPED_DATA "/") + name);
        QDir(box.dataDir()).mkpath(name);
        for (const QString &file : from.entryList(QDir::Files))
            QFile::copy(from.filePath(file), box.dataDir() + QLatin1Char('/') + name + QLatin1Char('/') + file);
    }
    // A saved model of the shipped PostgreSQL definition.
    QString modelFile(const QString &name, const std::function<void(TModel &)> &fill = {})
    {
        mainWindow();
        const QString path = box.root() + QLatin1Char('/') + name;
        TModel model;
        model.SetDatabaseId(Postgres);
        if (fill)
            fill(model);
        EXPECT_TRUE(model.SaveModelToFile(path));
        return path;
    }
    // Runs `step` on the next modal dialog once it is up.
    static void onNextModal(std::function<void(QWidget *)> step)
    {
        auto *poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, step] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            poll->stop();
            poll->deleteLater();
            step(modal);
        });
        poll->start();
    }
    // Lets pending events run, closed windows go among them.
    static void spin()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    SettingsSandbox box;
    ScriptedPrompt prompt;
    std::unique_ptr<Tf_mdimain> main;
};
