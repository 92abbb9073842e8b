#pragma once
// The generic OLE DB wizard ("Nepodporované databáze") without its window:
// login reads the six schema rowsets and closes the connection again, the
// table marks follow the check list, and each run builds a new model for
// definition 180.  Linux has no OLE DB: unless a source is given, a login
// says so.

#include "wizards/RevAdoU2.h"
#include "wizards/wizard_common.h"

#include <functional>
#include <memory>

class TRevAdoSession : public TWizardSession
{
public:
    using TOpener = std::function<std::unique_ptr<IAdoSchemaSource>(const QString &connectionString,
                                                                    const QString &userName, const QString &password)>;
    explicit TRevAdoSession(TOpener opener = {});

    QString ConnectionString;
    QString UserName;
    QString Password;  // for the login only: never stored


    static QString MissingClientMessage();

    // Errors are written into the log and end in the logged-out state; true
    // when the records were read.
    bool Login();
    void Logout();
    // A new model of the marked tables, handed to the program; a failure
    // frees it and goes on to the caller.
    TModel *Run();

    tRevAdo &Reader() { return m_reader; }

private:

    TOpener m_open;
    tRevAdo m_reader;
};
