// The setup dialogs of the ODBC kinds and of the kinds this platform
// lacks, offscreen: what each writes into the parameter list and reads
// back, the notices they show, the ODBC data-source list against
// odbcinst, the administrator stand-in, a missing driver manager, and the
// DBISAM password prompt's three tries through its real dialog.

#include "../odbc_config.h"

#include "connections/odbc_admin.h"
#include "connections/other_kinds.h"
#include "connections/ui/consetup.h"
#include "connections/ui/consetup_odbc.h"
#include "connections/ui/consetup_other.h"

#include "scripted_prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Sorting makes the comparison independent of the order in which a dialog writes its parameters.
// The expected lists below must therefore stand in the same case-sensitive order: "Home=Default"
// comes before "HomeId=0" because '=' sorts before 'I'.
QStringList Lines(const TConnectionParams &p)
{
    QStringList lines = p.Lines();
    lines.sort();
    return lines;
}

// Answers a dialog each time it is shown: the next action of the list runs
// once the dialog's own event loop has started.
class TAnswerOnShow : public QObject
{
public:
    // The dialog is only watched, not owned. Create this object after the dialog and before the
    // call that shows it, otherwise the first Show event passes unseen.
    TAnswerOnShow(QWidget *dialog, std::vector<std::function<void()>> actions) : m_actions(std::move(actions))
    {
        dialog->installEventFilter(this);
    }
    // Counts the actions handed out at Show events. An action is counted when it is queued, before
    // it has run.
    size_t Used() const { return m_next; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The Show event arrives before the dialog's modal loop is running, so the action is
        // queued rather than called: a button clicked directly from here would act before there is
        // a loop to end. One Show takes one action; a Show after the list is used up queues
        // nothing and the dialog keeps waiting.
        if (event->type() == QEvent::Show && m_next < m_actions.size())
            QMetaObject::invokeMethod(this, m_actions[m_next++], Qt::QueuedConnection);
        // The base implementation returns false, so the watched dialog still receives its Show
        // event and appears normally.
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<std::function<void()>> m_actions;
    size_t m_next = 0;
};

} // namespace

// Each dialog writes its parameters, and a fresh dialog reads them back
// into the same controls.
TEST(OtherKindsSetup, EachDialogWritesAndReadsBackItsParameters)
{
    // One row drives two dialogs: fill edits the first, written is what Apply must have stored,
    // and readBack inspects a second dialog loaded from that result.
    struct Case
    {
        const char *what;
        TSetupForm form;
        const char *caption;
        std::function<void(Tf_ConSetUp &)> fill;
        // Compared with the output of Lines(), so keep the entries sorted.
        QStringList written;
        std::function<void(Tf_ConSetUp &)> readBack;
    };
    const Case cases[] = {
        {"DAO", TSetupForm::DAO, "Nastavení nativního připojení k Accessu",
         [](Tf_ConSetUp &d) {
             // The cast is unchecked and relies on the row's form making CreateSetupDialog return
             // this class. When adding a row, keep the form and the class in both lambdas in step.
             auto &dao = static_cast<Tf_ConSetUpDAO &>(d);
             dao.EdDatabaseName->setText(QStringLiteral("/data/sklad.mdb"));
             dao.EdWorkgroup->setText(QStringLiteral("/data/system.mdw"));
             dao.EdDbPwd->setText(QStringLiteral("tajne"));
         },
         {QStringLiteral("DbName=/data/sklad.mdb"), QStringLiteral("DbPwd=tajne"), QStringLiteral("SystemDb=/data/system.mdw")},
         [](Tf_ConSetUp &d) {
             auto &dao = static_cast<Tf_ConSetUpDAO &>(d);
             EXPECT_EQ(dao.EdDatabaseName->text(), QStringLiteral("/data/sklad.mdb"));
             EXPECT_EQ(dao.EdWorkgroup->text(), QStringLiteral("/data/system.mdw"));
             EXPECT_EQ(dao.EdDbPwd->text(), QStringLiteral("tajne"));
             EXPECT_EQ(dao.EdDbPwd->echoMode(), QLineEdit::Password);
         }},
        {"ADO", TSetupForm::Ado, "Nastavení připojení přes ADO",
         [](Tf_ConSetUp &d) {
             static_cast<Tf_ConSetUpAdo &>(d).EdConString->setText(QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=shop"));
         },
         {QStringLiteral("AdoConString=Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=shop")},
         [](Tf_ConSetUp &d) {
             auto &ado = static_cast<Tf_ConSetUpAdo &>(d);
             EXPECT_EQ(ado.EdConString->text(), QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=shop"));
             EXPECT_FALSE(ado.EdConString->isReadOnly());
         }},
        {"ODAC direct", TSetupForm::Odac, "Nastavení připojení přes ODAC",
         [](Tf_ConSetUp &d) {
             auto &odac = static_cast<Tf_ConSetUpOdac &>(d);
             // Direct mode is stored as Net=-1 and brings the Host and Port lines with it. Home
             // and HomeId are written too, although the home list is disabled in this mode.
             odac.RbTCPIP->setChecked(true);
             odac.EdConString->setText(QStringLiteral("ORCL"));
             odac.EdHost->setText(QStringLiteral("ora.example"));
             odac.EdPort->setText(QStringLiteral("1521"));
         },
         {QStringLiteral("ConString=ORCL"), QStringLiteral("Home=Default"), QStringLiteral("HomeId=0"), QStringLiteral("Host=ora.example"),
          QStringLiteral("Net=-1"), QStringLiteral("Port=1521")},
         [](Tf_ConSetUp &d) {
             auto &odac = static_cast<Tf_ConSetUpOdac &>(d);
             EXPECT_TRUE(odac.RbTCPIP->isChecked());
             EXPECT_TRUE(odac.EdHost->isEnabled());
             EXPECT_FALSE(odac.CbHome->isEnabled());
             EXPECT_EQ(odac.Label1->text(), QStringLiteral("&Service name"));
             EXPECT_EQ(odac.EdHost->text(), QStringLiteral("ora.example"));
             EXPECT_EQ(odac.EdPort->text(), QStringLiteral("1521"));
         }},
        {"ODAC through a client", TSetupForm::Odac, "Nastavení připojení přes ODAC",
         [](Tf_ConSetUp &d) { static_cast<Tf_ConSetUpOdac &>(d).EdConString->setText(QStringLiteral("orcl_net")); },
         {QStringLiteral("ConString=orcl_net"), QStringLiteral("Home=Default"), QStringLiteral("HomeId=0"), QStringLiteral("Net=0")},
         [](Tf_ConSetUp &d) {
             // The fill step of this row leaves the radio buttons alone, so client mode is what an
             // empty parameter set gives. It is stored as Net=0 without Host or Port, and Net=0
             // must select the same button again.
             auto &odac = static_cast<Tf_ConSetUpOdac &>(d);
             EXPECT_TRUE(odac.RbClient->isChecked());
             // Without Oracle homes the one item "Default", enabled in the client mode.
             EXPECT_EQ(odac.CbHome->count(), 1);
             EXPECT_EQ(odac.CbHome->currentText(), QStringLiteral("Default"));
             EXPECT_TRUE(odac.CbHome->isEnabled());
             EXPECT_FALSE(odac.EdHost->isEnabled());
             EXPECT_EQ(odac.Label1->text(), QStringLiteral("Net &service name"));
         }},
        {"DBISAM local", TSetupForm::DBISAM, "Připojení k lokální DBISAM databází",
         [](Tf_ConSetUp &d) {
             auto &local = static_cast<Tf_ConSetUpDBISAM &>(d);
             EXPECT_TRUE(local.AddFolder(QStringLiteral("/srv/my data")));
             EXPECT_TRUE(local.AddFolder(QStringLiteral("/srv/Tables")));
             // The same folder in other letters is listed once.
             EXPECT_FALSE(local.AddFolder(QStringLiteral("/SRV/TABLES")));
             EXPECT_TRUE(local.AddFolder(QStringLiteral("/srv/old")));
             // The rejected duplicate took no place in the list, so index 2 is "/srv/old".
             // Deleting it leaves two folders, and with the selection gone the delete button goes
             // grey again. In the saved line the folder with a space is quoted and the other is
             // not.
             local.LbPaths->item(2)->setSelected(true);
             EXPECT_TRUE(local.SbDelete->isEnabled());
             local.DeleteSelected();
             EXPECT_FALSE(local.SbDelete->isEnabled());
         },
         {QStringLiteral("Paths=\"/srv/my data\",/srv/Tables")},
         [](Tf_ConSetUp &d) {
             auto &local = static_cast<Tf_ConSetUpDBISAM &>(d);
             // ASSERT leaves just this lambda, not the whole test, but that is enough to keep the
             // item(0) and item(1) calls below from dereferencing null.
             ASSERT_EQ(local.LbPaths->count(), 2);
             EXPECT_EQ(local.LbPaths->item(0)->text(), QStringLiteral("/srv/my data"));
             EXPECT_EQ(local.LbPaths->item(1)->text(), QStringLiteral("/srv/Tables"));
             EXPECT_FALSE(local.SbDelete->isEnabled());
         }},
        {"DBISAM remote", TSetupForm::DBISAMRemote, "Připojení ke vzdálené DBISAM databází",
         [](Tf_ConSetUp &d) {
             auto &remote = static_cast<Tf_ConSetUpDBISAMRemote &>(d);
             remote.EdHost->setText(QStringLiteral("dbisam.example"));
             // The name is typed into the combo box, not picked, because no connection has filled
             // its list. The read-back therefore has to work for a database the list does not
             // contain.
             remote.CbDatabases->setEditText(QStringLiteral("Sklad"));
         },
         {QStringLiteral("Database=Sklad"), QStringLiteral("Host=dbisam.example")},
         [](Tf_ConSetUp &d) {
             auto &remote = static_cast<Tf_ConSetUpDBISAMRemote &>(d);
             EXPECT_EQ(remote.EdHost->text(), QStringLiteral("dbisam.example"));
             EXPECT_EQ(remote.CbDatabases->currentText(), QStringLiteral("Sklad"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TConnectionParams working;
        // The dialog writes into the working set it is given when Apply is clicked, so that set
        // must outlive it. Declaring the set first ensures this, as locals are destroyed in
        // reverse order.
        std::unique_ptr<Tf_ConSetUp> dialog(CreateSetupDialog(c.form, nullptr, working));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.caption));
        dialog->LoadParams(working);
        // Loading sets the controls from code, and that must not count as an edit. Apply wakes up
        // only after the fill step and goes back to sleep once its click has stored the values.
        EXPECT_FALSE(dialog->BbApply->isEnabled());
        c.fill(*dialog);
        EXPECT_TRUE(dialog->BbApply->isEnabled());
        // Only "Použít" (or OK) writes.
        EXPECT_TRUE(working.Lines().isEmpty());
        dialog->BbApply->click();
        EXPECT_EQ(Lines(working), c.written);
        EXPECT_FALSE(dialog->BbApply->isEnabled());

        // The second dialog has seen none of the edits, so whatever it shows can only have come
        // through the parameter list.
        std::unique_ptr<Tf_ConSetUp> again(CreateSetupDialog(c.form, nullptr, working));
        again->LoadParams(working);
        c.readBack(*again);
        // Saving into an empty set shows that the second dialog produces the complete list itself.
        // Saving back into the working set could hide a line it forgot, since the old one would
        // still be there.
        TConnectionParams rewritten;
        again->SaveParams(rewritten);
        EXPECT_EQ(Lines(rewritten), c.written);
    }
}

// The dialogs say before any login what this platform lacks.
TEST(OtherKindsSetup, NoticesSayWhatCannotConnectHere)
{
    // These rows go through the overload that takes a kind and an id, unlike the form-based one
    // above. Kind 0 needs the id: 60 and 310 give different notices, while 500 and 520 give none.
    const struct
    {
        int kind;
        qint32 id;
        const char *says;  // empty: no notice
    } cases[] = {
        {2, 30, "ODAC"},       {5, 999, "ADO"},     {6, 100, "DAO 3.5"}, {7, 220, "DAO 3.6"},
        {8, 250, "lokálně"},   {9, 360, "vzdáleně"}, {0, 60, "MS SQL Server"}, {0, 310, "Informix"},
        {0, 190, "DB2"},       {0, 40, "Sybase"},   {0, 500, ""},        {0, 520, ""},
    };
    for (const auto &c : cases) {
        TConnectionParams working;
        std::unique_ptr<Tf_ConSetUp> dialog(CreateSetupDialog(c.kind, c.id, nullptr, working));
        ASSERT_NE(dialog, nullptr) << c.kind;
        const QString notice = dialog->LaNotice->text();
        if (!*c.says) {
            EXPECT_TRUE(notice.isEmpty()) << c.kind << "/" << c.id << ": " << notice.toStdString();
            // The dialog is never shown here, so isVisible() would be false for any label.
            // isHidden() tells whether the label itself was hidden, which is what separates the
            // two groups of rows.
            EXPECT_TRUE(dialog->LaNotice->isHidden());
            continue;
        }
        EXPECT_FALSE(dialog->LaNotice->isHidden());
        EXPECT_TRUE(notice.contains(QString::fromUtf8(c.says))) << c.kind << "/" << c.id << ": " << notice.toStdString();
        // For kind 0 the notice must also name the entry "ODBC (MLW)", with the quotation marks as
        // part of the text.
        if (c.kind == 0) {
            EXPECT_TRUE(notice.contains(QStringLiteral("\"ODBC (MLW)\""))) << notice.toStdString();
        }
    }
}

// The remote server test has no engine here: it says so and stays
// "nepřipojen"; the login comes from the reverse-engineering dialog.
TEST(OtherKindsSetup, TheRemoteServerTestGivesTheKindsError)
{
    // The prompt is not passed to the dialog, yet it collects the dialog's messages, so it has to
    // exist before the button is clicked and stay alive through the checks.
    ScriptedPrompt prompt;
    TConnectionParams working;
    Tf_ConSetUpDBISAMRemote remote(nullptr, working);
    EXPECT_EQ(remote.LaStav->text(), QStringLiteral("nepřipojen"));
    EXPECT_EQ(remote.BbApply->text(), QStringLiteral("&Použít"));
    EXPECT_EQ(Tf_ConSetUpDBISAMRemote::RemotePort, 12005);
    remote.PrepareLogin(QStringLiteral("admin"), QStringLiteral("secret"));
    EXPECT_EQ(remote.EdUser->text(), QStringLiteral("admin"));
    EXPECT_EQ(remote.EdPwd->text(), QStringLiteral("secret"));
    EXPECT_TRUE(remote.SbConnect->isEnabled());
    EXPECT_FALSE(remote.SbDisconnect->isEnabled());
    // A leftover entry gives the later count of 0 something to prove: the attempt empties the
    // database list even though it fails.
    remote.CbDatabases->addItem(QStringLiteral("stale"));
    remote.SbConnect->click();
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0], UnavailableKindMessage(9));
    EXPECT_EQ(remote.LaStav->text(), QStringLiteral("nepřipojen"));
    EXPECT_EQ(remote.CbDatabases->count(), 0);
    EXPECT_FALSE(remote.TestConnected());
}

// Three tries through the real prompt: typed, confirmed or cancelled.
TEST(OtherKindsSetup, TheDBISAMPromptGivesThreeTries)
{
    ScriptedPrompt messages;
    // A table with the password "tajne".
    class TEngine : public IDBISAMEngine
    {
    public:
        QStringList Passwords;
        QStringList ServerTables() override { return {}; }
        // Throws until "tajne" is among the passwords added so far. The whole list is searched, so
        // the right password works wherever it stands, and the table name plays no part.
        bool ReadEncrypted(const QString &) override
        {
            if (!Passwords.contains(QStringLiteral("tajne")))
                throw EDBISAMError(DBISAMErrorNoPassword, QStringLiteral("heslo chybí"));
            return true;
        }
        // Goes through the same check, so opening fails with the same error as reading while the
        // password is missing.
        TDBISAMTableInfo OpenTable(const QString &) override
        {
            ReadEncrypted(QString());
            return {};
        }
        void CloseTable() override {}
        bool TableOpen() const override { return false; }
        void AddPassword(const QString &p) override { Passwords << p; }
        void RemovePassword(const QString &p) override { Passwords.removeAll(p); }
    };
    const struct
    {
        const char *what;
        QStringList typed;  // "" cancels
        // Number of "Neplatné heslo !" messages. Each wrong try gives one, the last included: a,
        // b, tajne gives 2 and a, b, c gives 3. Cancelling gives none and ends the asking at once.
        int invalid;
        bool opens;
    } cases[] = {
        {"wrong, wrong, right", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("tajne")}, 2, true},
        {"three wrong", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 3, false},
        {"cancelled", {QString()}, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The message list is shared by the rows. Without clearing, the second row would count the
        // 2 messages of the first on top of its own 3.
        messages.messages.clear();
        // Engine, prompt and password store are new for each row. A "tajne" kept from the first
        // row would let the second one open the table without asking.
        TEngine engine;
        TDBISAMLoginPrompt prompt;
        EXPECT_EQ(prompt.Form.windowTitle(), QStringLiteral("Heslo k DBISAM tabulce"));
        EXPECT_EQ(prompt.Form.EdPwd->maxLength(), 15);
        std::vector<std::function<void()>> actions;
        for (const QString &typed : c.typed)
            actions.push_back([&prompt, typed] {
                // The field must come back empty for each try. The keys are typed at the cursor,
                // so a leftover "a" would turn the second try into "ab" instead of "b".
                EXPECT_TRUE(prompt.Form.EdPwd->text().isEmpty());
                EXPECT_EQ(prompt.Form.LaTableName->text(), QStringLiteral("customer"));
                if (typed.isEmpty()) {
                    prompt.Form.BbCancel->click();
                    return;
                }
                QTest::keyClicks(prompt.Form.EdPwd, typed);
                prompt.Form.BbOk->click();
            });
        // Declared after the prompt, so it goes away before the form it watches, and before
        // SetActive, whose modal prompts it has to answer.
        TAnswerOnShow answers(&prompt.Form, actions);
        TDBISAMPasswords passwords;
        TBRAO_QueryDBISAM q(engine, prompt, passwords, true, {});
        // The table name in this statement is the "customer" that the prompt's label is expected
        // to show.
        q.SetSQL(QStringLiteral("SHOW COLUMNS FROM customer"));
        if (c.opens) {
            EXPECT_NO_THROW(q.SetActive(true));
        } else {
            EXPECT_THROW(q.SetActive(true), EDBISAMError);
        }
        // Fewer shows than typed entries would be caught here. An extra show would not reach this
        // line, because the form would find no action and wait.
        EXPECT_EQ(answers.Used(), size_t(c.typed.size()));
        EXPECT_EQ(messages.messages.count(QStringLiteral("Neplatné heslo !")), c.invalid);
    }
}

// ------------------------------------------------------------------- ODBC

// The list of kind 3 and kind 4 is odbcinst's; the chosen name travels as
// "DSN", kind 4's version as "Version" ("Verze 3" unless stored otherwise).
TEST(OdbcSetup, TheSourceListIsOdbcinstsAndTheChoicesTravel)
{
    TOdbcTestConfig &config = TOdbcTestConfig::Get();
    ASSERT_TRUE(config.WriteUserSources(
        TOdbcTestConfig::Section(QStringLiteral("Sklad"), QStringLiteral("SQLite3"), {{QStringLiteral("Database"), QStringLiteral("/srv/a.db")}}) +
        TOdbcTestConfig::Section(QStringLiteral("účty"), QStringLiteral("PostgreSQL Unicode"), {})));
    // The expected list is asked from the odbcinst tool itself, so the dialog is compared with it
    // in both content and order rather than with the sections written above.
    const QStringList listed = TOdbcTestConfig::OdbcinstSources();
    ASSERT_EQ(listed.size(), 2);

    TConnectionParams working;
    // The source list is checked before any LoadParams call, so it must be filled during
    // construction. Write the sources first.
    Tf_ConSetUpOdbcMw setup(nullptr, working);
    EXPECT_EQ(setup.windowTitle(), QStringLiteral("Nastavení připojení přes ODBC"));
    EXPECT_TRUE(setup.LaNotice->isHidden());
    QStringList items;
    for (int i = 0; i < setup.CbDSN->count(); ++i)
        items << setup.CbDSN->itemText(i);
    EXPECT_EQ(items, listed);
    EXPECT_FALSE(setup.CbDSN->isEditable());

    // A stored name the list lacks (a source removed since, a whole
    // connection string) is shown as it is, beside the listed ones, until
    // another alias is loaded.
    const struct
    {
        QStringList stored;
        const char *shownDsn;
        const char *shownVersion;
        bool unlisted;
    } loads[] = {
        {{QStringLiteral("DSN=ÚČTY")}, "účty", "Verze 3", false},
        {{QStringLiteral("DSN=sklad"), QStringLiteral("Version=2")}, "Sklad", "Verze 2", false},
        {{QStringLiteral("Version=7")}, "Sklad", "Verze 3", false},
        {{QStringLiteral("DSN=smazany")}, "smazany", "Verze 3", true},
        {{QStringLiteral("DSN=Driver={SQLite3};Database=/srv/c.db")}, "Driver={SQLite3};Database=/srv/c.db", "Verze 3", true},
        {{QStringLiteral("DSN=Sklad")}, "Sklad", "Verze 3", false},
    };
    for (const auto &l : loads) {
        TConnectionParams stored;
        stored.SetLines(l.stored);
        setup.LoadParams(stored);
        EXPECT_EQ(setup.CbDSN->currentText(), QString::fromUtf8(l.shownDsn));
        EXPECT_EQ(setup.CbVerze->currentText(), QString::fromUtf8(l.shownVersion));
        // The list holds 2 names, or 3 with an unlisted one. The two unlisted rows follow each
        // other and both expect 3, so the new name replaces the old one instead of raising the
        // count to 4. The last row expects 2 again.
        EXPECT_EQ(setup.CbDSN->count(), listed.size() + (l.unlisted ? 1 : 0)) << l.shownDsn;
        TConnectionParams saved;
        setup.SaveParams(saved);
        // What is shown is what gets saved, so a stored "DSN=sklad" is written back as "Sklad", in
        // the spelling of the list.
        EXPECT_EQ(saved.Value(QStringLiteral("DSN")), QString::fromUtf8(l.shownDsn));
    }
    setup.CbDSN->setCurrentIndex(setup.CbDSN->findText(QStringLiteral("účty")));
    // Index 0 is "Verze 2", which the final check expects as Version=2.
    setup.CbVerze->setCurrentIndex(0);
    EXPECT_TRUE(setup.BbApply->isEnabled());
    setup.BbOk->click();
    EXPECT_EQ(Lines(working), (QStringList{QStringLiteral("DSN=účty"), QStringLiteral("Version=2")}));
}

// The administrator stand-in adds a user source that odbcinst then lists,
// and removes it again.
TEST(OdbcSetup, TheAdministratorAddsAndRemovesAUserSource)
{
    TOdbcTestConfig &config = TOdbcTestConfig::Get();
    ASSERT_TRUE(config.WriteUserSources(
        TOdbcTestConfig::Section(QStringLiteral("Sklad"), QStringLiteral("SQLite3"), {{QStringLiteral("Database"), QStringLiteral("/srv/a.db")}})));
    ScriptedPrompt prompt;
    Tf_OdbcAdmin admin(nullptr);
    EXPECT_EQ(admin.TvDrivers->topLevelItemCount(), 3);
    EXPECT_EQ(admin.TvUserSources->topLevelItemCount(), 1);
    EXPECT_TRUE(admin.LaFile->text().contains(config.UserFile()));

    // Filled in the edit form as a user fills it: first with a password,
    // which is refused and leaves the form open, then without.
    bool refusedOnce = false;
    // AddSource runs the edit form modally and returns only when it closes, so the filling has to
    // be scheduled beforehand. The timer fires inside the form's own event loop, where the form is
    // the active modal widget.
    QTimer::singleShot(0, &admin, [&] {
        auto *edit = qobject_cast<Tf_OdbcSourceEdit *>(QApplication::activeModalWidget());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->CbDriver->count(), 3);
        QTest::keyClicks(edit->EdName, QStringLiteral("novy"));
        edit->CbDriver->setCurrentIndex(edit->CbDriver->findText(QStringLiteral("SQLite3")));
        edit->EdDescription->setText(QStringLiteral("Nový zdroj"));
        edit->AddKeywordRow(QStringLiteral("Database"), QStringLiteral("/srv/novy.db"));
        // Becomes row 1 after the Database row 0, which is why the second pass removes row 1.
        edit->AddKeywordRow(QStringLiteral("PWD"), QStringLiteral("tajne"));
        edit->BbOk->click();
        // Shown again after the refusal, as the user left it.
        QTimer::singleShot(0, edit, [&refusedOnce, edit] {
            refusedOnce = QApplication::activeModalWidget() == edit;
            edit->TbKeywords->removeRow(1);
            edit->BbOk->click();
        });
    });
    ASSERT_TRUE(admin.AddSource());
    EXPECT_TRUE(refusedOnce);
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages[0].contains(QStringLiteral("Heslo se do souboru"))) << prompt.messages[0].toStdString();
    EXPECT_TRUE(TOdbcTestConfig::OdbcinstSources().contains(QStringLiteral("novy")));
    EXPECT_EQ(admin.TvUserSources->topLevelItemCount(), 2);
    QString shown;
    // Reads the new source back through odbcinst, which shows that the keyword reached the file in
    // a form the tool understands and that the refused password did not.
    TOdbcTestConfig::Tool(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("-n"), QStringLiteral("novy")},
                          QString(), shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("/srv/novy.db"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("tajne")));

    // Removing asks first; "No" keeps it.
    EXPECT_FALSE(admin.RemoveSource(QStringLiteral("novy")));
    EXPECT_TRUE(TOdbcTestConfig::OdbcinstSources().contains(QStringLiteral("novy")));
    prompt.answers.push_back(IUserPrompt::Yes);
    EXPECT_TRUE(admin.RemoveSource(QStringLiteral("novy")));
    EXPECT_EQ(TOdbcTestConfig::OdbcinstSources(), QStringList{QStringLiteral("Sklad")});
    EXPECT_EQ(admin.TvUserSources->topLevelItemCount(), 1);
}

// An administrator of the user's own runs as a program; the list is read
// again afterwards and the chosen name stays chosen.
TEST(OdbcSetup, AnExternalAdministratorRunsAndTheListFollowsIt)
{
    TOdbcTestConfig &config = TOdbcTestConfig::Get();
    ASSERT_TRUE(config.WriteUserSources(
        TOdbcTestConfig::Section(QStringLiteral("b_zdroj"), QStringLiteral("SQLite3"), {{QStringLiteral("Database"), QStringLiteral("/srv/b.db")}})));
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("administrator"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script appends to the file named by ODBCINI, so the program must inherit the test's
    // environment. The doubled backslashes leave \n for the shell's printf to expand.
    f.write("#!/bin/sh\nprintf '[a_zdroj]\\nDriver=SQLite3\\nDatabase=/srv/a.db\\n' >> \"$ODBCINI\"\n");
    // Close before running: this flushes the text, and a file still open for writing may be
    // refused for execution.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BRINDLE_ODBC_ADMINISTRATOR", QFile::encodeName(script));
    TConnectionParams working;
    Tf_ConSetUpOdbc setup(nullptr, working);
    ASSERT_EQ(setup.CbDSN->count(), 1);
    // The checks follow directly, with no event processing between, so the click must return only
    // after the program has ended and the list has been read again.
    setup.SbODBC->click();
    qunsetenv("BRINDLE_ODBC_ADMINISTRATOR");
    // The dialog must accept input again once the program is done.
    EXPECT_TRUE(setup.isEnabled());
    QStringList items;
    for (int i = 0; i < setup.CbDSN->count(); ++i)
        items << setup.CbDSN->itemText(i);
    EXPECT_EQ(items, TOdbcTestConfig::OdbcinstSources());
    EXPECT_EQ(items.size(), 2);
    EXPECT_EQ(setup.CbDSN->currentText(), QStringLiteral("b_zdroj"));
}

// Without unixODBC the dialogs say which library and package are missing.
TEST(OdbcSetup, WithoutTheDriverManagerTheDialogsSaySo)
{
    // Precondition: nothing earlier in this process may have loaded the driver manager, otherwise
    // the missing library simulated below would prove nothing.
    ASSERT_FALSE(OdbcLoaded());
    QTemporaryDir dir;
    // Points to a file that does not exist in a fresh temporary directory, so loading fails even
    // on a machine with unixODBC installed.
    qputenv("BRINDLE_ODBC_LIBRARY", QFile::encodeName(dir.filePath(QStringLiteral("libodbc.so.2"))));
    for (const TSetupForm form : {TSetupForm::Odbc, TSetupForm::OdbcMw}) {
        TConnectionParams working;
        std::unique_ptr<Tf_ConSetUp> dialog(CreateSetupDialog(form, nullptr, working));
        // The cast must succeed for both forms, so the dialog of OdbcMw has to remain a
        // Tf_ConSetUpOdbc. The pointer is borrowed; the unique_ptr keeps ownership.
        auto *odbc = qobject_cast<Tf_ConSetUpOdbc *>(dialog.get());
        ASSERT_NE(odbc, nullptr);
        EXPECT_FALSE(odbc->LaNotice->isHidden());
        EXPECT_TRUE(odbc->LaNotice->text().contains(QStringLiteral("libodbc2"))) << odbc->LaNotice->text().toStdString();
        EXPECT_FALSE(odbc->CbDSN->isEnabled());
        EXPECT_FALSE(odbc->SbODBC->isEnabled());
        // Called directly because click() on a disabled button does nothing and would not reach
        // the handler.
        odbc->SbODBCClick();  // nothing to run, nothing fails
        odbc->SaveParams(working);
        EXPECT_TRUE(working.Value(QStringLiteral("DSN")).isEmpty());
        // An alias opened here keeps its source when it is saved.
        TConnectionParams stored;
        // The list is disabled and cannot offer "Sklad", yet the loaded name has to survive the
        // save. Losing it would wipe the source of an alias merely opened and confirmed on such a
        // machine.
        stored.SetLines({QStringLiteral("DSN=Sklad")});
        odbc->LoadParams(stored);
        odbc->SaveParams(working);
        EXPECT_EQ(working.Value(QStringLiteral("DSN")), QStringLiteral("Sklad"));
    }
    qunsetenv("BRINDLE_ODBC_LIBRARY");
    // The failed attempts must not leave the driver manager marked as loaded.
    EXPECT_FALSE(OdbcLoaded());
}
