// The binary records and XML elements of the title block, notes, submodels,
// templates and data-flow objects: tag and child orders, older tags, the
// package GUID in the binary form, and values a field cannot hold.

#include "misc_fixture.h"
#include "model/XmlTools.h"
#include "model/sst.h"
#include "model/struct_attribute.h"
#include "model/struct_users.h"
#include "model/streamy.h"
#include "model/structDFD.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"
#include "model/struct_templates.h"
#include "model_fixture.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Factory = std::function<TBase *(IModelOwner *)>;

// Turns a class into a value that a table of cases can hold, so that classes can be listed side by
// side. C needs a constructor that takes the owner.
template <class C> Factory Make()
{
    // The object is returned as a plain pointer and belongs to the caller, which puts it into a
    // unique_ptr.
    return [](IModelOwner *m) { return new C(m); };
}

// Returns the names in the order of the document and keeps repeated ones, so a comparison with a
// list checks order and number together.
QStringList ChildNames(const TXmlElement &e)
{
    QStringList names;
    // Text between the elements is also a child, but not an element; taking it in would put
    // entries into the list that are not tags.
    for (const auto &c : e.Children)
        if (c->Kind == TXmlElement::xkElement)
            names << c->Name;
    return names;
}

// A package for objects that carry one, and a bend point for those that
// have them, so that every optional part is written.
void Complete(TBase &b)
{
    const QUuid package(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
    // A failed dynamic_cast gives null, so each step acts on its own class and the function may be
    // called with any object. Those that match none of the four classes are left as they were
    // made.
    if (auto *t = dynamic_cast<TTemplate *>(&b))
        t->PackageGuid = package;
    if (auto *u = dynamic_cast<TUserEdit *>(&b))
        u->PackageGuid = package;
    // One point is enough to have the list written; the number and order of points are checked in
    // the round-trip tests.
    if (auto *p = dynamic_cast<Tsubmod_item *>(&b))
        p->Points = {QPoint(1, 1)};
    if (auto *f = dynamic_cast<TDataFlow *>(&b))
        f->Points = {QPoint(1, 1)};
}

} // namespace

// Fixes the numbers and order of the tags for each class. A round trip alone would not notice a
// change here, since writer and reader would change together while existing records would no
// longer match.
TEST(MiscStorage, BinaryTagsInWriteOrder)
{
    struct Case
    {
        const char *name;
        Factory make;
        // The word at the very beginning of a record, before the first tag, which tells the class
        // of the object.
        quint16 kind;
        std::vector<quint16> own;  // after 600, 601, 602; 501 follows
    } cases[] = {
        {"title block", Make<TRazitko>(), 3, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008}},
        {"title-block placement", Make<TRazitko_item>(), 109, {1000}},
        {"note", Make<TFreetext>(), 108, {1000, 1001, 1002, 1003}},
        {"submodel",
         Make<TSubmodel>(), 113,
         {1000, 1001, 1002, 1003, 1004, 1014, 1005, 1017, 1007, 1008, 1009, 1010, 1013, 1015, 1016, 1018, 1019, 1020,
          1021}},
        {"placement", Make<Tsubmod_item>(), 115, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008}},
        // LANGUAGEWIN twice: the package, then the value.
        {"template",
         Make<TTemplate>(), 120,
         {1003, 1015, 1000, 1001, 1002, 1006, 1005, 1007, 1016, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1014}},
        // CAPTION twice: the package, then the value.
        {"user editor", Make<TUserEdit>(), 125, {1000, 1001, 1002, 1002, 1003, 1004, 1005, 1006, 1007}},
        {"named default", Make<TDefaultDict>(), 122, {1000, 1001, 1002}},
        {"named check", Make<TCheckDict>(), 123, {1000, 1001, 1002}},
        {"process", Make<TProcess>(), 126, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1008, 1007, 1009}},
        {"data store", Make<TDataStore>(), 127, {1000, 1001, 1002, 1003, 1004, 1005, 1007, 1006, 1008}},
        {"terminator", Make<TTerminator>(), 128, {1000, 1001, 1002, 1003, 1004, 1005, 1006}},
        {"data flow",
         Make<TDataFlow>(), 131,
         {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1012, 1011, 1013}},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        // The second object is of the same class and serves only for going through the record; the
        // tags that are compared are those of the first.
        std::unique_ptr<TBase> object(c.make(&model)), scratch(c.make(&model));
        // Has to come before the tags are taken. Without a package the template would write 1014
        // once and the user editor 1002 once, and the lists with the doubled tags would not match.
        Complete(*object);
        std::vector<quint16> expected{600, 601, 602};
        expected.insert(expected.end(), c.own.begin(), c.own.end());
        // The end tag closes the record, so a field written after it would show as a difference
        // here.
        expected.push_back(501);
        // The whole list is compared at once, which makes a missing, an additional and a misplaced
        // tag all fail in the same way.
        EXPECT_EQ(RecordTags(*object, *scratch), expected) << c.name;
        TLargeMemoryStream s = WriteRecord(*object);
        // Read from a new record, whose position is at the start; the kind is not a tag and is
        // therefore not part of the list above.
        EXPECT_EQ(ReadStreamWord(s), c.kind) << c.name;
    }
}

// The XML counterpart of the tag test. The title block is not among the cases, since its values
// are written as property lines and not as an element of its own; the package is, although it has
// no case in the binary test.
TEST(MiscStorage, XmlChildrenInWriteOrder)
{
    // These three come first in every element here. Note that the name precedes the ID.
    const QStringList base{QStringLiteral("NAME"), QStringLiteral("ID"), QStringLiteral("GUID")};
    struct Case
    {
        const char *name;
        Factory make;
        const char *tag;
        // The names are separated by exactly one space. Where the list runs over several literals,
        // each but the last has to end with a space, or two names would join into one.
        const char *own;
    } cases[] = {
        {"title-block placement", Make<TRazitko_item>(), "STAMP", "POS"},
        {"note", Make<TFreetext>(), "FREETEXT", "POS TEXT FRAMEONSCREEN FRAMEONPRINTER"},
        {"submodel", Make<TSubmodel>(), "SUBMODEL",
         "ZOOM COLOR FONT SHADOW FULLROLENAME DISPLAYGRID SNAPTOGRID STRAIGHTRELATIONSHIPS DISPLAYLEVEL "
         "ALIGNINCOLUMNS GRIDSIZEX GRIDSIZEY PHYSICALVIEW DISPLAYINDEXES DISPLAYRELATIONNAMES SYNTAXHIGHLIGHTING "
         "DISPLAYUSERTYPE DISPLAYPKINDICATOR DISPLAYFKINDICATOR"},
        {"placement", Make<Tsubmod_item>(), "SUBMODELITEM",
         "SUBMODELID OBJECTID POSITION OBJECTTYPE COLOR LABELPOSITION CORRECTION SHOWN POINTS"},
        {"template", Make<TTemplate>(), "TEMPLATE",
         "CAPTION PACKAGEGUID ENABLED LEVEL IDPARENT VALUE LANGUAGE LANGUAGEWIN CATEGORY MAINSCRIPT EVENTSCRIPTTYPE "
         "DESCRIPTION AUTHOR COMPANY VERSION CREATED MODIFIED"},
        {"package", Make<TPackage>(), "PACKAGE", "DATABASEID ENABLED AUTHOR COMPANY VERSION FILENAME DESCRIPTION"},
        {"user editor", Make<TUserEdit>(), "USEREDIT",
         "CAPTION PACKAGEGUID TYPE LEVEL DEFAULT ORD LENGTH ENABLED ITEMS"},
        {"named default", Make<TDefaultDict>(), "DEFAULTDICT", "TEXT1 TEXT2 TEXT3"},
        {"named check", Make<TCheckDict>(), "CHECKDICT", "TEXT1 TEXT2 TEXT3"},
        {"process", Make<TProcess>(), "PROCESS",
         "PROCESSID PARENTID POSITION CORRECTION LOWESTLEVEL DESCRIPTION NOTES SPECIFICATION PROCESSNO COLOR"},
        {"data store", Make<TDataStore>(), "DATASTORE",
         "PROCESSID PARENTID ENTITYID DESCRIPTION NOTES POSITION CORRECTION COLOR SKIPENTITYCHECK"},
        {"terminator", Make<TTerminator>(), "TERMINATOR",
         "PROCESSID PARENTID DESCRIPTION NOTES POSITION CORRECTION COLOR"},
        {"data flow", Make<TDataFlow>(), "DATAFLOW",
         "PROCESSID PARENTID FROMID FROMOBJTYPE TOID TOOBJTYPE TYPE DESCRIPTION NOTES FROMPOSITION TOPOSITION "
         "CORRECTION COLOR POINTS"},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        std::unique_ptr<TBase> object(c.make(&model));
        // The package and the bend points are optional parts; a new object would leave out POINTS,
        // and the expected lists contain it.
        Complete(*object);
        auto element = XmlOf(*object);
        EXPECT_EQ(element->Name, QLatin1String(c.tag)) << c.name;
        // Compares names only, not contents, so it fixes the layout of the element whatever the
        // values in a new object are.
        EXPECT_EQ(ChildNames(*element), base + QString::fromLatin1(c.own).split(QLatin1Char(' '))) << c.name;
    }
}

// Each case gives one value directly to ReadSstField of a new object, without a record around it.
// So tags that are no longer written, such as 1006 of the submodel or 1004 of the template, can
// still be tested.
TEST(MiscStorage, OlderBinaryTagsReadIntoTheRightFields)
{
    struct Case
    {
        const char *name;
        Factory make;
        quint16 tag;
        // Writes only the value, in the older width or layout. The tag is not written, because
        // ReadSstField expects it to have been read already and gets it as an argument.
        std::function<void(TLargeMemoryStream &)> value;
        std::function<QString(TBase &)> field;
        // For the retired words 1011 and 1012 this is the grid step of a new submodel, 10: the 7
        // in the stream must be read past without ending up in either grid size.
        QString expected;
    } cases[] = {
        {"submodel font without charset", Make<TSubmodel>(), 1006,
         [](TLargeMemoryStream &s) {
             // Name, size and style, in this order, and nothing after them. The expected font
             // therefore has the default character set.
             WriteStreamString(s, QStringLiteral("Courier"));
             WriteStreamInteger(s, 12);
             WriteStreamByte(s, TFont::fsItalic);
         },
         [](TBase &b) { return Text(static_cast<TSubmodel &>(b).Font); },
         Text(TFont{QStringLiteral("Courier"), 12, TFont::fsItalic, TFont::DefaultCharset})},
        {"submodel retired word 1011", Make<TSubmodel>(), 1011, [](TLargeMemoryStream &s) { WriteStreamWord(s, 7); },
         [](TBase &b) { return Text(static_cast<TSubmodel &>(b).GridSizeX); }, Text(qint32(10))},
        {"submodel retired word 1012", Make<TSubmodel>(), 1012, [](TLargeMemoryStream &s) { WriteStreamWord(s, 7); },
         [](TBase &b) { return Text(static_cast<TSubmodel &>(b).GridSizeY); }, Text(qint32(10))},
        {"grid step read without sign", Make<TSubmodel>(), 1007,
         [](TLargeMemoryStream &s) { WriteStreamWord(s, 0xFFFF); },
         [](TBase &b) { return Text(static_cast<TSubmodel &>(b).GridSizeX); }, Text(qint32(65535))},
        {"template language as one byte", Make<TTemplate>(), 1004,
         [](TLargeMemoryStream &s) { WriteStreamByte(s, 2); },
         [](TBase &b) { return Text(static_cast<TTemplate &>(b).Language); }, Text(qint32(2))},
        {"template blank language code", Make<TTemplate>(), 1014,
         [](TLargeMemoryStream &s) { WriteStreamString(s, QStringLiteral("  ")); },
         [](TBase &b) { return Text(static_cast<TTemplate &>(b).LanguageWin); }, Text(QStringLiteral("---"))},
        // An older record holds one LANGUAGEWIN; even one that looks like a
        // GUID is the language code, not a package.
        {"template single language code", Make<TTemplate>(), 1014,
         [](TLargeMemoryStream &s) { WriteStreamString(s, QStringLiteral("{11111111-2222-3333-4444-555555555555}")); },
         [](TBase &b) {
             auto &t = static_cast<TTemplate &>(b);
             // The two results are joined into one text, so the case fails both when the code is
             // wrong and when the GUID-like text was taken for a package.
             return Text(t.LanguageWin) + Text(t.HasPackage());
         },
         Text(QStringLiteral("{11111111-2222-3333-4444-555555555555}")) + Text(false)},
        {"event type as 32 bits", Make<TTemplate>(), 1016, [](TLargeMemoryStream &s) { WriteStreamInteger(s, 2); },
         [](TBase &b) { return Text(static_cast<TTemplate &>(b).EventScriptType); }, Text(quint8(2))},
        {"flow end kind as 32 bits", Make<TDataFlow>(), 1002, [](TLargeMemoryStream &s) { WriteStreamInteger(s, 3); },
         [](TBase &b) { return Text(static_cast<TDataFlow &>(b).FromObjType); }, Text(quint8(3))},
        {"user-editor level as 32 bits", Make<TUserEdit>(), 1001,
         [](TLargeMemoryStream &s) { WriteStreamInteger(s, 8); },
         [](TBase &b) { return Text(static_cast<TUserEdit &>(b).Level); }, Text(quint8(8))},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        std::unique_ptr<TBase> object(c.make(&model));
        TLargeMemoryStream s;
        c.value(s);
        // Writing leaves the position at the end; without going back, the field would be read from
        // there and find nothing.
        s.setPosition(0);
        object->ReadSstField(s, c.tag);
        // The reader must take exactly as many bytes as were written. If it took one byte of a
        // 32-bit value, three would remain, and in a real record the next tag would be read from
        // the middle of them.
        EXPECT_TRUE(s.atEnd()) << c.name;
        EXPECT_EQ(c.field(*object), c.expected) << c.name;
    }
}

TEST(MiscStorage, TitleBlockTakesTheEndTagAsAField)
{
    // The model hands every tag of the title-block record to it, 501 too.
    TFakeModel model;
    TRazitko r(&model);
    r.Project = QStringLiteral("P");
    TLargeMemoryStream s;
    // The stream is empty on purpose: the end tag has no value, so handling it must not read
    // anything, and it must not be treated as an unknown tag.
    r.ReadSstField(s, SstTagEnd);
    EXPECT_EQ(r.Project, QStringLiteral("P"));
    // Has to exist before the call that fails, as the message it collects is checked afterwards.
    ScriptedPrompt prompt;
    // 1009 is one above 1008, the last tag the title block writes. It shows that accepting the end
    // tag did not make the title block accept any number.
    EXPECT_THROW(r.ReadSstField(s, 1009), ESilentAbort);
    // The exception itself is a silent one, so the user learns of the fault from this message; the
    // list also shows that it came once.
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("V TRazitko SST je chyba u polozky cislo 1009")});
}

// Writes and reads the legacy form with the same class. It checks only the ID, name and value of a
// template, not all the fields as the tests of the current record do.
TEST(MiscStorage, TemplateOlderRecordForm)
{
    ScriptedPrompt prompt;
    TFakeModel model;
    TTemplate t(&model), back(&model);
    t.SetID(3);
    t.SetName(QStringLiteral("Main"));
    t.Value = {QStringLiteral("a"), QStringLiteral("b")};
    TLargeMemoryStream s;
    t.WriteBinaryLegacy(s);
    // The same stream is used for writing and reading, so it has to be set back to its start in
    // between.
    s.setPosition(0);
    back.ReadBinaryLegacy(s);
    // Nothing may be left over, or an object that follows in the same stream would be read from
    // the wrong place.
    EXPECT_TRUE(s.atEnd());
    EXPECT_EQ(back.ID(), 3);
    EXPECT_EQ(back.Name(), QStringLiteral("Main"));
    EXPECT_EQ(back.Value, t.Value);
    // One message for the pair of calls, not one for each. The list is checked at the end, so the
    // test does not say which of the two gives it.
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("zastarale")});
}

// The package GUID is written under a tag that already belongs to another field, in front of that
// field's value. A reader that knows nothing of packages sets the field twice and ends with the
// right value; one that knows them finds both.
TEST(MiscStorage, PackageGuidRidesOnARepeatedTagThatEarlierReadersOverwrite)
{
    struct Case
    {
        const char *name;
        Factory make;
        // The shared tag: 1014 is the template's language code and 1002 the caption of the user
        // editor. Both hold strings, which a GUID written as text needs.
        quint16 carrier;
        // Sets the package and the value that shares its tag in one call, so the test below can
        // treat both classes alike.
        std::function<void(TBase &, const QUuid &, const QString &)> set;
        std::function<QString(TBase &)> value;
        std::function<QUuid(TBase &)> package;
    } cases[] = {
        {"template", Make<TTemplate>(), 1014,
         [](TBase &b, const QUuid &g, const QString &v) {
             static_cast<TTemplate &>(b).PackageGuid = g;
             static_cast<TTemplate &>(b).LanguageWin = v;
         },
         [](TBase &b) { return static_cast<TTemplate &>(b).LanguageWin; },
         [](TBase &b) { return static_cast<TTemplate &>(b).PackageGuid; }},
        {"user editor", Make<TUserEdit>(), 1002,
         [](TBase &b, const QUuid &g, const QString &v) {
             static_cast<TUserEdit &>(b).PackageGuid = g;
             static_cast<TUserEdit &>(b).Caption = v;
         },
         [](TBase &b) { return static_cast<TUserEdit &>(b).Caption; },
         [](TBase &b) { return static_cast<TUserEdit &>(b).PackageGuid; }},
    };
    const QUuid package(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
    TFakeModel model;
    for (const Case &c : cases) {
        std::unique_ptr<TBase> with(c.make(&model)), without(c.make(&model));
        c.set(*with, package, QStringLiteral("csy"));
        // A null GUID means no package. The value is the same in both objects, so the only
        // intended difference between them is the package.
        c.set(*without, QUuid(), QStringLiteral("csy"));
        // Two new objects have different GUIDs. Making them equal keeps the package as the one
        // thing in which the records may differ.
        without->SetGUID(with->GUID());

        // What an earlier reader sees: every value of the carrying tag, of
        // which it keeps the last.
        auto carried = [&](TBase &object) {
            // A new object for each run, used to step over the values: the record gives no general
            // way to skip one, but ReadSstField knows the width of each. What it stores in this
            // object is not looked at.
            std::unique_ptr<TBase> scratch(c.make(&model));
            TLargeMemoryStream s = WriteRecord(object);
            // Passes over the record kind, which stands before the first tag; read as a tag it
            // would put the loop out of step.
            ReadStreamWord(s);
            QStringList values;
            // Ends at the end tag, which therefore never reaches ReadSstField here. The tag is
            // read again at the end of each round, after the value has been used up.
            for (quint16 tag = ReadSstTag(s); tag != SstTagEnd; tag = ReadSstTag(s)) {
                // Remembered before the value is read, so that it can be read a second time as
                // plain text.
                const qint64 at = s.position();
                scratch->ReadSstField(s, tag);
                if (tag == c.carrier) {
                    // Goes back to the start of the value. Reading it as a string then leaves the
                    // position behind it again, which the next ReadSstTag depends on.
                    s.setPosition(at);
                    values << ReadStreamString(s);
                }
            }
            return values;
        };
        // The order matters: the GUID first, the real value last. The other way round, a reader
        // that keeps the last value would show the GUID as the language or the caption.
        EXPECT_EQ(carried(*with), (QStringList{GuidToString(package), QStringLiteral("csy")})) << c.name;
        EXPECT_EQ(carried(*without), QStringList{QStringLiteral("csy")}) << c.name;

        // Without a package the record is the one earlier versions wrote.
        TLargeMemoryStream withBytes = WriteRecord(*with), withoutBytes = WriteRecord(*without);
        // The difference is 45 bytes, the size of one more tagged value. Anything else would mean
        // that having a package changes the record in some other place too.
        EXPECT_EQ(withBytes.size() - withoutBytes.size(), 2 + 4 + 39) << c.name;

        std::unique_ptr<TBase> back(c.make(&model)), plain(c.make(&model));
        // Both directions are needed: two values under the tag give a package and a value, while a
        // single one is the value alone and must leave the package null.
        ReadRecord(withBytes, *back);
        ReadRecord(withoutBytes, *plain);
        EXPECT_EQ(c.package(*back), package) << c.name;
        EXPECT_EQ(c.value(*back), QStringLiteral("csy")) << c.name;
        EXPECT_TRUE(c.package(*plain).isNull()) << c.name;
        EXPECT_EQ(c.value(*plain), QStringLiteral("csy")) << c.name;
    }
}

// Numbers outside a field's range must be refused with a message and not cut down to fit. Cut to a
// byte, a zoom of 300 would become 300 - 256 = 44 and look like a valid setting.
TEST(MiscStorage, ValuesAFieldCannotHoldAreRefused)
{
    struct Case
    {
        const char *name;
        Factory make;
        // Each element contains just the one value, so the exception can come from nothing else.
        // The text is plain ASCII and is read as Latin-1.
        const char *xml;
        // Names the value, the element and the range allowed. It contains accented letters and is
        // therefore converted from UTF-8, unlike the XML.
        const char *message;
    } cases[] = {
        {"zoom above a byte", Make<TSubmodel>(), "<SUBMODEL><ZOOM>300</ZOOM></SUBMODEL>",
         "Hodnota 300 položky ZOOM je mimo rozsah 0..255"},
        {"grid step above a word", Make<TSubmodel>(), "<SUBMODEL><GRIDSIZEX>65536</GRIDSIZEX></SUBMODEL>",
         "Hodnota 65536 položky GRIDSIZEX je mimo rozsah 0..65535"},
        {"negative grid step", Make<TSubmodel>(), "<SUBMODEL><GRIDSIZEY>-1</GRIDSIZEY></SUBMODEL>",
         "Hodnota -1 položky GRIDSIZEY je mimo rozsah 0..65535"},
        {"template level", Make<TTemplate>(), "<TEMPLATE><LEVEL>260</LEVEL></TEMPLATE>",
         "Hodnota 260 položky LEVEL je mimo rozsah 0..255"},
        {"flow end kind", Make<TDataFlow>(), "<DATAFLOW><FROMOBJTYPE>-3</FROMOBJTYPE></DATAFLOW>",
         "Hodnota -3 položky FROMOBJTYPE je mimo rozsah 0..255"},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        std::unique_ptr<TBase> object(c.make(&model));
        auto element = ParseXmlLines({QString::fromLatin1(c.xml)});
        try {
            object->ReadXmlFields(*element);
            // Reached only if no exception came, which means the value was accepted. An exception
            // of another type is not caught here and fails the test too.
            ADD_FAILURE() << c.name;
        } catch (const EXmlParserError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.name;
        }
    }

    // The highest values still read.
    TSubmodel s(&model);
    // The limits themselves belong to the range: 255 and 65535 are read, while 65536 above is
    // refused.
    s.ReadXmlFields(*ParseXmlLines({QStringLiteral("<SUBMODEL><ZOOM>255</ZOOM><GRIDSIZEX>65535</GRIDSIZEX></SUBMODEL>")}));
    EXPECT_EQ(s.Zoom, 255);
    EXPECT_EQ(s.GridSizeX, 65535);

    // A grid step set in code beyond the word is not cut to its low bits.
    s.GridSizeY = 70000;
    TLargeMemoryStream out;
    try {
        // The object is written straight to the stream, as the fault is expected on writing and
        // there is nothing to read back.
        s.WriteSst(out);
        ADD_FAILURE();
    } catch (const EBrindleError &e) {
        // Only the number is looked for, so the wording may change as long as the message tells
        // which value was refused.
        EXPECT_TRUE(e.message().contains(QStringLiteral("70000"))) << qPrintable(e.message());
    }
}

TEST(MiscStorage, XmlWithoutTheNewerChildrenReadsTheEarlierDefaults)
{
    // Files written before these children existed.
    TFakeModel model;
    TFreetext note(&model);
    // Both are set to the opposite of the constructor's value first. Otherwise a child that was
    // read and one that was missing would give the same result.
    note.FrameOnScreen = note.FrameOnPrinter = false;
    note.ReadXmlFields(*ParseXmlLines({QStringLiteral("<FREETEXT><FRAMEONSCREEN>1</FRAMEONSCREEN></FREETEXT>")}));
    EXPECT_TRUE(note.FrameOnScreen);
    EXPECT_FALSE(note.FrameOnPrinter);  // a missing child leaves the field alone
    // A new note has the frame on. So an object made for reading gets that value when the element
    // is missing, although reading itself does not reset anything.
    EXPECT_TRUE(TFreetext(&model).FrameOnPrinter);

    Tsubmod_item item(&model);
    // Gives a child that has nothing to do with the flag, so the flag keeps the constructor's
    // value.
    item.ReadXmlFields(*ParseXmlLines({QStringLiteral("<SUBMODELITEM><OBJECTTYPE>3</OBJECTTYPE></SUBMODELITEM>")}));
    EXPECT_TRUE(item.Shown);

    TDataStore store(&model);
    // An entity id of 0 together with no SKIPENTITYCHECK: the flag stays off and is not derived
    // from the id.
    store.ReadXmlFields(*ParseXmlLines({QStringLiteral("<DATASTORE><ENTITYID>0</ENTITYID></DATASTORE>")}));
    EXPECT_FALSE(store.SkipEntityCheck);

    TTemplate t(&model);
    // Here the child is present but blank. It is not stored as it is; as in the binary form, a
    // blank code becomes "---".
    t.ReadXmlFields(*ParseXmlLines({QStringLiteral("<TEMPLATE><LANGUAGEWIN> </LANGUAGEWIN></TEMPLATE>")}));
    EXPECT_EQ(t.LanguageWin, QStringLiteral("---"));
}

TEST(MiscStorage, XmlDetails)
{
    TFakeModel model;
    // No bend points: no POINTS element at all.
    Tsubmod_item item(&model);
    QStringList lines;
    item.WriteXml(lines);
    // The lines are joined first, so the search finds the word in any line, as an opening, closing
    // or empty element.
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("POINTS")));
    TDataFlow flow(&model);
    lines.clear();
    flow.WriteXml(lines);
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("POINTS")));

    // LOWESTLEVEL holds the inverse of the flag.
    TProcess p(&model);
    p.LowestLevel = true;
    lines.clear();
    p.WriteXml(lines);
    // Looks at the line itself. The round trip further down would also pass if neither side turned
    // the flag round, so it could not show that the file holds the inverse.
    EXPECT_TRUE(lines.contains(QStringLiteral("<LOWESTLEVEL>0</LOWESTLEVEL>")));
    TProcess back(&model);
    back.ReadXmlFields(*ParseXmlLines(lines));
    EXPECT_TRUE(back.LowestLevel);

    // A later child wins; bend points of every POINTS element are appended.
    TDataFlow f(&model);
    // Two rules that differ: for a single value the second TYPE replaces the first, 1 then 0
    // giving 0, while two POINTS elements add up to one list in the order of the document.
    f.ReadXmlFields(*ParseXmlLines({QStringLiteral(
        "<DATAFLOW><TYPE>1</TYPE><TYPE>0</TYPE><POINTS><POINT><X>1</X><Y>2</Y></POINT></POINTS>"
        "<POINTS><POINT><X>3</X><Y>4</Y></POINT></POINTS></DATAFLOW>")}));
    EXPECT_EQ(f.Type, 0);
    EXPECT_EQ(f.Points, (QList<QPoint>{QPoint(1, 2), QPoint(3, 4)}));

    // The user editor writes its own element lines; the list wraps them.
    TUserEdit u(&model);
    lines.clear();
    u.WriteXml(lines);
    // The first and last lines are the element's own tags, so a list that writes user editors must
    // not put another USEREDIT around them.
    EXPECT_EQ(lines.first(), QStringLiteral("<USEREDIT>"));
    EXPECT_EQ(lines.last(), QStringLiteral("</USEREDIT>"));
}

// A file is read object by object from the reader, without the element
// tree: every object must come out as from the tree, refused values
// included (the same message and line).
TEST(MiscStorage, ObjectsReadFromTheReaderAsFromTheTree)
{
    // The cases state no expected result. The tree reader's outcome is the standard, so a case may
    // be any odd input, and both readers have to agree on it whether it is accepted or refused.
    struct Case
    {
        const char *name;
        Factory make;
        // Line breaks are placed on purpose where a value is to be refused, so that the line in
        // the error is not the first one and a wrong count shows.
        const char *xml;
    } cases[] = {
        {"attribute with key sources", Make<TAttribute>(),
         "<ATTRIBUTE><ID>7</ID><NAME>a &amp; b</NAME><COLNAME><![CDATA[c]]></COLNAME>\r\n"
         "<RELATIONFKIDS><RELATIONFKID>3</RELATIONFKID><X>9</X><RELATIONFKID> 4 </RELATIONFKID></RELATIONFKIDS>"
         "<ENTITYFKIDS></ENTITYFKIDS><ATTRFKIDS><ATTRFKID>$10</ATTRFKID></ATTRFKIDS><LENGTH>0x20</LENGTH></ATTRIBUTE>"},
        {"key source that is no number", Make<TAttribute>(),
         "<ATTRIBUTE>\r\n<ATTRFKIDS>\r\n<ATTRFKID>x</ATTRFKID></ATTRFKIDS></ATTRIBUTE>"},
        {"GUID as written", Make<TAttribute>(), "<ATTRIBUTE><GUID>{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}</GUID></ATTRIBUTE>"},
        {"GUID in small letters with blanks", Make<TAttribute>(),
         "<ATTRIBUTE><GUID> {0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}\r\n</GUID></ATTRIBUTE>"},
        {"GUID with a reference", Make<TAttribute>(),
         "<ATTRIBUTE><GUID>&#123;0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}</GUID></ATTRIBUTE>"},
        {"GUID without braces", Make<TAttribute>(), "<ATTRIBUTE><GUID>0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9</GUID></ATTRIBUTE>"},
        {"GUID with a letter too many", Make<TAttribute>(),
         "<ATTRIBUTE>\r\n<GUID>{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG}</GUID></ATTRIBUTE>"},
        {"empty GUID", Make<TAttribute>(), "<ATTRIBUTE><GUID></GUID></ATTRIBUTE>"},
        {"integers of every form", Make<TAttribute>(),
         "<ATTRIBUTE><ID>&#49;2</ID><LENGTH>+7</LENGTH><DECIMAL> -5 </DECIMAL><ENTITYID><![CDATA[12]]></ENTITYID></ATTRIBUTE>"},
        {"integer too large", Make<TAttribute>(), "<ATTRIBUTE>\r\n\r\n<LENGTH>2147483648</LENGTH></ATTRIBUTE>"},
        {"integer of an empty CDATA section", Make<TAttribute>(), "<ATTRIBUTE><LENGTH><![CDATA[]]></LENGTH></ATTRIBUTE>"},
        {"booleans with and without a value", Make<TAttribute>(),
         "<ATTRIBUTE><NOTNULL>2</NOTNULL><PK></PK><UNIQUE><N>1</N></UNIQUE></ATTRIBUTE>"},
        {"texts split by elements and sections", Make<TAttribute>(),
         "<ATTRIBUTE><NAME>first<N>inner</N>second</NAME><COLNAME><![CDATA[x]]>y</COLNAME>"
         "<DESCRIPTION><![CDATA[line 1\r\nline 2]]></DESCRIPTION><ROLENAME>&lt;&gt;&quot;</ROLENAME></ATTRIBUTE>"},
        {"placement with bend points", Make<Tsubmod_item>(),
         "<SUBMODELITEM><OBJECTTYPE>3</OBJECTTYPE><POINTS><POINT><X>1</X><Y>2</Y></POINT><Q/>"
         "<POINT><Y>5</Y></POINT></POINTS><POINTS><POINT><X>-4</X></POINT></POINTS></SUBMODELITEM>"},
        {"placement points of every shape", Make<Tsubmod_item>(),
         "<SUBMODELITEM><POSITION><Y>5</Y><Q><X>8</X></Q><X>1</X><X>9</X></POSITION><LABELPOSITION></LABELPOSITION>"
         "<CORRECTION><X> 3 </X><Y>&#52;<N/>7</Y><Y>6</Y></CORRECTION></SUBMODELITEM>"},
        {"placement with a bad coordinate", Make<Tsubmod_item>(),
         "<SUBMODELITEM>\r\n<POSITION><X>1</X>\r\n<Y>b</Y></POSITION></SUBMODELITEM>"},
        {"flow with a bad point", Make<TDataFlow>(),
         "<DATAFLOW><POINTS>\r\n<POINT><X>a</X></POINT></POINTS></DATAFLOW>"},
        {"byte out of range", Make<TDataFlow>(), "<DATAFLOW>\r\n<FROMOBJTYPE>-3</FROMOBJTYPE></DATAFLOW>"},
        {"permission rights masked", Make<TUserPermiss>(),
         "<USERPERMISS><OBJECTTYPE>1</OBJECTTYPE><SELECT>1</SELECT><EXECUTE>1</EXECUTE></USERPERMISS>"},
        {"grid and zoom of a submodel", Make<TSubmodel>(),
         "<SUBMODEL><ZOOM>255</ZOOM><GRIDSIZEX>65535</GRIDSIZEX><NAME>s</NAME></SUBMODEL>"},
        {"grid step too large", Make<TSubmodel>(), "<SUBMODEL>\r\n<GRIDSIZEX>65536</GRIDSIZEX></SUBMODEL>"},
        // The fields come in the order they are written, and the reader
        // expects each after the one before: any other order, a field left
        // out or given twice, and tags like the expected one but not it
        // must be read as the tree reads them.
        {"fields in the written order", Make<TAttribute>(),
         "<ATTRIBUTE>\r\n<NAME>n</NAME>\r\n<ID>3</ID>\r\n<GUID>{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}</GUID>\r\n"
         "<ENTITYID>1</ENTITYID>\r\n<PK>1</PK>\r\n<FORCEDPK>0</FORCEDPK>\r\n</ATTRIBUTE>"},
        {"fields left out, repeated and out of order", Make<TAttribute>(),
         "<ATTRIBUTE><ID>3</ID><NAME>n</NAME><PK>1</PK><ENTITYID>1</ENTITYID><ID>4</ID><NAME>m</NAME>"
         "<FORCEDPK>1</FORCEDPK><PK>0</PK></ATTRIBUTE>"},
        {"tags like the expected one", Make<TAttribute>(),
         "<ATTRIBUTE><NAMEX>x</NAMEX><NAME >n</NAME><ID/><ID\r\n>3</ID><GUID>{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}</GUID >"
         "<ENTITYI>5</ENTITYI><ENTITYID>1</ENTITYID></ATTRIBUTE>"},
        {"expected fields of other shapes", Make<TAttribute>(),
         "<ATTRIBUTE><NAME>a<N>b</N>c</NAME><ID><![CDATA[3]]>\r\n</ID><GUID><X/>{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}</GUID>"
         "<ENTITYID>&#49;</ENTITYID><PK>1<PK>2</PK></PK></ATTRIBUTE>"},
        {"an expected field refused at its line", Make<TAttribute>(),
         "<ATTRIBUTE>\r\n<NAME>n</NAME>\r\n<ID>\r\nx</ID></ATTRIBUTE>"},
        {"placement points in the written order", Make<Tsubmod_item>(),
         "<SUBMODELITEM><ID>2</ID><OBJECTTYPE>3</OBJECTTYPE><POSITION><X>1</X><Y>2</Y></POSITION>"
         "<LABELPOSITION><X>3</X><Y>4</Y></LABELPOSITION></SUBMODELITEM>"},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        const QString xml = QString::fromUtf8(c.xml);
        // The object's lines, or the message and line it was refused with;
        // a new object's GUID is its own unless the file gives one.
        const auto outcome = [&xml](TBase &object, const std::function<void()> &read) {
            try {
                read();
            } catch (const EXmlParserError &e) {
                // The line is part of the text, so the same message reported for another line
                // counts as a difference.
                return QStringLiteral("%1 @%2").arg(e.message()).arg(e.line());
            }
            QStringList lines;
            object.WriteXmlFields(lines);
            // When the file gives a GUID its line stays in and is compared. When it does not, each
            // object has one of its own, and the lines could not agree.
            if (!xml.contains(u"<GUID>"))
                lines.removeIf([](const QString &l) { return l.startsWith(u"<GUID>"); });
            return lines.join(u'\n');
        };
        std::unique_ptr<TBase> fromTree(c.make(&model)), pulled(c.make(&model));
        // Worked out once, before the loop, because both encodings are measured against the same
        // result.
        const QString expected = outcome(*fromTree, [&] {
            TXmlParser parser;
            parser.Data = xml;
            parser.Parse();
            // The parser's root stands above the document's element, so its first child is the
            // element to read. The call is inside the lambda, as both parsing and reading may
            // raise the fault to be recorded.
            fromTree->ReadXmlFields(*parser.Root()->GetChild(0));
        });
        // The bytes are the same for both forms. That works because the cases are plain ASCII,
        // which UTF-8 and code page 1250 encode alike; a case with accented letters would read
        // differently in the second form.
        for (const auto form : {TXmlPullReader::Utf8, TXmlPullReader::Cp1250}) {
            const QByteArray bytes = xml.toUtf8();
            TXmlPullReader reader(bytes, form);
            // A new object for each form. Bend points are appended on reading, so an object used
            // twice would have them doubled.
            pulled.reset(c.make(&model));
            EXPECT_EQ(outcome(*pulled, [&] {
                          // Moves the reader to the object's own element, which ReadXmlPulled
                          // expects to stand on. ASSERT_TRUE needs a function without a result, as
                          // this lambda is, and on failure leaves only the lambda; the comparison
                          // after it still runs.
                          ASSERT_TRUE(reader.NextElement());
                          pulled->ReadXmlPulled(reader);
                          // Called within the guarded part, after the object has been read, so
                          // that a fault it raises becomes part of the outcome and is compared
                          // with the tree's.
                          reader.RaiseEarlierFault();
                      }),
                      expected)
                << c.name;
        }
    }
}
