#pragma once
// TSchranka: the program's own clipboard of model objects.  It copies
// entities (with their attributes, indexes, alternate keys and their
// items), notes and the relations among the copied entities out of one
// model, and prepares fresh copies of them for pasting into the same or
// another model.  It never touches the window system's clipboard.
//
// The content keeps the IDs and references of the source model; a paste
// makes a new set of copies (the last-pasted lists) with IDs taken from the
// target model's counters and the references re-linked among themselves.
// The caller then turns those copies into objects of the target model.

#include "model/lists_typed.h"

#include <QPoint>
#include <QString>

class TModel;
class TXmlElement;

class TPrevodSadyMapGlobal;
class TSchranka
{
public:
    TSchranka();
    ~TSchranka();
    TSchranka(const TSchranka &) = delete;
    TSchranka &operator=(const TSchranka &) = delete;

    // Not owned, and only compared once the copy is done: the source model
    // may be closed while its content stays here.  The source is where the
    // content was copied from, the target the model of the last paste.
    TModel *SourceModel = nullptr;
    TModel *TargetModel = nullptr;
    qint32 SourceDatabaseId = 0;
    qint32 TargetDatabaseId = 0;
    // The file the source model was read from: scripts and templates that
    // came with the content keep counting as coming from it.
    QString SourceOrigin;

    // The content.
    TList_entity Entities{nullptr};
    TList_atrib Attributes{nullptr};
    TList_index Indexes{nullptr};
    TList_indexitems IndexItems{nullptr};
    TList_relace Relations{nullptr};
    TList_freetexts Notes{nullptr};
    TList_AlterKeys AlterKeys{nullptr};
    TList_AlterKeyItems AlterKeyItems{nullptr};
    // The copies of the last paste.
    TList_entity PastedEntities{nullptr};
    TList_atrib PastedAttributes{nullptr};
    TList_index PastedIndexes{nullptr};
    TList_indexitems PastedIndexItems{nullptr};
    TList_relace PastedRelations{nullptr};
    TList_freetexts PastedNotes{nullptr};
    TList_AlterKeys PastedAlterKeys{nullptr};
    TList_AlterKeyItems PastedAlterKeyItems{nullptr};

    qint32 PasteCount() const { return m_pasteCount; }

    // Appends copies of the other's content; takes its models, database IDs
    // and paste counter.
    void Assign(const TSchranka &other);
    bool IsOtherModel() const { return TargetModel != SourceModel; }
    bool IsOtherDatabase() const { return TargetDatabaseId != SourceDatabaseId; }
    // Empties content and last paste; the counter starts again at 1.
    void Clear();
    void ClearPasted();
    void NextPaste() { ++m_pasteCount; }
    // Neither an entity nor a note (relations alone do not count).
    bool IsEmpty() const;
    bool IsSingleObject() const;

    // Starts a copy out of the model: source, its database, its origin, and
    // an empty clipboard.
    void BeginCopy(TModel &source);
    // An entity (with what belongs to it) or a note of the source model;
    // any other object is ignored.
    void CopyObject(const TBase &object);
    // After the objects: the relations between copied entities, and the
    // foreign keys of the relations left behind undone.
    void CopyRelations();

    // Prepares the last-pasted copies for the target model.  `rename`
    // numbers the names that would clash there.  The model itself is not
    // changed, only its ID counters move.
    void PasteToModel(TModel &target, bool rename);
    // Shifts the pasted entities and notes so that their top-left corner is
    // at the point.
    void MovePastedObjects(QPoint point);
    // Adds a model object for every last-pasted copy to the target, the
    // entities also to its current submodel when that is not the main one,
    // every note to the current submodel; binds the placements and marks the
    // model changed.
    void AddPastedObjects(TModel &target) const;

    // The XML form: "IDSERVER", the entities with what belongs to them, and
    // the notes (as "FREETEXT" elements, which older readers skip).
    void WriteXml(QStringList &lines) const;
    // Appends what the element's children hold; the short element names of
    // older files are read as well.
    void ReadXml(const TXmlElement &element);

    // Removes repeated alternate-key items (same key and attribute); true
    // when any was removed.
    bool RemoveDuplicateAlterKeyItems();

private:
    void PasteAttributeType(TAttribute &copy, const TModel &target, const TPrevodSadyMapGlobal &userMaps) const;

    qint32 m_pasteCount = 0;
};
