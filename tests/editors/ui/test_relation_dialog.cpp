// The relation editor as a user works it: every control changed and OK,
// every control changed and Cancel, the kind and partiality rules on the
// controls, the lists the definition switches, validation keeping the
// dialog, the picture, the DDL page and the diagram's entry.

#include "editors_ui_fixture.h"
#include "example_env.h"

#include "editors/ui/br2grid.h"
#include "editors/ui/editors_impl.h"
#include "editors/ui/f_relace_edit.h"
#include "model/struct_alterkey.h"
#include "model/struct_relation.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Opens the relation editor on one of two relations, Places from the customer to ORDERS and Self
// from the customer to itself, and checks the relation, the model's bytes and the prompts after OK
// or Cancel. SetUp switches on the definition's options and adds a unique attribute and an
// alternate key, so the dialog has something to offer in its lists. ChangeEveryControl makes the
// same edits for the OK test and the Cancel test, so the two differ in the button alone. Separate
// tests cover the picture, the DDL page and the modal call from the diagram.
class RelationDialog : public ::testing::Test
{
public:
    TEditorsUiFixture f;
    // Offered by the dialog as a parent key because it is unique.
    TAttribute *Email = nullptr;
    TAlterKey *Key = nullptr;
    TEntity *Order = nullptr;
    // Places is the ordinary relation most tests edit; Self has the same entity at both ends and
    // serves the validation rules.
    TRelace *Places = nullptr, *Self = nullptr;

    void SetUp() override
    {
        // With these options on, the integrity page and its lists are available. A later test
        // switches some of them off again.
        for (const char *flag : {"lDRISupp", "lTriggerSupp", "lCardinalitySupp", "lDriParUpdRestrictSupp",
                                 "lDriParUpdCascadeSupp", "lDriParUpdSetNullSupp", "lDriParUpdSetDefaultSupp",
                                 "lDriParDelRestrictSupp", "lDriParDelCascadeSupp", "lDriParDelSetNullSupp",
                                 "lDriParDelSetDefaultSupp", "lDriChildInsRestrictSupp", "lDriChildUpdRestrictSupp"})
            f.SetOption(QString::fromLatin1(flag), true);
        Email = build::Attribute(*f.Model, *f.Customer, QStringLiteral("EMAIL"));
        Email->UNIQUE = true;
        // The constraint's name appears in the list of parent keys, as "UQ_EMAIL( EMAIL )".
        Email->UNIQUECONSTRAINT = QStringLiteral("UQ_EMAIL");
        // A key over the label attribute, listed after the unique one under the name given next.
        Key = build::AlterKey(*f.Model, *f.Customer, {f.Label});
        Key->SetName(QStringLiteral("Label key"));
        Order = build::Entity(*f.Model, QStringLiteral("ORDERS"));
        build::Attribute(*f.Model, *Order, QStringLiteral("NO"), true);
        // Starts as non-identifying, so that choosing the identifying kind is a real change.
        Places = f.Model->AddRelation(f.Customer->ID(), Order->ID(), RelationCode::NonIdentifying);
        Places->SetName(QStringLiteral("places"));
        Self = f.Model->AddRelation(f.Customer->ID(), f.Customer->ID(), RelationCode::NonIdentifying);
        // Clears the mark left by the building steps, so that Changed afterwards tells what the
        // dialog did.
        f.Model->SetModified(false);
    }

    // The groups number their buttons with the RelationCode values, so a code serves as the
    // button's id. click() runs the click handlers, which the rules between the controls rely on.
    static void Click(QButtonGroup *group, int id) { group->button(id)->click(); }

    // Every control of the dialog changed.
    void ChangeEveryControl(Tf_relace_edit &d) const
    {
        d.e_name->setText(QStringLiteral("buys"));
        d.e_fname->setText(QStringLiteral("FK_BUYER"));
        d.m_description->setPlainText(QStringLiteral("who placed it"));
        d.m_note->setPlainText(QStringLiteral("n"));
        // Choosing this kind also forces the parent end to mandatory, so the parent buttons aren't
        // clicked here.
        Click(d.TypeButtons, RelationCode::Identifying);
        Click(d.ChildButtons, RelationCode::Optional);
        d.e_cardinalityNvalue->setText(QStringLiteral("3"));
        // On a list that can't be typed into, setCurrentText selects the item with that text and
        // does nothing if there is none, so the texts must match the items exactly.
        d.c_parent_update->setCurrentText(QStringLiteral("Cascade"));
        d.c_parent_delete->setCurrentText(QStringLiteral("Set Null"));
        d.c_child_insert->setCurrentText(QStringLiteral("Restrict"));
        d.c_child_update->setCurrentText(QStringLiteral("None"));
        for (QComboBox *box : d.GenerationBoxes)
            box->setCurrentIndex(2);
        // Item 2 is generation by trigger and item 1 declarative. One box differs from the rest,
        // so a value stored in the wrong field can be told apart.
        d.GenerationBoxes[0]->setCurrentIndex(1);
        d.ch_gener->setChecked(false);
        d.cb_pkparent->setCurrentText(QStringLiteral("Label key"));
    }
};

TEST_F(RelationDialog, EveryControlAndOkGiveTheRelationFieldByField)
{
    // Both start values differ from what the edits lead to, optional to mandatory and restrict to
    // none, so that a field left alone would fail the test.
    Places->PARCIALITYPARENT = RelationCode::Optional;
    Places->CHILDUPDATEINTEGRITY = RelationCode::ActionRestrict;
    Tf_relace_edit d(nullptr, *f.Model, *Places);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Relace"));
    EXPECT_TRUE(d.r_parc1->isEnabled());
    ChangeEveryControl(d);
    EXPECT_FALSE(d.r_parc1->isEnabled()) << "identifying: the parent end is mandatory";
    EXPECT_EQ(d.ParentButtons->checkedId(), RelationCode::Mandatory);
    // The first number is the parent end, mandatory giving 1, and the second the child end,
    // optional giving 0. The upper limit stands in its own edit box.
    EXPECT_EQ(d.l_CardinalityN->text(), QStringLiteral("1 : 0 .. "));
    d.b_ok->click();
    ASSERT_TRUE(d.Accepted);
    EXPECT_TRUE(d.Modified);
    EXPECT_TRUE(f.Model->Changed);
    const TRelace &r = *Places;
    EXPECT_EQ(r.Name(), QStringLiteral("buys"));
    EXPECT_EQ(r.FKCONSTRAINT, QStringLiteral("FK_BUYER"));
    EXPECT_EQ(r.DESCRIPTION, QStringLiteral("who placed it"));
    EXPECT_EQ(r.NOTES, QStringLiteral("n"));
    EXPECT_EQ(r.TYPE, RelationCode::Identifying);
    EXPECT_EQ(r.PARCIALITYPARENT, RelationCode::Mandatory);
    EXPECT_EQ(r.PARCIALITYCHILD, RelationCode::Optional);
    // The text "3" is stored as a number.
    EXPECT_EQ(r.CARDINALITYNVALUE, 3);
    EXPECT_EQ(r.PARENTUPDATEINTEGRITY, RelationCode::ActionCascade);
    EXPECT_EQ(r.PARENTDELETEINTEGRITY, RelationCode::ActionSetNull);
    EXPECT_EQ(r.CHILDINSERTINTEGRITY, RelationCode::ActionRestrict);
    EXPECT_EQ(r.CHILDUPDATEINTEGRITY, RelationCode::ActionNone);
    // Comes from the first generation box, the one set to item 1. The nine fields in the loop
    // below come from the boxes left at item 2.
    EXPECT_EQ(r.LDRIPARUPDRESTRICT, RelationCode::GenerateDeclarative);
    for (quint8 TRelace::*field :
         {&TRelace::LDRIPARUPDCASCADE, &TRelace::LDRIPARUPDSETNULL, &TRelace::LDRIPARUPDSETDEFAULT,
          &TRelace::LDRIPARDELRESTRICT, &TRelace::LDRIPARDELCASCADE, &TRelace::LDRIPARDELSETNULL,
          &TRelace::LDRIPARDELSETDEFAULT, &TRelace::LDRICHILDINSRESTRICT, &TRelace::LDRICHILDUPDRESTRICT})
        EXPECT_EQ(r.*field, RelationCode::GenerateTrigger);
    EXPECT_FALSE(r.GENERATE);
    // The key is stored as a kind and an identifier together: "Label key" is an alternate key, so
    // the identifier is that key's.
    EXPECT_EQ(r.KEYTYPE, RelationCode::AlternateKey);
    EXPECT_EQ(r.ATTRIBUTEKEYID, Key->ID());
    EXPECT_TRUE(f.Prompt.messages.isEmpty());
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
}

TEST_F(RelationDialog, EveryControlAndCancelLeavesTheSameBytes)
{
    // Taken before the dialog is built, so the comparison covers opening it as well.
    const QByteArray before = f.Bytes();
    Tf_relace_edit d(nullptr, *f.Model, *Places);
    // Shown without being run modally, so that isVisible tells whether a button closed the dialog
    // while the test goes on.
    d.show();
    ChangeEveryControl(d);
    // The first answer refuses to drop the edits, the second agrees, one for each click on Cancel.
    f.Prompt.answers = {IUserPrompt::No, IUserPrompt::Yes};
    d.b_cancel->click();
    EXPECT_TRUE(d.isVisible()) << "No keeps the dialog with its edits";
    EXPECT_EQ(d.e_name->text(), QStringLiteral("buys"));
    d.b_cancel->click();
    EXPECT_FALSE(d.isVisible());
    // The question is asked again on the second click; the earlier No isn't remembered.
    EXPECT_EQ(f.Prompt.questions, (QStringList{"Zrušit provedené změny ?", "Zrušit provedené změny ?"}));
    EXPECT_FALSE(d.Accepted);
    EXPECT_FALSE(d.Modified);
    EXPECT_FALSE(f.Model->Changed);
    EXPECT_EQ(f.Bytes(), before);

    // Untouched, Cancel asks nothing.
    f.Prompt.questions.clear();
    // A second dialog on the same relation, closed with no edits, shows that the question depends
    // on changes and not on the button.
    Tf_relace_edit untouched(nullptr, *f.Model, *Places);
    untouched.b_cancel->click();
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
}

TEST_F(RelationDialog, ControlsFollowTheRelationAndTheDefinition)
{
    Places->CHILDUPDATEINTEGRITY = RelationCode::ActionCascade;  // no item of the child list
    Places->PARCIALITYPARENT = RelationCode::Optional;
    Places->PARCIALITYCHILD = RelationCode::Mandatory;
    Places->CARDINALITYNVALUE = RelationCode::Many;
    {
        Tf_relace_edit d(nullptr, *f.Model, *Places);
        // No item stands for the stored code, so the list shows no selection, and the code must
        // survive the OK further down.
        EXPECT_EQ(d.c_child_update->currentIndex(), -1);
        // The special value Many is shown as the letter N.
        EXPECT_EQ(d.e_cardinalityNvalue->text(), QStringLiteral("N"));
        QStringList keys;
        for (int i = 0; i < d.cb_pkparent->count(); ++i)
            keys << d.cb_pkparent->itemText(i);
        // The primary key comes first, then the unique attribute with its constraint and column,
        // then the named alternate key.
        EXPECT_EQ(keys, (QStringList{"Primary key", "UQ_EMAIL( EMAIL )", "Label key"}));
        // The key grid: the migrated ID, gone for an informational kind.
        EXPECT_EQ(d.sg1->Cell(0, 1), QStringLiteral("1"));
        EXPECT_EQ(d.sg1->Cell(1, 1), QStringLiteral("ID"));
        EXPECT_EQ(d.sg1->Cell(2, 1), QStringLiteral("ID"));
        Click(d.TypeButtons, RelationCode::Informational);
        EXPECT_EQ(d.sg1->Cell(1, 1), QString());
        EXPECT_TRUE(d.r_parc1->isEnabled());
        EXPECT_EQ(d.ParentButtons->checkedId(), RelationCode::Optional) << "another kind changes nothing";
        // The identifying kind sets the parent end to mandatory. Going back to non-identifying
        // enables the choice again but doesn't bring back the earlier optional.
        Click(d.TypeButtons, RelationCode::Identifying);
        EXPECT_EQ(d.ParentButtons->checkedId(), RelationCode::Mandatory);
        Click(d.TypeButtons, RelationCode::NonIdentifying);
        EXPECT_TRUE(d.r_parc1->isEnabled());
        EXPECT_EQ(d.ParentButtons->checkedId(), RelationCode::Mandatory);
        Click(d.ParentButtons, RelationCode::Optional);
        // Optional at the parent gives 0 and mandatory at the child gives 1, the reverse of the
        // label in the OK test.
        EXPECT_EQ(d.l_CardinalityN->text(), QStringLiteral("0 : 1 .. "));
        // One real edit, so that OK has something to store while the unselected action is left
        // alone.
        d.e_name->setText(QStringLiteral("renamed"));
        d.b_ok->click();
        ASSERT_TRUE(d.Accepted);
        EXPECT_EQ(Places->CHILDUPDATEINTEGRITY, RelationCode::ActionCascade) << "a code outside the list is kept";
        // N goes back to the special value and isn't refused as a non-number.
        EXPECT_EQ(Places->CARDINALITYNVALUE, RelationCode::Many);
    }
    // The definition's switches: lists off, the integrity page absent.
    for (const char *flag : {"lDRISupp", "lTriggerSupp", "lCardinalitySupp", "lDriParDelCascadeSupp"})
        f.SetOption(QString::fromLatin1(flag), false);
    // A new dialog is built after the options change, as the first was set up under the old ones.
    Tf_relace_edit d(nullptr, *f.Model, *Places);
    // indexOf gives -1 for a page that isn't among the tabs.
    EXPECT_EQ(d.Pages->indexOf(d.IntegrityPage), -1);
    EXPECT_FALSE(d.e_cardinalityNvalue->isEnabled());
    // The boxes follow the order of the options in SetUp: 0 to 3 are the parent update actions and
    // 4 to 7 the parent delete ones. Cascade on delete, just switched off, is therefore box 5.
    for (size_t i = 0; i < d.GenerationBoxes.size(); ++i)
        EXPECT_EQ(d.GenerationBoxes[i]->isEnabled(), i != 5) << i;
    EXPECT_TRUE(d.GenerationBoxes[0]->itemText(0).startsWith(QStringLiteral("Default (")));
}

TEST_F(RelationDialog, ValidationKeepsTheDialogAndChangesNothing)
{
    const QString positive = QStringLiteral("V kardinalitě může být pouze kladné číslo");
    // The relation is a pointer to a fixture member and is resolved when the case runs.
    struct Case
    {
        TRelace *RelationDialog::*relation;
        int kind;
        const char *cardinality;
        QStringList messages;
    };
    // "-3" is a number but not positive, so it gets the short message. "NN" and "1.5" aren't whole
    // numbers, so the letter N is mentioned too. In the last case two rules fail, and both texts
    // arrive joined in one message.
    const Case cases[] = {
        {&RelationDialog::Self, RelationCode::Identifying, "1", {"Self relace nemůže být identifikační"}},
        {&RelationDialog::Places, RelationCode::NonIdentifying, "-3", {positive}},
        {&RelationDialog::Places, RelationCode::NonIdentifying, "NN", {positive + " nebo písmeno \"N\""}},
        {&RelationDialog::Places, RelationCode::NonIdentifying, "1.5", {positive + " nebo písmeno \"N\""}},
        {&RelationDialog::Self,
         RelationCode::Identifying,
         "?",
         {"Self relace nemůže být identifikační\n" + positive + " nebo písmeno \"N\""}},
    };
    for (const Case &c : cases) {
        f.Prompt.messages.clear();
        const QByteArray before = f.Bytes();
        Tf_relace_edit d(nullptr, *f.Model, *(this->*c.relation));
        d.show();
        // A valid edit beside the faulty one: it may not be stored either, since the input is
        // taken whole or not at all.
        d.e_name->setText(QStringLiteral("changed"));
        Click(d.TypeButtons, c.kind);
        d.e_cardinalityNvalue->setText(QString::fromUtf8(c.cardinality));
        d.b_ok->click();
        EXPECT_EQ(f.Prompt.messages, c.messages) << c.cardinality;
        // The dialog stays open after the message, so the user can correct the entry.
        EXPECT_TRUE(d.isVisible()) << c.cardinality;
        EXPECT_FALSE(d.Accepted);
        EXPECT_FALSE(f.Model->Changed);
        EXPECT_EQ(f.Bytes(), before) << c.cardinality;
    }
}

TEST_F(RelationDialog, RecursionAlongIdentifyingRelationsIsRefused)
{
    // Builds a chain from the customer to ORDERS to LINE, with the relation named back leading
    // from LINE to the customer again. Once Places and contains are identifying, making back
    // identifying as well would close the circle.
    TEntity *line = build::Entity(*f.Model, QStringLiteral("LINE"));
    TRelace *contains = f.Model->AddRelation(Order->ID(), line->ID(), RelationCode::Identifying);
    ASSERT_NE(contains, nullptr);
    TRelace *back = f.Model->AddRelation(line->ID(), f.Customer->ID(), RelationCode::NonIdentifying);
    // Set on the model directly, so that the dialog under test has one relation left to change.
    Places->TYPE = RelationCode::Identifying;
    f.Model->SetModified(false);
    Tf_relace_edit d(nullptr, *f.Model, *back);
    Click(d.TypeButtons, RelationCode::Identifying);
    d.b_ok->click();
    EXPECT_EQ(f.Prompt.messages, QStringList{"Rekurzivní relace"});
    EXPECT_FALSE(d.Accepted);
    // The refused kind stays in the dialog, and the relation keeps the one it had.
    EXPECT_EQ(back->TYPE, RelationCode::NonIdentifying);
}

// The picture: the child's corners follow the kind, the partiality marks
// stand at the parent's side unless the relation is informational.
TEST(RelationPicture, CornersAndMarksFollowKindAndPartiality)
{
    struct Case
    {
        // The first two are handed to the picture; the flags after them are what the pixels must
        // show.
        quint8 kind, parentPartiality;
        bool roundCorner, parentBar, parentCircle;
    } cases[] = {
        {RelationCode::Identifying, RelationCode::Mandatory, true, true, false},
        {RelationCode::NonIdentifying, RelationCode::Optional, false, false, true},
        {RelationCode::NonIdentifying, RelationCode::Mandatory, false, true, false},
        {RelationCode::Informational, RelationCode::Mandatory, false, false, false},
    };
    // The height of 81 puts the middle row at 40, with 40 rows above and below.
    const QSize size(400, 81);
    const int y = 40;  // the line's height
    for (const Case &c : cases) {
        QImage image(size, QImage::Format_RGB32);
        {
            // The painter ends with the inner block, before pixels are read from the image it
            // draws on.
            QPainter painter(&image);
            PaintRelationPicture(painter, size, {c.kind, c.parentPartiality, RelationCode::Mandatory, {}, {}});
        }
        auto black = [&](int x, int py) { return image.pixelColor(x, py) == Qt::black; };
        // The child's box begins 115 from the right edge, at x = 285 for a width of 400. A square
        // corner is painted at that point, while a rounded one leaves it free.
        EXPECT_EQ(!black(size.width() - 115, 15), c.roundCorner) << int(c.kind);
        // The bar 5 right of the parent box, above the line.
        EXPECT_EQ(black(115 + 5, y - 4), c.parentBar) << int(c.kind);
        // The circle's top from 4 right of the parent box.
        bool circle = false;
        // Looks at x from 119 to 127, four rows above the line, so the exact column where the
        // circle's edge falls doesn't matter.
        for (int x = 115 + 4; x <= 115 + 12; ++x)
            circle = circle || black(x, y - 4);
        // The bar at x = 120 lies inside the range just searched and would be taken for a circle,
        // so a case that expects a bar isn't counted as one.
        EXPECT_EQ(circle && !c.parentBar, c.parentCircle) << int(c.kind);
        EXPECT_TRUE(black(20, 15)) << "the parent box's square corner";
    }
}

TEST(RelationDialogDdl, TheDdlPageShowsTheTypedConstraint)
{
    // The shipped definitions are used in place of the small fixture, because the page's text
    // comes from the generator.
    TExampleEnvironment &env = ShippedEnvironment();
    ScriptedPrompt prompt;
    TTestEditorEnvironment editorEnv;
    TModel model(&env.Models, &env.Settings);
    model.SetDatabaseId(500);
    TEntity *parent = model.AddEntity();
    parent->SetName(QStringLiteral("Customer"));
    TEntity *child = model.AddEntity();
    child->SetName(QStringLiteral("Invoice"));
    TRelace *r = model.AddRelation(parent->ID(), child->ID(), RelationCode::NonIdentifying);
    model.SetModified(false);
    Tf_relace_edit d(nullptr, model, *r);
    // Typed before the page is opened, so the text shown there has to include it.
    d.e_fname->setText(QStringLiteral("FK_TYPED_HERE"));
    d.Pages->setCurrentWidget(d.DdlPage);
    const QString ddl = d.mDDL->text();
    EXPECT_TRUE(ddl.contains(QStringLiteral("FK_TYPED_HERE"))) << ddl.toStdString();
    // The page works from the dialog's current input, yet looking at it must neither mark the
    // model as changed nor store the typed name.
    EXPECT_FALSE(model.Changed);
    EXPECT_NE(r->FKCONSTRAINT, QStringLiteral("FK_TYPED_HERE"));
}

TEST_F(RelationDialog, TheDiagramsEntryReportsAnAcceptedEdit)
{
    TEditors editors;
    InstallEditors(&editors);
    // Takes the editors out of use however the test ends. Being declared after them it is
    // destroyed first, so no pointer to a destroyed object stays installed.
    struct TUninstall
    {
        ~TUninstall() { InstallEditors(nullptr); }
    } uninstall;
    // EditRelation blocks until its dialog closes, so the clicks are queued first and run inside
    // the dialog's event loop.
    QTimer::singleShot(0, qApp, [] {
        auto *d = qobject_cast<Tf_relace_edit *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->e_name->setText(QStringLiteral("orders of"));
        d->b_ok->click();
    });
    EXPECT_TRUE(diagramEditors().EditRelation(*f.Model, *Places));
    EXPECT_EQ(Places->Name(), QStringLiteral("orders of"));
    QTimer::singleShot(0, qApp, [] {
        auto *d = qobject_cast<Tf_relace_edit *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Nothing was edited, so Cancel closes at once without a question that would need an
        // answer.
        d->b_cancel->click();
    });
    // The return value tells the diagram whether the edit was accepted, so a cancelled dialog
    // gives false.
    EXPECT_FALSE(diagramEditors().EditRelation(*f.Model, *Places));
}

} // namespace
