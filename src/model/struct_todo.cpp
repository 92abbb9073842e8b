/*
 * Stores to-do items, text objects and their types through static layout tables, and finds what is
 * attached to a model object. A to-do item names its object by kind and id, not by pointer, so the
 * functions for attached items scan the model's list on each call and keep no index. Counting and
 * fetching use the same test, so valid indexes run from 0 to the count less one; others end in a
 * BRAO_Exception. The default name of a text object type is a small printf-like pattern filled
 * with an id.
 */
#include "struct_todo.h"

#include "model/modelclock.h"
#include "model/modelowner.h"

namespace {

// Index 5 of 3 items gives the range 0..2; an empty list gives 0..-1. Being noreturn, it may stand
// as the last statement of a function that has to return a value.
[[noreturn]] void IndexOutOfRange(int index, int count)
{
    throw BRAO_Exception(QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(count - 1));
}

// Both parts must match. An id of 0 is compared like any other here, unlike in CountForObject.
bool AttachedTo(const TToDoItem &item, int objectKind, qint32 objectId)
{
    return item.PARENTOBJECTTYPE == objectKind && item.PARENTOBJECTID == objectId;
}

} // namespace

// ------------------------------------------------------------ to-do items

TToDoItem::TToDoItem(IModelOwner *model) : TBase2(model)
{
    QDateTime now = ModelClock();
    // Drops the milliseconds, so 12:30:45.678 becomes 12:30:45; the date part stays.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    DATE = QDateTimeToDateTime(now);
}

const TClassLayout &TToDoItem::StaticLayout()
{
    // VARIABLES is the one entry without Assign and without a script name. The two parent fields
    // are read-only for scripts, so a script cannot move an item to another object through them.
    static const TClassLayout layout{
        .ClassName = Key("TToDoItem"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 136,
        .XmlTag = Key("TODOITEM"),
        .Interface = Key("IToDoItem"),
        .Fields = {
            Field(1000, "DATE", FieldOf<&TToDoItem::DATE>()).AsDate().Script("Date").Assign(),
            Field(1001, "TEXT", FieldOf<&TToDoItem::TEXT>()).Script("Text").Assign(),
            Field(1002, "PRIORITY", FieldOf<&TToDoItem::PRIORITY>()).Script("Priority").Assign(),
            Field(1003, "PARENTOBJECTID", FieldOf<&TToDoItem::PARENTOBJECTID>())
                .Script("ParentObjectID", sfReadOnly)
                .Assign(),
            Field(1004, "PARENTOBJECTTYPE", FieldOf<&TToDoItem::PARENTOBJECTTYPE>())
                .StoredAs(ftInt32)
                .Script("ParentObjectType", sfReadOnly)
                .Assign(),
            Field(1005, "OWNER", FieldOf<&TToDoItem::OWNER>()).Script("Owner").Assign(),
            Field(1006, "CATEGORY", FieldOf<&TToDoItem::CATEGORY>()).Script("Category").Assign(),
            Field(1007, "DONE", FieldOf<&TToDoItem::DONE>()).Script("Done").Assign(),
            // The variables travel in the XML element too, as in the binary record.
            Field(1008, "VARIABLES", FieldOf<&TToDoItem::UserVars>()),
        },
        .XmlOrder = {Key("TEXT"), Key("DATE"), Key("PRIORITY"), Key("PARENTOBJECTID"), Key("PARENTOBJECTTYPE"),
                     Key("OWNER"), Key("CATEGORY"), Key("DONE"), Key("VARIABLES")},
        .ScriptOrder = {Key("Text"), Key("Date"), Key("Priority"), Key("ParentObjectID"), Key("ParentObjectType"),
                        Key("Owner"), Key("Category"), Key("Done")},
    };
    return layout;
}

// Uses the same level set as GetUserEditor, so the count given here bounds the indexes accepted
// there.
TVariant TToDoItem::CountUserEditors() { return TVariant(CountUserEditorsOfLevel(UserEditorLevels)); }

TVariant TToDoItem::GetUserEditor(int index) { return ObjectUserEditor(*this, UserEditorLevels, index); }

// ----------------------------------------------------------- text objects

const TClassLayout &TTextObject::StaticLayout()
{
    static const TClassLayout layout{
        .ClassName = Key("TTextObject"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 137,
        .XmlTag = Key("TEXTOBJECT"),
        .Interface = Key("ITextObject"),
        .Fields = {
            Field(1000, "SOURCE", FieldOf<&TTextObject::SOURCE>()).Script("Source").Assign(),
            Field(1001, "ENABLED", FieldOf<&TTextObject::ENABLED>()).Script("Enabled").Assign(),
            Field(1002, "TYPE", FieldOf<&TTextObject::TYPE>()).Script("Type").Assign(),
        },
        .XmlOrder = {Key("TYPE"), Key("ENABLED"), Key("SOURCE")},
        .ScriptOrder = {Key("Type"), Key("Enabled"), Key("Source")},
    };
    return layout;
}

const TClassLayout &TTextObjectType::StaticLayout()
{
    // TEXTOBJECTTYPE names both the element and a field inside it.
    static const TClassLayout layout{
        .ClassName = Key("TTextObjectType"),
        .Parent = &TBase::StaticLayout(),
        .XmlTag = Key("TEXTOBJECTTYPE"),
        // Definitions store their types only as XML.
        .Fields = {
            Field(0, "TEXTOBJECTTYPE", FieldOf<&TTextObjectType::TEXTOBJECTTYPE>()).Script("Type", sfReadOnly).Assign(),
            Field(0, "DEFAULTNAME", FieldOf<&TTextObjectType::DEFAULTNAME>()).Assign(),
        },
    };
    return layout;
}

// Each placeholder gets the same id: "Text%.3d" with 7 gives "Text007". A pattern without a
// placeholder comes back unchanged apart from "%%", so it gives the same name for each id.
QString TTextObjectType::FormatDefaultName(qint32 id) const
{
    const QString &p = DEFAULTNAME;
    QString result;
    qsizetype i = 0;
    while (i < p.size()) {
        const QChar c = p.at(i);
        if (c != QLatin1Char('%')) {
            result += c;
            ++i;
            continue;
        }
        // Handled before the placeholder scan, which would otherwise reject the second percent
        // sign and leave both in the name.
        if (i + 1 < p.size() && p.at(i + 1) == QLatin1Char('%')) {
            result += c;
            i += 2;
            continue;
        }
        // % [-] [width] [.precision] d
        qsizetype j = i + 1;
        // The scan moves j and leaves i on the percent sign, so a failed match can go back to it.
        const bool left = j < p.size() && p.at(j) == QLatin1Char('-');
        if (left)
            ++j;
        // A precision of -1 means none was given; it is below the length of any number, so no
        // zeros are added.
        int width = 0, precision = -1;
        // The limit keeps the multiplication from overflowing. At most 9999 is reached: in
        // "%12345d" the scan stops at the 5, which is not a d, and the text stays as written.
        while (j < p.size() && p.at(j).isDigit() && width < 1000)
            width = width * 10 + p.at(j++).digitValue();
        if (j < p.size() && p.at(j) == QLatin1Char('.')) {
            precision = 0;
            ++j;
            while (j < p.size() && p.at(j).isDigit() && precision < 1000)
                precision = precision * 10 + p.at(j++).digitValue();
        }
        // Copies just the percent sign and goes on behind it, so "%s" and a percent sign at the
        // end survive, and a later placeholder is still filled.
        if (j >= p.size() || p.at(j).toLower() != QLatin1Char('d')) {
            result += c;  // not an integer placeholder: stays as written
            ++i;
            continue;
        }
        // Widened to 64 bits first, because the lowest 32-bit value has no positive counterpart in
        // 32 bits.
        QString number = QString::number(qAbs(qint64(id)));
        // Zeros are added before the sign and spaces after it: "%6.3d" with -7 goes from "007" to
        // "-007" and then to two spaces and "-007".
        if (number.size() < precision)
            number = QString(precision - number.size(), QLatin1Char('0')) + number;
        if (id < 0)
            number.prepend(QLatin1Char('-'));
        if (number.size() < width) {
            const QString pad(width - number.size(), QLatin1Char(' '));
            number = left ? number + pad : pad + number;
        }
        result += number;
        i = j + 1;
    }
    return result;
}

// ------------------------------------------------------- attached objects

int CountObjectToDoItems(const TBase &object, int objectKind)
{
    // An object without a model, or a model without a to-do list, counts as having no items.
    const TList_ToDo *list = object.Model ? object.Model->ToDoList() : nullptr;
    if (!list)
        return 0;
    int n = 0;
    for (const TToDoItem *o : *list)
        if (AttachedTo(*o, objectKind, object.ID()))
            ++n;
    return n;
}

TVariant ObjectToDoItem(const TBase &object, int objectKind, int index)
{
    const TList_ToDo *list = object.Model ? object.Model->ToDoList() : nullptr;
    int n = 0;
    if (list) {
        for (TToDoItem *item : *list) {
            if (!AttachedTo(*item, objectKind, object.ID()))
                continue;
            // The index counts matching items, not list positions: if the second and third items
            // of the list match, index 1 gives the third. A negative index equals no n and falls
            // through to the exception.
            if (n == index)
                return TBRAO::GetDispatch(item);
            ++n;
        }
    }
    // The count is needed just for the message, so the second scan is paid for only on failure.
    IndexOutOfRange(index, CountObjectToDoItems(object, objectKind));
}

TVariant ObjectUserEditor(const TBase &object, quint32 levelSet, int index)
{
    const int count = object.CountUserEditorsOfLevel(levelSet);
    // The editor is asked for only with an index in range; a null result from the lookup ends in
    // the same exception.
    TBase *editor = index >= 0 && index < count ? object.GetUserEditorOfLevel(levelSet, index) : nullptr;
    if (!editor)
        IndexOutOfRange(index, count);
    return TBRAO::GetDispatch(editor);
}

// ------------------------------------------------------------------ lists

TBase *TList_ToDo::NewItem(IModelOwner *model) const { return new TToDoItem(model); }
bool TList_ToDo::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TToDoItem>(); }

int TList_ToDo::CountForObject(int objectType, qint32 objectId) const
{
    int n = 0;
    for (const TToDoItem *item : *this) {
        // An objectId of 0 stands for any object of the given type.
        if (item->PARENTOBJECTTYPE == objectType && (objectId == 0 || item->PARENTOBJECTID == objectId))
            ++n;
    }
    return n;
}

TBase *TList_TextObjects::NewItem(IModelOwner *model) const { return new TTextObject(model); }
bool TList_TextObjects::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TTextObject>(); }

int TList_TextObjects::CountEnabled(qint32 typeId) const
{
    int n = 0;
    for (const TTextObject *t : *this) {
        // Disabled objects are left out whatever the type; a typeId of 0 accepts each type.
        if (t->ENABLED && (typeId == 0 || t->TYPE == typeId))
            ++n;
    }
    return n;
}

TBase *TList_TextObjectTypes::NewItem(IModelOwner *model) const { return new TTextObjectType(model); }
bool TList_TextObjectTypes::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TTextObjectType>(); }
