/*
 * Decides which to-do items a list shows, how they read and sort, and which of them a clean-up
 * removes. The functions keep no state except one collator: the model, the filter and the current
 * day come in as arguments. Objects are looked up by kind and ID at each call, so an item whose
 * entity or relation has been deleted still gets a text and a place in the order.
 */
#include "shell/todolist.h"

#include "document/model.h"
#include "document/model_edit.h"
#include "model/konstanty.h"
#include "model/modelclock.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_todo.h"

#include <QCollator>

namespace {

QString kindCaption(int kind)
{
    return ObjectKindCaptions().value(kind);
}

// Whole days of a stored date (its fraction is the time of day).
qint64 dayNumber(TDateTime value)
{
    QDate date;
    QTime time;
    // A date that cannot be decoded becomes day 0, which makes the item millions of days old for
    // the clean-up.
    if (!DecodeDateTime(value, date, time))
        return 0;
    return date.toJulianDay();
}

} // namespace

bool ToDoMatchesFilter(const TModel &model, const TToDoItem &item, int filter, int kind, qint32 objectId)
{
    // Three filters are answered at once and an unknown one shows nothing. Only the dependent
    // filter goes on to the second switch, where the rule depends on the kind of the opened
    // object.
    switch (filter) {
    case tfObject: return item.PARENTOBJECTTYPE == kind && item.PARENTOBJECTID == objectId;
    case tfAll: return true;
    case tfCategory: return item.PARENTOBJECTTYPE == kind;
    case tfDependent: break;
    default: return false;
    }
    switch (kind) {
    case tkUnassigned: return false;
    case tkModel: return item.PARENTOBJECTTYPE != tkUnassigned;
    case tkEntity:
        if (item.PARENTOBJECTTYPE == tkEntity)
            return item.PARENTOBJECTID == objectId;
        if (item.PARENTOBJECTTYPE == tkRelation) {
            // A relation belongs to both of its ends: an item on a relation between entities 3 and
            // 5 shows in the lists of both. If the relation no longer exists, the item is left
            // out.
            const TRelace *r = model.Relations.FindById(item.PARENTOBJECTID);
            return r && (r->PARENTENTITYID == objectId || r->CHILDENTITYID == objectId);
        }
        return false;
    case tkDictionary: return item.PARENTOBJECTTYPE == tkDictionary || item.PARENTOBJECTTYPE == tkDictType;
    case tkDictType: return item.PARENTOBJECTTYPE == tkDictionary;
    case tkRelation: return item.PARENTOBJECTTYPE == tkRelation && item.PARENTOBJECTID == objectId;
    default: return item.PARENTOBJECTTYPE == kind;
    }
}

QString ToDoObjectText(const TModel &model, const TToDoItem &item)
{
    const QString caption = kindCaption(item.PARENTOBJECTTYPE);
    const TBase *object = nullptr;
    if (item.PARENTOBJECTTYPE == tkEntity)
        object = model.Entities.FindById(item.PARENTOBJECTID);
    else if (item.PARENTOBJECTTYPE == tkRelation)
        object = model.Relations.FindById(item.PARENTOBJECTID);
    // Both texts go in with one call, so a "%1" in the object's name is kept as it is.
    return object ? QStringLiteral("%1-%2").arg(object->Name(), caption) : caption;
}

QString ToDoDateText(TDateTime date, QDate today)
{
    const QDateTime moment = DateTimeToQDateTime(date);
    if (moment.date() == today)
        return QStringLiteral("Dnes");
    if (moment.date() == today.addDays(-1))
        return QStringLiteral("Včera");
    return ShortDateText(moment);
}

QStringList ToDoColumnCaptions()
{
    return {QStringLiteral("Vyřízeno"), QStringLiteral("Text"), QStringLiteral("Kategorie"), QStringLiteral("Majitel"),
            QStringLiteral("!"), QStringLiteral("Objekt"), QStringLiteral("Datum")};
}

// Equal items give false in both directions, which a sort needs from its comparison.
bool ToDoLessThan(const TModel &model, int column, const TToDoItem &a, const TToDoItem &b)
{
    // Made once and reused, since a sort calls this for many pairs. Czech rules put "ch" after
    // "h", which a plain comparison of characters would not.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    switch (column) {
    case 0: return !a.DONE && b.DONE;
    case 1: return collator.compare(a.TEXT.value(0), b.TEXT.value(0)) < 0;
    case 2: return collator.compare(a.CATEGORY, b.CATEGORY) < 0;
    case 3: return collator.compare(a.OWNER, b.OWNER) < 0;
    case 4: return a.PRIORITY < b.PRIORITY;
    case 5: return collator.compare(ToDoObjectText(model, a), ToDoObjectText(model, b)) < 0;
    // Turned round on purpose: the ascending order starts with the latest date.
    case 6: return a.DATE > b.DATE;
    default: return false;
    }
}

void RememberToDoValue(QStringList &list, const QString &value)
{
    // A value already in the list keeps its place and is not moved to the front. Blanks matter
    // only for the empty test; the value is stored untrimmed.
    if (value.trimmed().isEmpty() || list.contains(value))
        return;
    // Makes room before the insertion: a list of 12 or of 15 is cut to 11 and ends with 12.
    while (list.size() >= 12)
        list.removeLast();
    list.prepend(value);
}

int CleanToDoItems(TModel &model, const TToDoCleanUp &options, QDate today)
{
    TModelEdit edit(model);
    const qint64 now = today.toJulianDay();
    int removed = 0;
    for (int i = model.ToDoItems.Count() - 1; i >= 0; --i) {
        const TToDoItem *item = model.ToDoItems.Item(i);
        // Whole days, without the time of day: an item from late yesterday is 1 day old this
        // morning. With a limit of 10, age 10 goes and age 9 stays.
        const qint64 age = now - dayNumber(item->DATE);
        // The two groups are tested separately, so an item that is both done and unassigned goes
        // as soon as either enabled limit is reached.
        const bool remove = (item->DONE && options.Done && age >= options.DoneDays)
                            || (item->PARENTOBJECTTYPE == tkUnassigned && options.Unassigned
                                && age >= options.UnassignedDays);
        if (remove) {
            model.ToDoItems.DeleteItem(i);
            ++removed;
        }
    }
    if (removed > 0)
        edit.Touch();
    edit.Commit();
    return removed;
}
