#pragma once
// Tf_EntOrd: the entity order dialog (caption "Pořadí entit").  The
// model's entities in a grid, moved by dragging a row or with the two
// arrow buttons, or pre-sorted by "Auto"; OK gives the order to the model,
// Cancel leaves it as it was.

#include "editors/entity_order.h"
#include "editors/ui/form_predek.h"

#include <memory>

class QPushButton;
class QToolButton;
class TBR2Grid;

class Tf_EntOrd : public TForm_predek
{
    Q_OBJECT
public:
    Tf_EntOrd(QWidget *parent, TModel &model);
    ~Tf_EntOrd() override;
    static Tf_EntOrd *CreateForModel(QWidget *parent, TModel &model);

    TEntityOrderSession &Session() { return *m_session; }

    TBR2Grid *g_entity = nullptr;
    QToolButton *sb_up = nullptr, *sb_down = nullptr;
    QPushButton *b_ok = nullptr, *b_cancel = nullptr, *b_auto = nullptr;

public slots:
    void UpClicked();
    void DownClicked();
    void AutoClicked();
    void OkClicked();

private:
    void fillGrid();

    std::unique_ptr<TEntityOrderSession> m_session;
};
