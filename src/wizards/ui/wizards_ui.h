#pragma once
// The main window's entries into the per-database wizards: each creates its
// form with the window as owner, shows it modally and releases it.

class QWidget;

void ShowRevNatInterb(QWidget *owner);
void ShowRevBdeInterb(QWidget *owner);
void ShowRevParadox(QWidget *owner);
void ShowRevNatMSSQL(QWidget *owner);
void ShowRevOdbcMSSQL(QWidget *owner);
void ShowRevAdoMSSQL(QWidget *owner);
void ShowRevAdo(QWidget *owner);
