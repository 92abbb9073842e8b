// The tree of the model at the left of the diagram: the submodels with
// their entities and the process hierarchy.  Choosing a node shows what it
// stands for.

#include "design.h"

#include "designhost.h"

#include "diagram/graph_entity.h"
#include "diagram/ui/graphcontext2.h"
#include "model/prompt.h"
#include "document/model.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"
#include "model/structDFD.h"

#include <QCollator>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

// What a node stands for (the first data role), and the object's ID (the
// second).
enum TTreeNodeKind : int { tnNone = 0, tnSubmodel = 1, tnEntity = 2, tnPlacement = 3, tnProcess = 4 };
// The roles live in column 0. The ERD and DFD roots carry none of them, and an unset role reads
// back as 0, so nodeKind gives tnNone for a root.
constexpr int kKindRole = Qt::UserRole;
// An ID is unique only together with the kind: a tnEntity node and the tnPlacement nodes of one
// entity hold the same entity ID, and a placement needs kSubmodelRole as well to be told from its
// siblings in other submodels.
constexpr int kIdRole = Qt::UserRole + 1;
// The no-decomposition flag of a process node.
constexpr int kElementaryRole = Qt::UserRole + 2;
// A placement node's submodel.
constexpr int kSubmodelRole = Qt::UserRole + 3;

// A null node counts as tnNone, so callers may switch on the kind without a check of their own.
int nodeKind(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kKindRole).toInt() : tnNone;
}

// Unlike nodeKind this needs a real node; a node without the role gives 0, which is also the main
// submodel's ID, so check the kind first.
qint32 nodeId(const QTreeWidgetItem *node)
{
    return node->data(0, kIdRole).toInt();
}

// The new node goes last among the parent's children, out of order, and is not entered in
// m_entityNodes: sorting and indexing are left to the caller.
QTreeWidgetItem *newNode(QTreeWidgetItem *parent, const QString &text, int kind, qint32 id)
{
    auto *node = new QTreeWidgetItem(parent, QStringList{text});
    node->setData(0, kKindRole, kind);
    node->setData(0, kIdRole, id);
    return node;
}

// Names sort as a Czech reader expects ("ch" after "h"), without letter case.
const QCollator &czechCollator()
{
    // Built once, on first use. SortTreeChildren and InsertTreeNodeSorted must share the same
    // order, since the binary search of the second relies on what the first has sorted.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

// Throws the whole tree away and builds it again from the model, then chooses the node of the view
// shown. QTreeWidgetItem pointers taken before the call are dead after it, apart from the members
// set anew here.
void tf_design::RebuildTree()
{
    if (!m_treeVisible || !m_tree)
        return;
    // Clearing and filling the tree can change its current item; with the flag up TreeNodeSelected
    // ignores that and the diagram stays as it is.
    m_treeUpdating = true;
    // The index goes first, because clear() frees the nodes it points to.
    m_entityNodes.clear();
    m_tree->clear();
    // The branches are built apart from the tree and handed to it whole: an
    // item added to a shown tree tells its view, one by one, and sorting
    // takes the children out and puts them back.
    m_erdRoot = new QTreeWidgetItem(QStringList{QStringLiteral("ERD")});
    m_erdRoot->setFlags(m_erdRoot->flags() & ~Qt::ItemIsSelectable);
    // The placeholder text is replaced when the loop meets the submodel with ID 0; it stays
    // visible only if the model has none.
    m_mainSubmodelNode = newNode(m_erdRoot, QStringLiteral("ERROR !!!"), tnSubmodel, 0);
    TModel &m = *m_model;
    for (TSubmodel *s : m.Submodels) {
        if (s->ID() == 0) {
            m_mainSubmodelNode->setText(0, s->Name());
            // The main submodel lists every entity of the model straight from Entities, without
            // looking at placements.
            for (TEntity *e : m.Entities)
                m_entityNodes.insert(e->ID(), newNode(m_mainSubmodelNode, e->Name(), tnEntity, e->ID()));
            SortTreeChildren(m_mainSubmodelNode);
            continue;
        }
        QTreeWidgetItem *node = newNode(m_erdRoot, s->Name(), tnSubmodel, s->ID());
        for (Tsubmod_item *p : m.SubmodelItems) {
            // Placements of all submodels and object types share one list, so each submodel picks
            // out its own entity items.
            if (p->SubmodelId != s->ID() || p->ObjectType != soEntity)
                continue;
            const auto *e = static_cast<const TEntity *>(m.Entities.FindById(p->ObjectId));
            // A placement whose entity is no longer in the model gets no node.
            if (!e)
                continue;
            QTreeWidgetItem *child = newNode(node, e->Name(), tnPlacement, e->ID());
            child->setData(0, kSubmodelRole, s->ID());
            // One entity can have several entries here: its node under the main submodel and one
            // for each placement. UpdateTree reaches them all through values().
            m_entityNodes.insert(e->ID(), child);
        }
        SortTreeChildren(node);
    }
    SortTreeChildren(m_erdRoot);
    m_dfdRoot = new QTreeWidgetItem(QStringList{QStringLiteral("DFD")});
    m_dfdRoot->setFlags(m_dfdRoot->flags() & ~Qt::ItemIsSelectable);
    // This node has kind tnNone, so FindTreeNode(tnProcess, 0) does not find it; other methods
    // recognise it by comparing with m_mainProcessNode.
    m_mainProcessNode = newNode(m_dfdRoot, QStringLiteral("Hlavní proces"), tnNone, 0);
    AddProcessNodes(0, m_mainProcessNode);
    m_tree->addTopLevelItems({m_erdRoot, m_dfdRoot});
    m_tree->expandAll();
    m_treeUpdating = false;
    UpdateTree(m_diagramMode == 0 ? tuErViewShown : tuDfdViewShown, nullptr);
}

// Adds the processes whose ProcessId is the given parent, then calls itself with each one's ID for
// the level below. Starting from 0, a process whose chain of parents does not lead back to 0
// through original processes gets no node.
void tf_design::AddProcessNodes(qint32 parentProcessId, QTreeWidgetItem *parent)
{
    for (TProcess *p : m_model->Processes) {
        if (p->ProcessId != parentProcessId || !p->IsOriginal())
            continue;
        QTreeWidgetItem *node = newNode(parent, p->GetNumberAndName(), tnProcess, p->ID());
        node->setData(0, kElementaryRole, p->LowestLevel);
        // A process without a decomposition has no diagram to show.
        if (p->LowestLevel)
            node->setFlags(node->flags() & ~Qt::ItemIsSelectable);
        AddProcessNodes(p->ID(), node);
    }
    SortTreeChildren(parent);
}

// Takes the children out, sorts them and puts them back under the same node. The items themselves
// are reused, so pointers to them, including those in m_entityNodes, stay valid.
void tf_design::SortTreeChildren(QTreeWidgetItem *node)
{
    QList<QTreeWidgetItem *> children = node->takeChildren();
    const QCollator &collator = czechCollator();
    // What the order needs of each node, read once: a sort compares each
    // node many times, and a collation key compares far faster than the
    // collator compares two names.
    struct TEntry
    {
        QTreeWidgetItem *Item;
        int Kind;
        qint32 Id;
        int ProcessNo;
        QCollatorSortKey Key;
    };
    std::vector<TEntry> entries;
    entries.reserve(size_t(children.size()));
    for (QTreeWidgetItem *child : children) {
        const int kind = nodeKind(child);
        const qint32 id = nodeId(child);
        // A process missing from the model keeps number 0 and so sorts before those with positive
        // numbers.
        int processNo = 0;
        if (kind == tnProcess) {
            if (const auto *p = static_cast<const TProcess *>(m_model->Processes.FindById(id)))
                processNo = p->ProcessNo;
        }
        // Processes are ordered by number alone, so their text need not go into a key.
        const bool byName = kind == tnSubmodel || kind == tnEntity || kind == tnPlacement;
        entries.push_back({child, kind, id, processNo, collator.sortKey(byName ? child->text(0) : QString())});
    }
    // The sort is stable: nodes with equal names or numbers, and pairs of kinds the comparison
    // does not order, keep their present sequence. With submodels 4 "Alfa", 0 "Zeta" and 7 "Beta"
    // the result is Zeta, Alfa, Beta.
    std::stable_sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) {
        if (a.Kind == tnProcess && b.Kind == tnProcess)
            return a.ProcessNo < b.ProcessNo;
        if (a.Kind == tnSubmodel && b.Kind == tnSubmodel) {
            // The main submodel leads whatever the names.
            if ((a.Id == 0) != (b.Id == 0))
                return a.Id == 0;
            return a.Key.compare(b.Key) < 0;
        }
        if ((a.Kind == tnEntity || a.Kind == tnPlacement) && a.Kind == b.Kind)
            return a.Key.compare(b.Key) < 0;
        return false;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        children[qsizetype(i)] = entries[i].Item;
    node->addChildren(children);
}

// Walks the whole tree and returns the first match, or null. That suits submodels and processes;
// for the nodes of an entity use m_entityNodes, which gives all of them without a walk.
QTreeWidgetItem *tf_design::FindTreeNode(int kind, qint32 id) const
{
    if (!m_tree)
        return nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (nodeKind(*it) == kind && nodeId(*it) == id)
            return *it;
    return nullptr;
}

// Chooses a node without acting on it: the raised flag makes TreeNodeSelected return at once.
void tf_design::SelectTreeNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    m_treeUpdating = true;
    m_tree->setCurrentItem(node);
    m_treeUpdating = false;
}

// Turns the choice of a node into a change of view. It returns early while the tree is being
// changed by code, and for nodes that are not selectable, which are the two roots and processes
// without a decomposition.
void tf_design::TreeNodeSelected(QTreeWidgetItem *node)
{
    if (m_treeUpdating || !node || !(node->flags() & Qt::ItemIsSelectable))
        return;
    switch (nodeKind(node)) {
    case tnProcess:
        SetDfdLevel(nodeId(node));
        SetDiagramMode(1);
        break;
    case tnSubmodel:
        ShowSubmodelById(nodeId(node), false);
        SetDiagramMode(0);
        break;
    // An entity chosen under the main submodel is shown there, so submodel 0 comes up first. Then
    // the tree is set back on the entity's own node, and last the diagram scrolls to its shape.
    case tnEntity: {
        const qint32 id = nodeId(node);
        SetDiagramMode(0);
        ShowSubmodelById(0, false);
        UpdateTree(tuEntityShown, m_model->Entities.FindById(id));
        RevealEntity(id);
        break;
    }
    // The same entity may be placed in several submodels; the node's own kSubmodelRole tells which
    // one to show before the shape is looked for.
    case tnPlacement: {
        const qint32 id = nodeId(node);
        SetDiagramMode(0);
        ShowSubmodelById(node->data(0, kSubmodelRole).toInt(), false);
        RevealEntity(id);
        break;
    }
    // Of the nodes that reach this branch only the main process has a diagram, the top level 0.
    default:
        if (node == m_mainProcessNode) {
            SetDfdLevel(0);
            SetDiagramMode(1);
        }
        break;
    }
    FireViewChanged();
}

// Refreshes the text of each process node, then sorts just the children of the given process. For
// 0, or an ID without a node, the top-level processes are sorted instead.
void tf_design::RenumberProcesses(qint32 processId)
{
    if (!m_tree || !m_treeVisible)
        return;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (nodeKind(*it) == tnProcess)
            if (const auto *p = static_cast<const TProcess *>(m_model->Processes.FindById(nodeId(*it))))
                (*it)->setText(0, p->GetNumberAndName());
    QTreeWidgetItem *node = FindTreeNode(tnProcess, processId);
    SortTreeChildren(node ? node : m_mainProcessNode);
}

// The node must be outside the parent when this is called and the siblings must be in collator
// order. Among A, C, E a new D is tried against C (low becomes 2), then against E (high becomes
// 2), and goes in at index 2. A name equal to a sibling's goes after it.
void tf_design::InsertTreeNodeSorted(QTreeWidgetItem *parent, QTreeWidgetItem *node)
{
    // Siblings are sorted already: a binary search finds the place, so one
    // node costs no more than a look at a few of its siblings.
    const QCollator &collator = czechCollator();
    const QString name = node->text(0);
    int low = 0, high = parent->childCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (collator.compare(name, parent->child(mid)->text(0)) < 0)
            high = mid;
        else
            low = mid + 1;
    }
    parent->insertChild(low, node);
}

// The node is made without a parent so that its text and roles are complete before it enters the
// shown tree. It is also entered in m_entityNodes, which the later edit and delete updates depend
// on. The submodel ID is used for placements only.
QTreeWidgetItem *tf_design::AddEntityNode(QTreeWidgetItem *parent, const TEntity &entity, int kind, qint32 submodelId)
{
    auto *node = new QTreeWidgetItem(QStringList{entity.Name()});
    node->setData(0, kKindRole, kind);
    node->setData(0, kIdRole, entity.ID());
    if (kind == tnPlacement)
        node->setData(0, kSubmodelRole, submodelId);
    InsertTreeNodeSorted(parent, node);
    m_entityNodes.insert(entity.ID(), node);
    return node;
}

// Works down the whole branch. Removing by ID and node together drops just this entry and leaves
// the entity's nodes elsewhere in the index.
void tf_design::ForgetTreeNodes(QTreeWidgetItem *node)
{
    if (nodeKind(node) == tnEntity || nodeKind(node) == tnPlacement)
        m_entityNodes.remove(nodeId(node), node);
    for (int i = 0; i < node->childCount(); ++i)
        ForgetTreeNodes(node->child(i));
}

void tf_design::DeleteTreeNode(QTreeWidgetItem *node)
{
    // The entity nodes below leave the index before they are freed.
    ForgetTreeNodes(node);
    // Deleting an item takes it out of its tree and frees its children with it.
    delete node;
}

// Brings the tree in line with one change instead of rebuilding it. The code tells what happened
// and the object what it happened to; each case edits the nodes concerned and may leave in `found`
// the node to choose at the end. Without a visible, built tree it does nothing.
void tf_design::UpdateTree(int code, TBase *object, qint32 submodelId)
{
    if (!m_treeVisible || !m_tree || !m_erdRoot)
        return;
    // The former value is put back at the end, not plain false, so a caller that has raised the
    // flag keeps it raised.
    const bool wasUpdating = m_treeUpdating;
    m_treeUpdating = true;
    QTreeWidgetItem *found = nullptr;
    // Casting a null or an object of another type gives null, and the cases that need a process or
    // an entity then change nothing.
    auto *process = dynamic_cast<TProcess *>(object);
    auto *entity = dynamic_cast<TEntity *>(object);
    switch (code) {
    case tuProcessAdded:
        if (process && process->IsOriginal()) {
            QTreeWidgetItem *parent = process->ProcessId == 0 ? m_mainProcessNode
                                                                : FindTreeNode(tnProcess, process->ProcessId);
            // If the parent process has no node, the new one gets none either.
            if (parent) {
                QTreeWidgetItem *node = newNode(parent, process->GetNumberAndName(), tnProcess, process->ID());
                node->setData(0, kElementaryRole, process->LowestLevel);
                if (process->LowestLevel)
                    node->setFlags(node->flags() & ~Qt::ItemIsSelectable);
                SortTreeChildren(parent);
                // The new process belongs to the level shown: that level stays chosen.
                found = parent;
            }
        }
        break;
    case tuProcessSelected:
        if (process)
            found = FindTreeNode(tnProcess, process->ID());
        break;
    case tuProcessesChanged:
        if (process)
            if (QTreeWidgetItem *node = FindTreeNode(tnProcess, process->ID())) {
                // takeChildren returns the detached nodes as a list of its own, so deleting them
                // does not disturb the loop.
                for (QTreeWidgetItem *child : node->takeChildren())
                    DeleteTreeNode(child);
                found = node->flags() & Qt::ItemIsSelectable ? node : nullptr;
            }
        break;
    case tuProcessEdited:
        if (process)
            if (QTreeWidgetItem *node = FindTreeNode(tnProcess, process->ID())) {
                node->setText(0, process->GetNumberAndName());
                node->setData(0, kElementaryRole, process->LowestLevel);
                // The flag is set both ways, because an edit can give a process a decomposition as
                // well as take it away.
                node->setFlags(process->LowestLevel ? node->flags() & ~Qt::ItemIsSelectable
                                                    : node->flags() | Qt::ItemIsSelectable);
                // A new number moves the node among its siblings.
                if (node->parent())
                    SortTreeChildren(node->parent());
            }
        break;
    case tuErViewShown:
    case tuSubmodelShown:
        if (m_currentSubmodel)
            found = FindTreeNode(tnSubmodel, m_currentSubmodel->ID());
        break;
    case tuDfdViewShown:
        if (m_dfdLevel == 0) {
            found = m_mainProcessNode;
        } else {
            found = FindTreeNode(tnProcess, m_dfdLevel);
            // Climbs from the shown level to the top and sorts the siblings at each step. The main
            // process node ends the climb, being of kind tnNone, after its own children have been
            // sorted.
            for (QTreeWidgetItem *n = found; n && n->parent() && nodeKind(n) == tnProcess; n = n->parent())
                SortTreeChildren(n->parent());
        }
        break;
    case tuEntityAdded:
        if (entity) {
            // A new entity belongs under the main submodel in any case. If another submodel is
            // shown and already holds a placement of it, a second node is added there, and that
            // one is chosen.
            found = AddEntityNode(m_mainSubmodelNode, *entity, tnEntity, 0);
            if (m_currentSubmodel && m_currentSubmodel->ID() != 0
                && m_model->SubmodelItems.FindInSubmodel(entity->ID(), soEntity, m_currentSubmodel->ID())) {
                const qint32 sid = m_currentSubmodel->ID();
                for (int i = 0; i < m_erdRoot->childCount(); ++i) {
                    QTreeWidgetItem *sub = m_erdRoot->child(i);
                    if (nodeKind(sub) == tnSubmodel && nodeId(sub) == sid)
                        found = AddEntityNode(sub, *entity, tnPlacement, sid);
                }
            }
        }
        break;
    case tuEntityDeleted:
        if (entity)
            for (QTreeWidgetItem *node : m_entityNodes.values(entity->ID()))
                DeleteTreeNode(node);
        break;
    case tuEntityRemovedFromSubmodel:
        if (entity)
            for (QTreeWidgetItem *node : m_entityNodes.values(entity->ID()))
                if (nodeKind(node) == tnPlacement && node->data(0, kSubmodelRole).toInt() == submodelId)
                    DeleteTreeNode(node);
        break;
    case tuEntityEdited:
        // Only the entity's own nodes move, each to its place among its
        // sorted siblings: the work does not grow with the model.
        if (entity) {
            // Remembered before the loop, since taking a node out can shift the tree's current
            // item to another one.
            QTreeWidgetItem *current = m_tree->currentItem();
            for (QTreeWidgetItem *node : m_entityNodes.values(entity->ID())) {
                QTreeWidgetItem *parent = node->parent();
                node->setText(0, entity->Name());
                if (!parent)
                    continue;
                // The node must leave before the search for its new place: under its new name it
                // could stand out of order and mislead the binary search.
                parent->takeChild(parent->indexOfChild(node));
                InsertTreeNodeSorted(parent, node);
            }
            // Moving a node chooses nothing: the chosen node stays chosen.
            found = current;
        }
        break;
    case tuEntityShown:
        if (entity) {
            // The node to choose depends on the view: the placement in the shown submodel, or the
            // tnEntity node when the main submodel is shown.
            const bool inSubmodel = m_currentSubmodel && m_currentSubmodel->ID() != 0;
            for (QTreeWidgetItem *node : m_entityNodes.values(entity->ID())) {
                if (inSubmodel ? nodeKind(node) == tnPlacement
                                     && node->data(0, kSubmodelRole).toInt() == m_currentSubmodel->ID()
                               : nodeKind(node) == tnEntity) {
                    found = node;
                    break;
                }
            }
        }
        break;
    default:
        break;
    }
    // With nothing found the current choice is left alone.
    if (found)
        m_tree->setCurrentItem(found);
    m_treeUpdating = wasUpdating;
}

// Must run while the process still exists, because it reads the ID. The nodes of its subprocesses
// go together with its own.
void tf_design::RemoveProcessNode(const TProcess &process)
{
    // The process is about to go: the tree's popup must not act on it.
    if (m_popupProcess == &process)
        m_popupProcess = nullptr;
    if (!m_treeVisible || !m_tree)
        return;
    if (QTreeWidgetItem *node = FindTreeNode(tnProcess, process.ID())) {
        m_treeUpdating = true;
        DeleteTreeNode(node);
        m_treeUpdating = false;
    }
}

// Tells whether a node may become the current one. While the tree is being updated the answer is
// no for every node.
bool tf_design::CanSelectTreeNode(const QTreeWidgetItem *node) const
{
    if (m_treeUpdating || !node || node == m_erdRoot || node == m_dfdRoot)
        return false;
    if (nodeKind(node) == tnProcess)
        return !node->data(0, kElementaryRole).toBool();
    return true;
}

// An entity is edited through its shape, so nothing opens if the diagram shown has none for it.
// For a submodel node the properties are those of the submodel shown, so that node should have
// been chosen beforehand.
void tf_design::EditTreeObject(QTreeWidgetItem *node)
{
    switch (nodeKind(node)) {
    case tnEntity:
    case tnPlacement:
        if (TGREntity *shape = m_context->FindEntityShape(nodeId(node)))
            m_context->EditEntity(shape);
        break;
    case tnSubmodel:
        if (CanEditSubmodel())
            EditSubmodelProperties();
        break;
    default:
        return;
    }
    InvalidateCanvas();
}

// Chooses the node under the mouse first and then opens the popup for its kind, so that the
// popup's commands find the right view and selection.
void tf_design::TreeRightClick(QTreeWidgetItem *node, QPoint globalPos)
{
    if (!node)
        return;
    if (!CanSelectTreeNode(node)) {
        // The roots and the processes without a decomposition cannot be
        // chosen, but the model's and the process's popups still open.
        if (node == m_erdRoot) {
            ShowTreePopup(Popup(QStringLiteral("pm_Model")), globalPos);
        } else if (nodeKind(node) == tnProcess) {
            // Remembered for the popup's commands; it is null when the model no longer holds the
            // process, which EditPopupProcess checks for.
            m_popupProcess = static_cast<TProcess *>(m_model->Processes.FindById(nodeId(node)));
            ShowTreePopup(Popup(QStringLiteral("pm_Process2")), globalPos);
        }
        return;
    }
    m_tree->setCurrentItem(node);
    switch (nodeKind(node)) {
    // The popup stays closed if the entity has no shape in the diagram or if another window's
    // model is the active one.
    case tnEntity:
    case tnPlacement:
        // The entity popup acts on the selection's current shape, which
        // choosing the node made the entity's.
        if (m_context->FindEntityShape(nodeId(node)) && designHost().ActiveModel() == m_model.get())
            ShowTreePopup(Popup(QStringLiteral("pm_entita")), globalPos);
        break;
    case tnProcess:
        m_popupProcess = static_cast<TProcess *>(m_model->Processes.FindById(nodeId(node)));
        ShowTreePopup(Popup(QStringLiteral("pm_Process2")), globalPos);
        break;
    case tnSubmodel:
        ShowTreePopup(Popup(QStringLiteral("pm_Submodel")), globalPos);
        break;
    default:
        break;
    }
}

void tf_design::ShowTreePopup(QMenu *menu, QPoint globalPos)
{
    if (!menu)
        return;
    // Recorded even when popups are silent, so the menu that would have opened can still be read
    // from here.
    m_lastPopup = menu;
    if (!m_popupsSilent)
        menu->popup(globalPos);
}

// Scrolls just far enough to bring the entity's shape into view and makes it the only selected
// one. An entity without a shape in the diagram shown changes nothing.
void tf_design::RevealEntity(qint32 entityId)
{
    TGREntity *shape = m_context->FindEntityShape(entityId);
    if (!shape)
        return;
    const TGrRect b = shape->GetBounds();
    // Shape bounds are logical units while the scroll bars and the visible rectangle count panel
    // pixels, so the zoom has to be applied before they are compared.
    const QRect r(QPoint(m_context->LogicalToDeviceX(b.Left), m_context->LogicalToDeviceY(b.Top)),
                  QPoint(m_context->LogicalToDeviceX(b.Right), m_context->LogicalToDeviceY(b.Bottom)));
    const QRect view = GetVisibleRect();
    QScrollBar *h = m_scroll->horizontalScrollBar();
    QScrollBar *v = m_scroll->verticalScrollBar();
    // Each direction moves only if the shape sticks out, leaving a 5 pixel margin. With a view 800
    // wide starting at 0 and a right edge at 1000, the bar goes to 1000 - 800 + 5 = 205.
    if (r.left() < view.left())
        h->setValue(qMax(0, r.left() - 5));
    else if (r.right() > view.right())
        h->setValue(qMax(0, r.right() - view.width() + 5));
    if (r.top() < view.top())
        v->setValue(qMax(0, r.top() - 5));
    else if (r.bottom() > view.bottom())
        v->setValue(qMax(0, r.bottom() - view.height() + 5));
    m_context->Selection().ClearSelection();
    m_context->Selection().Select(shape);
    shape->Draw();
    InvalidateCanvas();
}

// Asks first, then works from the outside in: the tree node and popup pointer, the level shown,
// and only then the process in the model, while the object can still be read.
void tf_design::DeleteProcessFromTree(TProcess &process)
{
    if (!process.IsOriginal())
        return;
    if (userPrompt().ask(QStringLiteral("Opravdu zrušit proces %1 ?").arg(process.GetNumberAndName()),
                         IUserPrompt::YesNoCancel, IUserPrompt::Question)
        != IUserPrompt::Yes)
        return;
    const qint32 id = process.ID();
    const qint32 parentLevel = process.ProcessId;
    RemoveProcessNode(process);
    // A level shown inside the process's decomposition goes with it: the
    // diagram shows the level that held the process.
    int steps = m_model->Processes.Count(); // a damaged chain ends anyway
    // Follows the parents of the level shown up to 0. If process 5 under level 2 is deleted while
    // its subprocess 9 is shown, the walk goes 9, 5 and switches to level 2. The step count allows
    // one pass more than there are processes, so a cycle of parents cannot hang it.
    for (qint32 level = m_dfdLevel; level != 0 && steps-- >= 0;) {
        if (level == id) {
            SetDfdLevel(parentLevel);
            break;
        }
        const auto *p = static_cast<const TProcess *>(m_model->Processes.FindById(level));
        level = p ? p->ProcessId : 0;
    }
    m_model->DeleteProcess(id, true);
    RebuildDiagram();
    m_context->RecalcSizes();
    InvalidateCanvas();
}

// Edits the process remembered by the last process popup and adapts the tree to what the editor
// changed.
void tf_design::EditPopupProcess()
{
    TProcess *process = m_popupProcess;
    if (!process)
        return;
    // Read before the editor runs, because the editor may change LowestLevel on this same object.
    const bool wasElementary = process->LowestLevel;
    // The editor's commit changed the decomposition with the process.
    if (diagramEditors().EditProcess(*m_model, *process)) {
        UpdateTree(tuProcessEdited, process);
        if (process->LowestLevel && !wasElementary) {
            // The decomposition is gone, so the nodes below are dropped. UpdateTree chooses
            // nothing here, as the preceding tuProcessEdited has already made the node
            // unselectable.
            UpdateTree(tuProcessesChanged, process);
            // The node can no longer be chosen: its parent level is.
            if (QTreeWidgetItem *node = FindTreeNode(tnProcess, process->ID()); node && node->parent())
                m_tree->setCurrentItem(node->parent());
        } else if (!process->LowestLevel && wasElementary) {
            // The process now has a diagram of its own and its node, selectable again, becomes the
            // current one.
            UpdateTree(tuProcessSelected, process);
        }
    }
    m_context->RecalcSizes();
    InvalidateCanvas();
}
