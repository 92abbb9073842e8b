/*
 * Builds the tabbed settings dialog and moves values between its controls and the global settings
 * object. The build methods record plain settings as pairs of a control and a pointer to a TGlobal
 * member, in one list per kind of control; LoadFromSettings and StoreToSettings walk these lists.
 * Values that need a conversion, a file switch or a font are handled one by one in both methods.
 * All pages must be built before loading, which uses their controls without a check. Bound values
 * reach the settings only on OK, while custom colours are saved as soon as a colour dialog changes
 * them. A small second dialog edits two template switches.
 */
#include "config.h"

#include "colorchoice.h"
#include "datamodul.h"

#include "shell/glob.h"
#include "shell/langlist.h"
#include "shell/settingstables.h"

#include "diagram/ui/designhost.h"
#include "editors/ui/colorpanel.h"
#include "editors/ui/settings_pages.h"
#include "model/errors.h"
#include "model/prompt.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Gives the caption of a font button, for example "Sans, 10, tučné, kurzíva" for a bold italic
// font of 10 points.
QString fontText(const QFont &font)
{
    QString text = QStringLiteral("%1, %2").arg(font.family()).arg(font.pointSize());
    if (font.bold())
        text += QStringLiteral(", tučné");
    if (font.italic())
        text += QStringLiteral(", kurzíva");
    return text;
}

QFont makeFont(const QString &name, int size, bool bold, bool italic)
{
    QFont f(name);
    // QFont does not accept a point size of zero or less, so such a stored size becomes 8. Since
    // OK writes the size back from the font, a stored 0 turns into 8 in the settings too.
    f.setPointSize(size > 0 ? size : 8);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The scroll area takes ownership of the page, which is why the build methods create their pages
// without a parent. Being resizable, the area stretches a small page to its own size and scrolls
// only when the page needs more room than the tab offers.
QWidget *scrolled(QTabWidget *tabs, QWidget *page, const QString &caption)
{
    auto *area = new QScrollArea(tabs);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    tabs->addTab(area, caption);
    return page;
}

} // namespace

Tf_config::Tf_config(QWidget *parent) : TForm_predek(parent, QStringLiteral("editorconfig")), m_g(GlobalSettings())
{
    setObjectName(QStringLiteral("f_config"));
    setWindowTitle(QStringLiteral("Nastavení"));
    HelpContext = 508;
    // The three Choose hooks are members, so the way a file, font or colour is asked for can be
    // replaced without touching the code that uses the answer. The number is the one browse()
    // receives: 1 to 8 for the rows of the folders page, from the top, and 9 for the external
    // editor. An empty result means that nothing was chosen.
    ChooseFile = [this](int which, const QString &current) -> QString {
        switch (which) {
        case 1:
        case 7:
        case 8: return QFileDialog::getExistingDirectory(this, QString(), current);
        case 2:
            return QFileDialog::getOpenFileName(this, QString(), current,
                                                QStringLiteral("Definicni soubor (*.ts2);;Vsechny soubory (*)"));
        case 3: {
            QFileDialog d(this, QStringLiteral("Ukládat script jako"), current,
                          QStringLiteral("SQL  (*.sql *.ddl);;All (*)"));
            // Save mode lets the user name a script that does not exist yet. The suffix is added
            // when none is typed, so "model" becomes "model.sql".
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setDefaultSuffix(QStringLiteral("sql"));
            return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
        }
        case 4:
            return QFileDialog::getOpenFileName(this, QString(), current,
                                                QStringLiteral("Soubory galerie (*.dg2);;Všechny soubory (*)"));
        case 5:
            return QFileDialog::getOpenFileName(
                this, QString(), current, QStringLiteral("Uživatelské definiční soubory (*.tu2);;Všechny soubory (*)"));
        case 6:
            return QFileDialog::getOpenFileName(this, QString(), current,
                                                QStringLiteral("HTML (*.htm *.html);;Všechny soubory (*)"));
        case 9:
            return QFileDialog::getOpenFileName(this, QString(), current,
                                                QStringLiteral("Spustitelne soubory (*);;Vsechy soubory (*)"));
        default: return QString();
        }
    };
    // The font is both the starting choice and the result. It is overwritten only when the dialog
    // is confirmed, so the caller's value survives a cancel.
    ChooseFont = [this](QFont &font, bool trueTypeOnly) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, this, QString(),
                                                  trueTypeOnly ? QFontDialog::ScalableFonts : QFontDialog::FontDialogOptions());
        if (ok)
            font = chosen;
        return ok;
    };
    ChooseColor = [this](const QColor &initial) { return QColorDialog::getColor(initial, this); };

    auto *root = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);
    RememberActivePage(PageControl1);
    root->addWidget(PageControl1, 1);
    // The order of these calls is the order of the tabs. It also fixes the order of SpeedButtons:
    // buildFolders adds its eight buttons first, then buildEditor adds the ninth, so button n
    // stands at index n - 1.
    buildGeneral();
    buildDisplay();
    buildFolders();
    buildEditor();
    buildSynchronisation();
    buildIntegrity();
    buildVersions();
    buildScripting();
    buildFonts();
    addRegisteredPages();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    AddDialogButtons(buttons, b_ok, b_cancel, b_help);
    root->addLayout(buttons);
    connect(b_ok, &QPushButton::clicked, this, &Tf_config::b_okClick);
    // Comes last, because it writes into the controls of all the pages above. The registered pages
    // are not covered by it; they were loaded when they were added.
    LoadFromSettings();
}

Tf_config::~Tf_config() = default;

// The panel starts as a child of the dialog, and callers move it to their page afterwards. The
// last argument says what the panel edits: its own colour when false, the colour of its caption
// when true. The caller must put the panel in the matching list, m_colors or m_fontColors, because
// each list is read and written through a different pair of TColorPanel methods.
TColorPanel *Tf_config::colorPanel(const char *name, const QString &caption, bool fontColour)
{
    auto *panel = new TColorPanel(this);
    panel->setObjectName(QString::fromLatin1(name));
    panel->Caption = caption;
    panel->ConfigureFonts = fontColour;
    panel->setMinimumSize(140, 24);
    // Every colour dialog of the program shares the user's custom colours:
    // a confirmed dialog saves them at once, whatever the settings dialog's
    // outcome.
    connect(panel, &TColorPanel::OnBeforeExecute, this, [this] { LoadCustomColors(m_g.CustomColors); });
    connect(panel, &TColorPanel::OnAfterExecute, this, [this] {
        const QString text = CustomColorsText();
        // The handler before the dialog loaded this same text into the colour dialogs, so a
        // difference means the user changed a custom colour. Comparing first avoids writing the
        // settings after each use of a panel.
        if (text != m_g.CustomColors) {
            m_g.CustomColors = text;
            m_g.SaveSettings(false);
        }
    });
    return panel;
}

void Tf_config::buildGeneral()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    // One row is enough to add a switch: the object name, the caption and the TGlobal member.
    // Pushing the pair into m_checks makes both loading and storing cover it. Captions contain
    // Czech letters and are therefore read as UTF-8, while the object names are plain Latin text.
    const std::tuple<const char *, const char *, bool TGlobal::*> checks[] = {
        {"ch_delphistyle", "Přepínat na ukazov. po položení obj.", &TGlobal::DelphiStyle},
        {"ch_pagevisible", "Viditelné ohraničení stránek", &TGlobal::PageVisible},
        {"ch_printcolor", "Tisknout barevně", &TGlobal::PrintColor},
        {"ch_showhint", "Zobrazit hinty", &TGlobal::ShowHint},
        {"ch_SaveDesktop", "Ukládat rozdělanou práci", &TGlobal::SaveDesktop},
        {"ch_SavePrintConfig", "Ukládat nastavení tiskárny", &TGlobal::PrinterSave},
        {"ch_TipOfTheDay", "Zobrazit tipy po startu", &TGlobal::TipOfTheDay},
        {"ch_DFDDefaultMinispecifikace", "DFD v procesu implicitne minispecifikace", &TGlobal::DFDDefaultMinispec},
        {"ch_ConfirmAutoLayout", "Potvrdit autolayout", &TGlobal::ConfirmAutoLayout},
        {"ch_lockfiles", "Uzamykat modely", &TGlobal::LockFiles},
        {"ch_altertemplatefiles", "Načítat dodatečné databázové šablony", &TGlobal::AlterDefFiles},
        {"ch_oneinstance", "Pouze jedna instance programu", &TGlobal::OneInstance},
        {"ch_backup", "Vytvářet záložní soubory", &TGlobal::Backup},
    };
    // The lambdas below capture this counter by reference and advance it, so the order of the
    // calls is the order of the rows on the page.
    int row = 0;
    for (const auto &[name, caption, field] : checks) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), page);
        box->setObjectName(QString::fromLatin1(name));
        layout->addWidget(box, row++, 0, 1, 2);
        m_checks.push_back({box, field});
    }
    auto spin = [&](const char *name, const char *caption, int low, int high, int TGlobal::*field) {
        auto *s = new QSpinBox(page);
        s->setObjectName(QString::fromLatin1(name));
        // QSpinBox moves a value outside the range to the nearest limit. With the range 1 to 20, a
        // stored 0 is shown as 1, and OK then writes 1 to the settings.
        s->setRange(low, high);
        layout->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
        layout->addWidget(s, row++, 1);
        m_spins.push_back({s, field});
    };
    spin("e_scroll", "Rychlost scrollu", 1, 20, &TGlobal::DScroll);
    spin("e_maxrecentmenu", "Maximální počet položek\nv menu \"Otevřít opět\"", 2, 20, &TGlobal::MaxRecentMenu);
    auto edit = [&](const char *name, const QString &caption, QString TGlobal::*field, const QString &after = {}) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        layout->addWidget(new QLabel(caption, page), row, 0);
        // A text given in "after" is placed behind the field in the same grid cell, so the field
        // shares the column width with it. Without one the field fills the cell alone.
        if (after.isEmpty()) {
            layout->addWidget(e, row++, 1);
        } else {
            auto *line = new QHBoxLayout;
            line->addWidget(e);
            line->addWidget(new QLabel(after, page));
            layout->addLayout(line, row++, 1);
        }
        m_edits.push_back({e, field});
    };
    edit("e_EntityNameRule", QStringLiteral("Defaultní název entity"), &TGlobal::EntityNameRule,
         QStringLiteral("+ Číslo (1, 2, 3, ..)"));
    edit("e_XmlHeader", QStringLiteral("XML hlavička"), &TGlobal::XmlHeader);
    // There is nothing to repair here: the desktop file is installed once.
    b_RepairExtension = new QPushButton(QStringLiteral("Opravit asociace přípon souborů"), page);
    b_RepairExtension->setObjectName(QStringLiteral("b_RepairExtension"));
    b_RepairExtension->hide();
    layout->setRowStretch(row, 1);
    scrolled(PageControl1, page, QStringLiteral("Obecné"));
}

void Tf_config::buildDisplay()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    int row = 0;
    layout->addWidget(new QLabel(QStringLiteral("Volby na této záložce platí pro nové modely"), page), row++, 0, 1, 2);
    auto *depth = new QComboBox(page);
    depth->setObjectName(QStringLiteral("c_typ_zobrazeni"));
    depth->setToolTip(QStringLiteral("Způsob zobrazení entit na ploše"));
    depth->addItems({QStringLiteral("Entity"), QStringLiteral("Primarni klice"), QStringLiteral("Vsechny klice"),
                     QStringLiteral("Atributy")});
    layout->addWidget(new QLabel(QStringLiteral("Úroveň zobrazení"), page), row, 0);
    layout->addWidget(depth, row++, 1);
    // The position in the list is itself the stored number, so "Entity" is 0 and "Atributy" is 3.
    // Inserting or reordering items would change the meaning of settings already saved.
    m_lists.push_back({depth, &TGlobal::DisplayLevel});
    const std::tuple<const char *, const char *, int TGlobal::*> colours[] = {
        {"pColorBackground", "Pozadí", &TGlobal::DefaultColor},
        {"pColorIndependentEntity", "Nezávislá entita", &TGlobal::ColorIndependentEntity},
        {"pColorDependentEntity", "Závislá entita", &TGlobal::ColorDependentEntity},
        {"pColorIdentifyingRelationShip", "Identifikační relace", &TGlobal::ColorIdentifyingRelation},
        {"pColorNonIdentifyingRelationship", "Neidentifikační relace", &TGlobal::ColorNonIdentifyingRelation},
    };
    for (const auto &[name, caption, field] : colours) {
        TColorPanel *p = colorPanel(name, QString::fromUtf8(caption), false);
        // Moves the panel from the dialog to this page, so that it scrolls and hides with the tab.
        p->setParent(page);
        layout->addWidget(p, row++, 0, 1, 2);
        m_colors.push_back({p, field});
    }
    auto *grid = new QGroupBox(QStringLiteral("Mřížka"), page);
    auto *gridLayout = new QFormLayout(grid);
    // Binds the box as the loop in buildGeneral does, but leaves the placing to the caller,
    // because the grid group and the page use different layouts.
    auto check = [&](QWidget *parent, const char *name, const char *caption, bool TGlobal::*field) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), parent);
        box->setObjectName(QString::fromLatin1(name));
        m_checks.push_back({box, field});
        return box;
    };
    gridLayout->addRow(check(grid, "chGridVisible", "Zobrazit", &TGlobal::DisplayGrid));
    gridLayout->addRow(check(grid, "chGridSnapTo", "Zarovnávat do mřížky", &TGlobal::SnapToGrid));
    for (const auto &[name, caption, field] : {std::tuple{"seGridHorizontalmm", "Horizontálně v mm", &TGlobal::GridSizeX},
                                               std::tuple{"seGridVerticalmm", "Vertikálně v mm", &TGlobal::GridSizeY}}) {
        auto *s = new QSpinBox(grid);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(1, 50);
        gridLayout->addRow(QString::fromUtf8(caption), s);
        m_spins.push_back({s, field});
    }
    layout->addWidget(grid, row++, 0, 1, 2);
    const std::tuple<const char *, const char *, bool TGlobal::*> checks[] = {
        {"ChDefaultShadow", "Stínovat", &TGlobal::Shadow},
        {"ChDefaultPhysicalView", "Fyzický pohled", &TGlobal::PhysicalView},
        {"ChDefaultFullRoleName", "Plné názvy rolí", &TGlobal::FullRoleName},
        {"ChDefaultAlignInColumns", "Zarovnávat do sloupců", &TGlobal::AlignInColumns},
        {"ChDefaultDisplayIndexes", "Zobrazit indexy", &TGlobal::DisplayIndexes},
        {"ChDefaultDisplayRelationshipNames", "Zobrazit názvy relací", &TGlobal::DisplayRelationshipNames},
        {"ChDefaultSyntaxHighlightingAttr", "Barevné rozlišení atributů", &TGlobal::AttrSyntaxHighlighting},
        {"ChDefaultDisplayUserDataType", "Zobrazit uživatelské datové typy", &TGlobal::DisplayUserType},
        {"ChDefaultStraightRelationshipLines", "Přímé čáry relací", &TGlobal::StraightRelationshipLines},
        {"ChDefaultDisplayPkIndicator", "Primary Key Indicator (PK)", &TGlobal::DefaultDisplayPkIndicator},
        {"ChDefaultDisplayFKIndicator", "Foreign Key Indicator (FK)", &TGlobal::DefaultDisplayFkIndicator},
    };
    for (const auto &[name, caption, field] : checks)
        layout->addWidget(check(page, name, caption, field), row++, 0, 1, 2);
    auto *zoom = new QSpinBox(page);
    zoom->setObjectName(QStringLiteral("e_zoom"));
    zoom->setRange(10, 140);
    // The arrows add or subtract 10 without rounding: a stored 75 goes to 85, not to 80. The
    // limits still hold, so from 135 the next step stops at 140.
    zoom->setSingleStep(10);
    zoom->setSuffix(QStringLiteral(" %"));
    if (auto *line = zoom->findChild<QLineEdit *>())
        line->setReadOnly(true);  // the arrows only
    layout->addWidget(new QLabel(QStringLiteral("Zvetšení"), page), row, 0);
    layout->addWidget(zoom, row++, 1);
    m_spins.push_back({zoom, &TGlobal::Zoom});
    layout->setRowStretch(row, 1);
    scrolled(PageControl1, page, QStringLiteral("Zobrazení default"));
}

void Tf_config::buildFolders()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    // The order of these rows is a contract with two other places. Row number plus one is the
    // button's number, which selects the case in ChooseFile and the field name in browse(). The
    // third row, "e_path_script", gets 3 and so opens the save dialog. Moving or inserting a row
    // means changing all three together.
    const std::tuple<const char *, const char *, QString TGlobal::*> rows[] = {
        {"e_project_directory", "Adresář pro modely", &TGlobal::ModelDir},
        {"e_defs_directory", "Definiční soubor", &TGlobal::DefinitionFile},
        {"e_path_script", "Soubor pro script", &TGlobal::ScriptFile},
        {"e_file_galer", "Soubor s galerií", &TGlobal::GalleryFile},
        {"e_defsalter", "Uživatelský \ndefiniční soubor", &TGlobal::UserDefinitionsFile},
        {"e_file_html", "HTML soubor", &TGlobal::HtmlFile},
        {"e_dir_rtf", "Adresář pro RTF", &TGlobal::RtfDir},
        {"e_htmlstyles", "Adresář pro \nHTML styly", &TGlobal::StylesDir},
    };
    int row = 0;
    for (const auto &[name, caption, field] : rows) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        auto *button = new QPushButton(QStringLiteral("..."), page);
        // A constant of its own for each pass, captured by value. Capturing row by reference would
        // leave the button with a reference to a counter that no longer exists when it is clicked.
        const int which = row + 1;
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(which));
        button->setMaximumWidth(32);
        connect(button, &QPushButton::clicked, this, [this, which] { browse(which); });
        SpeedButtons.push_back(button);
        layout->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
        layout->addWidget(e, row, 1);
        layout->addWidget(button, row, 2);
        ++row;
        // The gallery and the user definitions are switched by OK in their
        // own steps, not copied like the others.
        if (field == &TGlobal::GalleryFile)
            m_galleryEdit = e;
        else if (field == &TGlobal::UserDefinitionsFile)
            m_userDefsEdit = e;
        else
            m_edits.push_back({e, field});
    }
    layout->setRowStretch(row, 1);
    scrolled(PageControl1, page, QStringLiteral("Adresáře"));
}

void Tf_config::buildEditor()
{
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    auto *kind = new QComboBox(page);
    kind->setObjectName(QStringLiteral("c_typ_editoru"));
    // The positions 0, 1 and 2 are stored as the editor kind, so the order of these items must
    // stay.
    kind->addItems({QStringLiteral("Interni"), QStringLiteral("Externi"), QStringLiteral("Asociovany")});
    m_lists.push_back({kind, &TGlobal::EditorKind});
    layout->addWidget(new QLabel(QStringLiteral("Typ editoru"), page), 0, 0);
    layout->addWidget(kind, 0, 1, 1, 2);
    e_ext_editor = new QLineEdit(page);
    e_ext_editor->setObjectName(QStringLiteral("e_ext_editor"));
    // The path cannot be typed; apart from loading, it changes only through the browse button.
    e_ext_editor->setReadOnly(true);
    m_edits.push_back({e_ext_editor, &TGlobal::ExtEdit});
    auto *button = new QPushButton(QStringLiteral("..."), page);
    button->setObjectName(QStringLiteral("SpeedButton9"));
    button->setMaximumWidth(32);
    connect(button, &QPushButton::clicked, this, [this] { browse(9); });
    SpeedButtons.push_back(button);
    layout->addWidget(new QLabel(QStringLiteral("Externí editor"), page), 1, 0);
    layout->addWidget(e_ext_editor, 1, 1);
    layout->addWidget(button, 1, 2);
    layout->setRowStretch(2, 1);
    scrolled(PageControl1, page, QStringLiteral("Textový editor"));
}

void Tf_config::buildSynchronisation()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral("Implicitní hodnoty"), page);
    auto *layout = new QFormLayout(group);
    auto *sync = new QComboBox(group);
    sync->setObjectName(QStringLiteral("c_synchronizace"));
    sync->addItems({QStringLiteral("Plná"), QStringLiteral("Částečná"), QStringLiteral("Žádná")});
    layout->addRow(QStringLiteral("Synchronizace atributů"), sync);
    m_lists.push_back({sync, &TGlobal::SynchronAtr});
    const std::tuple<const char *, const char *, QString TGlobal::*> rules[] = {
        {"e_ruletablename", "Synchronizace názvů tabulek", &TGlobal::RuleTableName},
        {"e_rulecolname", "Synchronizace názvů sloupců", &TGlobal::RuleColName},
        {"e_ruledictname", "Synchronizace fyzických názvů slovníkových položek", &TGlobal::RuleDictName},
        {"e_rulepkconstraintname", "Synchronizace constraint primárního klíče", &TGlobal::RulePkConstraintName},
    };
    // Collects the fields in the order of the rules table, for the button below. Its handler
    // copies the vector, since this local one is gone by the time of a click, and its indexes 0 to
    // 2 rely on that order. The handler changes only the text fields; the settings follow on OK.
    std::vector<QLineEdit *> edits;
    for (const auto &[name, caption, field] : rules) {
        auto *e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(name));
        layout->addRow(QString::fromUtf8(caption), e);
        m_edits.push_back({e, field});
        edits.push_back(e);
    }
    b_default = new QPushButton(QStringLiteral("Defaultní hodnoty"), group);
    b_default->setObjectName(QStringLiteral("b_default"));
    layout->addRow(b_default);
    connect(b_default, &QPushButton::clicked, this, [edits] {
        // The primary-key constraint rule stays as it is.
        edits[0]->setText(QStringLiteral("%entname%"));
        edits[1]->setText(QStringLiteral("%atrname%"));
        edits[2]->setText(QStringLiteral("%dictname%"));
    });
    outer->addWidget(group);
    outer->addStretch();
    scrolled(PageControl1, page, QStringLiteral("Synchronizace"));
}

void Tf_config::buildIntegrity()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->addWidget(new QLabel(QStringLiteral("Implicitní hodnoty referenční integrity"), page));
    // The parent side offers five actions, the child side only the first two. These lists are not
    // put in m_lists, because their positions are not the stored codes: loading and storing
    // convert them with the Position and Code functions for parent or child.
    auto combo = [&](QWidget *parent, const char *name, bool parentList) {
        auto *c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        if (parentList)
            c->addItems({QStringLiteral("None"), QStringLiteral("Restrict"), QStringLiteral("Cascade"),
                         QStringLiteral("Set Null"), QStringLiteral("Set Default")});
        else
            c->addItems({QStringLiteral("None"), QStringLiteral("Restrict")});
        return c;
    };
    auto *parentGroup = new QGroupBox(QStringLiteral("Parent"), page);
    auto *p = new QFormLayout(parentGroup);
    p->addRow(QStringLiteral("Update"), c_par_upd = combo(parentGroup, "c_par_upd", true));
    p->addRow(QStringLiteral("Delete"), c_par_del = combo(parentGroup, "c_par_del", true));
    auto *childGroup = new QGroupBox(QStringLiteral("Child"), page);
    auto *c = new QFormLayout(childGroup);
    c->addRow(QStringLiteral("Insert"), c_ch_ins = combo(childGroup, "c_ch_ins", false));
    c->addRow(QStringLiteral("Update"), c_ch_upd = combo(childGroup, "c_ch_upd", false));
    outer->addWidget(parentGroup);
    outer->addWidget(childGroup);
    outer->addStretch();
    scrolled(PageControl1, page, QStringLiteral("Integrita"));
}

void Tf_config::buildVersions()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral("Způsob ukládání ve správci verzí"), page);
    group->setObjectName(QStringLiteral("r_VcsSaveType"));
    auto *g = new QVBoxLayout(group);
    r_VcsSaveType = new QButtonGroup(this);
    const QString items[] = {QStringLiteral("Uložit do stávající revize"), QStringLiteral("Uložit do nové revize")};
    for (int i = 0; i < 2; ++i) {
        auto *radio = new QRadioButton(items[i], group);
        radio->setObjectName(QStringLiteral("r_VcsSaveType%1").arg(i));
        // The button's id equals the stored save type: 0 for the current revision, 1 for a new
        // one.
        r_VcsSaveType->addButton(radio, i);
        g->addWidget(radio);
    }
    ch_VcsAskSaveType = new QCheckBox(QStringLiteral("Před uložením se zeptat"), page);
    ch_VcsAskSaveType->setObjectName(QStringLiteral("ch_VcsAskSaveType"));
    // idClicked comes from a click by the user and not from setChecked, so LoadFromSettings has to
    // call the handler itself after setting the radio button.
    connect(r_VcsSaveType, &QButtonGroup::idClicked, this, [this] { r_VcsSaveTypeClick(); });
    outer->addWidget(group);
    outer->addWidget(ch_VcsAskSaveType);
    outer->addStretch();
    scrolled(PageControl1, page, QStringLiteral("Správce verzí"));
}

// Lets AskSaveTypeState decide from the chosen save type and the current check mark, then puts
// both results into the check box. The check mark can therefore change, not just become enabled or
// disabled.
void Tf_config::r_VcsSaveTypeClick()
{
    const TAskSaveTypeState s = AskSaveTypeState(r_VcsSaveType->checkedId(), ch_VcsAskSaveType->isChecked());
    ch_VcsAskSaveType->setChecked(s.Checked);
    ch_VcsAskSaveType->setEnabled(s.Enabled);
}

void Tf_config::buildScripting()
{
    auto *page = new QWidget;
    auto *layout = new QFormLayout(page);
    // Kept as a member, because loading and storing both need it after this page is built. The
    // list shows Names, and storing looks up Codes at the same position, so the box must keep the
    // order of the list.
    m_languages = std::make_unique<TLanguages>();
    cb_language = new QComboBox(page);
    cb_language->setObjectName(QStringLiteral("cb_language"));
    cb_language->setMaxVisibleItems(15);
    cb_language->addItems(m_languages->Names);
    layout->addRow(QStringLiteral("Jazyková verze"), cb_language);
    auto *start = new QCheckBox(QStringLiteral("Spouštět událost \"OnAppStart\""), page);
    start->setObjectName(QStringLiteral("ch_starteventenabled"));
    layout->addRow(start);
    m_checks.push_back({start, &TGlobal::StartEventEnabled});
    scrolled(PageControl1, page, QStringLiteral("Scripting"));
}

void Tf_config::buildFonts()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    auto *entity = new QGroupBox(QStringLiteral("Barvy v entitě"), page);
    auto *e = new QVBoxLayout(entity);
    const std::tuple<const char *, const char *, int TGlobal::*> attributeColours[] = {
        {"pColorPK", "Primary Key", &TGlobal::ColorPrimaryKey},
        {"pColorPFK", "Primary Foreign Key", &TGlobal::ColorPrimaryForeignKey},
        {"pColorFK", "Foreign Key", &TGlobal::ColorForeignKey},
        {"pColorMandatoryAttr", "Mandatory Attribute", &TGlobal::ColorMandatoryAttr},
        {"pColorOptionalAttr", "Optional Attribute", &TGlobal::ColorOptionalAttr},
    };
    for (const auto &[name, caption, field] : attributeColours) {
        TColorPanel *p = colorPanel(name, QString::fromUtf8(caption), true);
        p->setParent(entity);
        // The attribute colours are the colours of the captions, so the panel behind them is plain
        // white. This background is for display only: for m_fontColors, OK stores FontColor() and
        // not Color().
        p->SetColor(0xFFFFFF);
        e->addWidget(p);
        m_fontColors.push_back({p, field});
    }
    outer->addWidget(entity);

    // All three font buttons share one handler and pass themselves to it; chooseFont finds the
    // matching font by comparing the button with p_font and p_GlobalFont.
    auto fontPanel = [this](QWidget *parent, const char *name, bool trueTypeOnly) {
        auto *b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, [this, b, trueTypeOnly] { chooseFont(b, trueTypeOnly); });
        return b;
    };
    auto *modelFont = new QGroupBox(QStringLiteral("Font pro nový model"), page);
    auto *mf = new QFormLayout(modelFont);
    mf->addRow(QStringLiteral("Defaultní font pro modely"), p_DefaultModelFont = fontPanel(modelFont, "p_DefaultModelFont", true));
    outer->addWidget(modelFont);
    auto *appFonts = new QGroupBox(QStringLiteral("Fonty aplikace"), page);
    auto *af = new QFormLayout(appFonts);
    af->addRow(QStringLiteral("Font pro editory"), p_font = fontPanel(appFonts, "p_font", false));
    af->addRow(QStringLiteral("Globální font"), p_GlobalFont = fontPanel(appFonts, "p_GlobalFont", false));
    outer->addWidget(appFonts);

    auto *syntax = new QGroupBox(QStringLiteral("Syntax highlighting"), page);
    auto *s = new QVBoxLayout(syntax);
    const std::tuple<const char *, const char *, int TGlobal::*> syntaxColours[] = {
        {"p_comment", "Komentář", &TGlobal::ColorComment},
        {"p_string", "Řetězec", &TGlobal::ColorString},
        {"p_KeyWord", "Klíčové slovo", &TGlobal::ColorKeyword},
        {"p_Default", "Default", &TGlobal::ColorDefault},
    };
    const QColor window = palette().color(QPalette::Base);
    for (const auto &[name, caption, field] : syntaxColours) {
        TColorPanel *p = colorPanel(name, QString::fromUtf8(caption), true);
        p->setParent(syntax);
        // Packs the window's base colour with red in the lowest byte, as the panel expects: red
        // 255, green 250, blue 240 gives 0xF0FAFF. The syntax colours are thus seen against the
        // background of a text field.
        p->SetColor(window.red() | (window.green() << 8) | (window.blue() << 16));
        // The dialog's own colour dialog, with the shared custom colours.
        p->RunDialog = [this](QColorDialog &dialog) {
            // A missing hook counts as a cancel: the colour is then invalid, and the panel's
            // dialog keeps its current colour.
            const QColor chosen = ChooseColor ? ChooseColor(dialog.currentColor()) : QColor();
            if (!chosen.isValid())
                return false;
            dialog.setCurrentColor(chosen);
            return true;
        };
        s->addWidget(p);
        m_fontColors.push_back({p, field});
    }
    outer->addWidget(syntax);
    outer->addStretch();
    scrolled(PageControl1, page, QStringLiteral("Fonty"));
}

void Tf_config::addRegisteredPages()
{
    for (const TSettingsPageFactory &factory : settingsPageFactories()) {
        // An empty factory, or one that returns no page, is passed over without adding a tab.
        std::unique_ptr<ISettingsPage> page = factory ? factory() : nullptr;
        if (!page)
            continue;
        QWidget *widget = page->Widget(PageControl1);
        PageControl1->addTab(widget, page->Caption());
        // Load comes after Widget, so the page has its controls when it fills them. The page
        // object moves into m_pages, which keeps it alive for Apply on OK or Cancel on reject; the
        // widget goes to the tab control.
        page->Load();
        m_pages.push_back(std::move(page));
    }
}

// The static casts hold only because each list takes one kind of control: check boxes in m_checks,
// spin boxes in m_spins, and so on. A control pushed into the wrong list would still compile and
// then be used as a type it is not.
void Tf_config::LoadFromSettings()
{
    for (const auto &b : m_checks)
        static_cast<QCheckBox *>(b.Control)->setChecked(m_g.*(b.Field));
    for (const auto &b : m_spins)
        static_cast<QSpinBox *>(b.Control)->setValue(m_g.*(b.Field));
    for (const auto &b : m_lists) {
        auto *c = static_cast<QComboBox *>(b.Control);
        const int code = m_g.*(b.Field);
        // A code the list does not know leaves the box empty instead of picking a wrong item. With
        // four items, a stored 7 gives -1, and StoreToSettings skips a negative index, so the 7
        // survives an OK.
        c->setCurrentIndex(code >= 0 && code < c->count() ? code : -1);
    }
    for (const auto &b : m_edits)
        static_cast<QLineEdit *>(b.Control)->setText(m_g.*(b.Field));
    // The five default colours show the colour itself with a readable caption;
    // the attribute and syntax colours are the captions' colours.
    for (const auto &b : m_colors)
        static_cast<TColorPanel *>(b.Control)->SetColor(m_g.*(b.Field));
    for (const auto &b : m_fontColors)
        static_cast<TColorPanel *>(b.Control)->SetFontColor(m_g.*(b.Field));
    m_galleryEdit->setText(m_g.GalleryFile);
    m_userDefsEdit->setText(m_g.UserDefinitionsFile);
    // The stored codes are turned into list positions here, and StoreToSettings turns them back
    // with the matching Code function.
    c_par_upd->setCurrentIndex(ParentIntegrityPosition(m_g.ParentUpdate));
    c_par_del->setCurrentIndex(ParentIntegrityPosition(m_g.ParentDelete));
    c_ch_ins->setCurrentIndex(ChildIntegrityPosition(m_g.ChildInsert));
    c_ch_upd->setCurrentIndex(ChildIntegrityPosition(m_g.ChildUpdate));
    // The save type first, so that its rule holds for the check box.
    if (QAbstractButton *b = r_VcsSaveType->button(m_g.VcsSaveType == 0 ? 0 : 1))
        b->setChecked(true);
    ch_VcsAskSaveType->setChecked(m_g.VcsAskSaveType);
    // Setting the buttons from code does not trigger the click handler, so the rule for the check
    // box is applied by hand, after both values are in place.
    r_VcsSaveTypeClick();
    cb_language->setCurrentIndex(m_languages->IndexOfCode(m_g.DefaultLanguage.toUpper()));
    // These three fonts are the dialog's working copies. chooseFont changes them and
    // StoreToSettings reads them, so a cancelled dialog leaves the font settings as they were.
    // Only the global font also carries underline and strikeout.
    m_editorFont = makeFont(m_g.EditorFontName, m_g.EditorFontSize, m_g.EditorFontBold, m_g.EditorFontItalic);
    m_globalFont = makeFont(m_g.GlobalFontName, m_g.GlobalFontSize, m_g.GlobalFontBold, m_g.GlobalFontItalic);
    m_globalFont.setUnderline(m_g.GlobalFontUnderline);
    m_globalFont.setStrikeOut(m_g.GlobalFontStrikeout);
    m_modelFont = makeFont(m_g.ModelFontName, m_g.ModelFontSize, m_g.ModelFontBold, m_g.ModelFontItalic);
    // Each button shows its font twice, as text and as the font it is drawn in; chooseFont has to
    // update both in the same way.
    for (const auto &[panel, font] : {std::pair{p_font, &m_editorFont}, std::pair{p_GlobalFont, &m_globalFont},
                                      std::pair{p_DefaultModelFont, &m_modelFont}}) {
        panel->setText(fontText(*font));
        panel->setFont(*font);
    }
}

// Expects 1 to 9. Numbers 1 to 8 index the name table by which - 1, without a range check, and the
// field is then found by its object name. A field renamed in buildFolders must be renamed here as
// well, or its button does nothing.
void Tf_config::browse(int which)
{
    QLineEdit *edit = nullptr;
    if (which == 9) {
        edit = e_ext_editor;
    } else {
        static const char *const names[] = {"e_project_directory", "e_defs_directory", "e_path_script", "e_file_galer",
                                            "e_defsalter", "e_file_html", "e_dir_rtf", "e_htmlstyles"};
        edit = findChild<QLineEdit *>(QString::fromLatin1(names[which - 1]));
    }
    if (!edit || !ChooseFile)
        return;
    const QString chosen = ChooseFile(which, edit->text());
    // A cancelled choice keeps the old text instead of clearing the field.
    if (chosen.isEmpty())
        return;
    edit->setText(chosen);
    // Shown when the file is picked, before OK decides whether the choice is kept.
    if (which == 5)
        userPrompt().showMessage(QStringLiteral("Po zmeně souboru s uživatelskými šablonami\r\nrestartujte program !!"),
                                 IUserPrompt::Warning);
}

void Tf_config::chooseFont(QPushButton *panel, bool trueTypeOnly)
{
    // A button that is neither p_font nor p_GlobalFont is taken for the model font, so a fourth
    // font button would need its own case here.
    QFont *font = panel == p_font ? &m_editorFont : panel == p_GlobalFont ? &m_globalFont : &m_modelFont;
    // The hook works on a copy, so the working font and the button change together and only after
    // a confirmed choice.
    QFont chosen = *font;
    if (!ChooseFont || !ChooseFont(chosen, trueTypeOnly))
        return;
    *font = chosen;
    panel->setText(fontText(chosen));
    panel->setFont(chosen);
}

// Returns false only when a registered page refuses. That happens in the first step, before the
// dialog's own controls are written, so the user can correct the page and press OK again. The
// later steps report their problems without stopping. The file switches must come before the
// copying of the other controls is saved in step 5, since one save covers them all.
bool Tf_config::StoreToSettings()
{
    // 1. The registered pages, while the user definitions they were loaded
    //    from are still the ones in force.
    for (const auto &page : m_pages) {
        QString error;
        if (!page->Apply(&error)) {
            // A page may refuse without giving a text; the dialog then stays open and no message
            // is shown from here.
            if (!error.isEmpty())
                ShowErrorMessage(error);
            return false;
        }
    }
    // 2. The gallery file.
    if (m_galleryEdit->text() != m_g.GalleryFile) {
        // The new name is not assigned here but left to SwitchGalleryFile. The open designs
        // refresh their gallery only when the switch succeeded; otherwise the rest of the settings
        // is still stored.
        if (m_g.SwitchGalleryFile(m_galleryEdit->text()))
            designHost().RefreshGallery();
    }
    // 3. The user definitions file.
    if (m_userDefsEdit->text() != m_g.UserDefinitionsFile) {
        // Has to be read before the assignment below, because the reload takes both paths: the one
        // in force until now and the one that results from the new text.
        const QString before = m_g.UserDefinitionFile();
        m_g.UserDefinitionsFile = m_userDefsEdit->text();
        try {
            m_g.ReloadUserDefinitions(before, m_g.UserDefinitionFile());
        } catch (const EBrindleError &e) {
            // The error is shown and the remaining steps still run, so the other settings are not
            // lost because of this file.
            ShowErrorMessage(e.message());
        }
    }
    // 4. Every other control.
    for (const auto &b : m_checks)
        m_g.*(b.Field) = static_cast<QCheckBox *>(b.Control)->isChecked();
    for (const auto &b : m_spins)
        m_g.*(b.Field) = static_cast<QSpinBox *>(b.Control)->value();
    for (const auto &b : m_lists) {
        // An empty box has index -1 and leaves the stored code alone, the counterpart of the range
        // check in LoadFromSettings.
        const int index = static_cast<QComboBox *>(b.Control)->currentIndex();
        if (index >= 0)
            m_g.*(b.Field) = index;
    }
    for (const auto &b : m_edits)
        m_g.*(b.Field) = static_cast<QLineEdit *>(b.Control)->text();
    for (const auto &b : m_colors)
        m_g.*(b.Field) = static_cast<TColorPanel *>(b.Control)->Color();
    for (const auto &b : m_fontColors)
        m_g.*(b.Field) = static_cast<TColorPanel *>(b.Control)->FontColor();
    // Positions go back to the stored codes here; writing the raw index would mix up the two
    // numberings.
    m_g.ParentUpdate = ParentIntegrityCode(c_par_upd->currentIndex());
    m_g.ParentDelete = ParentIntegrityCode(c_par_del->currentIndex());
    m_g.ChildInsert = ChildIntegrityCode(c_ch_ins->currentIndex());
    m_g.ChildUpdate = ChildIntegrityCode(c_ch_upd->currentIndex());
    // With no button checked the id is -1, which is stored as 0, the current revision. Loading
    // maps any value other than 0 to the second button, so such a value comes back as 1.
    m_g.VcsSaveType = r_VcsSaveType->checkedId() == 1 ? 1 : 0;
    m_g.VcsAskSaveType = ch_VcsAskSaveType->isChecked();
    // The code as stored stays as it is written when the same language is
    // chosen; none chosen keeps it too.
    if (const QString code = m_languages->Codes.value(cb_language->currentIndex());
        !code.isEmpty() && code.compare(m_g.DefaultLanguage.trimmed(), Qt::CaseInsensitive) != 0)
        m_g.DefaultLanguage = code;
    // Written from the working fonts and not from the buttons, field by field as LoadFromSettings
    // read them. A new font attribute needs a line in both methods.
    m_g.EditorFontName = m_editorFont.family();
    m_g.EditorFontSize = m_editorFont.pointSize();
    m_g.EditorFontBold = m_editorFont.bold();
    m_g.EditorFontItalic = m_editorFont.italic();
    m_g.GlobalFontName = m_globalFont.family();
    m_g.GlobalFontSize = m_globalFont.pointSize();
    m_g.GlobalFontBold = m_globalFont.bold();
    m_g.GlobalFontItalic = m_globalFont.italic();
    m_g.GlobalFontUnderline = m_globalFont.underline();
    m_g.GlobalFontStrikeout = m_globalFont.strikeOut();
    m_g.ModelFontName = m_modelFont.family();
    m_g.ModelFontSize = m_modelFont.pointSize();
    m_g.ModelFontBold = m_modelFont.bold();
    m_g.ModelFontItalic = m_modelFont.italic();
    // 5. Both parts of the settings.
    m_g.SaveSettings(true);
    // The save above has just written the settings, including any change that was still waiting,
    // so nothing is left to save later.
    m_g.SettingsUnsaved = false;
    // 6. The editors opened from now on take the new SQL colours.
    if (TDataModule1 *data = TDataModule1::Instance())
        data->RebuildSqlHighlighter();
    return true;
}

void Tf_config::b_okClick()
{
    // A refused store leaves the dialog open with the user's entries still in it.
    if (!StoreToSettings())
        return;
    Accepted = true;
    accept();
}

void Tf_config::reject()
{
    // Only the registered pages need to hear of a cancel: the other controls have not written to
    // the settings yet and are simply dropped with the dialog. QDialog brings the Escape key here
    // too, so the pages are told in that case as well. Custom colours saved earlier stay saved.
    for (const auto &page : m_pages)
        page->Cancel();
    TForm_predek::reject();
}

// ------------------------------------------------------------ experts only

Tf_ExportsOnlyConfig::Tf_ExportsOnlyConfig(QWidget *parent) : TForm_predek(parent)
{
    setObjectName(QStringLiteral("f_ExportsOnlyConfig"));
    setWindowTitle(QStringLiteral("Experts only"));
    auto *layout = new QVBoxLayout(this);
    ch_saveAlterTemplates = new QCheckBox(QStringLiteral("Ukladat alternativní šablony"), this);
    ch_saveAlterTemplates->setObjectName(QStringLiteral("ch_saveAlterTemplates"));
    ch_LoadAlterTemplates = new QCheckBox(QStringLiteral("Načítat alternativní šablony"), this);
    ch_LoadAlterTemplates->setObjectName(QStringLiteral("ch_LoadAlterTemplates"));
    layout->addWidget(ch_saveAlterTemplates);
    layout->addWidget(ch_LoadAlterTemplates);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    AddDialogButtons(buttons, b_ok, b_cancel);
    layout->addLayout(buttons);
    connect(b_ok, &QPushButton::clicked, this, &Tf_ExportsOnlyConfig::b_okClick);
    // The values are read once, when the dialog is built. The second switch, AlterDefFiles, is the
    // same setting as "ch_altertemplatefiles" on the general page of the settings dialog.
    const TGlobal &g = GlobalSettings();
    ch_saveAlterTemplates->setChecked(g.SaveAlterTemplates);
    ch_LoadAlterTemplates->setChecked(g.AlterDefFiles);
}

void Tf_ExportsOnlyConfig::b_okClick()
{
    TGlobal &g = GlobalSettings();
    // Compared before the assignments below, which would make the two sides equal. Unlike the
    // settings dialog, this one does not save; it only marks the settings as unsaved, and an OK
    // without a change leaves that mark as it was.
    if (g.SaveAlterTemplates != ch_saveAlterTemplates->isChecked() || g.AlterDefFiles != ch_LoadAlterTemplates->isChecked())
        g.SettingsUnsaved = true;
    g.SaveAlterTemplates = ch_saveAlterTemplates->isChecked();
    // The extra template files are read at the next start.
    g.AlterDefFiles = ch_LoadAlterTemplates->isChecked();
    Accepted = true;
    accept();
}

// Runs the dialog modally and destroys it on return, so each call starts from the current
// settings. True means that OK was pressed and the values were stored.
bool ShowSettingsDialog(QWidget *parent)
{
    Tf_config dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}
