// OBJECT.Member: a property or argument-less function of one of the
// generator's current objects, read late-bound through the member registry
// of the object's class.

#include "generator_context_data.h"

#include "compil4_stack.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"

using namespace gen;

// Resolves a dotted name in a template expression to one value on the calculator stack. The text
// before the dot picks an object kind from a table built once, and the matching pointer is then
// read from the context's current fields, so the table stays valid when the current objects
// change. The text after the dot is looked up by name on that object and invoked without
// arguments. An unknown prefix returns false with the stack untouched; past that point the call
// either pushes one value and returns true, or throws.
const QHash<QString, TObjectRef> &gen::MemberPrefixes()
{
    // Each name in the object list becomes a key for its v-prefixed enumerator, so a new entry
    // there also needs a case in object(), or its members end in the uninitialized-object error.
    static const QHash<QString, TObjectRef> prefixes = [] {
        QHash<QString, TObjectRef> h;
#define BRINDLE_GEN_PREFIX(name) h.insert(QStringLiteral(#name), v##name);
        BRINDLE_GEN_OBJECTS(BRINDLE_GEN_PREFIX)
#undef BRINDLE_GEN_PREFIX
        // The interface spellings of the same objects.
        const std::pair<const char *, TObjectRef> second[] = {
            {"ITABLE", vTABLE},       {"IMODEL", vMODEL},       {"ICOLUMN", vCOLUMN},
            {"IDICTTYPE", vDICTTYPE}, {"IALTERKEY", vALTERKEY}, {"IALTERKEYCOL", vALTERKEYCOL},
            {"IINDEX", vINDEX},       {"IINDEXCOL", vINDEXCOL}, {"IRELATION", vRELATION},
        };
        for (const auto &[name, ref] : second)
            h.insert(QString::fromLatin1(name), ref);
        return h;
    }();
    return prefixes;
}

// Null means that no such object is current; memberVariable turns it into an error.
TBRAO *TGeneratorContext::TData::object(TObjectRef ref) const
{
    switch (ref) {
    case vTABLE: return entity;
    case vPARENTTABLE: return parentEntity;
    case vCHILDTABLE: return childEntity;
    case vMODEL: return model;
    case vCOLUMN: return attribute;
    case vDICTTYPE: return dictType;
    case vALTERKEY: return alterKey;
    case vALTERKEYCOL: return alterKeyItem;
    case vINDEX: return index;
    case vINDEXCOL: return indexItem;
    case vRELATION: return relation;
    case vITRIGGER: return trigger;
    case vIPROCEDURE: return procedure;
    case vIVIEW: return view;
    case ObjectCount: break;
    }
    return nullptr;
}

namespace {

// The automation type code a template author sees in the error for a value
// the calculator cannot hold.
int automationTypeCode(TBrstType type)
{
    switch (type) {
    case BRST_EMPTY: return 0;
    case BRST_NULL: return 1;
    case BRST_INT: return 3;
    case BRST_REAL: return 5;
    case BRST_DATE: return 7;
    case BRST_STRING: return 8;
    case BRST_DISP: return 9;
    case BRST_BOOL: return 11;
    }
    return 0;
}

} // namespace

bool TGeneratorContext::TData::memberVariable(const QString &name, TZasobnik &stack)
{
    // The split is at the first dot: TABLE.A.B gives prefix TABLE and member A.B. Only the member
    // is upper-cased; the prefix must match a key exactly as written.
    const qsizetype dot = name.indexOf(u'.');
    const QString prefix = name.left(dot);
    const QString member = name.mid(dot + 1).toUpper();
    const auto &prefixes = MemberPrefixes();
    auto it = prefixes.constFind(prefix);
    if (it == prefixes.constEnd())
        return false;
    TBRAO *target = object(*it);
    if (!target)
        throw ECalcError(QStringLiteral("Volání neinicializovaného COM objektu %1").arg(prefix));

    int dispId = BraoDispId::NotFound;
    if (target->GetIDsOfNames(member, dispId) != S_OK || dispId == BraoDispId::NotFound)
        throw ECalcError(QStringLiteral("COM objekt %1 nezná metodu %2").arg(prefix, member));

    TVariant result;
    HRESULT status = S_OK;
    try {
        status = target->Invoke(dispId, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &result);
    } catch (const ECalcError &) {
        // Both rethrows must stay ahead of the EBrindleError handler, so that these exceptions
        // leave with their type and text unchanged.
        throw;
    } catch (const ESilentAbort &) {
        throw;
    } catch (const EBrindleError &e) {
        // The member's own reason is what the template author needs, not
        // the empty value it left behind.
        throw ECalcError(QStringLiteral("%1.%2: %3").arg(prefix, member, e.message()));
    }
    // A name can have an id and still be refused for this kind of call, so the message is the same
    // as for an unknown name.
    if (status == DISP_E_MEMBERNOTFOUND)
        throw ECalcError(QStringLiteral("COM objekt %1 nezná metodu %2").arg(prefix, member));

    switch (result.Type()) {
    // Integers go on the stack as reals: 7 becomes 7.0.
    case BRST_INT: stack.PushReal(result.AsInt()); return true;
    case BRST_REAL: stack.PushReal(result.AsReal()); return true;
    case BRST_STRING: stack.PushString(result.AsString()); return true;
    case BRST_DISP: stack.PushDispatch(result.AsObject()); return true;
    case BRST_BOOL: stack.PushBoolean(result.AsBool()); return true;
    default: break;
    }
    // Dates, nulls and empty results end here; a date is reported as type 7.
    throw ECalcError(QStringLiteral("Proměnná %1.%2 je nepodporovaný typ %3")
                         .arg(prefix, member)
                         .arg(automationTypeCode(result.Type())));
}
