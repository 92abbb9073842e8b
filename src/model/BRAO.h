#pragma once
// The automation-object base: every object that scripts, templates and
// automation clients reach derives from TBRAO.  A class names its script
// members once, in RegisterMembers; calls then arrive late-bound: a name
// becomes a dispatch ID, the ID selects a registered member and the
// member's handler runs on the object, reading its arguments from the call
// being dispatched.
//
// The dispatch-ID ranges are shared by every scriptable object:
//     0            no operation
//     1 .. 1000    type-library members (objects with a type library only)
//  1001 .. 2001    registered members (record index + 1001)
//  2002 .. 3002    no operation
//  3003 .. 4003    user variables (variable index + 3003)
//  4004 ..         members of the class's own range
//
// A failure always reaches the caller as a BRAO_Exception whose Source is
// the member's name; nothing here opens a window.

#include "model/errors.h"
#include "model/tobject.h"
#include "model/variant.h"

#include <QHash>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

using HRESULT = qint32;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = HRESULT(0x80020003u);
constexpr HRESULT DISP_E_EXCEPTION = HRESULT(0x80020009u);

// Call flags; a script's property read usually comes as METHOD | PROPERTYGET.
constexpr quint16 DISPATCH_METHOD = 1;
constexpr quint16 DISPATCH_PROPERTYGET = 2;
constexpr quint16 DISPATCH_PROPERTYPUT = 4;

namespace BraoDispId {
constexpr int NotFound = -1;
constexpr int Nothing = 0;
constexpr int TypeLibFirst = 1;
constexpr int TypeLibLast = 1000;
constexpr int MemberFirst = 1001;
constexpr int MemberLast = 2001;
constexpr int VariableFirst = 3003;
constexpr int VariableLast = 4003;
constexpr int ClassFirst = 4004;
// Arguments one call may carry: the declared type lists hold at most 255.
constexpr int MaxArgs = 255;
} // namespace BraoDispId

class TBRAO;

// Raised for every script-visible error of a member.
class BRAO_Exception : public EBrindleError
{
public:
    explicit BRAO_Exception(const QString &message) : EBrindleError(message) {}

    HRESULT Code = DISP_E_EXCEPTION;
    QString Source;  // the member's name (upper case), filled by the dispatcher
};

enum TMemberKind : quint8 { mkFunction = 1, mkProcedure = 2, mkProperty = 3 };

// One registered member of a class.
struct rMemberInfo
{
    QString Name;  // upper case (ASCII rules)
    TMemberKind Kind = mkFunction;
    // Index of the member's first handler: functions and procedures take one
    // entry, properties two (setter, then getter).
    quint16 HandlerIndex = 0;
    std::vector<quint8> ParamTypes;  // declared types; a property's value type
    bool Typed = false;              // registered with a non-empty type list
    quint16 ParamCount = 0;
    // Indexes of the records of the same name from this one on, in
    // registration order: the overloads a call of this member chooses from.
    // Filled once the class is registered, so a call hashes no name.
    std::vector<int> Overloads;
};

// A member's handler: runs on the object; functions and getters put their
// value into the result, procedures and setters leave it alone.
using TBraoHandler = std::function<void(TBRAO &self, TVariant &result)>;

// Members of a class's type-library interface: fixed dispatch IDs from 1 to
// 1000.  Their values are converted to the declared type before a put, as
// an automation client's values are.
using TTypeLibGetter = std::function<TVariant(TBRAO &self)>;
using TTypeLibSetter = std::function<void(TBRAO &self, const TVariant &value)>;
using TTypeLibMethod = std::function<TVariant(TBRAO &self, const TVariantList &args)>;

struct TTypeLibMember
{
    int DispId = 0;
    QString Name;  // upper case
    quint8 Type = BRST_EMPTY;
    TTypeLibGetter Getter;
    TTypeLibSetter Setter;
    TTypeLibMethod Method;
};

// Everything the registry knows about one class.  Built once, on the first
// lookup on any object of the class, and never changed afterwards.
struct TClassMembers
{
    QString ClassName;
    std::vector<rMemberInfo> Records;                  // registration order
    std::vector<TBraoHandler> Handlers;                // by HandlerIndex; empty where none
    QHash<QString, std::vector<int>> RecordsByName;    // upper name -> record indexes
    std::vector<TTypeLibMember> TypeLib;
    QHash<QString, int> TypeLibByName;                 // upper name -> TypeLib index
    QHash<int, int> TypeLibByDispId;
    QString MembersText;                               // the Members listing, built once

    const rMemberInfo *Record(int index) const
    {
        return index >= 0 && index < int(Records.size()) ? &Records[size_t(index)] : nullptr;
    }
};

// Handed to RegisterMembers: appends the class's members in order.
class TMemberRegistrar
{
public:
    TMemberRegistrar(TClassMembers &target, bool withTypeLib) : m_c(target), m_typeLib(withTypeLib) {}

    void AddFunctionTyped(const QString &name, std::initializer_list<quint8> types, TBraoHandler handler);
    void AddProcedureTyped(const QString &name, std::initializer_list<quint8> types, TBraoHandler handler);
    void AddFunctionTyped(const QString &name, const std::vector<quint8> &types, TBraoHandler handler);
    void AddProcedureTyped(const QString &name, const std::vector<quint8> &types, TBraoHandler handler);
    // Without a type list: accepts any arguments when no typed member of the
    // name fits, but its handler cannot read them.
    void AddFunction(const QString &name, TBraoHandler handler);
    void AddProcedure(const QString &name, TBraoHandler handler);
    void AddProperty(const QString &name, quint8 type, TBraoHandler setter, TBraoHandler getter);
    void AddReadOnlyProperty(const QString &name, quint8 type, TBraoHandler getter);
    void AddWriteOnlyProperty(const QString &name, quint8 type, TBraoHandler setter);

    // Type-library members (ignored for classes without a type library).
    void AddTypeLibProperty(int dispId, const QString &name, quint8 type, TTypeLibGetter getter,
                            TTypeLibSetter setter = {});
    void AddTypeLibMethod(int dispId, const QString &name, TTypeLibMethod method);

    // Adapters from member functions of the registering class.
    template <class C>
    static TBraoHandler Method(void (C::*m)(TVariant &))
    {
        return [m](TBRAO &o, TVariant &r) { (static_cast<C &>(o).*m)(r); };
    }
    template <class C>
    static TBraoHandler Method(void (C::*m)())
    {
        return [m](TBRAO &o, TVariant &) { (static_cast<C &>(o).*m)(); };
    }

private:
    void add(const QString &name, TMemberKind kind, const quint8 *types, size_t count, bool typed,
             TBraoHandler first, TBraoHandler second);

    TClassMembers &m_c;
    bool m_typeLib;
};

class TBRAO : public TObject
{
public:
    TBRAO() = default;
    ~TBRAO() override;  // announces the end to TBraoLifetime

    QString ClassName() const override { return QStringLiteral("TBRAO"); }

    // Name to dispatch ID: registered members first, then the type library.
    // Returns S_OK or DISP_E_MEMBERNOTFOUND (dispId then -1).
    virtual HRESULT GetIDsOfNames(const QString &name, int &dispId);
    // Runs the member.  flags: DISPATCH_*; args in source order; result may be
    // null when the caller takes no value.  Returns S_OK, DISP_E_MEMBERNOTFOUND
    // or E_NOTIMPL; every error of the member raises BRAO_Exception.
    virtual HRESULT Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result);

    // Registers the class's members.  Overrides call the inherited one first,
    // so that a class's list begins with its ancestors' members, and must
    // register the same members in the same order every time.
    virtual void RegisterMembers(TMemberRegistrar &reg);
    // Value of InterfaceName: the class name unless the class has an interface.
    virtual QString GetInterfaceName() const { return ClassName(); }
    // Whether the class answers type-library dispatch IDs (1..1000).
    virtual bool HasTypeLibrary() const { return true; }

    // The registry alone: GetIDsOfNames without the type library.
    HRESULT GetMemberId(const QString &name, int &dispId);
    // Dispatch of a registered member (1001 and up).
    HRESULT InvokeMember(int dispId, quint16 flags, const TVariantList &args, TVariant *result);
    // The Members listing of the object's class.
    QString MembersText();
    // The class's registry entry, registering the class on first use.
    const TClassMembers &ClassMembers();

    // The object as a value for a script.
    static TVariant GetDispatch(TBRAO *object) { return TVariant(object); }

    // Room for one script binding's record of the object, so that the
    // binding that hands the object out finds it at the object rather than
    // by looking its address up: a large model's run hands out hundreds of
    // thousands.  Owner says whose record it is (0: nobody's); the model
    // reads neither field.
    struct TScriptSlot
    {
        quint64 Owner = 0;
        void *Record = nullptr;
    };
    TScriptSlot &ScriptSlot() { return m_scriptSlot; }

    // Argument readers for handlers: argument n (from 1) of the call being
    // dispatched, checked against the chosen member's declared type n.
    static int ParamInteger(int n);
    static double ParamDouble(int n);  // also a date
    static QString ParamString(int n);
    static bool ParamBoolean(int n);
    static TBRAO *ParamDispatch(int n);
    // The same; a null argument gives 0, the empty text or false.
    static int ParamIntegerOrNull(int n);
    static QString ParamStringOrNull(int n);
    static bool ParamBooleanOrNull(int n);
    // Number of arguments of the call being dispatched.
    static int ParamCount();

protected:
    HRESULT InvokeTypeLib(int dispId, quint16 flags, const TVariantList &args, TVariant *result);

private:
    const TClassMembers *m_class = nullptr;  // cached registry entry
    TScriptSlot m_scriptSlot;
};

// An automation object made only for scripts: no type library, so every
// member comes from the registry and IDs 1..1000 answer E_NOTIMPL.
class TBRAO2 : public TBRAO
{
public:
    QString ClassName() const override { return QStringLiteral("TBRAO2"); }
    bool HasTypeLibrary() const override { return false; }
    HRESULT GetIDsOfNames(const QString &name, int &dispId) override;
    HRESULT Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result) override;
};

// Base of the reverse-engineering schema objects.
class TBRAODb : public TBRAO2
{
public:
    QString ClassName() const override { return QStringLiteral("TBRAODb"); }
};

// Upper case by ASCII rules only, as member names are compared.
QString BraoUpperName(const QString &name);

// Called inside a catch (...) of a dispatcher: any failure inside a member
// reaches the caller as a BRAO_Exception naming the member.  An error raised
// deeper down keeps the source it already has (the innermost member is the
// one that failed); the silent abort passes as it is, because whoever raised
// it has already told the user.
[[noreturn]] void RethrowForMember(const QString &source);
