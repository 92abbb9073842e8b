#pragma once
// A diagram window over an example model saved to a temporary folder: two
// entities joined by a relation on the main view, a submodel showing one
// of them, and a data-flow diagram with a process, a data store, a flow
// and a decomposition of the process.  The host answers the save dialogs
// from a queue and records the recent files; the prompt answers questions.

#include "docmodel_fixture.h"
#include "scripted_prompt.h"

#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_relation.h"
#include "diagram/ui/design.h"
#include "diagram/ui/designhost.h"
#include "diagram/ui/MoveBR2.h"
#include "document/gallery.h"
#include "model/struct_submodel.h"
#include "model/structDFD.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <deque>

#include <optional>

#include <gtest/gtest.h>

class TestHost : public IDesignHost
{
public:
    std::deque<QString> saveNames; // answers of the save dialogs; empty: cancelled
    QStringList saveTitles;
    QStringList recent;
    qint32 targetDatabase = 0;
    TListModels openModels;
    bool confirmAutoLayout = true;
    int autoLayoutSpacing = 50;
    std::deque<QString> openNames; // answers of the open dialogs; empty: cancelled
    QStringList openOffers;        // the file names the open dialogs offered

    qint32 defaultColor = 0xFFFFFF;
    std::optional<QFont> defaultFont;

    qint32 DefaultColor() const override { return defaultColor; }
    QFont DefaultModelFont() const override { return defaultFont ? *defaultFont : IDesignHost::DefaultModelFont(); }
    bool ConfirmAutoLayout() const override { return confirmAutoLayout; }
    int AutoLayoutSpacing() const override { return autoLayoutSpacing; }
    QString AskOpenFileName(QWidget *, const QString &, const QString &fileName, const QString &) override
    {
        openOffers << fileName;
        if (openNames.empty())
            return {};
        QString name = openNames.front();
        openNames.pop_front();
        return name;
    }

    QString AskSaveFileName(QWidget *, const QString &title, const QString &, const QString &,
                            const QString &) override
    {
        saveTitles << title;
        if (saveNames.empty())
            return {};
        QString name = saveNames.front();
        saveNames.pop_front();
        return name;
    }
    void AddRecentFile(const QString &fileName) override { recent << fileName; }
    qint32 SelectTargetDatabase(QWidget *) override { return targetDatabase; }
    TListModels *OpenModels() override { return &openModels; }

    // The gallery window and item dialog; read when a window builds its menus.
    bool galleryWindow = false;
    bool acceptGalleryItem = true;
    QStringList galleryCalls;
    TGalerie gallery;
    TGalerie &Gallery() override { return gallery; }
    bool HasGalleryWindow() const override { return galleryWindow; }
    bool EditGalleryItem(QWidget *, TGalerPolozka &item) override
    {
        galleryCalls << QStringLiteral("edit");
        item.Name = QStringLiteral("Fragment");
        return acceptGalleryItem;
    }
    void ShowGallery(QWidget *) override { galleryCalls << QStringLiteral("show"); }
    void RefreshGallery() override { galleryCalls << QStringLiteral("refresh"); }
    bool GalleryChanged() override
    {
        galleryCalls << QStringLiteral("save");
        return true;
    }
};

// Readable names in the failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

class DesignFixture : public ::testing::Test
{
protected:
    DesignFixture()
    {
        setDocumentSettings(&fx.Settings);
        setDesignHost(&host);
        area.resize(900, 700);
        area.show();
    }
    ~DesignFixture() override
    {
        // The windows and their models go before the settings they read.
        for (QMdiSubWindow *w : area.subWindowList())
            delete w;
        setDesignHost(nullptr);
        setDocumentSettings(nullptr);
    }

    QString Path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }

    // The example model, saved under `name`; its IDs are kept for the tests.
    QString SaveExample(const QString &name = QStringLiteral("example.dm2"))
    {
        auto m = fx.NewModel();
        TEntity *customer = build::Entity(*m, QStringLiteral("ZAKAZNIK"));
        customer->SetName(QStringLiteral("Zakaznik"));
        customer->POSITION = QPoint(100, 100);
        TEntity *order = build::Entity(*m, QStringLiteral("OBJEDNAVKA"));
        order->SetName(QStringLiteral("Objednavka"));
        order->POSITION = QPoint(500, 100);
        TEntity *item = build::Entity(*m, QStringLiteral("POLOZKA"));
        item->SetName(QStringLiteral("Polozka"));
        item->POSITION = QPoint(100, 500);
        build::Attribute(*m, *customer, QStringLiteral("ID"), true);
        build::Attribute(*m, *order, QStringLiteral("CISLO"), true);
        build::Attribute(*m, *item, QStringLiteral("RADEK"), true);
        m->AddRelation(customer->ID(), order->ID(), 1);
        customerId = customer->ID();
        orderId = order->ID();
        itemId = item->ID();

        TSubmodel *sub = m->AddSubmodel();
        sub->SetName(QStringLiteral("Prodej"));
        submodelId = sub->ID();
        Tsubmod_item *p = build::Placement(*m, sub->ID(), soEntity, customer->ID());
        p->Position = QPoint(300, 300);

        auto *process = m->Processes.AddNewItem();
        process->SetName(QStringLiteral("Objednat"));
        process->Position = QPoint(100, 100);
        auto *store = m->DataStores.AddNewItem();
        store->SetName(QStringLiteral("Sklad"));
        store->Position = QPoint(500, 100);
        auto *flow = m->DataFlows.AddNewItem();
        flow->SetName(QStringLiteral("Zbozi"));
        flow->FromObjType = dkDataStore;
        flow->FromId = store->ID();
        flow->ToObjType = dkProcess;
        flow->ToId = process->ID();
        processId = process->ID();
        // The process's decomposition holds one terminator.
        auto *inner = m->Terminators.AddNewItem();
        inner->SetName(QStringLiteral("Dodavatel"));
        inner->ProcessId = process->ID();
        inner->Position = QPoint(200, 200);

        m->IDSUBMOD = 0;
        const QString path = Path(name);
        EXPECT_TRUE(m->SaveModelToFile(path));
        return path;
    }

    tf_design *Open(const QString &path)
    {
        tf_design *w = OpenModelWindow(&area, path);
        if (w)
            area.setActiveSubWindow(w);
        return w;
    }
    tf_design *OpenExample() { return Open(SaveExample()); }

    static int Count(tf_design &w, int kind)
    {
        int n = 0;
        for (const tlistbase *list : {&w.Context()->Objects(), &w.Context()->Lines()})
            for (int i = 0; i < list->Count(); ++i)
                if (list->Item(i)->Kind() == kind)
                    ++n;
        return n;
    }
    static TGREntity *EntityShape(tf_design &w, qint32 entityId) { return w.Context()->FindEntityShape(entityId); }
    // The panel point (pixels) of a logical point.
    static QPoint Device(tf_design &w, QPoint logical)
    {
        return {w.Context()->LogicalToDeviceX(logical.x()), w.Context()->LogicalToDeviceY(logical.y())};
    }
    static QPoint CenterOf(tf_design &w, const TGrBase *shape) { return Device(w, shape->GetCenter()); }

    // A drag with the left button from one panel point to another.
    static void Drag(tf_design &w, QPoint from, QPoint to)
    {
        w.CanvasMouseDown(Qt::LeftButton, Qt::NoModifier, from);
        w.CanvasMouseMove(Qt::LeftButton, Qt::NoModifier, (from + to) / 2);
        w.CanvasMouseMove(Qt::LeftButton, Qt::NoModifier, to);
        w.CanvasMouseUp(Qt::LeftButton, Qt::NoModifier, to);
    }

    TDocFixture fx;
    TestHost host;
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    QMdiArea area;
    qint32 customerId = 0, orderId = 0, itemId = 0, submodelId = 0, processId = 0;
};
