#pragma once
// The dialogs that one editor opens from another, when the opener and the
// dialog live in different folders: each is an entry that the folder of
// the dialog fills when the program starts.  An empty entry means the
// dialog is not there; the button that would open it is disabled, so no
// command is a silent no-op.  Beside IDiagramEditors, which the diagram
// calls for its own double clicks.

#include <QtGlobal>
#include <functional>
#include <vector>

#include <QList>

class QWidget;
class TAlterKey;
class TEntity;
class TIndex;
class TModel;
class TEntity;
class TNewList;
class TSubmodel;
class Tlist_submod_items;
class tf_design;

// What the submodel editor answers: OK or Cancel, and whether anything in
// the submodel or its placements changed.
struct TSubmodelEditResult
{
    bool Accepted = false;
    bool Modified = false;
};

struct TDialogEntries
{
    // The index editor on an index of the entity editor: its working index
    // items and attributes.  True when accepted.
    std::function<bool(QWidget *parent, TModel &model, TIndex &index, TNewList &indexItems, TNewList &attributes)>
        EditIndex;
    // The alternate-key editor, likewise.
    std::function<bool(QWidget *parent, TModel &model, TAlterKey &key, TNewList &keyItems, TNewList &attributes)>
        EditAlterKey;
    // The dictionary types dialog on the type (0 none); restricted: the
    // attribute editor's, without Delete, Load and Save.
    std::function<void(QWidget *parent, TModel &model, bool restricted, qint32 dictTypeId)> ShowDictionaryTypes;
    // The text object editor on the model.
    std::function<void(QWidget *parent, TModel &model)> EditTextObjects;
    // The to-do list of one object (object kind codes of the user editors).
    std::function<void(QWidget *parent, TModel &model, qint32 objectId, int objectKind)> ShowToDoList;
    // The matrix of which processes read and write which data stores.
    std::function<void(QWidget *parent, const TModel &model)> ShowDataFlowMatrix;
    // The order of the processes drawn in the diagram of processId; true
    // when they were renumbered.
    std::function<bool(QWidget *parent, TModel &model, qint32 processId)> ReorderProcesses;
    // The database users and the roles of the model; true when accepted.
    std::function<bool(QWidget *parent, TModel &model)> EditUsers;
    std::function<bool(QWidget *parent, TModel &model)> EditUserRoles;
    // The order of the model's entities.  True when accepted.
    std::function<bool(QWidget *parent, TModel &model)> EditEntityOrder;
    // The submodel editor on `submodel` with a list of placements (the
    // model's own or the submodel list dialog's working copies).  `entities`
    // are placed in a new submodel made from the diagram's selection; empty
    // for any other submodel.
    std::function<TSubmodelEditResult(QWidget *parent, TModel &model, TSubmodel &submodel, TNewList &placements,
                                      const QList<TEntity *> &entities)>
        EditSubmodel;

    // The dialogs over a whole model that the window's own menu opens, on
    // that window's model: generation of the script, the model check, the
    // transfer to another database, the comparison with another version,
    // and the script window.
    using TModelDialog = std::function<void(QWidget *parent, TModel &model)>;
    TModelDialog ShowGeneration;
    TModelDialog ShowVerification;
    TModelDialog ShowTransfer;
    TModelDialog ShowComparison;
    TModelDialog ShowScripts;

    // The template editor on the model: modally, or modeless as a window of
    // the parent that frees itself when closed; category >= 0 opens on that
    // category.
    std::function<void(QWidget *parent, TModel &model, bool modeless, int category)> ShowTemplateEditor;
    // The reverse-engineering dialog (the template editor's expert menu).
    std::function<void(QWidget *parent)> ShowReverseEngineering;
    // ---- the shell's windows beside the model
    // The model explorer on the model.
    TModelDialog ShowModelExplorer;
    // A new version-manager project whose first version is the window's model.
    std::function<void(tf_design &window)> AddToVersionManager;
    // The service tests on the model (expert mode only).
    TModelDialog ShowService;
    // The model's last report in the text viewer; HasLastReport says
    // whether the model has one this session.
    TModelDialog ShowLastReport;
    std::function<bool(const TModel &model)> HasLastReport;
    // The help topic of a help context.
    std::function<void(int context)> ShowHelp;
};

// The one table of the program; entries start empty.
TDialogEntries &dialogEntries();
