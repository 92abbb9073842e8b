// The window's commands on its view and its selection: the view options of
// the shown submodel, alignment, deletion, colours, fonts and the object
// commands of the context menus.

#include "design.h"

#include "designhost.h"

#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_relation.h"
#include "diagram/graph_texts.h"
#include "diagram/ui/graphcontext2.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/structDFD.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPointer>
#include <QPushButton>

namespace {

// Ties one view option to its two homes: the submodel field that is saved and the flag the drawing
// reads. Pointers to members let one setter serve all options.
struct TToggleBinding
{
    bool TSubmodel::*Field;
    bool TDiagramViewOptions::*Flag; // none: the shadows go through their own slot
    // Set for the options whose change is also announced through FireViewChanged, beyond being
    // drawn.
    bool FiresViewChanged;
};

const TToggleBinding &binding(tf_design::TViewToggle option)
{
    // Indexed directly by the option, so the rows must stand in the order of TViewToggle. A new
    // option needs its row at the same position; a forgotten one would leave a null Field.
    static const TToggleBinding kBindings[tf_design::vtCount] = {
        {&TSubmodel::Shadow, nullptr, false},
        {&TSubmodel::SyntaxHighlighting, &TDiagramViewOptions::ColoredAttributes, false},
        {&TSubmodel::DisplayRelationNames, &TDiagramViewOptions::ShowRelationNames, true},
        {&TSubmodel::StraightRelationships, &TDiagramViewOptions::StraightLines, false},
        {&TSubmodel::FullRoleName, &TDiagramViewOptions::FullRoleNames, true},
        {&TSubmodel::DisplayIndexes, &TDiagramViewOptions::ShowIndexNames, true},
        {&TSubmodel::PhysicalView, &TDiagramViewOptions::PhysicalView, true},
        {&TSubmodel::AlignInColumns, &TDiagramViewOptions::AlignInColumns, false},
        {&TSubmodel::DisplayUserType, &TDiagramViewOptions::UserDataTypes, false},
    };
    return kBindings[option];
}

// Red sits in the lowest byte, then green, then blue: 0xFF8040 gives red 64, green 128 and blue
// 255. Anything above the third byte is ignored.
QColor fromStored(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The inverse of fromStored. Alpha is dropped, so the result stays between 0 and 0xFFFFFF.
qint32 toStored(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// The colour of a process, data store or terminator.
qint32 *dfdColor(TDfdObject *o)
{
    if (auto *p = dynamic_cast<TProcess *>(o))
        return &p->Color;
    if (auto *d = dynamic_cast<TDataStore *>(o))
        return &d->Color;
    if (auto *t = dynamic_cast<TTerminator *>(o))
        return &t->Color;
    return nullptr;
}

} // namespace

// ---- view options -------------------------------------------------------------

bool tf_design::ViewToggle(TViewToggle option) const
{
    // Read from the window's own array, which holds a value even when no submodel is shown.
    return m_viewToggles[option];
}

// Applies an option without opening a model edit, so marking the model as changed is left to the
// caller, as SetViewToggle does. The view is set again even when the value is the same.
void tf_design::SetViewToggleState(TViewToggle option, bool on)
{
    const TToggleBinding &b = binding(option);
    // Must be taken before the next line overwrites the old state.
    const bool changed = m_viewToggles[option] != on;
    m_viewToggles[option] = on;
    // Only the ER view writes to the submodel; in other modes the option affects the window and
    // the drawing alone.
    if (m_currentSubmodel && m_diagramMode == 0)
        m_currentSubmodel->*(b.Field) = on;
    // The shadow row has no flag and goes through SetShadows instead.
    if (b.Flag)
        m_context->View().*(b.Flag) = on;
    else
        m_context->SetShadows(on);
    CheckViewItems();
    if (changed && b.FiresViewChanged)
        FireViewChanged();
}

void tf_design::SetViewToggle(TViewToggle option, bool on)
{
    if (m_viewToggles[option] == on)
        return;
    const TToggleBinding &b = binding(option);
    // The option is saved with the submodel: a real change marks the model.
    TModelEdit edit(*m_model);
    // Compared after the change to see whether saved data really differs. Outside the ER view the
    // field is not written, so it stays equal and the edit is not touched. Without a submodel the
    // value is just a filler that the test below never reads.
    const bool before = m_currentSubmodel ? m_currentSubmodel->*(b.Field) : on;
    SetViewToggleState(option, on);
    if (m_currentSubmodel && m_currentSubmodel->*(b.Field) != before)
        edit.Touch();
    RefreshDiagram();
    edit.Commit();
}

void tf_design::SetDisplayDepth(int depth)
{
    // Clamped before the comparison, so asking for 7 while the depth is already 3 does nothing.
    depth = qBound(0, depth, 3);
    if (depth == m_displayDepth)
        return;
    TModelEdit edit(*m_model);
    // The same before-and-after test as in SetViewToggle: only a changed DisplayLevel touches the
    // edit.
    const qint32 before = m_currentSubmodel ? m_currentSubmodel->DisplayLevel : depth;
    SetDisplayDepthState(depth);
    if (m_currentSubmodel && m_currentSubmodel->DisplayLevel != before)
        edit.Touch();
    FireViewChanged();
    RefreshDiagram();
    edit.Commit();
}

// ---- selection commands -----------------------------------------------------------

void tf_design::ChangeModel(const std::function<void()> &change)
{
    TModelEdit edit(*m_model);
    change();
    edit.Commit();
    InvalidateCanvas();
}

// The alignment commands differ only in the context call; the edit and the redraw come from
// ChangeModel.
void tf_design::AlignLeft() { ChangeModel([this] { m_context->AlignLeft(); }); }
void tf_design::AlignRight() { ChangeModel([this] { m_context->AlignRight(); }); }
void tf_design::AlignTop() { ChangeModel([this] { m_context->AlignTop(); }); }
void tf_design::AlignBottom() { ChangeModel([this] { m_context->AlignBottom(); }); }
void tf_design::AlignToGrid() { ChangeModel([this] { m_context->SnapSelection(); }); }

void tf_design::ResizeSelected()
{
    ChangeModel([this] {
        // There may be no current shape. The fixed size is lifted before ResetSizeAll, so the
        // current shape is free to take a new size when the selection is reset.
        if (TGrBase *current = m_context->Selection().GetCurrent())
            current->SetFixedSize(false);
        m_context->Selection().ResetSizeAll();
    });
}

void tf_design::DeleteSelected()
{
    // Called without ChangeModel: the deletion is left wholly to the context, and only the redraw
    // is added here.
    m_context->DeleteSelection();
    InvalidateCanvas();
}

void tf_design::SelectAll()
{
    m_context->SelectAll();
    m_panel->repaint();
}

bool tf_design::HasSelection() const
{
    return m_context->Selection().HasSelection();
}

// ---- object commands -----------------------------------------------------------------

void tf_design::EditCurrentObject()
{
    TGrBase *shape = m_context->Selection().GetCurrent();
    if (!shape)
        return;
    if (auto *s = dynamic_cast<TGREntity *>(shape))
        m_context->EditEntity(s);
    else if (auto *s = dynamic_cast<TGrRelation *>(shape))
        m_context->EditRelation(s);
    else if (auto *s = dynamic_cast<TGrNote *>(shape))
        m_context->EditNote(s);
    else if (auto *s = dynamic_cast<TGrTitle *>(shape))
        m_context->EditTitleBlock(s);
    else if (auto *s = dynamic_cast<TGrProcess *>(shape))
        m_context->EditProcess(s);
    else if (auto *s = dynamic_cast<TGrDataStore *>(shape))
        m_context->EditDataStore(s);
    else if (auto *s = dynamic_cast<TGrTerminator *>(shape))
        m_context->EditTerminator(s);
    else if (auto *s = dynamic_cast<TGrDataFlow *>(shape))
        m_context->EditDataFlow(s);
    // Editing may have altered what the shape shows, so the canvas is redrawn whichever editor
    // ran.
    InvalidateCanvas();
}

void tf_design::DropBendPoints()
{
    // The cast gives null both without a current shape and for one that is no line. A line without
    // bends also ends here, so no empty edit is opened.
    auto *line = dynamic_cast<TGrRelationAbs *>(m_context->Selection().GetCurrent());
    if (!line || line->BendPointCount() == 0)
        return;
    // Removing from the end keeps the index valid as the list shrinks: three points go as 2, 1, 0.
    ChangeModel([line] {
        // Deleting each point writes the shortened list where it is saved.
        while (line->BendPointCount() > 0)
            line->DeleteBendPoint(line->BendPointCount() - 1);
    });
    // The line has lost its fixed course, so the routes are worked out anew and the pending
    // updates are carried out straight away.
    m_context->RouteAll();
    m_context->FlushUpdates();
}

void tf_design::DisconnectFlowSource()
{
    auto *line = dynamic_cast<TGrDataFlow *>(m_context->Selection().GetCurrent());
    // The flag picks the end: true here for the source, false in DisconnectFlowTarget. The diagram
    // is rebuilt only when the model reports that the end was moved.
    if (line && line->Flow() && m_model->MoveDataFlowEnd(line->Flow(), true))
        RebuildDiagram();
}

void tf_design::DisconnectFlowTarget()
{
    auto *line = dynamic_cast<TGrDataFlow *>(m_context->Selection().GetCurrent());
    if (line && line->Flow() && m_model->MoveDataFlowEnd(line->Flow(), false))
        RebuildDiagram();
}

// ---- colours and fonts ---------------------------------------------------------------

void tf_design::ChooseBackgroundColor()
{
    const QColor c = designHost().ChooseColor(this, m_backgroundColor);
    // An invalid colour means the choice was cancelled, and the background stays.
    if (c.isValid())
        ChangeBackgroundColor(c);
}

// The caller owns the dialog and must delete it. Without a parent given, this window becomes its
// parent.
QFontDialog *tf_design::CreateFontDialog(QWidget *parent)
{
    // Qt's own dialog, not the desktop's: only it can carry the Apply
    // button that shows a font on the diagram while the dialog stays open.
    auto *dialog = new QFontDialog(m_diagramFont, parent ? parent : this);
    dialog->setOption(QFontDialog::DontUseNativeDialog);
    // ChooseFont holds the dialog in a unique_ptr, so Qt must not delete it on closing as well.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // The button box is an inner child of Qt's dialog. If none is found the dialog still works,
    // only without Apply.
    if (auto *buttons = dialog->findChild<QDialogButtonBox *>()) {
        QPushButton *apply = buttons->addButton(QStringLiteral("Použít"), QDialogButtonBox::ApplyRole);
        apply->setObjectName(QStringLiteral("b_apply"));
        // The dialog may have another parent and so outlive this window; the guarded pointer turns
        // null then and the click does nothing.
        QPointer<tf_design> window(this);
        connect(apply, &QPushButton::clicked, dialog, [window, dialog] {
            // Takes the font as shown at this moment; selectedFont, used by ChooseFont, is set
            // only when the dialog is accepted.
            if (window)
                window->ChangeDiagramFont(dialog->currentFont());
        });
    }
    return dialog;
}

void tf_design::ChooseFont(QWidget *parent)
{
    // What Apply showed stays when the dialog is cancelled afterwards: it
    // was applied as a change of its own.
    std::unique_ptr<QFontDialog> dialog(CreateFontDialog(parent));
    if (dialog->exec() == QDialog::Accepted)
        ChangeDiagramFont(dialog->selectedFont());
}

// Asks once for a colour and gives it to every selected shape that has one, all within a single
// edit.
void tf_design::ChooseObjectColor()
{
    TGrBase *current = m_context->Selection().GetCurrent();
    if (!current)
        return;
    const bool many = m_context->Selection().Count() > 1;
    // White is offered for a multiple selection and wherever no stored colour is found. For one
    // shape the placement's colour comes before the object's own, the same precedence as when the
    // colour is written.
    qint32 preset = 0xFFFFFF;
    if (!many) {
        if (auto *s = dynamic_cast<TGREntity *>(current))
            preset = s->Placement() ? s->Placement()->Color : s->Entity() ? s->Entity()->COLOR : preset;
        else if (auto *s = dynamic_cast<TGrRelation *>(current))
            preset = s->Placement() ? s->Placement()->Color : s->Relation() ? s->Relation()->COLOR : preset;
        else if (auto *s = dynamic_cast<TGrNote *>(current))
            preset = s->Placement() ? s->Placement()->Color : preset;
        else if (auto *s = dynamic_cast<TGrShapeDFD *>(current))
            preset = dfdColor(s->Object()) ? *dfdColor(s->Object()) : preset;
        else if (auto *s = dynamic_cast<TGrDataFlow *>(current))
            preset = s->Flow() ? s->Flow()->Color : preset;
    }
    const QColor chosen = designHost().ChooseColor(this, fromStored(preset));
    if (!chosen.isValid())
        return;
    const qint32 value = toStored(chosen);
    // As in CopySelection, an empty list means that only the current shape is meant.
    std::vector<TGrBase *> shapes = m_context->Selection().Items();
    if (shapes.empty())
        shapes.push_back(current);
    TModelEdit edit(*m_model);
    for (TGrBase *shape : shapes) {
        if (auto *s = dynamic_cast<TGREntity *>(shape)) {
            // With a placement only that colour is set and the entity's own COLOR stays; the
            // entity is changed only when it is shown without one. Relations follow the same rule.
            if (Tsubmod_item *p = s->Placement())
                edit.Set(p->Color, value);
            else if (TEntity *e = s->Entity()) {
                // Gets the old colour beside the new one, so it must run before edit.Set
                // overwrites COLOR. The other Replace calls below depend on the same order.
                m_model->ReplaceEntityColor(e->ID(), e->COLOR, value);
                edit.Set(e->COLOR, value);
            }
        } else if (auto *s = dynamic_cast<TGrRelation *>(shape)) {
            if (Tsubmod_item *p = s->Placement())
                edit.Set(p->Color, value);
            else if (TRelace *r = s->Relation()) {
                m_model->ReplaceRelationColor(r->ID(), r->COLOR, value);
                edit.Set(r->COLOR, value);
            }
        } else if (auto *s = dynamic_cast<TGrNote *>(shape)) {
            // A note without a placement is left alone, as there is no second place for its colour
            // here.
            if (Tsubmod_item *p = s->Placement())
                edit.Set(p->Color, value);
        } else if (auto *s = dynamic_cast<TGrShapeDFD *>(shape)) {
            TDfdObject *o = s->Object();
            qint32 *colour = dfdColor(o);
            if (!colour)
                continue;
            // Only terminators and data stores have a Replace call; a process gets just its own
            // colour set.
            if (auto *t = dynamic_cast<TTerminator *>(o))
                m_model->ReplaceTerminatorColor(*t, t->Color, value);
            else if (auto *d = dynamic_cast<TDataStore *>(o))
                m_model->ReplaceDataStoreColor(*d, d->Color, value);
            edit.Set(*colour, value);
        } else if (auto *s = dynamic_cast<TGrDataFlow *>(shape)) {
            if (TDataFlow *f = s->Flow()) {
                m_model->ReplaceDataFlowColor(*f, f->Color, value);
                edit.Set(f->Color, value);
            }
        }
    }
    edit.Commit();
    // Comes after the commit, so the shapes are built from the final colours.
    RebuildDiagram();
    InvalidateCanvas();
}
