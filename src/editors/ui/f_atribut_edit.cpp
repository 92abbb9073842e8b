/*
 * Edits one attribute, alone or from within the entity editor, through a form that travels between
 * the widgets and a TAttributeEditSession. Loading writes the session's form into the controls; a
 * change of type, key or explicit flag reads the controls back, lets the session adjust the form
 * and writes it out again, including which fields are enabled or visible. Since these writes fire
 * the same signals as the user does, m_loading marks them so that handlers ignore them. OK, Ok+Add
 * and Cancel all submit a freshly read form, and the session may refuse, which keeps the dialog
 * open.
 */
#include "editors/ui/f_atribut_edit.h"

#include "diagram/ui/dialog_entries.h"
#include "document/model.h"
#include "editors/ui/f_entita_view.h"
#include "editors/ui/texteditor.h"
#include "editors/ui/uvedit.h"
#include "model/struct_attribute.h"
#include "model/struct_templates.h"
#include "model/struct_types.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A maxLength of zero, the default, leaves QLineEdit's own limit in place.
QLineEdit *lineEdit(const QString &name, QWidget *parent, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QCheckBox *checkBox(const QString &name, const QString &text, QWidget *parent)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

// Edits an attribute without an entity editor: m_entityEditor stays null, so OkClicked has no grid
// to refresh and OkPlusClicked returns at once. As in the other constructors, the session comes
// first because buildControls queries it.
Tf_atribut_edit::Tf_atribut_edit(QWidget *parent, TModel &model, TAttribute &attribute, const QString &nameSource)
    : TForm_predek(parent, QStringLiteral("editoratr")), m_model(model)
{
    m_session = std::make_unique<TAttributeEditSession>(model, attribute, nameSource);
    buildControls();
    loadControls(true);
}

// No attribute is passed here, so the session is built from the entity editor's session alone. The
// entity editor is kept by address and must outlive this dialog.
Tf_atribut_edit::Tf_atribut_edit(QWidget *parent, TModel &model, Tf_entita_view &entityEditor)
    : TForm_predek(parent, QStringLiteral("editoratr")), m_model(model), m_entityEditor(&entityEditor)
{
    m_session = std::make_unique<TAttributeEditSession>(model, entityEditor.Session());
    buildControls();
    loadControls(true);
}

// Same as above, but for a given attribute; the three constructors differ only in how the session
// is made and whether there is an entity editor.
Tf_atribut_edit::Tf_atribut_edit(QWidget *parent, TModel &model, Tf_entita_view &entityEditor, TAttribute &attribute)
    : TForm_predek(parent, QStringLiteral("editoratr")), m_model(model), m_entityEditor(&entityEditor)
{
    m_session = std::make_unique<TAttributeEditSession>(model, entityEditor.Session(), attribute);
    buildControls();
    loadControls(true);
}

// TUVEdit is complete in this source file, as the unique_ptr member's deletion requires.
Tf_atribut_edit::~Tf_atribut_edit() = default;

// Creates the widgets first, then m_uv, then the signal connections. The values are filled in
// later by loadControls, so nothing here may depend on them.
void Tf_atribut_edit::buildControls()
{
    HelpContext = 40;
    setWindowTitle(QStringLiteral("Atribut"));
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages, 1);

    auto *page1 = new QWidget;
    auto *grid = new QGridLayout(page1);
    e_nazev = lineEdit(QStringLiteral("e_nazev"), page1);
    e_nazev->setToolTip(QStringLiteral("Logický název"));
    c_typ = new QComboBox(page1);
    c_typ->setObjectName(QStringLiteral("c_typ"));
    c_typ->setMaxVisibleItems(15);
    sb_dict = new QPushButton(QStringLiteral("..."), page1);
    sb_dict->setObjectName(QStringLiteral("sb_dict"));
    sb_dict->setToolTip(QStringLiteral("Uživatelské datové typy"));
    // The entry is a callable that may be empty, and then the button has nothing to open. The
    // state is taken once, when the dialog is built.
    sb_dict->setEnabled(bool(dialogEntries().ShowDictionaryTypes));
    // The limit counts characters, not a value: 99999 fits and 100000 does not.
    e_length = lineEdit(QStringLiteral("e_length"), page1, 5);
    e_decim = lineEdit(QStringLiteral("e_decim"), page1, 5);
    Label5 = new QLabel(page1);
    ch_key = checkBox(QStringLiteral("ch_key"), QStringLiteral("&Key"), page1);
    ch_notnull = checkBox(QStringLiteral("ch_notnull"), QStringLiteral("&Not null"), page1);
    ch_unique = checkBox(QStringLiteral("ch_unique"), QStringLiteral("&Unique"), page1);
    E_rolename = lineEdit(QStringLiteral("E_rolename"), page1);
    e_default = lineEdit(QStringLiteral("e_default"), page1);
    ch_DefaultExplicit = checkBox(QStringLiteral("ch_DefaultExplicit"), QString(), page1);
    e_check = lineEdit(QStringLiteral("e_check"), page1);
    ch_CheckExplicit = checkBox(QStringLiteral("ch_CheckExplicit"), QString(), page1);
    e_colname = lineEdit(QStringLiteral("e_colname"), page1);
    e_colname->setToolTip(QStringLiteral("Fyzický název"));
    SpeedButton1 = new QPushButton(QStringLiteral("..."), page1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    e_constraintCheck = lineEdit(QStringLiteral("e_constraintCheck"), page1);
    e_constraintDefault = lineEdit(QStringLiteral("e_constraintDefault"), page1);
    e_constraintunique = lineEdit(QStringLiteral("e_constraintunique"), page1);
    ch_importovano = checkBox(QStringLiteral("ch_importovano"), QStringLiteral("Importováno"), page1);
    l_parent = new QLabel(page1);
    l_parent->setObjectName(QStringLiteral("l_parent"));
    int row = 0;
    // Places caption, field and optional extra widget in columns 0 to 2 and advances row. It
    // captures row by reference, so rows laid out by hand in between have to increment it
    // themselves.
    auto addRow = [&](const QString &caption, QWidget *w, QWidget *extra = nullptr) {
        auto *label = new QLabel(caption, page1);
        label->setBuddy(w);
        grid->addWidget(label, row, 0);
        grid->addWidget(w, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("Název &atributu"), e_nazev);
    addRow(QStringLiteral("&Typ"), c_typ, sb_dict);
    // Length and decimals share a row; the type text of a dictionary type
    // stands where they are when they are hidden.
    m_lengthLabel = new QLabel(QStringLiteral("Dé&lka"), page1);
    m_lengthLabel->setBuddy(e_length);
    m_decimalLabel = new QLabel(QStringLiteral("&Decimal"), page1);
    m_decimalLabel->setBuddy(e_decim);
    auto *sizes = new QHBoxLayout;
    sizes->addWidget(e_length);
    sizes->addWidget(m_decimalLabel);
    sizes->addWidget(e_decim);
    sizes->addWidget(Label5, 1);
    e_length->setMaximumWidth(80);
    e_decim->setMaximumWidth(80);
    grid->addWidget(m_lengthLabel, row, 0);
    grid->addLayout(sizes, row, 1, 1, 2);
    ++row;
    grid->addWidget(ch_key, row, 0);
    grid->addWidget(ch_notnull, row, 1);
    grid->addWidget(ch_unique, row, 2);
    ++row;
    addRow(QStringLiteral("&Rolename"), E_rolename);
    addRow(QStringLiteral("De&fault"), e_default, ch_DefaultExplicit);
    addRow(QStringLiteral("Ch&eck"), e_check, ch_CheckExplicit);
    addRow(QStringLiteral("Název &sloupce"), e_colname, SpeedButton1);
    addRow(QStringLiteral("Náze&v Check Constraint"), e_constraintCheck);
    addRow(QStringLiteral("Název Default Constraint"), e_constraintDefault);
    addRow(QStringLiteral("Název Uni&que Constraint"), e_constraintunique);
    grid->addWidget(ch_importovano, row, 0);
    grid->addWidget(l_parent, row, 1, 1, 2);
    // The empty row below the last one takes the spare height, which keeps the fields together at
    // the top.
    grid->setRowStretch(row + 1, 1);
    Pages->addTab(page1, QStringLiteral("Atri&but"));

    auto *page2 = new QWidget;
    auto *grid2 = new QGridLayout(page2);
    e_def = lineEdit(QStringLiteral("e_def"), page2);
    e_def2 = lineEdit(QStringLiteral("e_def2"), page2);
    e_UserDataType = lineEdit(QStringLiteral("e_UserDataType"), page2);
    grid2->addWidget(new QLabel(QStringLiteral("D&ef"), page2), 0, 0);
    grid2->addWidget(e_def, 0, 1);
    grid2->addWidget(new QLabel(QStringLiteral("De&f 2"), page2), 1, 0);
    grid2->addWidget(e_def2, 1, 1);
    grid2->addWidget(new QLabel(QStringLiteral("Uživatelský typ"), page2), 2, 0);
    grid2->addWidget(e_UserDataType, 2, 1);
    grid2->setRowStretch(3, 1);
    Pages->addTab(page2, QStringLiteral("&2"));

    UserVariablesArea = new QScrollArea;
    // The filter sits on the viewports here and on both memos, as these receive the mouse events
    // that eventFilter looks for.
    UserVariablesArea->viewport()->installEventFilter(this);
    Pages->addTab(UserVariablesArea, QStringLiteral("Ro&zšířené"));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("m_description"));
    m_description->viewport()->installEventFilter(this);
    Pages->addTab(m_description, QStringLiteral("Popis"));
    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("m_note"));
    m_note->viewport()->installEventFilter(this);
    Pages->addTab(m_note, QStringLiteral("Poznámky"));
    // At most 9000 characters, as the stored texts.
    for (QPlainTextEdit *memo : {m_description, m_note})
        connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
            if (memo->toPlainText().size() > 9000) {
                QString text = memo->toPlainText().left(9000);
                memo->setPlainText(text);
                memo->moveCursor(QTextCursor::End);
            }
        });

    auto *bottom = new QHBoxLayout;
    b_OkPlus = new QPushButton(QStringLiteral("Ok+Add"), this);
    b_OkPlus->setObjectName(QStringLiteral("b_OkPlus"));
    // Asked of the session once, at build time, so the session must already exist.
    b_OkPlus->setEnabled(m_session->CanOkAndAdd());
    bottom->addWidget(b_OkPlus);
    bottom->addStretch();
    AddDialogButtons(bottom, b_ok, b_cancel, b_help);
    layout->addLayout(bottom);

    m_uv = std::make_unique<TUVEdit>(*UserVariablesArea, ulAttribute, m_model);

    connect(b_ok, &QPushButton::clicked, this, &Tf_atribut_edit::OkClicked);
    connect(b_OkPlus, &QPushButton::clicked, this, &Tf_atribut_edit::OkPlusClicked);
    // Also fires when loadControls clears and refills the list, or when writeForm selects an
    // entry; m_loading filters those out. For a real choice the whole form makes a round trip,
    // because a new type can alter other fields and their states.
    connect(c_typ, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_loading)
            return;
        TAttributeForm form = readForm();
        m_session->ChangeType(form, index);
        writeForm(form);
    });
    // Shared by both explicit check boxes. They are connected through clicked, which setChecked
    // does not emit, so writeForm cannot start this rule again.
    auto rerunRules = [this] {
        if (m_loading)
            return;
        TAttributeForm form = readForm();
        m_session->ApplyTypeRules(form);
        writeForm(form);
    };
    connect(ch_DefaultExplicit, &QCheckBox::clicked, this, rerunRules);
    connect(ch_CheckExplicit, &QCheckBox::clicked, this, rerunRules);
    connect(ch_key, &QCheckBox::clicked, this, [this] {
        if (m_loading)
            return;
        TAttributeForm form = readForm();
        m_session->KeyClicked(form);
        writeForm(form);
    });
    // Replaces the column name outright, whatever it held. The remembered name is brought up to
    // date so that the next keystroke in the name field is compared with the name this column name
    // came from.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        e_colname->setText(m_session->DeriveColumnName(e_nazev->text()));
        m_previousName = e_nazev->text();
    });
    // Passes the name before and after the edit along with the present column name, and the
    // session decides whether the column name follows. Skipping the update of m_previousName would
    // make the next comparison start from an outdated name.
    connect(e_nazev, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_loading)
            return;
        e_colname->setText(m_session->FollowColumnName(m_previousName, text, e_colname->text()));
        m_previousName = text;
    });
    // Typing is handled above; this covers a column name that is still empty once the name has
    // been finished.
    connect(e_nazev, &QLineEdit::editingFinished, this,
            [this] { e_colname->setText(m_session->FillEmptyColumnName(e_nazev->text(), e_colname->text())); });
    connect(sb_dict, &QPushButton::clicked, this, [this] {
        // Checked again at click time, because InstallEditors(nullptr) can empty the entry after
        // the button was enabled.
        if (!dialogEntries().ShowDictionaryTypes)
            return;
        TAttributeForm form = readForm();
        // Typed values are put into the working copy first, for two reasons: the dialog opens on
        // the working copy's DICTTYPEID, and the reload afterwards would otherwise replace them
        // with older values.
        m_session->Store(form);
        dialogEntries().ShowDictionaryTypes(this, m_model, true, m_session->WorkingCopy().DICTTYPEID);
        // The type list may differ after that dialog, so the combo box is rebuilt. The user
        // variable controls already exist and only get their values again.
        loadControls(false);
    });
}

// Shows the session's current state in the controls. Pass true on the first call, which creates
// the user variable controls, and false later, when they only need new values.
void Tf_atribut_edit::loadControls(bool buildUserVariables)
{
    m_loading = true;
    TAttributeForm form;
    m_session->Load(form);
    // Clearing moves the current index to -1 and filling moves it again; without m_loading both
    // would reach ChangeType as if the user had picked a type.
    c_typ->clear();
    // Items are added in the order of Types(), without sorting, because the form's TypeIndex is
    // used directly as the combo box index. The mark in front of dictionary types is display text
    // only.
    for (const TTypeEntry &t : m_session->Types())
        c_typ->addItem(t.Dictionary ? QStringLiteral("▪ ") + t.Name : t.Name);
    writeForm(form);
    m_previousName = form.Name;
    m_loading = false;
    // The user variables are parsed from their stored lines before the controls read them.
    m_session->WorkingCopy().UserVars.LoadFromLines();
    if (buildUserVariables)
        m_uv->BuildControls(m_session->WorkingCopy().UserVars);
    else
        m_uv->LoadValues(m_session->WorkingCopy().UserVars);
}

// Copies the form to the controls, then applies its visibility and enabled flags. The form is also
// kept in m_form as the starting point for the next readForm.
void Tf_atribut_edit::writeForm(const TAttributeForm &form)
{
    // The earlier value is restored at the end instead of a plain false: loadControls calls this
    // with the flag already set and still has work to do, while the signal handlers call it with
    // the flag clear.
    const bool wasLoading = m_loading;
    m_loading = true;
    m_form = form;
    e_nazev->setText(form.Name);
    c_typ->setCurrentIndex(form.TypeIndex);
    e_length->setText(form.Length);
    e_decim->setText(form.Decimal);
    E_rolename->setText(form.RoleName);
    e_default->setText(form.Default);
    e_check->setText(form.Check);
    e_colname->setText(form.ColumnName);
    e_constraintCheck->setText(form.CheckConstraint);
    e_constraintDefault->setText(form.DefaultConstraint);
    e_constraintunique->setText(form.UniqueConstraint);
    e_def->setText(form.Def);
    e_def2->setText(form.Def2);
    e_UserDataType->setText(form.UserDataType);
    // setPlainText discards the undo history and the cursor position, so an unchanged memo is left
    // alone when a rule only touched other fields.
    if (m_description->toPlainText() != form.Description)
        m_description->setPlainText(form.Description);
    if (m_note->toPlainText() != form.Notes)
        m_note->setPlainText(form.Notes);
    ch_key->setChecked(form.Key);
    ch_notnull->setChecked(form.NotNull);
    ch_unique->setChecked(form.Unique);
    ch_DefaultExplicit->setChecked(form.DefaultExplicit);
    ch_CheckExplicit->setChecked(form.CheckExplicit);
    ch_importovano->setChecked(form.Imported);
    ch_importovano->setEnabled(form.ImportedEnabled);
    Label5->setText(form.TypeText);
    l_parent->setText(form.ParentText);
    // The label takes up space only when there is a parent text to show.
    l_parent->setVisible(!form.ParentText.isEmpty());
    ch_key->setStyleSheet(form.KeyRed ? QStringLiteral("color: red") : QString());
    // Each size field is hidden or shown together with its label, so that no caption is left
    // behind without its field.
    e_length->setVisible(form.LengthVisible);
    m_lengthLabel->setVisible(form.LengthVisible);
    e_decim->setVisible(form.DecimalVisible);
    m_decimalLabel->setVisible(form.DecimalVisible);
    // Enabled states come from the session's form and are not worked out here; a new rule belongs
    // in the session, with a flag that this block applies.
    e_nazev->setEnabled(form.NameEnabled);
    c_typ->setEnabled(form.TypeEnabled);
    e_length->setEnabled(form.LengthEnabled);
    e_decim->setEnabled(form.DecimalEnabled);
    E_rolename->setEnabled(form.RoleNameEnabled);
    ch_key->setEnabled(form.KeyEnabled);
    ch_notnull->setEnabled(form.NotNullEnabled);
    ch_unique->setEnabled(form.UniqueEnabled);
    e_default->setEnabled(form.DefaultEnabled);
    ch_DefaultExplicit->setEnabled(form.DefaultExplicitEnabled);
    e_check->setEnabled(form.CheckEnabled);
    ch_CheckExplicit->setEnabled(form.CheckExplicitEnabled);
    e_UserDataType->setEnabled(form.UserDataTypeEnabled);
    e_constraintCheck->setEnabled(form.CheckConstraintEnabled);
    e_constraintDefault->setEnabled(form.DefaultConstraintEnabled);
    e_constraintunique->setEnabled(form.UniqueConstraintEnabled);
    e_def->setEnabled(form.DefEnabled);
    e_def2->setEnabled(form.Def2Enabled);
    m_loading = wasLoading;
}

TAttributeForm Tf_atribut_edit::readForm()
{
    // Starts from the last written form because some members have no editable control, such as
    // TypeText, KeyRed and the enabled flags. An empty form would lose them, and the next
    // writeForm would show the defaults.
    TAttributeForm form = m_form;
    form.Name = e_nazev->text();
    form.TypeIndex = c_typ->currentIndex();
    form.Length = e_length->text();
    form.Decimal = e_decim->text();
    form.RoleName = E_rolename->text();
    form.Default = e_default->text();
    form.Check = e_check->text();
    form.ColumnName = e_colname->text();
    form.CheckConstraint = e_constraintCheck->text();
    form.DefaultConstraint = e_constraintDefault->text();
    form.UniqueConstraint = e_constraintunique->text();
    form.Def = e_def->text();
    form.Def2 = e_def2->text();
    form.UserDataType = e_UserDataType->text();
    form.Description = m_description->toPlainText();
    form.Notes = m_note->toPlainText();
    form.Key = ch_key->isChecked();
    form.NotNull = ch_notnull->isChecked();
    form.Unique = ch_unique->isChecked();
    form.DefaultExplicit = ch_DefaultExplicit->isChecked();
    form.CheckExplicit = ch_CheckExplicit->isChecked();
    form.Imported = ch_importovano->isChecked();
    // The user variables live in m_uv's controls and are collected as lines against the working
    // copy's own set.
    form.UserVariables = m_uv->StoredLines(m_session->WorkingCopy().UserVars);
    return form;
}

// The session has the last word: when Accept returns false, neither flag is set and the dialog
// stays open with the typed values.
void Tf_atribut_edit::OkClicked()
{
    if (!m_session->Accept(readForm()))
        return;
    Accepted = true;
    Modified = true;
    // The entity editor shows its attributes in a grid of its own, which has to be refilled to
    // show the accepted change.
    if (m_entityEditor)
        m_entityEditor->FillAttributeGrid();
    QDialog::accept();
}

// Takes over the current attribute and carries on in the same dialog with what the session then
// holds. A refusal leaves the controls as they are.
void Tf_atribut_edit::OkPlusClicked()
{
    if (!m_entityEditor)
        return;
    TAttributeForm form = readForm();
    if (!m_session->AcceptAndAdd(form))
        return;
    // Accepted is left alone because the dialog remains open. Modified records that something was
    // taken over even if the user later closes with Cancel.
    Modified = true;
    m_entityEditor->FillAttributeGrid();
    // After AcceptAndAdd the session's working copy is what must be on screen, so everything is
    // reloaded, using the existing user variable controls. Focus then returns to the name on the
    // first page, ready for typing.
    loadControls(false);
    Pages->setCurrentIndex(0);
    e_nazev->setFocus();
}

// Qt routes Escape and the window's close button here as well as Cancel, so the session's check
// covers these ways out too. If it returns false, the dialog stays open.
void Tf_atribut_edit::reject()
{
    auto typed = readForm();
    // Cancel uses TypedLines where the accepting paths use the StoredLines set by readForm, so the
    // session judges the user variables by what was typed.
    typed.UserVariables = m_uv->TypedLines(m_session->WorkingCopy().UserVars);
    if (!m_session->Cancel(typed))
        return;
    Accepted = false;
    QDialog::reject();
}

bool Tf_atribut_edit::eventFilter(QObject *watched, QEvent *event)
{
    // Without Ctrl, a double click falls through to the base class and keeps its usual effect,
    // such as selecting a word in a memo.
    if (event->type() == QEvent::MouseButtonDblClick &&
        (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
        if (watched == UserVariablesArea->viewport()) {
            m_uv->EditAsTextIfCtrl(this, m_session->WorkingCopy().UserVars);
            return true;
        }
        for (QPlainTextEdit *memo : {m_description, m_note}) {
            if (watched == memo->viewport()) {
                // The editor works on a list of lines, so the text is split and later joined at
                // the same character: "a\nb" becomes two entries and returns as "a\nb". The memo
                // changes only when the editor returns true.
                QStringList lines = memo->toPlainText().split(u'\n');
                if (EditStringsInEditor(this, lines))
                    memo->setPlainText(lines.join(u'\n'));
                // The double click is consumed even when the text editor was cancelled, so the
                // memo does not also select a word.
                return true;
            }
        }
    }
    return TForm_predek::eventFilter(watched, event);
}
