// The index and alternate-key editors as a user reaches them: from the
// entity editor's pages, every field changed and OK, then the entity
// editor's OK or Cancel; Cancel of the key dialogs themselves; the
// definition's switches on the controls; validation keeping the dialog.

#include "editors_ui_fixture.h"

#include "diagram/ui/dialog_entries.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/editors_impl.h"
#include "editors/ui/f_alterkey_edit.h"
#include "editors/ui/f_entita_view.h"
#include "editors/ui/f_index_edit.h"
#include "model/struct_alterkey.h"
#include "model/struct_index.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Runs step on the modal dialog of the class once the event loop shows it.
template<class Dialog> void OnKeyDialog(std::function<void(Dialog &)> step)
{
    // A zero timer fires when an event loop next runs, which is the one of the modal dialog. The
    // call must therefore come before the click that opens the dialog, serves one dialog, and its
    // step has to close it, since the click does not return until then. The step is captured by
    // value because this function has returned by the time it runs.
    QTimer::singleShot(0, qApp, [step] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // The assertion returns from the lambda, so a missing dialog or one of another class is
        // reported before the pointer is used.
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

// Gives each test a customer with the attributes ID, LABEL and CODE in grid rows 1 to 3, an index
// IX_LABEL on LABEL and an alternate key AK_CODE on CODE. The real key dialogs are installed for
// the length of the test, and the model starts out unchanged.
class KeyDialogs : public ::testing::Test
{
protected:
    TEditorsUiFixture f;
    TEditors editors;
    TAttribute *Code = nullptr;
    TIndex *Existing = nullptr;
    TAlterKey *Key = nullptr;

    void SetUp() override
    {
        // The entity editor reaches the key dialogs through this global registration. TearDown
        // withdraws it while the editors member still exists, so no pointer to a destroyed object
        // stays behind.
        InstallEditors(&editors);
        for (const char *flag : {"lIndexStandSupp", "lIndexExprSupp", "lIndexUniqueSupp", "lIndexDescendSupp",
                                 "lIndexCaseSensitiveSupp", "lIndexClusterSupp", "lIndexFilterSupp",
                                 "lIndexItDescendSupp", "lAlterKeyItDescendSupp"})
            f.SetOption(QString::fromLatin1(flag), true);
        Code = build::Attribute(*f.Model, *f.Customer, QStringLiteral("CODE"));
        // ID has order 0 and LABEL 1, so 2 puts CODE last, in the grid row the tests select as 3.
        Code->Ord = 2;
        Existing = build::Index(*f.Model, *f.Customer, {f.Label});
        Existing->SetName(QStringLiteral("IX_LABEL"));
        Existing->STAND = true;
        Key = build::AlterKey(*f.Model, *f.Customer, {Code});
        Key->SetName(QStringLiteral("Code key"));
        Key->ALTERKEYNAME = QStringLiteral("AK_CODE");
        // Items() prints the names of the items, so the key's single item gets the name of its
        // column by hand.
        f.Model->AlterKeyItems.GetBase(0)->SetName(QStringLiteral("CODE"));
        f.Model->SetModified(false);
    }
    void TearDown() override { InstallEditors(nullptr); }

    // The model's items of one index or key: "NAME ordinal A|D" by order.
    template<class Item>
    QStringList Items(const TListCleared &list, TOwnerKey Item::*owner, qint32 id) const
    {
        // The list may hold other classes, so the cast filters by type before the owner is
        // compared. The member pointer lets one function serve INDEXID and ALTERKEYID. The vector
        // borrows the pointers, and the stable sort keeps list order where two items share an Ord.
        std::vector<const Item *> items;
        for (int i = 0; i < list.Count(); ++i)
            if (auto *item = dynamic_cast<const Item *>(list.GetBase(i)); item && item->*owner == id)
                items.push_back(item);
        std::stable_sort(items.begin(), items.end(), [](auto *a, auto *b) { return a->Ord < b->Ord; });
        QStringList rows;
        for (const Item *item : items)
            rows << QStringLiteral("%1 %2 %3").arg(item->Name()).arg(item->Ord).arg(item->DESCENDING ? "D" : "A");
        return rows;
    }
};

// A new index: every field typed, columns CODE (descending) then ID.
void TypeEveryIndexField(Tf_index_edit &d)
{
    d.e_nazev->setText(QStringLiteral("IX_CODE"));
    d.ch_unique->setChecked(true);
    d.ch_descend->setChecked(true);
    d.ch_casesensitive->setChecked(true);
    d.ch_clustered->setChecked(true);
    d.e_filter->setText(QStringLiteral("CODE > 0"));
    d.m_storage->setPlainText(QStringLiteral("TABLESPACE ix"));
    d.m_description->setPlainText(QStringLiteral("finds by code"));
    d.m_note->setPlainText(QStringLiteral("a note"));
    // Grid rows count from 1, so 3 is CODE, and the button appends it to grid2. The double click
    // below counts from 0 and appends ID, giving CODE, ID.
    d.grid1->SetCurrentGridRow(3);
    d.SpeedButton1->click();
    d.grid1->SetCurrentGridRow(1);
    emit d.grid1->cellDoubleClicked(0, 1);
    d.grid1->SetCurrentGridRow(3);
    d.SpeedButton1->click();  // CODE a second time: still one column
    d.grid1->SetCurrentGridRow(2);
    d.SpeedButton1->click();  // LABEL, removed again below
    emit d.grid2->cellDoubleClicked(0, 1);
    // After LABEL was appended grid2 holds CODE, ID, LABEL. The double click before this line
    // turned CODE to descending; this removes LABEL in row 3 and leaves CODE, ID.
    d.grid2->SetCurrentGridRow(3);
    d.SpeedButton2->click();
}

TEST_F(KeyDialogs, NewIndexEveryFieldReachesTheModelWithTheEntityEditorsOk)
{
    Tf_entita_view entity(nullptr, *f.Model, *f.Customer);
    ASSERT_TRUE(entity.b_add_ind->isEnabled());
    // Registered ahead of the click on b_add_ind, which blocks until the step has pressed OK. The
    // captured checks therefore run in the middle of that click.
    OnKeyDialog<Tf_index_edit>([](Tf_index_edit &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Index"));
        TypeEveryIndexField(d);
        EXPECT_EQ(d.e_vyraz->text(), QStringLiteral("CODE,ID"));
        // Column 1 of grid2 is the direction and row 1 is CODE, the column that was
        // double-clicked.
        EXPECT_EQ(d.grid2->Cell(1, 1), QStringLiteral("Desc"));
        d.b_ok->click();
    });
    entity.b_add_ind->click();
    // The existing index and the new one: the dialog's OK has reached the entity editor's session.
    ASSERT_EQ(entity.g_index->rowCount(), 2);
    EXPECT_EQ(f.Model->Indexes.Count(), 1) << "nothing reaches the model before the entity editor's OK";
    EXPECT_FALSE(f.Model->Changed);
    entity.b_ok->click();
    ASSERT_TRUE(entity.Accepted);
    EXPECT_TRUE(f.Model->Changed);
    ASSERT_EQ(f.Model->Indexes.Count(), 2);
    // The new index is stored behind IX_LABEL, hence position 1.
    const auto *index = static_cast<const TIndex *>(f.Model->Indexes.GetBase(1));
    EXPECT_EQ(index->Name(), QStringLiteral("IX_CODE"));
    EXPECT_EQ(index->ENTITYID, f.Customer->ID());
    EXPECT_TRUE(index->UNIQUE);
    EXPECT_TRUE(index->DESCENDING);
    EXPECT_TRUE(index->CASESENSITIVE);
    EXPECT_TRUE(index->CLUSTERED);
    // The helper does not type this one, so it is the value a new index gets when its columns are
    // picked from the grid.
    EXPECT_TRUE(index->STAND);
    EXPECT_EQ(index->FILTER, QStringLiteral("CODE > 0"));
    EXPECT_EQ(index->STORAGE, QStringList{"TABLESPACE ix"});
    EXPECT_EQ(index->DESCRIPTION, QStringLiteral("finds by code"));
    EXPECT_EQ(index->NOTES, QStringLiteral("a note"));
    // Shows the whole path of the helper: CODE once despite two adds, first and descending, ID
    // second and ascending, LABEL gone.
    EXPECT_EQ(Items<TIndex_item>(f.Model->IndexItems, &TIndex_item::INDEXID, index->ID()),
              (QStringList{"CODE 0 D", "ID 1 A"}));
    // Saving a new index must leave the items of the index next to it as they were.
    EXPECT_EQ(Items<TIndex_item>(f.Model->IndexItems, &TIndex_item::INDEXID, Existing->ID()),
              QStringList{"LABEL 0 A"});
}

TEST_F(KeyDialogs, IndexAndKeyEditsGoWithTheEntityEditorsCancel)
{
    const QByteArray before = f.Bytes();
    {
        Tf_entita_view entity(nullptr, *f.Model, *f.Customer);
        OnKeyDialog<Tf_index_edit>([](Tf_index_edit &d) {
            d.e_nazev->setText(QStringLiteral("IX_OTHER"));
            d.ch_unique->setChecked(true);
            d.grid1->SetCurrentGridRow(1);
            // Adds ID to the index on LABEL, so the edit touches the item list as well as the
            // index's own fields.
            d.SpeedButton1->click();
            d.b_ok->click();
        });
        entity.g_index->SetCurrentGridRow(1);
        entity.b_edit_i->click();
        // The grid already shows the new name: the index editor's OK ended in the session, which
        // the entity editor's Cancel then drops.
        EXPECT_EQ(entity.g_index->Cell(TEntityEditSession::icName, 1), QStringLiteral("IX_OTHER"));
        OnKeyDialog<Tf_AlterKey_Edit>([](Tf_AlterKey_Edit &d) {
            d.e_name->setText(QStringLiteral("Other"));
            d.b_ok->click();
        });
        entity.g_altkeys->SetCurrentGridRow(1);
        entity.b_edit_alt->click();
        // A single answer is enough. Both accepted edits belong to the same session, and Cancel
        // asks once for all of it.
        f.Prompt.answers = {IUserPrompt::Yes};
        entity.b_cancel->click();
        EXPECT_FALSE(entity.Accepted);
    }
    EXPECT_EQ(f.Prompt.questions, QStringList{"Zrušit provedené změny ?"});
    EXPECT_FALSE(f.Model->Changed);
    EXPECT_EQ(f.Bytes(), before);
}

TEST_F(KeyDialogs, CancelOfTheKeyDialogsDropsTheirChangesWithoutAQuestion)
{
    Tf_entita_view entity(nullptr, *f.Model, *f.Customer);
    TEntityEditSession &s = entity.Session();
    OnKeyDialog<Tf_index_edit>([](Tf_index_edit &d) {
        d.e_nazev->setText(QStringLiteral("IX_OTHER"));
        d.grid2->SetCurrentGridRow(1);
        // Takes LABEL, the sole column, out of the dialog's list. The session must still count one
        // item afterwards, so the dialog has to work on its own copy of the items.
        d.SpeedButton2->click();
        d.b_cancel->click();
    });
    entity.g_index->SetCurrentGridRow(1);
    entity.b_edit_i->click();
    OnKeyDialog<Tf_AlterKey_Edit>([](Tf_AlterKey_Edit &d) {
        d.e_NamePh->setText(QStringLiteral("AK_OTHER"));
        d.g1->SetCurrentGridRow(1);
        d.SpeedButton1->click();
        // Qt calls reject() for the Escape key, so this covers leaving the dialog without the
        // Cancel button.
        d.reject();
    });
    entity.g_altkeys->SetCurrentGridRow(1);
    entity.b_edit_alt->click();
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
    // The entity editor must not think it was changed by a cancelled key dialog, or its own Cancel
    // would ask about nothing.
    EXPECT_FALSE(s.Modified);
    EXPECT_EQ(s.Index(0)->Name(), QStringLiteral("IX_LABEL"));
    EXPECT_EQ(s.IndexItems.Count(), 1);
    EXPECT_EQ(s.AlterKey(0)->ALTERKEYNAME, QStringLiteral("AK_CODE"));
    EXPECT_EQ(s.AlterKeyItems.Count(), 1);
}

TEST_F(KeyDialogs, IndexControlsFollowTheDefinitionSwitches)
{
    // The first four flags are switches set in the definition, the last two are what the controls
    // must show for them.
    struct Case
    {
        bool stand, expr, itemDirections, otherSwitches;
        bool switchShown, columnsEnabled;
    };
    // With both kinds of index supported the switch button appears and columns come first. With
    // expressions alone the button is hidden and the columns are off; with column indexes alone
    // the button is hidden and the columns are on.
    const Case cases[] = {
        {true, true, true, true, true, true},
        {false, true, true, false, false, false},
        {true, false, false, true, false, true},
    };
    Tf_entita_view entity(nullptr, *f.Model, *f.Customer);
    TEntityEditSession &s = entity.Session();
    for (const Case &c : cases) {
        f.SetOption(QStringLiteral("lIndexStandSupp"), c.stand);
        f.SetOption(QStringLiteral("lIndexExprSupp"), c.expr);
        f.SetOption(QStringLiteral("lIndexItDescendSupp"), c.itemDirections);
        for (const char *flag : {"lIndexUniqueSupp", "lIndexDescendSupp", "lIndexCaseSensitiveSupp",
                                 "lIndexClusterSupp", "lIndexFilterSupp"})
            f.SetOption(QString::fromLatin1(flag), c.otherSwitches);
        // A new dialog for each case, after the options are set. It is built straight on the
        // session's first index, so no modal loop is involved.
        Tf_index_edit d(nullptr, *f.Model, *s.Index(0), s.IndexItems, s.Attributes);
        // The dialog is never shown, so isVisible() would be false for any child. isVisibleTo()
        // tells whether the button would appear together with the dialog.
        EXPECT_EQ(d.sb_indextype->isVisibleTo(&d), c.switchShown);
        EXPECT_EQ(d.grid1->isEnabled(), c.columnsEnabled);
        EXPECT_EQ(d.e_expr->isEnabled(), !c.columnsEnabled);
        // The second column of grid2 holds the direction and is left out when single columns
        // cannot have one.
        EXPECT_EQ(d.grid2->columnCount(), c.itemDirections ? 2 : 1);
        for (QWidget *w : std::initializer_list<QWidget *>{d.ch_unique, d.ch_descend, d.ch_casesensitive,
                                                           d.ch_clustered, d.e_filter})
            EXPECT_EQ(w->isEnabled(), c.otherSwitches) << w->objectName().toStdString();
        if (c.switchShown) {
            // Where both kinds exist, one click turns a column index into an expression index: the
            // expression can be typed and the column list is locked.
            d.sb_indextype->click();
            EXPECT_EQ(d.sb_indextype->text(), QStringLiteral("Expression index"));
            EXPECT_TRUE(d.e_expr->isEnabled());
            EXPECT_FALSE(d.grid2->isEnabled());
        }
    }
}

TEST_F(KeyDialogs, IndexValidationKeepsTheDialogAndChangesNothing)
{
    // The third case is built on this: the hyphen in IX-LABEL is one of the refused characters.
    f.Def->InvalidCharacters = QStringLiteral(" -");
    struct Case
    {
        const char *name;
        bool removeColumn;
        const char *message;
    };
    // Each case breaks one rule and keeps the rest valid, so the message can be tied to that rule:
    // no name, no column, a refused character.
    const Case cases[] = {
        {"", false, "Název indexu je prázdný"},
        {"IX_LABEL", true, "Index je prázdný"},
        {"IX-LABEL", false, "Spatny nazev indexu \"IX-LABEL\""},
    };
    Tf_entita_view entity(nullptr, *f.Model, *f.Customer);
    TEntityEditSession &s = entity.Session();
    for (const Case &c : cases) {
        // The prompt collects messages, so without this the second case would be compared with two
        // of them.
        f.Prompt.messages.clear();
        // A refused OK leaves the session as it was, so each new dialog starts again from IX_LABEL
        // with its one column.
        Tf_index_edit d(nullptr, *f.Model, *s.Index(0), s.IndexItems, s.Attributes);
        d.e_nazev->setText(QString::fromUtf8(c.name));
        if (c.removeColumn) {
            d.grid2->SetCurrentGridRow(1);
            d.SpeedButton2->click();
        }
        d.b_ok->click();
        EXPECT_FALSE(d.Accepted) << c.name;
        EXPECT_EQ(f.Prompt.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(s.Index(0)->Name(), QStringLiteral("IX_LABEL"));
        EXPECT_EQ(s.IndexItems.Count(), 1);
    }
}

TEST_F(KeyDialogs, NewAlternateKeyEveryFieldAndNameFollowing)
{
    Tf_entita_view entity(nullptr, *f.Model, *f.Customer);
    ASSERT_TRUE(entity.b_add_alt->isEnabled());
    OnKeyDialog<Tf_AlterKey_Edit>([this](Tf_AlterKey_Edit &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Alternativní klíče"));
        // The physical name of a new key is already made by the rule when the dialog opens,
        // whatever name the key starts with.
        EXPECT_EQ(d.e_NamePh->text(), f.Model->MakeAlterKeyName(d.e_name->text()));
        d.e_name->setText(QStringLiteral("Natural"));
        EXPECT_EQ(d.e_NamePh->text(), f.Model->MakeAlterKeyName(QStringLiteral("Natural"))) << "follows";
        // From here the physical name differs from the rule's result and no longer follows, so the
        // next change of the name leaves it alone.
        d.e_NamePh->setText(QStringLiteral("AK_NATURAL"));
        d.e_name->setText(QStringLiteral("Natural key"));
        EXPECT_EQ(d.e_NamePh->text(), QStringLiteral("AK_NATURAL")) << "typed by hand: stays";
        d.m_description->setPlainText(QStringLiteral("what users type"));
        d.m_notes->setPlainText(QStringLiteral("checked"));
        // Row 2 appends LABEL, then the double click on row 2 counted from 0 appends CODE. Moving
        // grid2's second row up gives CODE, LABEL, and the last double click, again counted from
        // 0, turns LABEL to descending.
        d.g1->SetCurrentGridRow(2);
        d.SpeedButton1->click();
        d.g1->SetCurrentGridRow(3);
        emit d.g1->cellDoubleClicked(2, 0);
        d.g2->SetCurrentGridRow(2);
        d.b_up->click();
        emit d.g2->cellDoubleClicked(1, 1);
        EXPECT_EQ(d.e_vyraz->text(), QStringLiteral("CODE,LABEL"));
        d.b_ok->click();
    });
    entity.b_add_alt->click();
    EXPECT_FALSE(f.Model->Changed);
    entity.b_ok->click();
    ASSERT_TRUE(entity.Accepted);
    EXPECT_TRUE(f.Model->Changed);
    ASSERT_EQ(f.Model->AlterKeys.Count(), 2);
    const auto *key = static_cast<const TAlterKey *>(f.Model->AlterKeys.GetBase(1));
    EXPECT_EQ(key->Name(), QStringLiteral("Natural key"));
    EXPECT_EQ(key->ALTERKEYNAME, QStringLiteral("AK_NATURAL"));
    EXPECT_EQ(key->ENTITYID, f.Customer->ID());
    EXPECT_EQ(key->DESCRIPTION, QStringLiteral("what users type"));
    EXPECT_EQ(key->NOTES, QStringLiteral("checked"));
    // The moved order and the direction arrive together: CODE 0 A, LABEL 1 D. The items carry
    // column names although the test sets none for the new key.
    EXPECT_EQ(Items<TAlterKeyItem>(f.Model->AlterKeyItems, &TAlterKeyItem::ALTERKEYID, key->ID()),
              (QStringList{"CODE 0 A", "LABEL 1 D"}));
}

TEST_F(KeyDialogs, AlternateKeyFollowingOffAndLeavingTheNameFillsABlankPhysicalName)
{
    // Set before the dialog is built. Typing a new name then keeps AK_CODE, where following would
    // have made a new physical name.
    f.Environment.AlterKeyFollowingOff = true;
    Tf_entita_view entity(nullptr, *f.Model, *f.Customer);
    TEntityEditSession &s = entity.Session();
    Tf_AlterKey_Edit d(nullptr, *f.Model, *s.AlterKey(0), s.AlterKeyItems, s.Attributes);
    d.e_name->setText(QStringLiteral("Code"));
    EXPECT_EQ(d.e_NamePh->text(), QStringLiteral("AK_CODE"));
    d.e_NamePh->clear();
    // setText() does not send this signal, so leaving the field is played by hand. A blank
    // physical name is filled by the rule even with following switched off.
    emit d.e_name->editingFinished();
    EXPECT_EQ(d.e_NamePh->text(), f.Model->MakeAlterKeyName(QStringLiteral("Code")));
    // Two empty texts would also be equal, so the line before proves little without this one.
    EXPECT_FALSE(d.e_NamePh->text().isEmpty());
}

TEST_F(KeyDialogs, AlternateKeyValidationKeepsTheDialogAndChangesNothing)
{
    f.Def->InvalidCharacters = QStringLiteral(" -");
    struct Case
    {
        const char *name, *physical;
        bool removeColumn;
        const char *message;
    };
    // One broken rule per case: no name, no physical name, no column, and a hyphen in the physical
    // name.
    const Case cases[] = {
        {"", "AK_CODE", false, "Název alternativního klíče je prázdný"},
        {"Code key", "", false, "Fyzický název alternativního klíče je prázdný"},
        {"Code key", "AK_CODE", true, "Alternativní klíč je prázdný"},
        {"Code key", "AK-CODE", false, "Špatný název Unique"},
    };
    Tf_entita_view entity(nullptr, *f.Model, *f.Customer);
    TEntityEditSession &s = entity.Session();
    for (const Case &c : cases) {
        f.Prompt.messages.clear();
        // Built from the session's key each time. As a refused OK writes nothing back, the cases
        // do not affect each other.
        Tf_AlterKey_Edit d(nullptr, *f.Model, *s.AlterKey(0), s.AlterKeyItems, s.Attributes);
        d.e_name->setText(QString::fromUtf8(c.name));
        d.e_NamePh->setText(QString::fromUtf8(c.physical));
        if (c.removeColumn) {
            d.g2->SetCurrentGridRow(1);
            d.SpeedButton2->click();
        }
        d.b_ok->click();
        EXPECT_FALSE(d.Accepted) << c.message;
        EXPECT_EQ(f.Prompt.messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(s.AlterKey(0)->ALTERKEYNAME, QStringLiteral("AK_CODE"));
        EXPECT_EQ(s.AlterKeyItems.Count(), 1);
    }
}

TEST_F(KeyDialogs, DescriptionAndNotesTakeAtMost9000Characters)
{
    Tf_entita_view entity(nullptr, *f.Model, *f.Customer);
    TEntityEditSession &s = entity.Session();
    Tf_index_edit index(nullptr, *f.Model, *s.Index(0), s.IndexItems, s.Attributes);
    Tf_AlterKey_Edit key(nullptr, *f.Model, *s.AlterKey(0), s.AlterKeyItems, s.Attributes);
    // The text has 9001 characters: 8999 times x, then y and z. Cut to 9000 it ends in y, so the
    // limit must drop the last character and nothing else.
    const QString longText = QString(8999, u'x') + QStringLiteral("yz");
    for (QPlainTextEdit *memo : {index.m_description, index.m_note, key.m_description, key.m_notes}) {
        memo->setPlainText(longText);
        EXPECT_EQ(memo->toPlainText(), longText.left(9000)) << memo->objectName().toStdString();
        // The limit must not disturb a later text that fits. This value is also the one the OK
        // checks below look for.
        memo->setPlainText(QStringLiteral("short"));
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("short"));
    }
    // The two dialogs share the session but edit different objects, so both can be accepted one
    // after the other. Their texts go to the session's index and key.
    index.b_ok->click();
    key.b_ok->click();
    EXPECT_EQ(s.Index(0)->DESCRIPTION, QStringLiteral("short"));
    EXPECT_EQ(s.AlterKey(0)->NOTES, QStringLiteral("short"));
}

} // namespace
