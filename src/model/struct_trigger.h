#pragma once
// TTrigger: one piece of database code of the model, a trigger of an
// entity, a stored procedure or a view (TYPE 0, 1, 2).  Its source may hold
// name and date macros, expanded when the code generator takes the text.

#include "model/lists_typed.h"
#include "model/struct.h"

class TTrigger : public TBase
{
public:
    enum Kinds : quint8 { tTypeTrig = 0, tTypeProc = 1, tTypeView = 2 };

    explicit TTrigger(IModelOwner *model) : TBase(model) {}
    QString ClassName() const override { return QStringLiteral("TTrigger"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    TOwnerKey ENTITYID = 0;  // the entity a trigger belongs to; 0 none
    QStringList SOURCE;
    bool ENABLED = true;  // generated
    quint8 TYPE = tTypeTrig;

    // The source text (CR LF after every line) with the kind's name macro
    // ("%TRIGGERNAME%", "%PROCEDURENAME%", "%VIEWNAME%") replaced by Name,
    // then the date macros; macros are found without regard to letter case.
    QString GetTriggerSource() const;
    QString GetProcedureSource() const;
    QString GetViewSource() const;
    // "%Date%", "%Time%" and "%Now%", in this order, by the model clock's
    // moment as the locale writes a short date, a time and both.
    static QString ExpandDateMacros(const QString &text);
};
