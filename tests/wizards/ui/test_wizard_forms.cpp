// The wizards' forms, offscreen: the controls each login state enables,
// the runs that hand their models to the program, the failures that leave
// no model behind, the settings the forms keep (never the password) and
// the messages of what Linux does not have.

#include "wizard_fixture.h"

#include "mssql_catalog.h"
#include "odbc_config.h"
#include "scripted_prompt.h"

#include "connections/odbc.h"

#include "wizards/ui/RevAdoForm.h"
#include "wizards/ui/RevInterbForm.h"
#include "wizards/ui/RevMSSQLForm.h"
#include "wizards/ui/RevParadoxForm.h"

#include "editors/editor_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

namespace {

// The forms keep their settings in a file of the test's own.
class TFormSettings : public IEditorEnvironment
{
public:
    // The object registers its own address for the whole program, which is why copying is deleted.
    // The destructor takes the address back before Dir, a member, is removed, so no settings are
    // opened in a directory already gone.
    TFormSettings() { setEditorEnvironment(this); }
    ~TFormSettings() override { setEditorEnvironment(nullptr); }
    TFormSettings(const TFormSettings &) = delete;
    TFormSettings &operator=(const TFormSettings &) = delete;
    // Each call gives a new QSettings over the same file, owned by the caller. QSettings writes
    // what is pending when it is destroyed, so a value is certain to be in the file only once that
    // object is gone.
    std::unique_ptr<QSettings> OpenSettings() const override
    {
        return std::make_unique<QSettings>(Dir.filePath(QStringLiteral("brindle2.ini")), QSettings::IniFormat);
    }
    // Reads the raw bytes of the file rather than its keys, so a text is found under whatever key
    // it was stored. A file that does not exist gives an empty string, so a check that something
    // is absent means little without one that something else is present.
    QString Text() const
    {
        QFile f(Dir.filePath(QStringLiteral("brindle2.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir Dir;
};

// The members outlive the forms, which are locals of the test bodies: a form can still reach the
// settings and the prompt while it is being destroyed.
class WizardForms : public WizardTest
{
public:
    TFormSettings settings;
    ScriptedPrompt prompt;
};

// The texts of the checked rows in list order, so a test compares marks and order at once. An
// empty list and a list with no marks both give an empty result.
QStringList Checked(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            items << list->item(i)->text();
    return items;
}

} // namespace

TEST_F(WizardForms, InterbaseLoginRunAndFailedLogin)
{
    TScratchDatabase db(TServerKind::Firebird);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    // B refers to A on purpose: A is unmarked below, and the run must still give a model of B
    // alone, although the other end of its foreign key is left out.
    ASSERT_TRUE(db.Run(QStringLiteral("CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY);"
                                      "CREATE TABLE B (ID INTEGER NOT NULL PRIMARY KEY, A_ID INTEGER REFERENCES A (ID));"))
                    .Ok);
    UseTestFirebird();
    {
        // The form lives in a block of its own, so that whatever it saves up to its destruction is
        // in the file when the settings are checked after the block.
        Tf_revNatInterb form(nullptr);
        form.show();
        EXPECT_TRUE(form.b_login->isEnabled());
        EXPECT_FALSE(form.b_Run->isEnabled());
        EXPECT_FALSE(form.b_logout->isEnabled());
        EXPECT_FALSE(form.Tables->List->isEnabled());
        EXPECT_EQ(form.cb_typInterbase->currentText(), QStringLiteral("Interbase 4"));

        // A database that is not there: the error, and the form stays logged out.
        form.e_aliasname->setText(settings.Dir.filePath(QStringLiteral("missing.fdb")));
        form.e_username->setText(FirebirdUser());
        form.b_login->click();
        // The prompt collects messages over the whole test. The count is 1 here and must still be
        // 1 after the second login, which shows that the good login reported nothing.
        ASSERT_EQ(prompt.messages.size(), 1);
        EXPECT_TRUE(form.b_login->isEnabled());
        EXPECT_TRUE(form.e_aliasname->isEnabled());

        form.e_aliasname->setText(db.Name());
        // A text found nowhere else in the test, so the search of the settings file at the end
        // cannot hit it by chance.
        form.e_password->setText(QStringLiteral("secret-not-kept"));
        form.cb_typInterbase->setCurrentIndex(3);
        form.b_login->click();
        EXPECT_EQ(prompt.messages.size(), 1);
        EXPECT_FALSE(form.b_login->isEnabled());
        EXPECT_FALSE(form.cb_typInterbase->isEnabled());
        EXPECT_TRUE(form.b_Run->isEnabled());
        EXPECT_EQ(Checked(form.Tables->List), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

        // "I" twice gives the marks back; a mark taken off leaves its table out.
        form.Tables->Invert->click();
        EXPECT_TRUE(Checked(form.Tables->List).isEmpty());
        form.Tables->Invert->click();
        form.Tables->List->item(0)->setCheckState(Qt::Unchecked);
        // The mark was changed in the list widget, yet it is the session that is asked: the form
        // has to pass each change on under the same row number, since the run goes by the
        // session's marks.
        EXPECT_FALSE(form.Session.IsSelected(0));
        form.ch_uzavrit->setChecked(true);
        form.b_Run->click();
        ASSERT_EQ(kept.Models.size(), 1u);
        // The form must point at the very model the program received, not at a second one built
        // alike.
        EXPECT_EQ(form.LastModel, kept.Models.front().get());
        EXPECT_EQ(form.LastModel->DATABASEID, 120);
        EXPECT_EQ(form.LastModel->Entities.Count(), 1);
        EXPECT_EQ(form.LastModel->FONT.Name, QStringLiteral("Arial"));
        EXPECT_EQ(form.LastModel->FONT.Size, 8);
        // The close switch ends the wizard after the run.
        EXPECT_EQ(form.result(), int(QDialog::Accepted));
    }
    // The database name proves that the form did write its settings; without it the check for the
    // password would also pass on a missing file.
    EXPECT_TRUE(settings.Text().contains(db.Name()));
    EXPECT_FALSE(settings.Text().contains(QStringLiteral("secret-not-kept")));
}

TEST_F(WizardForms, InterbaseThroughBdeSaysItIsNotHere)
{
    // The second argument selects the BDE variant, which opens normally and shows the message in
    // its memo before any login is tried.
    Tf_revNatInterb form(nullptr, true);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Načtení struktury databaze Interbase 4,5,6 pres BDE"));
    EXPECT_TRUE(form.Memo1->toPlainText().contains(Tf_revNatInterb::BdeMissingMessage()));
    EXPECT_EQ(form.cb_typInterbase->itemText(1), QStringLiteral("Interbase 5,6"));
    form.b_login->click();
    // The whole list is compared, so the click must give this message exactly once and no other
    // error after it.
    EXPECT_EQ(prompt.messages, QStringList{Tf_revNatInterb::BdeMissingMessage()});
    EXPECT_EQ(form.Session.State(), TWizardState::LoggedOut);
}

TEST_F(WizardForms, ParadoxRefreshMarksRunAndAFailedRun)
{
    QDir folder(settings.Dir.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("tables")));
    folder.cd(QStringLiteral("tables"));
    QFile bad(folder.filePath(QStringLiteral("BAD.DB")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no table");
    // Closing flushes the buffered text, so the wizard finds the full content on disk and not an
    // empty file.
    bad.close();

    TfRevBde form(nullptr);
    // The same directory without and with a closing slash. The refresh must see one place, or the
    // file would be listed twice and the count below would be 2.
    form.m_paths->setPlainText(folder.path() + u'\n' + folder.path() + u'/');
    form.b_synchronize->click();
    ASSERT_EQ(form.chl_soubory->count(), 1);
    EXPECT_EQ(form.chl_soubory->item(0)->text(), folder.filePath(QStringLiteral("BAD.DB")));
    // The refresh listed the file although it holds no table; it is the run that fails on it, with
    // one message naming the file and no model kept.
    form.sb_start->click();
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages.front().contains(QStringLiteral("BAD.DB")));
    EXPECT_TRUE(kept.Models.empty());

    // Unmarked, the file is left out and the run makes an empty model.
    form.chl_soubory->item(0)->setCheckState(Qt::Unchecked);
    // A second refresh searches the directory again and must carry the cleared mark over; were the
    // file marked anew, the next run would fail as the first did.
    form.b_synchronize->click();
    EXPECT_EQ(form.chl_soubory->item(0)->checkState(), Qt::Unchecked);
    form.sb_start->click();
    ASSERT_EQ(kept.Models.size(), 1u);
    EXPECT_EQ(kept.Models.front()->DATABASEID, 1);
    EXPECT_EQ(kept.Models.front()->Entities.Count(), 0);
    EXPECT_FALSE(form.ch_indexy->isEnabled());
}

TEST_F(WizardForms, MssqlOverOdbcOwnersAndAFailedBuild)
{
    // The fake needs the data module of the form's session, but the form does not exist yet when
    // the lambda is written. The lambda therefore captures this pointer by reference, and it is
    // filled right after the form is built, before the first login calls the lambda.
    Tdma *module = nullptr;
    // A weak pointer lets the test reach the open fake without keeping it alive. A shared one
    // would hold the connection itself, and the check after the logout could not tell whether the
    // session had let it go.
    std::weak_ptr<TFakeMssql> opened;
    QString failOn;
    Tf_revMSSQL form(nullptr, TMssqlKind::Odbc, [&](const TMssqlLogin &) {
        auto db = std::make_shared<TFakeMssql>(*module);
        FillShop2000(*db);
        // The value is copied once, at login, and is empty then, so the catalog reads succeed. To
        // make a later call fail, the test changes the opened fake itself.
        db->FailOn = failOn;
        opened = db;
        return db;
    });
    module = &form.Session.DataModule();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Načtení struktury databaze MS SQL přes ODBC"));
    EXPECT_EQ(form.cb_VerzeMSSQL->currentText(), QStringLiteral("6.5"));
    EXPECT_FALSE(form.b_Run->isEnabled());

    form.ch_aliasname->setEditText(QStringLiteral("shop"));
    form.cb_VerzeMSSQL->setCurrentIndex(2);
    form.b_login->click();
    EXPECT_TRUE(form.b_Run->isEnabled());
    EXPECT_FALSE(form.cb_verzeOdbc->isEnabled());
    ASSERT_EQ(form.cb_users->count(), 3);
    EXPECT_EQ(form.Tables->List->count(), 6);
    form.cb_users->setCurrentIndex(2);
    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex, so
    // the test sends it by hand. The form then leaves marked just the table of the chosen owner,
    // one of the six listed.
    emit form.cb_users->activated(2);
    EXPECT_EQ(Checked(form.Tables->List), QStringList{QStringLiteral("shop.audit.audit_log")});

    // The login is already done, so the failure hits the build alone. The session must stay logged
    // in: Run is still enabled, and the next click works over the same connection.
    opened.lock()->FailOn = QStringLiteral("sp_pkeys");
    form.b_Run->click();
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(kept.Models.empty());
    EXPECT_TRUE(form.b_Run->isEnabled());

    opened.lock()->FailOn.clear();
    form.b_Run->click();
    // One model after two runs: the failed one handed over nothing, not even a partly built model.
    ASSERT_EQ(kept.Models.size(), 1u);
    EXPECT_EQ(kept.Models.front()->DATABASEID, 160);
    EXPECT_EQ(kept.Models.front()->FONT.Size, 10);

    form.b_logout->click();
    EXPECT_TRUE(form.b_login->isEnabled());
    EXPECT_EQ(form.Tables->List->count(), 0);
    // The logout must drop the last owner of the fake connection while the form itself still
    // exists.
    EXPECT_TRUE(opened.expired());
}

TEST_F(WizardForms, MssqlNativeAndAdoSayTheirClientsAreNotHere)
{
    for (TMssqlKind kind : {TMssqlKind::Native, TMssqlKind::Ado}) {
        // Both kinds share the fixture's prompt, so the messages of the first pass are cleared
        // before the second compares the whole list.
        prompt.messages.clear();
        Tf_revMSSQL form(nullptr, kind);
        EXPECT_TRUE(form.Memo1->toPlainText().contains(TRevMSSQLSession::MissingClientMessage(kind)));
        form.b_login->click();
        EXPECT_EQ(prompt.messages, QStringList{TRevMSSQLSession::MissingClientMessage(kind)});
        EXPECT_TRUE(form.b_login->isEnabled());
        EXPECT_FALSE(form.b_Run->isEnabled());
    }
    // The version offered at the start depends on the kind: 6.5 for ODBC in the test above, 2000
    // here. The temporary form lives until the end of this statement, long enough for the text to
    // be read.
    EXPECT_EQ(Tf_revMSSQL(nullptr, TMssqlKind::Ado).cb_VerzeMSSQL->currentText(), QStringLiteral("2000 (zastaralé)"));
}

// The ODBC form lists the data sources of the environment and keeps what was
// typed; without unixODBC it opens, says which library and package are
// missing, offers no administrator, and a login fails with the same words.
TEST_F(WizardForms, MssqlOverOdbcListsTheSourcesOrSaysUnixOdbcIsMissing)
{
    // The sources are only listed, with no login to them, so neither the database file nor a
    // server has to exist. The second name has letters outside ASCII, which must come through the
    // driver manager unharmed.
    ASSERT_TRUE(TOdbcTestConfig::Get().WriteUserSources(
        TOdbcTestConfig::Section(QStringLiteral("sklad"), QStringLiteral("SQLite3"), {{QStringLiteral("Database"), QStringLiteral("/srv/sklad.db")}}) +
        TOdbcTestConfig::Section(QStringLiteral("účty"), QStringLiteral("PostgreSQL Unicode"), {})));
    {
        Tf_revMSSQL form(nullptr, TMssqlKind::Odbc);
        QStringList items;
        for (int i = 0; i < form.ch_aliasname->count(); ++i)
            items << form.ch_aliasname->itemText(i);
        EXPECT_EQ(items, (QStringList{QStringLiteral("sklad"), QStringLiteral("účty")}));
        EXPECT_TRUE(form.sb_OdbcConfig->isEnabled());
        EXPECT_FALSE(form.Memo1->toPlainText().contains(QStringLiteral("libodbc")));
    }

    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("libodbc.so.2"));
    // The path lies in a new, empty directory, so loading fails whatever the machine has
    // installed. The variable must be set before the form is built, because the list of sources is
    // already expected right after construction.
    qputenv("BRINDLE_ODBC_LIBRARY", QFile::encodeName(missing));
    {
        Tf_revMSSQL form(nullptr, TMssqlKind::Odbc);
        EXPECT_EQ(form.ch_aliasname->count(), 0);
        EXPECT_TRUE(form.Memo1->toPlainText().contains(missing));
        EXPECT_TRUE(form.Memo1->toPlainText().contains(QStringLiteral("libodbc2")));
        EXPECT_FALSE(form.sb_OdbcConfig->isEnabled());
        // The list is empty, but the box still takes typed text. With a name given, the login gets
        // as far as the missing library instead of stopping at the lack of a source.
        form.ch_aliasname->setEditText(QStringLiteral("sklad"));
        form.b_login->click();
        ASSERT_EQ(prompt.messages.size(), 1);
        EXPECT_TRUE(prompt.messages[0].contains(missing));
        EXPECT_TRUE(form.b_login->isEnabled());
        // The failed login sets the controls again, and that must not enable the administrator
        // button, which has nothing to start without the library.
        EXPECT_FALSE(form.sb_OdbcConfig->isEnabled());
        EXPECT_FALSE(form.b_Run->isEnabled());
    }
    // The variable belongs to the whole process; left set, it would make later tests look for the
    // missing library too.
    qunsetenv("BRINDLE_ODBC_LIBRARY");
    EXPECT_FALSE(OdbcLoaded());
}

TEST_F(WizardForms, AdoSaysItIsNotHereAndRunsOverRowsetsItIsGiven)
{
    {
        // Without a source function the form has no client to log in through, so the click leaves
        // it logged out with both other buttons disabled.
        Tf_RevAdo form(nullptr);
        EXPECT_TRUE(form.Memo1->toPlainText().contains(TRevAdoSession::MissingClientMessage()));
        form.b_login->click();
        EXPECT_TRUE(form.b_login->isEnabled());
        EXPECT_FALSE(form.b_run->isEnabled());
        EXPECT_FALSE(form.sb_config->isEnabled());
    }

    class TOneTable : public IAdoSchemaSource
    {
    public:
        TQueryRows OpenSchema(const QString &schema) override
        {
            if (schema == u"Tables")
                return Rows({QStringLiteral("TABLE_CATALOG"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"),
                             QStringLiteral("TABLE_TYPE"), QStringLiteral("DESCRIPTION")},
                            {{T(""), T(""), T("T"), T("TABLE"), T("")}});
            // Every schema but Tables is refused as unsupported. The login and the run below must
            // both get through with the table names alone, so a refused rowset counts as absent
            // information, not as a failure.
            throw ERowsetNotSupported(QStringLiteral("není"));
        }
    };
    // The function stands in for the ADO client: it ignores its three strings and hands over a
    // source that the caller then owns.
    Tf_RevAdo form(nullptr, [](const QString &, const QString &, const QString &) -> std::unique_ptr<IAdoSchemaSource> {
        return std::make_unique<TOneTable>();
    });
    form.b_login->click();
    ASSERT_EQ(form.lcb_tables->List->count(), 1);
    // No catalog and no schema: the item begins with two dots.
    EXPECT_EQ(form.lcb_tables->List->item(0)->text(), QStringLiteral("..T"));
    form.b_run->click();
    ASSERT_EQ(kept.Models.size(), 1u);
    EXPECT_EQ(kept.Models.front()->DATABASEID, 180);
    form.b_logout->click();
    EXPECT_EQ(form.lcb_tables->List->count(), 0);
    EXPECT_FALSE(form.b_run->isEnabled());
}
