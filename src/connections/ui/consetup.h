#pragma once
// The connection setup dialogs: a frame with OK, Cancel and "Použít" whose
// client area each kind fills.  Changes reach the working parameter list
// only through "Použít" or OK.

#include "connections/connection.h"
#include "connections/reveng_run.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

class Tf_ConSetUp : public QDialog
{
    Q_OBJECT
public:
    Tf_ConSetUp(QWidget *owner, TConnectionParams &working);

    virtual void Prepare(qint32 databaseId) { Q_UNUSED(databaseId); }
    virtual void SaveParams(TConnectionParams &list) { Q_UNUSED(list); }
    virtual void LoadParams(const TConnectionParams &list) { Q_UNUSED(list); }
    // Loads the working list, shows the dialog; true when closed with OK.
    bool Edit(qint32 databaseId);

    QPushButton *BbOk = nullptr, *BbCancel = nullptr, *BbApply = nullptr;

    // Marks a change of a control: "Použít" becomes available.
    void Changed();

protected:
    QVBoxLayout *Panel1 = nullptr;

private:
    void apply();
    TConnectionParams &m_working;
};

// The plain connection string, and with a port for the servers that take one.
class Tf_ConSetUpNat : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpNat(QWidget *owner, TConnectionParams &working, bool withPort = false, bool withFile = false);
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QLineEdit *EdConString = nullptr;
    QCheckBox *ChDefPort = nullptr;
    QSpinBox *EdPort = nullptr;
};

// Firebird: alias from databases.conf, server, file, protocol, and the
// composed string.
class Tf_ConSetUpFB : public Tf_ConSetUp
{
    Q_OBJECT
public:
    Tf_ConSetUpFB(QWidget *owner, TConnectionParams &working, const QString &aliasFile);
    void SaveParams(TConnectionParams &list) override;
    void LoadParams(const TConnectionParams &list) override;

    QComboBox *CbAlias = nullptr;
    QLineEdit *EdServer = nullptr, *EdFileName = nullptr, *EdConString = nullptr;
    QRadioButton *RbTcp = nullptr, *RbNetBeui = nullptr;

private:
    void compose();
    QList<QPair<QString, QString>> m_aliases;
    bool m_composing = true;
};

// The setup dialog of a kind; nullptr for none.
Tf_ConSetUp *CreateSetupDialog(TSetupForm form, QWidget *owner, TConnectionParams &working);
