/*
 * Walks the lists of a model in one fixed sequence and turns each object into text. Entities carry
 * their attributes, indexes and alternate keys as indented lines below them, while relations,
 * triggers, users, roles and permissions follow as lists of their own. Links between objects are
 * stored as ids but printed as names through NameOf, so two models whose ids differ can still give
 * equal lines. Optional facts add text only when they are set. Order within a list is kept, so the
 * same objects built in another order give a different dump.
 */
#pragma once
// A model as lines of plain facts, one object a line with the fields the
// wizards set, for comparing a built model with the one a test expects.

#include "document/model.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/struct_users.h"

#include <QStringList>

namespace dump {

// The result carries its own leading space and is empty when there are no lines, so callers append
// it without a check. Lines a and b give " vars[a;b]".
inline QString Vars(TListVars &vars)
{
    QStringList lines = vars.GetLines();
    return lines.isEmpty() ? QString() : QStringLiteral(" vars[") + lines.join(u';') + u']';
}

// An id that no object of the list has prints as "-", so a link that is unset or leads nowhere
// stays visible in the dump.
inline QString NameOf(const TListCleared &list, qint32 id)
{
    const TBase *b = list.FindById(id);
    return b ? b->Name() : QStringLiteral("-");
}

} // namespace dump

inline QStringList DumpModel(TModel &m)
{
    using namespace dump;
    QStringList out;
    for (const QString &line : m.SCRIPTBEFORE)
        out << QStringLiteral("before: ") + line;
    for (TDictType *d : m.DictTypes)
        out << QStringLiteral("dict %1 type=%2 len=%3 dec=%4%5").arg(d->DICTNAME).arg(d->DATATYPEID).arg(d->LENGTH).arg(d->DECIMAL).arg(Vars(d->UserVars));
    for (TEntity *e : m.Entities) {
        // The last call fills four markers in one pass, so a percent sign and digit inside the
        // constraint name or description is not taken for a marker.
        out << QStringLiteral("entity %1 at %2,%3 pk=%4%5%6%7")
                   .arg(e->TABLENAME)
                   .arg(e->POSITION.x())
                   .arg(e->POSITION.y())
                   .arg(e->PKCONSTRAINT, e->DEPENDENT ? QStringLiteral(" dependent") : QString(),
                        e->DESCRIPTION.isEmpty() ? QString() : QStringLiteral(" [") + e->DESCRIPTION.join(u'|') + u']', Vars(e->UserVars));
        for (const QString &line : e->USERTRIGGER)
            out << QStringLiteral("  others: ") + line;
        for (TAttribute *a : m.Attributes.EntityAttributes(e->ID())) {
            QString fk;
            // An ATTRFKID of 0 counts as no link. Otherwise the relation comes first and the
            // parent's attribute second, as in "fk=fk_orders_customer.id".
            if (a->ATTRFKID != 0)
                fk = QStringLiteral(" fk=%1.%2").arg(NameOf(m.Relations, a->RELATIONFKID), NameOf(m.Attributes, a->ATTRFKID));
            // The nine strings of the last call fill %7 to %15. Each is either empty or begins
            // with its own space, which is why those markers stand without gaps.
            out << QStringLiteral("  %1 (%2) type=%3 dict=%4 len=%5 dec=%6%7%8%9%10%11%12%13%14%15")
                       .arg(a->Name(), a->COLNAME)
                       .arg(a->DATATYPEID)
                       .arg(NameOf(m.DictTypes, a->DICTTYPEID))
                       .arg(a->LENGTH)
                       .arg(a->DECIMAL)
                       .arg(a->NOTNULL ? QStringLiteral(" notnull") : QString(), a->PK ? QStringLiteral(" pk") : QString(),
                            a->UNIQUE ? QStringLiteral(" unique=") + a->UNIQUECONSTRAINT : QString(),
                            a->DEFAULT.isEmpty() ? QString() : QStringLiteral(" default=") + a->DEFAULT,
                            a->CHECK.isEmpty() ? QString() : QStringLiteral(" check=%1:%2").arg(a->CHECKCONSTRAINT, a->CHECK),
                            a->ROLENAME.isEmpty() ? QString() : QStringLiteral(" role=") + a->ROLENAME, fk,
                            a->DESCRIPTION.isEmpty() ? QString() : QStringLiteral(" [") + a->DESCRIPTION + u']',
                            Vars(a->UserVars));
        }
        for (TIndex *x : m.Indexes.EntityIndexes(e->ID())) {
            // Items are listed in the order ItemsOfIndex returns them, so a change of column order
            // shows up as a difference.
            QStringList items;
            for (TIndex_item *i : m.IndexItems.ItemsOfIndex(x->ID()))
                items << i->Name();
            out << QStringLiteral("  index %1%2%3%4 (%5)")
                       .arg(x->Name(), x->UNIQUE ? QStringLiteral(" unique") : QString(),
                            x->CLUSTERED ? QStringLiteral(" clustered") : QString(),
                            x->DESCENDING ? QStringLiteral(" descending") : QString(), items.join(u','));
        }
        // Alternate keys and their items are flat lists over the whole model, so both are filtered
        // here by the id of their owner.
        for (TAlterKey *k : m.AlterKeys) {
            if (k->ENTITYID != e->ID())
                continue;
            QStringList items;
            for (TAlterKeyItem *i : m.AlterKeyItems)
                if (i->ALTERKEYID == k->ID())
                    items << i->Name();
            out << QStringLiteral("  key %1 (%2)").arg(k->ALTERKEYNAME, items.join(u','));
        }
    }
    // With ATTRIBUTEKEYID 0 only the key type is printed, as in "key=0". Otherwise KEYTYPE decides
    // where the id is looked up: 2 means the alternate keys, any other value the attributes.
    for (TRelace *r : m.Relations)
        out << QStringLiteral("relation %1 %2 -> %3 type=%4 key=%5%6 update=%7 delete=%8")
                   .arg(r->FKCONSTRAINT, NameOf(m.Entities, r->PARENTENTITYID), NameOf(m.Entities, r->CHILDENTITYID))
                   .arg(r->TYPE)
                   .arg(r->KEYTYPE)
                   .arg(r->ATTRIBUTEKEYID ? QStringLiteral(":") + (r->KEYTYPE == 2 ? NameOf(m.AlterKeys, r->ATTRIBUTEKEYID)
                                                                     : NameOf(m.Attributes, r->ATTRIBUTEKEYID))
                                          : QString())
                   .arg(r->PARENTUPDATEINTEGRITY)
                   .arg(r->PARENTDELETEINTEGRITY);
    // A TYPE other than 0 or 1 prints as a view. The source lines are joined with " | " so that a
    // body of many lines stays one line of the dump.
    for (TTrigger *t : m.Triggers)
        out << QStringLiteral("%1 %2%3: %4")
                   .arg(t->TYPE == 0 ? QStringLiteral("trigger") : t->TYPE == 1 ? QStringLiteral("procedure") : QStringLiteral("view"),
                        t->Name(), t->ENTITYID ? QStringLiteral(" on ") + NameOf(m.Entities, t->ENTITYID) : QString(),
                        t->SOURCE.join(QStringLiteral(" | ")));
    for (TUser *u : m.DbUsers)
        out << QStringLiteral("user %1").arg(u->USERNAME);
    for (TUserRole *r : m.UserRoles)
        out << QStringLiteral("role %1").arg(r->USERROLENAME);
    for (TUserRoleUser *ru : m.UserRoleUsers)
        out << QStringLiteral("member %1 of %2").arg(NameOf(m.DbUsers, ru->USERID), NameOf(m.UserRoles, ru->ROLEID));
    for (TUserPermiss *p : m.UserPermissions) {
        QStringList rights;
        // The table fixes the order of the words whatever the flags are: INSERT and SELECT
        // together give "select,insert". With no flag set the line ends after the colon.
        const std::pair<bool, const char *> all[] = {{p->SELECT, "select"}, {p->INSERT, "insert"}, {p->UPDATE, "update"},
                                                     {p->DELETE, "delete"}, {p->EXECUTE, "execute"}, {p->DRI, "references"}};
        for (const auto &[on, name] : all)
            if (on)
                rights << QString::fromLatin1(name);
        // OWNERTYPE picks both the word and the list OWNERID is looked up in. The two choices must
        // agree, or the id would be resolved among the wrong owners.
        out << QStringLiteral("permission %1 of %2 %3: %4")
                   .arg(p->Name(), p->OWNERTYPE == TUserPermiss::owUser ? QStringLiteral("user") : QStringLiteral("role"),
                        p->OWNERTYPE == TUserPermiss::owUser ? NameOf(m.DbUsers, p->OWNERID) : NameOf(m.UserRoles, p->OWNERID),
                        rights.join(u','));
    }
    return out;
}
