/*
 * Edits one relation between two entities, with a live picture of it above the tab pages. A
 * TRelationEditSession keeps a working copy: loadControls fills the widgets from it, and readForm
 * gathers them into a TRelationForm that is stored back for the key grid and the DDL preview, or
 * accepted on OK. A click on the relation type runs kindClicked, which corrects the parent
 * partiality, refills the key grid and ends in partialityClicked, which updates the cardinality
 * label and the picture. While m_loading is set, signals caused by filling the widgets are
 * ignored.
 */
#include "editors/ui/f_relace_edit.h"

#include "diagram/ui/dialog_entries.h"
#include "document/model.h"
#include "editors/editor_env.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/key_widgets.h"
#include "editors/ui/uvedit.h"
#include "generation/ddl_preview.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_templates.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace relationrules;

// Draws the parent box on the left, the child box on the right and the relation line between them.
// The painter's pen, brush and hints are restored at the end, so it can be called in the middle of
// other drawing.
void PaintRelationPicture(QPainter &painter, QSize size, const TRelationPictureState &state)
{
    const int w = size.width(), h = size.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // The boxes are 100 pixels wide, with a margin of 15. In a 400 by 70 area the parent spans x
    // 15 to 115, the child 285 to 385, and both y 15 to 55. At a width of 230 the boxes touch, so
    // the line needs more than that.
    const QRect parent(QPoint(15, 15), QPoint(115, h - 15));
    const QRect child(QPoint(w - 115, 15), QPoint(w - 15, h - 15));
    const bool identifying = state.Kind == RelationCode::Identifying;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(parent);
    // Rounded corners mark a child whose relation is identifying.
    if (identifying)
        painter.drawRoundedRect(child, 15, 15);
    else
        painter.drawRect(child);
    const QFontMetrics metrics(painter.font());
    // drawText takes the baseline, so the font's ascent is added to put the top of the text 3
    // pixels below the box edge.
    painter.drawText(parent.topLeft() + QPoint(5, 3 + metrics.ascent()), state.ParentName);
    painter.drawText(child.topLeft() + QPoint(5, 3 + metrics.ascent()), state.ChildName);

    // The margins cancel out, leaving half the height: 35 for a height of 70.
    const int y = (15 + h - 15) / 2;
    const QPoint from(parent.right(), y), to(child.left(), y);
    QPen line(Qt::black, 1);
    // Solid for identifying, dashed for non-identifying, and dash-dot for any other kind.
    line.setStyle(identifying                                       ? Qt::SolidLine
                  : state.Kind == RelationCode::NonIdentifying ? Qt::DashLine
                                                                    : Qt::DashDotLine);
    painter.setPen(line);
    painter.drawLine(from, to);
    // Back to a solid pen, or the end marks would inherit the dashes of the line.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // An informational relation is drawn as a bare line, since the marks at both ends describe
    // partiality.
    if (state.Kind != RelationCode::Informational) {
        // The fork opens towards the child: with the child's edge at x 285 it starts at 270 and
        // spreads to 5 pixels above and below the line.
        const int fork = to.x() - 15;
        painter.drawLine(QPoint(fork, y), QPoint(to.x(), y - 5));
        painter.drawLine(QPoint(fork, y), QPoint(to.x(), y + 5));
        // A bar means mandatory, a circle optional. The circle is filled with white and drawn
        // after the line, so it hides the stretch of line beneath it.
        if (state.ParentPartiality == RelationCode::Mandatory)
            painter.drawLine(QPoint(from.x() + 5, y - 5), QPoint(from.x() + 5, y + 5));
        else
            painter.drawEllipse(QRect(from.x() + 4, y - 4, 8, 8));
        // The child's mark sits at the fork: a bar across x 270, or a circle from 262 to 270 that
        // touches it.
        if (state.ChildPartiality == RelationCode::Mandatory)
            painter.drawLine(QPoint(fork, y - 5), QPoint(fork, y + 5));
        else
            painter.drawEllipse(QRect(fork - 8, y - 4, 8, 8));
    }
    painter.restore();
}

TRelationPicture::TRelationPicture(QWidget *parent) : QWidget(parent)
{
    // Leaves boxes 40 pixels high once the two margins of 15 are taken off.
    setMinimumHeight(70);
}

void TRelationPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintRelationPicture(painter, size(), State);
}

namespace {

QComboBox *relationCombo(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

// Builds a titled box of radio buttons whose ids are their positions in the list, so checkedId can
// be used directly as the stored code. The order of the items must therefore follow the codes. The
// group is returned through the reference and belongs to the box.
QGroupBox *relationRadios(const QString &name, const QString &title, const QStringList &items,
                          QButtonGroup *&group, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), box);
        layout->addWidget(b);
        group->addButton(b, i);
    }
    return box;
}

// An index outside the list clears the selection instead of keeping the previous one.
void relationSelectIn(QComboBox *box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

} // namespace

Tf_relace_edit::Tf_relace_edit(QWidget *parent, TModel &model, TRelace &relation)
    : TForm_predek(parent, QStringLiteral("editorrel"))
{
    HelpContext = 55;
    setWindowTitle(QStringLiteral("Relace"));
    // The session comes first because buildControls takes the model from it. TUVEdit then needs
    // the scroll area made there, and loadControls needs all of them.
    m_session = std::make_unique<TRelationEditSession>(model, relation);
    buildControls();
    m_uv = std::make_unique<TUVEdit>(*UserVariablesArea, ulRelation, model);
    loadControls();
}

Tf_relace_edit::~Tf_relace_edit() = default;

Tf_relace_edit *Tf_relace_edit::CreateForRelation(QWidget *parent, TModel &model, TRelace &relation)
{
    return new Tf_relace_edit(parent, model, relation);
}

void Tf_relace_edit::buildControls()
{
    using namespace keyeditors;
    TModel &model = m_session->Model();
    auto *layout = new QVBoxLayout(this);
    PaintBox1 = new TRelationPicture(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    layout->addWidget(PaintBox1);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    RememberActivePage(Pages);
    layout->addWidget(Pages, 1);

    // "Typ"
    auto *typePage = new QWidget;
    auto *typeLayout = new QGridLayout(typePage);
    e_name = new QLineEdit(typePage);
    e_name->setObjectName(QStringLiteral("e_name"));
    auto *nameLabel = new QLabel(QStringLiteral("&Název"), typePage);
    nameLabel->setBuddy(e_name);
    typeLayout->addWidget(nameLabel, 0, 0);
    typeLayout->addWidget(e_name, 0, 1, 1, 2);
    r_typ = relationRadios(QStringLiteral("r_typ"), QStringLiteral("Typ relace"),
                           {QStringLiteral("Identifikační"), QStringLiteral("Neidentifikační"),
                            QStringLiteral("Informativní")},
                           TypeButtons, typePage);
    const QStringList partialities{QStringLiteral("Povinné"), QStringLiteral("Nepovinné")};
    r_parc1 = relationRadios(QStringLiteral("r_parc1"), QStringLiteral("Parcialita parent"), partialities,
                             ParentButtons, typePage);
    r_parc2 = relationRadios(QStringLiteral("r_parc2"), QStringLiteral("Parcialita child"), partialities,
                             ChildButtons, typePage);
    typeLayout->addWidget(r_typ, 1, 0);
    typeLayout->addWidget(r_parc1, 1, 1);
    typeLayout->addWidget(r_parc2, 1, 2);
    cb_pkparent = new QComboBox(typePage);
    cb_pkparent->setObjectName(QStringLiteral("cb_pkparent"));
    auto *keyLabel = new QLabel(QStringLiteral("Způsob propojení"), typePage);
    keyLabel->setBuddy(cb_pkparent);
    typeLayout->addWidget(keyLabel, 2, 0);
    typeLayout->addWidget(cb_pkparent, 2, 1, 1, 2);
    auto *cardinality = new QHBoxLayout;
    cardinality->addWidget(new QLabel(QStringLiteral("Kardinalita"), typePage));
    l_CardinalityN = new QLabel(typePage);
    l_CardinalityN->setObjectName(QStringLiteral("l_CardinalityN"));
    cardinality->addWidget(l_CardinalityN);
    e_cardinalityNvalue = new QLineEdit(typePage);
    e_cardinalityNvalue->setObjectName(QStringLiteral("e_cardinalityNvalue"));
    cardinality->addWidget(e_cardinalityNvalue);
    cardinality->addStretch();
    typeLayout->addLayout(cardinality, 3, 0, 1, 3);
    typeLayout->setRowStretch(4, 1);
    Pages->addTab(typePage, QStringLiteral("Typ"));

    // "Referenční integrita": absent when the database has neither
    // declarative integrity nor triggers.
    IntegrityPage = new QWidget;
    auto *integrityLayout = new QGridLayout(IntegrityPage);
    e_fname = new QLineEdit(IntegrityPage);
    e_fname->setObjectName(QStringLiteral("e_fname"));
    auto *fnameLabel = new QLabel(QStringLiteral("Constraint název"), IntegrityPage);
    fnameLabel->setBuddy(e_fname);
    integrityLayout->addWidget(fnameLabel, 0, 0);
    integrityLayout->addWidget(e_fname, 0, 1);
    auto *parentGroup = new QGroupBox(QStringLiteral("Parent"), IntegrityPage);
    auto *parentLayout = new QGridLayout(parentGroup);
    c_parent_update = relationCombo(QStringLiteral("c_parent_update"), ParentActionItems(), parentGroup);
    c_parent_delete = relationCombo(QStringLiteral("c_parent_delete"), ParentActionItems(), parentGroup);
    parentLayout->addWidget(new QLabel(QStringLiteral("Update"), parentGroup), 0, 0);
    parentLayout->addWidget(c_parent_update, 0, 1);
    parentLayout->addWidget(new QLabel(QStringLiteral("Delete"), parentGroup), 1, 0);
    parentLayout->addWidget(c_parent_delete, 1, 1);
    auto *childGroup = new QGroupBox(QStringLiteral("Child"), IntegrityPage);
    auto *childLayout = new QGridLayout(childGroup);
    c_child_insert = relationCombo(QStringLiteral("c_child_insert"), ChildActionItems(), childGroup);
    c_child_update = relationCombo(QStringLiteral("c_child_update"), ChildActionItems(), childGroup);
    childLayout->addWidget(new QLabel(QStringLiteral("Insert"), childGroup), 0, 0);
    childLayout->addWidget(c_child_insert, 0, 1);
    childLayout->addWidget(new QLabel(QStringLiteral("Update"), childGroup), 1, 0);
    childLayout->addWidget(c_child_update, 1, 1);
    integrityLayout->addWidget(parentGroup, 1, 0, 1, 2);
    integrityLayout->addWidget(childGroup, 2, 0, 1, 2);
    integrityLayout->setRowStretch(3, 1);
    // The page is built in either case, because loadControls and readForm use its widgets without
    // asking whether it is shown. When it gets no tab, the dialog becomes its parent, which keeps
    // it hidden inside the window and deletes it in the end.
    if (model.GetDRISupp() || model.GetTriggerSupp())
        Pages->addTab(IntegrityPage, QStringLiteral("Referenční integrita"));
    else {
        IntegrityPage->setParent(this);
        IntegrityPage->hide();
    }

    UserVariablesArea = new QScrollArea;
    UserVariablesArea->setObjectName(QStringLiteral("UserVariablesArea"));
    // Double-clicks arrive at the viewport, not at the scroll area, so the filter has to be
    // installed there.
    UserVariablesArea->viewport()->installEventFilter(this);
    Pages->addTab(UserVariablesArea, QStringLiteral("Rozšířené"));

    sg1 = new TBR2Grid;
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setColumnCount(3);
    sg1->SetHeaderCol({QString(), QStringLiteral("Primary Key"), QStringLiteral("Foreign Key")});
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Pages->addTab(sg1, QStringLiteral("Klíče"));

    m_description = memo(QStringLiteral("m_description"), nullptr);
    Pages->addTab(m_description, QStringLiteral("Popis"));
    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("m_note"));
    Pages->addTab(m_note, QStringLiteral("Pozn&ámky"));

    // "Generování": rows of actions, columns of events.
    auto *generationPage = new QWidget;
    auto *generationLayout = new QVBoxLayout(generationPage);
    // Position carries the meaning: 0 to 3 are the parent's update actions, 4 to 7 its delete
    // actions, 8 the child's insert and 9 the child's update. GenerationLists() and the form's
    // Generation values are walked with the same index, so an entry can only be moved in all of
    // them together.
    static const char *const names[10] = {"cb_GenParUpdRestrict",  "cb_GenParUpdCascade",  "cb_GenParUpdSetNull",
                                          "cb_GenParUpdSetDefault", "cb_GenParDelRestrict", "cb_GenParDelCascade",
                                          "cb_GenParDelSetNull",   "cb_GenParDelSetDefault", "cb_GenChInsRestrict",
                                          "cb_GenChUpdRestrict"};
    for (size_t i = 0; i < GenerationBoxes.size(); ++i)
        GenerationBoxes[i] = relationCombo(QString::fromLatin1(names[i]),
                                           GenerationItems(model, GenerationLists()[i]), generationPage);
    auto *genParent = new QGroupBox(QStringLiteral("Parent"), generationPage);
    auto *genParentLayout = new QGridLayout(genParent);
    genParentLayout->addWidget(new QLabel(QStringLiteral("Update"), genParent), 0, 1);
    genParentLayout->addWidget(new QLabel(QStringLiteral("Delete"), genParent), 0, 2);
    const QStringList rows{QStringLiteral("Restrict"), QStringLiteral("Cascade"), QStringLiteral("Set NULL"),
                           QStringLiteral("Set default")};
    for (int row = 0; row < rows.size(); ++row) {
        genParentLayout->addWidget(new QLabel(rows.at(row), genParent), row + 1, 0);
        genParentLayout->addWidget(GenerationBoxes[size_t(row)], row + 1, 1);
        // The delete box lies four places after the update box of the same action: row 1,
        // "Cascade", shows boxes 1 and 5.
        genParentLayout->addWidget(GenerationBoxes[size_t(row + 4)], row + 1, 2);
    }
    auto *genChild = new QGroupBox(QStringLiteral("Child"), generationPage);
    auto *genChildLayout = new QGridLayout(genChild);
    genChildLayout->addWidget(new QLabel(QStringLiteral("Insert"), genChild), 0, 1);
    genChildLayout->addWidget(new QLabel(QStringLiteral("Update"), genChild), 0, 2);
    genChildLayout->addWidget(new QLabel(QStringLiteral("Restrict"), genChild), 1, 0);
    genChildLayout->addWidget(GenerationBoxes[8], 1, 1);
    genChildLayout->addWidget(GenerationBoxes[9], 1, 2);
    generationLayout->addWidget(genParent);
    generationLayout->addWidget(genChild);
    generationLayout->addStretch();
    Pages->addTab(generationPage, QStringLiteral("Generování"));

    mDDL = new QsciScintilla;
    mDDL->setObjectName(QStringLiteral("mDDL"));
    // The lexer is a child of the editor, so the two are destroyed together.
    auto *lexer = new QsciLexerSQL(mDDL);
    lexer->setDefaultFont(editorEnvironment().EditorFont());
    mDDL->setLexer(lexer);
    mDDL->setReadOnly(true);
    DdlPage = mDDL;
    Pages->addTab(mDDL, QStringLiteral("DDL"));

    auto *buttons = new QHBoxLayout;
    ch_gener = new QCheckBox(QStringLiteral("Generovat"), this);
    ch_gener->setObjectName(QStringLiteral("ch_gener"));
    b_Todo = new QPushButton(QStringLiteral("To-Do list"), this);
    b_Todo->setObjectName(QStringLiteral("b_Todo"));
    b_Todo->setAutoDefault(false);
    buttons->addWidget(ch_gener);
    buttons->addWidget(b_Todo);
    buttons->addStretch();
    AddDialogButtons(buttons, b_ok, b_cancel, b_help);
    layout->addLayout(buttons);

    sg1->AdjustRowHeight();
    connect(b_ok, &QPushButton::clicked, this, &Tf_relace_edit::OkClicked);
    // idClicked reports clicks and not setChecked, so the buttons set by loadControls and
    // kindClicked do not call these handlers. That is why both functions make the follow-up call
    // themselves.
    connect(TypeButtons, &QButtonGroup::idClicked, this, [this](int) { kindClicked(); });
    connect(ParentButtons, &QButtonGroup::idClicked, this, [this](int) { partialityClicked(); });
    connect(ChildButtons, &QButtonGroup::idClicked, this, [this](int) { partialityClicked(); });
    // Unlike the radio groups, this signal also fires when code changes the combo box. Without the
    // guard, filling the list in loadControls would store a half-loaded form into the session.
    connect(cb_pkparent, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_loading)
            parentKeyChanged();
    });
    // The preview is generated when its page is opened and not on every edit, so it picks up
    // whatever was changed on the other pages in the meantime.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int) {
        if (!m_loading && Pages->currentWidget() == DdlPage)
            RefreshDdlPreview();
    });
    connect(b_Todo, &QPushButton::clicked, this, [this] {
        // The entry may be unset, so it is tested before the call as well as when b_Todo is
        // enabled.
        if (dialogEntries().ShowToDoList)
            dialogEntries().ShowToDoList(this, m_session->Model(), m_session->EditedObject().ID(), ulRelation);
    });
}

void Tf_relace_edit::loadControls()
{
    // Stays set until the end of the function, so filling cb_pkparent does not run
    // parentKeyChanged.
    m_loading = true;
    TModel &model = m_session->Model();
    TRelationForm form;
    m_session->Load(form);
    e_name->setText(form.Name);
    e_fname->setText(form.FkConstraint);
    m_description->setPlainText(form.Description);
    m_note->setPlainText(form.Notes);
    ch_gener->setChecked(form.Generate);
    // A code without a button gives null, and the group is left as it was. If nothing is checked
    // in it, later reads see id -1 and turn it into 0.
    if (auto *b = TypeButtons->button(form.Kind))
        b->setChecked(true);
    if (auto *b = ParentButtons->button(form.ParentPartiality))
        b->setChecked(true);
    if (auto *b = ChildButtons->button(form.ChildPartiality))
        b->setChecked(true);
    // Disabled while the list is already open, or when no function is there to show it.
    b_Todo->setEnabled(!editorEnvironment().ToDoListOpen() && bool(dialogEntries().ShowToDoList));
    e_cardinalityNvalue->setText(form.Cardinality);
    const auto &lists = GenerationLists();
    // Each box is enabled by the model's support for its list, but its stored choice is selected
    // even when it is disabled, so readForm returns it unchanged.
    for (size_t i = 0; i < lists.size(); ++i) {
        GenerationBoxes[i]->setEnabled(GenerationListEnabled(model, lists[i]));
        relationSelectIn(GenerationBoxes[i], form.Generation[i]);
    }
    e_cardinalityNvalue->setEnabled(model.GetCardinalitySupp());
    const TRelace &r = m_session->WorkingCopy();
    // An entity that is not found leaves its box in the picture without a name.
    const TBase *parent = model.Entities.FindById(r.PARENTENTITYID);
    const TBase *child = model.Entities.FindById(r.CHILDENTITYID);
    PaintBox1->State.ParentName = parent ? parent->Name() : QString();
    PaintBox1->State.ChildName = child ? child->Name() : QString();
    relationSelectIn(c_parent_update, form.ParentUpdate);
    relationSelectIn(c_parent_delete, form.ParentDelete);
    relationSelectIn(c_child_insert, form.ChildInsert);
    relationSelectIn(c_child_update, form.ChildUpdate);
    cb_pkparent->clear();
    // The entries keep the session's order, because form.ParentKey is a position in this list.
    for (const TParentKeyEntry &entry : m_session->ParentKeys())
        cb_pkparent->addItem(entry.Text);
    cb_pkparent->setCurrentIndex(form.ParentKey);
    m_uv->BuildControls(m_session->WorkingCopy().UserVars);
    // Brings everything derived from the radio buttons up to date: the parent group's enabled
    // state, the key grid, the cardinality label and the picture. It has to follow the button
    // settings above, which trigger no handler.
    kindClicked();
    m_loading = false;
}

// Only the kind and the parent partiality are put into this temporary form. KindChanged is static
// and works on the form alone, so the session's working copy is not altered by a click on the
// type.
void Tf_relace_edit::kindClicked()
{
    TRelationForm form;
    // checkedId is -1 when no button is checked, and as a quint8 that would become 255. The lower
    // bound turns it into 0, the first button.
    form.Kind = quint8(std::max(0, TypeButtons->checkedId()));
    form.ParentPartiality = quint8(std::max(0, ParentButtons->checkedId()));
    TRelationEditSession::KindChanged(form);
    r_parc1->setEnabled(form.ParentPartialityEnabled);
    if (auto *b = ParentButtons->button(form.ParentPartiality))
        b->setChecked(true);
    fillKeyGrid();
    // Comes last because the partiality may just have been changed above without a signal, and the
    // label and picture must show the new value.
    partialityClicked();
}

void Tf_relace_edit::partialityClicked()
{
    const quint8 parent = quint8(std::max(0, ParentButtons->checkedId()));
    const quint8 child = quint8(std::max(0, ChildButtons->checkedId()));
    l_CardinalityN->setText(CardinalityLabel(parent, child));
    PaintBox1->State.Kind = quint8(std::max(0, TypeButtons->checkedId()));
    PaintBox1->State.ParentPartiality = parent;
    PaintBox1->State.ChildPartiality = child;
    // Only schedules the repaint; the picture reads State when it is painted.
    PaintBox1->update();
}

void Tf_relace_edit::parentKeyChanged()
{
    // KeyPairs reads the working copy, so the newly chosen key must be stored before the grid is
    // refilled. All other fields typed so far are stored along with it.
    m_session->Store(readForm());
    fillKeyGrid();
}

// The relation type is passed to KeyPairs from the radio buttons, not taken from the working copy,
// so kindClicked can refill the grid without storing the form first.
void Tf_relace_edit::fillKeyGrid()
{
    const quint8 kind = quint8(std::max(0, TypeButtons->checkedId()));
    const auto pairs = KeyPairs(m_session->Model(), m_session->WorkingCopy(), kind);
    // One header row plus one row per pair, with at least one body row: three pairs give 4 rows,
    // none gives 2.
    sg1->SetRowCount(std::max(2, int(pairs.size()) + 1));
    // Clears the key names of the first body row, which the loop does not reach when there are no
    // pairs.
    sg1->SetCell(1, 1, QString());
    sg1->SetCell(2, 1, QString());
    for (size_t i = 0; i < pairs.size(); ++i) {
        const int row = int(i) + 1;
        sg1->SetCell(0, row, QString::number(row));
        sg1->SetCell(1, row, pairs[i].first);
        sg1->SetCell(2, row, pairs[i].second);
    }
}

// Takes a snapshot of all pages without changing the session. Combo boxes with no selection are
// returned as -1, while radio groups without a checked button are returned as 0.
TRelationForm Tf_relace_edit::readForm() const
{
    TRelationForm form;
    form.Name = e_name->text();
    form.FkConstraint = e_fname->text();
    form.Description = m_description->toPlainText();
    form.Notes = m_note->toPlainText();
    form.Cardinality = e_cardinalityNvalue->text();
    form.Kind = quint8(std::max(0, TypeButtons->checkedId()));
    form.ParentPartiality = quint8(std::max(0, ParentButtons->checkedId()));
    form.ChildPartiality = quint8(std::max(0, ChildButtons->checkedId()));
    form.ParentUpdate = c_parent_update->currentIndex();
    form.ParentDelete = c_parent_delete->currentIndex();
    form.ChildInsert = c_child_insert->currentIndex();
    form.ChildUpdate = c_child_update->currentIndex();
    for (size_t i = 0; i < GenerationBoxes.size(); ++i)
        form.Generation[i] = GenerationBoxes[i]->currentIndex();
    form.Generate = ch_gener->isChecked();
    form.ParentKey = cb_pkparent->currentIndex();
    form.UserVariables = m_uv->StoredLines(m_session->WorkingCopy().UserVars);
    return form;
}

void Tf_relace_edit::RefreshDdlPreview()
{
    // The preview is generated from the working copy, so the current input is stored first.
    // Opening the DDL page therefore shows what OK would be given, before anything has been
    // accepted.
    m_session->Store(readForm());
    const TDdlPreviewResult result = PreviewRelationDdl(m_session->Model(), m_session->WorkingCopy());
    mDDL->setText(result.Text);
}

void Tf_relace_edit::OkClicked()
{
    const TRelationForm form = readForm();
    // A refusal keeps the dialog open, and neither Close nor the result flags are reached.
    if (!m_session->Accept(form))
        return;
    m_session->Close(form);
    Accepted = true;
    // Taken from the session rather than set to true, so OK does not by itself report a change.
    Modified = m_session->Modified;
    QDialog::accept();
}

// Cancel, Escape and the window's close button all end up here, as QDialog routes them to reject.
// If the session's Close returns false, the dialog stays open with the input intact.
void Tf_relace_edit::reject()
{
    TRelationForm typed = readForm();
    // The user variables are the one field read differently from OK: as TypedLines instead of
    // StoredLines.
    typed.UserVariables = m_uv->TypedLines(m_session->WorkingCopy().UserVars);
    if (!m_session->Close(typed))
        return;
    Accepted = false;
    Modified = false;
    // Named with its class because a plain reject() would call this override again.
    QDialog::reject();
}



void Tf_relace_edit::showEvent(QShowEvent *event)
{
    TForm_predek::showEvent(event);
    // If DDL is already the current page when the dialog opens, no page change follows to trigger
    // the preview, so it is generated here. The flag limits this to the first show, since a window
    // can receive the event again.
    if (!m_ddlShown) {
        m_ddlShown = true;
        if (Pages->currentWidget() == DdlPage)
            RefreshDdlPreview();
    }
}

bool Tf_relace_edit::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed whether or not EditAsTextIfCtrl opens an editor.
    if (event->type() == QEvent::MouseButtonDblClick && watched == UserVariablesArea->viewport()) {
        m_uv->EditAsTextIfCtrl(this, m_session->WorkingCopy().UserVars);
        return true;
    }
    return TForm_predek::eventFilter(watched, event);
}
