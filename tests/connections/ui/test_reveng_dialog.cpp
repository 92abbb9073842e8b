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
#include "model/datetime.h"
#include "model/modelclock.h"
#include "model/struct_templates.h"
#include "scripting/ui/TemplateVariableEditor.h"

#include "scripted_prompt.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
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

// Loads the shipped definitions on the first call and hands the same object to every later test in
// the process. The settings only point into the store, so the store is static as well; being
// declared first, it is destroyed after the settings.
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
    // The file name is fixed, so a second call for the same folder would meet the tables of the
    // first. Use one temporary folder for each database.
    const QString path = dir.filePath(QStringLiteral("shop.db"));
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The tests count on exactly these two tables: two rows in the table list and two entities
    // after a full run. A table added here changes those numbers.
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
    // The document settings are global state. They are set before each test and taken back after
    // it, so that no test sees those of another.
    void SetUp() override { setDocumentSettings(&DialogSettings()); }
    void TearDown() override { setDocumentSettings(nullptr); }

    // The dialog with the SQLite template chosen and the file set up.
    std::unique_ptr<Tf_RevEng> Open(const QString &file)
    {
        auto d = std::make_unique<Tf_RevEng>(nullptr, nullptr);
        // findText gives -1 for a caption that is not in the list. The check is an EXPECT because
        // ASSERT returns without a value and cannot be used in a function that returns one.
        const int i = d->CbTemplates->findText(QStringLiteral("Reverse engineering SQLite 3"));
        EXPECT_GE(i, 0);
        d->CbTemplates->setCurrentIndex(i);
        // Writes the file straight into the parameters under "ConString", the key the setup
        // dialogs save to, so no setup dialog has to be opened.
        d->Working.SetValue(QStringLiteral("ConString"), file);
        return d;
    }

    QString Log(const Tf_RevEng &d) const { return d.MeLog->toPlainText(); }

    // Answers the dialog's questions and records them with the messages. GoogleTest builds a new
    // fixture for each test, but within one test the records add up unless they are cleared.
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

    // Counted before the login, so the test asks only for one more alias and does not depend on
    // how many there were. The new one is last and is named "@" plus the template's caption.
    const size_t aliases = d->Aliases.Aliases.size();
    d->SbLogin->click();
    ASSERT_TRUE(d->Connected()) << Log(*d).toStdString();
    ASSERT_EQ(d->ClTables->count(), 2);
    EXPECT_EQ(d->Aliases.Aliases.size(), aliases + 1);
    EXPECT_EQ(d->Aliases.Aliases.back().Name(), QStringLiteral("@Reverse engineering SQLite 3"));
    EXPECT_TRUE(d->SbRun->isEnabled());

    // Only the chosen table becomes an entity.
    d->ClTables->item(0)->setCheckState(Qt::Unchecked);
    // The click returns only when the run has ended, so the model can be read on the next line.
    // With the first of two tables unchecked, one entity is left.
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
    // A position is on the lattice when x is a multiple of 150 and y a multiple of 110, for
    // example (150, 0). The set drops equal positions, so two tables on the same cell would leave
    // a size of 1.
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
    // The click on Run blocks until the run ends, so the click on Stop has to be queued first. It
    // is delivered when the running script lets events through; a direct click here would come
    // before the run had started.
    QMetaObject::invokeMethod(d->SbStop, &QPushButton::click, Qt::QueuedConnection);
    d->SbRun->click();
    EXPECT_FALSE(d->Busy());
    EXPECT_TRUE(Log(*d).contains(QStringLiteral("Spuštění přerušeno uživatelem.")));
    // A stopped run must not leave a half-built model behind.
    EXPECT_EQ(d->Run.Schema.Model(), nullptr);
    // The connection stays for another run.
    EXPECT_TRUE(d->SbRun->isEnabled());
}

// Closing during a run asks first; only "Yes" stops the run and closes.
TEST_F(RevEngDialogTest, ClosingDuringARunAsksAndOnlyYesCloses)
{
    // Each answer gets a dialog and a database of its own, since after "Yes" the dialog is closed
    // and could not serve the next round.
    for (const IUserPrompt::Answer answer : {IUserPrompt::No, IUserPrompt::Cancel, IUserPrompt::Yes}) {
        SCOPED_TRACE(int(answer));
        QTemporaryDir dir;
        auto d = Open(MakeDatabase(dir));
        d->show();
        d->SbLogin->click();
        ASSERT_TRUE(d->Connected());
        // In JavaScript a later function of the same name replaces the earlier one, so this
        // endless Main takes the place of the template's.
        d->Run.ScriptText += QStringLiteral("\nfunction Main() { for (var i = 0; ; ++i) Log.Writeln('row ' + i); }");
        // The prompt lives through all three rounds. Without clearing it, the second round would
        // count two questions.
        prompt.questions.clear();
        prompt.answers = {answer};
        // Queued calls arrive in the order they were posted: first the close, which asks, then
        // Stop. With the order turned round, the run could be over before the question was due.
        QMetaObject::invokeMethod(d.get(), &QWidget::close, Qt::QueuedConnection);
        // A run that goes on is stopped by its own button afterwards.
        if (answer != IUserPrompt::Yes)
            QMetaObject::invokeMethod(d->SbStop, &QPushButton::click, Qt::QueuedConnection);
        d->SbRun->click();
        EXPECT_FALSE(d->Busy());
        ASSERT_EQ(prompt.questions.size(), 1);
        EXPECT_EQ(prompt.questions[0], QStringLiteral("Právě běží reverse engineering !!!\r\nMám přesto ukončit dialog ?"));
        // Handles what is still queued, so that the visibility is read after a close has taken
        // effect.
        QApplication::processEvents();
        EXPECT_EQ(d->isVisible(), answer != IUserPrompt::Yes);
    }
}

TEST_F(RevEngDialogTest, TheVariablesReachMainAndComeBackWithTheAlias)
{
    QTemporaryDir dir;
    const QString file = MakeDatabase(dir);
    {
        // The shared database has no view. This one gives the box something to skip: the run with
        // the box checked must list no views, the last run one.
        sqlite3 *db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_exec(db, "create view big_orders as select * from orders where total > 100;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    auto d = Open(file);
    ASSERT_EQ(d->VariableEditor->Count(), 2);
    // The cast gives null when the first variable is shown by another kind of control, so it is
    // checked before use.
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
    // The alias made by the login is the last one, and the successful run has written the
    // variables into it.
    ASSERT_FALSE(d->Aliases.Aliases.back().Variables.isEmpty());
    // Kept as text: a logical value as "-1"/"0".
    EXPECT_EQ(d->Aliases.Aliases.back().Variables.first(), qMakePair(QStringLiteral("SkipViews"), QStringLiteral("-1")));

    // While connected the aliases cannot be chosen: they would change the
    // parameters of the live connection.
    skipViews->setChecked(false);
    // The row is looked up by the alias index it carries, not by its position, because the list is
    // sorted and its order need not be that of the alias vector.
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < d->ElAliases->topLevelItemCount(); ++i)
        if (TAliasTree::AliasIndex(d->ElAliases->topLevelItem(i)) == int(d->Aliases.Aliases.size()) - 1)
            row = d->ElAliases->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(d->ElAliases->isEnabled());
    d->ElAliases->setCurrentItem(row);
    // Return on the current row is how an alias is chosen. Here it must do nothing and the
    // connection must stay; the same key after the logout below does choose it.
    QTest::keyClick(d->ElAliases, Qt::Key_Return);
    EXPECT_TRUE(d->Connected());

    // After logging out, choosing the alias gives the variables the values it kept.
    d->SbLogout->click();
    EXPECT_TRUE(d->ElAliases->isEnabled());
    QTest::keyClick(d->ElAliases, Qt::Key_Return);
    ASSERT_EQ(d->VariableEditor->Count(), 2);
    // The control is fetched again, as choosing an alias may have replaced the one held before.
    // The box was unchecked while connected, so a checked box here can only come from the stored
    // "-1".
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
    // Replaces the template's Main with one that throws. The login has already created the alias,
    // so the last alias is the one to look at: it must have no variables, because they are stored
    // only after a Main that succeeds.
    d->Run.ScriptText += QStringLiteral("\nfunction Main() { throw new Error('catalog unreadable'); }");
    d->SbRun->click();
    EXPECT_TRUE(Log(*d).contains(QStringLiteral("catalog unreadable")));
    EXPECT_TRUE(d->Aliases.Aliases.back().Variables.isEmpty());
    EXPECT_EQ(d->Run.Schema.Model(), nullptr);
}

namespace {

// A template of the test's own, offered in the dialog beside the shipped ones.
struct TOwnTemplate
{
    // The template has no owner; it is a plain member and lives as long as this object.
    explicit TOwnTemplate(const QString &script) : Template(nullptr)
    {
        Template.SetName(QStringLiteral("OwnTemplate"));
        Template.Caption = QStringLiteral("Vlastní šablona");
        Template.Language = 1;
        Template.Category = 6;
        Template.MainScript = true;
        Template.Author = QStringLiteral("Jana Nováková");
        Template.Company = QStringLiteral("Sklady s.r.o.");
        Template.Version = QStringLiteral("1.2");
        Template.Created = EncodeDateTime(QDate(2023, 5, 1), QTime());
        Template.Modified = EncodeDateTime(QDate(2024, 2, 29), QTime());
        Template.Description = QStringLiteral("Čte sklad.");
        // The script is kept as a list of lines, so the text is split here.
        Template.Value = script.split(u'\n');
    }
    // Adds the template as the last entry and selects it, which makes the dialog run its
    // DefineVariables at once: a complaint about that function is already in the prompt when this
    // returns. The entry holds a bare pointer to the member, so this object has to be declared
    // before the dialog and outlive it.
    void Choose(Tf_RevEng &d)
    {
        d.CbTemplates->addItem(Template.Caption, QVariant::fromValue(static_cast<void *>(&Template)));
        d.CbTemplates->setCurrentIndex(d.CbTemplates->count() - 1);
    }
    TTemplate Template;
};

// Collects the entries in their order, so one comparison checks number, texts and order together.
QStringList Items(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The texts of the rows now shown, top to bottom, whatever their check marks.
QStringList TableLines(const QListWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace

// Login, a failed login, logout, a failed logout and a template that sets
// no database: what the log says (with the time) and what can be pressed.
TEST_F(RevEngDialogTest, LoginAndLogoutSayWhatHappenedAndWhen)
{
    // The clock stands still from here on, so the time text made on the next line fits every line
    // logged later. It has to be set before that text is made.
    TFixedModelClock clock(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)));
    const QString time = TimeText(ModelClock());
    QTemporaryDir dir;
    const QString file = MakeDatabase(dir);
    struct Case
    {
        const char *what;
        QString extraScript;  // appended to the SQLite template
        QString database;
        bool logoutToo;
        QStringList logged;
        bool connected;
    };
    // The logged lines are the ones that must appear, in this order; others may stand between
    // them. The second failing row shows that a Connect without an error is not enough: the dialog
    // must see that no connection was made. In the last row Disconnect throws, so the dialog has
    // to stay connected.
    const Case cases[] = {
        {"connect and logout", QString(), file, true,
         {QStringLiteral("Připojuji se k databázi (%1)").arg(time), QStringLiteral("Připojeno k databázi (%1)").arg(time),
          QStringLiteral("Odpojuji se od databáze (%1)").arg(time), QStringLiteral("Odpojeno od databáze (%1)").arg(time)},
         false},
        {"a file that is not there", QString(), dir.filePath(QStringLiteral("missing.db")), false,
         {QStringLiteral("Připojuji se k databázi (%1)").arg(time), QStringLiteral("Připojení se nezdařilo")}, false},
        {"a Connect that does not connect", QStringLiteral("\nfunction Connect() { }"), file, false,
         {QStringLiteral("Připojuji se k databázi (%1)").arg(time), QStringLiteral("Připojení se nezdařilo")}, false},
        {"a Disconnect that fails", QStringLiteral("\nfunction Disconnect() { throw new Error('server busy'); }"), file, true,
         {QStringLiteral("Připojeno k databázi (%1)").arg(time), QStringLiteral("Odpojuji se od databáze (%1)").arg(time),
          QStringLiteral("Odpojení od databáze se nezdařilo")},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = Open(c.database);
        // Added once the template is chosen, when the text already holds the template's script.
        // The functions added here then replace those of the same name, and the others stay in
        // use.
        d->Run.ScriptText += c.extraScript;
        d->SbLogin->click();
        if (c.logoutToo) {
            ASSERT_TRUE(d->Connected()) << Log(*d).toStdString();
            d->SbLogout->click();
        }
        const QStringList lines = Log(*d).split(u'\n');
        qsizetype from = 0;
        for (const QString &line : c.logged) {
            // Each search starts after the line found before, which checks the order: a line found
            // at 2 makes the next search start at 3. A line that is not found leaves the start
            // where it was, so the remaining lines are still checked.
            const qsizetype at = lines.indexOf(line, from);
            EXPECT_GE(at, 0) << "missing in order: " << line.toStdString() << "\n" << Log(*d).toStdString();
            from = at < 0 ? from : at + 1;
        }
        // The buttons and the script's own database object have to agree with the dialog's state.
        // While connected, Run and Logout can be pressed and Login cannot; otherwise it is the
        // other way round.
        EXPECT_EQ(d->Connected(), c.connected);
        EXPECT_EQ(d->SbRun->isEnabled(), c.connected);
        EXPECT_EQ(d->SbLogout->isEnabled(), c.connected);
        EXPECT_EQ(d->SbLogin->isEnabled(), !c.connected);
        EXPECT_EQ(d->Run.Database.Connected(), c.connected);
        // Only a logout that succeeded leads back to the first page.
        if (!c.connected && c.logoutToo) {
            EXPECT_EQ(d->PageControl1->currentIndex(), 0);
        }
    }

    // A template whose DefineVariables sets no database: the error box, no kind.
    TOwnTemplate own(QStringLiteral("function DefineVariables() { }"));
    auto d = std::make_unique<Tf_RevEng>(nullptr, nullptr);
    own.Choose(*d);
    // The prompt has not been cleared since the test began, so a count of one also shows that the
    // failed logins and the failed logout above opened no message box.
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0], QStringLiteral("Ve funkci \"DefineVariables\" nebyla nalezena definice čísla databáze!"));
    EXPECT_EQ(d->CbConType->count(), 0);
    EXPECT_FALSE(d->SbLogin->isEnabled());
    EXPECT_FALSE(d->BbSetUp->isEnabled());
    // The properties page shows the template.
    EXPECT_EQ(d->LaAuthor->text(), QStringLiteral("Jana Nováková"));
    EXPECT_EQ(d->LaCompany->text(), QStringLiteral("Sklady s.r.o."));
    // The expected text goes through the same formatting function as the dialog's, so the test
    // does not depend on the date format.
    EXPECT_EQ(d->LaCreated->text(), ShortDateText(QDateTime(QDate(2023, 5, 1), QTime())));
    EXPECT_EQ(d->LaModified->text(), ShortDateText(QDateTime(QDate(2024, 2, 29), QTime())));
    EXPECT_EQ(d->MePopis->toPlainText(), QStringLiteral("Čte sklad."));
}

// Without the template's own choosers, the catalogs and schemas of the
// tables are offered, and the list shows and keeps what they choose.
TEST_F(RevEngDialogTest, TheChoosersFilterTheTablesByCatalogAndSchema)
{
    // Connect fills the list with four tables. Three are selected and one is not, and the last has
    // no catalog, to show how an empty part is treated in the choosers and in the row texts.
    TOwnTemplate own(QStringLiteral(
        "function DefineVariables() { Schema.DatabaseId = 110; }\n"
        "function add(c, s, n, on) { var t = Schema.AddTable(); t.TableCatalog = c; t.TableSchema = s; t.TableName = n; t.Selected = on; }\n"
        "function Connect() { Database.Connect(); Schema.ClearTables();"
        " add('sklad', 'public', 'zbozi', true); add('sklad', 'archiv', 'zbozi_2020', true);"
        " add('ucty', 'public', 'faktura', true); add('', 'archiv', 'stare', false); }\n"
        "function Disconnect() { Database.Disconnect(); }"));
    auto d = std::make_unique<Tf_RevEng>(nullptr, nullptr);
    own.Choose(*d);
    EXPECT_FALSE(d->BbSetUp->isEnabled());  // "ostatní typ připojení" has nothing to set up
    d->SbLogin->click();
    ASSERT_TRUE(d->Connected()) << Log(*d).toStdString();
    EXPECT_FALSE(d->PaCombo1->isHidden());
    EXPECT_FALSE(d->PaCombo2->isHidden());
    // The entry for everything comes first, then each name once and sorted: "archiv" stands before
    // "public" although a public table was added first. The empty catalog gets no entry.
    EXPECT_EQ(Items(d->CbCatalog), (QStringList{QStringLiteral("Všechny"), QStringLiteral("sklad"), QStringLiteral("ucty")}));
    EXPECT_EQ(Items(d->CbSchema), (QStringList{QStringLiteral("Všechny"), QStringLiteral("archiv"), QStringLiteral("public")}));
    // The rows keep the order in which the script added the tables. An empty catalog is left out
    // together with its dot, hence "archiv.stare".
    EXPECT_EQ(TableLines(d->ClTables), (QStringList{QStringLiteral("sklad.public.zbozi"), QStringLiteral("sklad.archiv.zbozi_2020"),
                                                    QStringLiteral("ucty.public.faktura"), QStringLiteral("archiv.stare")}));
    // The numbers are positions in the choosers, with 0 for everything. Catalog 2 with schema 1
    // asks for "ucty" and "archiv", which no table has, so the list is empty. With catalog 0 and
    // schema 1, the table without a catalog is shown too.
    const struct
    {
        int catalog, schema;
        QStringList lines;
    } filters[] = {
        {0, 2, {QStringLiteral("sklad.public.zbozi"), QStringLiteral("ucty.public.faktura")}},
        {1, 2, {QStringLiteral("sklad.public.zbozi")}},
        {1, 0, {QStringLiteral("sklad.public.zbozi"), QStringLiteral("sklad.archiv.zbozi_2020")}},
        {2, 1, {}},
        {0, 1, {QStringLiteral("sklad.archiv.zbozi_2020"), QStringLiteral("archiv.stare")}},
    };
    for (const auto &f : filters) {
        d->CbCatalog->setCurrentIndex(f.catalog);
        d->CbSchema->setCurrentIndex(f.schema);
        EXPECT_EQ(TableLines(d->ClTables), f.lines) << f.catalog << "/" << f.schema;
    }
    // A mark made under one filter stays when the filter changes.
    ASSERT_EQ(d->ClTables->item(0)->text(), QStringLiteral("sklad.archiv.zbozi_2020"));
    // The last filter of the loop is still set, so row 0 here is the table added second.
    d->ClTables->item(0)->setCheckState(Qt::Unchecked);
    // Goes through another filter and then back to everything, so the list is filled anew more
    // than once. With all four tables shown, the unchecked table is row 1 again.
    d->CbCatalog->setCurrentIndex(1);
    d->CbSchema->setCurrentIndex(0);
    d->CbCatalog->setCurrentIndex(0);
    ASSERT_EQ(d->ClTables->count(), 4);
    EXPECT_EQ(d->ClTables->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(d->ClTables->item(0)->checkState(), Qt::Checked);
    // The mark has to be in the schema itself, because rows disappear when a filter hides them.
    EXPECT_FALSE(d->Run.Schema.Table(1)->Selected);
}

// The template's own choosers: its names, "Všechny načtené položky", the
// default value loaded at login, each other value loaded once.
TEST_F(RevEngDialogTest, TheTemplatesChoosersLoadEachSchemaOnce)
{
    // The script adds its values unsorted and names "first" as the default. Each call of
    // OnCombo2Change logs a line and adds one table, so a schema loaded twice would show both in
    // the log and as a second row.
    TOwnTemplate own(QStringLiteral(
        "function DefineVariables() { Schema.DatabaseId = 110; }\n"
        "function Connect() { Database.Connect(); Database.EnableOnComboChange = true; Database.Combo2Name = 'Schéma';"
        " Database.Combo2AddValue('second'); Database.Combo2AddValue('first'); Database.Combo2DefaultValue = 'first'; }\n"
        "function OnCombo2Change() { var s = Database.Combo2SelectedValue; Log.Writeln('loading ' + s);"
        " var t = Schema.AddTable(); t.TableSchema = s; t.TableName = s + '_table'; t.Selected = true; }\n"
        "function Disconnect() { Database.Disconnect(); }"));
    auto d = std::make_unique<Tf_RevEng>(nullptr, nullptr);
    own.Choose(*d);
    // Counts the "loading" lines for one value, which is the number of times the script's handler
    // ran for it.
    const auto loads = [this, &d](const char *value) { return int(Log(*d).count(QStringLiteral("loading ") + QString::fromLatin1(value))); };
    d->SbLogin->click();
    ASSERT_TRUE(d->Connected()) << Log(*d).toStdString();
    EXPECT_TRUE(d->PaCombo1->isHidden());
    EXPECT_FALSE(d->PaCombo2->isHidden());
    EXPECT_EQ(d->LaCombo2->text(), QStringLiteral(" Schéma : "));
    // The values are sorted, so position 1 is "first" and position 2 is "second", although the
    // script added them the other way round.
    EXPECT_EQ(Items(d->CbSchema), (QStringList{QStringLiteral("Všechny načtené položky"), QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(d->CbSchema->currentText(), QStringLiteral("first"));
    // The login itself has loaded the default value, and only once.
    EXPECT_EQ(loads("first"), 1);
    EXPECT_EQ(TableLines(d->ClTables), QStringList{QStringLiteral("first.first_table")});
    // The first visit to "second" calls the handler. The table of "first" stays in the schema but
    // is hidden by the filter.
    d->CbSchema->setCurrentIndex(2);
    EXPECT_EQ(loads("second"), 1);
    EXPECT_EQ(TableLines(d->ClTables), QStringList{QStringLiteral("second.second_table")});
    // The entry for everything shows what has been loaded so far, here both tables.
    d->CbSchema->setCurrentIndex(0);
    EXPECT_EQ(TableLines(d->ClTables), (QStringList{QStringLiteral("first.first_table"), QStringLiteral("second.second_table")}));
    d->CbSchema->setCurrentIndex(1);
    // Coming back to a loaded value only filters: the count stays at 1.
    EXPECT_EQ(loads("first"), 1);
    // A new login loads the default value again.
    d->SbLogout->click();
    d->SbLogin->click();
    // The log is kept over the logout, so the one load of the new login brings the count from 1 to
    // 2.
    EXPECT_EQ(loads("first"), 2);
}

// Every "&" of a label marks a key: it reaches a field, it is not shown.
TEST_F(RevEngDialogTest, NoLabelShowsALiteralAmpersand)
{
    auto d = std::make_unique<Tf_RevEng>(nullptr, nullptr);
    int marked = 0;
    for (const QLabel *label : d->findChildren<QLabel *>()) {
        if (!label->text().contains(u'&'))
            continue;
        ++marked;
        // A QLabel treats "&" as the mark of a shortcut key only when it has a buddy to give the
        // focus to. Without one the character is drawn.
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
    }
    // Keeps the loop from passing because it found nothing to check. A labelled field with a key
    // that is added or removed changes this number.
    EXPECT_EQ(marked, 4);
}

// The dialog is given a configuration file of the test's own, so the result does not depend on a
// server installed on the machine.
TEST(FirebirdSetupDialog, AliasesComeFromDatabasesConfAndTheStringParsesBack)
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("databases.conf"));
    QFile f(conf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The comment and the block in braces must not become aliases, although the line within the
    // block has the same "name = value" form. An alias name may contain a dot.
    f.write("# aliases\nsales = /srv/db/sales.fdb\nsecurity.db = /srv/sec.fdb\n{\n RemoteAccess = false\n}\n");
    f.close();
    TConnectionParams working;
    working.SetValue(QStringLiteral("ConString"), QStringLiteral("db.example/3051:/srv/db/sales.fdb"));
    Tf_ConSetUpFB setup(nullptr, working, conf);
    EXPECT_EQ(setup.CbAlias->count(), 3);  // none, sales, security.db
    setup.LoadParams(working);
    // The stored string holds a path, not an alias. The alias is found by the path after the
    // colon, which is the one given for "sales".
    EXPECT_EQ(setup.CbAlias->currentText(), QStringLiteral("sales"));
    EXPECT_EQ(setup.EdFileName->text(), QStringLiteral("/srv/db/sales.fdb"));
    // Composing from the controls: another server, NetBEUI.
    setup.EdServer->setText(QStringLiteral("srv"));
    setup.RbNetBeui->setChecked(true);
    // The NetBEUI form is two backslashes, the server, one backslash and the file. The path keeps
    // its own leading slash, and the port of the loaded string is not part of it.
    EXPECT_EQ(setup.EdConString->text(), QStringLiteral("\\\\srv\\/srv/db/sales.fdb"));
    EXPECT_TRUE(setup.BbApply->isEnabled());
    // Apply writes into the parameters the dialog was built with, so they have to outlive it.
    // Afterwards nothing is left to apply and the button goes off until the next change.
    setup.BbApply->click();
    EXPECT_EQ(working.Value(QStringLiteral("ConString")), QStringLiteral("\\\\srv\\/srv/db/sales.fdb"));
    EXPECT_FALSE(setup.BbApply->isEnabled());
}

namespace {

// Three aliases of the SQLite template: one never connected, two with logins.
void StoreThreeAliases(QSettings &settings)
{
    TAliasStore store;
    // A last login of 0 stands for never connected. The user names mix upper and lower case on
    // purpose: a sort by character code would put "adam" after "Zdena".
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

// Reads one column from the top row down, which is the order the user sees.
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
    // The rectangle is that of the cell as laid out on the screen, so the row and the column have
    // to be in view. The click lands near the left edge, at half the height of the row.
    const QRect cell = tree.visualRect(tree.indexFromItem(item, column));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 12, cell.center().y()));
}

} // namespace

TEST_F(RevEngDialogTest, TheAliasListSortsByLastLoginAndByTheClickedColumn)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("aliases.ini")), QSettings::IniFormat);
    StoreThreeAliases(settings);
    // With a settings object the dialog loads its aliases from there, and stores them again when
    // it is destroyed.
    auto d = std::make_unique<Tf_RevEng>(nullptr, &settings);
    // Newest login first, never-connected rows last, showing "---".
    EXPECT_EQ(Column(*d->ElAliases, 0), (QStringList{QStringLiteral("gama"), QStringLiteral("Alfa"), QStringLiteral("beta")}));
    EXPECT_EQ(d->ElAliases->topLevelItem(2)->text(TAliasTree::ColLastConnect), QStringLiteral("---"));
    // A header click sorts by that column, without letter case.
    emit d->ElAliases->header()->sectionClicked(TAliasTree::ColUser);
    // By user the order is adam, Bara, Zdena, which are the aliases Alfa, gama and beta. It
    // differs from both the login order and the name order, so each click must really sort.
    EXPECT_EQ(Column(*d->ElAliases, 0), (QStringList{QStringLiteral("Alfa"), QStringLiteral("gama"), QStringLiteral("beta")}));
    emit d->ElAliases->header()->sectionClicked(TAliasTree::ColName);
    EXPECT_EQ(Column(*d->ElAliases, 0), (QStringList{QStringLiteral("Alfa"), QStringLiteral("beta"), QStringLiteral("gama")}));

    // Closing stores the aliases in the order the list shows them.
    d.reset();
    TAliasStore stored;
    // Read through a new store, so the test sees what was written and not what the dialog held in
    // memory.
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
    // A cell outside the view cannot be clicked, and the favourite column is clicked below.
    d->resize(1800, 700);  // every column of the list in view
    d->show();
    d->PageControl1->setCurrentIndex(0);
    TAliasTree &tree = *d->ElAliases;
    // The list starts sorted by last login, so the alias that never connected is in the last row.
    // The item is kept, as its alias is found through it later.
    QTreeWidgetItem *beta = tree.topLevelItem(2);
    ASSERT_EQ(beta->text(0), QStringLiteral("beta"));

    // The click that selects the row only selects it.
    ClickCell(tree, beta, TAliasTree::ColFavorite);
    EXPECT_EQ(tree.currentItem(), beta);
    // Selecting a row blocks slow clicks for a while, so the click that selects cannot also toggle
    // a mark.
    EXPECT_TRUE(tree.ClicksBlocked());
    EXPECT_FALSE(TAliasTree::Flag(beta, TAliasTree::ColFavorite));

    // Once it has been selected a moment, a click on the favourite column
    // turns the mark on, and another one off again.
    for (const bool expected : {true, false}) {
        ASSERT_TRUE(QTest::qWaitFor([&tree] { return !tree.ClicksBlocked(); }, 10000));
        ClickCell(tree, beta, TAliasTree::ColFavorite);
        // The mark changes some time after the click and not within it, so the test waits for it,
        // up to ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return TAliasTree::Flag(beta, TAliasTree::ColFavorite) == expected; }, 10000));
        const TRevEngAlias &alias = d->Aliases.Aliases[size_t(TAliasTree::AliasIndex(beta))];
        EXPECT_EQ(alias.Favorite, expected);
        // The mark is kept twice, as a flag and as text in the parameters, and both must follow
        // the click.
        EXPECT_EQ(alias.Params.Value(QStringLiteral("Favorite")), expected ? QStringLiteral("-1") : QStringLiteral("0"));
        // Let the double-click time of this click pass before the next one.
        ASSERT_TRUE(QTest::qWaitFor([&tree] { return !tree.ClicksBlocked(); }, 10000));
    }

    // A slow click on the name edits it in place; the new name is the alias's.
    ClickCell(tree, beta, TAliasTree::ColName);
    QLineEdit *editor = nullptr;
    // The editor opens after a delay as a child of the viewport. The condition stores the pointer
    // as it looks, so the editor is at hand once the wait succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = tree.viewport()->findChild<QLineEdit *>()) != nullptr; }, 10000));
    // The old name has to be selected, so that typing replaces it and does not add to it.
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
    // Both checks are needed: the new name must be stored, and the old one must be gone and not
    // kept beside it.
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
    // TCP/IP gives server, "/port" if there is one, a colon and the file. NetBEUI gives two
    // backslashes, the server, "@port", a backslash and the file. SPX puts "@" between server and
    // file. The last row shows that the local name is written in small letters.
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
        // Prepare sets the title for the version and decides between ports and SPX, so it comes
        // before the parameters are loaded and the controls are filled.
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
            // The port field can be edited only once its box is ticked.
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
        // For the rows without a port the field must come back empty, not with a default.
        EXPECT_EQ(again.EdPort->text(), QString::fromLatin1(c.port));
        again.EdFileName->setText(file);  // composing again gives the same string
        EXPECT_EQ(again.EdConString->text(), c.expected);
    }

    // The computer's own name: localhost over TCP/IP, the name over NetBEUI.
    TConnectionParams working;
    Tf_ConSetUpIB setup(nullptr, working);
    // Set before Prepare, so the result does not depend on the name of the machine that runs the
    // test.
    setup.ComputerName = QStringLiteral("WORKSTATION");
    setup.Prepare(120);
    setup.CbServer->setEditText(QStringLiteral("workstation"));
    setup.EdFileName->setText(QStringLiteral("x.gdb"));
    // The typed name is compared without letter case and, being this computer, becomes
    // "localhost". Over NetBEUI below, the computer's name is used in its own spelling, not as
    // typed.
    EXPECT_EQ(setup.EdConString->text(), QStringLiteral("localhost:x.gdb"));
    setup.RbNetBeui->setChecked(true);
    EXPECT_EQ(setup.EdConString->text(), QStringLiteral("\\\\WORKSTATION\\x.gdb"));
}

TEST(Db2SetupDialog, ACataloguedNameOrTheKeywordString)
{
    TConnectionParams working;
    Tf_ConSetUpDB2 setup(nullptr, working);
    setup.EdDatabaseName->setText(QStringLiteral("sample"));
    // With nothing but a database name, the string is just that name, as for a catalogued
    // database. The first host name turns it into the keyword form, with 50000 as the port.
    EXPECT_EQ(setup.EdConnectionString->text(), QStringLiteral("sample"));
    setup.EdHostName->setText(QStringLiteral("db2host"));
    EXPECT_EQ(setup.EdConnectionString->text(), QStringLiteral("DATABASE=sample;HOSTNAME=db2host;PORT=50000;PROTOCOL=TCPIP;"));
    setup.CbUseServiceName->setChecked(true);
    EXPECT_FALSE(setup.SePortNo->isEnabled());
    setup.EdServiceName->setText(QStringLiteral("db2c_inst"));
    // PORT and SERVICENAME exclude each other: the switch turns the port field off and the service
    // takes the port's place in the string.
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
    // Each row is loaded and saved without an edit. The last column shows what saving adds: the
    // second string gets the PROTOCOL it lacked, and the third gets 50000 in place of "abc".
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
        // Loading a string with a service name has to set the switch and turn the port off, just
        // as a click on the switch does.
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
    // The fields are parted by tabs or blanks in any number. The comment, the empty line and the
    // line with only two fields are skipped, so one server is left.
    f.write("# server  protocol  host  service\nol_main\tonsoctcp  dbhost  sqlexec\n\nshort line\n");
    f.close();

    TConnectionParams working;
    Tf_ConSetUpInformix setup(nullptr, working, hosts);
    ASSERT_EQ(setup.CbServerName->count(), 1);
    EXPECT_EQ(setup.CbServerName->currentText(), QStringLiteral("ol_main"));
    // For a listed server the host comes from the file and cannot be edited. It opens for editing
    // once a name that is not listed is typed.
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
    // Loading must compose exactly the string that was stored and must not count as a change, so
    // Apply stays off.
    EXPECT_EQ(again.EdConString->text(), working.Value(QStringLiteral("ConString")));
    EXPECT_FALSE(again.BbApply->isEnabled());
}
