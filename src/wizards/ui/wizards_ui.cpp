/*
 * Opens the reverse-engineering wizards as modal dialogs. A form lives on the stack and exec()
 * returns only once it is closed, so the form and the fields it holds are gone when the function
 * returns.
 */
#include "wizards/ui/wizards_ui.h"

#include "wizards/ui/RevAdoForm.h"
#include "wizards/ui/RevInterbForm.h"
#include "wizards/ui/RevMSSQLForm.h"
#include "wizards/ui/RevParadoxForm.h"

void ShowRevNatInterb(QWidget *owner)
{
    Tf_revNatInterb form(owner);
    form.exec();
}

void ShowRevBdeInterb(QWidget *owner)
{
    // The same form class serves both Interbase entries; only this flag tells them apart.
    Tf_revNatInterb form(owner, true);
    form.exec();
}

void ShowRevParadox(QWidget *owner)
{
    TfRevBde form(owner);
    form.exec();
}

void ShowRevNatMSSQL(QWidget *owner)
{
    Tf_revMSSQL form(owner, TMssqlKind::Native);
    form.exec();
}

void ShowRevOdbcMSSQL(QWidget *owner)
{
    Tf_revMSSQL form(owner, TMssqlKind::Odbc);
    form.exec();
}

void ShowRevAdoMSSQL(QWidget *owner)
{
    Tf_revMSSQL form(owner, TMssqlKind::Ado);
    form.exec();
}

void ShowRevAdo(QWidget *owner)
{
    Tf_RevAdo form(owner);
    form.exec();
}
