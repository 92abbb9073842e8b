#pragma once
// Tf_RelationMap: the key map of one relation (caption "Relace %s").  One
// row per migrated parent-key attribute: the parent attribute, the child
// attribute that receives it now and the one chosen here, from an in-place
// list of the child's attributes.  OK checks and applies the choice to the
// model directly; Cancel changes nothing.

#include "editors/relation_map.h"
#include "editors/ui/form_predek.h"

#include <memory>

class QPushButton;
class QTreeWidget;

class Tf_RelationMap : public TForm_predek
{
    Q_OBJECT
public:
    Tf_RelationMap(QWidget *parent, TModel &model, TRelace &relation);
    ~Tf_RelationMap() override;
    static Tf_RelationMap *CreateForRelation(QWidget *parent, TModel &model, TRelace &relation);

    TRelationMapSession &Session() { return *m_session; }
    // The choice of the in-place list for one row (what the list sets).
    void ChooseForRow(int row, int choice);

    QTreeWidget *Tree = nullptr;
    QPushButton *b_ok = nullptr, *b_cancel = nullptr;

public slots:
    void OkClicked();

private:
    void fillTree();

    std::unique_ptr<TRelationMapSession> m_session;
};
