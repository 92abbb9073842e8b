/*
 * Gives TBRAO objects named members that can be looked up and called at run time. The first
 * ClassMembers call for a class runs RegisterMembers, which fills a TClassMembers table through
 * TMemberRegistrar, and later objects of that class share it. A caller turns a name into a number
 * with GetIDsOfNames and passes it to Invoke, which picks the type-library table or the registered
 * records by number range. For records, the arguments travel through g_call, and the handler
 * fetches them with the Param readers. Exceptions leave through RethrowForMember, which adds the
 * member's name.
 */
#include "BRAO.h"
#include "ObjectLifetime.h"

#include <QStringList>
#include <algorithm>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace {

// The registry: one entry per class, keyed by the object's dynamic type (the
// class name alone could be shared by two classes that forgot to give their
// own).  Lives for the whole run; entries are never removed.
std::unordered_map<std::type_index, std::unique_ptr<TClassMembers>> &registry()
{
    static std::unordered_map<std::type_index, std::unique_ptr<TClassMembers>> r;
    return r;
}

// The call being dispatched.  A member may call members of other objects
// before it reads its own arguments, so every call installs its own context
// and puts the caller's back when it ends, also by an exception.
struct TCallContext
{
    const TVariantList *Args = nullptr;
    const rMemberInfo *Member = nullptr;
};

// Null outside a member call. It is one plain global for all objects, so dispatch belongs on a
// single thread.
TCallContext *g_call = nullptr;

class TCallScope
{
public:
    // Remembers the caller's context before replacing it, so nested calls form a chain through the
    // stack. The argument list is kept by pointer and has to outlive the scope. Copying is
    // forbidden because g_call points into this very object.
    explicit TCallScope(const TVariantList &args) : m_prev(g_call)
    {
        m_ctx.Args = &args;
        g_call = &m_ctx;
    }
    ~TCallScope() { g_call = m_prev; }
    TCallScope(const TCallScope &) = delete;
    TCallScope &operator=(const TCallScope &) = delete;
    void setMember(const rMemberInfo *m) { m_ctx.Member = m; }

private:
    TCallContext m_ctx;
    TCallContext *m_prev;
};

const QString kSyntaxFunction = QStringLiteral("Chybná syntaxe funkce");
const QString kSyntaxProcedure = QStringLiteral("Chybná syntaxe procedury");
const QString kNoOverload = QStringLiteral("Nespravný typ anebo počet parametrů");
const QString kProcedureResult = QStringLiteral("Procedura nevrací výsledek");
const QString kSyntax = QStringLiteral("Chybná syntaxe");
const QString kReadOnly = QStringLiteral("Property je readonly");
const QString kWriteOnly = QStringLiteral("Property je typu writeonly");
const QString kBadCount = QStringLiteral("Interní chyba: špatný počet parametrů");
const QString kBadType = QStringLiteral("Interní chyba: špatný typ parametru");

bool Accepts(quint8 declared, const TVariant &arg)
{
    // The type must match exactly, with no conversion: an integer argument does not fit a
    // parameter declared BRST_REAL. Overload choice and the argument readers share this test.
    return declared >= BRST_NULL && declared <= BRST_DISP && arg.Type() == declared;
}

void CheckArgCount(const TVariantList &args)
{
    if (args.size() > size_t(BraoDispId::MaxArgs))
        throw BRAO_Exception(QStringLiteral("Příliš mnoho parametrů: %1 (nejvýše %2)")
                                 .arg(args.size())
                                 .arg(BraoDispId::MaxArgs));
}

} // namespace

// To be called from inside a catch block, since the bare throw picks up the exception being
// handled. A BRAO_Exception that already names a source keeps it, so with nested calls the
// innermost member is reported. ESilentAbort passes through untouched, and other library or
// standard errors become a BRAO_Exception with the same text.
[[noreturn]] void RethrowForMember(const QString &source)
{
    try {
        throw;
    } catch (BRAO_Exception &e) {
        if (e.Source.isEmpty())
            e.Source = source;
        throw;
    } catch (ESilentAbort &) {
        throw;
    } catch (EBrindleError &e) {
        BRAO_Exception b(e.message());
        b.Source = source;
        throw b;
    } catch (std::exception &e) {
        BRAO_Exception b(QString::fromUtf8(e.what()));
        b.Source = source;
        throw b;
    }
}

namespace {

// The member listing sorts like the listing of the original lists: without
// letter case, punctuation and blanks before digits, digits before letters.
int ListingKey(QChar c)
{
    // The offsets keep the three groups apart, because a QChar is at most 0xFFFF. 'a' and 'A' both
    // give 0x20041, '1' gives 0x10031 and '_' gives 0x5F, so "A_" sorts before "A1" and "A1"
    // before "AB".
    if (c.isLetter())
        return 0x20000 + c.toUpper().unicode();
    if (c.isDigit())
        return 0x10000 + c.unicode();
    return c.unicode();
}

bool ListingLess(const QString &a, const QString &b)
{
    const int n = int(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        const int ka = ListingKey(a[i]), kb = ListingKey(b[i]);
        if (ka != kb)
            return ka < kb;
    }
    // When one text is the beginning of the other, the shorter one comes first.
    return a.size() < b.size();
}

QString BuildMembersText(const TClassMembers &c)
{
    QStringList lines;
    for (const rMemberInfo &m : c.Records) {
        QString line;
        switch (m.Kind) {
        case mkFunction: line = QStringLiteral("FUNKCE "); break;
        case mkProcedure: line = QStringLiteral("PROCEDURA "); break;
        case mkProperty: {
            line = QStringLiteral("PROPERTY ");
            // A property owns two neighbouring handler slots, the setter and then the getter. An
            // empty slot is what marks it as read-only or write-only.
            const bool hasSetter = bool(c.Handlers[m.HandlerIndex]);
            const bool hasGetter = bool(c.Handlers[m.HandlerIndex + 1]);
            if (!hasSetter)
                line += QStringLiteral("READONLY ");
            else if (!hasGetter)
                line += QStringLiteral("WRITEONLY ");
            break;
        }
        }
        line += m.Name;
        QStringList names;
        for (quint8 t : m.ParamTypes) {
            const QString n = TVariant::TypeName(t);
            if (!n.isEmpty())
                names << n;
        }
        // The blank is added even without parameters, so a function without declared types is
        // listed as "FUNKCE NAME( )".
        const QString part = QLatin1Char(' ') + names.join(QStringLiteral(", "));
        line += m.Kind == mkProperty ? part : QLatin1Char('(') + part + QLatin1Char(')');
        lines << line;
    }
    std::stable_sort(lines.begin(), lines.end(), ListingLess);
    // std::unique compares neighbours, so it relies on the sort just above. Overloads that print
    // the same line are listed once.
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [](const QString &a, const QString &b) {
                                return a.compare(b, Qt::CaseInsensitive) == 0;
                            }),
                lines.end());
    QString text;
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    return text;
}

// Converts a value for a type-library setter, where Accepts would demand the exact type. On
// failure it returns false and leaves out unchanged.
bool CoerceTo(quint8 type, const TVariant &in, TVariant &out)
{
    switch (type) {
    case BRST_INT: {
        int v;
        if (!in.ToInt(v))
            return false;
        out = TVariant(v);
        return true;
    }
    case BRST_REAL: {
        double v;
        if (!in.ToReal(v))
            return false;
        out = TVariant(v);
        return true;
    }
    case BRST_DATE:
        // A date is taken from another date or from a real number, whose value is used as the date
        // number; text and integers are refused.
        if (in.Type() != BRST_DATE && in.Type() != BRST_REAL)
            return false;
        out = TVariant::FromDate(in.AsReal());
        return true;
    case BRST_STRING: {
        QString v;
        if (!in.ToText(v))
            return false;
        out = TVariant(v);
        return true;
    }
    case BRST_BOOL: {
        bool v;
        if (!in.ToBool(v))
            return false;
        out = TVariant(v);
        return true;
    }
    case BRST_DISP:
        if (in.Type() != BRST_DISP && !in.IsNull())
            return false;
        // Null becomes an object variant holding a null pointer, so the setter receives BRST_DISP
        // in both cases.
        out = in.IsNull() ? TVariant(static_cast<TBRAO *>(nullptr)) : in;
        return true;
    default:
        out = in;
        return true;
    }
}

const TVariant &ArgForReader(int n, bool allowNull, bool &isNull)
{
    // Argument numbers start at 1. Reading outside a member call or past the last argument is an
    // error, also for the readers that allow null.
    if (!g_call || n < 1 || size_t(n) > g_call->Args->size())
        throw BRAO_Exception(kBadCount);
    const TVariant &a = (*g_call->Args)[size_t(n - 1)];
    // Null is let through before the type check, because a null argument would not match a
    // declared type such as BRST_INT.
    isNull = allowNull && a.IsNull();
    if (isNull)
        return a;
    const rMemberInfo *m = g_call->Member;
    // The declared type comes from the overload that InvokeMember chose, which is why it calls
    // setMember again after the choice.
    const quint8 declared = m && size_t(n) <= m->ParamTypes.size() ? m->ParamTypes[size_t(n - 1)] : 0;
    if (!Accepts(declared, a))
        throw BRAO_Exception(kBadType);
    return a;
}

} // namespace

QString BraoUpperName(const QString &name)
{
    QString s = name;
    // Changes a to z and nothing else, so accented letters keep their case: "čas" becomes "čAS".
    // Registration and lookup both use this function, so names match by the same rule.
    for (QChar &c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return s;
}

// ---------------------------------------------------------------- registrar

void TMemberRegistrar::add(const QString &name, TMemberKind kind, const quint8 *types, size_t count,
                           bool typed, TBraoHandler first, TBraoHandler second)
{
    if (count > size_t(BraoDispId::MaxArgs))
        throw EBrindleError(QStringLiteral("Člen %1 třídy %2 má příliš mnoho parametrů").arg(name, m_c.ClassName));
    // Record i gets the number MemberFirst + i. The test runs before the record is added, so the
    // last one allowed lands exactly on MemberLast.
    if (m_c.Records.size() > size_t(BraoDispId::MemberLast - BraoDispId::MemberFirst))
        throw EBrindleError(QStringLiteral("Třída %1 má příliš mnoho členů").arg(m_c.ClassName));
    rMemberInfo m;
    m.Name = BraoUpperName(name);
    m.Kind = kind;
    m.HandlerIndex = quint16(m_c.Handlers.size());
    m.ParamTypes.assign(types, types + count);
    // An empty type list counts as untyped, so such a member is not matched on argument count and
    // its handler has to look at ParamCount itself.
    m.Typed = typed && count > 0;
    m.ParamCount = quint16(count);
    m_c.Handlers.push_back(std::move(first));
    // The second slot is added for a property even when the getter is empty, since readers look it
    // up at HandlerIndex + 1.
    if (kind == mkProperty)
        m_c.Handlers.push_back(std::move(second));
    m_c.RecordsByName[m.Name].push_back(int(m_c.Records.size()));
    m_c.Records.push_back(std::move(m));
}

void TMemberRegistrar::AddFunctionTyped(const QString &name, std::initializer_list<quint8> types, TBraoHandler handler)
{
    add(name, mkFunction, types.begin(), types.size(), true, std::move(handler), {});
}

void TMemberRegistrar::AddProcedureTyped(const QString &name, std::initializer_list<quint8> types, TBraoHandler handler)
{
    add(name, mkProcedure, types.begin(), types.size(), true, std::move(handler), {});
}

void TMemberRegistrar::AddFunctionTyped(const QString &name, const std::vector<quint8> &types, TBraoHandler handler)
{
    add(name, mkFunction, types.data(), types.size(), true, std::move(handler), {});
}

void TMemberRegistrar::AddProcedureTyped(const QString &name, const std::vector<quint8> &types, TBraoHandler handler)
{
    add(name, mkProcedure, types.data(), types.size(), true, std::move(handler), {});
}

void TMemberRegistrar::AddFunction(const QString &name, TBraoHandler handler)
{
    add(name, mkFunction, nullptr, 0, false, std::move(handler), {});
}

void TMemberRegistrar::AddProcedure(const QString &name, TBraoHandler handler)
{
    add(name, mkProcedure, nullptr, 0, false, std::move(handler), {});
}

void TMemberRegistrar::AddProperty(const QString &name, quint8 type, TBraoHandler setter, TBraoHandler getter)
{
    add(name, mkProperty, &type, 1, true, std::move(setter), std::move(getter));
}

void TMemberRegistrar::AddReadOnlyProperty(const QString &name, quint8 type, TBraoHandler getter)
{
    // The empty setter keeps its slot, so the getter still sits at HandlerIndex + 1.
    add(name, mkProperty, &type, 1, true, {}, std::move(getter));
}

void TMemberRegistrar::AddWriteOnlyProperty(const QString &name, quint8 type, TBraoHandler setter)
{
    add(name, mkProperty, &type, 1, true, std::move(setter), {});
}

void TMemberRegistrar::AddTypeLibProperty(int dispId, const QString &name, quint8 type, TTypeLibGetter getter,
                                          TTypeLibSetter setter)
{
    // Classes without a type library ignore these entries, so their lookup tables stay empty.
    if (!m_typeLib)
        return;
    Q_ASSERT(dispId >= BraoDispId::TypeLibFirst && dispId <= BraoDispId::TypeLibLast);
    TTypeLibMember m;
    m.DispId = dispId;
    m.Name = BraoUpperName(name);
    m.Type = type;
    m.Getter = std::move(getter);
    m.Setter = std::move(setter);
    // Both tables store the position the entry is about to take, so they are filled before
    // push_back. A repeated name or number replaces the earlier entry, unlike registered records,
    // which collect overloads.
    m_c.TypeLibByName.insert(m.Name, int(m_c.TypeLib.size()));
    m_c.TypeLibByDispId.insert(dispId, int(m_c.TypeLib.size()));
    m_c.TypeLib.push_back(std::move(m));
}

void TMemberRegistrar::AddTypeLibMethod(int dispId, const QString &name, TTypeLibMethod method)
{
    if (!m_typeLib)
        return;
    Q_ASSERT(dispId >= BraoDispId::TypeLibFirst && dispId <= BraoDispId::TypeLibLast);
    TTypeLibMember m;
    m.DispId = dispId;
    m.Name = BraoUpperName(name);
    // Type, getter and setter keep their defaults; InvokeTypeLib tells a method from a property by
    // which handler is set.
    m.Method = std::move(method);
    m_c.TypeLibByName.insert(m.Name, int(m_c.TypeLib.size()));
    m_c.TypeLibByDispId.insert(dispId, int(m_c.TypeLib.size()));
    m_c.TypeLib.push_back(std::move(m));
}

// --------------------------------------------------------------------- TBRAO

const TClassMembers &TBRAO::ClassMembers()
{
    if (m_class)
        return *m_class;
    auto &r = registry();
    // typeid sees the dynamic type, which inside a constructor or destructor is the class being
    // built or torn down. A first call from a base constructor would therefore cache the base's
    // table in m_class for this object.
    const std::type_index key(typeid(*this));
    auto it = r.find(key);
    if (it == r.end()) {
        auto entry = std::make_unique<TClassMembers>();
        entry->ClassName = ClassName();
        TMemberRegistrar reg(*entry, HasTypeLibrary());
        // The class is not in the registry yet, so RegisterMembers must not ask for ClassMembers
        // or MembersText; that would start the registration again without end.
        RegisterMembers(reg);  // an exception leaves the class unregistered
        // Each record lists the records of its name from itself onwards. If a name has records 4,
        // 7 and 9, record 4 gets 4, 7, 9, record 7 gets 7, 9 and record 9 just itself.
        for (size_t i = 0; i < entry->Records.size(); ++i) {
            rMemberInfo &r = entry->Records[i];
            for (int j : entry->RecordsByName.value(r.Name))
                if (j >= int(i))
                    r.Overloads.push_back(j);
        }
        entry->MembersText = BuildMembersText(*entry);
        it = r.emplace(key, std::move(entry)).first;
    }
    m_class = it->second.get();
    return *m_class;
}

// A subclass that overrides this has to call it as well to keep these two properties.
void TBRAO::RegisterMembers(TMemberRegistrar &reg)
{
    reg.AddReadOnlyProperty(QStringLiteral("InterfaceName"), BRST_STRING,
                            [](TBRAO &o, TVariant &r) { r = o.GetInterfaceName(); });
    reg.AddReadOnlyProperty(QStringLiteral("Members"), BRST_STRING,
                            [](TBRAO &o, TVariant &r) { r = o.MembersText(); });
}

QString TBRAO::MembersText() { return ClassMembers().MembersText; }

HRESULT TBRAO::GetMemberId(const QString &name, int &dispId)
{
    const TClassMembers &c = ClassMembers();
    const auto it = c.RecordsByName.constFind(BraoUpperName(name));
    if (it == c.RecordsByName.cend()) {
        dispId = BraoDispId::NotFound;
        return DISP_E_MEMBERNOTFOUND;
    }
    // Gives the first record of the name, whose overload list covers them all; the choice among
    // them waits until InvokeMember sees the arguments.
    dispId = BraoDispId::MemberFirst + it->front();
    return S_OK;
}

HRESULT TBRAO::GetIDsOfNames(const QString &name, int &dispId)
{
    // Registered members are searched first, so they hide a type-library entry of the same name.
    if (GetMemberId(name, dispId) == S_OK)
        return S_OK;
    const TClassMembers &c = ClassMembers();
    const auto it = c.TypeLibByName.constFind(BraoUpperName(name));
    if (it == c.TypeLibByName.cend()) {
        dispId = BraoDispId::NotFound;
        return DISP_E_MEMBERNOTFOUND;
    }
    dispId = c.TypeLib[size_t(*it)].DispId;
    return S_OK;
}

HRESULT TBRAO::Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    if (dispId == BraoDispId::Nothing)
        return S_OK;
    // Negative numbers and those up to TypeLibLast belong to the type library, and larger ones to
    // the registered records, so the two ranges must not overlap.
    if (dispId < 0 || dispId <= BraoDispId::TypeLibLast) {
        if (!HasTypeLibrary())
            return E_NOTIMPL;
        return InvokeTypeLib(dispId, flags, args, result);
    }
    return InvokeMember(dispId, flags, args, result);
}

// Opens no TCallScope: methods get the argument list directly and setters get the converted value,
// so these handlers must not use the Param readers, which would see an outer call or none.
HRESULT TBRAO::InvokeTypeLib(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    const TClassMembers &c = ClassMembers();
    const auto it = c.TypeLibByDispId.constFind(dispId);
    if (it == c.TypeLibByDispId.cend())
        return DISP_E_MEMBERNOTFOUND;
    const TTypeLibMember &m = c.TypeLib[size_t(*it)];
    try {
        CheckArgCount(args);
        // When the flags combine several kinds of call, a method is tried first, then the setter,
        // then the getter, and the first one present ends the call.
        if (m.Method && (flags & DISPATCH_METHOD)) {
            TVariant r = m.Method(*this, args);
            if (result)
                *result = std::move(r);
            return S_OK;
        }
        if ((flags & DISPATCH_PROPERTYPUT) && m.Setter) {
            if (args.size() != 1)
                throw BRAO_Exception(kSyntax);
            TVariant value;
            if (!CoerceTo(m.Type, args[0], value))
                throw BRAO_Exception(kBadType);
            m.Setter(*this, value);
            return S_OK;
        }
        if ((flags & DISPATCH_PROPERTYGET) && m.Getter) {
            if (!args.empty())
                throw BRAO_Exception(kSyntax);
            TVariant r = m.Getter(*this);
            if (result)
                *result = std::move(r);
            return S_OK;
        }
    } catch (...) {
        RethrowForMember(m.Name);
    }
    // Reached when the entry has no handler for the requested kind of call; errors do not come
    // here because RethrowForMember never returns.
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT TBRAO::InvokeMember(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    const TClassMembers &c = ClassMembers();
    const int index = dispId - BraoDispId::MemberFirst;
    const rMemberInfo *entry = c.Record(index);
    if (!entry)
        return DISP_E_MEMBERNOTFOUND;

    // Declared outside the try block, so the caller's context is put back after the catch block
    // has run, whichever way the call ends.
    TCallScope scope(args);
    scope.setMember(entry);
    const rMemberInfo *chosen = entry;
    try {
        CheckArgCount(args);
        TVariant local;
        if (entry->Kind == mkFunction || entry->Kind == mkProcedure) {
            if (!(flags & DISPATCH_METHOD))
                throw BRAO_Exception(entry->Kind == mkFunction ? kSyntaxFunction : kSyntaxProcedure);
            // The first typed entry of the name from here on whose count and
            // types fit the arguments; else the last untyped one.
            const rMemberInfo *untyped = nullptr;
            // Cleared so that a failed search can be told from a match. With F(BRST_INT),
            // F(BRST_REAL) and an untyped F, the argument 2.5 picks the second, while a text or
            // two arguments fall to the untyped one.
            chosen = nullptr;
            for (int i : entry->Overloads) {
                const rMemberInfo &r = c.Records[size_t(i)];
                if (!r.Typed) {
                    untyped = &r;
                    continue;
                }
                if (r.ParamCount != args.size())
                    continue;
                bool fits = true;
                for (size_t k = 0; k < args.size() && fits; ++k)
                    fits = Accepts(r.ParamTypes[k], args[k]);
                if (fits) {
                    chosen = &r;
                    break;
                }
            }
            if (!chosen)
                chosen = untyped;
            if (!chosen)
                throw BRAO_Exception(kNoOverload);
            scope.setMember(chosen);
            // Checked before the handler runs, so a procedure used as a value fails without having
            // done anything.
            if (chosen->Kind == mkProcedure && result)
                throw BRAO_Exception(kProcedureResult);
            c.Handlers[chosen->HandlerIndex](*this, local);
        } else {
            if (!(flags & (DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT)))
                throw BRAO_Exception(kSyntax);
            if (flags & DISPATCH_PROPERTYPUT) {
                if (args.size() != 1)
                    throw BRAO_Exception(kSyntax);
                // The value's type is not checked here; that happens when the setter reads
                // argument 1 through a Param reader.
                const TBraoHandler &setter = c.Handlers[entry->HandlerIndex];
                if (!setter)
                    throw BRAO_Exception(kReadOnly);
                setter(*this, local);
            }
            if (flags & DISPATCH_PROPERTYGET) {
                if (!args.empty())
                    throw BRAO_Exception(kSyntax);
                const TBraoHandler &getter = c.Handlers[entry->HandlerIndex + 1];
                if (!getter)
                    throw BRAO_Exception(kWriteOnly);
                getter(*this, local);
            }
        }
        // The result is handed over after the handler has succeeded, so an exception leaves the
        // caller's variant as it was.
        if (result)
            *result = std::move(local);
    } catch (...) {
        RethrowForMember(chosen ? chosen->Name : entry->Name);
    }
    return S_OK;
}

// ----------------------------------------------------------- argument readers

int TBRAO::ParamCount() { return g_call ? int(g_call->Args->size()) : 0; }

int TBRAO::ParamInteger(int n)
{
    bool isNull;
    // The argument has to match its declared type first, and the conversion comes second. A
    // handler may thus read a parameter declared BRST_STRING as a number, provided the text
    // converts.
    const TVariant &a = ArgForReader(n, false, isNull);
    int v;
    if (!a.ToInt(v))
        throw BRAO_Exception(kBadType);
    return v;
}

double TBRAO::ParamDouble(int n)
{
    bool isNull;
    const TVariant &a = ArgForReader(n, false, isNull);
    // A date is read as its plain number, without going through ToReal.
    if (a.Type() == BRST_DATE)
        return a.AsReal();
    double v;
    if (!a.ToReal(v))
        throw BRAO_Exception(kBadType);
    return v;
}

QString TBRAO::ParamString(int n)
{
    bool isNull;
    const TVariant &a = ArgForReader(n, false, isNull);
    QString v;
    if (!a.ToText(v))
        throw BRAO_Exception(kBadType);
    return v;
}

bool TBRAO::ParamBoolean(int n)
{
    bool isNull;
    const TVariant &a = ArgForReader(n, false, isNull);
    bool v;
    if (!a.ToBool(v))
        throw BRAO_Exception(kBadType);
    return v;
}

TBRAO *TBRAO::ParamDispatch(int n)
{
    bool isNull;
    const TVariant &a = ArgForReader(n, false, isNull);
    // Objects are not converted from other types. The variant may hold a null object, so handlers
    // should test the pointer.
    if (a.Type() != BRST_DISP)
        throw BRAO_Exception(kBadType);
    return a.AsObject();
}

int TBRAO::ParamIntegerOrNull(int n)
{
    bool isNull;
    // The first read just finds out whether the argument is null; any other value goes through
    // ParamInteger with its full checks. Null and a real 0 look the same to the handler, and a
    // missing argument is still an error.
    ArgForReader(n, true, isNull);
    return isNull ? 0 : ParamInteger(n);
}

QString TBRAO::ParamStringOrNull(int n)
{
    bool isNull;
    ArgForReader(n, true, isNull);
    return isNull ? QString() : ParamString(n);
}

bool TBRAO::ParamBooleanOrNull(int n)
{
    bool isNull;
    ArgForReader(n, true, isNull);
    return isNull ? false : ParamBoolean(n);
}

// -------------------------------------------------------------------- TBRAO2

HRESULT TBRAO2::GetIDsOfNames(const QString &name, int &dispId) { return GetMemberId(name, dispId); }

HRESULT TBRAO2::Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    // Refuses type-library numbers before the base class sees them, in line with GetIDsOfNames,
    // which looks up registered members alone for this class.
    if (dispId < 0 || (dispId >= BraoDispId::TypeLibFirst && dispId <= BraoDispId::TypeLibLast))
        return E_NOTIMPL;
    return TBRAO::Invoke(dispId, flags, args, result);
}

TBRAO::~TBRAO()
{
    // Runs after the destructors of derived classes, so the receiver may use the pointer to
    // identify the object but not to reach its derived parts.
    TBraoLifetime::ObjectFreed(this);
}
