// The user's data-type maps between definitions.

#include "document/conversionmaps.h"

#include "document/ModelDefs.h"
#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/errors.h"
#include "model/fields.h"
#include "model/struct_types.h"
#include "model/tools.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The upper limit is applied last and wins if the limits cross. With limits 1 and 255, 500 becomes
// 255 and 0 becomes 1.
qint32 fitted(qint32 value, qint32 minimum, qint32 maximum)
{
    return std::min(std::max(value, minimum), maximum);
}

// Packs an ordered pair into one hash key: 1 and 2 give 0x0000000100000002, and 2 and 1 give a
// different key. The casts to quint32 keep a negative "to" from spreading its sign bits over the
// "from" half.
quint64 pairKey(qint32 from, qint32 to)
{
    return (quint64(quint32(from)) << 32) | quint32(to);
}

// A required whole number of a map element: missing or unreadable is a
// fault of the map.
qint32 requiredInteger(const TXmlElement &e, QStringView name)
{
    const TXmlElement *c = e.FindChild(name);
    // An element that is there but empty counts as missing too.
    if (!c || !c->FirstTextChild())
        throw EBrindleError(QStringLiteral("chybí %1").arg(name));
    return c->AsInteger();
}

qint32 optionalInteger(const TXmlElement &e, QStringView name, qint32 fallback)
{
    const TXmlElement *c = e.FindChild(name);
    return c && c->FirstTextChild() ? c->AsInteger() : fallback;
}

QString childText(const TXmlElement &e, QStringView name)
{
    const TXmlElement *c = e.FindChild(name);
    return c ? c->AsString() : QString();
}

// Without a GUID element the result is the null QUuid.
QUuid childGuid(const TXmlElement &e)
{
    QUuid g;
    if (const TXmlElement *c = e.FindChild(u"GUID"))
        StringToGuid(c->AsString(), g);
    return g;
}

// An element written back as the file held it: elements holding only text
// on one line, others with their children on lines between.
void writeElementAsRead(const TXmlElement &e, QStringList &lines)
{
    // An element without children stays textOnly and is written on one line with an empty value.
    bool textOnly = true;
    for (const auto &c : e.Children)
        if (c->Kind == TXmlElement::xkElement)
            textOnly = false;
    if (textOnly) {
        QString value;
        // Text and CDATA pieces are joined in their order, each in its own form, so that markup
        // characters in them stay content.
        for (const auto &c : e.Children)
            value += c->Kind == TXmlElement::xkCData ? FormatXmlCData(c->Value) : EscapeXmlText(c->Value);
        lines << FormatXmlElement(e.Name, value);
        return;
    }
    lines << QStringLiteral("<%1>").arg(e.Name);
    for (const auto &c : e.Children) {
        if (c->Kind == TXmlElement::xkElement)
            writeElementAsRead(*c, lines);
        else if (!c->Value.trimmed().isEmpty())
            lines << (c->Kind == TXmlElement::xkCData ? FormatXmlCData(c->Value) : EscapeXmlText(c->Value));
    }
    lines << QStringLiteral("</%1>").arg(e.Name);
}

// The pair a damaged map names, as far as it can be read.
QString pairText(const TXmlElement &m)
{
    auto part = [&m](QStringView name) {
        const TXmlElement *c = m.FindChild(name);
        const QString text = c ? c->AsString().trimmed() : QString();
        return text.isEmpty() ? QStringLiteral("?") : text;
    };
    return QStringLiteral("%1 -> %2").arg(part(u"IDFROM"), part(u"IDTO"));
}

// A required number missing in the map or in one of its entries throws and rejects the map as a
// whole, so no half-read map gets out. Only the type IDs are read; the type pointers are set later
// by ResolveDataTypes or by a build.
TPrevodSadyMap readMap(const TXmlElement &m)
{
    TPrevodSadyMap map;
    map.ID = optionalInteger(m, u"ID", 0);
    map.Name = childText(m, u"NAME");
    map.Guid = childGuid(m);
    map.IDFROM = requiredInteger(m, u"IDFROM");
    map.IDTO = requiredInteger(m, u"IDTO");
    if (const TXmlElement *types = m.FindChild(u"DATATYPES"))
        for (const auto &t : types->Children) {
            if (t->Kind != TXmlElement::xkElement || t->Name != u"DATATYPE")
                continue;
            TPrevodSadyMapDataType entry;
            entry.ID = optionalInteger(*t, u"ID", 0);
            entry.Name = childText(*t, u"NAME");
            entry.Guid = childGuid(*t);
            entry.IDFROMDATATYPE = requiredInteger(*t, u"IDFROMDATATYPE");
            entry.IDTODATATYPE = requiredInteger(*t, u"IDTODATATYPE");
            // -1 means that ConvertSize takes the length of the converted column instead of a
            // fixed one.
            entry.LENGTH = optionalInteger(*t, u"LENGTH", -1);
            entry.DECIMAL = optionalInteger(*t, u"DECIMAL", -1);
            // The flag is not in the file. StoreInto saves only rows the user set, so an entry
            // that was read counts as one of them.
            entry.UserSet = true;
            map.Entries.append(entry);
        }
    return map;
}

void writeEntry(const TPrevodSadyMapDataType &e, QStringList &lines)
{
    lines << QStringLiteral("<DATATYPE>") + FormatXmlElementEscaped(u"NAME", e.Name) + FormatXmlInteger(u"ID", e.ID)
                 + FormatXmlElementEscaped(u"GUID", GuidToString(e.Guid))
                 + FormatXmlInteger(u"IDFROMDATATYPE", e.IDFROMDATATYPE)
                 + FormatXmlInteger(u"IDTODATATYPE", e.IDTODATATYPE) + FormatXmlInteger(u"LENGTH", e.LENGTH)
                 + FormatXmlInteger(u"DECIMAL", e.DECIMAL) + QStringLiteral("</DATATYPE>");
}

void writeMap(const TPrevodSadyMap &m, QStringList &lines)
{
    lines << QStringLiteral("<DTMUI>") << FormatXmlElementEscaped(u"NAME", m.Name) << FormatXmlInteger(u"ID", m.ID)
          << FormatXmlElementEscaped(u"GUID", GuidToString(m.Guid)) << FormatXmlInteger(u"IDFROM", m.IDFROM)
          << FormatXmlInteger(u"IDTO", m.IDTO) << QStringLiteral("<DATATYPES>");
    for (const TPrevodSadyMapDataType &e : m.Entries)
        writeEntry(e, lines);
    lines << QStringLiteral("</DATATYPES>") << QStringLiteral("</DTMUI>");
}

// The first type of each transform code (trimmed, upper case) of a
// definition, as TList_typ::FindByTransformCode finds it, made once per
// target instead of a walk over its types for every source type.
using TTypesByCode = QHash<QString, const TDataType *>;

TTypesByCode typesByCode(const TModelDef &definition)
{
    TTypesByCode byCode;
    for (const TDataType *t : definition.DataTypes) {
        const QString code = t->TRANSFORMCODE.trimmed().toUpper();
        // QHash::insert would replace the earlier type, and the first one has to win.
        if (!byCode.contains(code))
            byCode.insert(code, t);
    }
    return byCode;
}

// The first type the source type's transform list names, as
// TList_typ::FindByTransformCodes answers it.
const TDataType *proposedType(const TDataType &source, const TTypesByCode &byCode)
{
    QStringList entries;
    SplitUpperList(source.TRANSFORMTO, entries);
    for (const QString &entry : std::as_const(entries)) {
        // Only the part before the first comma is the code: an entry "ABC,10,2" is looked up as
        // "ABC". It is brought to the same trimmed upper-case form as the keys.
        const auto it = byCode.constFind(entry.section(QLatin1Char(','), 0, 0).trimmed().toUpper());
        if (it != byCode.constEnd())
            return *it;
    }
    return nullptr;
}

// Adds the row for one source type, from the first of these that applies: the stored entry, the
// type its transform list proposes, the target's default type. byCode has to be made from the same
// target. The returned reference points into Entries and is good only until the next row is added.
TPrevodSadyMapDataType &addEntry(TPrevodSadyMap &map, const TModelDef &source, const TModelDef &target,
                                 const TPrevodSadyMapDataType *stored, const TDataType &x, const TTypesByCode &byCode)
{
    TPrevodSadyMapDataType entry;
    if (stored) {
        // The user's choice is taken over whole, with its GUID, sizes and UserSet flag; only the
        // pointers are looked up again. A type the definition no longer has leaves its pointer
        // null, and unlike a missing default type this does not throw.
        entry = *stored;
        entry.SourceType = source.DataTypes.FindById(entry.IDFROMDATATYPE);
        entry.TargetType = target.DataTypes.FindById(entry.IDTODATATYPE);
    } else {
        entry.Guid = QUuid::createUuid();
        entry.Name = x.Name();
        entry.IDFROMDATATYPE = x.ID();
        entry.SourceType = &x;
        if (const TDataType *to = proposedType(x, byCode)) {
            entry.TargetType = to;
            x.GetTransformSize(to->TRANSFORMCODE.trimmed().toUpper(), entry.LENGTH, entry.DECIMAL);
        } else {
            entry.TargetType = target.DataTypes.FindById(target.DefaultTypeId);
            // Nothing has been added for this type yet, but the exception also ends the
            // BuildFromDefinitions that got here, and the caller has to deal with the maps made so
            // far.
            if (!entry.TargetType)
                throw EBrindleError(QStringLiteral("Převod z %1 na %2: databáze %2 nemá výchozí datový typ (ID %3), "
                                                   "do kterého by převedla typ %4.")
                                        .arg(source.Name(), target.Name())
                                        .arg(target.DefaultTypeId)
                                        .arg(x.Name()));
        }
        // TargetType cannot be null here: it was either proposed or passed the check above.
        entry.IDTODATATYPE = entry.TargetType->ID();
    }
    // The map's own numbering, as a new item of its entry list gets it.
    entry.ID = map.NextEntryId();
    map.Entries.append(entry);
    return map.Entries.last();
}

} // namespace

// ================================================================== entry

void TPrevodSadyMapDataType::ConvertSize(qint32 &length, qint32 &decimal) const
{
    // Without a linked target type both sizes stay as the caller passed them.
    if (!TargetType)
        return;
    const TDataType &y = *TargetType;
    // A fixed LENGTH goes before the column's own, and the result is held within the type's
    // limits. With limits 1 to 255, a column length of 500 becomes 255 when LENGTH is -1, and 40
    // when LENGTH is 40. A type that takes no length gets its default, whatever the column had.
    length = y.LLENGTH ? fitted(LENGTH == -1 ? length : LENGTH, y.MINLENGTH, y.MAXLENGTH) : y.DEFAULTLENGTH;
    decimal = y.LDECIMAL ? fitted(DECIMAL == -1 ? decimal : DECIMAL, y.MINDECIMAL, y.MAXDECIMAL) : y.DEFAULTDECIMAL;
}

qint32 TPrevodSadyMapDataType::FitLength(qint32 value) const
{
    // -1 has to pass untouched: held to a minimum of 1 it would become a fixed length of 1 and no
    // longer mean the column's own length.
    if (value == -1 || !TargetType)
        return value;
    return fitted(value, TargetType->MINLENGTH, TargetType->MAXLENGTH);
}

qint32 TPrevodSadyMapDataType::FitDecimal(qint32 value) const
{
    if (value == -1 || !TargetType)
        return value;
    return fitted(value, TargetType->MINDECIMAL, TargetType->MAXDECIMAL);
}

// ==================================================================== map

bool TPrevodSadyMap::HasUserEntries() const
{
    // An empty map has none, so StoreInto treats it like a map with every row unticked.
    return std::any_of(Entries.cbegin(), Entries.cend(), [](const auto &e) { return e.UserSet; });
}

const TPrevodSadyMapDataType *TPrevodSadyMap::FindEntry(qint32 sourceTypeId) const
{
    // If a source type is listed twice, the first entry counts.
    for (const TPrevodSadyMapDataType &e : Entries)
        if (e.IDFROMDATATYPE == sourceTypeId)
            return &e;
    return nullptr;
}

TPrevodSadyMapDataType *TPrevodSadyMap::FindEntry(qint32 sourceTypeId)
{
    // Dropping const is allowed here because this overload runs only on a map that is not const.
    return const_cast<TPrevodSadyMapDataType *>(std::as_const(*this).FindEntry(sourceTypeId));
}

qint32 TPrevodSadyMap::NextEntryId() const
{
    // One above the highest ID, so gaps are not filled: 1, 2 and 7 give 8, and an empty map gives
    // 1.
    qint32 id = 0;
    for (const TPrevodSadyMapDataType &e : Entries)
        id = std::max(id, e.ID);
    return id + 1;
}

TPrevodSadyMapDataType &TPrevodSadyMap::AddEntry(const TModelDef &source, const TModelDef &target,
                                                 const TPrevodSadyMapDataType *stored, const TDataType &sourceType)
{
    // The code lookup is made anew on each call; the Fill methods make it once and share it among
    // their rows.
    return addEntry(*this, source, target, stored, sourceType, typesByCode(target));
}

void TPrevodSadyMap::FillDefault(const TModelDef &source, const TModelDef &target)
{
    const TTypesByCode byCode = typesByCode(target);
    // Rows are added behind those already there, so the map should be empty before it is filled.
    for (const TDataType *x : source.DataTypes)
        addEntry(*this, source, target, nullptr, *x, byCode);
}

void TPrevodSadyMap::FillFromStored(const TModelDef &source, const TModelDef &target, const TPrevodSadyMap &stored)
{
    const TTypesByCode byCode = typesByCode(target);
    // The walk goes over the definition's types, not over the stored entries. A type without a
    // stored entry gets a proposal, and a stored entry whose source type is gone from the
    // definition is left out.
    for (const TDataType *x : source.DataTypes)
        addEntry(*this, source, target, stored.FindEntry(x->ID()), *x, byCode);
}

// ==================================================================== set

void TPrevodSadyMapGlobal::Clear()
{
    // Definitions is left as it is, so the set can be built again after clearing.
    Maps.clear();
    Problems.clear();
    DamagedLines.clear();
}

// Adds to the maps already there. A damaged map ends up in Problems and DamagedLines, and reading
// goes on with the next one.
void TPrevodSadyMapGlobal::ReadXml(const TXmlElement &dtmu)
{
    for (const auto &list : dtmu.Children) {
        if (list->Kind != TXmlElement::xkElement || list->Name != u"LIST")
            continue;
        for (const auto &m : list->Children) {
            if (m->Kind != TXmlElement::xkElement || m->Name != u"DTMUI")
                continue;
            try {
                Maps.append(readMap(*m));
            } catch (const EBrindleError &e) {
                // Kept aside as it stands: a repaired file reads it again.
                Problems << QStringLiteral("Převod %1 (řádek %2): %3").arg(pairText(*m)).arg(m->Line).arg(e.message());
                writeElementAsRead(*m, DamagedLines);
            }
        }
    }
}

void TPrevodSadyMapGlobal::ReadLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    TXmlParser parser;
    // The lines are expected to hold the LIST elements without the DTMU around them, which is put
    // back here because ReadXml starts from that element.
    parser.Data = QStringLiteral("<DTMU>") + lines.join(QLatin1Char('\n')) + QStringLiteral("</DTMU>");
    try {
        parser.Parse();
    } catch (const EBrindleError &e) {
        Problems << QStringLiteral("Převod datových typů nelze přečíst: %1").arg(e.message());
        DamagedLines << lines;
        return;
    }
    if (const TXmlElement *dtmu = parser.Root() ? parser.Root()->FindChild(u"DTMU") : nullptr)
        ReadXml(*dtmu);
}

void TPrevodSadyMapGlobal::WriteXml(QStringList &lines) const
{
    lines << QStringLiteral("<DTMU>") << QStringLiteral("<LIST>");
    for (const TPrevodSadyMap &m : Maps)
        writeMap(m, lines);
    // Maps that ReadXml set aside go back inside LIST, where the next read looks for them.
    lines << DamagedLines;
    lines << QStringLiteral("</LIST>") << QStringLiteral("</DTMU>");
}

void TPrevodSadyMapGlobal::ResolveDataTypes(const tlist_sady &definitions)
{
    for (TPrevodSadyMap &map : Maps) {
        const TModelDef *from = definitions.FindDefinition(map.IDFROM);
        const TModelDef *to = definitions.FindDefinition(map.IDTO);
        for (TPrevodSadyMapDataType &e : map.Entries) {
            // When a definition is not loaded the pointer is reset to null instead of keeping an
            // old one. The IDs stay, so a later call can link the entry again.
            e.SourceType = from ? from->DataTypes.FindById(e.IDFROMDATATYPE) : nullptr;
            e.TargetType = to ? to->DataTypes.FindById(e.IDTODATATYPE) : nullptr;
        }
    }
}

const TPrevodSadyMap *TPrevodSadyMapGlobal::FindMap(qint32 fromDefinitionId, qint32 toDefinitionId) const
{
    // Direction matters: the map from 1 to 2 does not answer for 2 to 1. If a pair is there twice,
    // the first map counts.
    for (const TPrevodSadyMap &m : Maps)
        if (m.IDFROM == fromDefinitionId && m.IDTO == toDefinitionId)
            return &m;
    return nullptr;
}

TPrevodSadyMap *TPrevodSadyMapGlobal::FindMap(qint32 fromDefinitionId, qint32 toDefinitionId)
{
    return const_cast<TPrevodSadyMap *>(std::as_const(*this).FindMap(fromDefinitionId, toDefinitionId));
}

const TPrevodSadyMapDataType *TPrevodSadyMapGlobal::FindEntry(qint32 fromDefinitionId, qint32 toDefinitionId,
                                                              qint32 sourceTypeId) const
{
    const TPrevodSadyMap *map = FindMap(fromDefinitionId, toDefinitionId);
    // A missing map and a missing entry give the same null.
    return map ? map->FindEntry(sourceTypeId) : nullptr;
}

qint32 TPrevodSadyMapGlobal::NextMapId() const
{
    qint32 id = 0;
    for (const TPrevodSadyMap &m : Maps)
        id = std::max(id, m.ID);
    return id + 1;
}

// Makes one map for each ordered pair of different definitions, so 3 definitions give 6 maps, and
// then takes over the stored maps no pair has used. An exception from a fill leaves the maps made
// so far in place.
void TPrevodSadyMapGlobal::BuildFromDefinitions(const TPrevodSadyMapGlobal &stored)
{
    // The stored set must be a different object, since Maps is emptied before the stored maps are
    // read.
    Maps.clear();
    // The first stored map of each pair, found once instead of a walk over
    // the stored set for every pair.
    QHash<quint64, const TPrevodSadyMap *> storedByPair;
    for (const TPrevodSadyMap &m : stored.Maps)
        if (!storedByPair.contains(pairKey(m.IDFROM, m.IDTO)))
            storedByPair.insert(pairKey(m.IDFROM, m.IDTO), &m);
    QSet<quint64> built;
    if (Definitions) {
        const int n = Definitions->Count();
        // Room for the most maps there can be: 3 definitions and 2 stored maps give 3 * 2 + 2 = 8.
        Maps.reserve(qsizetype(n) * std::max(n - 1, 0) + stored.Maps.size());
        for (int i = 0; i < n; ++i) {
            const TModelDef &s = *Definitions->GetDefinition(i);
            for (int j = 0; j < n; ++j) {
                const TModelDef &t = *Definitions->GetDefinition(j);
                if (s.ID() == t.ID())
                    continue;
                TPrevodSadyMap map;
                // Working maps are numbered by position, starting at 1. This ID and the new GUID
                // do not reach a map that is already stored, because StoreInto replaces only its
                // entries.
                map.ID = qint32(Maps.size()) + 1;
                map.Guid = QUuid::createUuid();
                map.IDFROM = s.ID();
                map.IDTO = t.ID();
                if (const TPrevodSadyMap *saved = storedByPair.value(pairKey(s.ID(), t.ID()))) {
                    map.Name = saved->Name;
                    map.FillFromStored(s, t, *saved);
                } else {
                    map.FillDefault(s, t);
                }
                // Marks the pair as done, so that the loop over the stored maps does not add it a
                // second time.
                built.insert(pairKey(s.ID(), t.ID()));
                Maps.append(std::move(map));
            }
        }
    }
    // A stored map of a definition that is not loaded comes along as it is,
    // so that storing the set back keeps it.
    for (const TPrevodSadyMap &m : stored.Maps) {
        const quint64 key = pairKey(m.IDFROM, m.IDTO);
        // This skips pairs built above and also a second stored map of the same pair.
        if (built.contains(key))
            continue;
        built.insert(key);
        TPrevodSadyMap copy = m;
        copy.ID = qint32(Maps.size()) + 1;
        // The flag hides the map from the editor. Its entries keep their UserSet flags, by which
        // StoreInto decides whether the map stays.
        copy.Unloaded = true;
        Maps.append(std::move(copy));
    }
}

void TPrevodSadyMapGlobal::StoreInto(TPrevodSadyMapGlobal &stored) const
{
    QHash<quint64, const TPrevodSadyMap *> workingByPair;
    for (const TPrevodSadyMap &m : Maps)
        if (!workingByPair.contains(pairKey(m.IDFROM, m.IDTO)))
            workingByPair.insert(pairKey(m.IDFROM, m.IDTO), &m);
    // 1. A stored map whose working map carries nothing the user set goes.
    for (qsizetype i = stored.Maps.size() - 1; i >= 0; --i) {
        const TPrevodSadyMap &s = stored.Maps.at(i);
        const TPrevodSadyMap *w = workingByPair.value(pairKey(s.IDFROM, s.IDTO));
        // Going from the end, a removal moves only maps already looked at. The reference s is dead
        // after it.
        if (w && !w->HasUserEntries())
            stored.Maps.removeAt(i);
    }
    // 2. Every working map with a user-set entry replaces its stored map.
    QHash<quint64, int> storedByPair;
    // Positions are kept instead of pointers, because adding a map below may move the whole list
    // in memory.
    for (qsizetype i = 0; i < stored.Maps.size(); ++i)
        if (!storedByPair.contains(pairKey(stored.Maps.at(i).IDFROM, stored.Maps.at(i).IDTO)))
            storedByPair.insert(pairKey(stored.Maps.at(i).IDFROM, stored.Maps.at(i).IDTO), int(i));
    for (const TPrevodSadyMap &w : Maps) {
        if (!w.HasUserEntries())
            continue;
        const quint64 key = pairKey(w.IDFROM, w.IDTO);
        TPrevodSadyMap *target = nullptr;
        if (const auto it = storedByPair.constFind(key); it != storedByPair.constEnd()) {
            target = &stored.Maps[*it];
            // The stored map keeps its ID, GUID and name. Emptying it first is what makes rows the
            // user has unticked disappear.
            target->Entries.clear();
        } else {
            TPrevodSadyMap fresh;
            // The ID is taken before the map is added and is one above the highest stored so far.
            fresh.ID = stored.NextMapId();
            fresh.Guid = QUuid::createUuid();
            fresh.Name = w.Name;
            fresh.IDFROM = w.IDFROM;
            fresh.IDTO = w.IDTO;
            stored.Maps.append(std::move(fresh));
            // A later working map of the same pair would then find this one instead of adding
            // another.
            storedByPair.insert(key, int(stored.Maps.size() - 1));
            // Taken only after the append, and used only until the next round, when another append
            // could move the maps.
            target = &stored.Maps.last();
        }
        for (const TPrevodSadyMapDataType &e : w.Entries) {
            if (!e.UserSet)
                continue;
            TPrevodSadyMapDataType copy = e;
            // The kept rows are numbered anew without gaps: working rows 1, 4 and 9 are stored as
            // 1, 2 and 3.
            copy.ID = target->NextEntryId();
            target->Entries.append(copy);
        }
    }
}
