#pragma once
// The setup dialogs of the two ODBC kinds and the data-source
// administrator they open.  Debian has no graphical ODBC administrator, so
// "Správce zdrojů dat ODBC" opens the program's own small one
// (Tf_OdbcAdmin): it lists the drivers and the sources and adds, changes or
// removes the user's own sources.  A program named by the environment
// variable BRINDLE_ODBC_ADMINISTRATOR runs instead, as a process of its own.

#include "connections/odbc_admin.h"
#include "connections/ui/consetup.h"

#include <memory>

class QHBoxLayout;
class QListWidget;
class QTableWidget;
class QTreeWidget;

// Runs a program and waits for it, the form disabled meanwhile while the
// interface keeps drawing.  The program and its arguments go to the system
// as a list: no shell reads them.
class TCommandLineExecuter
{
public:
    explicit TCommandLineExecuter(QWidget *form) : m_form(form) {}
    // False when the program could not be started or did not end normally.
    bool Execute(const QString &program, const QStringList &arguments);

private:
    QWidget *m_form;
};

// Kind 3: the data source chosen from the list.
class Tf_ConSetUpOdbc : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpOdbc(QWidget *owner, TConnectionParams &working);
    ~Tf_ConSetUpOdbc() override;
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QComboBox *CbDSN = nullptr;
    QPushButton *SbODBC = nullptr;
    // Why the list is empty when the ODBC libraries could not be loaded.
    QString LoadError;

    // Runs the administrator and fills the list again, keeping the chosen
    // name when it is still there.
    void SbODBCClick();

protected:
    QHBoxLayout *m_row = nullptr;

private:
    void fillSources();
    // The stored name that the driver manager does not list.
    QString m_unlisted;
    std::unique_ptr<TOdbcLibraryUse> m_library;
    std::unique_ptr<TOdbcEnv> OdbcEnv1;
};

// Kind 4: the data source and the ODBC version.
class Tf_ConSetUpOdbcMw : public Tf_ConSetUpOdbc
{
    Q_OBJECT
public:
    Tf_ConSetUpOdbcMw(QWidget *owner, TConnectionParams &working);
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QComboBox *CbVerze = nullptr;
};

// One user source: name, driver, description and further keywords.
class Tf_OdbcSourceEdit : public QDialog
{
    Q_OBJECT
public:
    Tf_OdbcSourceEdit(QWidget *owner, const QList<TOdbcDriver> &drivers, const TOdbcUserSource &source);
    TOdbcUserSource Source() const;

    QLineEdit *EdName = nullptr, *EdDescription = nullptr;
    QComboBox *CbDriver = nullptr;
    QTableWidget *TbKeywords = nullptr;
    QPushButton *BbOk = nullptr;
    // Adds an empty keyword row.
    void AddKeywordRow(const QString &key = QString(), const QString &value = QString());
};

// The data-source administrator.
class Tf_OdbcAdmin : public QDialog
{
    Q_OBJECT
public:
    explicit Tf_OdbcAdmin(QWidget *owner);

    QTreeWidget *TvUserSources = nullptr, *TvSystemSources = nullptr, *TvDrivers = nullptr;
    QPushButton *SbAdd = nullptr, *SbEdit = nullptr, *SbRemove = nullptr;
    QLabel *LaFile = nullptr;

    // Reads the drivers and the sources again.
    void Refresh();
    // The edit form, then the write; false when cancelled or refused (the
    // reason was shown).
    bool AddSource();
    bool EditSource(const QString &name);
    bool RemoveSource(const QString &name);

private:
    bool edit(const TOdbcUserSource &source, const QString &previousName);
    QList<TOdbcDriver> m_drivers;
};
