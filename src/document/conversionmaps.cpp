// The user's data-type maps between definitions.

#include "document/conversionmaps.h"

#include "document/ModelDefs.h"
#include "model/XmlParser.h"
#include "model/errors.h"
#include "model/struct_types.h"

#include <algorithm>

namespace {

qint32 childInteger(const TXmlElement &e, QStringView name, qint32 fallback)
{
    const TXmlElement *c = e.FindChild(name);
    return c ? c->AsInteger() : fallback;
}

QString childText(const TXmlElement &e, QStringView name)
{
    const TXmlElement *c = e.FindChild(name);
    return c ? c->AsString() : QString();
}

qint32 fitted(qint32 value, qint32 minimum, qint32 maximum)
{
    return std::min(std::max(value, minimum), maximum);
}

}  // namespace

void TPrevodSadyMapDataType::ConvertSize(qint32 &length, qint32 &decimal) const
{
    if (!TargetType)
        return;
    const TDataType &y = *TargetType;
    length = y.LLENGTH ? fitted(LENGTH == -1 ? length : LENGTH, y.MINLENGTH, y.MAXLENGTH) : y.DEFAULTLENGTH;
    decimal = y.LDECIMAL ? fitted(DECIMAL == -1 ? decimal : DECIMAL, y.MINDECIMAL, y.MAXDECIMAL) : y.DEFAULTDECIMAL;
}

bool TPrevodSadyMap::HasUserEntries() const
{
    return std::any_of(Entries.cbegin(), Entries.cend(), [](const auto &e) { return e.UserSet; });
}

const TPrevodSadyMapDataType *TPrevodSadyMap::FindEntry(qint32 sourceTypeId) const
{
    for (const TPrevodSadyMapDataType &e : Entries)
        if (e.IDFROMDATATYPE == sourceTypeId)
            return &e;
    return nullptr;
}

void TPrevodSadyMapGlobal::ReadXml(const TXmlElement &dtmu)
{
    for (const auto &list : dtmu.Children) {
        if (list->Kind != TXmlElement::xkElement || list->Name != u"LIST")
            continue;
        for (const auto &m : list->Children) {
            if (m->Kind != TXmlElement::xkElement || m->Name != u"DTMUI")
                continue;
            TPrevodSadyMap map;
            map.ID = childInteger(*m, u"ID", 0);
            map.Name = childText(*m, u"NAME");
            map.IDFROM = childInteger(*m, u"IDFROM", 0);
            map.IDTO = childInteger(*m, u"IDTO", 0);
            if (const TXmlElement *types = m->FindChild(u"DATATYPES"))
                for (const auto &t : types->Children) {
                    if (t->Kind != TXmlElement::xkElement || t->Name != u"DATATYPE")
                        continue;
                    TPrevodSadyMapDataType entry;
                    entry.ID = childInteger(*t, u"ID", 0);
                    entry.Name = childText(*t, u"NAME");
                    entry.IDFROMDATATYPE = childInteger(*t, u"IDFROMDATATYPE", 0);
                    entry.IDTODATATYPE = childInteger(*t, u"IDTODATATYPE", 0);
                    entry.LENGTH = childInteger(*t, u"LENGTH", -1);
                    entry.DECIMAL = childInteger(*t, u"DECIMAL", -1);
                    entry.UserSet = true;
                    map.Entries.append(entry);
                }
            Maps.append(map);
        }
    }
}

void TPrevodSadyMapGlobal::ReadLines(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    TXmlParser parser;
    parser.Data = QStringLiteral("<DTMU>") + lines.join(QLatin1Char('\n')) + QStringLiteral("</DTMU>");
    QList<TPrevodSadyMap> before = Maps;
    try {
        parser.Parse();
        if (const TXmlElement *dtmu = parser.Root() ? parser.Root()->FindChild(u"DTMU") : nullptr)
            ReadXml(*dtmu);
    } catch (const EBrindleError &) {
        Maps = before;
    }
}

void TPrevodSadyMapGlobal::ResolveDataTypes(const tlist_sady &definitions)
{
    for (TPrevodSadyMap &map : Maps) {
        const TModelDef *from = definitions.FindDefinition(map.IDFROM);
        const TModelDef *to = definitions.FindDefinition(map.IDTO);
        for (TPrevodSadyMapDataType &e : map.Entries) {
            e.SourceType = from ? from->DataTypes.FindById(e.IDFROMDATATYPE) : nullptr;
            e.TargetType = to ? to->DataTypes.FindById(e.IDTODATATYPE) : nullptr;
        }
    }
}

const TPrevodSadyMap *TPrevodSadyMapGlobal::FindMap(qint32 fromDefinitionId, qint32 toDefinitionId) const
{
    for (const TPrevodSadyMap &m : Maps)
        if (m.IDFROM == fromDefinitionId && m.IDTO == toDefinitionId)
            return &m;
    return nullptr;
}

const TPrevodSadyMapDataType *TPrevodSadyMapGlobal::FindEntry(qint32 fromDefinitionId, qint32 toDefinitionId,
                                                              qint32 sourceTypeId) const
{
    const TPrevodSadyMap *map = FindMap(fromDefinitionId, toDefinitionId);
    return map ? map->FindEntry(sourceTypeId) : nullptr;
}
