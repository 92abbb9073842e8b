#pragma once
// "Převod na jinou databázi": converts the active model to another target
// database into a new model window; the active model stays as it is.

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class TModel;
class TModelDef;
struct TTransferOptions;

class Tf_prevod_sady : public QDialog
{
    Q_OBJECT
public:
    // windowOwner: where the new model window goes (the main window's
    // window area).
    Tf_prevod_sady(TModel &model, QWidget *windowOwner, QWidget *owner = nullptr);

    TTransferOptions Options() const;
    TModelDef *SelectedTarget() const;

    // Opens the new model in its window; false when it could not (the
    // model is then still held by the caller).  Replaced by tests.
    std::function<bool(std::unique_ptr<TModel> &model)> OpenModel;
    // Shows the conversion log (modal); replaced by tests.
    std::function<void(const QStringList &lines)> ShowLog;

    // Opens the data-type maps of the pair (target, source); replaced by tests.
    std::function<void(qint32 target, qint32 source)> OpenMapDialog;

    void b_runClick();
    // "Nastavení": the maps from the model's database to the chosen one.
    void b_setupClick();

private:
    TModel &m_model;
    QComboBox *m_targets = nullptr;
    QCheckBox *m_ri = nullptr, *m_triggers = nullptr, *m_indexes = nullptr, *m_entityStorage = nullptr,
              *m_userTriggers = nullptr, *m_procedures = nullptr, *m_views = nullptr, *m_indexStorage = nullptr,
              *m_report = nullptr;
    QPushButton *m_run = nullptr, *m_setup = nullptr;
};

void ShowTransferDialog(TModel &model, QWidget *windowOwner, QWidget *owner);
