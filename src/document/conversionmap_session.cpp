/*
 * Holds a working set of type maps built over the loaded definitions, lets callers pick a pair and
 * change its rows, and writes the outcome back into a stored set. Load comes first: until it
 * succeeds there are no maps to edit. Map then hands out pointers into the working set, and the
 * setters change the rows reached through them and mark the set changed. A new Load rebuilds the
 * set, so pointers taken before it are dead. The stored set stays as it was until StoreInto.
 */
#include "document/conversionmap_session.h"

#include "document/ModelDefs.h"
#include "model/errors.h"
#include "model/struct_types.h"

#include <algorithm>

namespace {

void sortByName(QList<TConversionMapEditor::TChoice> &choices)
{
    // The sort is stable, so definitions whose names compare equal keep the order of the
    // definition list.
    std::stable_sort(choices.begin(), choices.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.Name, b.Name) < 0;
    });
}

// Surrounding blanks are allowed: " 12 " gives 12, while "1.5" and an empty text fail.
bool wholeNumber(const QString &text, qint32 &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

TConversionMapEditor::TConversionMapEditor(const tlist_sady &definitions) : m_definitions(definitions)
{
    // Only the address is kept, so the definition list must outlive the editor.
    m_working.Definitions = &definitions;
}

void TConversionMapEditor::Load(const TPrevodSadyMapGlobal &stored)
{
    m_loaded = false;
    m_changed = false;
    try {
        m_working.BuildFromDefinitions(stored);
    } catch (const EBrindleError &) {
        // The build adds maps pair by pair, so a failure can leave some behind. Map does not look
        // at m_loaded; emptying the set is what makes it answer null.
        m_working.Maps.clear();
        throw;
    }
    m_loaded = true;
}

QList<TConversionMapEditor::TChoice> TConversionMapEditor::Sources() const
{
    QList<TChoice> out;
    for (const TModelDef *def : m_definitions)
        out.append({def->ID(), def->Name()});
    sortByName(out);
    return out;
}

QList<TConversionMapEditor::TChoice> TConversionMapEditor::Targets(const TCustomList_Sady *overrides) const
{
    QList<TChoice> out;
    for (const TModelDef *def : m_definitions)
        if (IsDefinitionEnabled(*def, overrides ? overrides->FindById(def->ID()) : nullptr))
            out.append({def->ID(), def->Name()});
    sortByName(out);
    return out;
}

TPrevodSadyMap *TConversionMapEditor::Map(qint32 fromId, qint32 toId)
{
    if (fromId == toId)
        return nullptr;
    TPrevodSadyMap *map = m_working.FindMap(fromId, toId);
    // An unloaded map is in the set only so that StoreInto can keep it.
    return map && !map->Unloaded ? map : nullptr;
}

QList<const TDataType *> TConversionMapEditor::TargetTypes(qint32 toId) const
{
    QList<const TDataType *> out;
    if (const TModelDef *def = m_definitions.FindDefinition(toId))
        for (const TDataType *t : def->DataTypes)
            out << t;
    return out;
}

QString TConversionMapEditor::CellText(const TPrevodSadyMapDataType &entry, Column column)
{
    const TDataType *y = entry.TargetType;
    switch (column) {
    // A source type that could not be linked still shows the name saved with the entry.
    case ColFrom: return entry.SourceType ? entry.SourceType->Name() : entry.Name;
    case ColTo: return y ? y->Name() : QString();
    case ColLength: return y && y->LLENGTH ? QString::number(entry.LENGTH) : QString();
    case ColDecimal: return y && y->LDECIMAL ? QString::number(entry.DECIMAL) : QString();
    case ColChange: break;
    }
    return QString();
}

bool TConversionMapEditor::CanEdit(const TPrevodSadyMapDataType &entry, Column column)
{
    if (!entry.UserSet)
        return false;
    switch (column) {
    case ColTo: return true;
    case ColLength: return entry.TargetType && entry.TargetType->LLENGTH;
    case ColDecimal: return entry.TargetType && entry.TargetType->LDECIMAL;
    default: return false;
    }
}

void TConversionMapEditor::SetChecked(TPrevodSadyMapDataType &entry, bool checked)
{
    // Setting the same state again must not count as a change.
    if (entry.UserSet == checked)
        return;
    entry.UserSet = checked;
    m_changed = true;
}

void TConversionMapEditor::SetTargetType(TPrevodSadyMapDataType &entry, const TDataType &type)
{
    entry.TargetType = &type;
    // The ID has to follow the pointer: StoreInto links the stored types again from the IDs, which
    // would undo a change of the pointer alone.
    entry.IDTODATATYPE = type.ID();
    m_changed = true;
}

bool TConversionMapEditor::SetLength(TPrevodSadyMapDataType &entry, const QString &text)
{
    qint32 value = 0;
    if (!wholeNumber(text, value))
        return false;
    // With a maximum of 255, a typed 500 is kept as 255.
    entry.LENGTH = entry.FitLength(value);
    m_changed = true;
    return true;
}

bool TConversionMapEditor::SetDecimal(TPrevodSadyMapDataType &entry, const QString &text)
{
    qint32 value = 0;
    if (!wholeNumber(text, value))
        return false;
    entry.DECIMAL = entry.FitDecimal(value);
    m_changed = true;
    return true;
}

void TConversionMapEditor::StoreInto(TPrevodSadyMapGlobal &stored) const
{
    m_working.StoreInto(stored);
    stored.ResolveDataTypes(m_definitions);
}
