/*
 * Shows a relation's key pairs as rows of a three-column tree and lets the user pick another child
 * attribute in the last column. The session holds the pairs and the pending choices, and the tree
 * only mirrors its texts. A click opens the delegate's combo box, whose pick goes through
 * ChooseForRow into the session and back into the cell. OK hands the decision to the session's
 * Accept and closes only if that succeeds.
 */
#include "editors/ui/f_relationmap.h"

#include "model/struct_relation.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The in-place list of the third column: the child's attributes, choices
// only, the row's present choice selected.
class TRelationMapDelegate : public QStyledItemDelegate
{
public:
    TRelationMapDelegate(Tf_RelationMap &dialog) : QStyledItemDelegate(&dialog), m_dialog(dialog) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Returning null keeps the first two columns read-only, although ItemIsEditable in
        // fillTree covers the whole row.
        if (index.column() != 2)
            return nullptr;
        auto *box = new QComboBox(parent);
        box->setMaxVisibleItems(15);
        box->addItems(m_dialog.Session().ChoiceTexts());
        // A choice in the list is taken at once.
        auto *self = const_cast<TRelationMapDelegate *>(this);
        // The signals are non-const while createEditor is const, hence the cast. Commit must
        // precede close: commitData makes the view call setModelData while the box still exists.
        connect(box, &QComboBox::activated, self, [self, box](int) {
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentIndex(m_dialog.Session().ChoiceIndex(index.row()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const int choice = static_cast<QComboBox *>(editor)->currentIndex();
        // A combo box without a current entry reports -1, which leaves the row's choice as it was.
        if (choice >= 0)
            m_dialog.ChooseForRow(index.row(), choice);
    }

private:
    Tf_RelationMap &m_dialog;
};

} // namespace

Tf_RelationMap::Tf_RelationMap(QWidget *parent, TModel &model, TRelace &relation) : TForm_predek(parent)
{
    // The session must exist before fillTree runs, since caption and rows are read from it.
    m_session = std::make_unique<TRelationMapSession>(model, relation);
    auto *layout = new QVBoxLayout(this);
    Tree = new QTreeWidget(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setRootIsDecorated(false);
    Tree->setColumnCount(3);
    Tree->setItemDelegate(new TRelationMapDelegate(*this));
    Tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    layout->addWidget(Tree, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    AddDialogButtons(buttons, b_ok, b_cancel);
    layout->addLayout(buttons);
    connect(b_ok, &QPushButton::clicked, this, &Tf_RelationMap::OkClicked);
    // A click in the third column opens its list at once.
    connect(Tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        if (column == 2)
            Tree->editItem(item, 2);
    });
    fillTree();
}

Tf_RelationMap::~Tf_RelationMap() = default;

Tf_RelationMap *Tf_RelationMap::CreateForRelation(QWidget *parent, TModel &model, TRelace &relation)
{
    return new Tf_RelationMap(parent, model, relation);
}

void Tf_RelationMap::fillTree()
{
    setWindowTitle(m_session->Caption());
    Tree->setHeaderLabels(TRelationMapSession::Headers());
    Tree->clear();
    for (int i = 0; i < int(m_session->Pairings().size()); ++i) {
        auto *item = new QTreeWidgetItem(Tree, m_session->RowTexts(i));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

void Tf_RelationMap::ChooseForRow(int row, int choice)
{
    m_session->Choose(row, choice);
    // Tree rows are added in pairing order, so one index serves both; only the third text is
    // refreshed.
    if (QTreeWidgetItem *item = Tree->topLevelItem(row))
        item->setText(2, m_session->RowTexts(row).at(2));
}

void Tf_RelationMap::OkClicked()
{
    // A refused Accept leaves the dialog open with the choices intact.
    if (!m_session->Accept())
        return;
    Accepted = true;
    Modified = true;
    accept();
}
