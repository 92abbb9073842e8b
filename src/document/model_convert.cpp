// Converting a model to another target database: data types through the
// user's maps or the types' transform codes, names made valid for the
// target, and what the target cannot hold taken out.

#include "document/conversionmaps.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_todo.h"
#include "model/struct_types.h"

#include <algorithm>

namespace {

TDataTypeSizes sizesOf(const TDataType &t)
{
    return TDataTypeSizes{.Id = t.ID(),
                          .LLength = t.LLENGTH,
                          .LDecimal = t.LDECIMAL,
                          .MaxLength = t.MAXLENGTH,
                          .MinLength = t.MINLENGTH,
                          .DefaultLength = t.DEFAULTLENGTH,
                          .MaxDecimal = t.MAXDECIMAL,
                          .MinDecimal = t.MINDECIMAL,
                          .DefaultDecimal = t.DEFAULTDECIMAL};
}

void convertTo(TDictType &d, const TDataType &from, const TDataType &to) { d.ConvertDataType(from, to); }
void convertTo(TAttribute &a, const TDataType &from, const TDataType &to)
{
    a.ConvertDataType(sizesOf(from), sizesOf(to));
}
void setTo(TDictType &d, const TDataType &t) { d.SetDataType(t); }
void setTo(TAttribute &a, const TDataType &t) { a.SetDataType(sizesOf(t)); }

// What one conversion run needs to know.
struct TConversion
{
    const TModel &model;
    TModelDef &source;
    TModelDef &target;
    const TDataType *defaultType;  // the target's, or its first type
    TPrevodSadyMapGlobal userMaps;
};

// The data type of a dictionary type or an attribute moved to the target:
// the user's choice for the type, else the first target type whose
// transform code the type lists, else the target's default type.
template<typename T>
void convertType(const TConversion &c, T &object)
{
    const auto *from = static_cast<const TDataType *>(c.source.DataTypes.FindById(object.DATATYPEID));
    if (const TPrevodSadyMapDataType *stored = c.userMaps.FindEntry(c.source.ID(), c.target.ID(), object.DATATYPEID)) {
        TPrevodSadyMapDataType entry = *stored;
        entry.TargetType = static_cast<const TDataType *>(c.target.DataTypes.FindById(entry.IDTODATATYPE));
        if (entry.TargetType) {
            object.DATATYPEID = entry.TargetType->ID();
            entry.ConvertSize(object.LENGTH, object.DECIMAL);
            return;
        }
    }
    if (from) {
        if (const TDataType *to = c.target.DataTypes.FindByTransformCodes(from->TRANSFORMTO)) {
            convertTo(object, *from, *to);
            qint32 length = -1, decimal = -1;
            from->GetTransformSize(to->TRANSFORMCODE.trimmed().toUpper(), length, decimal);
            // Both sizes stay within the new type's limits, also for a
            // dictionary type: a type outside them cannot be generated.
            if (length != -1)
                object.LENGTH = std::min(std::max(length, to->MINLENGTH), to->MAXLENGTH);
            if (decimal != -1)
                object.DECIMAL = std::min(std::max(decimal, to->MINDECIMAL), to->MAXDECIMAL);
            return;
        }
    }
    if (c.defaultType)
        setTo(object, *c.defaultType);
}

// The parent's update ("Upd") or delete ("Del") action as the target can
// declare it: one the target says it cannot declare becomes no action (a
// definition silent about the action keeps it).
quint8 supportedAction(TModelDef &target, quint8 action, const char *event)
{
    const char *kind = nullptr;
    switch (action) {
    case RelationCode::ActionSetNull: kind = "SetNull"; break;
    case RelationCode::ActionRestrict: kind = "Restrict"; break;
    case RelationCode::ActionCascade: kind = "Cascade"; break;
    case RelationCode::ActionSetDefault: kind = "SetDefault"; break;
    default: return action;
    }
    const QString flag = QStringLiteral("lDriPar%1%2Supp").arg(QLatin1StringView(event), QLatin1StringView(kind));
    bool supported = false;
    if (!target.TryGetBoolean(flag, supported))
        return action;
    return supported ? action : RelationCode::ActionNone;
}

}  // namespace

void TModel::ConvertToDatabase(TModelDef &target, QStringList &log)
{
    if (!Definition)
        throw EBrindleError(QStringLiteral("Model není svázán s databází."));
    TModelDef &source = *Definition;
    log.clear();
    const TDataType *defaultType = static_cast<const TDataType *>(target.DataTypes.FindById(target.DefaultTypeId));
    // A definition whose default type is missing would leave types
    // unconverted, naming types of the old database.
    if (!defaultType && target.DataTypes.Count() > 0)
        defaultType = target.DataTypes.GetType(0);
    TConversion c{*this, source, target, defaultType, {}};
    if (TCustomList_Sady *overrides = Settings().CustomDefinitions())
        c.userMaps.ReadLines(overrides->ConversionMapLines);

    log << QStringLiteral("Převedl jsem slovník");
    for (TObject *o : DictTypes)
        convertType(c, *static_cast<TDictType *>(o));
    log << QStringLiteral("Převedl jsem atributy");
    for (TObject *o : Attributes)
        if (auto *a = static_cast<TAttribute *>(o); a->DICTTYPEID == 0)
            convertType(c, *a);
    log << QStringLiteral("Převedl entity");
    for (TObject *o : Entities) {
        auto *e = static_cast<TEntity *>(o);
        e->TABLENAME = target.MakeValidTableName(e->TABLENAME);
    }

    const bool defaultSupp = target.GetAtrDefaultSupp();
    const bool checkSupp = target.GetAtrCheckSupp();
    for (TObject *o : DictTypes) {
        auto *d = static_cast<TDictType *>(o);
        if (!defaultSupp)
            d->DEFAULT.clear();
        if (!checkSupp)
            d->CHECK.clear();
    }
    const bool pkNotNull = target.GetPkNotNull();
    const bool notNullSupp = target.GetAtrNotNullSupp();
    for (TObject *o : Attributes) {
        auto *a = static_cast<TAttribute *>(o);
        a->COLNAME = target.MakeValidColumnName(a->COLNAME);
        if (a->PK && pkNotNull)
            a->NOTNULL = true;
        if (!notNullSupp)
            a->NOTNULL = false;
        if (!defaultSupp)
            a->DEFAULT.clear();
        if (!checkSupp)
            a->CHECK.clear();
    }

    const bool descendSupp = target.GetIndexDescendSupp();
    const bool caseSensitive = target.GetIndexCaseSensitive();
    const bool uniqueSupp = target.GetIndexUniqueSupp();
    const bool clusterSupp = target.GetIndexClusterSupp();
    for (TObject *o : Indexes) {
        auto *index = static_cast<TIndex *>(o);
        index->SetName(target.MakeValidIndexName(index->Name()));
        index->DESCENDING = index->DESCENDING && descendSupp;
        index->CASESENSITIVE = index->CASESENSITIVE && caseSensitive;
        index->UNIQUE = index->UNIQUE && uniqueSupp;
        index->CLUSTERED = index->CLUSTERED && clusterSupp;
    }
    const bool itemDescendSupp = target.GetIndexItDescendSupp();
    for (TObject *o : IndexItems) {
        auto *item = static_cast<TIndex_item *>(o);
        item->DESCENDING = item->DESCENDING && itemDescendSupp;
    }

    const bool cardinalitySupp = target.GetCardinalitySupp();
    const bool driSupp = target.GetDRISupp();
    for (TObject *o : Relations) {
        auto *r = static_cast<TRelace *>(o);
        for (quint8 *sw : {&r->LDRIPARUPDRESTRICT, &r->LDRIPARUPDCASCADE, &r->LDRIPARUPDSETNULL,
                           &r->LDRIPARUPDSETDEFAULT, &r->LDRIPARDELRESTRICT, &r->LDRIPARDELCASCADE,
                           &r->LDRIPARDELSETNULL, &r->LDRIPARDELSETDEFAULT, &r->LDRICHILDINSRESTRICT,
                           &r->LDRICHILDUPDRESTRICT})
            *sw = 0;
        if (!cardinalitySupp)
            r->CARDINALITYNVALUE = RelationCode::Many;
        // An action the target cannot declare would be left out of the
        // foreign key while the model still claimed it: the server would
        // then do its own default instead.  The model says so too.
        r->PARENTUPDATEINTEGRITY = supportedAction(target, r->PARENTUPDATEINTEGRITY, "Upd");
        r->PARENTDELETEINTEGRITY = supportedAction(target, r->PARENTDELETEINTEGRITY, "Del");
        if (!driSupp) {
            r->PARENTUPDATEINTEGRITY = r->PARENTDELETEINTEGRITY = r->PARENTINSERTINTEGRITY = 0;
            r->CHILDUPDATEINTEGRITY = r->CHILDDELETEINTEGRITY = r->CHILDINSERTINTEGRITY = 0;
        }
    }
    if (!source.GetIndexStandSupp() || !target.GetIndexStandSupp()) {
        ClearIndexes();
        log << QStringLiteral("Indexy nomohou být převedeny");
    }

    for (int i = TextObjects.Count() - 1; i >= 0; --i) {
        auto *t = static_cast<TTextObject *>(TextObjects.GetBase(i));
        const TTextObjectType *from = nullptr;
        for (TObject *o : source.TextObjectTypes)
            if (static_cast<const TTextObjectType *>(o)->TEXTOBJECTTYPE == t->TYPE) {
                from = static_cast<const TTextObjectType *>(o);
                break;
            }
        const auto *to = from ? static_cast<const TTextObjectType *>(target.TextObjectTypes.FindByNameCI(from->Name()))
                              : nullptr;
        if (to)
            t->TYPE = to->TEXTOBJECTTYPE;
        else
            TextObjects.DeleteItem(i);
    }

    ModelGuid = QUuid::createUuid();
    SecondGuid = QUuid::createUuid();
    log << QStringLiteral("Převod dokončen");
    SetModified(true);
}
