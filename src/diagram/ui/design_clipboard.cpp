// Copy, cut and paste of entities and notes through the program's own
// clipboard of model objects.

#include "design.h"

#include "designhost.h"

#include "diagram/graph_entity.h"
#include "diagram/graph_texts.h"
#include "diagram/ui/graphcontext2.h"
#include "document/clipboard.h"
#include "document/gallery.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_razitko.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <QAction>
#include <QMenu>

namespace {

// Gives the model object behind an entity or note shape. Other shapes, and a null pointer, give
// null, which CopySelection takes as nothing to copy; that is what limits the clipboard to
// entities and notes.
const TBase *shapeObject(const TGrBase *shape)
{
    if (auto *e = dynamic_cast<const TGREntity *>(shape))
        return e->Entity();
    if (auto *n = dynamic_cast<const TGrNote *>(shape))
        return n->Note();
    return nullptr;
}

} // namespace

bool tf_design::IsClipboardEmpty() const
{
    return designHost().Clipboard().IsEmpty();
}

void tf_design::CopySelection()
{
    // Without a selection the clipboard keeps what it held, since BeginCopy is not reached.
    if (!HasSelection())
        return;
    TSchranka &clip = designHost().Clipboard();
    clip.BeginCopy(*m_model);
    // A local copy of the list, so adding the current shape below does not alter the selection
    // itself. The list can be empty while one object is current, and that object is then copied
    // alone.
    std::vector<TGrBase *> shapes = m_context->Selection().Items();
    if (shapes.empty())
        shapes.push_back(m_context->Selection().GetCurrent());
    for (const TGrBase *shape : shapes)
        if (const TBase *object = shapeObject(shape))
            clip.CopyObject(*object);
    // Relations come after the loop, when the set of copied objects is complete.
    clip.CopyRelations();
    // The clipboard may have gone from empty to filled, so the paste actions are brought up to
    // date.
    UpdateClipboardItems();
}

void tf_design::CutSelection()
{
    // The copy must come first, as it reads the shapes and objects that the deletion then removes.
    CopySelection();
    DeleteSelected();
}

void tf_design::Paste()
{
    // The point is a dummy: with move false PasteObjects never reads it, and the objects are not
    // shifted to a mouse position.
    PasteObjects(designHost().Clipboard(), true, QPoint(), false);
}

// Shared by the paste command and the gallery drop. The clipboard passed in is changed by pasting,
// so a caller that must keep its content hands over a copy. With move true the point is in panel
// pixels.
void tf_design::PasteObjects(TSchranka &clip, bool rename, QPoint point, bool move)
{
    if (clip.IsEmpty())
        return;
    // Selection and hint refer to shapes of the present diagram, so both are let go before the
    // model changes and the diagram is rebuilt.
    m_context->Selection().ClearSelection();
    m_hint->UpdateHint(nullptr, {}, {});
    // The order matters from here: the objects are prepared for this model, moved if asked, and
    // only then added, so they enter the model at their final place. Diagram and tree are rebuilt
    // last because they show the new objects.
    clip.PasteToModel(*m_model, rename);
    if (move)
        clip.MovePastedObjects(
            QPoint(m_context->DeviceToLogicalX(point.x()), m_context->DeviceToLogicalY(point.y())));

    clip.AddPastedObjects(*m_model);
    RebuildDiagram();
    RebuildTree();
    RefreshDiagram();
}

void tf_design::UpdateClipboardItems()
{
    // Allows a call before the drawing context exists; the selection test below would need it.
    if (!m_context)
        return;
    const bool selection = HasSelection();
    const bool filled = !IsClipboardEmpty();
    const bool er = m_diagramMode == 0;
    // The actions are found by object name, so renaming one in the menus silently takes it out of
    // this update. Cut and copy need the ER view and a selection, while the main paste needs the
    // ER view and a filled clipboard.
    for (QMenu *menu : m_mainMenus) {
        if (menu->objectName() != QLatin1String("m_Edit"))
            continue;
        for (QAction *a : menu->actions()) {
            if (a->objectName() == QLatin1String("m_Cut") || a->objectName() == QLatin1String("m_Copy"))
                a->setEnabled(er && selection);
            else if (a->objectName() == QLatin1String("m_PasteMain"))
                a->setEnabled(er && filled);
        }
    }
    if (QMenu *canvas = Popup(QStringLiteral("PopupMenu1")))
        if (QAction *a = canvas->findChild<QAction *>(QStringLiteral("m_Paste")))
            a->setEnabled(filled);
}

void tf_design::AddSelectionToGallery()
{
    IDesignHost &host = designHost();
    if (!host.HasGalleryWindow() || !HasSelection())
        return;
    // The selection travels through the ordinary clipboard, replacing its former content, and is
    // then assigned to the new item.
    CopySelection();
    TGalerie &gallery = host.Gallery();
    std::unique_ptr<TGalerPolozka> item = gallery.CreateGalleryItem();
    item->Content.Assign(host.Clipboard());
    // When the edit is not confirmed, the unique_ptr frees the item and the gallery stays as it
    // was; the clipboard still holds the copied selection.
    if (!host.EditGalleryItem(this, *item))
        return;
    host.ShowGallery(this);
    // Ownership passes to the gallery, so item must not be used below this line.
    gallery.Add(std::move(item));
    host.Clipboard().Clear();
    UpdateClipboardItems();
    host.RefreshGallery();
    host.GalleryChanged();
}

// Returns true when an item with this guid was found and pasted, which decides whether the drop is
// accepted. The objects keep their names (rename is false) and are moved to the drop point.
bool tf_design::DropGalleryItem(const QString &guid, QPoint point)
{
    if (m_diagramMode != 0)
        return false;
    const QUuid id(guid);
    for (const auto &item : designHost().Gallery().Items) {
        // Text that is no valid guid parses to a null QUuid; the extra test keeps it from matching
        // an item whose own GUID is null.
        if (item->GUID != id || id.isNull())
            continue;
        // Pasting prepares the objects for this model (new IDs, names,
        // types): a copy takes that, so the gallery keeps its item as saved.
        TSchranka copy;
        copy.Assign(item->Content);
        PasteObjects(copy, false, point, true);
        return true;
    }
    return false;
}
