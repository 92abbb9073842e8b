// "Přidat do galerie" and a gallery item dropped on the canvas.

#include "design_fixture.h"

#include "document/clipboard.h"
#include "document/gallery.h"
#include "model/struct_entity.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

#include <climits>

namespace {

// Adds to the design fixture what the gallery tests share: finding a menu action by name, listing
// entity names, taking an item's XML as a snapshot, and playing a drag and drop on the panel.
class DesignGallery : public DesignFixture
{
protected:
    // Gives nullptr when either the menu or the action is missing, so a renamed object shows up as
    // a failed assertion in the caller.
    static QAction *GalleryItem(tf_design &w, const char *menu, const char *name)
    {
        QMenu *m = w.Popup(QString::fromLatin1(menu));
        return m ? m->findChild<QAction *>(QString::fromLatin1(name)) : nullptr;
    }
    // Keeps the model's order and repeated names, which lets a test count duplicates.
    static QStringList EntityNames(const TModel &m)
    {
        QStringList names;
        for (const TEntity *e : m.Entities)
            names << e->Name();
        return names;
    }
    static QString ItemXml(const TGalerPolozka &item)
    {
        QStringList lines;
        item.WriteXml(lines);
        return lines.join(u'\n');
    }
    // Drags the mime data over the panel and drops it at the point; whether
    // the enter and the drop were accepted.
    static std::pair<bool, bool> DropOn(tf_design &w, const QMimeData &mime, QPoint at)
    {
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.Panel(), &enter);
        // The drop is sent even if the enter was refused, which Qt would not do in a real drag.
        // The drop handler therefore has to refuse unsuitable data by itself.
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.Panel(), &drop);
        return {enter.isAccepted(), drop.isAccepted()};
    }
};

TEST_F(DesignGallery, AddingTheSelectionKeepsTheGalleryUntilTheItemIsAccepted)
{
    host.galleryWindow = true;
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    for (const auto &[menu, name] : {std::pair{"pm_entita", "m_EntityToGallery"}, {"pm_freetext", "m_NoteToGallery"},
                                     {"pm_selected", "m_SelectionToGallery"}}) {
        QAction *a = GalleryItem(*w, menu, name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    // Both ends of the example's relation are selected, so the fragment is expected to hold 2
    // entities and the 1 relation between them.
    w->Context()->Selection().Select(EntityShape(*w, customerId));
    w->Context()->Selection().Add(EntityShape(*w, orderId));

    // Cancelled: the gallery is unchanged, the clipboard keeps the copy.
    host.acceptGalleryItem = false;
    GalleryItem(*w, "pm_selected", "m_SelectionToGallery")->trigger();
    EXPECT_TRUE(host.gallery.Items.empty());
    EXPECT_FALSE(host.Clipboard().IsEmpty());
    // A cancelled edit stops after the first call: nothing is shown, refreshed or saved.
    EXPECT_EQ(host.galleryCalls, QStringList{QStringLiteral("edit")});

    host.acceptGalleryItem = true;
    // The log is emptied so that the accepted run is compared without the "edit" left by the
    // cancelled one.
    host.galleryCalls.clear();
    GalleryItem(*w, "pm_selected", "m_SelectionToGallery")->trigger();
    ASSERT_EQ(host.gallery.Items.size(), 1u);
    EXPECT_EQ(host.gallery.Items[0]->Name, QStringLiteral("Fragment"));
    EXPECT_EQ(host.gallery.Items[0]->Content.Entities.Count(), 2);
    EXPECT_EQ(host.gallery.Items[0]->Content.Relations.Count(), 1);
    EXPECT_TRUE(host.Clipboard().IsEmpty());
    // The order counts too: the item is edited first, and saving comes last, after the gallery has
    // been shown and refreshed.
    EXPECT_EQ(host.galleryCalls, (QStringList{QStringLiteral("edit"), QStringLiteral("show"),
                                              QStringLiteral("refresh"), QStringLiteral("save")}));
    EXPECT_FALSE(w->Model()->Changed) << "the model itself did not change";
}

TEST_F(DesignGallery, ADroppedItemLandsAtThePointAndStaysAsItWas)
{
    host.galleryWindow = true;
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TModel &m = *w->Model();
    w->Context()->Selection().Select(EntityShape(*w, customerId));
    w->Context()->Selection().Add(EntityShape(*w, orderId));
    w->AddSelectionToGallery();
    ASSERT_EQ(host.gallery.Items.size(), 1u);
    const TGalerPolozka &item = *host.gallery.Items[0];
    // Taken before the first drop and compared after every row, so a drop that renumbered or moved
    // the gallery's own entities instead of copies would be noticed.
    const QString saved = ItemXml(item);
    QMimeData mime;
    // The drag carries only the item's GUID as text, so the content has to be looked up in the
    // gallery when it is dropped.
    mime.setData(QLatin1String(GalleryItemMimeType), item.GUID.toString().toUtf8());

    struct TDropRow
    {
        const char *What;
        int Mode;
        bool Foreign; // mime data of another kind
        bool Accepted;
    };
    // The rows share one model and build on each other. Refused rows add nothing and accepted ones
    // add 2 entities, so the count runs 3, 3, 5, 7, and the customer's name occurs 3 times at the
    // end.
    const TDropRow rows[] = {
        {"another kind of data", 0, true, false},
        {"data-flow view", 1, false, false},
        {"ER view", 0, false, true},
        {"the same item again", 0, false, true},
    };
    const QPoint at(230, 170);
    for (const TDropRow &row : rows) {
        SCOPED_TRACE(row.What);
        w->SwitchDiagramMode(row.Mode);
        const int before = m.Entities.Count();
        QMimeData other;
        // Carries the same GUID but as plain text, so the refusal must come from the type of the
        // data and not from an unknown item.
        other.setText(item.GUID.toString());
        const auto [entered, dropped] = DropOn(*w, row.Foreign ? other : mime, at);
        EXPECT_EQ(entered, row.Accepted);
        EXPECT_EQ(dropped, row.Accepted);
        EXPECT_EQ(m.Entities.Count(), before + (row.Accepted ? 2 : 0));
        if (row.Accepted) {
            // Starts at the largest values so that the first new entity replaces both. The minimum
            // is taken per axis, giving the corner of the whole group even if no single entity
            // sits there.
            QPoint topLeft(INT_MAX, INT_MAX);
            for (int i = before; i < m.Entities.Count(); ++i) {
                topLeft.setX(std::min(topLeft.x(), m.Entities.Item(i)->POSITION.x()));
                topLeft.setY(std::min(topLeft.y(), m.Entities.Item(i)->POSITION.y()));
            }
            // The drop point is in device pixels and the positions are logical, so it is converted
            // with the view's current scale before comparing.
            EXPECT_EQ(topLeft, QPoint(w->Context()->DeviceToLogicalX(at.x()), w->Context()->DeviceToLogicalY(at.y())));
            EXPECT_TRUE(m.Changed);
        }
        EXPECT_EQ(ItemXml(item), saved) << "the gallery keeps its item";
    }
    // A drop keeps the item's names as they are (only "Vložit" numbers
    // clashing ones).
    EXPECT_EQ(EntityNames(m).count(QStringLiteral("Zakaznik")), 3);
}

} // namespace
