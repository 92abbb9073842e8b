#pragma once
// The rules of the to-do list windows, without a window: which items a
// list opened on an object shows, how an item's object and date read, how
// the columns sort, the remembered owners and categories, and the clean-up
// by age.  The windows (ui/todo.h) put these into their controls.

#include "model/datetime.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TModel;
class TToDoItem;

// The object kinds of to-do items (the shared caption table).
enum TToDoKind { tkUnassigned = 0, tkModel = 1, tkEntity = 2, tkDictionary = 3, tkDictType = 4, tkRelation = 5,
                 tkTextObjects = 6, tkUsers = 7, tkRoles = 8 };

// The filters of the list: "Objekt", "Všechny", "Kategorie", "Závislé".
enum TToDoFilter { tfObject = 0, tfAll = 1, tfCategory = 2, tfDependent = 3 };

// Whether the item shows in a list opened on the object (kind, ID) with
// the filter.
bool ToDoMatchesFilter(const TModel &model, const TToDoItem &item, int filter, int kind, qint32 objectId);

// "%s-%s" of the object's name and the kind's caption for an item attached
// to an entity or relation that exists; otherwise the caption alone.
QString ToDoObjectText(const TModel &model, const TToDoItem &item);

// "Dnes", "Včera" or the short date.
QString ToDoDateText(TDateTime date, QDate today);

// The list's columns: "Vyřízeno", "Text", "Kategorie", "Majitel", "!",
// "Objekt", "Datum".
QStringList ToDoColumnCaptions();
// Whether a sorts before b in the ascending order of the column: open
// items before done ones, later dates before earlier ones, a higher
// priority after a lower one, other columns by their text.
bool ToDoLessThan(const TModel &model, int column, const TToDoItem &a, const TToDoItem &b);

// Puts a value first in a remembered list of at most 12 (not blank, not
// there yet); the last entries go until fewer than 12 remain.
void RememberToDoValue(QStringList &list, const QString &value);

struct TToDoCleanUp
{
    bool Unassigned = false;  // "Nepřiřazené položky", "Vymazat"
    int UnassignedDays = 10;  // 0: all of them
    bool Done = false;        // "Vyřízené položky", "Vymazat"
    int DoneDays = 10;
};

// Removes, from the last item to the first, the done items and the
// unassigned items at least as old as their group's day count (0: all).
// The model is marked changed when one went.  Returns how many went.
int CleanToDoItems(TModel &model, const TToDoCleanUp &options, QDate today);
