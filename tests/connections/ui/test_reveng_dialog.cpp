// The reverse-engineering dialog, offscreen, over an SQLite file: choosing
// the template, logging in, choosing tables, running, stopping a long run,
// logging out and closing during a run; and the Firebird setup dialog.

#include "connections/ui/alias_tree.h"
#include "connections/ui/consetup.h"
#include "connections/ui/reveng_dialog.h"

#include "diagram/ui/designhost.h"
#include "document/DefinitionStore.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/struct_entity.h"
#include "model/struct_templates.h"
#include "scripting/ui/TemplateVariableEditor.h"

#include "scripted_prompt.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <QHeaderView>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

TDefaultDocumentSettings &DialogSettings()
{
    static TDefinitionStore store;
    static TDefaultDocumentSettings settings;
    static bool loaded = false;
    if (!loaded) {
        store.LoadSystemDefinitions(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
        store.LoadUserDefinitions(QString());
        settings.DefinitionList = &store.Definitions;
        settings.CustomList = &store.Overrides;
        loaded = true;
    }
    return settings;
}

// A small database file of its own.
QString MakeDatabase(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("shop.db"));
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "create table customer (id integer primary key, name varchar(40) not null);"
                 "create table orders (id integer primary key, customer_id integer references customer (id) on delete cascade,"
                 " total numeric(10,2));"
                 "create index ix_orders_total on orders (total desc);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

class RevEngDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { setDocumentSettings(&DialogSettings()); }
    void TearDown() override { setDocumentSettings(nullptr); }

    // The dialog with the SQLite template chosen and the file set up.
    std::unique_ptr<Tf_RevEng> Open(const QString &file)
    {
        auto d = std::make_unique<Tf_RevEng>(nullptr, nullptr);
        const int i = d->CbTemplates->findText(QStringLiteral("Reverse engineering SQLite 3"));
        EXPECT_GE(i, 0);
        d->CbTemplates->setCurrentIndex(i);
        d->Working.SetValue(QStringLiteral("ConString"), file);
        return d;
    }

    QString Log(const Tf_RevEng &d) const { return d.MeLog->toPlainText(); }

    ScriptedPrompt prompt;
};

} // namespace

TEST_F(RevEngDialogTest, ChoosingLoggingInRunningAndLoggingOut)
{
    QTemporaryDir dir;
    auto d = Open(MakeDatabase(dir));
    EXPECT_EQ(d->CbConType->currentText(), QStringLiteral("Nativní připojení"));
    EXPECT_TRUE(d->BbSetUp->isEnabled());
    EXPECT_TRUE(d->SbLogin->isEnabled());
    EXPECT_FALSE(d->SbRun->isEnabled());
    // The template's two variables, one control each.
    EXPECT_EQ(d->VariableEditor->Count(), 2);

    const size_t aliases = d->Aliases.Aliases.size();
    d->SbLogin->click();
    ASSERT_TRUE(d->Connected()) << Log(*d).toStdString();
    ASSERT_EQ(d->ClTables->count(), 2);
    EXPECT_EQ(d->Aliases.Aliases.size(), aliases + 1);
    EXPECT_EQ(d->Aliases.Aliases.back().Name(), QStringLiteral("@Reverse engineering SQLite 3"));
    EXPECT_TRUE(d->SbRun->isEnabled());

    // Only the chosen table becomes an entity.
    d->ClTables->item(0)->setCheckState(Qt::Unchecked);
    d->SbRun->click();
    ASSERT_NE(d->Run.Schema.Model(), nullptr) << Log(*d).toStdString();
    EXPECT_EQ(d->Run.Schema.Model()->Entities.Count(), 1);

    d->SbLogout->click();
    EXPECT_FALSE(d->Connected());
    EXPECT_FALSE(d->SbRun->isEnabled());
    EXPECT_TRUE(d->SbLogin->isEnabled());
}

TEST_F(RevEngDialogTest, TheBuiltModelIsLaidOutOnTheGrid)
{
    QTemporaryDir dir;
    auto d = Open(MakeDatabase(dir));
    d->SbLogin->click();
    ASSERT_TRUE(d->Connected()) << Log(*d).toStdString();
    d->SbRun->click();
    TModel *model = d->Run.Schema.Model();
    ASSERT_NE(model, nullptr) << Log(*d).toStdString();
    ASSERT_EQ(model->Entities.Count(), 2);
    // Each table on a cell of its own of the layout's lattice.
    QSet<QPair<int, int>> cells;
    for (const TEntity *e : model->Entities) {
        EXPECT_EQ(e->POSITION.x() % 150, 0) << e->POSITION.x();
        EXPECT_EQ(e->POSITION.y() % 110, 0) << e->POSITION.y();
        cells.insert({e->POSITION.x(), e->POSITION.y()});
    }
    EXPECT_EQ(cells.size(), 2);
}

TEST_F(RevEngDialogTest, ALongRunStopsOnStopAndLeavesNoModel)
{
    QTemporaryDir dir;
    auto d = Open(MakeDatabase(dir));
    d->SbLogin->click();
    ASSERT_TRUE(d->Connected());
    // A Main that would never end on its own.
    d->Run.ScriptText += QStringLiteral("\nfunction Main() { for (var i = 0; ; ++i) Log.Writeln('row ' + i); }");
    QMetaObject::invokeMethod(d->SbStop, &QPushButton::click, Qt::QueuedConnection);
    d->SbRun->click();
    EXPECT_FALSE(d->Busy());
    EXPECT_TRUE(Log(*d).contains(QStringLiteral("Spuštění přerušeno uživatelem.")));
    EXPECT_EQ(d->Run.Schema.Model(), nullptr);
    // The connection stays for another run.
    EXPECT_TRUE(d->SbRun->isEnabled());
}

TEST_F(RevEngDialogTest, ClosingDuringARunStopsItAndThenCloses)
{
    QTemporaryDir dir;
    auto d = Open(MakeDatabase(dir));
    d->show();
    d->SbLogin->click();
    ASSERT_TRUE(d->Connected());
    d->Run.ScriptText += QStringLiteral("\nfunction Main() { for (var i = 0; ; ++i) Log.Writeln('row ' + i); }");
    QMetaObject::invokeMethod(d.get(), &QWidget::close, Qt::QueuedConnection);
    d->SbRun->click();
    EXPECT_FALSE(d->Busy());
    QApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
}

TEST_F(RevEngDialogTest, TheVariablesReachMainAndComeBackWithTheAlias)
{
    QTemporaryDir dir;
    const QString file = MakeDatabase(dir);
    {
        sqlite3 *db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_exec(db, "create view big_orders as select * from orders where total > 100;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    auto d = Open(file);
    ASSERT_EQ(d->VariableEditor->Count(), 2);
    auto *skipViews = qobject_cast<QCheckBox *>(d->VariableEditor->Control(0));
    ASSERT_NE(skipViews, nullptr);
    EXPECT_EQ(skipViews->text(), QStringLiteral("Nečíst pohledy"));
    // The template's default reads the views; the box turns that off for this run.
    EXPECT_FALSE(skipViews->isChecked());
    skipViews->setChecked(true);

    d->SbLogin->click();
    ASSERT_TRUE(d->Connected()) << Log(*d).toStdString();
    d->SbRun->click();
    ASSERT_NE(d->Run.Schema.Model(), nullptr) << Log(*d).toStdString();
    EXPECT_EQ(d->Run.Schema.List(TSchema::lkViews).Count(), 0);
    ASSERT_FALSE(d->Aliases.Aliases.back().Variables.isEmpty());
    // Kept as text: a logical value as "-1"/"0".
    EXPECT_EQ(d->Aliases.Aliases.back().Variables.first(), qMakePair(QStringLiteral("SkipViews"), QStringLiteral("-1")));

    // While connected the aliases cannot be chosen: they would change the
    // parameters of the live connection.
    skipViews->setChecked(false);
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < d->ElAliases->topLevelItemCount(); ++i)
        if (TAliasTree::AliasIndex(d->ElAliases->topLevelItem(i)) == int(d->Aliases.Aliases.size()) - 1)
            row = d->ElAliases->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(d->ElAliases->isEnabled());
    d->ElAliases->setCurrentItem(row);
    QTest::keyClick(d->ElAliases, Qt::Key_Return);
    EXPECT_TRUE(d->Connected());

    // After logging out, choosing the alias gives the variables the values it kept.
    d->SbLogout->click();
    EXPECT_TRUE(d->ElAliases->isEnabled());
    QTest::keyClick(d->ElAliases, Qt::Key_Return);
    ASSERT_EQ(d->VariableEditor->Count(), 2);
    skipViews = qobject_cast<QCheckBox *>(d->VariableEditor->Control(0));
    ASSERT_NE(skipViews, nullptr);
    EXPECT_TRUE(skipViews->isChecked());

    // And with the box off again, the view is read.
    skipViews->setChecked(false);
    d->SbLogin->click();
    ASSERT_TRUE(d->Connected()) << Log(*d).toStdString();
    d->SbRun->click();
    EXPECT_EQ(d->Run.Schema.List(TSchema::lkViews).Count(), 1) << Log(*d).toStdString();
}

TEST_F(RevEngDialogTest, AFailedMainStoresNoVariablesInTheAlias)
{
    QTemporaryDir dir;
    auto d = Open(MakeDatabase(dir));
    d->SbLogin->click();
    ASSERT_TRUE(d->Connected());
    d->Run.ScriptText += QStringLiteral("\nfunction Main() { throw new Error('catalog unreadable'); }");
    d->SbRun->click();
    EXPECT_TRUE(Log(*d).contains(QStringLiteral("catalog unreadable")));
    EXPECT_TRUE(d->Aliases.Aliases.back().Variables.isEmpty());
    EXPECT_EQ(d->Run.Schema.Model(), nullptr);
}

TEST_F(RevEngDialogTest, ChoosingASchemaLoadsItsTables)
{
    QTemporaryDir dir;
    auto d = Open(MakeDatabase(dir));
    // A template whose Connect offers two schemas and loads tables per schema.
    d->Run.ScriptText += QStringLiteral(
        "\nfunction Connect() { Database.Connect(); Database.EnableOnComboChange = true;"
        " Database.Combo2AddValue('first'); Database.Combo2AddValue('second'); }"
        "\nfunction OnCombo2Change() { Schema.ClearTables(); var t = Schema.AddTable();"
        " t.TableName = Database.Combo2SelectedValue + '_table'; t.Selected = true; }");
    d->SbLogin->click();
    ASSERT_TRUE(d->Connected()) << Log(*d).toStdString();
    EXPECT_FALSE(d->CbSchema->isHidden());
    EXPECT_EQ(d->CbSchema->count(), 2);
    d->CbSchema->setCurrentIndex(1);
    ASSERT_EQ(d->ClTables->count(), 1);
    EXPECT_EQ(d->ClTables->item(0)->text(), QStringLiteral("second_table"));
}

TEST(FirebirdSetupDialog, AliasesComeFromDatabasesConfAndTheStringParsesBack)
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("databases.conf"));
    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# aliases\nsales = /srv/db/sales.fdb\nsecurity.db = /srv/sec.fdb\n{\n RemoteAccess = false\n}\n");
    f.close();
    TConnectionParams working;
    working.SetValue(QStringLiteral("ConString"), QStringLiteral("db.example/3051:/srv/db/sales.fdb"));
    Tf_ConSetUpFB setup(nullptr, working, conf);
    EXPECT_EQ(setup.CbAlias->count(), 3);  // none, sales, security.db
    setup.LoadParams(working);
    EXPECT_EQ(setup.CbAlias->currentText(), QStringLiteral("sales"));
    EXPECT_EQ(setup.EdFileName->text(), QStringLiteral("/srv/db/sales.fdb"));
    // Composing from the controls: another server, NetBEUI.
    setup.EdServer->setText(QStringLiteral("srv"));
    setup.RbNetBeui->setChecked(true);
    EXPECT_EQ(setup.EdConString->text(), QStringLiteral("\\\\srv\\/srv/db/sales.fdb"));
    EXPECT_TRUE(setup.BbApply->isEnabled());
    setup.BbApply->click();
    EXPECT_EQ(working.Value(QStringLiteral("ConString")), QStringLiteral("\\\\srv\\/srv/db/sales.fdb"));
    EXPECT_FALSE(setup.BbApply->isEnabled());
}

namespace {

// Three aliases of the SQLite template: one never connected, two with logins.
void StoreThreeAliases(QSettings &settings)
{
    TAliasStore store;
    const auto add = [&store](const QString &name, const QString &user, double lastConnect, bool favorite) {
        TRevEngAlias a;
        a.Params.SetValue(QStringLiteral("Name"), name);
        a.Params.SetValue(QStringLiteral("User"), user);
        a.Params.SetValue(QStringLiteral("ConType"), QStringLiteral("0"));
        a.LastConnect = lastConnect;
        a.Favorite = favorite;
        store.Aliases.push_back(a);
    };
    add(QStringLiteral("beta"), QStringLiteral("Zdena"), 0, false);
    add(QStringLiteral("Alfa"), QStringLiteral("adam"), 46000.5, false);
    add(QStringLiteral("gama"), QStringLiteral("Bara"), 46010.25, true);
    ASSERT_TRUE(store.Save(settings));
}

QStringList Column(const QTreeWidget &tree, int column)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts << tree.topLevelItem(i)->text(column);
    return texts;
}

// A click in a cell of the row, as the user makes it.
void ClickCell(TAliasTree &tree, QTreeWidgetItem *item, int column)
{
    const QRect cell = tree.visualRect(tree.indexFromItem(item, column));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 12, cell.center().y()));
}

} // namespace

TEST_F(RevEngDialogTest, TheAliasListSortsByLastLoginAndByTheClickedColumn)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("aliases.ini")), QSettings::IniFormat);
    StoreThreeAliases(settings);
    auto d = std::make_unique<Tf_RevEng>(nullptr, &settings);
    // Newest login first, never-connected rows last, showing "---".
    EXPECT_EQ(Column(*d->ElAliases, 0), (QStringList{QStringLiteral("gama"), QStringLiteral("Alfa"), QStringLiteral("beta")}));
    EXPECT_EQ(d->ElAliases->topLevelItem(2)->text(TAliasTree::ColLastConnect), QStringLiteral("---"));
    // A header click sorts by that column, without letter case.
    emit d->ElAliases->header()->sectionClicked(TAliasTree::ColUser);
    EXPECT_EQ(Column(*d->ElAliases, 0), (QStringList{QStringLiteral("Alfa"), QStringLiteral("gama"), QStringLiteral("beta")}));
    emit d->ElAliases->header()->sectionClicked(TAliasTree::ColName);
    EXPECT_EQ(Column(*d->ElAliases, 0), (QStringList{QStringLiteral("Alfa"), QStringLiteral("beta"), QStringLiteral("gama")}));

    // Closing stores the aliases in the order the list shows them.
    d.reset();
    TAliasStore stored;
    stored.Load(settings);
    ASSERT_EQ(stored.Aliases.size(), 3u);
    EXPECT_EQ(stored.Aliases[0].Name(), QStringLiteral("Alfa"));
    EXPECT_EQ(stored.Aliases[1].Name(), QStringLiteral("beta"));
    EXPECT_EQ(stored.Aliases[2].Name(), QStringLiteral("gama"));
}

TEST_F(RevEngDialogTest, ASlowSecondClickTogglesAFlagOrRenamesTheAlias)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("aliases.ini")), QSettings::IniFormat);
    StoreThreeAliases(settings);
    auto d = std::make_unique<Tf_RevEng>(nullptr, &settings);
    d->resize(1800, 700);  // every column of the list in view
    d->show();
    d->PageControl1->setCurrentIndex(0);
    TAliasTree &tree = *d->ElAliases;
    QTreeWidgetItem *beta = tree.topLevelItem(2);
    ASSERT_EQ(beta->text(0), QStringLiteral("beta"));

    // The click that selects the row only selects it.
    ClickCell(tree, beta, TAliasTree::ColFavorite);
    EXPECT_EQ(tree.currentItem(), beta);
    EXPECT_TRUE(tree.ClicksBlocked());
    EXPECT_FALSE(TAliasTree::Flag(beta, TAliasTree::ColFavorite));

    // Once it has been selected a moment, a click on the favourite column
    // turns the mark on, and another one off again.
    for (const bool expected : {true, false}) {
        ASSERT_TRUE(QTest::qWaitFor([&tree] { return !tree.ClicksBlocked(); }, 10000));
        ClickCell(tree, beta, TAliasTree::ColFavorite);
        ASSERT_TRUE(QTest::qWaitFor([&] { return TAliasTree::Flag(beta, TAliasTree::ColFavorite) == expected; }, 10000));
        const TRevEngAlias &alias = d->Aliases.Aliases[size_t(TAliasTree::AliasIndex(beta))];
        EXPECT_EQ(alias.Favorite, expected);
        EXPECT_EQ(alias.Params.Value(QStringLiteral("Favorite")), expected ? QStringLiteral("-1") : QStringLiteral("0"));
        // Let the double-click time of this click pass before the next one.
        ASSERT_TRUE(QTest::qWaitFor([&tree] { return !tree.ClicksBlocked(); }, 10000));
    }

    // A slow click on the name edits it in place; the new name is the alias's.
    ClickCell(tree, beta, TAliasTree::ColName);
    QLineEdit *editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = tree.viewport()->findChild<QLineEdit *>()) != nullptr; }, 10000));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Sklad na serveru"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key has been handled.
    const TRevEngAlias &renamed = d->Aliases.Aliases[size_t(TAliasTree::AliasIndex(beta))];
    EXPECT_TRUE(QTest::qWaitFor([&renamed] { return renamed.Name() == QStringLiteral("Sklad na serveru"); }, 10000))
        << renamed.Name().toStdString();

    d.reset();
    TAliasStore stored;
    stored.Load(settings);
    QStringList names;
    for (const TRevEngAlias &a : stored.Aliases)
        names << a.Name();
    EXPECT_TRUE(names.contains(QStringLiteral("Sklad na serveru")));
    EXPECT_FALSE(names.contains(QStringLiteral("beta")));
}

TEST(InterBaseSetupDialog, ComposesTheServerStringForEachVersionAndProtocol)
{
    struct Case
    {
        qint32 id;
        const char *server;
        const char *protocol;  // "tcp", "netbeui", "spx"
        const char *port;      // ticked when not empty
        QString expected;
        const char *caption;
    };
    const QString file = QStringLiteral("/data/shop.gdb");
    const Case cases[] = {
        {270, "dbsrv", "tcp", "3051", QStringLiteral("dbsrv/3051:/data/shop.gdb"), "Interbase 7"},
        {270, "dbsrv", "netbeui", "3051", QStringLiteral("\\\\dbsrv@3051\\/data/shop.gdb"), "Interbase 7"},
        {270, "dbsrv", "tcp", "", QStringLiteral("dbsrv:/data/shop.gdb"), "Interbase 7"},
        // Only InterBase 7 has ports; the older ones have SPX/IPX.
        {120, "dbsrv", "spx", "", QStringLiteral("dbsrv@/data/shop.gdb"), "Interbase 6 SQL 3"},
        {130, "dbsrv", "tcp", "", QStringLiteral("dbsrv:/data/shop.gdb"), "Interbase 6 SQL 1"},
        {10, "LOCALHOST", "tcp", "", QStringLiteral("localhost:/data/shop.gdb"), "Interbase 4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        TConnectionParams working;
        Tf_ConSetUpIB setup(nullptr, working);
        setup.Prepare(c.id);
        EXPECT_EQ(setup.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(setup.CbPort->isEnabled(), c.id == 270);
        EXPECT_EQ(setup.RbSpx->isEnabled(), c.id != 270);
        setup.LoadParams(working);
        setup.CbServer->setEditText(QString::fromLatin1(c.server));
        const QString protocol = QString::fromLatin1(c.protocol);
        (protocol == QLatin1String("netbeui") ? setup.RbNetBeui : protocol == QLatin1String("spx") ? setup.RbSpx : setup.RbTcp)
            ->setChecked(true);
        if (*c.port) {
            setup.CbPort->setChecked(true);
            EXPECT_TRUE(setup.EdPort->isEnabled());
            setup.EdPort->setText(QString::fromLatin1(c.port));
        }
        setup.EdFileName->setText(file);
        EXPECT_EQ(setup.EdConString->text(), c.expected);
        EXPECT_TRUE(setup.BbApply->isEnabled());
        setup.SaveParams(working);
        EXPECT_EQ(working.Value(QStringLiteral("ConString")), c.expected);

        // Read back into a fresh dialog, the string and its parts come out the same.
        Tf_ConSetUpIB again(nullptr, working);
        again.Prepare(c.id);
        again.LoadParams(working);
        EXPECT_EQ(again.EdFileName->text(), file);
        EXPECT_EQ(again.EdPort->text(), QString::fromLatin1(c.port));
        again.EdFileName->setText(file);  // composing again gives the same string
        EXPECT_EQ(again.EdConString->text(), c.expected);
    }

    // The computer's own name: localhost over TCP/IP, the name over NetBEUI.
    TConnectionParams working;
    Tf_ConSetUpIB setup(nullptr, working);
    setup.ComputerName = QStringLiteral("WORKSTATION");
    setup.Prepare(120);
    setup.CbServer->setEditText(QStringLiteral("workstation"));
    setup.EdFileName->setText(QStringLiteral("x.gdb"));
    EXPECT_EQ(setup.EdConString->text(), QStringLiteral("localhost:x.gdb"));
    setup.RbNetBeui->setChecked(true);
    EXPECT_EQ(setup.EdConString->text(), QStringLiteral("\\\\WORKSTATION\\x.gdb"));
}

TEST(Db2SetupDialog, ACataloguedNameOrTheKeywordString)
{
    TConnectionParams working;
    Tf_ConSetUpDB2 setup(nullptr, working);
    setup.EdDatabaseName->setText(QStringLiteral("sample"));
    EXPECT_EQ(setup.EdConnectionString->text(), QStringLiteral("sample"));
    setup.EdHostName->setText(QStringLiteral("db2host"));
    EXPECT_EQ(setup.EdConnectionString->text(), QStringLiteral("DATABASE=sample;HOSTNAME=db2host;PORT=50000;PROTOCOL=TCPIP;"));
    setup.CbUseServiceName->setChecked(true);
    EXPECT_FALSE(setup.SePortNo->isEnabled());
    setup.EdServiceName->setText(QStringLiteral("db2c_inst"));
    EXPECT_EQ(setup.EdConnectionString->text(),
              QStringLiteral("DATABASE=sample;HOSTNAME=db2host;SERVICENAME=db2c_inst;PROTOCOL=TCPIP;"));

    struct Load
    {
        QString stored;
        QString database, host, service;
        int port;
        bool serviceSwitch;
        QString savedBack;
    };
    const Load loads[] = {
        {QStringLiteral("sample"), QStringLiteral("sample"), QString(), QString(), 50000, false, QStringLiteral("sample")},
        {QStringLiteral("DATABASE=hr;HOSTNAME=h1;SERVICENAME=db2c;"), QStringLiteral("hr"), QStringLiteral("h1"),
         QStringLiteral("db2c"), 50000, true, QStringLiteral("DATABASE=hr;HOSTNAME=h1;SERVICENAME=db2c;PROTOCOL=TCPIP;")},
        // A port that is not a number loads as the default.
        {QStringLiteral("DATABASE=hr;HOSTNAME=h1;PORT=abc;PROTOCOL=TCPIP;"), QStringLiteral("hr"), QStringLiteral("h1"),
         QString(), 50000, false, QStringLiteral("DATABASE=hr;HOSTNAME=h1;PORT=50000;PROTOCOL=TCPIP;")},
        {QStringLiteral("DATABASE=hr;HOSTNAME=h1;PORT=50001;PROTOCOL=TCPIP;"), QStringLiteral("hr"), QStringLiteral("h1"),
         QString(), 50001, false, QStringLiteral("DATABASE=hr;HOSTNAME=h1;PORT=50001;PROTOCOL=TCPIP;")},
    };
    for (const Load &l : loads) {
        SCOPED_TRACE(l.stored.toStdString());
        TConnectionParams stored;
        stored.SetValue(QStringLiteral("ConString"), l.stored);
        Tf_ConSetUpDB2 d(nullptr, stored);
        d.LoadParams(stored);
        EXPECT_EQ(d.EdDatabaseName->text(), l.database);
        EXPECT_EQ(d.EdHostName->text(), l.host);
        EXPECT_EQ(d.EdServiceName->text(), l.service);
        EXPECT_EQ(d.SePortNo->value(), l.port);
        EXPECT_EQ(d.CbUseServiceName->isChecked(), l.serviceSwitch);
        EXPECT_EQ(d.SePortNo->isEnabled(), !l.serviceSwitch);
        d.SaveParams(stored);
        EXPECT_EQ(stored.Value(QStringLiteral("ConString")), l.savedBack);
    }
}

TEST(InformixSetupDialog, AListedServerBringsItsHostServiceAndProtocol)
{
    QTemporaryDir dir;
    const QString hosts = dir.filePath(QStringLiteral("sqlhosts"));
    QFile f(hosts);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# server  protocol  host  service\nol_main\tonsoctcp  dbhost  sqlexec\n\nshort line\n");
    f.close();

    TConnectionParams working;
    Tf_ConSetUpInformix setup(nullptr, working, hosts);
    ASSERT_EQ(setup.CbServerName->count(), 1);
    EXPECT_EQ(setup.CbServerName->currentText(), QStringLiteral("ol_main"));
    EXPECT_FALSE(setup.EdHostName->isEnabled());
    setup.EdDatabaseName->setText(QStringLiteral("stores demo"));
    EXPECT_EQ(setup.EdConString->text(),
              QStringLiteral("SERVER=ol_main;HOST=dbhost;SERVICE=sqlexec;PROTOCOL=onsoctcp;DATABASE=stores demo;"));

    // A typed server is edited by hand.
    setup.CbServerName->setEditText(QStringLiteral("ol_other"));
    EXPECT_TRUE(setup.EdHostName->isEnabled());
    setup.EdHostName->setText(QStringLiteral("far away"));
    setup.SaveParams(working);

    // Read back: a value with a blank stays whole.
    Tf_ConSetUpInformix again(nullptr, working, hosts);
    again.LoadParams(working);
    EXPECT_EQ(again.CbServerName->currentText(), QStringLiteral("ol_other"));
    EXPECT_EQ(again.EdHostName->text(), QStringLiteral("far away"));
    EXPECT_EQ(again.EdDatabaseName->text(), QStringLiteral("stores demo"));
    EXPECT_EQ(again.EdConString->text(), working.Value(QStringLiteral("ConString")));
    EXPECT_FALSE(again.BbApply->isEnabled());
}
