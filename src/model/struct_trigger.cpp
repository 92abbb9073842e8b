/*
 * Describes the trigger record to the field tables, expands the macros in its source text and
 * answers queries on lists of such records. The three source getters share one helper and differ
 * only in the name macro they pass. Triggers, procedures and views share one list, so the lookups
 * by kind, name or entity filter on TYPE. Entity lookups start from m_byEntity, while the others
 * walk the whole list.
 */
#include "struct_trigger.h"

#include "model/modelclock.h"
#include "model/tools.h"

namespace {

QString SourceWithName(const TTrigger &t, const char *macro)
{
    // The name goes in first, so a date macro inside the name itself is expanded too.
    return TTrigger::ExpandDateMacros(ReplaceTextAll(LinesToText(t.SOURCE), Key(macro), t.Name()));
}

} // namespace

const TClassLayout &TTrigger::StaticLayout()
{
    static const TClassLayout layout{
        .ClassName = Key("TTrigger"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 121,
        .XmlTag = Key("TRIGGER"),
        .Interface = Key("ITrigger"),
        // Every saved field takes part in the comparison: editors and the
        // model comparison must see a changed source or kind.
        .Fields = {
            Field(1000, "ENTITYID", FieldOf<&TTrigger::ENTITYID>()).Script("EntityId", sfGuarded).Assign().Equal(),
            Field(1001, "SOURCE", FieldOf<&TTrigger::SOURCE>()).Script("Source").Assign().Equal(),
            Field(1002, "ENABLED", FieldOf<&TTrigger::ENABLED>()).Script("Enabled").Assign().Equal(),
            Field(1003, "TYPE", FieldOf<&TTrigger::TYPE>()).StoredAs(ftInt32).Script("Type", sfGuarded).Assign().Equal(),
        },
        .XmlOrder = {Key("ENTITYID"), Key("SOURCE"), Key("TYPE"), Key("ENABLED")},
        .TypeLib = {
            {.DispId = 4, .Name = Key("Source"), .FieldKey = Key("SOURCE")},
            {.DispId = 5, .Name = Key("TypeTrigger"), .FieldKey = Key("TYPE")},
            {.DispId = 6, .Name = Key("Enabled"), .FieldKey = Key("ENABLED")},
        },
    };
    return layout;
}

QString TTrigger::GetTriggerSource() const { return SourceWithName(*this, "%TRIGGERNAME%"); }

QString TTrigger::GetProcedureSource() const { return SourceWithName(*this, "%PROCEDURENAME%"); }

QString TTrigger::GetViewSource() const { return SourceWithName(*this, "%VIEWNAME%"); }

QString TTrigger::ExpandDateMacros(const QString &text)
{
    // Read once, so that all three macros in a text show the same moment.
    const QDateTime now = ModelClock();
    return ReplaceTextPairs(text, {{Key("%Date%"), ShortDateText(now)},
                                   {Key("%Time%"), TimeText(now)},
                                   {Key("%Now%"), DateTimeText(now)}});
}

// ------------------------------------------------------------------ list

TBase *TList_Triggry::NewItem(IModelOwner *model) const { return new TTrigger(model); }
bool TList_Triggry::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TTrigger>(); }

int TList_Triggry::CountByType(int kind, bool all) const
{
    int n = 0;
    for (const TTrigger *t : *this) {
        if (t->TYPE == kind && (all || t->ENABLED))
            ++n;
    }
    return n;
}

int TList_Triggry::EntityKey(const TObject *item, qint32 keys[2])
{
    // Only keys[0] is set, matching the returned 1; keys[1] stays untouched.
    keys[0] = static_cast<const TTrigger *>(static_cast<const TBase *>(item))->ENTITYID.Filed();
    return 1;
}

std::vector<TTrigger *> TList_Triggry::EntityTriggers(qint32 entityId) const
{
    // The kind is no owner key: it is checked here, on the entity's few.
    std::vector<TTrigger *> out = m_byEntity.Items(*this, entityId);
    // out is a vector of its own: erasing drops pointers from the result, not from the index.
    // Disabled triggers stay in.
    std::erase_if(out, [](const TTrigger *t) { return t->TYPE != TTrigger::tTypeTrig; });
    return out;
}

int TList_Triggry::CountEntityTriggers(qint32 entityId) const { return int(EntityTriggers(entityId).size()); }

TTrigger *TList_Triggry::FindByName(const QString &name, int kind) const
{
    // The comparison is case-sensitive, the first match in list order wins, and disabled items are
    // found as well.
    for (TTrigger *t : *this) {
        if (t->TYPE == kind && t->Name() == name)
            return t;
    }
    return nullptr;
}
