// The tree of the model at the left of the diagram: the submodels with
// their entities and the process hierarchy.  Choosing a node shows what it
// stands for.

#include "design.h"

#include "diagram/ui/graphcontext2.h"
#include "document/model.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"
#include "model/structDFD.h"

#include <QCollator>
#include <QLocale>
#include <QTreeWidget>

#include <algorithm>

namespace {

// What a node stands for (the first data role), and the object's ID (the
// second).
enum TTreeNodeKind : int { tnNone = 0, tnSubmodel = 1, tnEntity = 2, tnPlacement = 3, tnProcess = 4 };
constexpr int kKindRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;
// The no-decomposition flag of a process node.
constexpr int kElementaryRole = Qt::UserRole + 2;
// A placement node's submodel.
constexpr int kSubmodelRole = Qt::UserRole + 3;

int nodeKind(const QTreeWidgetItem *node)
{
    return node ? node->data(0, kKindRole).toInt() : tnNone;
}

qint32 nodeId(const QTreeWidgetItem *node)
{
    return node->data(0, kIdRole).toInt();
}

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
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

void tf_design::RebuildTree()
{
    if (!m_treeVisible || !m_tree)
        return;
    m_treeUpdating = true;
    m_entityNodes.clear();
    m_tree->clear();
    m_erdRoot = new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("ERD")});
    m_erdRoot->setFlags(m_erdRoot->flags() & ~Qt::ItemIsSelectable);
    m_mainSubmodelNode = newNode(m_erdRoot, QStringLiteral("ERROR !!!"), tnSubmodel, 0);
    TModel &m = *m_model;
    for (TSubmodel *s : m.Submodels) {
        if (s->ID() == 0) {
            m_mainSubmodelNode->setText(0, s->Name());
            for (TEntity *e : m.Entities)
                m_entityNodes.insert(e->ID(), newNode(m_mainSubmodelNode, e->Name(), tnEntity, e->ID()));
            SortTreeChildren(m_mainSubmodelNode);
            continue;
        }
        QTreeWidgetItem *node = newNode(m_erdRoot, s->Name(), tnSubmodel, s->ID());
        for (Tsubmod_item *p : m.SubmodelItems) {
            if (p->SubmodelId != s->ID() || p->ObjectType != soEntity)
                continue;
            const auto *e = static_cast<const TEntity *>(m.Entities.FindById(p->ObjectId));
            if (!e)
                continue;
            QTreeWidgetItem *child = newNode(node, e->Name(), tnPlacement, e->ID());
            child->setData(0, kSubmodelRole, s->ID());
            m_entityNodes.insert(e->ID(), child);
        }
        SortTreeChildren(node);
    }
    SortTreeChildren(m_erdRoot);
    m_dfdRoot = new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("DFD")});
    m_dfdRoot->setFlags(m_dfdRoot->flags() & ~Qt::ItemIsSelectable);
    m_mainProcessNode = newNode(m_dfdRoot, QStringLiteral("Hlavní proces"), tnNone, 0);
    AddProcessNodes(0, m_mainProcessNode);
    m_tree->expandAll();
    m_treeUpdating = false;
}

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

void tf_design::SortTreeChildren(QTreeWidgetItem *node)
{
    QList<QTreeWidgetItem *> children = node->takeChildren();
    const QCollator &collator = czechCollator();
    auto processNo = [this](const QTreeWidgetItem *n) {
        const auto *p = static_cast<const TProcess *>(m_model->Processes.FindById(nodeId(n)));
        return p ? p->ProcessNo : 0;
    };
    std::stable_sort(children.begin(), children.end(), [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
        const int ka = nodeKind(a), kb = nodeKind(b);
        if (ka == tnProcess && kb == tnProcess)
            return processNo(a) < processNo(b);
        if (ka == tnSubmodel && kb == tnSubmodel) {
            // The main submodel leads whatever the names.
            if ((nodeId(a) == 0) != (nodeId(b) == 0))
                return nodeId(a) == 0;
            return collator.compare(a->text(0), b->text(0)) < 0;
        }
        if ((ka == tnEntity || ka == tnPlacement) && ka == kb)
            return collator.compare(a->text(0), b->text(0)) < 0;
        return false;
    });
    node->addChildren(children);
}

QTreeWidgetItem *tf_design::FindTreeNode(int kind, qint32 id) const
{
    if (!m_tree)
        return nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (nodeKind(*it) == kind && nodeId(*it) == id)
            return *it;
    return nullptr;
}

void tf_design::SelectTreeNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    m_treeUpdating = true;
    m_tree->setCurrentItem(node);
    m_treeUpdating = false;
}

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
    case tnEntity:
        SetDiagramMode(0);
        ShowSubmodelById(0, false);
        break;
    case tnPlacement:
        SetDiagramMode(0);
        ShowSubmodelById(node->data(0, kSubmodelRole).toInt(), false);
        break;
    default:
        if (node == m_mainProcessNode) {
            SetDfdLevel(0);
            SetDiagramMode(1);
        }
        break;
    }
}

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

void tf_design::UpdateTree(int code, TBase *object)
{
    if (!m_treeVisible || !m_tree)
        return;
    switch (code) {
    case 1:
        if (object)
            SelectTreeNode(FindTreeNode(tnProcess, object->ID()));
        break;
    case 5:
    case 12:
        if (m_currentSubmodel)
            SelectTreeNode(FindTreeNode(tnSubmodel, m_currentSubmodel->ID()));
        break;
    case 6:
        SelectTreeNode(m_dfdLevel == 0 ? m_mainProcessNode : FindTreeNode(tnProcess, m_dfdLevel));
        break;
    case 10:
        // A renamed entity: its nodes take the name and move to their place.
        if (auto *e = dynamic_cast<TEntity *>(object)) {
            // Only the entity's own nodes move, each to its place among its
            // sorted siblings: the work does not grow with the model.
            m_treeUpdating = true;
            const QCollator &collator = czechCollator();
            const QString name = e->Name();
            for (QTreeWidgetItem *node : m_entityNodes.values(e->ID())) {
                QTreeWidgetItem *parent = node->parent();
                node->setText(0, name);
                if (!parent)
                    continue;
                const bool current = m_tree->currentItem() == node;
                parent->takeChild(parent->indexOfChild(node));
                int low = 0, high = parent->childCount();
                while (low < high) {
                    const int mid = (low + high) / 2;
                    if (collator.compare(name, parent->child(mid)->text(0)) < 0)
                        high = mid;
                    else
                        low = mid + 1;
                }
                parent->insertChild(low, node);
                if (current)
                    m_tree->setCurrentItem(node);
            }
            m_treeUpdating = false;
            break;
        }
        RebuildTree();
        break;
    default:
        // Objects added or removed: the tree is filled again.
        RebuildTree();
        break;
    }
}
