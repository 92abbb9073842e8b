/*
 * Conversions between what a relation stores and what its editor shows, plus the checks that can
 * refuse an edit. Lists on the screen are handled as positions, and paired functions turn a stored
 * code into a position and back, with nullopt where there is no counterpart. Nothing is kept
 * between calls: the model and the relation come in as const references and are only read.
 * Choosing a parent key takes two steps, since the entries must be built from the model before a
 * stored key can be found among them. Validation returns its messages as lines and leaves showing
 * them to the caller.
 */
#include "editors/relation_rules.h"

#include "document/model.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_relation.h"

namespace relationrules {

namespace {
// List position to code; the parent list is not in code order.
constexpr std::array<quint8, 5> ParentCodes{RelationCode::ActionNone, RelationCode::ActionRestrict,
                                            RelationCode::ActionCascade, RelationCode::ActionSetNull,
                                            RelationCode::ActionSetDefault};
// A code's position here must equal the position of its text in the item lists below. Parent
// position 3 is ActionSetNull here and "Set Null" there; an item inserted in one place only would
// store another action than the one displayed.
constexpr std::array<quint8, 2> ChildCodes{RelationCode::ActionNone, RelationCode::ActionRestrict};

template<size_t N> std::optional<int> indexOf(const std::array<quint8, N> &codes, quint8 code)
{
    for (size_t i = 0; i < N; ++i)
        if (codes[i] == code)
            return int(i);
    return std::nullopt;
}
template<size_t N> std::optional<quint8> codeAt(const std::array<quint8, N> &codes, int index)
{
    // Position -1, the form's "no selection", ends here. The test runs on the signed index, before
    // the cast to size_t would turn -1 into a huge number.
    if (index < 0 || index >= int(N))
        return std::nullopt;
    return codes[size_t(index)];
}
} // namespace

QStringList ParentActionItems()
{
    return {QStringLiteral("None"), QStringLiteral("Restrict"), QStringLiteral("Cascade"), QStringLiteral("Set Null"),
            QStringLiteral("Set Default")};
}
QStringList ChildActionItems() { return {QStringLiteral("None"), QStringLiteral("Restrict")}; }
std::optional<int> ParentActionIndex(quint8 code) { return indexOf(ParentCodes, code); }
std::optional<int> ChildActionIndex(quint8 code) { return indexOf(ChildCodes, code); }
std::optional<quint8> ParentActionCode(int index) { return codeAt(ParentCodes, index); }
std::optional<quint8> ChildActionCode(int index) { return codeAt(ChildCodes, index); }

const std::array<TGenerationList, 10> &GenerationLists()
{
    // Pointers to members let one loop serve all ten fields. The row order is a contract with
    // TRelationForm::Generation, which is filled and read with the same indices: row 4 here,
    // LDRIPARDELRESTRICT, is form position 4.
    static const std::array<TGenerationList, 10> lists{{
        {&TRelace::LDRIPARUPDRESTRICT, "lDriParUpdRestrictSupp", &TModel::LDRIPARUPDRESTRICT},
        {&TRelace::LDRIPARUPDCASCADE, "lDriParUpdCascadeSupp", &TModel::LDRIPARUPDCASCADE},
        {&TRelace::LDRIPARUPDSETNULL, "lDriParUpdSetNullSupp", &TModel::LDRIPARUPDSETNULL},
        {&TRelace::LDRIPARUPDSETDEFAULT, "lDriParUpdSetDefaultSupp", &TModel::LDRIPARUPDSETDEFAULT},
        {&TRelace::LDRIPARDELRESTRICT, "lDriParDelRestrictSupp", &TModel::LDRIPARDELRESTRICT},
        {&TRelace::LDRIPARDELCASCADE, "lDriParDelCascadeSupp", &TModel::LDRIPARDELCASCADE},
        {&TRelace::LDRIPARDELSETNULL, "lDriParDelSetNullSupp", &TModel::LDRIPARDELSETNULL},
        {&TRelace::LDRIPARDELSETDEFAULT, "lDriParDelSetDefaultSupp", &TModel::LDRIPARDELSETDEFAULT},
        {&TRelace::LDRICHILDINSRESTRICT, "lDriChildInsRestrictSupp", &TModel::LDRICHILDINSRESTRICT},
        {&TRelace::LDRICHILDUPDRESTRICT, "lDriChildUpdRestrictSupp", &TModel::LDRICHILDUPDRESTRICT},
    }};
    return lists;
}

QStringList GenerationItems(const TModel &model, const TGenerationList &list)
{
    // The position of an item is also the number kept in the relation's field (0 default, 1
    // declarative, 2 trigger). The session copies it without a code table, so reordering these
    // items would change the meaning of stored relations.
    return {model.*list.ModelDefault ? QStringLiteral("Default (Declarative)") : QStringLiteral("Default (Trigger)"),
            QStringLiteral("Declarative"), QStringLiteral("Trigger")};
}

bool GenerationListEnabled(const TModel &model, const TGenerationList &list)
{
    return model.GetOptionFlag(QString::fromLatin1(list.SupportFlag));
}

QString CardinalityText(qint32 value) { return value < 0 ? QStringLiteral("N") : QString::number(value); }

qint32 CardinalityValue(const QString &text)
{
    bool ok = false;
    // Text that toInt rejects, which includes an empty box and a number too large for an int,
    // becomes Many: " 12 " gives 12 and "N" gives Many. A negative integer passes through
    // unchanged, since refusing it is left to CardinalityProblem.
    const qint32 value = text.trimmed().toInt(&ok);
    return ok ? value : RelationCode::Many;
}

QString CardinalityProblem(const QString &text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    // Text that parses is judged by its sign alone: "7" passes, "-2" gets the message. Only text
    // that does not parse reaches the letter test below, where "N" passes but "12x" and an empty
    // box fail.
    if (ok)
        return value < 0 ? QStringLiteral("V kardinalitě může být pouze kladné číslo") : QString();
    const QString trimmed = text.trimmed();
    if (trimmed.size() == 1) {
        const QChar c = trimmed.at(0);
        if (c == u'*' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return QString();
    }
    return QStringLiteral("V kardinalitě může být pouze kladné číslo nebo písmeno \"N\"");
}

QString CardinalityLabel(quint8 parentPartiality, quint8 childPartiality)
{
    // A mandatory parent with an optional child gives "1 : 0 .. ", and the text of the cardinality
    // box completes it.
    auto digit = [](quint8 p) { return p == RelationCode::Mandatory ? QStringLiteral("1") : QStringLiteral("0"); };
    return digit(parentPartiality) + QStringLiteral(" : ") + digit(childPartiality) + QStringLiteral(" .. ");
}

std::vector<TParentKeyEntry> ParentKeyEntries(const TModel &model, qint32 parentEntityId)
{
    // The primary key is entered unconditionally, so the list is never empty and position 0 has a
    // fixed meaning that ParentKeyIndex depends on.
    std::vector<TParentKeyEntry> entries{{QStringLiteral("Primary key"), RelationCode::PrimaryKey, 0}};
    for (const TAttribute *a : model.Attributes) {
        if (a->ENTITYID != parentEntityId || !a->UNIQUE)
            continue;
        // A constraint of blanks counts as unnamed. With constraint UQ1 on attribute CODE the text
        // is "UQ1( CODE )", without one it is just "CODE".
        const QString text = a->UNIQUECONSTRAINT.trimmed().isEmpty()
                                 ? a->Name()
                                 : QStringLiteral("%1( %2 )").arg(a->UNIQUECONSTRAINT, a->Name());
        entries.push_back({text, RelationCode::UniqueAttribute, a->ID()});
    }
    for (const TAlterKey *k : model.AlterKeys)
        if (k->ENTITYID == parentEntityId)
            entries.push_back({k->Name(), RelationCode::AlternateKey, k->ID()});
    return entries;
}

int ParentKeyIndex(const std::vector<TParentKeyEntry> &entries, quint8 keyType, qint32 id)
{
    if (keyType == RelationCode::PrimaryKey)
        return 0;
    // Type and id must both match, because unique attributes and alternate keys take their ids
    // from different lists. The search starts at 1 since entry 0 is the primary key, handled
    // above.
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].KeyType == keyType && entries[i].Id == id)
            return int(i);
    return 0;
}

std::vector<std::pair<QString, QString>> KeyPairs(const TModel &model, const TRelace &relation, quint8 kind)
{
    std::vector<std::pair<QString, QString>> pairs;
    if (kind == RelationCode::Informational)
        return pairs;
    for (const TAttribute *a : model.Attributes) {
        if (a->ENTITYID != relation.CHILDENTITYID)
            continue;
        // Zero means that this attribute was not migrated by the relation. The single RELATIONFKID
        // is tried first; otherwise position i in RELATIONFKIDS names the relation and the same
        // position in ATTRFKIDS its parent attribute.
        qint32 parentId = 0;
        if (a->RELATIONFKID == relation.ID())
            parentId = a->ATTRFKID;
        else
            for (int i = 0; i < a->RELATIONFKIDS.size(); ++i)
                if (a->RELATIONFKIDS.at(i) == relation.ID())
                    parentId = a->ATTRFKIDS.value(i);
        if (parentId == 0)
            continue;
        // A parent id that no longer resolves drops the pair instead of adding a half-empty row.
        const TBase *parent = model.Attributes.FindById(parentId);
        if (parent)
            pairs.emplace_back(parent->Name(), a->GetFullRoleName());
    }
    return pairs;
}

QStringList ValidationLines(const TModel &model, const TRelace &relation, const QString &cardinalityText)
{
    QStringList lines;
    if (relation.TYPE == RelationCode::Identifying) {
        if (relation.PARENTENTITYID == relation.CHILDENTITYID)
            lines << QStringLiteral("Self relace nemůže být identifikační");
        // The search walks the model's relations once; it never lets other
        // events run in between.
        if (model.HasIdentifyingPath(relation.CHILDENTITYID, relation.PARENTENTITYID, relation.ID()))
            lines << QStringLiteral("Rekurzivní relace");
    }
    // The cardinality is checked for every kind of relation, and its line is added to any found
    // above, so the user sees all problems at once.
    const QString cardinality = CardinalityProblem(cardinalityText);
    if (!cardinality.isEmpty())
        lines << cardinality;
    return lines;
}

} // namespace relationrules
