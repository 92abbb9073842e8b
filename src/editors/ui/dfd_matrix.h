#pragma once
// The two small dialogs of the data-flow side: the matrix of which
// processes read and write which data stores (computed once when it opens),
// and the order of the processes of one process diagram, whose rows the
// user drags and then renumbers.

#include "editors/dataflow_logic.h"
#include "editors/ui/form_predek.h"

#include <memory>

class TBR2Grid;
class TModel;

class Tf_DFDMatrice : public TForm_predek
{
    Q_OBJECT
public:
    Tf_DFDMatrice(QWidget *parent, const TModel &model);

    TBR2Grid *g_matrix = nullptr;
};

class Tf_DfdOrd : public TForm_predek
{
    Q_OBJECT
public:
    Tf_DfdOrd(QWidget *parent, TModel &model, qint32 processId);
    static Tf_DfdOrd *CreateForModel(QWidget *parent, qint32 processId, TModel &model)
    {
        return new Tf_DfdOrd(parent, model, processId);
    }

    TBR2Grid *g_procs = nullptr;
    const TProcessOrder &Order() const { return m_order; }
    // "Přepočítat" was used.
    bool Renumbered = false;

    void RowMoved(int fromRow, int toRow);
    void Renumber();

private:
    void fill();
    TProcessOrder m_order;
};
