/*
 * Turns a definition's own disabled flag and the user's three-state override into one working
 * value per database, and back again. Build copies what it needs from both lists, so the infos
 * stay usable when those lists are reloaded. Edits then go through SetDisabled, which also keeps
 * the default among the enabled databases; writing Disabled directly in Infos leaves the default
 * unchecked. StoreOverrides matches by ID against the lists it is given.
 */
#include "document/database_info.h"

#include "document/ModelDefs.h"

TDatabaseInfo::TDatabaseInfo(const TModelDef &definition, const TCustomModelDef *override)
    : m_id(definition.ID())
    , m_name(definition.Name())
    , m_description(definition.Description)
    , m_definitionDisabled(definition.Disabled)
{
    ComputeDisabled(override ? override->Disabled : quint8(TCustomModelDef::dsAsDefinition));
}

void TDatabaseInfo::ComputeDisabled(quint8 state)
{
    switch (state) {
    case TCustomModelDef::dsDisabled: Disabled = true; break;
    case TCustomModelDef::dsEnabled: Disabled = false; break;
    default: Disabled = m_definitionDisabled; break;
    }
}

quint8 TDatabaseInfo::OverrideState() const
{
    // Only a difference from the definition's flag is recorded. With the definition disabled, a
    // working value of enabled gives dsEnabled and disabled gives dsAsDefinition, so an unchanged
    // choice follows the definition if its flag changes later.
    if (Disabled)
        return m_definitionDisabled ? TCustomModelDef::dsAsDefinition : TCustomModelDef::dsDisabled;
    return m_definitionDisabled ? TCustomModelDef::dsEnabled : TCustomModelDef::dsAsDefinition;
}

void TDatabaseInfo::StoreOverride(TCustomModelDef &override) const
{
    override.Disabled = OverrideState();
}

// ------------------------------------------------------------------ page

void TEnabledDatabases::Build(const tlist_sady &definitions, const TCustomList_Sady *overrides,
                              qint32 defaultDatabaseId)
{
    Infos.clear();
    Infos.reserve(size_t(definitions.Count()));
    for (const TModelDef *def : definitions)
        Infos.emplace_back(*def, overrides ? overrides->FindById(def->ID()) : nullptr);
    m_defaultId = 0;
    // 0 and -1 name no database.
    if (defaultDatabaseId > 0)
        SetDefault(defaultDatabaseId);
}

QList<qint32> TEnabledDatabases::DefaultChoices() const
{
    QList<qint32> ids;
    for (const TDatabaseInfo &info : Infos)
        if (!info.Disabled)
            ids << info.GetId();
    return ids;
}

void TEnabledDatabases::SetDefault(qint32 id)
{
    m_defaultId = DefaultChoices().contains(id) ? id : 0;
}

void TEnabledDatabases::SetDisabled(int index, bool disabled)
{
    if (index < 0 || index >= int(Infos.size()))
        return;
    Infos[size_t(index)].Disabled = disabled;
    refreshDefault();
}

void TEnabledDatabases::refreshDefault()
{
    const QList<qint32> choices = DefaultChoices();
    // A default of 0 is not among the choices either, so with none chosen, a switch picks the
    // first enabled database: with 4 and 7 enabled, 4.
    if (!choices.contains(m_defaultId))
        m_defaultId = choices.isEmpty() ? 0 : choices.first();
}

const TDatabaseInfo *TEnabledDatabases::FindInfo(qint32 id) const
{
    for (const TDatabaseInfo &info : Infos)
        if (info.GetId() == id)
            return &info;
    return nullptr;
}

void TEnabledDatabases::StoreOverrides(const tlist_sady &definitions, TCustomList_Sady &overrides) const
{
    for (const TDatabaseInfo &info : Infos)
        if (const TModelDef *def = definitions.FindDefinition(info.GetId()))
            info.StoreOverride(*overrides.ProvideFor(*def));
}
