#pragma once
// A small data-flow model: the top diagram with a terminator, four
// processes (the first decomposed), three stores (one on an entity, one on
// a deleted entity, one without), and the first process's decomposition
// with one elementary sub-process and copies of the terminator, the first
// store and the second process.  The flows exercise copies of flows,
// copies of stores and copies of processes.

#include "document/model.h"
#include "model/structDFD.h"
#include "model/struct_entity.h"

struct TDataFlowFixture
{
    TTerminator *Customer = nullptr, *CustomerCopy = nullptr;
    TProcess *Order = nullptr, *Ship = nullptr, *Invoice = nullptr, *Claim = nullptr;
    TProcess *Check = nullptr;      // in Order's decomposition
    TProcess *ShipCopy = nullptr;   // Ship drawn in Order's decomposition
    TDataStore *Orders = nullptr, *Stock = nullptr, *Archive = nullptr;
    TDataStore *OrdersCopy = nullptr;
    TDataFlow *Request = nullptr, *RequestCopy = nullptr;  // Customer -> Order, copy -> Check
    TDataFlow *Loose = nullptr, *LooseCopy = nullptr;      // nothing -> Ship, copy Customer -> Ship
    TDataFlow *ToDecomposed = nullptr;                     // Ship -> Order, no copy

    TDataFlowFixture(TModel &m, qint32 entityId)
    {
        auto process = [&m](const char *name, qint32 level, bool lowest, qint32 number) {
            TProcess *p = m.Processes.AddNewItem();
            p->SetName(QString::fromUtf8(name));
            p->ProcessId = level;
            p->LowestLevel = lowest;
            p->ProcessNo = number;
            return p;
        };
        auto store = [&m](const char *name, qint32 level, qint32 entity) {
            TDataStore *s = m.DataStores.AddNewItem();
            s->SetName(QString::fromUtf8(name));
            s->ProcessId = level;
            s->EntityId = entity;
            return s;
        };
        auto flow = [&m](const char *name, quint8 fromKind, const TBase *from, quint8 toKind, const TBase *to) {
            TDataFlow *f = m.DataFlows.AddNewItem();
            f->SetName(QString::fromUtf8(name));
            f->FromObjType = fromKind;
            f->FromId = from ? from->ID() : 0;
            f->ToObjType = toKind;
            f->ToId = to ? to->ID() : 0;
            return f;
        };
        Customer = m.Terminators.AddNewItem();
        Customer->SetName(QStringLiteral("Zákazník"));
        Order = process("Objednávka", 0, false, 5);
        Ship = process("Expedice", 0, true, 2);
        Invoice = process("Fakturace", 0, true, 9);
        Claim = process("Reklamace", 0, true, 9);
        Orders = store("Objednávky", 0, entityId);
        Stock = store("Sklad", 0, 999);
        Archive = store("Archiv", 0, 0);

        const qint32 inner = Order->ID();
        Check = process("Kontrola", inner, true, 1);
        ShipCopy = process("", inner, true, 0);
        ShipCopy->ParentId = Ship->ID();
        CustomerCopy = m.Terminators.AddNewItem();
        CustomerCopy->ProcessId = inner;
        CustomerCopy->ParentId = Customer->ID();
        OrdersCopy = store("", inner, 0);
        OrdersCopy->ParentId = Orders->ID();

        Request = flow("požadavek", dkTerminator, Customer, dkProcess, Order);
        RequestCopy = flow("", dkTerminator, CustomerCopy, dkProcess, Check);
        RequestCopy->ParentId = Request->ID();
        RequestCopy->ProcessId = inner;
        // Order writes Orders; Ship reads it through the copy and writes it
        // twice; Check (an original in the decomposition) reads the copy;
        // a read of Stock by the copy of Ship does not count for Ship.
        flow("zápis", dkProcess, Order, dkDataStore, Orders);
        flow("čtení", dkDataStore, OrdersCopy, dkProcess, Ship);
        flow("zápis 1", dkProcess, Ship, dkDataStore, Orders);
        flow("zápis 2", dkProcess, Ship, dkDataStore, Orders);
        flow("kontrola", dkDataStore, OrdersCopy, dkProcess, Check)->ProcessId = inner;
        flow("sklad", dkDataStore, Stock, dkProcess, ShipCopy)->ProcessId = inner;
        Loose = flow("volný", dkNone, nullptr, dkProcess, Ship);
        LooseCopy = flow("", dkTerminator, Customer, dkProcess, Ship);
        LooseCopy->ParentId = Loose->ID();
        ToDecomposed = flow("předání", dkProcess, Ship, dkProcess, Order);
        for (TProcess *p : m.Processes)
            p->ProcessNoText = m.Processes.GetProcessNumber(p->ID());
        m.SetModified(false);
    }
};
