#pragma once
// The rules of the relation editor that do not need its window: how the
// action lists, the ten generation lists, the cardinality box and the
// parent-key list map to the relation's codes, and the validation lines of
// its OK.  The dialog itself is still to come; these are what it builds on.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class TModel;
class TRelace;

namespace relationrules {

// The parent's update and delete lists: "None", "Restrict", "Cascade",
// "Set Null", "Set Default".
QStringList ParentActionItems();
// The child's insert and update lists: "None", "Restrict".
QStringList ChildActionItems();
// The list position of a stored code; nullopt (no selection) for a code the
// list does not have.
std::optional<int> ParentActionIndex(quint8 code);
std::optional<int> ChildActionIndex(quint8 code);
// The code of a list position; nullopt (keep the stored value) for no
// selection or a position outside the list.
std::optional<quint8> ParentActionCode(int index);
std::optional<quint8> ChildActionCode(int index);

// One of the ten generation lists, in the order of the relation's fields.
struct TGenerationList
{
    quint8 TRelace::*Field;
    const char *SupportFlag;  // the definition's switch that enables the list
    bool TModel::*ModelDefault;  // the model's setting: true declarative
};
const std::array<TGenerationList, 10> &GenerationLists();
// The list's items: the first names the model's default.
QStringList GenerationItems(const TModel &model, const TGenerationList &list);
bool GenerationListEnabled(const TModel &model, const TGenerationList &list);

// The cardinality box: "N" for a negative value, else the number.
QString CardinalityText(qint32 value);
// The stored value of a text: its integer, -1 when it is none.
qint32 CardinalityValue(const QString &text);
// The problem line of a text; empty when the text is accepted (a
// non-negative integer, or one letter or "*").
QString CardinalityProblem(const QString &text);
// The label before the box: parent and child partiality as "1"/"0".
QString CardinalityLabel(quint8 parentPartiality, quint8 childPartiality);

// One entry of the parent-key list.
struct TParentKeyEntry
{
    QString Text;
    quint8 KeyType = 0;
    qint32 Id = 0;
};
// "Primary key", the parent's unique attributes ("%s( %s )" of the unique
// constraint and the name when the constraint is named), then its
// alternate keys, in model order.
std::vector<TParentKeyEntry> ParentKeyEntries(const TModel &model, qint32 parentEntityId);
// The entry that the relation's KEYTYPE and ATTRIBUTEKEYID select (0, the
// primary key, when none matches).
int ParentKeyIndex(const std::vector<TParentKeyEntry> &entries, quint8 keyType, qint32 id);

// The migrated key pairs of the grid: parent attribute name and the child
// attribute's full role name; none for an informational kind.
std::vector<std::pair<QString, QString>> KeyPairs(const TModel &model, const TRelace &relation, quint8 kind);

// The validation lines of OK for the relation as stored from the controls
// and the cardinality text.
QStringList ValidationLines(const TModel &model, const TRelace &relation, const QString &cardinalityText);

} // namespace relationrules
