#pragma once
// Tf_vyber_cil_datab: which target database a new model is for.  The combo
// offers the enabled definitions, sorted by name, and starts on the
// settings' default database when that one is offered.

#include <QDialog>

class QComboBox;
class tlist_sady;
class TCustomList_Sady;

class Tf_vyber_cil_datab : public QDialog
{
    Q_OBJECT
public:
    // `defaultId` is the settings' "DefaultDatabaseId" (0 or -1: none).
    Tf_vyber_cil_datab(const tlist_sady *definitions, const TCustomList_Sady *overrides, qint32 defaultId,
                       QWidget *owner = nullptr);

    // The chosen definition's ID; 0 while nothing is chosen.
    qint32 Result() const { return m_result; }
    QComboBox *ComboBox1() const { return m_combo; }

private:
    void ComboBox1Change(int index);

    QComboBox *m_combo = nullptr;
    qint32 m_result = 0;
};

// Runs the dialog over the run's definitions: the ID chosen with OK, else 0.
qint32 SelectTargetDatabase(QWidget *owner = nullptr);
