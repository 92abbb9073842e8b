#pragma once
// The user's data-type choices between two definitions: for an ordered pair
// of definitions, which type of the target a type of the source becomes,
// with the length and decimals to give it.  The user file keeps only the
// entries the user set (element "DTMU"); a model conversion asks them
// before it falls back to the types' transform codes.

#include <QList>
#include <QString>
#include <QStringList>

class TDataType;
class TXmlElement;
class tlist_sady;

// One entry: element "DATATYPE".
class TPrevodSadyMapDataType
{
public:
    qint32 ID = 0;
    QString Name;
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
};

// The map from one definition to another: element "DTMUI".
class TPrevodSadyMap
{
public:
    qint32 ID = 0;
    QString Name;
    qint32 IDFROM = 0;
    qint32 IDTO = 0;
    QList<TPrevodSadyMapDataType> Entries;

    bool HasUserEntries() const;
    // The first entry of the source type, or nullptr.
    const TPrevodSadyMapDataType *FindEntry(qint32 sourceTypeId) const;
};

// A set of maps, as the user file holds them.
class TPrevodSadyMapGlobal
{
public:
    QList<TPrevodSadyMap> Maps;

    // Every "DTMUI" of every "LIST" child of the "DTMU" element; entries
    // read are user-set.  Other elements are ignored.
    void ReadXml(const TXmlElement &dtmu);
    // The same from the lines inside "<DTMU>" as the user file keeps them.
    // Lines that do not parse give no maps: the choices are only a
    // preference, and the conversion then falls back to transform codes.
    void ReadLines(const QStringList &lines);
    // Links every entry to its types; a definition or type that is not
    // loaded leaves the link empty.
    void ResolveDataTypes(const tlist_sady &definitions);

    const TPrevodSadyMap *FindMap(qint32 fromDefinitionId, qint32 toDefinitionId) const;
    const TPrevodSadyMapDataType *FindEntry(qint32 fromDefinitionId, qint32 toDefinitionId,
                                            qint32 sourceTypeId) const;
};
