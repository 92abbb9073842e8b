#pragma once
// The transfer of a model to another target database: a converted copy
// bound to the target definition, with the parts the user leaves behind
// taken out.  The source model is not touched.

#include <QList>
#include <QStringList>

#include <memory>

class TModel;
class TModelDef;

// What travels with the copy; each switch off takes that part out.
struct TTransferOptions
{
    bool ReferentialIntegrity = true; // "Referenční integritu"
    bool Triggers = true;             // "Triggery": the entities' trigger texts
    bool Indexes = true;              // "Indexy"
    bool EntityStorage = true;        // "Storage entit"
    bool UserTriggers = true;         // "Uživatelské triggry"
    bool Procedures = true;           // "Uložené procedury"
    bool Views = true;                // "Pohledy"
    bool IndexStorage = true;         // "Storage indexů"
};

// The definitions a model can go to: every enabled one (the user's
// override decides first) other than the model's own, sorted by name.
QList<TModelDef *> TransferTargets(const TModel &source);

// The converted copy, in the source's list of open models, marked changed
// and without a file name.  log: the conversion's lines, then one line for
// each part taken out.  The same database as the source's raises
// EBrindleError ("Nemohu převádět na stejnou platformu"), and so does a
// conversion failure; the source stays as it was either way.
std::unique_ptr<TModel> TransferModel(const TModel &source, TModelDef &target, const TTransferOptions &options,
                                      QStringList &log);
