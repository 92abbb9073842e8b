#pragma once
// The kinds whose engines exist only on the other platform: Oracle through
// ODAC (kind 2), ADO (kind 5), DAO 3.5 and 3.6 (kinds 6 and 7) and DBISAM
// local and remote (kinds 8 and 9).  Each is a connection of the kinds
// table whose connect raises one clear error naming the kind, so that an
// alias or a script that asks for one learns why nothing opens; their setup
// dialogs still keep the parameters.  What can be built without the engine
// (the DBISAM command language and password prompt) is in dbisam_query.h.

#include "connections/connection.h"

// "Typ připojení "<caption>" není na této platformě k dispozici (...)".
QString UnavailableKindMessage(int kind);

class TConUnavailable : public TConnection
{
public:
    TConUnavailable(TBRAO_Connection &owner, int kind) : TConnection(owner), m_kind(kind) {}
    void Connect() override;
    void Disconnect() override {}
    std::unique_ptr<TBRAO_Query> CreateQuery() override;

protected:
    int m_kind;
};

class TConODAC : public TConUnavailable
{
public:
    explicit TConODAC(TBRAO_Connection &owner) : TConUnavailable(owner, 2) {}
};

class TConAdo : public TConUnavailable
{
public:
    explicit TConAdo(TBRAO_Connection &owner) : TConUnavailable(owner, 5) {}
};

// DAO offers no queries: its scripts walk the DAO objects instead.
class TConDAO : public TConUnavailable
{
public:
    using TConUnavailable::TConUnavailable;
    std::unique_ptr<TBRAO_Query> CreateQuery() override;
};

class TConDAO35 : public TConDAO
{
public:
    explicit TConDAO35(TBRAO_Connection &owner) : TConDAO(owner, 6) {}
};

class TConDAO36 : public TConDAO
{
public:
    explicit TConDAO36(TBRAO_Connection &owner) : TConDAO(owner, 7) {}
};

// DBISAM answers every command with false.
class TConDBISAM : public TConUnavailable
{
public:
    explicit TConDBISAM(TBRAO_Connection &owner, int kind = 8) : TConUnavailable(owner, kind) {}
    TVariant Execute(const QString &upperCommand, const QString &argument) override;
};

class TConDBISAMR : public TConDBISAM
{
public:
    explicit TConDBISAMR(TBRAO_Connection &owner) : TConDBISAM(owner, 9) {}
};
