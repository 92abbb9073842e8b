#pragma once
// TfRevBde: the Paradox wizard's form over TRevParadox.  The directories to
// search, the table files found in them with their marks, the switches and
// the run.

#include "wizards/RevParadox.h"

#include "editors/ui/form_predek.h"

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QToolButton;

class TfRevBde : public TForm_predek
{
    Q_OBJECT
public:
    explicit TfRevBde(QWidget *owner);

    TRevParadox Wizard;

    QToolButton *b_add = nullptr, *b_synchronize = nullptr, *sb_start = nullptr, *sb_help = nullptr;
    QPlainTextEdit *m_paths = nullptr;
    QListWidget *chl_soubory = nullptr;
    QCheckBox *ch_indexy = nullptr, *ch_uzavrit = nullptr, *ch_cestydostorage = nullptr;

    TModel *LastModel = nullptr;

    // The directory of a chosen file, as the list of directories takes it.
    static QString DirectoryOf(const QString &file);

public slots:
    void b_addClick();
    void Synchronize();
    void sb_startClick();

protected:
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;
};
