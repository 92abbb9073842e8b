/*
 * Gives connection kinds that cannot open here their answers: connecting or asking for a query
 * throws a message built from the kind's caption and the component it lacks. DAO queries throw a
 * text of their own, and DBISAM commands return false without throwing.
 */
#include "connections/other_kinds.h"

#include "model/konstanty.h"

QString UnavailableKindMessage(int kind)
{
    QString needs;
    switch (kind) {
    case 2: needs = QStringLiteral("komponenty ODAC s klientem Oracle"); break;
    case 5: needs = QStringLiteral("ADO a poskytovatele OLE DB"); break;
    case 6:
    case 7: needs = QStringLiteral("databázový stroj DAO"); break;
    case 8:
    case 9: needs = QStringLiteral("databázový stroj DBISAM"); break;
    default: break;
    }
    QString text = QStringLiteral("Typ připojení \"%1\" není na této platformě k dispozici").arg(ConnectionKindCaptions().value(kind));
    // A kind outside the switch, such as 3, gets the sentence without the part about what is
    // lacking.
    if (!needs.isEmpty())
        text += QStringLiteral(": chybí %1").arg(needs);
    return text + u'.';
}

void TConUnavailable::Connect() { throw EConnectionError(UnavailableKindMessage(m_kind)); }

std::unique_ptr<TBRAO_Query> TConUnavailable::CreateQuery()
{
    throw BRAO_Exception(UnavailableKindMessage(m_kind));
}

std::unique_ptr<TBRAO_Query> TConDAO::CreateQuery()
{
    throw BRAO_Exception(QStringLiteral("Připojení přes DAO nemá dotazy: skript čte objekty DAO přes Database.Property."));
}

TVariant TConDBISAM::Execute(const QString &, const QString &) { return TVariant(false); }
