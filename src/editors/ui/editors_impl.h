#pragma once
// The editor dialogs the diagram opens: the shell installs one TEditors at
// start (setDiagramEditors), and fills the table of dialog entries with
// the dialogs of this folder.

#include "diagram/ui/graphcontext2.h"

class TEditors : public IDiagramEditors
{
public:
    // The entity editor; true when it closed with something changed (the
    // diagram then propagates the keys and redraws).
    bool EditEntity(TModel &model, TEntity &entity) override;
    bool EditNote(TModel &model, TFreetext &note) override;
    // The model properties with the title block.
    bool EditTitleBlock(TModel &model) override;
    bool EditProcess(TModel &model, TProcess &process) override;
    // True also when only the entity the store's dialog opened changed.
    bool EditDataStore(TModel &model, TDataStore &store) override;
    bool EditTerminator(TModel &model, TTerminator &terminator) override;
    bool EditDataFlow(TModel &model, TDataFlow &flow) override;
    // The relation editor; true when it closed accepted.
    bool EditRelation(TModel &model, TRelace &relation) override;
    // The relation's key map; true when its OK applied a mapping.
    bool EditRelationKeyMap(TModel &model, TRelace &relation) override;
    // Attribute refactoring; true when it moved something into the model.
    bool RefactorEntity(TModel &model, TEntity &entity) override;
};

// Installs the editors and fills the index, alternate-key, entity-order
// and submodel entries of the dialog table (and removes them again: nullptr).
void InstallEditors(TEditors *editors);
