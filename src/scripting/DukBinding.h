#pragma once
// The binding of the member registry to duktape: how host objects look to
// a script and how values cross between the two.
//
// A host object (TBRAO) appears as a Proxy whose traps ask the object:
// get reads a property or hands out the member as a function, set writes a
// property, has and ownKeys answer from the registry.  Member names are the
// registry's, so letter case does not matter.  A member call converts its
// arguments to variants (whole numbers in the 32-bit range as integers,
// other numbers as reals, Date objects as dates, host objects as objects,
// any other script object wrapped as a TScriptObjectRef) so that the
// registry can choose the overload by their types.  A BRAO_Exception of a
// member reaches the script as a catchable Error whose `source` is the
// member's name in upper case.
//
// duktape is C and unwinds its errors with longjmp; no C++ object with a
// destructor may live in a frame that a duktape error can cross.  So every
// function the engine calls back is a thin C-style trampoline around C++
// code that catches everything, leaves an error value on the stack and
// returns; the trampoline throws only after the C++ frame has gone.

#include "model/BRAO.h"

#include <QHash>
#include <deque>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

struct duk_hthread;
class TScriptEngine;
class TDukBinding;

// An object whose own dispatch IDs (ClassFirst and up) may name methods
// rather than values: a read of such a member gives a function to call.
class IDynamicMethods
{
public:
    virtual ~IDynamicMethods() = default;
    virtual bool IsDynamicMethod(int dispId) const = 0;
};

// A script-side object (an array, a function, a plain object) handed to a
// host member that takes any object.  It lives as long as its engine: when
// the engine goes, so does the wrapper, and whoever kept it (the interface
// storage, an interface list) hears of it through TBraoLifetime.  Calls on
// it go back into the script: a property read, a property write or a call.
class TScriptObjectRef final : public TBRAO2
{
public:
    TScriptObjectRef(TDukBinding *binding, int key);
    ~TScriptObjectRef() override;

    QString ClassName() const override { return QStringLiteral("TScriptObjectRef"); }
    QString GetInterfaceName() const override { return QStringLiteral("IScriptObject"); }

    HRESULT GetIDsOfNames(const QString &name, int &dispId) override;
    HRESULT Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result) override;

    TDukBinding *Binding() const { return m_binding; }
    int Key() const { return m_key; }

private:
    TDukBinding *m_binding;
    int m_key;
    QStringList m_names;  // dispatch ID ClassFirst + index
};

class TDukBinding
{
public:
    explicit TDukBinding(TScriptEngine *engine);
    ~TDukBinding();
    TDukBinding(const TDukBinding &) = delete;
    TDukBinding &operator=(const TDukBinding &) = delete;

    // Sets up the proxy handler and the helpers; false when that failed.
    bool Install();

    TScriptEngine *Engine() const { return m_engine; }
    duk_hthread *Context() const { return m_ctx; }

    // Defines a global of the script; false when the name cannot hold one.
    bool DefineGlobal(const QString &name, TBRAO *object);
    // Defines a global for each member of the object (names as listed and
    // in upper case) that the script's global object does not have yet.
    void DefineGlobalMembers(TBRAO *object, const QStringList &names);

    // Values.  Neither throws into C++; PushVariant may raise a duktape
    // error only when memory runs out.
    void PushVariant(const TVariant &value);
    TVariant ToVariant(int idx);
    void PushHost(TBRAO *object);

    // An Error value for a host failure: message, `source` and `description`.
    void PushHostError(const QString &message, const QString &source);

    // The host object that the value at idx stands for: any value for
    // HostAt (a proxy of this binding gives its object), the target of a
    // trap for TargetAt, the member function being called for
    // CurrentFunctionHost.  Null when there is none, and also when the
    // object has been freed since it was handed to the script; *freed then
    // tells the two apart.
    TBRAO *HostAt(int idx, bool *freed);
    TBRAO *TargetAt(int idx, bool *freed);
    TBRAO *CurrentFunctionHost(bool *freed);
    // Leaves the error for a script touching a freed object; returns -1.
    int FreedHost();

    // Bodies of the trampolines: each returns the number of values it left
    // (0 or 1), or -1 with an error value on the stack top.
    int TrapGet();
    int TrapSet();
    int TrapHas();
    int TrapOwnKeys();
    int TrapApply();
    int CallMember();
    int GetMemberProperty();
    int SetMemberProperty();

    // Used by TScriptObjectRef: the wrapped script object on the stack.
    bool PushRef(int key);
    void ForgetRef(int key);

private:
    void pushMemberFunction(TBRAO *object, int dispId, bool procedure);
    // The object's function for the member from the cache on the proxy's
    // target (made and kept there on the first read).
    void pushCachedMemberFunction(TBRAO *object, int dispId, bool procedure);
    // nameIdx: the stack index of the name the script used, or -1 to take
    // the registered name; read only for a message.
    int invokeAndPush(TBRAO *object, int dispId, quint16 flags, const TVariantList &args, bool wantResult,
                      int nameIdx);
    static QString registeredName(TBRAO *object, int dispId);

    // The member that the property key at keyIdx names on the object:
    // false when it names none.  Registered and type-library members are
    // the same for every object of a class, so the answer is kept per
    // class and per key string (duktape interns its strings, so the
    // string's address is the key: no text is converted on a repeat).  A
    // class's own names (variables) may differ between objects and are
    // asked for every time.  Throws what the object's lookup throws.
    struct MemberSlot
    {
        int dispId;
        int kind;  // dukb::MemberKind
    };
    bool resolveMember(TBRAO *object, int keyIdx, MemberSlot &slot);
    struct SlotKey
    {
        const void *cls;
        const void *name;
        bool operator==(const SlotKey &o) const { return cls == o.cls && name == o.name; }
    };
    struct SlotKeyHash
    {
        size_t operator()(const SlotKey &k) const
        {
            return std::hash<const void *>()(k.cls) ^ (std::hash<const void *>()(k.name) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<SlotKey, MemberSlot, SlotKeyHash> m_members;
    // The arguments of a member call, read into a list of the pool: one
    // list per level of calls in progress (a member may call back into the
    // script, whose calls come here again), kept with its capacity so that
    // a call allocates no list.  releaseArgs empties the list of the level.
    TVariantList &collectArgs(int first, int count);
    void releaseArgs();
    std::deque<TVariantList> m_argPool;
    size_t m_argDepth = 0;
    TBRAO *wrapScriptObject(int idx);

    // Long texts (a report's whole text, a page) cross whole and are often
    // handed straight back: `TextStream.Text = Rtf.Text`.  The last few the
    // program handed to the script are kept with both forms, the engine's
    // string held in the stash so that its address stays its own and the
    // program's text shared so that its data cannot change under the entry
    // (a write to either copy detaches it).  Such a text handed again, or
    // handed back by the script, is then neither converted nor copied; on
    // its way back the entry is let go.  Short texts are converted every
    // time: their conversion costs less than a lookup would save.
    void pushText(const QString &text);
    QString textAt(int idx);
    void keepText(int idx, const QString &text);
    struct KeptText
    {
        void *string = nullptr;
        QString text;
    };
    static constexpr int kKeptTexts = 2;
    KeptText m_kept[kKeptTexts];
    int m_nextKept = 0;

    // Every host object handed to the script has one handle for the
    // binding's life and one wrapper (a Proxy) while it lives, so that the
    // same object is the same value to the script and a loop handing out
    // the same rows builds nothing new.  The stash keeps the wrapper by the
    // handle's slot.  A freed object leaves the map (TBraoLifetime): its
    // handle forgets it and lets go of the wrapper, so a proxy kept by the
    // script finds nothing, also when a new object later takes the same
    // address (it gets a new handle).
    //
    // The traps and member functions find their handle by the address of
    // the proxy's target or of the function, from tables written when
    // those are made: only this binding makes them, and an address holds
    // one object at a time, so the entry made last for an address is the
    // one of the object living there.  No property is read per call.
    struct HostHandle
    {
        TBRAO *object;
        TScriptObjectRef *ref;  // the object as a script object (of any engine), or null
        void *proxy;            // the wrapper while the object lives and was handed out
        quint32 slot;          // in the stash's wrapper array
        // The member functions read from the wrapper, by dispatch ID: the
        // target's cache keeps them alive while the object lives (its
        // wrapper is in the stash until then), and the list is emptied when
        // the object goes, so a repeat read takes no property lookup.
        std::vector<std::pair<int, void *>> methods;
    };
    // Handles by address.  Every trap and member call asks one of these
    // tables, and a large model's run puts tens of thousands of addresses
    // into them: one flat array probed in place, rather than a node per
    // entry, keeps a lookup to about one cache line.
    class AddressTable
    {
    public:
        HostHandle *find(const void *key) const;
        // The entry of the key, made (null) when there is none.
        HostHandle *&operator[](const void *key);
        void erase(const void *key);

    private:
        struct Entry
        {
            const void *key;
            HostHandle *value;
        };
        size_t home(const void *key) const;
        void grow();
        std::vector<Entry> m_entries;  // a power of two long; key null where free
        size_t m_count = 0;
        int m_shift = 64;
    };

    // An object's handle is kept in the object's script slot; in m_live
    // only where another living binding holds that slot.
    HostHandle *handleOf(TBRAO *object);
    HostHandle *handleAt(const AddressTable &made, int idx, bool *freed);
    void releaseFreedWrappers();
    // The stash keeps the wrappers in arrays of kWrapperChunk slots each (a
    // stash array holds them): one array of every wrapper would be copied
    // whole, a fraction larger, over and over as a large run hands objects
    // out.  Pushes the array of the slot, made when it is new.
    static constexpr quint32 kWrapperChunk = 1024;
    void pushWrapperChunk(quint32 slot);
    std::vector<void *> m_wrapperChunks;
    std::deque<HostHandle> m_handles;
    AddressTable m_live;       // living object -> handle, see handleOf
    AddressTable m_targets;    // proxy target -> handle
    AddressTable m_functions;  // member function -> handle
    std::vector<quint32> m_released;       // slots whose wrappers the stash still holds
    int m_lifetimeListener = 0;
    // Unique to the binding among every binding of the program's life: it
    // marks the object slots whose records are this binding's.
    const quint64 m_serial;

    TScriptEngine *m_engine;
    duk_hthread *m_ctx;
    void *m_handler = nullptr;      // proxy handler (kept alive by the stash)
    void *m_newDate = nullptr;      // function (ms) -> new Date(ms)
    void *m_dateCtor = nullptr;     // the language's own Date, for instanceof
    void *m_arrayCtor = nullptr;    // the language's own Array, for the arrays of wrappers
    void *m_getTime = nullptr;      // Date.prototype.getTime
    void *m_refs = nullptr;         // stash object: key -> wrapped script object
    void *m_names = nullptr;        // stash object whose keys keep the names of m_members alive
    void *m_wrappers = nullptr;     // stash array of the arrays of wrappers, see kWrapperChunk
    void *m_keptStrings = nullptr;  // stash array: m_kept slot -> the engine's string
    int m_nextRef = 1;
    std::unordered_map<int, std::unique_ptr<TScriptObjectRef>> m_scriptObjects;
};
