#pragma once
// The dialogs that one editor opens from another, when the opener and the
// dialog live in different folders: each is an entry that the folder of
// the dialog fills when the program starts.  An empty entry means the
// dialog is not there; the button that would open it is disabled, so no
// command is a silent no-op.  Beside IDiagramEditors, which the diagram
// calls for its own double clicks.

#include <QtGlobal>
#include <functional>

class QWidget;
class TAlterKey;
class TIndex;
class TModel;
class TNewList;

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
};

// The one table of the program; entries start empty.
TDialogEntries &dialogEntries();
