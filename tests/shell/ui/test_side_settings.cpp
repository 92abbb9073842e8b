// The settings dialogs, the help, the tip of the day and the about box.

#include "side_fixture.h"
#include "url_recorder.h"

#include "shell/helpmap.h"
#include "shell/ui/about.h"
#include "shell/ui/config.h"
#include "shell/ui/helpwindow.h"
#include "shell/ui/tipoftheday.h"

#include "document/gallery.h"
#include "editors/ui/colorpanel.h"
#include "editors/ui/settings_pages.h"
#include "model/modelclock.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>

namespace {

// Base for the tests that create the global settings themselves. A test writes its ini text into
// the sandbox first, then calls load(), then builds the dialog, because the dialog fills its
// controls from the settings that exist at that moment.
class Settings : public SideWindows
{
protected:
    // Creates the global settings with a new, empty definition store. The returned reference is
    // good until FreeGlobalSettings() runs.
    TGlobal &load()
    {
        TGlobalServices services;
        services.definitions = std::make_unique<TDefinitionStore>();
        return CreateGlobalSettings(std::move(services));
    }
    // Frees the settings and creates them anew, so that what a test checks afterwards comes from
    // the files and not from memory. References from an earlier load() are dead after this call;
    // use the returned one.
    TGlobal &reload()
    {
        FreeGlobalSettings();
        return load();
    }
    // Finds a child of the dialog by its object name. The check is an EXPECT because the ASSERT
    // macros of Google Test work only in functions returning void; a wrong name is therefore
    // logged and null is returned.
    template <class T> static T *control(Tf_config &d, const char *name)
    {
        T *c = d.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

// A page another folder registers, recording what the dialog asks of it.
class PageDouble : public ISettingsPage
{
public:
    // The log is held by reference and must outlive the page. It belongs to the test, which reads
    // the order of the dialog's calls from it.
    explicit PageDouble(QStringList &log, bool refuse) : m_log(log), m_refuse(refuse) {}
    QString Caption() const override { return QStringLiteral("Povolene databáze"); }
    // The parent given by the dialog owns the new widget, so the page keeps no pointer to it.
    QWidget *Widget(QWidget *parent) override
    {
        m_log << QStringLiteral("widget");
        return new QWidget(parent);
    }
    void Load() override { m_log << QStringLiteral("load"); }
    // The call is logged before the answer is decided, so a refusal leaves its entry too. The
    // error text is written just when the page refuses.
    bool Apply(QString *error) override
    {
        // What the user definitions file is while the page applies.
        m_log << QStringLiteral("apply ") + GlobalSettings().UserDefinitionsFile;
        if (m_refuse)
            *error = QStringLiteral("Stránka odmítla změny");
        return !m_refuse;
    }
    void Cancel() override { m_log << QStringLiteral("cancel"); }

private:
    QStringList &m_log;
    bool m_refuse;
};

// Registers page doubles for the life of a test.
class RegisteredPages
{
public:
    // Adds a factory at the end of the shared list. It captures the log by reference and the
    // refusal by value, and makes a new PageDouble at each call. Construct this object before the
    // dialog, which asks the factories for its pages while it is being built.
    RegisteredPages(QStringList &log, bool refuse)
    {
        settingsPageFactories().push_back([&log, refuse] { return std::make_unique<PageDouble>(log, refuse); });
    }
    // Takes the last factory off the list, so objects of this class must end in the reverse order
    // of their creation. As a local declared before the dialog it is destroyed after it.
    ~RegisteredPages() { settingsPageFactories().pop_back(); }
};

// Puts the lines under the [config] section and ends the last one with a newline.
QString iniText(const QStringList &lines)
{
    return QStringLiteral("[config]\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// QSettings writes the separator of nested groups as a backslash in ini files, so
// "desktop/ShowHint" becomes "desktop\ShowHint". The tables keep the slash form, which is also the
// form the sandbox's readers take.
QString iniKey(const char *key)
{
    return QString::fromLatin1(key).replace(QLatin1Char('/'), QStringLiteral("\\"));
}

} // namespace

// A round trip driven by tables: the stored values must appear in the controls, the controls are
// changed, and the changed values must come back from the files after a reload. A new setting of
// one of these kinds needs just a new row.
TEST_F(Settings, EveryControlShowsItsSettingAndOkStoresIt)
{
    // The pointer to member lets the same row read its field from the loaded settings, the
    // reloaded ones and a default object. No value is listed, since it is derived from the
    // default.
    struct Check
    {
        const char *control, *key;
        bool TGlobal::*field;
    };
    const Check checks[] = {
        {"ch_delphistyle", "desktop/delphistyle", &TGlobal::DelphiStyle},
        {"ch_pagevisible", "desktop/pagevisible", &TGlobal::PageVisible},
        {"ch_printcolor", "printer/printcolor", &TGlobal::PrintColor},
        {"ch_showhint", "desktop/ShowHint", &TGlobal::ShowHint},
        {"ch_SaveDesktop", "desktop/savedesktop", &TGlobal::SaveDesktop},
        {"ch_SavePrintConfig", "printer/save", &TGlobal::PrinterSave},
        {"ch_TipOfTheDay", "desktop/TipOfTheDay", &TGlobal::TipOfTheDay},
        {"ch_DFDDefaultMinispecifikace", "desktop/DFDDefaultMinispec", &TGlobal::DFDDefaultMinispec},
        {"ch_ConfirmAutoLayout", "desktop/ConfirmAutoLayout", &TGlobal::ConfirmAutoLayout},
        {"ch_lockfiles", "directory/LockFiles", &TGlobal::LockFiles},
        {"ch_altertemplatefiles", "directory/alterdeffiles", &TGlobal::AlterDefFiles},
        {"ch_oneinstance", "desktop/OneInstance", &TGlobal::OneInstance},
        {"ch_backup", "directory/backup", &TGlobal::Backup},
        {"chGridVisible", "DefaultValues/DisplayGrid", &TGlobal::DisplayGrid},
        {"chGridSnapTo", "DefaultValues/SnapToGrid", &TGlobal::SnapToGrid},
        {"ChDefaultShadow", "DefaultValues/Shadow", &TGlobal::Shadow},
        {"ChDefaultPhysicalView", "DefaultValues/PhysicalView", &TGlobal::PhysicalView},
        {"ChDefaultFullRoleName", "DefaultValues/FullRoleName", &TGlobal::FullRoleName},
        {"ChDefaultAlignInColumns", "DefaultValues/AlignInColumns", &TGlobal::AlignInColumns},
        {"ChDefaultDisplayIndexes", "DefaultValues/DisplayIndexes", &TGlobal::DisplayIndexes},
        {"ChDefaultDisplayRelationshipNames", "DefaultValues/DisplayRelationshipNames", &TGlobal::DisplayRelationshipNames},
        {"ChDefaultSyntaxHighlightingAttr", "DefaultValues/AttrSyntaxHighlighting", &TGlobal::AttrSyntaxHighlighting},
        {"ChDefaultDisplayUserDataType", "DefaultValues/DisplayUserType", &TGlobal::DisplayUserType},
        {"ChDefaultStraightRelationshipLines", "DefaultValues/StraightRelationshipLines",
         &TGlobal::StraightRelationshipLines},
        {"ChDefaultDisplayPkIndicator", "DefaultValues/DefaultDisplayPkIndicator", &TGlobal::DefaultDisplayPkIndicator},
        {"ChDefaultDisplayFKIndicator", "DefaultValues/DefaultDisplayFkIndicator", &TGlobal::DefaultDisplayFkIndicator},
        {"ch_starteventenabled", "scripting/StartEventEnabled", &TGlobal::StartEventEnabled},
    };
    // The stored and the changed number of a row must differ, otherwise a control that stores
    // nothing would pass. Both must also lie within the range of the control, because a spin box
    // clamps what it is given.
    struct Number
    {
        const char *control, *key;
        int TGlobal::*field;
        int stored, changed;
        bool list; // a drop-down list whose position is the code
    };
    const Number numbers[] = {
        {"e_scroll", "desktop/dScroll", &TGlobal::DScroll, 7, 12, false},
        {"e_maxrecentmenu", "desktop/MaxRecentMenu", &TGlobal::MaxRecentMenu, 9, 4, false},
        {"seGridHorizontalmm", "DefaultValues/GridSizeX", &TGlobal::GridSizeX, 5, 25, false},
        {"seGridVerticalmm", "DefaultValues/GridSizeY", &TGlobal::GridSizeY, 6, 30, false},
        {"e_zoom", "DefaultValues/Zoom", &TGlobal::Zoom, 70, 120, false},
        {"c_typ_zobrazeni", "DefaultValues/DisplayLevel", &TGlobal::DisplayLevel, 1, 2, true},
        {"c_typ_editoru", "desktop/edit", &TGlobal::EditorKind, 2, 1, true},
        {"c_synchronizace", "desktop/synchronAtr", &TGlobal::SynchronAtr, 2, 0, true},
    };
    // Keep these texts in ASCII. They are set through fromLatin1 but compared as UTF-8 through
    // toStdString, and the two agree just for ASCII.
    struct Text
    {
        const char *control, *key;
        QString TGlobal::*field;
        const char *stored, *changed;
    };
    const Text texts[] = {
        {"e_EntityNameRule", "NameRules/EntityNameRule", &TGlobal::EntityNameRule, "Tab", "Tabulka"},
        {"e_XmlHeader", "directory/XmlHeader", &TGlobal::XmlHeader, "<?xml version?>", "<?xml?>"},
        {"e_project_directory", "directory/files", &TGlobal::ModelDir, "/modely", "/jinde"},
        {"e_defs_directory", "directory/filedef", &TGlobal::DefinitionFile, "/nikde.ts2", "/jinde.ts2"},
        {"e_path_script", "directory/filescript", &TGlobal::ScriptFile, "a.sql", "b.sql"},
        {"e_file_html", "directory/filehtml", &TGlobal::HtmlFile, "a.html", "b.html"},
        {"e_dir_rtf", "directory/rtf", &TGlobal::RtfDir, "/rtf", "/rtf2"},
        {"e_htmlstyles", "directory/pathstyles", &TGlobal::StylesDir, "/styly", "/styly2"},
        {"e_ruletablename", "namerules/ruletablename", &TGlobal::RuleTableName, "T_%entname%", "%entname%_T"},
        {"e_rulecolname", "namerules/rulecolname", &TGlobal::RuleColName, "C_%atrname%", "%atrname%_C"},
        {"e_ruledictname", "namerules/ruledictname", &TGlobal::RuleDictName, "D_%dictname%", "%dictname%_D"},
        {"e_rulepkconstraintname", "namerules/rulepkconstraintname", &TGlobal::RulePkConstraintName, "pk1", "pk2"},
        {"e_file_galer", "directory/filegaller", &TGlobal::GalleryFile, "a.DG2", "b.DG2"},
        {"e_defsalter", "directory/filedefsalter", &TGlobal::UserDefinitionsFile, "/u1.tu2", "/u2.tu2"},
    };
    // The rows carry no colours. These come from a counter that restarts at the same value in the
    // loop that writes and the loop that checks, so both must walk the table in the same order.
    struct Colour
    {
        const char *control, *key;
        int TGlobal::*field;
        bool caption; // the caption's colour, not the panel's
    };
    const Colour colours[] = {
        {"pColorBackground", "desktop/defaultcolor", &TGlobal::DefaultColor, false},
        {"pColorIndependentEntity", "desktop/ColorIndependentEntity", &TGlobal::ColorIndependentEntity, false},
        {"pColorDependentEntity", "desktop/ColorDependentEntity", &TGlobal::ColorDependentEntity, false},
        {"pColorIdentifyingRelationShip", "desktop/ColorIdentifyingRelation", &TGlobal::ColorIdentifyingRelation, false},
        {"pColorNonIdentifyingRelationship", "desktop/ColorNonIdentifyingRelation", &TGlobal::ColorNonIdentifyingRelation,
         false},
        {"pColorPK", "desktop/ColorPrimaryKey", &TGlobal::ColorPrimaryKey, true},
        {"pColorPFK", "desktop/ColorPrimaryForeignKey", &TGlobal::ColorPrimaryForeignKey, true},
        {"pColorFK", "desktop/ColorForeignKey", &TGlobal::ColorForeignKey, true},
        {"pColorMandatoryAttr", "desktop/ColorMandatoryAttr", &TGlobal::ColorMandatoryAttr, true},
        {"pColorOptionalAttr", "desktop/ColorOptionalAttr", &TGlobal::ColorOptionalAttr, true},
        {"p_comment", "SyntaxHighlight/ColorComment", &TGlobal::ColorComment, true},
        {"p_string", "SyntaxHighlight/ColorString", &TGlobal::ColorString, true},
        {"p_KeyWord", "SyntaxHighlight/ColorKeyword", &TGlobal::ColorKeyword, true},
        {"p_Default", "SyntaxHighlight/ColorDefault", &TGlobal::ColorDefault, true},
    };

    // Load: every setting stored with a value other than its default.
    QStringList lines;
    {
        // A TGlobal made here holds the defaults, with no file read into it. A check box whose
        // default is true is stored as 0 and one whose default is false as 1.
        const TGlobal defaults;
        for (const Check &c : checks)
            lines << iniKey(c.key) + (defaults.*(c.field) ? QStringLiteral("=0") : QStringLiteral("=1"));
    }
    for (const Number &n : numbers)
        lines << iniKey(n.key) + QStringLiteral("=%1").arg(n.stored);
    // The text is put in quotes and quotes inside it are escaped, so T_%entname% is written as
    // ="T_%entname%" and characters special to the ini format stay part of the value.
    for (const Text &t : texts)
        lines << iniKey(t.key) + QStringLiteral("=\"%1\"").arg(QString::fromLatin1(t.stored).replace(u'"', QStringLiteral("\\\"")));
    // A different colour for each row, so two panels bound to each other's setting are noticed.
    // The 14 rows get 0x102030 to 0x10203D.
    int value = 0x102030;
    for (const Colour &c : colours)
        lines << iniKey(c.key) + QStringLiteral("=%1").arg(value++);
    lines << QStringLiteral("desktop\\EditorFontName=Courier New") << QStringLiteral("desktop\\EditorFontSize=11");
    // The file has to be complete before load(), which reads it.
    box.writeUser(iniText(lines).toUtf8());
    TGlobal &g = load();
    // Held by pointer so that the dialog can be destroyed in the middle of the test, before the
    // settings are freed.
    auto dialog = std::make_unique<Tf_config>();
    Tf_config &d = *dialog;
    for (const Check &c : checks)
        EXPECT_EQ(control<QCheckBox>(d, c.control)->isChecked(), g.*(c.field)) << c.control;
    {
        // The loop above compares the controls with the loaded settings, and would also pass if a
        // key had not been read and both showed the default. This one proves that the stored value
        // arrived.
        const TGlobal defaults;
        for (const Check &c : checks)
            EXPECT_NE(g.*(c.field), defaults.*(c.field)) << c.key << " was read";
    }
    for (const Number &n : numbers) {
        // For a list the position itself is the stored code, so DisplayLevel 1 must show the
        // second entry.
        const int shown = n.list ? control<QComboBox>(d, n.control)->currentIndex() : control<QSpinBox>(d, n.control)->value();
        EXPECT_EQ(shown, n.stored) << n.control;
    }
    for (const Text &t : texts)
        EXPECT_EQ(control<QLineEdit>(d, t.control)->text().toStdString(), t.stored) << t.control;
    // Restarts the counter to repeat the sequence that was written to the file.
    value = 0x102030;
    for (const Colour &c : colours) {
        auto *panel = control<TColorPanel>(d, c.control);
        EXPECT_EQ(c.caption ? panel->FontColor() : panel->Color(), value++) << c.control;
    }
    // Just the beginning is compared; what the caption shows after the name and the size is left
    // open.
    EXPECT_TRUE(d.p_font->text().startsWith(QStringLiteral("Courier New, 11")));

    // Change every control, then OK.
    for (const Check &c : checks)
        control<QCheckBox>(d, c.control)->toggle();
    for (const Number &n : numbers) {
        if (n.list)
            control<QComboBox>(d, n.control)->setCurrentIndex(n.changed);
        else
            control<QSpinBox>(d, n.control)->setValue(n.changed);
    }
    for (const Text &t : texts)
        control<QLineEdit>(d, t.control)->setText(QString::fromLatin1(t.changed));
    // A second range that does not meet the first, so a colour left over from loading cannot pass
    // for a changed one.
    value = 0x405060;
    for (const Colour &c : colours) {
        auto *panel = control<TColorPanel>(d, c.control);
        c.caption ? panel->SetFontColor(value++) : panel->SetColor(value++);
    }
    // Replaces the font dialog, which would otherwise wait for a user. Returning true stands for
    // OK, and the font is handed back through the reference.
    d.ChooseFont = [](QFont &font, bool) {
        font = QFont(QStringLiteral("Liberation Mono"), 13);
        font.setBold(true);
        return true;
    };
    d.p_font->click();
    // Replaces the file dialog. It answers just for number 9 and gives an empty name for others,
    // so the ExtEdit check below also proves that the last speed button asks with that number.
    d.ChooseFile = [](int which, const QString &) { return which == 9 ? QStringLiteral("/usr/bin/editor") : QString(); };
    d.SpeedButtons.back()->click();
    // Stops the test here on failure, since there would be nothing new to read back.
    ASSERT_TRUE(d.StoreToSettings());
    // The dialog goes before reload() frees the settings it was built on.
    dialog.reset();

    // Read back from the settings files.
    TGlobal &back = reload();
    {
        // Two inversions, one in the file and one by toggle(), lead back to the defaults.
        const TGlobal defaults;
        for (const Check &c : checks)
            EXPECT_EQ(back.*(c.field), defaults.*(c.field)) << c.key;
    }
    for (const Number &n : numbers)
        EXPECT_EQ(back.*(n.field), n.changed) << n.key;
    for (const Text &t : texts)
        EXPECT_EQ((back.*(t.field)).toStdString(), t.changed) << t.key;
    // The same start and row order as when the panels were changed.
    value = 0x405060;
    for (const Colour &c : colours)
        EXPECT_EQ(back.*(c.field), value++) << c.key;
    EXPECT_EQ(back.EditorFontName, QStringLiteral("Liberation Mono"));
    EXPECT_EQ(back.EditorFontSize, 13);
    EXPECT_TRUE(back.EditorFontBold);
    EXPECT_EQ(back.ExtEdit, QStringLiteral("/usr/bin/editor"));
    // The machine part went to the machine file.
    EXPECT_EQ(SettingsSandbox::value(box.machineFile(), QStringLiteral("config/namerules/ruletablename")),
              QStringLiteral("%entname%_T"));
}

TEST_F(Settings, IntegrityListsShowTheirCodesAtTheirPositions)
{
    // Four codes for four lists, two of them without an entry of their own: 9 for the parent
    // delete and 3 for the child update.
    box.writeUser("[config]\ninteg\\parent_update=1\ninteg\\parent_delete=9\ninteg\\child_insert=2\ninteg\\child_update=3\n");
    load();
    Tf_config d;
    EXPECT_EQ(d.c_par_upd->currentText(), QStringLiteral("Set Null"));
    // A code the list does not know shows as None and does not leave the list blank.
    EXPECT_EQ(d.c_par_del->currentText(), QStringLiteral("None"));
    EXPECT_EQ(d.c_ch_ins->currentText(), QStringLiteral("Restrict"));
    // The same number means different things in different lists: 3 is Cascade for the parent
    // delete, as the end of this test shows, but has no entry here.
    EXPECT_EQ(d.c_ch_upd->currentText(), QStringLiteral("None"));
    // Chosen by its text, so the test does not depend on the position of Cascade; the code that
    // must result is 3.
    d.c_par_del->setCurrentText(QStringLiteral("Cascade"));
    ASSERT_TRUE(d.StoreToSettings());
    TGlobal &back = reload();
    EXPECT_EQ(back.ParentUpdate, 1);
    EXPECT_EQ(back.ParentDelete, 3);
    EXPECT_EQ(back.ChildInsert, 2);
    // What is stored is what the list shows: the unknown 3 was shown as None and comes back as 0,
    // although nobody touched this list.
    EXPECT_EQ(back.ChildUpdate, 0);
}

TEST_F(Settings, TheCurrentRevisionKeepsTheQuestionOn)
{
    // Starts from the opposite state, save type 1 with the question off, so that both the tick and
    // the disabling must come from the click on button 0.
    box.writeUser("[config]\nVerMan\\VcsSaveType=1\nVerMan\\VcsAskSaveType=0\n");
    load();
    Tf_config d;
    EXPECT_FALSE(d.ch_VcsAskSaveType->isChecked());
    EXPECT_TRUE(d.ch_VcsAskSaveType->isEnabled());
    // click() and not setChecked(), so that the button emits the same clicked signal as for a
    // user. Type 0 ticks the question and locks it.
    d.r_VcsSaveType->button(0)->click();
    EXPECT_TRUE(d.ch_VcsAskSaveType->isChecked());
    EXPECT_FALSE(d.ch_VcsAskSaveType->isEnabled());
    // The other type unlocks the question again. Its tick is not checked here, just that the user
    // can change it.
    d.r_VcsSaveType->button(1)->click();
    EXPECT_TRUE(d.ch_VcsAskSaveType->isEnabled());
    d.r_VcsSaveType->button(0)->click();
    ASSERT_TRUE(d.StoreToSettings());
    TGlobal &back = reload();
    // Both values differ from the file, where they were 1 and 0, so the forced tick is saved too
    // and not just displayed.
    EXPECT_EQ(back.VcsSaveType, 0);
    EXPECT_TRUE(back.VcsAskSaveType);
}

TEST_F(Settings, TheLanguageIsKeptWhenNoneIsChosen)
{
    // Two values for which the list selects nothing, and one that it knows.
    for (const char *stored : {"", "---", "csy"}) {
        SCOPED_TRACE(stored);
        box.writeUser(QStringLiteral("[config]\nscripting\\defaultlanguage=%1\n").arg(QString::fromLatin1(stored)).toUtf8());
        load();
        {
            // The scope ends the dialog before reload() frees the settings.
            Tf_config d;
            // The index is negative when nothing is selected. OK must then leave the stored text
            // alone and not overwrite it with an empty choice.
            EXPECT_EQ(d.cb_language->currentIndex() >= 0, QByteArray(stored) == "csy");
            ASSERT_TRUE(d.StoreToSettings());
        }
        EXPECT_EQ(reload().DefaultLanguage.toStdString(), stored);
        // reload() has created settings again; they are freed so that the next round can start
        // with load().
        FreeGlobalSettings();
    }
}

TEST_F(Settings, CancelKeepsTheSettingsButTheCustomColoursAreSavedAtOnce)
{
    TGlobal &g = load();
    // A copy of the value, needed for the comparison after the settings have been freed and
    // created again.
    const int before = g.ColorPrimaryKey;
    {
        Tf_config d;
        auto *panel = d.findChild<TColorPanel *>(QStringLiteral("pColorPK"));
        ASSERT_NE(panel, nullptr);
        // Acts as the user in the colour dialog: defines a custom colour, picks a blue and accepts
        // by returning true.
        panel->RunDialog = [](QColorDialog &dialog) {
            QColorDialog::setCustomColor(0, QColor(1, 2, 3));
            dialog.setCurrentColor(QColor(0, 0, 200));
            return true;
        };
        ASSERT_TRUE(panel->Execute());
        // Colours are kept with blue in the third byte and red in the lowest, so a blue of 200 is
        // 200 * 65536, or 0xC80000.
        EXPECT_EQ(panel->FontColor(), 200 << 16);
        // Discards the panel's new colour. Both the settings in memory and the reloaded ones must
        // still have the old one.
        d.reject();
    }
    EXPECT_EQ(g.ColorPrimaryKey, before);
    TGlobal &back = reload();
    EXPECT_EQ(back.ColorPrimaryKey, before);
    // The custom colours survive the cancel because they are saved as soon as the colour dialog is
    // accepted. The text has the bytes in the order blue, green, red, so red 1, green 2, blue 3
    // reads 030201.
    EXPECT_TRUE(back.CustomColors.contains(QStringLiteral("ColorA=030201")));
}

TEST_F(Settings, AMissingGalleryFileSavesTheOldGalleryAndLeavesAnEmptyOne)
{
    TGlobal &g = load();
    auto item = g.Gallery.CreateGalleryItem();
    item->Name = QStringLiteral("Adresa");
    // The gallery takes over the item, so the local pointer is empty from here on.
    g.Gallery.Add(std::move(item));
    // Taken before the store, because the path follows the GalleryFile setting that the dialog is
    // about to change.
    const QString old = g.GalleryPath();
    Tf_config d;
    d.findChild<QLineEdit *>(QStringLiteral("e_file_galer"))->setText(QStringLiteral("nova.DG2"));
    ASSERT_TRUE(d.StoreToSettings());
    EXPECT_TRUE(g.Gallery.Items.empty());
    EXPECT_EQ(g.GalleryFile, QStringLiteral("nova.DG2"));
    // A separate gallery reads the old file from disk. It finds the item, which proves that the
    // gallery was saved before it was emptied for the new file.
    TGalerie saved;
    saved.LoadFromFile(old);
    // An ASSERT, since the next line reads the first element.
    ASSERT_EQ(saved.Items.size(), 1u);
    EXPECT_EQ(saved.Items[0]->Name, QStringLiteral("Adresa"));
}

TEST_F(Settings, RegisteredPagesFollowAndApplyBeforeTheUserDefinitionsChange)
{
    load();
    QStringList log;
    {
        // Before the dialog, so that the dialog finds the page, and destroyed after it.
        RegisteredPages pages(log, false);
        Tf_config d;
        // The registered page is the last tab, right after the last of the dialog's own, "Fonty".
        EXPECT_EQ(d.PageControl1->tabText(d.PageControl1->count() - 1), QStringLiteral("Povolene databáze"));
        EXPECT_EQ(d.PageControl1->tabText(d.PageControl1->count() - 2), QStringLiteral("Fonty"));
        // Building the dialog asks the page for its widget first and then loads it, so Load() may
        // rely on the widget being there.
        EXPECT_EQ(log, (QStringList{QStringLiteral("widget"), QStringLiteral("load")}));
        d.findChild<QLineEdit *>(QStringLiteral("e_defsalter"))->setText(QStringLiteral("/jiny.tu2"));
        d.b_ok->click();
        // Entry 2 is the first one after widget and load. It lacks /jiny.tu2, so the page applied
        // while the settings still held the previous name; the next check shows that the new name
        // followed. value() gives an empty text when the entry is missing, so that case fails
        // without a crash.
        EXPECT_EQ(log.value(2), QStringLiteral("apply "));
        EXPECT_EQ(GlobalSettings().UserDefinitionsFile, QStringLiteral("/jiny.tu2"));
    }
    // A page that refuses keeps the dialog open and saves nothing.
    log.clear();
    {
        RegisteredPages pages(log, true);
        Tf_config d;
        // A change on one of the dialog's own pages, to show that a refusal elsewhere stops this
        // one from being stored as well.
        d.findChild<QLineEdit *>(QStringLiteral("e_XmlHeader"))->setText(QStringLiteral("<?xml jinak?>"));
        d.b_ok->click();
        EXPECT_FALSE(d.Accepted);
        // The text that the page put into its error parameter is what the user is shown.
        EXPECT_EQ(prompt.messages.value(0), QStringLiteral("Stránka odmítla změny"));
        EXPECT_NE(GlobalSettings().XmlHeader, QStringLiteral("<?xml jinak?>"));
        // Leaving the dialog passes the cancel on to the registered page, also after a refused
        // apply.
        d.reject();
        EXPECT_EQ(log.last(), QStringLiteral("cancel"));
    }
}

TEST_F(Settings, TheExpertsOnlyValuesReachTheSettingsAtTheNormalEnd)
{
    Tf_mdimain &w = mainWindow();
    {
        Tf_ExportsOnlyConfig d(&w);
        EXPECT_FALSE(d.ch_saveAlterTemplates->isChecked());
        d.ch_saveAlterTemplates->setChecked(true);
        d.ch_LoadAlterTemplates->setChecked(true);
        // Calls the handler directly, so the dialog need not be shown. The values go into the
        // settings in memory, and the file stays as it was.
        d.b_okClick();
    }
    EXPECT_TRUE(GlobalSettings().SaveAlterTemplates);
    w.show();
    // The dialog wrote nothing...
    EXPECT_FALSE(SettingsSandbox::contains(box.userFile(), QStringLiteral("config/directory/SaveAlterTemplates")));
    // ...the program's end does.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("config/directory/SaveAlterTemplates")),
              QStringLiteral("1"));
    // The second box ticked above, ch_LoadAlterTemplates, is looked for under this key.
    EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("config/directory/AlterDefFiles")), QStringLiteral("1"));
}

TEST_F(Settings, TheSettingsCommandsOpenTheDialog)
{
    Tf_mdimain &w = mainWindow();
    for (const char *name : {"Nastavenprosted1", "sb_options"}) {
        QString caption;
        // Must be registered before the command is triggered: trigger() does not return while the
        // modal dialog is open, and the reject() in here is what ends it. The caption is noted
        // first, for the check after the return.
        onNextModal([&caption](QWidget *modal) {
            caption = modal->windowTitle();
            static_cast<QDialog *>(modal)->reject();
        });
        w.Command(QString::fromLatin1(name))->trigger();
        EXPECT_EQ(caption, QStringLiteral("Nastavení")) << name;
    }
}

// ------------------------------------------------------------------- help

TEST_F(SideWindows, EveryHelpContextOfTheProgramHasAPage)
{
    // Every place the program's windows name a help context.
    const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("HelpContext\\s*=\\s*(\\d+)")),
        QRegularExpression(QStringLiteral("\"HelpContext\",\\s*(\\d+)")),
        QRegularExpression(QStringLiteral("ShowHelp(?:Context)?\\(\\s*(\\d+)\\s*\\)")),
        QRegularExpression(QStringLiteral("TDfdEditorForm\\([^;]*?,\\s*(\\d+)\\)")),
        QRegularExpression(QStringLiteral("THelpKeyFilter\\(\\s*(\\d+)")),
    };
    // A set, because several windows can name the same context and one check per number is enough.
    QSet<int> contexts;
    // Searches the sources in all folders below src, but just the .cpp files; a context named in a
    // header is not seen.
    QDirIterator files(QStringLiteral(BRINDLE_SHIPPED_DATA "/../src"), {QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const QRegularExpression &re : patterns)
            for (auto m = re.globalMatch(text); m.hasNext();)
                contexts.insert(m.next().captured(1).toInt());
    }
    // The windows of every part of the program are found.
    for (int known : {5, 30, 40, 508, 575, 615, 700, 1110, 1180, 1190, 1210})
        EXPECT_TRUE(contexts.contains(known)) << known;
    for (int context : contexts) {
        // The name is relative to the help folder. A context without a page gives an empty name.
        const QString page = HelpPageForContext(context);
        EXPECT_FALSE(page.isEmpty()) << "no help page for context " << context;
        EXPECT_TRUE(QFile::exists(QStringLiteral(BRINDLE_SHIPPED_DATA "/help/") + page)) << page.toStdString();
    }
}

TEST_F(SideWindows, EveryHelpPageIsTidyAndItsLinksResolve)
{
    const QString tidy = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    // A missing tool fails the test and does not skip it, so the pages cannot go unchecked
    // unnoticed.
    ASSERT_FALSE(tidy.isEmpty()) << "tidy is installed by scripts/install-deps";
    for (const char *folder : {"help", "tips"}) {
        const QDir dir(QStringLiteral(BRINDLE_SHIPPED_DATA "/") + QString::fromLatin1(folder));
        const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
        EXPECT_FALSE(pages.isEmpty()) << folder;
        for (const QString &page : pages) {
            SCOPED_TRACE(page.toStdString());
            QProcess run;
            // With -errors tidy reports problems without printing the corrected page. Its exit
            // code is 1 for warnings and 2 for errors, so the demand for 0 below forbids warnings
            // as well.
            run.start(tidy, {QStringLiteral("-errors"), QStringLiteral("-q"), dir.filePath(page)});
            ASSERT_TRUE(run.waitForFinished(60000));
            EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
            QFile f(dir.filePath(page));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            // The match stops at a hash sign, so page.html#part is checked as page.html, and a
            // link within the same page, which begins with the hash sign, is not matched at all.
            static const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
            for (auto m = link.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                // A colon marks a scheme such as https: or mailto:. What is left is taken as
                // relative to the folder of the page.
                if (target.contains(QLatin1Char(':')))
                    continue; // not local
                EXPECT_TRUE(QFile::exists(dir.filePath(target))) << target.toStdString();
            }
        }
    }
    // Every page of the map is in the index.
    QFile index(QStringLiteral(BRINDLE_SHIPPED_DATA "/help/") + HelpIndexPage());
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(index.readAll());
    // The complete attribute is compared, so a link to a topic's page with a part after a hash
    // sign would not count.
    for (const THelpTopic &t : HelpTopics())
        EXPECT_TRUE(text.contains(QStringLiteral("href=\"%1\"").arg(t.Page))) << t.Page.toStdString();
}

TEST_F(SideWindows, F1ShowsThePageOfTheFocusedDialogAndIndexTheIndex)
{
    // Brings the help pages into the sandbox before the main window exists. The next test leaves
    // this out and finds the help disabled.
    shipFolder(QStringLiteral("help"));
    Tf_mdimain &w = mainWindow();
    w.show();
    Tf_config dialog(&w);
    dialog.show();
    dialog.activateWindow();
    dialog.PageControl1->setFocus();
    // The key is sent straight to the tab control, so the test does not depend on the window
    // system giving it the focus.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(dialog.PageControl1, &f1);
    // An ASSERT, because the lines below use the window.
    ASSERT_NE(HelpWindowIfAny(), nullptr);
    EXPECT_TRUE(HelpWindowIfAny()->CurrentPage().endsWith(QStringLiteral("/help/nastaveni.html")))
        << HelpWindowIfAny()->CurrentPage().toStdString();
    EXPECT_FALSE(HelpWindowIfAny()->Browser()->toPlainText().isEmpty());
    // The dialog's Help button shows the same page.
    dialog.b_help->click();
    EXPECT_TRUE(HelpWindowIfAny()->CurrentPage().endsWith(QStringLiteral("nastaveni.html")));
    dialog.close();
    w.Command(QStringLiteral("Index1"))->trigger();
    EXPECT_TRUE(HelpWindowIfAny()->CurrentPage().endsWith(QStringLiteral("/help/index.html")));
    w.Command(QStringLiteral("sb_help"))->trigger();
    EXPECT_TRUE(HelpWindowIfAny()->CurrentPage().endsWith(QStringLiteral("/help/index.html")));
    // A context the help does not know shows nothing.
    EXPECT_FALSE(ShowHelpContext(4711));
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(SideWindows, WithoutHelpPagesHelpStaysSilent)
{
    Tf_mdimain &w = mainWindow();
    w.show();
    Tf_config dialog(&w);
    // The button follows the presence of the pages. The key and the menu command are still tried
    // below, and must do nothing without a message.
    EXPECT_FALSE(dialog.b_help->isEnabled());
    dialog.show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(dialog.PageControl1, &f1);
    w.Command(QStringLiteral("Index1"))->trigger();
    EXPECT_EQ(HelpWindowIfAny(), nullptr);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

// ------------------------------------------------------------------- tips

TEST_F(SideWindows, TheTipOfTheDayFollowsTheDayAndTheButtonsGoRound)
{
    // Five tips of the test's own, and the frame pictures but one.
    for (int i = 1; i <= 5; ++i)
        box.writeData(QStringLiteral("tips/Tip%1.html").arg(i),
                      QStringLiteral("<html><body><p>Tip číslo %1</p></body></html>").arg(i).toUtf8());
    // A small picture of one colour will do, since the test just asks whether a picture was
    // loaded.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int n : {1, 2, 3, 4, 6, 7, 9})
        picture.save(box.dataDir() + QStringLiteral("/tips/ToD%1.bmp").arg(n));
    // Created after the tips and pictures are in place.
    mainWindow();
    // A day number counted from 30 December 1899, the day zero of Delphi dates. 45000 is divisible
    // by the five tips, so the index expected for this day is easy to follow.
    const QDate day = QDate(1899, 12, 30).addDays(45000);
    {
        TFixedModelClock clock(QDateTime(day, QTime(13, 0)));
        Tf_TipOfTheDay *window = ShowTipOfTheDay();
        ASSERT_NE(window, nullptr);
        // 13:00 is 45000.54 days, which rounds to 45001, and 45001 modulo 5 is 1. The index starts
        // at 0 and the file names at 1, so index 1 shows tip 2.
        EXPECT_EQ(window->Tips().TipIndex(), 1);
        EXPECT_TRUE(window->WebBrowser1->toPlainText().contains(QStringLiteral("Tip číslo 2")));
        EXPECT_TRUE(window->PaintBox(8)->Picture().isNull()); // no ToD8: drawn without it
        EXPECT_FALSE(window->PaintBox(1)->Picture().isNull());
        window->close();
        // Lets the closing finish, so that the next call starts with a new window and not with
        // this one.
        spin();
    }
    // The same day at 10:00 is 45000.42, which rounds down to 45000, and modulo 5 gives index 0.
    // The first clock has ended with its scope.
    TFixedModelClock clock(QDateTime(day, QTime(10, 0)));
    Tf_TipOfTheDay *window = ShowTipOfTheDay();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Tips().TipIndex(), 0);
    // From the first tip back to the last, index 4; the next click crosses the same border the
    // other way.
    window->buPrev->click();
    EXPECT_EQ(window->Tips().TipIndex(), 4);
    EXPECT_TRUE(window->WebBrowser1->toPlainText().contains(QStringLiteral("Tip číslo 5")));
    window->buNext->click();
    EXPECT_EQ(window->Tips().TipIndex(), 0);
    // Moves to index 1 on purpose: a window that started again would show index 0 at this hour, so
    // the check below can tell the two apart.
    window->buNext->click();
    // "Tipy" again: the same window with the same tip.
    mainWindow().Command(QStringLiteral("m_tips"))->trigger();
    EXPECT_EQ(TipOfTheDayWindow(), window);
    EXPECT_EQ(window->Tips().TipIndex(), 1);
    // The check box turns the tips off for the next start and saves it.
    ASSERT_TRUE(window->CheckBox1->isVisible());
    window->CheckBox1->setChecked(true);
    // The setting is checked after the window has been closed and the events have run, both in
    // memory and in the file.
    window->buClose->click();
    spin();
    EXPECT_EQ(TipOfTheDayWindow(), nullptr);
    EXPECT_FALSE(GlobalSettings().TipOfTheDay);
    EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("config/desktop/TipOfTheDay")), QStringLiteral("0"));
    // With the setting off the window comes without the check box.
    window = ShowTipOfTheDay();
    ASSERT_NE(window, nullptr);
    // Asked relative to the window, so the answer concerns the check box alone and not whether the
    // window itself is on the screen.
    EXPECT_FALSE(window->CheckBox1->isVisibleTo(window));
    window->close();
    spin();
}

TEST_F(SideWindows, WithoutTipsThereIsNoWindowAndNoMessage)
{
    Tf_mdimain &w = mainWindow();
    // The sandbox has been given no tips, so the command finds nothing to show and must not
    // complain.
    w.Command(QStringLiteral("m_tips"))->trigger();
    EXPECT_EQ(TipOfTheDayWindow(), nullptr);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(SideWindows, TheFirstTickShowsTheTipAndTheGalleryAsTheSettingsSay)
{
    box.writeData(QStringLiteral("tips/Tip1.html"), "<html><body><p>Jediný tip</p></body></html>");
    Tf_mdimain &w = mainWindow();
    // Calls the timer's handler directly, so the test need not wait for the tick. The default
    // settings ask for both the tip and the gallery.
    w.Timer1Timer();
    ASSERT_NE(TipOfTheDayWindow(), nullptr);
    EXPECT_TRUE(w.GalleryOpen());
    // Closed here so that the window does not outlive the test.
    TipOfTheDayWindow()->close();
    spin();
}

// ------------------------------------------------------------------ about

TEST_F(SideWindows, TheAboutBoxShowsTheVersionsAndOpensItsLinks)
{
    // Written before the main window is created, so that the addresses are there when the program
    // reads its configuration.
    box.writeData(QStringLiteral("Config.ini"),
                  "[System]\nSplash=0\n[About]\nWebAddress=https://brindle.example/\nEmailAddress=info@brindle.example\n");
    mainWindow();
    // Notes the addresses opened with these two schemes, to be compared at the end.
    UrlRecorder recorder({QStringLiteral("https"), QStringLiteral("mailto")});
    Tf_aboutBR2 about;
    EXPECT_EQ(about.Label4->text(), QStringLiteral("Brindle 2 ver. ") + ProgramVersionText());
    EXPECT_EQ(about.l_verze->text(), ProgramVersionText());
    // The settings hand out the definitions through an interface; the version number is a member
    // of the concrete store, hence the cast and the check for null.
    const auto *store = dynamic_cast<TDefinitionStore *>(GlobalSettings().Definitions());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(about.l_ts2version->text(), QStringLiteral("Verze šablon %1").arg(store->Definitions.Version));
    // isHidden() and not isVisible(): the box is never shown in this test, so isVisible() would be
    // false for a link that is offered too.
    EXPECT_FALSE(about.l_url->isHidden());
    about.l_urlClick();
    about.l_emailClick();
    // The mail address stands in the configuration without a scheme; the click adds mailto: in
    // front of it.
    EXPECT_EQ(recorder.opened,
              (QStringList{QStringLiteral("https://brindle.example/"), QStringLiteral("mailto:info@brindle.example")}));
}

TEST_F(SideWindows, AnEmptyAddressHidesItsLink)
{
    // No configuration with addresses is written in this test, which leaves both links without a
    // target.
    mainWindow();
    UrlRecorder recorder({QStringLiteral("https"), QStringLiteral("mailto")});
    Tf_aboutBR2 about;
    EXPECT_TRUE(about.l_url->isHidden());
    EXPECT_TRUE(about.l_email->isHidden());
    // The handler can be called even though the link is hidden, and must then open nothing.
    about.l_urlClick();
    EXPECT_TRUE(recorder.opened.isEmpty());
}
