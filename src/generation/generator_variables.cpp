// The generator variables: fixed names resolved through one hash table
// built once, then member access, then the user variables of the current
// objects up to the database definition.

#include "generator_context_data.h"

#include "compil4_stack.h"
#include "text_append.h"
#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/datetime.h"
#include "model/fields.h"
#include "model/modelclock.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"

namespace gen {

namespace {

struct TAlias
{
    const char *name;
    TSlot slot;
};

// Second names of stored values.
const TAlias Aliases[] = {
    {"ENTITYOTHERS", vUSERTRIGGER}, {"LEXISTSPK", vEXISTPK},        {"ATTRNAME", vATRNAME},
    {"ATTRDESCRIPTION", vATRDESCRIPTION}, {"UNIQUEATTR", vUNIQUEATR}, {"DEFAULT", vDEFAULTVALUE},
    {"CHECKVALUE", vCHECK},           {"DEF", vDEFVALUE},            {"DEF2", vDEF2VALUE},
    {"CONSTRAINTCHECK", vCONSTRAINT}, {"ATTRISDICT", vATRISDICT},    {"LRELUPDDEKL", vLRELPARUPDDEKL},
    {"LRELDELDEKL", vLRELPARDELDEKL}, {"LDELDEKL", vLRELPARDELDEKL}, {"LRELCHILDUPDDEKL", vLRELCHILDUPDRESTDEKL},
    {"LRELCHILDINSDEKL", vLRELCHILDINSRESTDEKL}, {"LENTCHILDUPD", vLENTCHILDUPDREST},
    {"LENTCHILDINS", vLENTCHILDINSREST},
};

const TSlotKind SlotKinds[] = {
#define BRINDLE_GEN_KIND(name, kind) kind,
    BRINDLE_GEN_SLOTS(BRINDLE_GEN_KIND)
#undef BRINDLE_GEN_KIND
};

} // namespace

TSlotKind SlotKind(TSlot slot) { return SlotKinds[slot]; }

const QHash<QString, TVarRef> &VariableNames()
{
    static const QHash<QString, TVarRef> names = [] {
        QHash<QString, TVarRef> h;
#define BRINDLE_GEN_NAME(name, ...) h.insert(QStringLiteral(#name), TVarRef{GROUP, v##name});
#define GROUP TVarRef::Slot
        BRINDLE_GEN_SLOTS(BRINDLE_GEN_NAME)
#undef GROUP
#define GROUP TVarRef::Switch
        BRINDLE_GEN_SWITCHES(BRINDLE_GEN_NAME)
#undef GROUP
#define GROUP TVarRef::Computed
        BRINDLE_GEN_COMPUTED(BRINDLE_GEN_NAME)
#undef GROUP
#define GROUP TVarRef::Object
        BRINDLE_GEN_OBJECTS(BRINDLE_GEN_NAME)
#undef GROUP
#undef BRINDLE_GEN_NAME
        // ch_DictAsDomain feeds ATRISDICT only: no variable of its own.
        h.remove(QStringLiteral("DICTASDOMAIN"));
        for (const TAlias &a : Aliases)
            h.insert(QString::fromLatin1(a.name), TVarRef{TVarRef::Slot, a.slot});
        return h;
    }();
    return names;
}

} // namespace gen

using namespace gen;

namespace {

// Pushes a user variable's value: an integer as a real, a boolean and a
// text as dual values.  False for no value.
bool pushUserVariable(TListVars &vars, const QString &name, TZasobnik &stack)
{
    TVariant value;
    vars.GetVariant(name, value);
    switch (value.Type()) {
    case BRST_INT:
        stack.PushReal(value.AsInt());
        return true;
    case BRST_BOOL:
        stack.PushDualBoolean(value.AsBool());
        return true;
    case BRST_STRING:
        stack.PushDualText(value.AsString());
        return true;
    default:
        return false;
    }
}

// A variable reference as one number for the kept name lookups.
int encodeRef(TVarRef ref) { return ref.index * 4 + int(ref.group); }
TVarRef decodeRef(int code) { return TVarRef{TVarRef::Group(code % 4), code / 4}; }

} // namespace

bool TGeneratorContext::SetSwitch(const QString &name, bool value)
{
    static const QHash<QString, int> switches = [] {
        QHash<QString, int> h;
#define BRINDLE_GEN_SWITCH_NAME(name) h.insert(QStringLiteral(#name), v##name);
        BRINDLE_GEN_SWITCHES(BRINDLE_GEN_SWITCH_NAME)
#undef BRINDLE_GEN_SWITCH_NAME
        return h;
    }();
    auto it = switches.constFind(name.toUpper());
    if (it == switches.constEnd())
        return false;
    d->switches[size_t(*it)] = value;
    return true;
}

int TGeneratorContext::TData::fixedNameCode(const QString &name)
{
    const int *code = fixedNames.find(name);
    if (!code) {
        const auto &names = VariableNames();
        const auto it = names.constFind(name);
        code = &fixedNames.insert(name, it == names.constEnd() ? -1 : encodeRef(*it));
    }
    return *code;
}

bool TGeneratorContext::AppendTextVariable(const QString &name, int &memo, QString &out)
{
    if (memo < -1)
        memo = d->fixedNameCode(name);
    const int code = memo;
    if (code < 0)
        return false;
    const TVarRef ref = decodeRef(code);
    if (ref.group != TVarRef::Slot || SlotKind(TSlot(ref.index)) != S)
        return false;
    AppendInPlace(out, d->text(TSlot(ref.index)));
    return true;
}

bool TGeneratorContext::BooleanVariable(const QString &name, int &memo, bool &value)
{
    if (memo < -1)
        memo = d->fixedNameCode(name);
    const int code = memo;
    if (code < 0)
        return false;
    const TVarRef ref = decodeRef(code);
    if (ref.group == TVarRef::Switch) {
        value = d->switches[size_t(ref.index)];
        return true;
    }
    if (ref.group != TVarRef::Slot || SlotKind(TSlot(ref.index)) != B)
        return false;
    value = d->value(TSlot(ref.index)).b;
    return true;
}

bool TGeneratorContext::GetVariable(const QString &name, TZasobnik &stack)
{
    // The fixed names hold no dot, so one of them is never member access:
    // looked up first, they spare the search for a dot of nearly every name.
    const int code = d->fixedNameCode(name);
    if (code < 0) {
        // Member access has exactly one dot.
        const qsizetype dot = name.indexOf(u'.');
        if (dot >= 0 && name.indexOf(u'.', dot + 1) < 0) {
            // A member is read late-bound and may change the object.
            d->settleAll();
            if (d->memberVariable(name, stack))
                return true;
        }
    } else {
        const TVarRef ref = decodeRef(code);
        switch (ref.group) {
        case TVarRef::Slot: {
            const TSlot slot = TSlot(ref.index);
            switch (SlotKind(slot)) {
            case S: stack.PushString(d->text(slot)); break;
            case B: stack.PushBoolean(d->value(slot).b); break;
            case R: stack.PushReal(d->value(slot).r); break;
            }
            return true;
        }
        case TVarRef::Switch:
            stack.PushBoolean(d->switches[size_t(ref.index)]);
            return true;
        case TVarRef::Object:
            stack.PushDispatch(d->object(TObjectRef(ref.index)));
            return true;
        case TVarRef::Computed:
            d->pushComputed(ref.index, stack);
            return true;
        }
    }
    return d->userVariable(name, stack);
}

void TGeneratorContext::TData::pushComputed(int which, TZasobnik &stack) const
{
    const auto &sw = switches;
    switch (TComputed(which)) {
    case vDATE: stack.PushString(ShortDateText(ModelClock())); break;
    case vTIME: stack.PushString(TimeText(ModelClock())); break;
    case vNOW: stack.PushString(DateTimeText(ModelClock())); break;
    case vFLAG1: stack.PushBoolean(flags[0]); break;
    case vFLAG2: stack.PushBoolean(flags[1]); break;
    case vFLAG3: stack.PushBoolean(flags[2]); break;
    case vLUPDDEKL:
        stack.PushBoolean(sw[vLPARUPDRESTDEKL] || sw[vLPARUPDCASCDEKL] || sw[vLPARUPDSETNULLDEKL]
                          || sw[vLPARUPDSETDEFAULTDEKL] || sw[vLCHILDUPDRESTDEKL]);
        break;
    case vLUPDTRIG:
        stack.PushBoolean(!(sw[vLPARUPDRESTDEKL] && sw[vLPARUPDCASCDEKL] && sw[vLPARUPDSETNULLDEKL]
                            && sw[vLPARUPDSETDEFAULTDEKL] && sw[vLCHILDUPDRESTDEKL]));
        break;
    case vLDELTRIG:
        stack.PushBoolean(!(sw[vLPARDELRESTDEKL] && sw[vLPARDELCASCDEKL] && sw[vLPARDELSETNULLDEKL]
                            && sw[vLPARDELSETDEFAULTDEKL]));
        break;
    case vLINSTRIG: stack.PushBoolean(!sw[vLCHILDINSRESTDEKL]); break;
    case vLINDEXEXIST: stack.PushBoolean(model && model->Indexes.Count() > 0); break;
    case vBEFORESCRIPT:
        stack.PushString(model ? model->SCRIPTBEFORE.join(QStringLiteral("\r\n")) : QString());
        break;
    case vAFTERSCRIPT:
        stack.PushString(model ? model->SCRIPTAFTER.join(QStringLiteral("\r\n")) : QString());
        break;
    case ComputedCount: break;
    }
}

bool TGeneratorContext::TData::userVariable(const QString &name, TZasobnik &stack)
{
    // The nearest object first: what an attribute says overrides its
    // entity, the model and the definition.
    TBase *const owners[] = {attribute, index, alterKey, relation, dictType, entity};
    for (TBase *o : owners)
        if (o && pushUserVariable(o->UserVars, name, stack))
            return true;
    if (!model)
        return false;
    if (pushUserVariable(model->UserVars, name, stack))
        return true;
    if (TCustomModelDef *custom = model->GetCustomModelDef())
        if (pushUserVariable(custom->Variables, name, stack))
            return true;
    if (model->Definition && pushUserVariable(model->Definition->Variables, name, stack))
        return true;
    return false;
}

void TGeneratorContext::RefreshModelValues()
{
    if (d->model)
        d->modelValuesDue = true;
}

void TGeneratorContext::TData::refreshModelValues()
{
    modelValuesDue = false;
    if (!model)
        return;
    // These texts hardly ever change: a text that is the one held already
    // is not assigned again.  None of them is ever left to compute, so they
    // are read as they are held.
    auto refresh = [this](TSlot slot, const QString &value) {
        QString &held = values[slot].s;
        if (held.constData() != value.constData() || held.size() != value.size())
            setS(slot, value);
    };
    const TRazitko &title = model->TitleBlock;
    refresh(vPROJECTNAME, title.Project);
    refresh(vMODELNAME, title.ModelName);
    refresh(vAUTHORNAME, title.Author);
    refresh(vVERSION, title.Version);
    refresh(vCOMPANY, title.Company);
    // Formatting a local date costs a look at the time-zone files: do it
    // only when the title block's dates have changed.
    if (!datesKnown || title.Created != createdValue) {
        createdValue = title.Created;
        setS(vCREATEDDATE, ShortDateText(DateTimeToQDateTime(title.Created)));
    }
    if (!datesKnown || title.Modified != modifiedValue) {
        modifiedValue = title.Modified;
        setS(vMODIFIEDDATE, ShortDateText(DateTimeToQDateTime(title.Modified)));
    }
    datesKnown = true;
    if (model->Definition)
        refresh(vDATABASETYPE, model->Definition->Name());
    else if (!values[vDATABASETYPE].s.isNull())
        setS(vDATABASETYPE, QString());
}
