// The member registry and the dispatcher: lookup, overload choice, errors,
// the member listing, dispatch-ID ranges and nested calls.

#include "model/BRAO.h"

#include <gtest/gtest.h>

namespace {

// A small script object with every kind of member.
class TSample : public TBRAO2
{
public:
    QString ClassName() const override { return QStringLiteral("TSample"); }

    QString text = QStringLiteral("start");
    QString lastCall;
    int written = 0;

    // Registration order is part of what the tests check. The base adds InterfaceName and Members
    // at positions 0 and 1, then come Text 2, Count 3, Sink 4 and the three Pick overloads 5 to 7.
    // A member inserted before Pick shifts the expected IDs and handler indexes.
    void RegisterMembers(TMemberRegistrar &r) override
    {
        TBRAO2::RegisterMembers(r);
        // Handlers capture nothing: they get the object as TBRAO and cast it back to TSample.
        // Arguments do not come through the signature but from the static Param readers, which
        // count from 1 and serve the call now running.
        r.AddProperty(QStringLiteral("Text"), BRST_STRING,
                      [](TBRAO &o, TVariant &) { static_cast<TSample &>(o).text = ParamString(1); },
                      [](TBRAO &o, TVariant &v) { v = static_cast<TSample &>(o).text; });
        r.AddReadOnlyProperty(QStringLiteral("Count"), BRST_INT, [](TBRAO &, TVariant &v) { v = 42; });
        r.AddWriteOnlyProperty(QStringLiteral("Sink"), BRST_INT,
                               [](TBRAO &o, TVariant &) { static_cast<TSample &>(o).written = ParamInteger(1); });
        // Two typed overloads and an untyped one share the name. Each result starts with a mark of
        // its own ("si:", "i:" or "untyped"), so a test can tell which handler ran.
        r.AddFunctionTyped(QStringLiteral("Pick"), {BRST_STRING, BRST_INT},
                           [](TBRAO &, TVariant &v) { v = QStringLiteral("si:%1:%2").arg(ParamString(1)).arg(ParamInteger(2)); });
        r.AddFunctionTyped(QStringLiteral("Pick"), {BRST_INT},
                           [](TBRAO &, TVariant &v) { v = QStringLiteral("i:%1").arg(ParamInteger(1)); });
        r.AddFunction(QStringLiteral("Pick"), [](TBRAO &, TVariant &v) { v = QStringLiteral("untyped"); });
        // Strict has no untyped overload to fall back on, so a wrong type or count ends in an
        // error and the handler does not run.
        r.AddFunctionTyped(QStringLiteral("Strict"), {BRST_BOOL}, [](TBRAO &, TVariant &v) { v = !ParamBoolean(1); });
        r.AddProcedureTyped(QStringLiteral("Touch"), {BRST_INT},
                            [](TBRAO &o, TVariant &) { static_cast<TSample &>(o).lastCall = QStringLiteral("touch"); });
        // A handler that reads an argument its member never declared.
        r.AddFunctionTyped(QStringLiteral("ReadsTooFar"), {BRST_INT}, [](TBRAO &, TVariant &v) { v = ParamInteger(2); });
        // An integer argument passes the declared type check, so the failure comes from the reader
        // inside the handler, with a different message from the one Strict gives.
        r.AddFunctionTyped(QStringLiteral("ReadsWrongType"), {BRST_INT}, [](TBRAO &, TVariant &v) { v = ParamDispatch(1); });
        r.AddFunction(QStringLiteral("ReadsUntyped"), [](TBRAO &, TVariant &v) { v = ParamInteger(1); });
        // The declared BRST_INT refuses a null before the handler runs, so the OrNull reader does
        // not make this parameter optional.
        r.AddFunctionTyped(QStringLiteral("NullInt"), {BRST_INT}, [](TBRAO &, TVariant &v) { v = ParamIntegerOrNull(1); });
        // A property put carries its value unchecked: the OrNull reader lets a null through.
        r.AddWriteOnlyProperty(QStringLiteral("Nullable"), BRST_STRING,
                               [](TBRAO &o, TVariant &) { static_cast<TSample &>(o).text = ParamStringOrNull(1); });
        r.AddFunctionTyped(QStringLiteral("Fails"), {}, [](TBRAO &, TVariant &) {
            throw EBrindleError(QStringLiteral("obyčejná chyba"));
        });
        // Calls a member of another object, then reads its own arguments.
        r.AddFunctionTyped(QStringLiteral("Relay"), {BRST_DISP, BRST_STRING}, [](TBRAO &, TVariant &v) {
            // The nested Pick gets the single integer 7 and answers "i:7". Argument 2 is read only
            // after that call, so it comes out right only if the dispatcher has put the outer
            // argument list back.
            TBRAO *other = ParamDispatch(1);
            int id;
            other->GetIDsOfNames(QStringLiteral("Pick"), id);
            TVariant inner;
            other->Invoke(id, DISPATCH_METHOD, {TVariant(7)}, &inner);
            v = inner.AsString() + QLatin1Char('|') + ParamString(2);
        });
        // Calls another object whose member fails, then fails itself.
        r.AddFunctionTyped(QStringLiteral("RelayThenFail"), {BRST_DISP}, [](TBRAO &, TVariant &) {
            TBRAO *other = ParamDispatch(1);
            int id;
            other->GetIDsOfNames(QStringLiteral("Pick"), id);
            TVariant inner;
            // The nested call succeeds here and its result is dropped. What matters is that it ran
            // before the throw, since the error must then be reported under RELAYTHENFAIL and not
            // under PICK.
            other->Invoke(id, DISPATCH_METHOD, {TVariant(1)}, &inner);
            throw BRAO_Exception(QStringLiteral("vlastní chyba"));
        });
    }
};

// A class with a type library beside its registered members.
class TTyped : public TBRAO
{
public:
    QString ClassName() const override { return QStringLiteral("TTyped"); }
    QString GetInterfaceName() const override { return QStringLiteral("ITyped"); }
    int value = 5;
    void RegisterMembers(TMemberRegistrar &r) override
    {
        TBRAO::RegisterMembers(r);
        // The dispatch ID 3 is given explicitly and does not come from the registration position.
        // The setter receives the new value as a parameter, unlike registered properties, whose
        // setters read it with the Param functions.
        r.AddTypeLibProperty(
            3, QStringLiteral("Value"), BRST_INT, [](TBRAO &o) { return TVariant(static_cast<TTyped &>(o).value); },
            [](TBRAO &o, const TVariant &v) { static_cast<TTyped &>(o).value = v.AsInt(); });
        // This is the third registered member after InterfaceName and Members, so its ID is
        // MemberFirst + 2. The type-library property takes no position in that numbering.
        r.AddReadOnlyProperty(QStringLiteral("Count"), BRST_INT, [](TBRAO &, TVariant &v) { v = 1; });
    }
};

// Member listing of the smallest class.
class TTiny : public TBRAO2
{
public:
    QString ClassName() const override { return QStringLiteral("TTiny"); }
    // The handlers are empty because the listing is built from the declarations alone. Go declares
    // BRST_NULL first, and the expected listing shows only its other two parameters.
    void RegisterMembers(TMemberRegistrar &r) override
    {
        TBRAO2::RegisterMembers(r);
        r.AddFunctionTyped(QStringLiteral("Name"), {BRST_STRING, BRST_INT}, [](TBRAO &, TVariant &) {});
        r.AddFunction(QStringLiteral("Name"), [](TBRAO &, TVariant &) {});
        r.AddProcedureTyped(QStringLiteral("Go"), {BRST_NULL, BRST_REAL, BRST_DATE}, [](TBRAO &, TVariant &) {});
        r.AddProperty(QStringLiteral("Title"), BRST_STRING, [](TBRAO &, TVariant &) {}, [](TBRAO &, TVariant &) {});
        r.AddWriteOnlyProperty(QStringLiteral("Flag"), BRST_BOOL, [](TBRAO &, TVariant &) {});
        r.AddReadOnlyProperty(QStringLiteral("Owner"), BRST_DISP, [](TBRAO &, TVariant &) {});
        // The same name again as another kind: both lines are listed.
        r.AddReadOnlyProperty(QStringLiteral("members"), BRST_INT, [](TBRAO &, TVariant &) {});
        // An identical line is listed once.
        r.AddFunction(QStringLiteral("NAME"), [](TBRAO &, TVariant &) {});
    }
};

// The return code is ignored. For an unknown name the lookup stores BraoDispId::NotFound, and that
// value is what the caller gets.
int IdOf(TBRAO &o, const QString &name)
{
    int id = 0;
    o.GetIDsOfNames(name, id);
    return id;
}

// Passes a result pointer on every call, so it does not suit procedures, which refuse to run when
// a result is wanted. Errors raised by a member leave as BRAO_Exception; only a returned code
// other than S_OK is caught by the check here.
TVariant Call(TBRAO &o, const QString &name, const TVariantList &args = {}, quint16 flags = DISPATCH_METHOD)
{
    TVariant r;
    EXPECT_EQ(o.Invoke(IdOf(o, name), flags, args, &r), S_OK);
    return r;
}

} // namespace

TEST(Brao, NamesAreFoundWithoutLetterCase)
{
    TSample s;
    const int id = IdOf(s, QStringLiteral("Members"));
    // Members is the second registration, after InterfaceName, hence the offset of 1.
    EXPECT_EQ(id, BraoDispId::MemberFirst + 1);
    for (const char *name : {"members", "MEMBERS", "mEmBeRs"})
        EXPECT_EQ(IdOf(s, QString::fromLatin1(name)), id) << name;
    int missing = 0;
    EXPECT_EQ(s.GetIDsOfNames(QStringLiteral("Nothing"), missing), DISP_E_MEMBERNOTFOUND);
    // A failed lookup also writes its output, which IdOf relies on.
    EXPECT_EQ(missing, BraoDispId::NotFound);
    // Overloads share the dispatch ID of their first entry.
    EXPECT_EQ(IdOf(s, QStringLiteral("pick")), BraoDispId::MemberFirst + 5);
}

TEST(Brao, RecordsCountHandlerIndexesPerKind)
{
    TSample s;
    const TClassMembers &c = s.ClassMembers();
    // InterfaceName, Members, Text, Count, Sink: properties take two entries.
    ASSERT_GE(c.Records.size(), 6u);
    // Five properties stand before the first Pick and take two entries each, even the read-only
    // and write-only ones, so Pick starts at 5 * 2 = 10.
    const int expected[] = {0, 2, 4, 6, 8, 10};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c.Records[size_t(i)].HandlerIndex, expected[i]) << i;
    // The registry keeps names in upper case, so the error sources and the member listing show
    // them that way too.
    EXPECT_EQ(c.Records[5].Name, QStringLiteral("PICK"));
    EXPECT_EQ(c.Records[5].ParamCount, 2);
    EXPECT_TRUE(c.Records[5].Typed);
    EXPECT_FALSE(c.Records[7].Typed);
    // A function takes one handler entry: the overloads at positions 5, 6 and 7 have the indexes
    // 10, 11 and 12.
    EXPECT_EQ(c.Records[7].HandlerIndex, 12);
}

// A typed overload is taken only when both the count and the types fit. The pair (3, "a") has the
// right count for the first overload but its types are swapped, and 2.5 is not rounded to fit
// BRST_INT, so both end in the untyped handler.
TEST(Brao, OverloadChoice)
{
    TSample s;
    struct Case
    {
        const char *what;
        TVariantList args;
        QString expected;
    } cases[] = {
        {"string and integer", {TVariant(QStringLiteral("a")), TVariant(3)}, QStringLiteral("si:a:3")},
        {"one integer", {TVariant(9)}, QStringLiteral("i:9")},
        {"types in the wrong order", {TVariant(3), TVariant(QStringLiteral("a"))}, QStringLiteral("untyped")},
        {"a real where an integer is declared", {TVariant(2.5)}, QStringLiteral("untyped")},
        {"no arguments", {}, QStringLiteral("untyped")},
        {"three arguments", {TVariant(1), TVariant(2), TVariant(3)}, QStringLiteral("untyped")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Call(s, QStringLiteral("PICK"), c.args), TVariant(c.expected)) << c.what;
}

// Each row makes one call that must fail and gives the exact message and the member's upper-case
// name as source. The rows cover flags that do not suit the kind of member, arguments refused
// before the handler, reader errors inside it, and exceptions thrown by the handler itself.
TEST(Brao, ErrorTextsAndSource)
{
    TSample s;
    TSample other;
    struct Case
    {
        const char *member;
        quint16 flags;
        TVariantList args;
        bool wantResult;
        QString message;
        QString source;
    } cases[] = {
        {"Pick", DISPATCH_PROPERTYGET, {}, true, QStringLiteral("Chybná syntaxe funkce"), QStringLiteral("PICK")},
        {"Touch", DISPATCH_PROPERTYGET, {TVariant(1)}, false, QStringLiteral("Chybná syntaxe procedury"), QStringLiteral("TOUCH")},
        {"Strict", DISPATCH_METHOD, {TVariant(1)}, true, QStringLiteral("Nespravný typ anebo počet parametrů"), QStringLiteral("STRICT")},
        {"Strict", DISPATCH_METHOD, {}, true, QStringLiteral("Nespravný typ anebo počet parametrů"), QStringLiteral("STRICT")},
        {"Touch", DISPATCH_METHOD, {TVariant(1)}, true, QStringLiteral("Procedura nevrací výsledek"), QStringLiteral("TOUCH")},
        {"Text", DISPATCH_METHOD, {}, true, QStringLiteral("Chybná syntaxe"), QStringLiteral("TEXT")},
        {"Text", DISPATCH_PROPERTYPUT, {}, false, QStringLiteral("Chybná syntaxe"), QStringLiteral("TEXT")},
        {"Text", DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("a")), TVariant(QStringLiteral("b"))}, false,
         QStringLiteral("Chybná syntaxe"), QStringLiteral("TEXT")},
        {"Text", DISPATCH_PROPERTYGET, {TVariant(1)}, true, QStringLiteral("Chybná syntaxe"), QStringLiteral("TEXT")},
        {"Count", DISPATCH_PROPERTYPUT, {TVariant(1)}, false, QStringLiteral("Property je readonly"), QStringLiteral("COUNT")},
        {"Sink", DISPATCH_PROPERTYGET, {}, true, QStringLiteral("Property je typu writeonly"), QStringLiteral("SINK")},
        {"ReadsTooFar", DISPATCH_METHOD, {TVariant(1)}, true, QStringLiteral("Interní chyba: špatný počet parametrů"),
         QStringLiteral("READSTOOFAR")},
        {"ReadsWrongType", DISPATCH_METHOD, {TVariant(1)}, true, QStringLiteral("Interní chyba: špatný typ parametru"),
         QStringLiteral("READSWRONGTYPE")},
        // An untyped member has no declared types to check its arguments against.
        {"ReadsUntyped", DISPATCH_METHOD, {TVariant(1)}, true, QStringLiteral("Interní chyba: špatný typ parametru"),
         QStringLiteral("READSUNTYPED")},
        // A property put whose value is not of the property's type.
        {"Text", DISPATCH_PROPERTYPUT, {TVariant(5)}, false, QStringLiteral("Interní chyba: špatný typ parametru"),
         QStringLiteral("TEXT")},
        // Ordinary exceptions reach the caller the same way, never as success.
        {"Fails", DISPATCH_METHOD, {}, true, QStringLiteral("obyčejná chyba"), QStringLiteral("FAILS")},
        // The error of the outer member after a nested call names the outer member.
        {"RelayThenFail", DISPATCH_METHOD, {TVariant(&other)}, true, QStringLiteral("vlastní chyba"),
         QStringLiteral("RELAYTHENFAIL")},
    };
    for (const Case &c : cases) {
        TVariant r;
        try {
            // A row with wantResult false passes a null result pointer, as the property puts here
            // do. For Touch the flag decides the case: called as a method with a result wanted, it
            // is refused for returning none.
            s.Invoke(IdOf(s, QString::fromLatin1(c.member)), c.flags, c.args, c.wantResult ? &r : nullptr);
            ADD_FAILURE() << c.member << " did not fail";
        } catch (const BRAO_Exception &e) {
            // Only BRAO_Exception is caught. If the EBrindleError thrown by Fails came through
            // unconverted, it would escape this handler and fail the test.
            EXPECT_EQ(e.message(), c.message) << c.member;
            EXPECT_EQ(e.Source, c.source) << c.member;
            EXPECT_EQ(e.Code, DISP_E_EXCEPTION);
        }
    }
}

TEST(Brao, PropertiesAndNullArguments)
{
    TSample s;
    // Method and property-get flags may be combined for a property read. DISPATCH_METHOD alone on
    // the same property is a syntax error, as the error table shows.
    EXPECT_EQ(Call(s, QStringLiteral("text"), {}, DISPATCH_METHOD | DISPATCH_PROPERTYGET), TVariant(QStringLiteral("start")));
    EXPECT_EQ(s.Invoke(IdOf(s, QStringLiteral("Text")), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("nový"))}, nullptr), S_OK);
    EXPECT_EQ(s.text, QStringLiteral("nový"));
    EXPECT_EQ(s.Invoke(IdOf(s, QStringLiteral("Sink")), DISPATCH_PROPERTYPUT, {TVariant(8)}, nullptr), S_OK);
    EXPECT_EQ(s.written, 8);
    // A procedure runs when no result is asked for.
    EXPECT_EQ(s.Invoke(IdOf(s, QStringLiteral("Touch")), DISPATCH_METHOD, {TVariant(1)}, nullptr), S_OK);
    EXPECT_EQ(s.lastCall, QStringLiteral("touch"));
    // A null argument does not fit a typed parameter...
    EXPECT_THROW(Call(s, QStringLiteral("NullInt"), {TVariant::Null()}), BRAO_Exception);
    // With the null refused above, this call shows that the member itself works and that only the
    // argument was at fault.
    EXPECT_EQ(Call(s, QStringLiteral("NullInt"), {TVariant(4)}), TVariant(4));
    EXPECT_EQ(s.Invoke(IdOf(s, QStringLiteral("Nullable")), DISPATCH_PROPERTYPUT, {TVariant::Null()}, nullptr), S_OK);
    // The null arrives as an empty string and replaces "nový". QString compares null and empty as
    // equal, so this does not tell the two apart.
    EXPECT_EQ(s.text, QString());
    EXPECT_EQ(s.Invoke(IdOf(s, QStringLiteral("Nullable")), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("z"))}, nullptr),
              S_OK);
    EXPECT_EQ(s.text, QStringLiteral("z"));
    // The OrNull reader adds null to the accepted values but still checks the type, so an integer
    // put to a string property fails.
    EXPECT_THROW(s.Invoke(IdOf(s, QStringLiteral("Nullable")), DISPATCH_PROPERTYPUT, {TVariant(1)}, nullptr),
                 BRAO_Exception);
    // ...and the interface name falls back to the class name.
    EXPECT_EQ(Call(s, QStringLiteral("InterfaceName"), {}, DISPATCH_PROPERTYGET), TVariant(QStringLiteral("TSample")));
}

// Pick has an untyped overload that takes other argument counts, so a refusal here can only come
// from the limit. The two calls use 300 and 255 arguments, the second being the highest count
// allowed.
TEST(Brao, RefusesMoreArgumentsThanTheRegistryHolds)
{
    TSample s;
    TVariantList many(300, TVariant(1));
    try {
        Call(s, QStringLiteral("Pick"), many);
        // Reached only if the call did not throw. FAIL leaves the test at once, so the
        // 255-argument check is then skipped.
        FAIL();
    } catch (const BRAO_Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Příliš mnoho parametrů: 300 (nejvýše 255)"));
        EXPECT_EQ(e.Source, QStringLiteral("PICK"));
    }
    // 255 arguments still reach the untyped fallback.
    EXPECT_EQ(Call(s, QStringLiteral("Pick"), TVariantList(255, TVariant(1))), TVariant(QStringLiteral("untyped")));
}

// Compares the whole text, so order, spacing and the line break after the last line all count. Ten
// registrations, two of them from the base, give nine lines, because NAME without parameters is
// registered twice.
TEST(Brao, MembersListingIsExact)
{
    TTiny t;
    // The lines are sorted by their text and not by registration: "NAME( )" precedes "NAME(
    // BRST_STRING" because a closing bracket sorts before a letter, and READONLY, TITLE and
    // WRITEONLY follow alphabetically.
    const QString expected = QStringLiteral(
        "FUNKCE NAME( )\r\n"
        "FUNKCE NAME( BRST_STRING, BRST_INT)\r\n"
        "PROCEDURA GO( BRST_REAL, BRST_DATE)\r\n"
        "PROPERTY READONLY INTERFACENAME BRST_STRING\r\n"
        "PROPERTY READONLY MEMBERS BRST_INT\r\n"
        "PROPERTY READONLY MEMBERS BRST_STRING\r\n"
        "PROPERTY READONLY OWNER BRST_DISP\r\n"
        "PROPERTY TITLE BRST_STRING\r\n"
        "PROPERTY WRITEONLY FLAG BRST_BOOL\r\n");
    // "members" finds the base's Members first: lookup ignores letter case.
    EXPECT_EQ(Call(t, QStringLiteral("members"), {}, DISPATCH_PROPERTYGET), TVariant(expected));
}

// Type-library members keep their explicit IDs and registered members are numbered from
// MemberFirst. The same ID can therefore give different answers on an object with a type library
// and on a script object.
TEST(Brao, DispatchIdRanges)
{
    TTyped typed;
    TSample script;
    // Registered members come first, then the type library.
    EXPECT_EQ(IdOf(typed, QStringLiteral("Value")), 3);
    EXPECT_EQ(IdOf(typed, QStringLiteral("count")), BraoDispId::MemberFirst + 2);
    EXPECT_EQ(Call(typed, QStringLiteral("VALUE"), {}, DISPATCH_PROPERTYGET), TVariant(5));
    // A type-library put converts the value as an automation client's would.
    EXPECT_EQ(typed.Invoke(3, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral(" 12 "))}, nullptr), S_OK);
    EXPECT_EQ(typed.value, 12);
    // The conversion accepts text with blanks around a whole number but does not round: 1.5 raises
    // an error.
    EXPECT_THROW(typed.Invoke(3, DISPATCH_PROPERTYPUT, {TVariant(1.5)}, nullptr), BRAO_Exception);

    struct Case
    {
        TBRAO *object;
        int id;
        HRESULT expected;
    } cases[] = {
        {&typed, 0, S_OK},
        {&typed, 4, DISP_E_MEMBERNOTFOUND},  // no type-library member 4
        {&typed, 2001, DISP_E_MEMBERNOTFOUND},
        {&script, 0, S_OK},
        {&script, 1, E_NOTIMPL},  // script objects have no type library
        {&script, 1000, E_NOTIMPL},
        {&script, -5, E_NOTIMPL},
        {&script, 1999, DISP_E_MEMBERNOTFOUND},
    };
    // An ID that leads to no member comes back as a return code, whereas a member that was found
    // and then failed throws. That is why this loop compares results and needs no try block.
    for (const Case &c : cases) {
        TVariant r;
        EXPECT_EQ(c.object->Invoke(c.id, DISPATCH_PROPERTYGET, {}, &r), c.expected) << c.id;
    }
    // The type library's names are not visible on a script object.
    int id;
    EXPECT_EQ(script.GetIDsOfNames(QStringLiteral("Value"), id), DISP_E_MEMBERNOTFOUND);
}

// The Param readers are static, so all objects share them and each call needs its own context. In
// the expected text "i:7" comes from the inner object's argument and "mine" from the outer call's
// second one.
TEST(Brao, NestedCallsKeepTheirOwnContext)
{
    TSample outer, inner;
    EXPECT_EQ(Call(outer, QStringLiteral("Relay"), {TVariant(&inner), TVariant(QStringLiteral("mine"))}),
              TVariant(QStringLiteral("i:7|mine")));
    // After the call no context is left behind.
    EXPECT_EQ(TBRAO::ParamCount(), 0);
    // Outside a running call there is no argument list, so a reader throws and does not return a
    // default value.
    EXPECT_THROW(TBRAO::ParamInteger(1), BRAO_Exception);
}
