#pragma once
// The InterBase wizard without its window: login (the whole catalog is read
// and the connection closed again), the table marks, the build switches and
// the runs, each of which makes a new model and hands it to the program.
// The form binds its controls to these members and follows OnStateChange.

#include "wizards/RevInterb.h"
#include "wizards/wizard_common.h"

#include "connections/native.h"

#include <functional>
#include <memory>

class TRevNatInterbSession : public TWizardSession
{
public:
    using TOpener = std::function<std::shared_ptr<INativeSession>(const TNativeLogin &login)>;

    // Opens sessions with the Firebird client library unless told otherwise.
    explicit TRevNatInterbSession(TOpener opener = {});

    // ---- what the form's controls hold
    QString DatabasePath;
    QString UserName;
    QString Password;  // for the login only: never stored
    // The item of "Typ Interbase": 0 "Interbase 4", 1 "Interbase 5",
    // 2 "Interbase 6 SQL 1", 3 "Interbase 6 SQL 3 (zastaralé)".
    int VersionIndex = 0;
    bool LoadTriggers = true, LoadProcedures = true, LoadIndexes = true, LoadCollation = false,
         LoadCharacterSet = false, LoadViews = true, LoadPermissions = false;


    static QStringList VersionItems();
    // The database id a version gives its models: 10, 80, 130, 120.
    static qint32 DatabaseIdOf(quint8 version);
    quint8 GetVersion() const;

    // Reads the catalog; on failure the state goes back to logged out and
    // the error goes on to the caller.  The connection is closed either way.
    void Login();
    void Logout();
    // A new model from the records, handed to the program and returned; a
    // failure frees the model it was building and goes on to the caller.
    // The state is logged in afterwards either way.
    TModel *Run();

    // The tables of the catalog, in its order, with their marks.
    int TableCount() const { return int(m_reader.Relations.size()); }
    QString TableName(int index) const { return m_reader.Relations[size_t(index)].RelationName; }
    bool IsSelected(int index) const { return m_reader.Relations[size_t(index)].Selected; }
    void SetSelected(int index, bool selected) { m_reader.Relations[size_t(index)].Selected = selected; }

    tRevInterb &Reader() { return m_reader; }

private:

    TOpener m_open;
    tRevInterb m_reader;
};
