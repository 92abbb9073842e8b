/*
 * Runs a reverse-engineering session: the user picks an alias or a template, logs in, ticks tables
 * and starts the template's script. The script's functions (DefineVariables, Connect,
 * OnCombo2Change, Main, Disconnect) go through call, which sets m_busy around the run; m_busy and
 * m_connected decide in refresh which controls respond. Working holds the connection parameters
 * shared by the chosen alias, the setup dialog and Login, and is written back to an alias after a
 * successful login. Run.Schema holds the tables, which the list shows filtered and gets its ticks
 * copied back to. TWindowSchemaHost puts a finished model into a window and lays it out.
 */
#include "connections/ui/reveng_dialog.h"

#include "connections/ui/alias_tree.h"
#include "connections/ui/consetup.h"
#include "connections/ui/consetup_other.h"
#include "diagram/layout/AutoLayoutOldVersion.h"
#include "diagram/ui/design.h"
#include "diagram/ui/dialog_entries.h"
#include "diagram/ui/graphcontext2.h"
#include "diagram/graph_entity.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "diagram/ui/designhost.h"
#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/datetime.h"
#include "model/konstanty.h"
#include "model/modelclock.h"
#include "model/prompt.h"
#include "model/struct_submodel.h"
#include "model/struct_templates.h"
#include "scripting/TemplateVariableValues.h"
#include "scripting/ui/TemplateVariableEditor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The object name is more than a label: refresh looks up the three selection buttons by it.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Days since 30 Dec 1899, as the aliases keep the last login.
double nowDays()
{
    // Whole days count from midnight and the fraction is the time of day: noon on 1 January 1900
    // gives 2.5. 86400000 is the number of milliseconds in a day.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return double(epoch.msecsTo(QDateTime::currentDateTime())) / 86400000.0;
}

} // namespace

Tf_RevEng::Tf_RevEng(QWidget *owner, QSettings *settings) : QDialog(owner), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Reverse Engineering"));
    // Makes this dialog the host that scripts reach. The earlier host is kept and put back by the
    // destructor, otherwise the global pointer would outlive the dialog.
    m_previousHost = setSchemaHost(this);
    Run.OnLogLine = [this](const QString &line) { log(line); };
    Run.OnLogWrite = [this](const QString &text) {
        // insertPlainText writes at the cursor, which a click into the log may have moved, so the
        // cursor goes to the end first.
        MeLog->moveCursor(QTextCursor::End);
        MeLog->insertPlainText(text);
        QCoreApplication::processEvents();
    };

    auto *root = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    root->addWidget(splitter);
    auto *upper = new QWidget(splitter);
    auto *upperLayout = new QHBoxLayout(upper);
    PageControl1 = new QTabWidget(upper);
    upperLayout->addWidget(PageControl1, 1);

    // Aliases.
    ElAliases = new TAliasTree(PageControl1);
    ElAliases->setObjectName(QStringLiteral("ElAliases"));
    ElAliases->setHeaderLabels({QStringLiteral("Název aliasu"), QStringLiteral("Skript/databáze"), QStringLiteral("Uživatel"),
                                QStringLiteral("Heslo"), QStringLiteral("Způsob připojení"), QStringLiteral("Poslední připojení"),
                                QStringLiteral("Oblíbené"), QStringLiteral("Připojovací řetězec")});
    PageControl1->addTab(ElAliases, QStringLiteral("&Aliasy"));
    connect(ElAliases, &TAliasTree::AliasActivated, this, [this](int index) {
        // An alias changes the template and the connection's parameters,
        // which a live connection or a running call must keep; the tree is
        // disabled then, like the template combo.
        if (m_busy || m_connected)
            return;
        selectAlias(index);
        SbLogin->setEnabled(true);
        PageControl1->setCurrentIndex(1);
    });
    // The index is the alias's position in Aliases.Aliases, as fillAliasTree gave it to the row,
    // not the row's place on screen. It is checked because the handler writes straight into the
    // vector.
    connect(ElAliases, &TAliasTree::NameEdited, this, [this](int index, const QString &name) {
        if (index >= 0 && index < int(Aliases.Aliases.size()))
            Aliases.Aliases[size_t(index)].Params.SetValue(QStringLiteral("Name"), name);
    });
    connect(ElAliases, &TAliasTree::FlagToggled, this, [this](int index, int column, bool on) {
        if (index < 0 || index >= int(Aliases.Aliases.size()))
            return;
        TRevEngAlias &alias = Aliases.Aliases[size_t(index)];
        // The flag is kept twice, as a field and as a parameter text, "-1" for on and "0" for off.
        // Both are set here so that they cannot disagree.
        const QString flag = on ? QStringLiteral("-1") : QStringLiteral("0");
        if (column == TAliasTree::ColFavorite) {
            alias.Favorite = on;
            alias.Params.SetValue(QStringLiteral("Favorite"), flag);
        } else {
            alias.SavePwd = on;
            alias.Params.SetValue(QStringLiteral("SavePwd"), flag);
        }
    });

    // Settings: the template's variables.
    auto *settingsPage = new QWidget(PageControl1);
    auto *settingsLayout = new QVBoxLayout(settingsPage);
    SbVariables = new QScrollArea(settingsPage);
    SbVariables->setObjectName(QStringLiteral("SbVariables"));
    SbVariables->setWidgetResizable(true);
    VariableEditor = new TTemplateVariableEditor(this);
    VariableEditor->SetScrollBox(SbVariables);
    // The editor gets the address of Run.Variables and keeps working on that list, which is why
    // applyTemplate clears the editor before it empties the list.
    VariableEditor->SetVariables(&Run.Variables);
    CbClose = new QCheckBox(QStringLiteral("Po načtení &uzavřít"), settingsPage);
    CbClose->setObjectName(QStringLiteral("CbClose"));
    settingsLayout->addWidget(SbVariables, 1);
    settingsLayout->addWidget(CbClose);
    PageControl1->addTab(settingsPage, QStringLiteral("&Nastavení"));

    // Tables, with the catalog and schema choosers above them.
    auto *tablesPage = new QWidget(PageControl1);
    auto *tablesLayout = new QVBoxLayout(tablesPage);
    // Builds one labelled combo in its own panel and returns the combo; the panel and the label
    // come back through the reference parameters. The panel stays hidden until fillChoosers finds
    // something to show in it.
    auto chooser = [tablesPage](const char *panelName, const char *comboName, const QString &caption, QWidget *&panel, QLabel *&label) {
        panel = new QWidget(tablesPage);
        panel->setObjectName(QString::fromLatin1(panelName));
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(caption, panel);
        auto *combo = new QComboBox(panel);
        combo->setObjectName(QString::fromLatin1(comboName));
        layout->addWidget(label);
        layout->addWidget(combo, 1);
        panel->hide();
        return combo;
    };
    CbCatalog = chooser("PaCombo1", "CbCatalog", QStringLiteral(" Katalog : "), PaCombo1, LaCombo1);
    CbSchema = chooser("PaCombo2", "CbSchema", QStringLiteral(" Schéma : "), PaCombo2, LaCombo2);
    auto *choice = new QHBoxLayout;
    choice->addWidget(PaCombo1, 1);
    choice->addWidget(PaCombo2, 1);
    auto *all = button(tablesPage, "SbSelect", QStringLiteral("V"));
    all->setToolTip(QStringLiteral("Vybrat vše"));
    auto *none = button(tablesPage, "SbUnselect", QStringLiteral("Z"));
    none->setToolTip(QStringLiteral("Zrušit výběr"));
    auto *invert = button(tablesPage, "SbInvert", QStringLiteral("I"));
    invert->setToolTip(QStringLiteral("Invertovat výběr"));
    choice->addWidget(all);
    choice->addWidget(none);
    choice->addWidget(invert);
    ClTables = new QListWidget(tablesPage);
    ClTables->setObjectName(QStringLiteral("ClTables"));
    ClTables->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tablesLayout->addLayout(choice);
    tablesLayout->addWidget(ClTables, 1);
    PageControl1->addTab(tablesPage, QStringLiteral("&Tabulky"));
    // 1 ticks the rows, 0 unticks them, 2 inverts them: a ticked row fails the second half of the
    // test and becomes unticked. Rows filtered out of the list are not touched, and Run.Schema
    // learns of the ticks only in copySelection.
    auto mark = [this](int how) {
        for (int i = 0; i < ClTables->count(); ++i) {
            QListWidgetItem *it = ClTables->item(i);
            const bool on = how == 1 || (how == 2 && it->checkState() != Qt::Checked);
            it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    };
    connect(all, &QPushButton::clicked, this, [mark] { mark(1); });
    connect(none, &QPushButton::clicked, this, [mark] { mark(0); });
    connect(invert, &QPushButton::clicked, this, [mark] { mark(2); });

    // Properties of the template.
    auto *props = new QWidget(PageControl1);
    auto *propsLayout = new QFormLayout(props);
    LaName = new QLabel(props);
    LaAuthor = new QLabel(props);
    LaCompany = new QLabel(props);
    LaVersion = new QLabel(props);
    LaCreated = new QLabel(props);
    LaModified = new QLabel(props);
    MePopis = new QPlainTextEdit(props);
    MePopis->setObjectName(QStringLiteral("MePopis"));
    MePopis->setReadOnly(true);
    propsLayout->addRow(QStringLiteral("Název šablony :"), LaName);
    propsLayout->addRow(QStringLiteral("Autor :"), LaAuthor);
    propsLayout->addRow(QStringLiteral("Firma :"), LaCompany);
    propsLayout->addRow(QStringLiteral("Verze :"), LaVersion);
    propsLayout->addRow(QStringLiteral("Datum vytvoření :"), LaCreated);
    propsLayout->addRow(QStringLiteral("Datum úpravy :"), LaModified);
    propsLayout->addRow(MePopis);
    PageControl1->addTab(props, QStringLiteral("&Vlastnosti"));

    // The right panel.
    auto *right = new QVBoxLayout;
    upperLayout->addLayout(right);
    CbConType = new QComboBox(upper);
    CbConType->setObjectName(QStringLiteral("CbConType"));
    CbTemplates = new QComboBox(upper);
    CbTemplates->setObjectName(QStringLiteral("CbTemplates"));
    CbTemplates->setEnabled(false);
    EdUser = new QLineEdit(upper);
    EdUser->setObjectName(QStringLiteral("EdUser"));
    EdPassword = new QLineEdit(upper);
    EdPassword->setObjectName(QStringLiteral("EdPassword"));
    EdPassword->setEchoMode(QLineEdit::Password);
    CbSavePwd = new QCheckBox(QStringLiteral("Ulož heslo"), upper);
    CbSavePwd->setObjectName(QStringLiteral("CbSavePwd"));
    CbSaveXML = new QCheckBox(QStringLiteral("Ulož XML"), upper);
    CbSaveXML->setObjectName(QStringLiteral("CbSaveXML"));
    // RunMain tests the box's visibility as well as its tick, so a user who cannot see it is never
    // asked for an XML file.
    CbSaveXML->setVisible(designHost().ExpertsOnly());
    BbSetUp = button(upper, "BbSetUp", QStringLiteral("&Nastavení připojení"));
    SbLogin = button(upper, "SbLogin", QStringLiteral("&Připojit"));
    SbRun = button(upper, "SbRun", QStringLiteral("&Spustit"));
    SbStop = button(upper, "SbStop", QStringLiteral("Pře&rušit"));
    SbLogout = button(upper, "SbLogout", QStringLiteral("&Odpojit"));
    SbHelp = button(upper, "SbHelp", QStringLiteral("&Help"));
    setProperty("HelpContext", 1110);
    // ShowHelp may be unset; the button is then disabled, and the handler tests again before
    // calling it.
    SbHelp->setEnabled(bool(dialogEntries().ShowHelp));
    connect(SbHelp, &QPushButton::clicked, this, [] {
        if (dialogEntries().ShowHelp)
            dialogEntries().ShowHelp(1110);
    });
    // Each label's "&" marks the key that reaches its field.
    auto labelled = [upper, right](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, upper);
        label->setBuddy(field);
        right->addWidget(label);
        right->addWidget(field);
    };
    labelled(QStringLiteral("Spustit s&kript:"), CbTemplates);
    labelled(QStringLiteral("Připojení př&es:"), CbConType);
    labelled(QStringLiteral("&Uživatelské jméno:"), EdUser);
    labelled(QStringLiteral("&Heslo:"), EdPassword);
    right->addWidget(CbSavePwd);
    right->addWidget(CbSaveXML);
    for (QPushButton *b : {BbSetUp, SbLogin, SbRun, SbStop, SbLogout, SbHelp})
        right->addWidget(b);
    right->addStretch();

    MeLog = new QPlainTextEdit(splitter);
    MeLog->setObjectName(QStringLiteral("MeLog"));
    MeLog->setReadOnly(true);

    // Without a secret store no password is saved, and the box says why.
    if (!secretStore().Available(&m_keyringWhy)) {
        // selectAlias and rememberAlias look at this enabled state too, so without a store no
        // password is filled in from an alias or put into one.
        CbSavePwd->setEnabled(false);
        CbSavePwd->setToolTip(m_keyringWhy);
    }

    connect(CbTemplates, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Log output processes events during a script run, so signals can arrive in the middle of
        // one; the template must not change under it.
        if (m_busy)
            return;
        // A template picked by hand starts with empty parameters, so values of an alias chosen
        // earlier do not reach the new connection. selectAlias blocks this signal, because it has
        // just filled Working.
        Working.SetLines({});
        applyTemplate(i >= 0 ? static_cast<TTemplate *>(CbTemplates->itemData(i).value<void *>()) : nullptr);
        PageControl1->setCurrentIndex(1);
    });
    // Fires for the user's choice and also when applyTemplate empties the combo; while
    // applyTemplate fills it the signal is blocked.
    connect(CbConType, &QComboBox::currentIndexChanged, this, [this] { applyKind(); });
    connect(CbCatalog, &QComboBox::currentIndexChanged, this, &Tf_RevEng::catalogChanged);
    connect(CbSchema, &QComboBox::currentIndexChanged, this, &Tf_RevEng::schemaChanged);
    connect(BbSetUp, &QPushButton::clicked, this, [this] {
        // There is no setup dialog until a connection kind is chosen.
        if (!m_setup)
            return;
        m_setup->Edit(Run.Schema.DatabaseId, EdUser->text(), EdPassword->text());
        // The edit may have set or removed a DAO workgroup file, which decides whether the login
        // fields apply; refresh reads the result, so it comes second.
        applyLoginFields();
        refresh();
    });
    connect(SbLogin, &QPushButton::clicked, this, &Tf_RevEng::Login);
    connect(SbRun, &QPushButton::clicked, this, &Tf_RevEng::RunMain);
    connect(SbStop, &QPushButton::clicked, this, &Tf_RevEng::Stop);
    connect(SbLogout, &QPushButton::clicked, this, &Tf_RevEng::Logout);

    // The order matters: fillAliasTree looks up template captions in CbTemplates, so the templates
    // are loaded first.
    loadTemplates();
    if (m_settings)
        Aliases.Load(*m_settings);
    else
        Aliases.Aliases = TAliasStore::Examples();
    fillAliasTree();
    refresh();
}

Tf_RevEng::~Tf_RevEng()
{
    if (m_connected) {
        try {
            // Closes the connection directly and does not run the template's Disconnect function
            // while the dialog is being destroyed.
            Run.Database.SetConnected(false);
        } catch (const EBrindleError &) {
            // The connection goes with the dialog whatever the server said.
        }
    }
    // The aliases are kept in the order the list shows them.
    std::vector<TRevEngAlias> ordered;
    for (int index : ElAliases->RowOrder())
        if (index >= 0 && index < int(Aliases.Aliases.size()))
            ordered.push_back(Aliases.Aliases[size_t(index)]);
    // Takes over the displayed order only when every alias was found in the tree. With a shorter
    // list the assignment would drop aliases, so the old order is kept instead.
    if (ordered.size() == Aliases.Aliases.size())
        Aliases.Aliases = std::move(ordered);
    QString error;
    // The message has no parent, because this dialog is already being destroyed.
    if (m_settings && !Aliases.Save(*m_settings, &error))
        QMessageBox::warning(nullptr, windowTitle(), error);
    setSchemaHost(m_previousHost);
}

void Tf_RevEng::log(const QString &line)
{
    MeLog->appendPlainText(line);
    // Long reading keeps the window alive, so that Stop can be pressed.
    QCoreApplication::processEvents();
}

void Tf_RevEng::loadTemplates()
{
    CbTemplates->clear();
    QList<TTemplate *> found;
    QStringList names;
    // Collects enabled main scripts of category 6. The custom definitions are walked first and a
    // name already met is skipped without regard to letter case, so a custom "Reader" hides a
    // system "READER".
    auto walk = [&](const TTemplateList &list) {
        for (int i = 0; i < list.Count(); ++i) {
            TTemplate *t = list.GetTemplate(i);
            if (!t->Enabled || !t->MainScript || t->Category != 6 || names.contains(t->Name(), Qt::CaseInsensitive))
                continue;
            names << t->Name();
            found << t;
        }
    };
    if (TCustomList_Sady *custom = documentSettings().CustomDefinitions())
        walk(custom->Templates);
    if (tlist_sady *system = documentSettings().Definitions())
        walk(system->Templates);
    std::sort(found.begin(), found.end(), [](TTemplate *a, TTemplate *b) {
        return QString::localeAwareCompare(a->Caption, b->Caption) < 0;
    });
    // Adding the first item makes it current and would apply that template at once. With the
    // signal blocked and the index set to -1, the dialog opens with no template chosen. The items
    // carry plain pointers to templates that the definition lists hold, so those lists must
    // outlive the dialog.
    const QSignalBlocker block(CbTemplates);
    for (TTemplate *t : found)
        CbTemplates->addItem(t->Caption.isEmpty() ? t->Name() : t->Caption, QVariant::fromValue(static_cast<void *>(t)));
    CbTemplates->setCurrentIndex(-1);
    CbTemplates->setEnabled(CbTemplates->count() > 0);
}

void Tf_RevEng::applyTemplate(TTemplate *t)
{
    // Applying the same template again would discard the variable values the user typed. A null
    // template passes through and resets everything; selectAlias sets m_template to null first
    // when it needs a full reload.
    if (t == m_template && t)
        return;
    m_template = t;
    Run.Template = t;
    // Zero stands for "not defined". The script is expected to set the number in DefineVariables,
    // and the test further down reports when it is still zero.
    Run.Schema.DatabaseId = 0;
    VariableEditor->Clear();  // the controls must not outlive their variables
    Run.Variables.List.Clear();
    // This signal is not blocked: emptying a filled combo runs applyKind with no current item,
    // which drops the old setup dialog and leaves "ConType" in Working as it was.
    CbConType->clear();
    // A zero date means none was recorded and gives an empty text rather than a day in 1899.
    const auto date = [](TDateTime value) { return value == 0 ? QString() : ShortDateText(DateTimeToQDateTime(value)); };
    LaName->setText(t ? t->Name() : QString());
    LaAuthor->setText(t ? t->Author : QString());
    LaCompany->setText(t ? t->Company : QString());
    LaVersion->setText(t ? t->Version : QString());
    LaCreated->setText(t ? date(t->Created) : QString());
    LaModified->setText(t ? date(t->Modified) : QString());
    MePopis->setPlainText(t ? t->Description : QString());
    if (!t)
        return;
    Run.ScriptText = t->Value.join(u'\n');
    // A template with language 0 runs no DefineVariables, so its database number stays 0.
    if (t->Language != 0) {
        Run.Translator.Clear();
        // The result is not tested: the script's effect is judged by the database number it
        // leaves, and the code below runs after a failure too.
        call(QStringLiteral("DefineVariables"));
        VariableEditor->BuildControls();
    }
    Run.Database.SetDatabaseId(Run.Schema.DatabaseId);
    // Bit k of the mask stands for connection kind k: a mask of 24, which is 8 + 16, offers kinds
    // 3 and 4. The kind is stored as item data because the row number differs from it as soon as a
    // lower kind is left out; here kind 3 sits in row 0.
    const quint16 mask = ConnectionKindsMask(Run.Schema.DatabaseId);
    if (Run.Schema.DatabaseId == 0)
        ShowErrorMessage(QStringLiteral("Ve funkci \"DefineVariables\" nebyla nalezena definice čísla databáze!"));
    // Unblocked, the first added item would run applyKind, which writes its kind to "ConType"
    // before the wanted value is read below.
    const QSignalBlocker block(CbConType);
    for (int kind = 0; kind < ConnectionKindCaptions().size(); ++kind)
        if (mask & (1u << kind))
            CbConType->addItem(ConnectionKindCaptions()[kind], kind);
    CbConType->setEnabled(CbConType->count() > 0);
    // A missing or unreadable "ConType" converts to 0, which is itself a valid kind, hence the
    // separate Has test. When the wanted kind is not offered the first row is taken, and applyKind
    // is then called once by hand.
    const int wanted = CbConType->findData(Working.Value(QStringLiteral("ConType")).toInt());
    CbConType->setCurrentIndex(Working.Has(QStringLiteral("ConType")) && wanted >= 0 ? wanted : 0);
    applyKind();
}

void Tf_RevEng::applyKind()
{
    const int kind = CbConType->currentIndex() >= 0 ? CbConType->currentData().toInt() : -1;
    // The old setup dialog is destroyed here and the new one gets Working itself, not a copy.
    // Working therefore has to live as long as m_setup, and an accepted edit shows up in the
    // parameters that Login sends.
    m_setup.reset(kind >= 0 ? CreateSetupDialog(kind, Run.Schema.DatabaseId, this, Working) : nullptr);
    if (kind >= 0)
        Working.SetValue(QStringLiteral("ConType"), QString::number(kind));
    // What this platform lacks is said before the user types a login.
    if (m_setup && !m_setup->LaNotice->text().isEmpty())
        log(m_setup->LaNotice->text());
    // refresh reads m_loginFields, so the login rule has to be worked out first.
    applyLoginFields();
    refresh();
}

void Tf_RevEng::applyLoginFields()
{
    // DAO asks for a workgroup login only when a workgroup file is set.
    m_loginFields = true;
    // qobject_cast gives null for other kinds and for a missing dialog, and the fields then stay
    // in use. For DAO without "SystemDb" the texts are also erased, so a login typed for another
    // kind is not sent along unseen.
    if (qobject_cast<Tf_ConSetUpDAO *>(m_setup.get())) {
        m_loginFields = !Working.Value(QStringLiteral("SystemDb")).isEmpty();
        if (!m_loginFields) {
            EdUser->clear();
            EdPassword->clear();
        }
    }
}

void Tf_RevEng::fillAliasTree()
{
    ElAliases->clear();
    for (int i = 0; i < int(Aliases.Aliases.size()); ++i) {
        const TRevEngAlias &a = Aliases.Aliases[size_t(i)];
        QString templateCaption;
        for (int t = 0; t < CbTemplates->count(); ++t) {
            auto *tpl = static_cast<TTemplate *>(CbTemplates->itemData(t).value<void *>());
            // Templates are matched by GUID without letter case, as rememberAlias stores it in
            // upper case. With no match the caption stays empty, but the alias is still listed.
            if (tpl->GUID().toString().compare(a.Params.Value(QStringLiteral("Template")), Qt::CaseInsensitive) == 0)
                templateCaption = CbTemplates->itemText(t);
        }
        // value() returns an empty caption for a kind outside the list, so a damaged parameter
        // cannot read past its end.
        const int kind = a.Params.Value(QStringLiteral("ConType")).toInt();
        // The eight texts follow the order of the header labels. The index i travels with the row
        // and comes back in the tree's signals and in RowOrder, so it has to be the position in
        // Aliases.Aliases. The last-login column has an empty text here; its number is passed
        // separately.
        ElAliases->AddRow(i,
                          {a.Name(), templateCaption, a.Params.Value(QStringLiteral("User")),
                           a.SavePwd ? QString() : QStringLiteral("F"), ConnectionKindCaptions().value(kind), QString(),
                           a.Favorite ? QString() : QStringLiteral("F"),
                           a.Params.Value(QStringLiteral("ConString")) + a.Params.Value(QStringLiteral("AdoConString"))},
                          a.SavePwd, a.LastConnect, a.Favorite);
    }
}

void Tf_RevEng::selectAlias(int row)
{
    if (row < 0 || row >= int(Aliases.Aliases.size()))
        return;
    m_alias = row;
    const TRevEngAlias &a = Aliases.Aliases[size_t(row)];
    // Works on a copy: changes made in the setup dialog or the login fields reach the stored alias
    // only through rememberAlias.
    Working = a.Params;
    int found = -1;
    for (int t = 0; t < CbTemplates->count(); ++t) {
        auto *tpl = static_cast<TTemplate *>(CbTemplates->itemData(t).value<void *>());
        if (tpl->GUID().toString().compare(a.Params.Value(QStringLiteral("Template")), Qt::CaseInsensitive) == 0)
            found = t;
    }
    {
        // The combo's handler would empty the parameters just copied into Working.
        const QSignalBlocker block(CbTemplates);
        CbTemplates->setCurrentIndex(found);
    }
    // Forces applyTemplate to run in full even when the alias uses the template already shown;
    // otherwise the previous alias's variables and kind would stay.
    m_template = nullptr;
    applyTemplate(found >= 0 ? static_cast<TTemplate *>(CbTemplates->itemData(found).value<void *>()) : nullptr);
    // The values the alias kept from its last run, matched to the
    // template's variables by name, trimmed and without letter case.
    bool restored = false;
    // Has to follow applyTemplate, whose DefineVariables call builds the list anew. A stored "
    // Owner " matches a variable "OWNER"; a stored name without a counterpart is passed over.
    for (const auto &[name, value] : a.Variables)
        for (int i = 0; i < Run.Variables.List.Count(); ++i) {
            TTemplateVariable *v = Run.Variables.List.Item(i);
            if (v->Name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
                v->Value = templatevars::FromStoredText(*v, value);
                restored = true;
            }
        }
    // applyTemplate built the controls from the default values, so they are built again to show
    // the restored ones.
    if (restored)
        VariableEditor->BuildControls();
    EdUser->setText(a.Params.Value(QStringLiteral("User")));
    // Set before the password, which is filled in only when this box ends up ticked.
    CbSavePwd->setChecked(a.SavePwd && CbSavePwd->isEnabled());
    EdPassword->setText(CbSavePwd->isChecked() ? a.Params.Value(QStringLiteral("Password")) : QString());
}

// Called after a successful login. Updates the chosen alias when the connection is still the same
// one, and otherwise adds a new alias, so trying another database or user does not overwrite a
// saved entry.
void Tf_RevEng::rememberAlias()
{
    Working.SetValue(QStringLiteral("Template"), m_template ? m_template->GUID().toString().toUpper() : QString());
    Working.SetValue(QStringLiteral("User"), EdUser->text());
    const bool savePwd = CbSavePwd->isEnabled() && CbSavePwd->isChecked();
    Working.SetValue(QStringLiteral("SavePwd"), savePwd ? QStringLiteral("-1") : QStringLiteral("0"));
    Working.SetValue(QStringLiteral("Password"), savePwd ? EdPassword->text() : QString());
    // Differences in these names do not make another connection: with a new password, say, the
    // alias is updated rather than duplicated.
    static const QStringList ignored = {QStringLiteral("Name"), QStringLiteral("Password"), QStringLiteral("SavePwd"),
                                        QStringLiteral("Favorite"), QStringLiteral("LastConnect"), QStringLiteral("SecretId")};
    bool same = m_alias >= 0;
    if (same) {
        const TConnectionParams &mine = Aliases.Aliases[size_t(m_alias)].Params;
        // Looks at the names present in Working; a name found in the alias alone does not count as
        // a difference. If the alias has User=app and the user typed "report", same becomes false.
        for (const QString &line : Working.Lines()) {
            const QString name = line.section(u'=', 0, 0);
            if (!ignored.contains(name, Qt::CaseInsensitive) && mine.Value(name) != Working.Value(name))
                same = false;
        }
    }
    if (!same) {
        TRevEngAlias alias;
        alias.Params = Working;
        // The copied parameters still carry the secret identifier of the alias they came from;
        // emptying it keeps the two aliases from sharing one entry.
        alias.Params.SetValue(QStringLiteral("SecretId"), QString());
        // For user "report" and a template shown as "Reader" the new alias is called
        // "report@Reader".
        alias.Params.SetValue(QStringLiteral("Name"), EdUser->text() + u'@' + CbTemplates->currentText());
        Aliases.Aliases.push_back(alias);
        m_alias = int(Aliases.Aliases.size()) - 1;
    } else {
        TRevEngAlias &alias = Aliases.Aliases[size_t(m_alias)];
        // The name is skipped because Working holds the one from the moment of selection, and the
        // user may have renamed the alias in the tree since. Each line is split at its first "="
        // only: "ConString=A=1;B=2" gives the value "A=1;B=2".
        for (const QString &line : Working.Lines())
            if (line.section(u'=', 0, 0).compare(QStringLiteral("Name"), Qt::CaseInsensitive) != 0)
                alias.Params.SetValue(line.section(u'=', 0, 0), line.section(u'=', 1));
        // Cleared explicitly, so the old password goes even if Working lists no line for an empty
        // value.
        if (!savePwd)
            alias.Params.SetValue(QStringLiteral("Password"), QString());
    }
    // Taken only now, because the push_back above may move the vector's elements and invalidate
    // earlier references.
    TRevEngAlias &alias = Aliases.Aliases[size_t(m_alias)];
    alias.SavePwd = savePwd;
    alias.LastConnect = nowDays();
    fillAliasTree();
}

// The one way the dialog runs a script function. Callers must be prepared for events handled
// during the run, since log output processes them; m_busy is what keeps the other actions out
// meanwhile.
bool Tf_RevEng::call(const QString &function)
{
    // DefineVariables creates the variables, so it starts from an empty list and there is nothing
    // to read from the controls. For other functions the typed values are moved into the list
    // first, so the script sees what is on screen.
    if (function == QLatin1String("DefineVariables"))
        Run.Variables.List.Clear();
    else
        VariableEditor->ReadValues();
    m_busy = true;
    refresh();
    const bool ok = Run.Call(function);
    m_busy = false;
    refresh();
    // Set by closeEvent when the user agreed to stop. The rejection is queued, so the caller of
    // this method finishes before the dialog closes.
    if (m_closeAfterRun)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    return ok;
}

void Tf_RevEng::fillChoosers()
{
    // Filling the combos would otherwise run catalogChanged and schemaChanged on half-filled
    // lists, and the latter can start a script call.
    const QSignalBlocker blockCatalog(CbCatalog), blockSchema(CbSchema);
    CbCatalog->clear();
    CbSchema->clear();
    const TBRAO_Connection &db = Run.Database;
    QStringList catalogs, schemas;
    // A script that handles combo changes supplies the values itself. Otherwise they are gathered
    // from the tables already read, each distinct name once and empty ones left out.
    if (db.EnableOnComboChange) {
        catalogs = db.Combo1Values;
        schemas = db.Combo2Values;
    } else {
        for (int i = 0; i < Run.Schema.CountTables(); ++i) {
            const TSchemaTables *t = Run.Schema.Table(i);
            if (!t->TableCatalog.isEmpty() && !catalogs.contains(t->TableCatalog))
                catalogs << t->TableCatalog;
            if (!t->TableSchema.isEmpty() && !schemas.contains(t->TableSchema))
                schemas << t->TableSchema;
        }
    }
    // Sorting changes the order against the script's own lists, so a combo row must never be used
    // as an index into Combo1Values or Combo2Values.
    const auto byText = [](const QString &a, const QString &b) { return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0; };
    std::sort(catalogs.begin(), catalogs.end(), byText);
    std::sort(schemas.begin(), schemas.end(), byText);
    CbCatalog->addItems(catalogs);
    CbSchema->addItems(schemas);
    struct Chooser
    {
        QWidget *Panel;
        QLabel *Label;
        QComboBox *Combo;
        const QString &Name;
        const QStringList &Values;
        int Selected;
    };
    const Chooser choosers[] = {{PaCombo1, LaCombo1, CbCatalog, db.Combo1Name, db.Combo1Values, db.Combo1Selected},
                                {PaCombo2, LaCombo2, CbSchema, db.Combo2Name, db.Combo2Values, db.Combo2Selected}};
    for (const Chooser &c : choosers) {
        // A name given by the script shows the panel even when there are no values yet.
        const bool shown = c.Combo->count() > 0 || !c.Name.isEmpty();
        c.Panel->setVisible(shown);
        if (!shown)
            continue;
        if (!c.Name.isEmpty())
            c.Label->setText(u' ' + c.Name + QStringLiteral(" : "));
        if (db.EnableOnComboChange) {
            c.Combo->insertItem(0, QStringLiteral("Všechny načtené položky"));
            // Selected is an index into the script's unsorted values, so it is translated through
            // the text. For values "SYS", "APP" and index 0 the text is "SYS"; the combo shows the
            // "all" row, then "APP" and "SYS", and row 2 is chosen. An index out of range falls
            // back to row 0.
            const int selected = c.Selected >= 0 && c.Selected < c.Values.size() ? c.Combo->findText(c.Values[c.Selected]) : -1;
            c.Combo->setCurrentIndex(selected >= 0 ? selected : 0);
        } else {
            c.Combo->insertItem(0, QStringLiteral("Všechny"));
            c.Combo->setCurrentIndex(0);
        }
    }
}

void Tf_RevEng::fillTables()
{
    ClTables->clear();
    // A chooser with an entry other than the first chosen shows only the
    // tables of that catalog or schema; one with none chosen, those with none.
    auto filter = [](const QComboBox *combo, const QString &value) {
        // An empty combo or its first row, "all", lets every table through.
        if (combo->count() == 0 || combo->currentIndex() == 0)
            return true;
        return value == (combo->currentIndex() > 0 ? combo->currentText() : QString());
    };
    for (int i = 0; i < Run.Schema.CountTables(); ++i) {
        const TSchemaTables *t = Run.Schema.Table(i);
        if (!filter(CbCatalog, t->TableCatalog) || !filter(CbSchema, t->TableSchema))
            continue;
        QString line;
        // Empty parts are left out together with their dot: a table ORDERS in schema APP without a
        // catalog reads "APP.ORDERS".
        if (!t->TableCatalog.isEmpty())
            line += t->TableCatalog + u'.';
        if (!t->TableSchema.isEmpty())
            line += t->TableSchema + u'.';
        line += t->TableName;
        auto *item = new QListWidgetItem(line, ClTables);
        // Filtering makes rows and table numbers differ: when table 1 of three is hidden, row 1
        // carries the number 2. copySelection finds the table by this value.
        item->setData(Qt::UserRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(t->Selected ? Qt::Checked : Qt::Unchecked);
    }
    refresh();
}

// Moves the ticks into Run.Schema. It must run before fillTables, which clears the list and draws
// the ticks from the schema again, and before Main, which needs the user's final choice.
void Tf_RevEng::copySelection()
{
    // Tables the list does not show keep their marks.
    for (int row = 0; row < ClTables->count(); ++row) {
        const QListWidgetItem *item = ClTables->item(row);
        const int i = item->data(Qt::UserRole).toInt();
        if (i >= 0 && i < Run.Schema.CountTables())
            Run.Schema.Table(i)->Selected = item->checkState() == Qt::Checked;
    }
}

void Tf_RevEng::catalogChanged()
{
    // Saves the ticks before the list is rebuilt under the new filter.
    copySelection();
    // Turns the combo row into an index of the script's list, -1 for the "all" row. With values
    // "SYS", "APP" and the row "APP" chosen the result is 1. Unlike a schema change, this runs no
    // script function.
    if (Run.Database.EnableOnComboChange)
        Run.Database.Combo1Selected = CbCatalog->currentIndex() > 0 ? int(Run.Database.Combo1Values.indexOf(CbCatalog->currentText())) : -1;
    fillTables();
}

void Tf_RevEng::schemaChanged()
{
    copySelection();
    if (Run.Database.EnableOnComboChange) {
        const QString value = CbSchema->currentIndex() > 0 ? CbSchema->currentText() : QString();
        // The selection is handed over before the call below, so OnCombo2Change finds the new
        // value in the connection.
        Run.Database.Combo2Selected = value.isEmpty() ? -1 : int(Run.Database.Combo2Values.indexOf(value));
        // A value's tables are loaded the first time it is chosen after a login.
        if (!value.isEmpty() && !m_loadedSchemas.contains(value) && m_connected) {
            // Keeps the user from picking another schema while this one loads.
            CbSchema->setEnabled(false);
            const bool ok = call(QStringLiteral("OnCombo2Change"));
            // Only a load that succeeded is remembered, so choosing the value again after a
            // failure or a stop repeats the attempt.
            if (ok)
                m_loadedSchemas << value;
            CbSchema->setEnabled(true);
            // Disabling took the keyboard focus away from the combo; it is given back so the user
            // can go on browsing with the keys.
            CbSchema->setFocus();
        }
    }
    // Comes after the load, so that tables just read appear under the new filter.
    fillTables();
}

void Tf_RevEng::Login()
{
    if (m_busy || !m_template)
        return;
    // Clears what the previous session left, since the Connect function may fill the combo values
    // again and the loaded schemas belong to the old connection.
    ClTables->clear();
    Run.Database.ClearCombos();
    m_loadedSchemas.clear();
    log(QStringLiteral("Připojuji se k databázi (%1)").arg(TimeText(ModelClock())));
    // The setup dialog's lines and the dialog's own travel together; the
    // password goes to the connection only.
    TConnectionParams params = Working;
    // Done on the copy; Working is not altered by a login attempt.
    params.SetValue(QStringLiteral("Password"), QString());
    bool ok = false;
    try {
        Run.Database.SetParams(params.Lines());
        Run.Database.SetConnectionType(CbConType->currentData().toInt());
        Run.Database.SetUserName(EdUser->text());
        Run.Database.SetPassword(EdPassword->text());
        // Success takes both: the function ran to its end and the connection is really open. A
        // script that ends well without connecting counts as a failed login.
        ok = call(QStringLiteral("Connect")) && Run.Database.Connected();
    } catch (const EBrindleError &e) {
        // The server's text may repeat the password, so the message goes through Masked before it
        // is logged.
        log(Run.Database.Masked(e.message()));
    }
    if (!ok) {
        // A template that connected and then failed leaves nothing open.
        if (Run.Database.Connected()) {
            // The login is already reported as failed, so a further error on closing adds nothing
            // and is dropped.
            try {
                Run.Database.SetConnected(false);
            } catch (const EBrindleError &) {
            }
        }
        m_connected = false;
        log(QStringLiteral("Připojení se nezdařilo"));
        refresh();
        return;
    }
    // Set before the choosers are handled, because schemaChanged loads a schema's tables only
    // while this is true.
    m_connected = true;
    PageControl1->setCurrentIndex(2);
    log(QStringLiteral("Připojeno k databázi (%1)").arg(TimeText(ModelClock())));
    // fillTables filters by the combos, so they have to be filled first.
    fillChoosers();
    const TBRAO_Connection &db = Run.Database;
    // Without a preselected value a plain fill is enough. With one, the change handlers are run so
    // that the tables of that value are loaded and shown.
    if (!db.EnableOnComboChange || (db.Combo1Selected < 0 && db.Combo2Selected < 0)) {
        fillTables();
    } else {
        if (db.Combo1Selected >= 0) {
            const int i = CbCatalog->findText(db.Combo1Values.value(db.Combo1Selected));
            if (i >= 0) {
                // The signal is blocked and the handler called by hand, so it runs exactly once.
                // fillChoosers has usually chosen this row already, and setting it again would
                // send no signal at all.
                const QSignalBlocker block(CbCatalog);
                CbCatalog->setCurrentIndex(i);
            }
            catalogChanged();
        }
        if (db.Combo2Selected >= 0) {
            const int i = CbSchema->findText(db.Combo2Values.value(db.Combo2Selected));
            if (i >= 0) {
                const QSignalBlocker block(CbSchema);
                CbSchema->setCurrentIndex(i);
            }
            schemaChanged();
        }
    }
    // Reached only after a successful login, so failed attempts leave no alias behind.
    rememberAlias();
    refresh();
}

void Tf_RevEng::RunMain()
{
    if (m_busy || !m_connected)
        return;
    // The script reads the marks from Run.Schema, so the ticks on screen are copied there first.
    copySelection();
    if (!call(QStringLiteral("Main")))
        return;  // logged; no variables stored, no file written
    if (m_alias >= 0) {
        // The values are stored as name and text pairs after a successful run; selectAlias turns
        // them back with FromStoredText. The list is cleared first, so variables the template no
        // longer has disappear.
        TRevEngAlias &alias = Aliases.Aliases[size_t(m_alias)];
        alias.Variables.clear();
        for (int i = 0; i < Run.Variables.List.Count(); ++i) {
            const TTemplateVariable *v = Run.Variables.List.Item(i);
            alias.Variables.append({v->Name, templatevars::StoredText(*v)});
        }
    }
    if (CbSaveXML->isVisible() && CbSaveXML->isChecked()) {
        const QString file = QFileDialog::getSaveFileName(this, QString(), QStringLiteral("Report.xml"),
                                                          QStringLiteral("Xml soubor (*.xml);;Jakýkoliv soubor (*)"));
        // An empty name means the user cancelled; the run itself still counts as done.
        if (!file.isEmpty()) {
            try {
                Run.Schema.SaveXmlFile(file);
            } catch (const EBrindleError &e) {
                QMessageBox::warning(this, windowTitle(), e.message());
            }
        }
    }
    // Logout closes the dialog when this box is ticked and the disconnection succeeded.
    if (CbClose->isChecked())
        Logout();
}

void Tf_RevEng::Logout()
{
    if (m_busy || !m_connected)
        return;
    log(QStringLiteral("Odpojuji se od databáze (%1)").arg(TimeText(ModelClock())));
    // Stays false unless the connection is known to be closed: a Disconnect function that ends
    // well but leaves it open is a failure too.
    bool ok = false;
    try {
        // A template without "Disconnect" leaves the closing to the dialog.
        if (Run.HasFunction(QStringLiteral("Disconnect")))
            ok = call(QStringLiteral("Disconnect")) && !Run.Database.Connected();
        else {
            Run.Database.SetConnected(false);
            ok = true;
        }
    } catch (const EBrindleError &e) {
        log(Run.Database.Masked(e.message()));
    }
    // m_connected stays true here, so the user can try again, and the destructor still closes the
    // connection if the dialog goes first.
    if (!ok) {
        log(QStringLiteral("Odpojení od databáze se nezdařilo"));
        refresh();
        return;
    }
    m_connected = false;
    log(QStringLiteral("Odpojeno od databáze (%1)").arg(TimeText(ModelClock())));
    ClTables->clear();
    {
        // The schema still holds its tables. Without the blockers, clearing a combo would run a
        // change handler and fillTables would list them again.
        const QSignalBlocker blockCatalog(CbCatalog), blockSchema(CbSchema);
        CbCatalog->clear();
        CbSchema->clear();
    }
    PaCombo1->hide();
    PaCombo2->hide();
    PageControl1->setCurrentIndex(0);
    refresh();
    // Queued because Logout may have been called from RunMain, which has to return before the
    // dialog ends.
    if (CbClose->isChecked())
        QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
}

// Only asks for the stop; call returns later, when the script has reacted, and resets the controls
// then.
void Tf_RevEng::Stop()
{
    if (m_busy)
        Run.RequestStop();
}

void Tf_RevEng::closeEvent(QCloseEvent *event)
{
    // A running step is stopped only when the user says so; the dialog
    // closes when it has ended.
    if (m_busy) {
        // Ignored before the question is put, so the dialog stays open whatever the answer. A Yes
        // sets the flag that call tests when the step has ended.
        event->ignore();
        if (userPrompt().ask(QStringLiteral("Právě běží reverse engineering !!!\r\nMám přesto ukončit dialog ?"), IUserPrompt::YesNoCancel,
                             IUserPrompt::Warning) == IUserPrompt::Yes) {
            m_closeAfterRun = true;
            Run.RequestStop();
        }
        return;
    }
    QDialog::closeEvent(event);
}

// Derives every control's state from m_busy, m_connected and the filled lists, so it has to be
// called after any of these change. Everything that defines the connection needs idle; running and
// logging out need a connection with nothing running.
void Tf_RevEng::refresh()
{
    const bool idle = !m_busy && !m_connected;
    const bool templates = CbTemplates->count() > 0;
    const bool kinds = CbConType->count() > 0;
    ElAliases->setEnabled(idle);
    CbTemplates->setEnabled(idle && templates);
    CbConType->setEnabled(idle && templates && kinds);
    // m_loginFields is false for DAO without a workgroup file, where a login has no meaning.
    EdUser->setEnabled(idle && templates && kinds && m_loginFields);
    EdPassword->setEnabled(idle && templates && kinds && m_loginFields);
    // Database 110 has no settings to edit, so the button stays off even though a setup dialog may
    // exist.
    BbSetUp->setEnabled(idle && templates && kinds && m_setup != nullptr && Run.Schema.DatabaseId != 110);
    SbLogin->setEnabled(idle && m_template != nullptr && kinds);
    SbRun->setEnabled(!m_busy && m_connected);
    SbLogout->setEnabled(!m_busy && m_connected);
    SbStop->setEnabled(m_busy);
    // The table controls while there is something to choose and nothing runs.
    const bool tables = !m_busy && m_connected && (ClTables->count() > 0 || PaCombo1->isVisibleTo(this) || PaCombo2->isVisibleTo(this));
    for (QWidget *w : {static_cast<QWidget *>(ClTables), static_cast<QWidget *>(CbCatalog), static_cast<QWidget *>(CbSchema)})
        w->setEnabled(tables);
    // The constructor keeps these buttons in local variables, so they are found by object name.
    // They also need rows to act on, while the combos stay usable with an empty list so that the
    // filter can be changed back.
    for (const char *name : {"SbSelect", "SbUnselect", "SbInvert"})
        if (auto *b = findChild<QPushButton *>(QString::fromLatin1(name)))
            b->setEnabled(tables && ClTables->count() > 0);
    SbHelp->setEnabled(idle && bool(dialogEntries().ShowHelp));
}

TModel *Tf_RevEng::AdoptModel(std::unique_ptr<TModel> model, bool autoLayout)
{
    // The dialog's parent becomes the owner, so the model's window does not disappear with this
    // dialog.
    TWindowSchemaHost windows(parentWidget());
    return windows.AdoptModel(std::move(model), autoLayout);
}

QString Tf_RevEng::AskErrorFileName()
{
    // Here the dialog itself is the owner, so the file chooser opens above it.
    return TWindowSchemaHost(this).AskErrorFileName();
}

TModel *TWindowSchemaHost::AdoptModel(std::unique_ptr<TModel> model, bool autoLayout)
{
    // ShowModelWindow takes the model over, so the pointer is saved first. It is used afterwards
    // only when a window came back.
    TModel *raw = model.get();
    if (TListModels *open = designHost().OpenModels()) {
        raw->OpenModels = open;
        // The model joins the open models before its window is created, so the window finds it
        // registered.
        open->Add(raw);
    }
    tf_design *window = ShowModelWindow(m_owner, model);
    if (!window)
        return nullptr;  // the window refused it and freed it
    // A model read from a database has no positions of its own: the grid
    // layout places related tables together, its cells sized by the boxes
    // the window has just drawn.
    if (autoLayout)
        if (const TSubmodel *mainView = raw->Submodels.FindById(0)) {
            TAutoLayout layout;
            tgraphcontext2 *context = window->Context();
            // The callbacks are set before LoadModel, which may already ask for sizes. An entity
            // without a shape gets an invalid QSize instead of a made-up one.
            layout.BoxSize = [context](const TEntity &e) {
                TGREntity *shape = context->FindEntityShape(e.ID());
                return shape ? QSize(shape->GetBounds().Width(), shape->GetBounds().Height()) : QSize();
            };
            layout.NameWidth = [context](const TRelace &r) { return context->TextWidth(r.Name()); };
            layout.LoadModel(*raw, *mainView);
            layout.Execute();
            // Execute works out the placement; this step then rebuilds the diagram from it, so the
            // three calls must keep their order.
            TAutoLayout::RebuildDiagram(*raw);
        }
    // Made active only after the layout. The returned pointer gives no ownership.
    designHost().SetActiveModel(raw);
    return raw;
}

QString TWindowSchemaHost::AskErrorFileName()
{
    // Returns an empty string when the user cancels.
    return QFileDialog::getSaveFileName(m_owner, QString(), QStringLiteral("error.xml"), QStringLiteral("XML soubor (*.xml)"));
}

void ShowReverseEngineering(QWidget *owner, QSettings *settings)
{
    // Lives on the stack: when exec returns, the destructor saves the aliases, closes a connection
    // still open and restores the previous schema host.
    Tf_RevEng dialog(owner, settings);
    dialog.exec();
}
