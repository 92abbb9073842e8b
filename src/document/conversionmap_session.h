#pragma once
// The editing of the user's data-type maps behind the map dialog and the
// settings page: a working set over the loaded definitions, the pair shown,
// the rows of its map and what may be edited in them, and the store back.
//
// The rows are the entries of the working map of the pair, in the map's
// order.  A row applies only while its "Změnit" box is ticked; only a ticked
// row's target type, length and decimals can be edited, the length only
// when the target type takes one, the decimals likewise.  Ticking or
// unticking a row is a change of the maps like any edit: unticking the last
// row of a saved pair removes that pair's map from the user file.

#include "document/conversionmaps.h"

#include <QList>
#include <QString>

class TCustomList_Sady;
class TDataType;
class tlist_sady;

class TConversionMapEditor
{
public:
    enum Column { ColChange = 0, ColFrom = 1, ColTo = 2, ColLength = 3, ColDecimal = 4 };

    struct TChoice
    {
        qint32 Id = 0;
        QString Name;
    };

    explicit TConversionMapEditor(const tlist_sady &definitions);

    // Builds the working set from the stored one.  EBrindleError when a
    // proposal has no target type (a definition without a default type);
    // the set is then empty.
    void Load(const TPrevodSadyMapGlobal &stored);
    bool Loaded() const { return m_loaded; }

    // "Převod z": every definition; "Převod na": the enabled ones; both
    // sorted by name.
    QList<TChoice> Sources() const;
    QList<TChoice> Targets(const TCustomList_Sady *overrides) const;

    // The working map of the pair; none for one definition twice or a pair
    // that is not loaded.
    TPrevodSadyMap *Map(qint32 fromId, qint32 toId);
    // The target definition's types, in its order (the "Na" choices).
    QList<const TDataType *> TargetTypes(qint32 toId) const;

    // The text of a cell: "Z" the source type's name, "Na" the target's,
    // "Délka" and "Dec." the entry's values where the target type takes
    // them, else empty; "Změnit" has no text.
    static QString CellText(const TPrevodSadyMapDataType &entry, Column column);
    static bool CanEdit(const TPrevodSadyMapDataType &entry, Column column);

    // The row's box.
    void SetChecked(TPrevodSadyMapDataType &entry, bool checked);
    void SetTargetType(TPrevodSadyMapDataType &entry, const TDataType &type);
    // A typed length or decimal count: false, with nothing changed, for a
    // text that is not a whole number; else -1 is kept and any other value
    // held within the target type's limits.
    bool SetLength(TPrevodSadyMapDataType &entry, const QString &text);
    bool SetDecimal(TPrevodSadyMapDataType &entry, const QString &text);

    // Whether anything was changed since Load.
    bool Changed() const { return m_changed; }
    const TPrevodSadyMapGlobal &Working() const { return m_working; }

    // The working set into the stored set (TPrevodSadyMapGlobal::StoreInto),
    // then the stored set linked to the definitions again.
    void StoreInto(TPrevodSadyMapGlobal &stored) const;

private:
    const tlist_sady &m_definitions;
    TPrevodSadyMapGlobal m_working;
    bool m_loaded = false;
    bool m_changed = false;
};
