// The model properties dialog: every setting lands on its model field and
// survives a save and reload, the title block through its working copy,
// Cancel changes nothing, partiality switched on propagates the keys, the
// buttons that act at once, the shared default type only on OK, the
// verification switches' enable rules and the document file's checks.

#include "editors_ui_fixture.h"

#include "document/ModelDefs.h"
#include "editors/modelprops_logic.h"
#include "editors/ui/colorpanel.h"
#include "editors/ui/editors_impl.h"
#include "editors/ui/modelprops_razitko.h"
#include "editors/ui/uvedit.h"
#include "model/struct_attribute.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Opens the dialog class Tf_razitko on the fixture's model, works its controls and handlers
// directly, and compares the model after OkClicked or reject. SettingCases pairs a change in the
// dialog with a way to read the result from a model, and the save test and the Cancel test both
// walk that table. Its expected values come from the model as it stands at the call, so it has to
// be built before OK stores anything. Where nothing may change, the model's bytes are taken first
// and compared afterwards. Files and prompts are replaced by temporary paths, hooks and scripted
// answers.
class ModelPropsEnvironment : public TTestEditorEnvironment
{
public:
    // Empty until a test sets it, which has to happen before a dialog that may write the
    // definition is accepted.
    QString DefinitionFile;
    QString UserDefinitionFile() const override { return DefinitionFile; }
};

class ModelPropsDialog : public ::testing::Test
{
protected:
    // gtest builds a new fixture object for each test, so changes made to this model in one test
    // don't reach the next.
    TEditorsUiFixture f;
};

// One setting: the binary tag it is saved under, how the dialog changes
// it, and its value in a model.
struct TSettingCase
{
    // Zero marks a setting without a binary tag, and the comparison with the binary copy then
    // skips it. Any other number serves here to label a failure.
    int tag;
    // Works on the dialog's controls, so the model can change through the dialog alone.
    std::function<void(Tf_razitko &)> change;
    // Takes the model as an argument because the same case is read from the stored model and from
    // both reloaded copies. Text as the result lets switches, numbers, colours and names share one
    // comparison.
    std::function<QString(const TModel &)> value;
    QString expected;
};

QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// The dialog need not exist yet: the cases hold pointers to members, which are applied later to
// whichever dialog or model is passed in. For the check boxes the expected value is the opposite
// of the one in defaults, so a setting that was never stored shows up whatever its default is.
std::vector<TSettingCase> SettingCases(const TModel &defaults)
{
    // toggle() also flips a disabled box and emits toggled but not clicked, so handlers tied to a
    // click don't run while the table is applied.
    auto check = [](QCheckBox *Tf_razitko::*box, bool TModel::*field) {
        return std::pair{std::function<void(Tf_razitko &)>([box](Tf_razitko &d) { (d.*box)->toggle(); }),
                         std::function<QString(const TModel &)>([field](const TModel &m) { return flag(m.*field); })};
    };
    // The lambda keeps the bare pointer and not a copy of the text, so value must outlive the
    // cases; the string literals passed below do.
    auto text = [](QLineEdit *Tf_razitko::*edit, QString TModel::*field, const char *value) {
        return std::pair{
            std::function<void(Tf_razitko &)>(
                [edit, value](Tf_razitko &d) { (d.*edit)->setText(QString::fromUtf8(value)); }),
            std::function<QString(const TModel &)>([field](const TModel &m) { return m.*field; })};
    };
    // The three bytes differ, so a mix-up of the colour channels would show: 0x123456 reads back
    // as "123456", with first and last byte swapped as "563412".
    auto colour = [](TColorPanel *Tf_razitko::*panel, qint32 TModel::*field) {
        return std::pair{std::function<void(Tf_razitko &)>([panel](Tf_razitko &d) { (d.*panel)->SetColor(0x123456); }),
                         std::function<QString(const TModel &)>(
                             [field](const TModel &m) { return QString::number(m.*field, 16); })};
    };
    // These switches sit in an array and not in fields of their own, so the model side is
    // addressed by position.
    auto verification = [](QCheckBox *Tf_razitko::*box, int index) {
        return std::pair{std::function<void(Tf_razitko &)>([box](Tf_razitko &d) { (d.*box)->toggle(); }),
                         std::function<QString(const TModel &)>(
                             [index](const TModel &m) { return flag(m.VerificationSwitches[size_t(index)]); })};
    };
    std::vector<TSettingCase> cases;
    // The pair's first half is the change and the second the reading; swapping them would not
    // compile, since the two take different arguments.
    auto add = [&cases](int tag, auto pair, const QString &expected) {
        cases.push_back({tag, pair.first, pair.second, expected});
    };
    // Evaluated at once, so a case keeps the resulting text and no reference to defaults. A
    // default of false gives "1".
    auto flipped = [&defaults](bool TModel::*field) { return flag(!(defaults.*field)); };
    // The list position is stored as the number itself: picking the item at index 2 gives 2.
    add(1039,
        std::pair{std::function<void(Tf_razitko &)>([](Tf_razitko &d) { d.cb_synchronization->setCurrentIndex(2); }),
                  std::function<QString(const TModel &)>(
                      [](const TModel &m) { return QString::number(m.SYNCHRONIZATION); })},
        "2");
    // The percent marks have to come back exactly as typed; a rule that was expanded on its way
    // into the model or the file would fail here.
    add(1040, text(&Tf_razitko::e_ruleTable, &TModel::RULETABLENAME, "T_%entname%"), "T_%entname%");
    add(1050, text(&Tf_razitko::e_ruleColumn, &TModel::RULECOLNAME, "c_%atrname%"), "c_%atrname%");
    add(1051, text(&Tf_razitko::e_ruleDict, &TModel::RULEDICTNAME, "d_%dictname%"), "d_%dictname%");
    add(1012, text(&Tf_razitko::e_fkConstraint, &TModel::DefaultFkName, "fk_%relname%"), "fk_%relname%");
    add(1058, text(&Tf_razitko::e_pkConstraint, &TModel::RULEPKCONSTRAINTNAME, "pk_%tablename%_x"),
        "pk_%tablename%_x");
    add(1086, text(&Tf_razitko::e_relationRule, &TModel::RULERELNAME, "r_%relname%"), "r_%relname%");
    add(1008,
        std::pair{std::function<void(Tf_razitko &)>([](Tf_razitko &d) { d.cb_displayLevel->setCurrentIndex(1); }),
                  std::function<QString(const TModel &)>([](const TModel &m) { return QString::number(m.DISPLAYLEVEL); })},
        "1");
    // A spin box clamps a value outside its range, so 70 has to stay within the limits of se_zoom
    // for this expectation to hold.
    add(1004,
        std::pair{std::function<void(Tf_razitko &)>([](Tf_razitko &d) { d.se_zoom->setValue(70); }),
                  std::function<QString(const TModel &)>([](const TModel &m) { return QString::number(m.ZOOM); })},
        "70");
    add(1005, check(&Tf_razitko::ch_shadow, &TModel::LSHADOW), flipped(&TModel::LSHADOW));
    add(1010, check(&Tf_razitko::ch_fullRoleName, &TModel::LFULLROLENAME), flipped(&TModel::LFULLROLENAME));
    add(1009, check(&Tf_razitko::ch_physical, &TModel::DATATYPE), flipped(&TModel::DATATYPE));
    add(1090, check(&Tf_razitko::ch_alignColumns, &TModel::DEFAULTALIGNINCOLUMNS),
        flipped(&TModel::DEFAULTALIGNINCOLUMNS));
    add(1091, check(&Tf_razitko::ch_displayIndexes, &TModel::DEFAULTDISPLAYINDEXES),
        flipped(&TModel::DEFAULTDISPLAYINDEXES));
    add(1092, check(&Tf_razitko::ch_relationNames, &TModel::DEFAULTDISPLAYRELATIONNAMES),
        flipped(&TModel::DEFAULTDISPLAYRELATIONNAMES));
    add(1093, check(&Tf_razitko::ch_highlighting, &TModel::DEFAULTSYNTAXHIGHLIGHTING),
        flipped(&TModel::DEFAULTSYNTAXHIGHLIGHTING));
    add(1094, check(&Tf_razitko::ch_userTypes, &TModel::DEFAULTDISPLAYUSERTYPE),
        flipped(&TModel::DEFAULTDISPLAYUSERTYPE));
    add(1095, check(&Tf_razitko::ch_straightLines, &TModel::DEFAULTSTRAIGHTRELATIONLINES),
        flipped(&TModel::DEFAULTSTRAIGHTRELATIONLINES));
    add(1096, check(&Tf_razitko::ch_displayGrid, &TModel::DEFAULTDISPLAYGRID), flipped(&TModel::DEFAULTDISPLAYGRID));
    add(1097, check(&Tf_razitko::ch_snapToGrid, &TModel::DEFAULTSNAPTOGRID), flipped(&TModel::DEFAULTSNAPTOGRID));
    // The two grid sizes get different numbers, 7 across and 13 down, so that fields exchanged
    // between X and Y are noticed.
    add(1098,
        std::pair{std::function<void(Tf_razitko &)>([](Tf_razitko &d) { d.se_gridX->setValue(7); }),
                  std::function<QString(const TModel &)>(
                      [](const TModel &m) { return QString::number(m.DEFAULTGRIDSIZEX); })},
        "7");
    add(1099,
        std::pair{std::function<void(Tf_razitko &)>([](Tf_razitko &d) { d.se_gridY->setValue(13); }),
                  std::function<QString(const TModel &)>(
                      [](const TModel &m) { return QString::number(m.DEFAULTGRIDSIZEY); })},
        "13");
    add(1003, colour(&Tf_razitko::p_background, &TModel::COLOR), "123456");
    add(1101, colour(&Tf_razitko::p_dependent, &TModel::DEFAULTDEPENDENTENTITYCOLOR), "123456");
    add(1100, colour(&Tf_razitko::p_independent, &TModel::DEFAULTINDEPENDENTENTITYCOLOR), "123456");
    add(0, colour(&Tf_razitko::p_identifying, &TModel::DEFAULTIDENTIFYINGRELATIONCOLOR), "123456");
    add(0, colour(&Tf_razitko::p_nonIdentifying, &TModel::DEFAULTNONIDENTIFYINGRELATIONCOLOR), "123456");
    add(1103, check(&Tf_razitko::ch_pkIndicator, &TModel::DEFAULTDISPLAYPKINDICATOR),
        flipped(&TModel::DEFAULTDISPLAYPKINDICATOR));
    add(1104, check(&Tf_razitko::ch_fkIndicator, &TModel::DEFAULTDISPLAYFKINDICATOR),
        flipped(&TModel::DEFAULTDISPLAYFKINDICATOR));
    add(1085, check(&Tf_razitko::ch_synchParciality, &TModel::SYNCHPARCIALITY), flipped(&TModel::SYNCHPARCIALITY));
    // The order matters, since a row's position is its index in VerificationSwitches, while the
    // tags follow no such order. ch_lValidBasic is 0, ch_lValidERD 2 and ch_ValidWarning 4, the
    // same positions the enable-rule test reads.
    const std::pair<QCheckBox *Tf_razitko::*, int> switches[] = {
        {&Tf_razitko::ch_lValidBasic, 1082}, {&Tf_razitko::ch_lValidDFD, 1062},   {&Tf_razitko::ch_lValidERD, 1063},
        {&Tf_razitko::ch_lValidErdDfd, 1064}, {&Tf_razitko::ch_ValidWarning, 1078}, {&Tf_razitko::ch_ValidHint, 1083},
        {&Tf_razitko::ch_ValidDuplRel, 1079}, {&Tf_razitko::ch_ValidDuplEnt, 1080},
    };
    // The limit is the number of rows above, so a new switch needs a row and a higher limit.
    for (int i = 0; i < 8; ++i)
        add(switches[i].second, verification(switches[i].first, i), flag(!defaults.VerificationSwitches[size_t(i)]));
    return cases;
}

// All settings are changed in one dialog and stored by one OK, so a setting that overwrites
// another while storing is caught as well.
TEST_F(ModelPropsDialog, EverySettingLandsOnItsFieldAndSurvivesSaveAndReload)
{
    // Built before the dialog: after OK the model already holds the flipped values, and the table
    // would expect them flipped once more.
    const std::vector<TSettingCase> cases = SettingCases(*f.Model);
    {
        // The inner block destroys the dialog before the model is read, so the checks see what was
        // stored and nothing still held by the controls.
        Tf_razitko d(nullptr, *f.Model);
        EXPECT_EQ(d.Pages->tabText(d.Pages->currentIndex()), QStringLiteral("Default storage"));
        for (const TSettingCase &c : cases)
            c.change(d);
        // The ampersand and the angle brackets are markup characters in XML, so this title comes
        // back intact only if it is escaped on writing and restored on loading.
        d.e_project->setText(QStringLiteral("Projekt & <1>"));
        d.e_model->setText(QStringLiteral("Model"));
        d.e_company->setText(QStringLiteral("Firma"));
        d.e_author->setText(QStringLiteral("Autor"));
        d.e_version->setText(QStringLiteral("2.0"));
        // The accented letters test the text encoding of both file forms, and the line break has
        // to become two entries in the title block's list.
        d.m_poznamka->setPlainText(QStringLiteral("řádek 1\nřádek 2"));
        d.m_storage->setPlainText(QStringLiteral("TABLESPACE x"));
        d.OkClicked();
        EXPECT_TRUE(d.Accepted);
    }
    EXPECT_TRUE(f.Model->Changed);
    // Both file forms; the relation colours have no binary tag and live in
    // the XML form only.
    const std::unique_ptr<TModel> binary = LoadBinary(f, f.Bytes());
    // Both copies are written from the model after OK, so a value that is right in the model but
    // wrong in one copy points to that form's saving or loading.
    const std::unique_ptr<TModel> xml = LoadXml(f, f.Model->XmlDocumentBytes());
    for (const TModel *m : {f.Model.get(), binary.get(), xml.get()}) {
        // Names the model in a failure message, because the same checks run three times with the
        // same tags.
        SCOPED_TRACE(m == f.Model.get() ? "stored" : m == binary.get() ? "binary" : "xml");
        for (const TSettingCase &c : cases)
            if (c.tag != 0 || m != binary.get()) {
                EXPECT_EQ(c.value(*m), c.expected) << "tag " << c.tag;
            }
        EXPECT_EQ(m->TitleBlock.Project, QStringLiteral("Projekt & <1>"));
        EXPECT_EQ(m->TitleBlock.ModelName, QStringLiteral("Model"));
        EXPECT_EQ(m->TitleBlock.Company, QStringLiteral("Firma"));
        EXPECT_EQ(m->TitleBlock.Author, QStringLiteral("Autor"));
        EXPECT_EQ(m->TitleBlock.Version, QStringLiteral("2.0"));
        EXPECT_EQ(m->TitleBlock.Description, (QStringList{"řádek 1", "řádek 2"}));
        EXPECT_EQ(m->TitleBlock.Storage, QStringList{"TABLESPACE x"});
    }
}

TEST_F(ModelPropsDialog, CancelChangesNothingAndAsksNothing)
{
    // Taken before the dialog exists, so a change made by merely opening it would count too.
    const QByteArray before = f.Bytes();
    // The shared default type belongs to f.Override, so it is remembered and compared separately
    // from the model's bytes.
    const qint32 overrideType = f.Override->DefaultTypeId;
    {
        Tf_razitko d(nullptr, *f.Model);
        // The full table is applied to the controls, so a setting written straight through to the
        // model would give different bytes.
        for (const TSettingCase &c : SettingCases(*f.Model))
            c.change(d);
        d.e_project->setText(QStringLiteral("x"));
        d.m_storage->setPlainText(QStringLiteral("y"));
        // Resets the default type in the dialog, and the next line picks the first item of the
        // list. Neither choice may reach f.Override without OK.
        d.RuleDefaultClicked();
        d.cb_DefaultDataType->setCurrentIndex(0);
        d.reject();
        EXPECT_FALSE(d.Accepted);
    }
    // Cancel drops the edits without a prompt here, although nearly every control was changed.
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
    // The flag and the bytes are both needed: a field could change without the mark, and the mark
    // could be set without a change.
    EXPECT_FALSE(f.Model->Changed);
    EXPECT_EQ(f.Bytes(), before);
    EXPECT_EQ(f.Override->DefaultTypeId, overrideType);
}

// Ctrl + double click on "Rozšířené" edits the variables as text lines; like
// every other page, what it changes reaches the model only on OK.
TEST_F(ModelPropsDialog, VariablesEditedAsTextWaitForOk)
{
    // A line holds a name and its value separated by a blank, so this one reads back as Owner with
    // the value hr.
    f.Model->UserVars.SetLines({QStringLiteral("Owner hr")});
    f.Model->SetModified(false);
    // Replaces the text editor by a hook that hands back new lines and reports acceptance, then
    // sends the double click. The hook must be in place first, because sendEvent delivers the
    // click before it returns.
    const auto editAsText = [](Tf_razitko &d) {
        d.UserVariablePanel().EditLines = [](QWidget *, QStringList &lines) {
            lines = QStringList{QStringLiteral("Owner sales"), QStringLiteral("Extra 1")};
            return true;
        };
        // A scroll area receives mouse input through its viewport, so the event goes there and not
        // to the scroll box itself.
        QWidget *viewport = d.ScrollBox1->viewport();
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        // sendEvent doesn't take ownership of the event, which is why it can live on the stack.
        QApplication::sendEvent(viewport, &click);
    };
    const QByteArray before = f.Bytes();
    {
        Tf_razitko d(nullptr, *f.Model);
        editAsText(d);
        d.reject();
    }
    // The cancelled round has to leave both kinds of edit out: Owner keeps its old value, and the
    // added Extra isn't found, which gives -1.
    EXPECT_EQ(f.Model->UserVars.GetString(QStringLiteral("Owner")), QStringLiteral("hr"));
    EXPECT_EQ(f.Model->UserVars.IndexOfName(QStringLiteral("Extra")), -1);
    EXPECT_EQ(f.Bytes(), before);
    {
        Tf_razitko d(nullptr, *f.Model);
        editAsText(d);
        // The same edit as in the cancelled round, so the different outcome comes from OK alone.
        d.OkClicked();
    }
    EXPECT_EQ(f.Model->UserVars.GetString(QStringLiteral("Owner")), QStringLiteral("sales"));
    EXPECT_EQ(f.Model->UserVars.GetString(QStringLiteral("Extra")), QStringLiteral("1"));
}

TEST_F(ModelPropsDialog, PartialitySwitchedOnPropagatesTheKeysOnce)
{
    TEntity *child = build::Entity(*f.Model, QStringLiteral("ORDERS"));
    build::Relation(*f.Model, *f.Customer, *child);
    // Counts the attributes of the child entity; the comparison adds 1 for a match and 0
    // otherwise.
    auto childAttributes = [&] {
        int n = 0;
        for (const TAttribute *a : f.Model->Attributes)
            n += a->ENTITYID == child->ID();
        return n;
    };
    struct TCase
    {
        const char *name;
        bool before, after;
        int added;
    };
    // With the child emptied first, switching partiality on brings over the one key attribute of
    // the customer, giving 1. Leaving it on or switching it off must bring nothing, giving 0.
    for (const TCase &c : {TCase{"Off to on", false, true, 1}, TCase{"On stays", true, true, 0},
                           TCase{"On to off", true, false, 0}}) {
        // The clearing loop runs from the last position to the first, because deleting an item
        // moves the later ones down and a forward loop would skip some.
        SCOPED_TRACE(c.name);
        // Remove any key a previous case migrated.
        for (int i = f.Model->Attributes.Count() - 1; i >= 0; --i)
            if (f.Model->Attributes.Item(i)->ENTITYID == child->ID())
                f.Model->Attributes.DeleteItem(i);
        // Set before the dialog is built, so that the state in the model and the state chosen in
        // the box are the two sides of the switch.
        f.Model->SYNCHPARCIALITY = c.before;
        Tf_razitko d(nullptr, *f.Model);
        d.ch_synchParciality->setChecked(c.after);
        d.OkClicked();
        EXPECT_EQ(childAttributes(), c.added);
    }
}

TEST_F(ModelPropsDialog, ApplyToAllButtonsActAtOnceAndStayAfterCancel)
{
    TEntity *child = build::Entity(*f.Model, QStringLiteral("ORDERS"));
    TRelace *relation = build::Relation(*f.Model, *f.Customer, *child);
    // Clears the mark left by building the entity and the relation, so that the later check of
    // Changed speaks for the buttons.
    f.Model->SetModified(false);
    {
        Tf_razitko d(nullptr, *f.Model);
        d.e_fkConstraint->setText(QStringLiteral("fk_all"));
        d.e_pkConstraint->setText(QStringLiteral("pk_all"));
        d.m_storage->setPlainText(QStringLiteral("STORAGE 1"));
        // Two answers for each of the three buttons, Yes and then All, used up in the order of the
        // calls below.
        f.Prompt.answers = {IUserPrompt::Yes, IUserPrompt::All, IUserPrompt::Yes, IUserPrompt::All,
                            IUserPrompt::Yes, IUserPrompt::All};
        d.SetAllForeignKeyNames();
        d.SetAllPrimaryKeyNames();
        d.SetAllStorage();
        // The buttons have already written to the relation and the entities, so dropping the
        // dialog must not take that back.
        d.reject();
    }
    EXPECT_EQ(relation->FKCONSTRAINT, QStringLiteral("fk_all"));
    EXPECT_EQ(f.Customer->PKCONSTRAINT, QStringLiteral("pk_all"));
    EXPECT_EQ(child->STORAGE, QStringList{"STORAGE 1"});
    EXPECT_TRUE(f.Model->Changed);
    // The model's own defaults were not taken from the Cancelled dialog.
    EXPECT_NE(f.Model->DefaultFkName, QStringLiteral("fk_all"));
}

TEST_F(ModelPropsDialog, SharedDefaultTypeChangesOnlyOnOkAndIsWritten)
{
    QTemporaryDir dir;
    ModelPropsEnvironment environment;
    environment.DefinitionFile = dir.filePath(QStringLiteral("user.TU2"));
    // Starts from a type other than the definition's own default, so that the reset to Varchar is
    // a visible change.
    f.Override->DefaultTypeId = TDocFixture::TypeInteger;
    {
        Tf_razitko d(nullptr, *f.Model);
        // The list carries the type's identifier as item data, so the comparison doesn't depend on
        // the displayed name or its position.
        EXPECT_EQ(d.cb_DefaultDataType->currentData().toInt(), TDocFixture::TypeInteger);
        EXPECT_FALSE(d.DefaultTypeChanged());
        // Back to the definition's own default, then OK.
        d.RuleDefaultClicked();
        EXPECT_EQ(d.cb_DefaultDataType->currentData().toInt(), TDocFixture::TypeVarchar);
        // The dialog already shows Varchar while the shared type is still Integer; the change
        // waits for OK.
        EXPECT_EQ(f.Override->DefaultTypeId, TDocFixture::TypeInteger);
        d.OkClicked();
    }
    EXPECT_EQ(f.Override->DefaultTypeId, TDocFixture::TypeVarchar);
    EXPECT_TRUE(QFile::exists(environment.DefinitionFile));
    // A type picked by the user.
    QFile::remove(environment.DefinitionFile);
    {
        Tf_razitko d(nullptr, *f.Model);
        // findData gives -1 for a missing type, which would clear the selection instead of
        // choosing one.
        d.cb_DefaultDataType->setCurrentIndex(d.cb_DefaultDataType->findData(TDocFixture::TypeInteger));
        EXPECT_TRUE(d.DefaultTypeChanged());
        d.OkClicked();
    }
    EXPECT_EQ(f.Override->DefaultTypeId, TDocFixture::TypeInteger);
    EXPECT_TRUE(QFile::exists(environment.DefinitionFile));
    // OK without touching the list writes nothing.
    QFile::remove(environment.DefinitionFile);
    {
        // The file was removed just before, so its absence after OK shows that an untouched list
        // causes no write.
        Tf_razitko d(nullptr, *f.Model);
        d.OkClicked();
    }
    EXPECT_FALSE(QFile::exists(environment.DefinitionFile));
    // Covers all three rounds, and the collected messages are printed if there were any.
    EXPECT_TRUE(f.Prompt.messages.isEmpty()) << f.Prompt.messages.join(u'\n').toStdString();
}

TEST_F(ModelPropsDialog, VerificationSwitchesFollowTheBasicAndErdChecks)
{
    Tf_razitko d(nullptr, *f.Model);
    // These five depend directly on the basic check. The two duplicate checks are tested on their
    // own, because they also follow the ERD check.
    const std::vector<QCheckBox *> dependent{d.ch_lValidERD, d.ch_lValidDFD, d.ch_lValidErdDfd, d.ch_ValidWarning,
                                             d.ch_ValidHint};
    d.ch_lValidBasic->setChecked(true);
    d.ch_lValidERD->setChecked(true);
    // setChecked emits no clicked signal, so the handler is called by hand to bring the enabled
    // states in line with the boxes just set.
    d.BasicCheckClicked();
    EXPECT_TRUE(d.ch_ValidDuplRel->isEnabled());
    // click() flips the box and runs its click handler as a user would, so the enabled states
    // follow without a further call.
    d.ch_lValidERD->click();
    EXPECT_FALSE(d.ch_ValidDuplRel->isEnabled());
    EXPECT_FALSE(d.ch_ValidDuplEnt->isEnabled());
    // The ERD check is switched back on before the basic check goes off, which leaves a disabled
    // but checked box for the last part of the test.
    d.ch_lValidERD->click();
    d.ch_ValidWarning->setChecked(true);
    d.ch_lValidBasic->click();
    for (QCheckBox *c : dependent)
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(d.ch_ValidDuplRel->isEnabled());
    // Disabled switches keep and store their state.
    d.OkClicked();
    // Index 0 is the basic check, now off. Index 4, the warnings, and index 2, the ERD check, are
    // still on although their boxes were disabled at OK.
    EXPECT_FALSE(f.Model->VerificationSwitches[0]);
    EXPECT_TRUE(f.Model->VerificationSwitches[4]);
    EXPECT_TRUE(f.Model->VerificationSwitches[2]);
}

TEST_F(ModelPropsDialog, DocumentFileOpensOnlyAnExistingDocument)
{
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("popis modelu.rtf"));
    const QString program = dir.filePath(QStringLiteral("run.sh"));
    // Both files get the same content, so the different verdicts must come from the name or the
    // permissions and not from what is inside.
    for (const QString &name : {document, program}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
    }
    // The owner's execute bit makes this a runnable program on systems that have such permissions.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct TCase
    {
        const char *name;
        QString file;
        bool opened;
    };
    // The document's name contains a space, which must not stop it. The folder exists but is no
    // file, and the last case has no name at all.
    const TCase cases[] = {
        {"Document", document, true},
        {"Program", program, false},
        {"Missing", dir.filePath(QStringLiteral("gone.doc")), false},
        {"Folder", dir.path(), false},
        {"Empty", QString(), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        f.Model->DOCFILENAME = c.file;
        Tf_razitko d(nullptr, *f.Model);
        QStringList opened;
        // Records the name in place of opening anything, so the test starts no outside program.
        d.OpenDocument = [&opened](const QString &name) {
            opened << name;
            return true;
        };
        // The prompt is shared by the rounds, so earlier messages would otherwise count again.
        f.Prompt.messages.clear();
        d.OpenDocumentFile();
        // Either the file is handed over once and nothing is said, or it isn't handed over and one
        // message appears.
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0);
        EXPECT_EQ(f.Prompt.messages.size(), c.opened ? 0 : 1);
        // An empty refusal text means the file may be opened, and the plain function has to agree
        // with what the dialog did.
        EXPECT_EQ(DocumentFileRefusal(c.file).isEmpty(), c.opened);
        d.reject();
    }
}

TEST_F(ModelPropsDialog, StatisticsAndNotesFromAFile)
{
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // In that code page 0xED is í and 0xE1 is á. Each escape is followed by a backslash, which
        // ends it; a hex digit there would be read as part of the number.
        file.write("prvn\xed\r\ndruh\xe1\r\n");  // the Central European code page
    }
    Tf_razitko d(nullptr, *f.Model);
    // The numbers describe the fixture's own model, one entity with two attributes, before
    // anything is added.
    EXPECT_TRUE(d.m_statistics->toPlainText().contains(QStringLiteral("Počet entit 1")));
    EXPECT_TRUE(d.m_statistics->toPlainText().contains(QStringLiteral("Počet atributů 2")));
    d.ChooseTextFile = [&notes](QWidget *, const QString &) { return notes; };
    d.LoadNoteFromFile();
    // The two-character line ends of the file arrive in the memo as single line breaks, and the
    // last one is kept.
    EXPECT_EQ(d.m_poznamka->toPlainText(), QStringLiteral("první\ndruhá\n"));
    // An unreadable file keeps the memo.
    d.ChooseTextFile = [&dir](QWidget *, const QString &) { return dir.filePath(QStringLiteral("none.txt")); };
    d.LoadNoteFromFile();
    EXPECT_EQ(d.m_poznamka->toPlainText(), QStringLiteral("první\ndruhá\n"));
    // One message over both loads, the readable file and the missing one.
    EXPECT_EQ(f.Prompt.messages.size(), 1);
}

TEST_F(ModelPropsDialog, TitleBlockEntryOpensTheDialog)
{
    TEditors editors;
    InstallEditors(&editors);
    // EditTitleBlock doesn't return until its modal dialog closes, so the steps inside it are
    // queued beforehand and run from the dialog's own event loop.
    QTimer::singleShot(0, qApp, [] {
        auto *d = qobject_cast<Tf_razitko *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->e_author->setText(QStringLiteral("Nový autor"));
        d->OkClicked();
    });
    EXPECT_TRUE(diagramEditors().EditTitleBlock(*f.Model));
    // The editors object is local, so it is taken out of use before it is destroyed at the end of
    // the test.
    InstallEditors(nullptr);
    EXPECT_EQ(f.Model->TitleBlock.Author, QStringLiteral("Nový autor"));
}

} // namespace
