// One edit ends the same wherever its editor was opened.  Each row makes
// one edit through the editor's own session, opened from every place that
// opens that editor (the diagram, the model explorer, the data-store
// dialog), and compares the saved models byte for byte, besides the
// follow-up the edit must have had.

#include "../../diagram/ui/graphctx_fixture.h"

#include "diagram/ui/dialog_entries.h"
#include "editors/entity_session.h"
#include "editors/relation_session.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/dataflow_edit.h"
#include "model/modelclock.h"
#include "model/struct_attribute.h"
#include "model/struct_relation.h"
#include "shell/ui/modelexplorer.h"

#include "editors_fixture.h"

#include <QComboBox>

#include <functional>

namespace {

using EntityChange = std::function<void(TEntityEditSession &)>;
using RelationChange = std::function<void(TRelationForm &)>;

// The editors as their dialogs drive them: the session loads the form,
// the user's change, OK.  The commit is the session's own.
class SessionEditors : public IDiagramEditors
{
public:
    // Each row sets this before it opens an editor. It runs between Load and Accept, and calling
    // it while unset would throw std::bad_function_call.
    EntityChange OnEntity;
    RelationChange OnRelation;
    // Counts both kinds of editor. The tests reset it to 0 before each opening and assert 1 after
    // it, so a place that never reaches the editor fails, and so does one that opens it twice.
    int Opened = 0;

    // The change is made on the session's own attributes and not on the form, which goes from Load
    // to Accept as it was filled.
    bool EditEntity(TModel &m, TEntity &e) override
    {
        ++Opened;
        TEntityEditSession s(m, e);
        TEntityForm form;
        s.Load(form);
        OnEntity(s);
        s.Accept(form);
        return true;
    }
    bool EditRelation(TModel &m, TRelace &r) override
    {
        ++Opened;
        TRelationEditSession s(m, r);
        TRelationForm form;
        s.Load(form);
        OnRelation(form);
        // The change has set form.Kind directly, so the session has to be told of the new kind
        // before Accept takes the form.
        s.KindChanged(form);
        // Close runs only after an accepted form, and the edit counts as made only if both agree.
        return s.Accept(form) && s.Close(form);
    }
};

// Where two saved models part, with the text around it, for the message.
std::string Difference(const QByteArray &a, const QByteArray &b)
{
    // Length of the common prefix. If one array is the beginning of the other, this stops at the
    // shorter size, and the sizes in the message then show the difference.
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    // Up to 48 bytes in hex, starting 24 before the difference: for at = 100 they are bytes 76 to
    // 123. Near the start the window begins at 0, and mid() cuts it short at the end of the array.
    auto around = [at](const QByteArray &bytes) {
        return QString::fromLatin1(bytes.mid(std::max<qsizetype>(0, at - 24), 48).toHex(' ')).toStdString();
    };
    return "at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size()) +
           "\n  " + around(a) + "\n  " + around(b);
}

// The model's bytes with every object's GUID, made at random when the
// object was, given by its list and ID: two runs of one edit save alike.
QByteArray Saved(TModel &m)
{
    // The place in this list becomes the first field of the GUID, so objects of different lists
    // with the same ID stay apart: entities get 2, relations 8.
    const std::initializer_list<TListCleared *> lists = {
        &m.DictTypes,  &m.Entities,   &m.Attributes,    &m.Indexes,    &m.IndexItems,    &m.Submodels,
        &m.SubmodelItems, &m.Relations, &m.DataStores, &m.Processes,  &m.AlterKeys,    &m.AlterKeyItems};
    int listNo = 0;
    for (TListCleared *list : lists) {
        ++listNo;
        for (TObject *o : *list) {
            auto *object = static_cast<TBase *>(o);
            // Entity 3 becomes {00000002-0000-0000-0000-000000000003}. The last byte holds the low
            // eight bits of the ID, so IDs in one list must not lie 256 apart. The model itself is
            // changed here, not a copy.
            object->SetGUID(QUuid(uint(listNo), 0, 0, 0, 0, 0, 0, 0, 0, 0, uchar(object->ID())));
        }
    }
    // The title block is in none of the lists; 99 lies beyond their numbers 1 to 12.
    m.TitleBlock.SetGUID(QUuid(uint(99), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    return SaveBinary(m);
}

enum class Place { Diagram, Explorer, DataStore };

const char *PlaceName(Place p)
{
    switch (p) {
    case Place::Diagram: return "diagram";
    case Place::Explorer: return "explorer";
    case Place::DataStore: return "data-store dialog";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new place is not named.
    return "";
}

class EditPaths : public GraphContextTest
{
protected:
    TTestEditorEnvironment environment;
    // The clock stands still, so times taken from it during an edit cannot make two runs differ.
    TFixedModelClock clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
    SessionEditors editors;
    // Build assigns these four anew for each place, so they must be read after it and not kept
    // across a call.
    TEntity *customer = nullptr, *orders = nullptr;
    TRelace *relation = nullptr;
    TDataStore *store = nullptr;

    void SetUp() override { setDiagramEditors(&editors); }
    // The registered pointer leads to a member of this fixture, so it is taken back before the
    // fixture goes.
    void TearDown() override { setDiagramEditors(nullptr); }

    // The customer and its orders, the orders' key taken from the customer
    // not-null, a data store of the customer; shown in the diagram.
    void Build(quint8 kind)
    {
        Reset();
        // Every model of a row is the same model, down to its identity.
        model->ModelGuid = QUuid(QStringLiteral("{0b3f6a52-8d1e-4c7a-9f20-5e6d7c8b9a01}"));
        // Saved() replaces the GUIDs of the listed objects and of the title block, but not the two
        // of the model, so these are fixed here.
        model->SecondGuid = QUuid(QStringLiteral("{0b3f6a52-8d1e-4c7a-9f20-5e6d7c8b9a02}"));
        model->TitleBlock.Created = model->TitleBlock.Modified = TDateTime(46085.25);
        model->SYNCHPARCIALITY = true;
        // The four defaults differ from one another, so a colour found after an edit tells which
        // of them was applied.
        model->DEFAULTIDENTIFYINGRELATIONCOLOR = 0x0000C0;
        model->DEFAULTNONIDENTIFYINGRELATIONCOLOR = 0x00C000;
        model->DEFAULTINDEPENDENTENTITYCOLOR = 0xFFFFFF;
        model->DEFAULTDEPENDENTENTITYCOLOR = 0xE0E0FF;
        customer = Entity(QStringLiteral("Customer"), {100, 100});
        orders = Entity(QStringLiteral("Orders"), {400, 100});
        // Starts in the independent default; the row that makes the relation identifying expects
        // 0xE0E0FF from here.
        orders->COLOR = 0xFFFFFF;
        relation = model->AddRelation(customer->ID(), orders->ID(), kind);
        store = Store();
        store->EntityId = customer->ID();
        // Comes last, when all objects exist, because the diagram place looks up the shapes by
        // their IDs.
        Load();
    }

    void OpenEntity(Place place, TEntity &e)
    {
        switch (place) {
        case Place::Diagram: ctx.EditEntity(ShapeOf<TGREntity>(gkEntity, e.ID())); break;
        case Place::Explorer: openInExplorer(elEntities, e); break;
        case Place::DataStore: {
            std::unique_ptr<Tf_datastore_edit> w(Tf_datastore_edit::CreateForEdit(nullptr, *model, *store));
            // This dialog takes its entity editor as a function of its own. Leading it to the same
            // object lets OnEntity and Opened work here as in the other places.
            w->EntityEditor = [this](QWidget *, TModel &m, TEntity &edited) { return editors.EditEntity(m, edited); };
            // EditEntity takes no entity, so the one to edit is chosen in the combo box first. An
            // ID that is not offered gives index -1, which selects nothing.
            w->cb_entity->setCurrentIndex(w->cb_entity->findData(e.ID()));
            w->EditEntity();
            break;
        }
        }
    }
    void OpenRelation(Place place, TRelace &r)
    {
        // Only the diagram and the explorer open relations; any other place would end up in the
        // explorer branch.
        if (place == Place::Diagram)
            ctx.EditRelation(ShapeOf<TGrRelation>(gkRelation, r.ID()));
        else
            openInExplorer(elRelations, r);
    }

private:
    void openInExplorer(TExplorerList list, const TBase &object)
    {
        Tf_tree explorer(nullptr, *model);
        TBR2Grid *grid = explorer.Grids[size_t(list)];
        // Rows are counted from 1 and a null object ends the search. The match is by address, so
        // the object must belong to the model the explorer was built on.
        for (int row = 1; const TBase *shown = grid->RowObject(row); ++row)
            if (shown == &object) {
                explorer.RowDoubleClicked(list, row);
                return;
            }
        // This does not stop the test by itself, but Opened stays 0 and the caller's assertion
        // then does.
        ADD_FAILURE() << "not in the explorer";
    }
};

void SetForeignKeysNotNull(TEntityEditSession &s, bool on)
{
    for (int i = 0; i < s.Attributes.Count(); ++i)
        if (s.Attribute(i)->IsForeignKey())
            s.Attribute(i)->NOTNULL = on;
}

TEST_F(EditPaths, AnEntityEditEndsTheSameFromEveryPlace)
{
    // The checks capture the fixture and read its pointers when called, so the rows can be set up
    // before the first Build.
    struct Row
    {
        const char *edit;
        bool onParent;
        EntityChange change;
        std::function<void()> check;
    } rows[] = {
        {"the foreign key made nullable", false, [](TEntityEditSession &s) { SetForeignKeysNotNull(s, false); },
         [this] { EXPECT_EQ(relation->PARCIALITYPARENT, RelationCode::Optional); }},
        {"a key added to the parent", true,
         [](TEntityEditSession &s) {
             // Only lends its TableName to QuickAddAttribute; the form that is accepted is the one
             // in EditEntity.
             TEntityForm form;
             s.QuickAddAttribute(QStringLiteral("BRANCH"), form.TableName);
             for (int i = 0; i < s.Attributes.Count(); ++i)
                 if (s.Attribute(i)->Name() == QStringLiteral("BRANCH"))
                     s.Attribute(i)->PK = true;
         },
         [this] {
             // The orders start with one foreign key, from the customer's own key. BRANCH must
             // have come over as the second.
             int keys = 0;
             for (const TAttribute *a : model->Attributes)
                 keys += a->ENTITYID == orders->ID() && a->IsForeignKey();
             EXPECT_EQ(keys, 2);
         }},
    };
    for (const Row &row : rows) {
        QByteArray first;
        for (const Place place : {Place::Diagram, Place::Explorer, Place::DataStore}) {
            SCOPED_TRACE(std::string(row.edit) + " from the " + PlaceName(place));
            Build(RelationCode::NonIdentifying);
            // The starting state matters: had it been Optional already, the first row's check
            // would pass without the edit doing anything.
            ASSERT_EQ(relation->PARCIALITYPARENT, RelationCode::Mandatory);
            // The data store holds the customer: the child is edited from
            // the other two places only.
            if (place == Place::DataStore && !row.onParent)
                store->EntityId = orders->ID();
            editors.OnEntity = row.change;
            editors.Opened = 0;
            OpenEntity(place, row.onParent ? *customer : *orders);
            ASSERT_EQ(editors.Opened, 1);
            row.check();
            EXPECT_TRUE(model->Changed);
            // The child's row pointed the store at the orders for the data-store place. Without
            // setting it back, that model would differ from the diagram's by the store and not by
            // the edit.
            store->EntityId = customer->ID();
            const QByteArray bytes = Saved(*model);
            // An empty array means no place has been saved yet, so the diagram, first in the list,
            // gives the bytes the others are held to.
            if (first.isEmpty())
                first = bytes;
            else
                EXPECT_TRUE(bytes == first) << "the saved model differs from the diagram's " << Difference(bytes, first);
        }
    }
}

TEST_F(EditPaths, ARelationEditEndsTheSameFromEveryPlace)
{
    // The colours are those expected after the edit, taken from the defaults in Build: turning
    // identifying means 0x0000C0 for the relation and 0xE0E0FF for the child, turning back means
    // 0x00C000 and 0xFFFFFF.
    struct Row
    {
        quint8 from, to;
        qint32 relationColour, childColour;
    } rows[] = {
        {RelationCode::NonIdentifying, RelationCode::Identifying, 0x0000C0, 0xE0E0FF},
        {RelationCode::Identifying, RelationCode::NonIdentifying, 0x00C000, 0xFFFFFF},
    };
    for (const Row &row : rows) {
        QByteArray first;
        for (const Place place : {Place::Diagram, Place::Explorer}) {
            SCOPED_TRACE(std::to_string(row.from) + "->" + std::to_string(row.to) + " from the " + PlaceName(place));
            Build(row.from);
            // Holds the row by reference, so it may run only while this row's pass lasts. It
            // changes nothing but the kind; the colours have to follow from the session.
            editors.OnRelation = [&row](TRelationForm &form) { form.Kind = row.to; };
            editors.Opened = 0;
            OpenRelation(place, *relation);
            ASSERT_EQ(editors.Opened, 1);
            EXPECT_EQ(relation->TYPE, row.to);
            EXPECT_EQ(relation->COLOR, row.relationColour);
            EXPECT_EQ(orders->COLOR, row.childColour);
            EXPECT_TRUE(model->Changed);
            const QByteArray bytes = Saved(*model);
            if (first.isEmpty())
                first = bytes;
            else
                EXPECT_TRUE(bytes == first) << "the saved model differs from the diagram's " << Difference(bytes, first);
        }
    }
}

} // namespace
