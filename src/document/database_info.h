#pragma once
// Which target databases the program offers, as the settings dialog and the
// list of enabled databases edit it.
//
// A definition carries its own DISABLED flag; the user's override of it a
// three-state value: 0 the definition's flag applies, 1 disabled by the
// user, 2 enabled by the user.  The pages keep a working value per
// definition and store it back by the definition's ID when the user
// confirms: a user-file reload frees the overrides, so nothing here keeps a
// pointer to one.

#include <QList>
#include <QString>

#include <vector>

class TCustomList_Sady;
class TCustomModelDef;
class TModelDef;
class tlist_sady;

class TDatabaseInfo
{
public:
    TDatabaseInfo(const TModelDef &definition, const TCustomModelDef *override);

    qint32 GetId() const { return m_id; }
    QString GetName() const { return m_name; }
    QString Description() const { return m_description; }
    bool IsDisabledInDefinition() const { return m_definitionDisabled; }

    // The working value.
    bool Disabled = false;

    // The working value from an override state: 0 the definition's own flag,
    // 1 disabled, 2 enabled (anything else as 0).
    void ComputeDisabled(quint8 state);
    // The state that records the working value against the definition's own
    // flag: a choice equal to the definition's flag is always 0.
    quint8 OverrideState() const;
    // Writes that state into the override.
    void StoreOverride(TCustomModelDef &override) const;

private:
    qint32 m_id = 0;
    QString m_name;
    QString m_description;
    bool m_definitionDisabled = false;
};

// The page of enabled databases: one working value per definition and the
// default database chosen among the enabled ones.
class TEnabledDatabases
{
public:
    // One info per definition, in list order, with its override's state;
    // the default is the enabled database of that ID, else none.
    void Build(const tlist_sady &definitions, const TCustomList_Sady *overrides, qint32 defaultDatabaseId);

    std::vector<TDatabaseInfo> Infos;

    // The IDs the default-database choice offers: every enabled database, in
    // list order.
    QList<qint32> DefaultChoices() const;
    // The chosen default (0: none).
    qint32 DefaultId() const { return m_defaultId; }
    // Chooses a default; an ID that is not offered chooses none.
    void SetDefault(qint32 id);
    // The user switched a database on or off: the default stays when it is
    // still offered, else it moves to the first offered database (none when
    // none is).
    void SetDisabled(int index, bool disabled);
    const TDatabaseInfo *FindInfo(qint32 id) const;

    // Writes every working value into the override of its definition, found
    // by ID in the lists as they are now (an override is made for a
    // definition that has none).  Definitions no longer loaded are skipped.
    void StoreOverrides(const tlist_sady &definitions, TCustomList_Sady &overrides) const;

private:
    void refreshDefault();
    qint32 m_defaultId = 0;
};
