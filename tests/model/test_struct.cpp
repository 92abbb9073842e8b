// The model object base and its field tables: change states, copies,
// comparison, both storage forms, the script face and the read-only guard.

#include "model/XmlParser.h"
#include "model/sst.h"
#include "model/streamy.h"
#include "model_fixture.h"
#include "qt_print.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

namespace {

// Returns a new object that the caller must delete; the tests wrap it in a unique_ptr. The values
// are picked to catch lossy storage: a trailing blank and markup characters in Title, a negative
// Size, a Kind above 127, an empty line in the middle of Notes. The variable named Size shares its
// name with a script member on purpose.
TWidget *MakeWidget(IModelOwner *model)
{
    auto *w = new TWidget(model);
    w->SetID(7);
    w->SetName(QStringLiteral("Sklad"));
    w->Title = QStringLiteral("Název <&> ");
    w->Size = -12;
    w->Flag = false;
    w->Kind = 200;
    w->Notes = {QStringLiteral("první"), QString(), QStringLiteral("třetí")};
    w->Pos = QPoint(-5, 300);
    w->Remark = QStringLiteral("jen binárně");
    w->Ord = 3;
    w->UserVars.AddInteger(QStringLiteral("Size"), 10);
    w->UserVars.AddString(QStringLiteral("Popis"), QStringLiteral("dlouhý text"));
    return w;
}

// Parses the lines as one document and hands over the single element below the root. The element
// is moved out of the root's child list because the parser, and the tree it owns, end with this
// function.
std::unique_ptr<TXmlElement> ParseElement(const QStringList &lines)
{
    TXmlParser p;
    p.Data = lines.join(QStringLiteral("\r\n"));
    p.Parse();
    auto *root = p.Root();
    EXPECT_EQ(root->ChildCount(), 1);
    auto element = std::move(root->Children.front());
    return element;
}

// Remark is compared only on request because the XML form does not carry it. Ord and ChangeState
// are left out for both forms, so a round trip that loses them still passes here.
void ExpectSameFields(const TWidget &a, const TWidget &b, bool binary)
{
    EXPECT_EQ(a.ID(), b.ID());
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.GUID(), b.GUID());
    EXPECT_EQ(a.Title, b.Title);
    EXPECT_EQ(a.Size, b.Size);
    EXPECT_EQ(a.Flag, b.Flag);
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Notes, b.Notes);
    EXPECT_EQ(a.Pos, b.Pos);
    if (binary) {
        EXPECT_EQ(a.Remark, b.Remark);
    }
    EXPECT_EQ(a.UserVars.GetLines(), b.UserVars.GetLines());
}

} // namespace

// Each row gives a start state and the state expected after each mark. State 1 survives
// MarkModified and turns into 3 when deleted; the other four become 4 when modified and 2 when
// deleted. IsDeleted holds for 2 and 3, so modifying a deleted object brings it back as 4.
TEST(Base, ChangeStates)
{
    struct Case
    {
        quint8 from;
        quint8 afterDelete, afterModify;
        bool deleted;
    } cases[] = {
        {0, 2, 4, false}, {1, 3, 1, false}, {2, 2, 4, true}, {3, 2, 4, true}, {4, 2, 4, false},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        TWidget w(&model);
        w.ChangeState = c.from;
        EXPECT_EQ(w.IsDeleted(), c.deleted) << int(c.from);
        w.MarkDeleted();
        EXPECT_EQ(w.ChangeState, c.afterDelete) << int(c.from);
        // MarkDeleted has just changed the state, so it is put back before the second transition
        // is tried from the same start.
        w.ChangeState = c.from;
        w.MarkModified();
        EXPECT_EQ(w.ChangeState, c.afterModify) << int(c.from);
        // MarkNew must win over whatever state MarkModified left behind.
        w.MarkNew();
        EXPECT_EQ(w.ChangeState, TBase::csNew);
    }
    EXPECT_EQ(TWidget(&model).ChangeState, TBase::csUnchanged);
}

TEST(Base, CountLiveSkipsDeletedStates)
{
    TFakeModel model;
    TWidgetList list(&model);
    for (quint8 s = 0; s <= 4; ++s)
        list.AddNew()->ChangeState = s;
    // Five items carry the states 0 to 4. States 2 and 3 count as deleted, which leaves 0, 1 and
    // 4.
    EXPECT_EQ(list.CountLive(), 3);
}

TEST(Base, AssignCopiesTheTablesAndNeverTheState)
{
    TFakeModel model, other;
    std::unique_ptr<TWidget> source(MakeWidget(&model));
    // The source gets a state that differs from a fresh object's, so a copied state would show up
    // in the check below.
    source->ChangeState = TBase::csModified;
    TWidget target(&other);
    target.Pos = QPoint(1, 1);  // not marked for Assign: stays
    target.Assign(*source);
    EXPECT_EQ(target.ChangeState, TBase::csUnchanged);
    // The target stays with its own model although the source belongs to another one.
    EXPECT_EQ(target.Model, &other);
    EXPECT_EQ(target.ID(), 7);
    EXPECT_EQ(target.Name(), QStringLiteral("Sklad"));
    EXPECT_EQ(target.Ord, 3);
    // The GUID is copied too, so after Assign both objects carry the same one. Code that needs a
    // distinct object must give the copy a new GUID.
    EXPECT_EQ(target.GUID(), source->GUID());
    EXPECT_EQ(target.Title, source->Title);
    EXPECT_EQ(target.Kind, 200);
    EXPECT_EQ(target.Remark, source->Remark);
    EXPECT_EQ(target.Pos, QPoint(1, 1));
    // The variables come over as lines and reach the objects at next access.
    EXPECT_FALSE(target.UserVars.IsLoaded());
    // The stored name is "Size"; finding it as "size" shows that variable lookup ignores letter
    // case.
    EXPECT_EQ(target.UserVars.GetInteger(QStringLiteral("size")), 10);
    EXPECT_TRUE(target.IsEqualTo(*source));
}

TEST(Base, IsEqualToFollowsTheTable)
{
    TFakeModel model;
    std::unique_ptr<TWidget> a(MakeWidget(&model)), b(MakeWidget(&model));
    EXPECT_TRUE(a->IsEqualTo(*b));  // GUIDs differ: not compared
    struct Case
    {
        const char *what;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*change)(TWidget &);
        bool equal;
    } cases[] = {
        {"title with other blanks around", [](TWidget &w) { w.Title = QStringLiteral("  Název <&>"); }, true},
        {"title with a tab and a line break around", [](TWidget &w) { w.Title = QStringLiteral("\tNázev <&>\r\n"); }, true},
        // Only control characters and blanks are trimmed, not a no-break space.
        {"title with a no-break space", [](TWidget &w) { w.Title = QStringLiteral("Název <&>\u00A0"); }, false},
        {"title in other letter case", [](TWidget &w) { w.Title = QStringLiteral("NÁZEV <&>"); }, false},
        {"name with a trailing blank", [](TWidget &w) { w.SetName(QStringLiteral("Sklad ")); }, false},
        {"ID", [](TWidget &w) { w.SetID(8); }, false},
        {"a note line", [](TWidget &w) { w.Notes[1] = QStringLiteral(" "); }, false},
        {"flag (not compared)", [](TWidget &w) { w.Flag = true; }, true},
        {"position (not compared)", [](TWidget &w) { w.Pos = QPoint(); }, true},
        {"remark, compared exactly", [](TWidget &w) { w.Remark += QLatin1Char(' '); }, false},
        {"a user variable", [](TWidget &w) { w.UserVars.SetInteger(QStringLiteral("Size"), 11); }, false},
    };
    for (const Case &c : cases) {
        // Every case starts from a fresh widget, so a change from one row cannot hide or cause the
        // result of the next.
        std::unique_ptr<TWidget> changed(MakeWidget(&model));
        c.change(*changed);
        EXPECT_EQ(a->IsEqualTo(*changed), c.equal) << c.what;
    }
}

// Pins the record byte for byte: the class's opening word 99, then tag and value pairs for ID,
// name and GUID, then 501 as the end mark. Changing a tag, a width or the order breaks this test
// and the reading of files already written.
TEST(Base, BinaryRecordOfABareObject)
{
    TFakeModel model;
    TBare bare(&model);
    bare.SetID(7);
    bare.SetName(QStringLiteral("A"));
    TLargeMemoryStream s;
    bare.WriteSst(s);
    TLargeMemoryStream expected;
    WriteStreamWord(expected, 99);
    WriteStreamWord(expected, 600);
    WriteStreamInteger(expected, 7);
    WriteStreamWord(expected, 601);
    WriteStreamString(expected, QStringLiteral("A"));
    WriteStreamWord(expected, 602);
    WriteStreamGuid(expected, bare.GUID());
    WriteStreamWord(expected, 501);
    EXPECT_EQ(s.data(), expected.data());
}

TEST(Base, BinaryRoundTripOfEveryFieldType)
{
    TFakeModel model;
    std::unique_ptr<TWidget> w(MakeWidget(&model));
    TLargeMemoryStream s;
    w->WriteSst(s);
    // Writing leaves the position at the end, so the stream is rewound before reading.
    s.setPosition(0);
    // The opening word belongs to the caller: it has to be consumed before the tag loop, since
    // ReadSstField handles just the value of one field.
    EXPECT_EQ(ReadStreamWord(s), 150);
    TWidget back(&model);
    // The loop reads a tag and ReadSstField consumes exactly the value behind it. A field that
    // read too much or too little would make the next tag come from the middle of a value.
    for (quint16 tag = ReadSstTag(s); tag != SstTagEnd; tag = ReadSstTag(s))
        back.ReadSstField(s, tag);
    // Nothing may be left after the end tag, which shows that writer and reader agree on the
    // length of each value.
    EXPECT_TRUE(s.atEnd());
    ExpectSameFields(*w, back, true);
    // Right after loading a script sees the variables.
    EXPECT_EQ(CallByName(back, QStringLiteral("CountUserVariables"), DISPATCH_PROPERTYGET), TVariant(2));
}

TEST(Base, BinaryFieldsFollowTheBinaryOrder)
{
    TFakeModel model;
    std::unique_ptr<TWidget> w(MakeWidget(&model));
    TLargeMemoryStream s;
    w->WriteSst(s);
    // Skips the two bytes of the opening word, so the first read yields a field tag.
    s.setPosition(2);
    std::vector<quint16> tags;
    // The values have to be consumed to reach the following tag, so a real object takes them
    // although its contents are not checked.
    TWidget sink(&model);
    for (quint16 tag = ReadSstTag(s); tag != SstTagEnd; tag = ReadSstTag(s)) {
        tags.push_back(tag);
        sink.ReadSstField(s, tag);
    }
    // The base's fields come first, then the class's own in an order that differs from the tag
    // numbers: 1004 follows 1000, and 1007 comes before 1006.
    EXPECT_EQ(tags, (std::vector<quint16>{600, 601, 602, 1000, 1004, 1001, 1002, 1003, 1005, 1007, 1006}));
}

TEST(Base, ByteFieldsRefuseWhatAByteCannotHold)
{
    // Keeping the low byte would store another value than the one given
    // (259 would read as 3): every way in refuses it and keeps the field.
    TFakeModel model;
    TWidget w(&model);
    struct Case
    {
        qint32 value;
        bool fits;
    } cases[] = {{0, true}, {255, true}, {259, false}, {-1, false}};
    for (const Case &c : cases) {
        // A known valid value is set before each attempt, so a refused write that still touched
        // the field would be noticed.
        w.Kind = 7;
        TLargeMemoryStream s;
        WriteStreamInteger(s, c.value);
        s.setPosition(0);
        // Tag 1003 is the KIND field; its descriptor is needed for the third way in, the direct
        // SetFieldValue call.
        const TFieldDesc &kind = *TWidget::StaticLayout().FieldByTag(1003);
        if (c.fits) {
            w.ReadSstField(s, 1003);
            EXPECT_EQ(w.Kind, c.value);
            continue;
        }
        const QString message = QStringLiteral("Hodnota %1 položky KIND je mimo rozsah 0..255").arg(c.value);
        // The binary file is damaged and says so like every other damage.
        try {
            w.ReadSstField(s, 1003);
            ADD_FAILURE() << c.value;
        } catch (const EStreamError &e) {
            // The binary reader wraps the range message in its own "file is damaged" sentence,
            // while the XML reader passes the same message on bare.
            EXPECT_EQ(e.message(), QStringLiteral("Soubor je poškozený: %1.").arg(message));
        }
        auto element = ParseElement({QStringLiteral("<WIDGET><KIND>%1</KIND></WIDGET>").arg(c.value)});
        try {
            w.ReadXmlFields(*element);
            ADD_FAILURE() << c.value;
        } catch (const EXmlParserError &e) {
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_THROW(SetFieldValue(kind, w, TVariant(c.value)), BRAO_Exception);
        // Checked once after the binary, XML and variant attempts: 259 must not have become 3, nor
        // -1 become 255.
        EXPECT_EQ(w.Kind, 7) << c.value;
    }
}

// The report names the class and the tag number. The stream is empty, so the refusal comes from
// the tag itself and not from a value that was read.
TEST(Base, UnknownTagIsReportedAndEndsTheLoad)
{
    ScriptedPrompt prompt;
    TFakeModel model;
    TWidget w(&model);
    TLargeMemoryStream s;
    EXPECT_THROW(w.ReadSstField(s, 1999), ESilentAbort);
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("V TWidget SST je chyba u polozky cislo 1999")});
}

// Czech letters survive the binary form, as the round trip shows, but the check mark does not. The
// error starts with the class and object name and ends by advising the XML format; the part
// between is left free.
TEST(Base, TextTheBinaryFormCannotHoldNamesTheObject)
{
    TFakeModel model;
    TWidget w(&model);
    w.SetName(QStringLiteral("Sklad ✓"));
    TLargeMemoryStream s;
    try {
        w.WriteSst(s);
        FAIL();
    } catch (const EEncodingError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("TWidget \"Sklad ✓\" nelze uložit do binárního souboru.")))
            << qPrintable(e.message());
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("Uložte model ve formátu XML (.dmx).")));
    }
}

TEST(Base, XmlElementLinesAndRoundTrip)
{
    TFakeModel model;
    std::unique_ptr<TWidget> w(MakeWidget(&model));
    QStringList lines;
    w->WriteXml(lines);
    const QString guid = w->GetGuidString();
    // A GUID string has 32 hex digits, 4 hyphens and 2 braces, which makes 38 characters.
    ASSERT_EQ(guid.size(), 38);
    // The XML order is separate from the binary one: NAME comes before ID here, after it there.
    // Title is escaped, while the notes and variables go into CDATA. Each note line ends with a
    // line break, including the last; the variables are joined without a closing one. Remark and
    // Ord do not appear.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("<WIDGET>"),
                         QStringLiteral("<NAME>Sklad</NAME>"),
                         QStringLiteral("<ID>7</ID>"),
                         QStringLiteral("<GUID>%1</GUID>").arg(guid),
                         QStringLiteral("<SIZE>-12</SIZE>"),
                         QStringLiteral("<TITLE>Název &lt;&amp;&gt; </TITLE>"),
                         QStringLiteral("<FLAG>0</FLAG>"),
                         QStringLiteral("<KIND>200</KIND>"),
                         QStringLiteral("<NOTES><![CDATA[první\r\n\r\ntřetí\r\n]]></NOTES>"),
                         QStringLiteral("<POS><X>-5</X><Y>300</Y></POS>"),
                         QStringLiteral("<VARIABLES><![CDATA[Size 10\r\nPopis dlouhý text]]></VARIABLES>"),
                         QStringLiteral("</WIDGET>"),
                     }));
    auto element = ParseElement(lines);
    TWidget back(&model);
    back.ReadXmlFields(*element);
    // Passing false skips Remark, which was not written and so cannot come back.
    ExpectSameFields(*w, back, false);
    EXPECT_EQ(back.UserVars.CountVariables(), 2);
}

TEST(Base, XmlReaderTakesOlderNamesAndTheLaterChild)
{
    TFakeModel model;
    TWidget w(&model);
    const QUuid madeByConstructor = w.GUID();
    // TTL and POSITION are accepted as other names for TITLE and POS, and UNKNOWN is passed over
    // without an error.
    auto element = ParseElement({QStringLiteral("<WIDGET><TITLE>new</TITLE><TTL>old</TTL><POSITION><X>4</X></POSITION>"
                                                "<UNKNOWN>1</UNKNOWN><ID>5</ID></WIDGET>")});
    w.ReadXmlFields(*element);
    // TITLE and TTL fill the same field and children are applied in document order, so the later
    // one overwrites the earlier.
    EXPECT_EQ(w.Title, QStringLiteral("old"));
    // The Y child is absent and reads as 0.
    EXPECT_EQ(w.Pos, QPoint(4, 0));
    EXPECT_EQ(w.ID(), 5);
    // No GUID child: the constructor's GUID stays.
    EXPECT_EQ(w.GUID(), madeByConstructor);

    auto bad = ParseElement({QStringLiteral("<WIDGET><GUID>{not-a-guid}</GUID></WIDGET>")});
    // A malformed GUID raises an error and leaves the previous GUID in place.
    EXPECT_THROW(w.ReadXmlFields(*bad), EBrindleError);
    EXPECT_EQ(w.GUID(), madeByConstructor);
}

TEST(Base, ScriptMembersInTheirOrder)
{
    TFakeModel model;
    TWidget w(&model);
    // The base's members, then the class's in its script order.
    const char *names[] = {"InterfaceName",     "Members",         "Name",          "ID",
                           "SetUserVariable",   "SetUserVariable", "SetUserVariable",
                           "CountUserVariables", "UserVariableName", "UserVariableType",
                           "GetUserVariable",   "CountUserEditors", "UserEditors",   "Size",
                           "Double",            "Title",           "Flag",          "Kind",
                           "Notes"};
    const TClassMembers &c = w.ClassMembers();
    // An assertion, because the loop below indexes Records and must not run past a shorter list.
    ASSERT_EQ(c.Records.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(c.Records[i].Name, QString::fromLatin1(names[i]).toUpper()) << i;
    // Members are stored in upper case and found in any letter case.
    EXPECT_EQ(CallByName(w, QStringLiteral("interfacename"), DISPATCH_PROPERTYGET), TVariant(QStringLiteral("IWidget")));
    const QString members = CallByName(w, QStringLiteral("Members"), DISPATCH_PROPERTYGET).AsString();
    EXPECT_TRUE(members.contains(QStringLiteral("PROCEDURA SETUSERVARIABLE( BRST_STRING, BRST_BOOL)\r\n")));
    // The listing marks Kind as read-only for scripts, whereas Notes below can be written.
    EXPECT_TRUE(members.contains(QStringLiteral("PROPERTY READONLY KIND BRST_INT\r\n")));
    EXPECT_TRUE(members.contains(QStringLiteral("PROPERTY NOTES BRST_STRING\r\n")));
}

TEST(Base, ScriptAccessToFieldsAndVariables)
{
    TFakeModel model;
    std::unique_ptr<TWidget> w(MakeWidget(&model));
    EXPECT_EQ(CallByName(*w, QStringLiteral("size"), DISPATCH_PROPERTYGET), TVariant(-12));
    // Double multiplies Size by its argument: -12 times 2 gives -24.
    EXPECT_EQ(CallByName(*w, QStringLiteral("Double"), DISPATCH_METHOD, {TVariant(2)}), TVariant(-24));
    EXPECT_EQ(CallByName(*w, QStringLiteral("Notes"), DISPATCH_PROPERTYGET),
              TVariant(QStringLiteral("první\r\n\r\ntřetí\r\n")));
    // Writing Notes splits the text at line breaks into separate lines, so "a\r\nb" becomes two
    // entries.
    CallByName(*w, QStringLiteral("Notes"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("a\r\nb"))});
    EXPECT_EQ(w->Notes, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // Each overload of SetUserVariable sets its type.
    CallByName(*w, QStringLiteral("SetUserVariable"), DISPATCH_METHOD, {TVariant(QStringLiteral("B")), TVariant(true)},
               false);
    CallByName(*w, QStringLiteral("SetUserVariable"), DISPATCH_METHOD, {TVariant(QStringLiteral("I")), TVariant(5)},
               false);
    CallByName(*w, QStringLiteral("SetUserVariable"), DISPATCH_METHOD,
               {TVariant(QStringLiteral("S")), TVariant(QStringLiteral("x"))}, false);
    // Two variables come from MakeWidget and three from the calls above; new ones are appended,
    // which gives them the indexes 2 to 4 used below.
    EXPECT_EQ(CallByName(*w, QStringLiteral("CountUserVariables"), DISPATCH_PROPERTYGET), TVariant(5));
    struct Case
    {
        int index;
        QString name;
        // The type codes seen by scripts are 0 for string, 1 for boolean and 2 for integer.
        int type;
    } cases[] = {{2, QStringLiteral("B"), 1}, {3, QStringLiteral("I"), 2}, {4, QStringLiteral("S"), 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(CallByName(*w, QStringLiteral("UserVariableName"), DISPATCH_METHOD, {TVariant(c.index)}), TVariant(c.name));
        EXPECT_EQ(CallByName(*w, QStringLiteral("UserVariableType"), DISPATCH_METHOD, {TVariant(c.index)}), TVariant(c.type));
    }
    // The value comes back as text even though the variable is an integer.
    EXPECT_EQ(CallByName(*w, QStringLiteral("GetUserVariable"), DISPATCH_METHOD, {TVariant(QStringLiteral("i"))}),
              TVariant(QStringLiteral("5")));
    int id = 0;
    try {
        w->GetIDsOfNames(QStringLiteral("UserVariableName"), id);
        TVariant r;
        // Five variables allow the indexes 0 to 4, so 5 is the first one out of range. The
        // exception's Source carries the member name in upper case.
        w->Invoke(id, DISPATCH_METHOD, {TVariant(5)}, &r);
        FAIL();
    } catch (const BRAO_Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Index 5 mimo rozsah 0..4"));
        EXPECT_EQ(e.Source, QStringLiteral("USERVARIABLENAME"));
    }

    // Variables are members from 3003 on; a registered member hides one of
    // the same name.
    w->UserVars.SetString(QStringLiteral("Name"), QStringLiteral("variable"));
    EXPECT_EQ(w->GetIDsOfNames(QStringLiteral("size"), id), S_OK);
    // Size is the fourteenth registered member, hence offset 13. The variable of the same name is
    // hidden behind it.
    EXPECT_EQ(id, BraoDispId::MemberFirst + 13);
    EXPECT_EQ(w->GetIDsOfNames(QStringLiteral("popis"), id), S_OK);
    // Popis is the second variable, hence offset 1: the hidden variable Size still takes up the
    // first ID.
    EXPECT_EQ(id, BraoDispId::VariableFirst + 1);
    EXPECT_EQ(CallByName(*w, QStringLiteral("Popis"), DISPATCH_PROPERTYGET), TVariant(QStringLiteral("dlouhý text")));
    EXPECT_EQ(CallByName(*w, QStringLiteral("name"), DISPATCH_PROPERTYGET), TVariant(QStringLiteral("Sklad")));
    EXPECT_EQ(w->GetIDsOfNames(QStringLiteral("nothing"), id), DISP_E_MEMBERNOTFOUND);
}

// Without a type library the low IDs answer E_NOTIMPL; with one, 0 and 1 succeed and the unknown 5
// is reported as not found. 3003 would be the first variable, but this widget has none.
TEST(Base, DispatchRangesOfModelObjects)
{
    TFakeModel model;
    TWidget script(&model);  // script-only: no type library
    TBare com(&model);
    struct Case
    {
        TBase *object;
        int id;
        HRESULT expected;
    } cases[] = {
        {&script, 0, E_NOTIMPL},     {&script, 1, E_NOTIMPL},  {&script, 1000, E_NOTIMPL},
        {&script, -1, E_NOTIMPL},    {&script, 2002, S_OK},    {&script, 3002, S_OK},
        {&script, 3003, DISP_E_MEMBERNOTFOUND}, {&script, 4004, DISP_E_MEMBERNOTFOUND},
        {&com, 0, S_OK},             {&com, 1, S_OK},          {&com, 5, DISP_E_MEMBERNOTFOUND},
    };
    for (const Case &c : cases) {
        TVariant r;
        EXPECT_EQ(c.object->Invoke(c.id, DISPATCH_PROPERTYGET, {}, &r), c.expected) << c.id;
    }
}

TEST(Base, TypeLibraryOfModelObjects)
{
    TFakeModel model;
    TBare b(&model);
    b.SetID(4);
    b.SetName(QStringLiteral("Ent"));
    struct Case
    {
        const char *name;
        // Registered members start at 1001 and Name is the third of them, which gives 1003. The
        // other three names are not registered and resolve to their type library IDs.
        int dispId;
    } ids[] = {{"oid", 1}, {"name", 1003}, {"GUID", 3}, {"xml", 26}};
    for (const auto &c : ids) {
        int id = 0;
        EXPECT_EQ(b.GetIDsOfNames(QString::fromLatin1(c.name), id), S_OK);
        // "Name" is also a registered member, which comes first.
        EXPECT_EQ(id, c.dispId) << c.name;
    }
    TVariant r;
    EXPECT_EQ(b.Invoke(1, DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(r, TVariant(4));
    EXPECT_EQ(b.Invoke(3, DISPATCH_PROPERTYGET, {}, &r), S_OK);
    EXPECT_EQ(r, TVariant(b.GetGuidString()));
    EXPECT_EQ(b.Invoke(26, DISPATCH_PROPERTYGET, {}, &r), S_OK);
    // The xml property returns the lines of the XML form, each ended by a line break, the last one
    // included.
    EXPECT_EQ(r, TVariant(QStringLiteral("<BARE>\r\n<NAME>Ent</NAME>\r\n<ID>4</ID>\r\n<GUID>%1</GUID>\r\n</BARE>\r\n")
                              .arg(b.GetGuidString())));
    const QUuid other = QUuid::createUuid();
    EXPECT_EQ(b.Invoke(3, DISPATCH_PROPERTYPUT, {TVariant(GuidToString(other))}, nullptr), S_OK);
    EXPECT_EQ(b.GUID(), other);
    // A malformed GUID reaches the script side as BRAO_Exception, unlike the EBrindleError raised
    // when reading XML.
    EXPECT_THROW(b.Invoke(3, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("{x}"))}, nullptr), BRAO_Exception);
}

TEST(Base, ReadOnlyGuard)
{
    TFakeModel model;
    // The flag sits on the model, so it applies to both objects created below.
    model.readOnly = true;
    TWidget w(&model);
    // Direct calls from C++ are not guarded; the name is set here although the model is already
    // read-only.
    w.SetName(QStringLiteral("before"));
    TBare b(&model);
    struct Case
    {
        TBase *object;
        const char *member;
        int dispId;  // 0: by name through the registry
        TVariant value;
    } guarded[] = {
        {&w, "Name", 0, TVariant(QStringLiteral("x"))},
        {&w, "Title", 0, TVariant(QStringLiteral("x"))},
        {&b, "OID", 1, TVariant(9)},
        {&b, "GUID", 3, TVariant(GuidToString(QUuid::createUuid()))},
    };
    for (const Case &c : guarded) {
        int id = c.dispId;
        // The type library members are called by their fixed ID; for the others the ID is looked
        // up by name first.
        if (!id)
            c.object->GetIDsOfNames(QString::fromLatin1(c.member), id);
        try {
            c.object->Invoke(id, DISPATCH_PROPERTYPUT, {c.value}, nullptr);
            ADD_FAILURE() << c.member;
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Property je readonly")) << c.member;
            EXPECT_EQ(e.Source, QString::fromLatin1(c.member).toUpper()) << c.member;
        }
    }
    EXPECT_EQ(w.Name(), QStringLiteral("before"));
    // The type library's Name put is not guarded; an unguarded field neither.
    EXPECT_EQ(b.Invoke(2, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("via IBase"))}, nullptr), S_OK);
    EXPECT_EQ(b.Name(), QStringLiteral("via IBase"));
    CallByName(w, QStringLiteral("Size"), DISPATCH_PROPERTYPUT, {TVariant(3)});
    // Whether a member is guarded is decided per field: Size can be written under the same flag
    // that blocks Title.
    EXPECT_EQ(w.Size, 3);
    model.readOnly = false;
    // The same object accepts the write once the flag is cleared, so the guard asks the model at
    // each put instead of keeping an earlier answer.
    CallByName(w, QStringLiteral("Name"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("after"))});
    EXPECT_EQ(w.Name(), QStringLiteral("after"));
}

TEST(Base, UserEditorsComeFromTheModel)
{
    TFakeModel model;
    TBare editor(&model);
    model.editors = {&editor};
    TBare b(&model);
    EXPECT_EQ(b.CountUserEditorsOfLevel(4), 1);
    EXPECT_EQ(b.GetUserEditorOfLevel(4, 0), &editor);
    // An index past the last editor gives a null pointer and no exception.
    EXPECT_EQ(b.GetUserEditorOfLevel(4, 1), nullptr);
    // The base class has no editors of its own.
    EXPECT_EQ(CallByName(b, QStringLiteral("CountUserEditors"), DISPATCH_PROPERTYGET), TVariant(0));
    // A script asking for an editor that does not exist gets an empty value and no error.
    EXPECT_TRUE(CallByName(b, QStringLiteral("UserEditors"), DISPATCH_METHOD, {TVariant(0)}).IsEmpty());
    // An object without a model has no one to ask and reports 0.
    EXPECT_EQ(TBare(nullptr).CountUserEditorsOfLevel(4), 0);
}

TEST(Base, LayoutsVerify)
{
    // An empty string means that no problems were found.
    EXPECT_EQ(TBase::StaticLayout().Verify(), QString());
    EXPECT_EQ(TWidget::StaticLayout().Verify(), QString());
    EXPECT_EQ(TBare::StaticLayout().Verify(), QString());
    // Each mistake is planted for one message. Tag 600 and the key NAME collide with fields
    // inherited from TBase, so the check has to cover the parent's fields too. The custom field
    // has no functions, and the two order lists name entries that do not exist.
    const TClassLayout broken{
        .ClassName = QStringLiteral("TBroken"),
        .Parent = &TBase::StaticLayout(),
        .Fields = {Field(600, "TITLE", FieldOf<&TWidget::Title>()), Field(1001, "NAME", FieldOf<&TWidget::Size>()),
                   CustomField(1002, nullptr)},
        .BinaryOrder = {1001, 1003},
        .ScriptOrder = {QStringLiteral("Nothing")},
    };
    // Verify does not stop at the first problem but returns one per line: the field errors first,
    // then the binary order, then the script order. The custom field has no name, so nothing
    // follows the dot in its message.
    EXPECT_EQ(broken.Verify().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("TBroken.TITLE: tag 600 used twice"),
                           QStringLiteral("TBroken.NAME: XML key NAME used twice"),
                           QStringLiteral("TBroken.: custom field without binary functions"),
                           QStringLiteral("TBroken: binary order names unknown tag 1003"),
                           QStringLiteral("TBroken: tag 600 missing from the binary order"),
                           QStringLiteral("TBroken: tag 1002 missing from the binary order"),
                           QStringLiteral("TBroken: script order names unknown member Nothing")}));
}

TEST(Base, OrderValues)
{
    TFakeModel model;
    TWidgetList list(&model);
    const int ords[] = {5, 1, 5, 0, 1};
    for (int o : ords)
        list.AddNew()->Ord = o;
    // The items have IDs 1 to 5 with the orders 5, 1, 5, 0, 1. Sorting puts ID 4 first with order
    // 0, then 2 and 5 with order 1, then 1 and 3 with order 5.
    SortItemsByOrder(list);
    // Stable: equal values keep their order (IDs 2 and 5, 1 and 3).
    std::vector<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.push_back(list.GetBase(i)->ID());
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 5, 1, 3}));
    // Renumbering follows the current list positions, so it has to come after the sort. It
    // replaces 0, 1, 1, 5, 5 with 0 to 4, removing duplicates and gaps.
    RenumberItems(list);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetBase(i)->Ord, i);
    // The sort left the list's own comparison alone.
    EXPECT_FALSE(list.OnCompare);
}
