#pragma once
// The user's data-type choices between two definitions: for an ordered pair
// of definitions, which type of the target a type of the source becomes,
// with the length and decimals to give it.  The user file keeps only the
// entries the user set (element "DTMU"); a model conversion and a paste
// between databases ask them before they fall back to the types' transform
// codes.
//
// Two kinds of map set exist: the stored set, which the user overrides own
// (read with the user file, linked to the definitions after they are
// loaded, written with the user file), and a working set that a dialog
// builds over the loaded definitions, lets the user edit and stores back.
// A stored map between definitions that are not loaded is kept as it is:
// it may belong to a definition file the user loads another day.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

class TDataType;
class TModelDef;
class TXmlElement;
class tlist_sady;

// One entry: element "DATATYPE".
class TPrevodSadyMapDataType
{
public:
    qint32 ID = 0;
    QString Name;
    QUuid Guid;
    qint32 IDFROMDATATYPE = 0;
    qint32 IDTODATATYPE = 0;
    bool UserSet = false;  // run time: read from the file or set by the user
    qint32 LENGTH = -1;    // -1: the attribute's own length stays
    qint32 DECIMAL = -1;   // -1: the attribute's own decimals stay
    // Links to the types of the two definitions (run time, not owned).
    const TDataType *SourceType = nullptr;
    const TDataType *TargetType = nullptr;

    // The length and decimals an attribute of the given sizes takes in the
    // target type: the entry's value (or the given one for -1) within the
    // type's limits when the type has that size, else the type's default.
    // Without a target type nothing changes.
    void ConvertSize(qint32 &length, qint32 &decimal) const;
    // A length or decimal count typed for this entry: -1 stays, any other
    // value is held within the target type's limits.  Without a target type
    // the value is taken as it is.
    qint32 FitLength(qint32 value) const;
    qint32 FitDecimal(qint32 value) const;
};

// The map from one definition to another: element "DTMUI".
class TPrevodSadyMap
{
public:
    qint32 ID = 0;
    QString Name;
    QUuid Guid;
    qint32 IDFROM = 0;
    qint32 IDTO = 0;
    QList<TPrevodSadyMapDataType> Entries;
    // A working map made for a stored map whose definitions are not both
    // loaded: it carries the stored entries unchanged (run time).
    bool Unloaded = false;

    bool HasUserEntries() const;
    // The first entry of the source type, or nullptr.
    const TPrevodSadyMapDataType *FindEntry(qint32 sourceTypeId) const;
    TPrevodSadyMapDataType *FindEntry(qint32 sourceTypeId);

    // One entry for every data type of the source definition, in its order:
    // FillDefault proposes every one, FillFromStored takes the stored
    // map's entry where it has one for the type.
    void FillDefault(const TModelDef &source, const TModelDef &target);
    void FillFromStored(const TModelDef &source, const TModelDef &target, const TPrevodSadyMap &stored);
    // Adds the entry of one source type: a copy of the stored entry, linked
    // to the two definitions' types, or, without one, a proposal: the first
    // target type whose transform code the source type lists (with the
    // length and decimals its entry gives), else the target's default type.
    // A target without a usable default type raises EBrindleError naming
    // both definitions: a proposal without a target type could not be used.
    TPrevodSadyMapDataType &AddEntry(const TModelDef &source, const TModelDef &target,
                                     const TPrevodSadyMapDataType *stored, const TDataType &sourceType);
    // The next free entry ID (the largest held plus one).
    qint32 NextEntryId() const;
};

// A set of maps.
class TPrevodSadyMapGlobal
{
public:
    // The definitions a working set is built for (not owned); none for the
    // stored set.
    const tlist_sady *Definitions = nullptr;
    QList<TPrevodSadyMap> Maps;
    // What could not be read of the file's maps, each naming the pair of
    // definitions and the fault; and the text of those maps as the file
    // held it, written back unchanged, so that a save never destroys what
    // the user may still repair.
    QStringList Problems;
    QStringList DamagedLines;

    // Every "DTMUI" of every "LIST" child of the "DTMU" element; entries
    // read are user-set.  A map with a value that does not read (or without
    // its pair of definitions) is set aside with a problem line; other
    // elements are ignored.
    void ReadXml(const TXmlElement &dtmu);
    // The same from the lines inside "<DTMU>": text that does not parse at
    // all is set aside whole, with a problem line.
    void ReadLines(const QStringList &lines);
    // "<DTMU>", "<LIST>", every map, the damaged text, "</LIST>", "</DTMU>".
    void WriteXml(QStringList &lines) const;
    // Empties the set, its problems and its damaged text.
    void Clear();

    // Links every entry to its types; a definition or type that is not
    // loaded leaves the link empty.
    void ResolveDataTypes(const tlist_sady &definitions);

    const TPrevodSadyMap *FindMap(qint32 fromDefinitionId, qint32 toDefinitionId) const;
    TPrevodSadyMap *FindMap(qint32 fromDefinitionId, qint32 toDefinitionId);
    const TPrevodSadyMapDataType *FindEntry(qint32 fromDefinitionId, qint32 toDefinitionId,
                                            qint32 sourceTypeId) const;

    // A working set bound to Definitions: a map for every ordered pair of
    // different definitions, from the stored map of the pair where there is
    // one; then, unchanged, every stored map whose pair is not loaded.
    void BuildFromDefinitions(const TPrevodSadyMapGlobal &stored);
    // Writes a working set's choices into the stored set: a stored map whose
    // working map holds no user-set entry goes; every working map with one
    // replaces (or adds) the stored map of its pair with copies of its
    // user-set entries only.  The stored set's damaged text stays.
    void StoreInto(TPrevodSadyMapGlobal &stored) const;

    // The next free map ID.
    qint32 NextMapId() const;
};
