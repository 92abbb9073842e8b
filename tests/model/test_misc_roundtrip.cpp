// Every class of the title block, notes, submodels, templates and data-flow
// objects: an object with a value other than the constructor's in every
// stored field goes through the binary record and the XML element and
// comes back with every field equal, compared field by field.

#include "misc_fixture.h"
#include "model/XmlTools.h"
#include "model/streamy.h"
#include "model/structDFD.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"
#include "model/struct_templates.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One stored field, reduced to a getter that returns its value as text. Since a date, a font and a
// flag all become a QString, ExpectSame can compare fields of different types in one loop and a
// failure prints both values.
struct FieldCheck
{
    // Shown in failure messages and also compared as text: the entry called "GUID" is skipped by
    // EveryFieldDiffersFromTheConstructorsValue, so renaming it in BaseChecks would bring it into
    // that test.
    const char *name;
    // Takes the base class but casts down inside, so it may be called only with an object of the
    // class the check was made for. The case's blank function and its checks must therefore name
    // related classes.
    std::function<QString(const TBase &)> value;
    bool inXml = true;  // the XML form carries it
};

// All that the tests below need to know about one class. They contain no code for a single class,
// so a new stored class is covered by adding one entry to Cases, and a new field by adding a line
// to both fill and fields.
struct RoundTripCase
{
    // Goes into the failure messages, since one test runs through all the cases and the test name
    // alone would not tell which class failed.
    const char *name;
    // Makes an object as the constructor leaves it. The caller owns the result; the tests put it
    // into a unique_ptr at once. It is called twice for a case, once for the object to fill and
    // once for the one to read into or compare with.
    std::function<TBase *(IModelOwner *)> blank;
    std::function<void(TBase &)> fill;  // every field away from the constructor's value
    // The base class checks come first, then those of the class. A field that fill sets but that
    // has no entry here is not compared by ExpectSame.
    std::vector<FieldCheck> fields;
    // False takes the case out of BinaryRecordKeepsEveryField alone; the XML, assignment and
    // constructor tests still run it.
    bool binary = true;
    // How the XML form is written and read; empty: the object's own element.
    std::function<QStringList(TBase &)> writeXml;
    // The counterpart of writeXml. The XML test looks at each of the two separately, so a case
    // with its own way of writing has to give its own way of reading too, or its lines would go to
    // ReadXmlFields.
    std::function<void(TBase &, const TXmlElement &)> readXml;
};

// Wraps a getter for class C into a check on TBase. C may be a base of the object's class, as with
// the named defaults and checks, whose three texts are read through TNamedDict.
template <class C, class F> FieldCheck Check(const char *name, F get, bool inXml = true)
{
    // The cast is not checked at run time, so C has to fit the object. Text is chosen by the type
    // the getter returns; a field of a new type needs an overload of it before this compiles.
    return {name, [get](const TBase &b) { return Text(get(static_cast<const C &>(b))); }, inXml};
}

// The checks of what every object has from TBase. The one flag applies to all three: the title
// block passes false, as its property lines are not compared for ID, name and GUID.
std::vector<FieldCheck> BaseChecks(bool inXml = true)
{
    return {
        Check<TBase>("ID", [](const TBase &b) { return b.ID(); }, inXml),
        Check<TBase>("Name", [](const TBase &b) { return b.Name(); }, inXml),
        Check<TBase>("GUID", [](const TBase &b) { return b.GUID(); }, inXml),
    };
}

// Puts the base checks in front of the class's own, so that no case can forget them. The own list
// is enough for most cases; baseInXml is passed on to BaseChecks.
template <class C> std::vector<FieldCheck> With(std::vector<FieldCheck> own, bool baseInXml = true)
{
    std::vector<FieldCheck> all = BaseChecks(baseInXml);
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

// Sets ID and name but leaves the GUID, which already differs between two new objects. Comparing
// it after a round trip therefore shows that it was read and not merely left at a common default.
void FillBase(TBase &b, const char *name)
{
    // The number has only to differ from the ID of a new object;
    // EveryFieldDiffersFromTheConstructorsValue fails if it does not.
    b.SetID(41);
    b.SetName(QString::fromUtf8(name));
}

// Whole seconds: the XML form keeps date and time to the second.
TDateTime When(int day) { return EncodeDateTime(QDate(2019, 3, day), QTime(7, 5, 3)); }

// Holds what an XML writer has to treat specially: angle brackets, an ampersand, quotes, the "]]>"
// that would end a CDATA section too early, and a letter outside Latin-1 that is lost if the text
// passes through a narrower encoding.
const QString Awkward = QStringLiteral("a <b> & \"c\" ]]> ž");
// The empty line in the middle is deliberate: a list has to come back with three lines, so a
// reader that skips empty ones or joins the lines is found out. The last line begins with the end
// mark of a CDATA section.
const QStringList AwkwardLines = {QStringLiteral("první <řádek>"), QString(), QStringLiteral("]]> & konec")};

// Builds the table anew on each call, so a test cannot change it for another. Within a class,
// fields of the same kind mostly get different values; with equal ones, two fields exchanged on
// reading would still compare equal.
std::vector<RoundTripCase> Cases()
{
    return {
        {
            "title block",
            [](IModelOwner *m) { return new TRazitko(m); },
            [](TBase &b) {
                auto &r = static_cast<TRazitko &>(b);
                // Name and ID are filled here although the property lines are not checked for
                // them: the binary and assignment tests do compare them for this class.
                FillBase(r, "Razítko");
                r.Project = Awkward;
                r.ModelName = QStringLiteral("Sklad");
                r.Author = QStringLiteral("Novák");
                r.Company = QStringLiteral("Firma & syn");
                r.Version = QStringLiteral("1.2");
                // The two dates are a day apart, 9 and 10 March, so that exchanging them on the
                // way shows.
                r.Created = When(9);
                r.Modified = When(10);
                r.Description = AwkwardLines;
                // A list with one entry. It is compared as a list, so an empty or doubled entry on
                // return is a difference.
                r.Storage = {QStringLiteral("/data/sklad.dm2")};
            },
            With<TRazitko>(
                {
                    Check<TRazitko>("Project", [](const TRazitko &r) { return r.Project; }),
                    Check<TRazitko>("ModelName", [](const TRazitko &r) { return r.ModelName; }),
                    Check<TRazitko>("Author", [](const TRazitko &r) { return r.Author; }),
                    Check<TRazitko>("Company", [](const TRazitko &r) { return r.Company; }),
                    Check<TRazitko>("Version", [](const TRazitko &r) { return r.Version; }),
                    Check<TRazitko>("Created", [](const TRazitko &r) { return r.Created; }),
                    Check<TRazitko>("Modified", [](const TRazitko &r) { return r.Modified; }),
                    Check<TRazitko>("Description", [](const TRazitko &r) { return r.Description; }),
                    Check<TRazitko>("Storage", [](const TRazitko &r) { return r.Storage; }),
                },
                false),
            true,
            // The model's properties carry the title block.
            [](TBase &b) {
                // The title block is written as single properties, so the enclosing element is
                // added here to give the parser one root to read.
                QStringList lines{QStringLiteral("<PROPERTIES>")};
                // The keys come from the class itself. A property that is missing from this list
                // is not written, and the check of its field then fails, because the object read
                // back still has the constructor's value.
                for (const QString &key : TRazitko::XmlPropertyKeys())
                    lines << static_cast<TRazitko &>(b).XmlPropertyLine(key);
                return lines << QStringLiteral("</PROPERTIES>");
            },
            [](TBase &b, const TXmlElement &e) {
                // Each child must be claimed by the title block. The result is checked with the
                // element's name in the message, so a key that is written but not recognised on
                // reading is reported directly and not just as a differing field.
                for (const auto &child : e.Children)
                    EXPECT_TRUE(static_cast<TRazitko &>(b).ReadXmlProperty(*child)) << qPrintable(child->Name);
            },
        },
        {
            "title-block placement",
            [](IModelOwner *m) { return new TRazitko_item(m); },
            [](TBase &b) {
                FillBase(b, "R1");
                // One negative and one large coordinate, so that a lost sign or a value cut to a
                // byte shows: 12000 cut to its low eight bits would be 224.
                static_cast<TRazitko_item &>(b).Position = QPoint(-7, 12000);
            },
            With<TRazitko_item>({Check<TRazitko_item>("Position", [](const TRazitko_item &r) { return r.Position; })}),
        },
        {
            "note",
            [](IModelOwner *m) { return new TFreetext(m); },
            [](TBase &b) {
                auto &n = static_cast<TFreetext &>(b);
                FillBase(n, "Poznámka");
                // The text is a list of lines, so line breaks are not part of the values; the
                // empty middle line has to survive in both forms.
                n.Text = AwkwardLines;
                n.Position = QPoint(300, -4);
                // Both frames are on in a new note, so off is the value that proves they were
                // stored. If only one were cleared, the other flag could be lost unnoticed.
                n.FrameOnScreen = false;
                n.FrameOnPrinter = false;
            },
            With<TFreetext>({
                Check<TFreetext>("Text", [](const TFreetext &n) { return n.Text; }),
                Check<TFreetext>("Position", [](const TFreetext &n) { return n.Position; }),
                Check<TFreetext>("FrameOnScreen", [](const TFreetext &n) { return n.FrameOnScreen; }),
                Check<TFreetext>("FrameOnPrinter", [](const TFreetext &n) { return n.FrameOnPrinter; }),
            }),
        },
        {
            "submodel",
            [](IModelOwner *m) { return new TSubmodel(m); },
            [](TBase &b) {
                auto &s = static_cast<TSubmodel &>(b);
                FillBase(s, "Pohled <1>");
                // Within the range 0 to 255 that the field accepts, but above 127: a byte read
                // with a sign would give 250 - 256 = -6.
                s.Zoom = 250;
                s.DisplayLevel = 1;
                s.DisplayGrid = true;
                s.SnapToGrid = true;
                s.GridSizeX = 65535;  // the largest the binary word holds, read without sign
                // Above 32767 like the width, but different from it. Read as a signed word it
                // would be 40000 - 65536 = -25536, and a mix-up of the two sizes would show as
                // well.
                s.GridSizeY = 40000;
                s.Shadow = true;
                s.FullRoleName = true;
                // The flags set to false in this case are those a new submodel has on, the others
                // those it has off. If a default changes in the constructor, the value here must
                // be turned round too, or the first test fails.
                s.AlignInColumns = false;
                s.PhysicalView = true;
                s.DisplayIndexes = true;
                s.DisplayRelationNames = false;
                s.SyntaxHighlighting = false;
                s.DisplayUserType = false;
                s.StraightRelationships = false;
                // Three different bytes, so a colour whose bytes are exchanged does not compare
                // equal: 0x123456 would turn into 0x563412.
                s.Color = 0x123456;
                s.DisplayPkIndicator = false;
                s.DisplayFkIndicator = false;
                // Two styles are combined to show that the style is kept as a set of bits and not
                // as a single choice. The font is compared as one text, so any part of it that
                // Text prints and that gets lost makes the check fail.
                s.Font = TFont{QStringLiteral("Mono <&> ž"), 11, TFont::fsBold | TFont::fsStrikeOut, 238};
            },
            With<TSubmodel>({
                Check<TSubmodel>("Zoom", [](const TSubmodel &s) { return s.Zoom; }),
                Check<TSubmodel>("DisplayLevel", [](const TSubmodel &s) { return s.DisplayLevel; }),
                Check<TSubmodel>("DisplayGrid", [](const TSubmodel &s) { return s.DisplayGrid; }),
                Check<TSubmodel>("SnapToGrid", [](const TSubmodel &s) { return s.SnapToGrid; }),
                Check<TSubmodel>("GridSizeX", [](const TSubmodel &s) { return s.GridSizeX; }),
                Check<TSubmodel>("GridSizeY", [](const TSubmodel &s) { return s.GridSizeY; }),
                Check<TSubmodel>("Shadow", [](const TSubmodel &s) { return s.Shadow; }),
                Check<TSubmodel>("FullRoleName", [](const TSubmodel &s) { return s.FullRoleName; }),
                Check<TSubmodel>("AlignInColumns", [](const TSubmodel &s) { return s.AlignInColumns; }),
                Check<TSubmodel>("PhysicalView", [](const TSubmodel &s) { return s.PhysicalView; }),
                Check<TSubmodel>("DisplayIndexes", [](const TSubmodel &s) { return s.DisplayIndexes; }),
                Check<TSubmodel>("DisplayRelationNames", [](const TSubmodel &s) { return s.DisplayRelationNames; }),
                Check<TSubmodel>("SyntaxHighlighting", [](const TSubmodel &s) { return s.SyntaxHighlighting; }),
                Check<TSubmodel>("DisplayUserType", [](const TSubmodel &s) { return s.DisplayUserType; }),
                Check<TSubmodel>("StraightRelationships", [](const TSubmodel &s) { return s.StraightRelationships; }),
                Check<TSubmodel>("Color", [](const TSubmodel &s) { return s.Color; }),
                Check<TSubmodel>("DisplayPkIndicator", [](const TSubmodel &s) { return s.DisplayPkIndicator; }),
                Check<TSubmodel>("DisplayFkIndicator", [](const TSubmodel &s) { return s.DisplayFkIndicator; }),
                Check<TSubmodel>("Font", [](const TSubmodel &s) { return s.Font; }),
            }),
        },
        {
            "submodel placement",
            [](IModelOwner *m) { return new Tsubmod_item(m); },
            [](TBase &b) {
                auto &p = static_cast<Tsubmod_item &>(b);
                FillBase(p, "P");
                // The two references get different numbers, 3 and 77, because an exchange of them
                // would otherwise pass.
                p.SubmodelId = 3;
                p.ObjectId = 77;
                p.Position = QPoint(10, 20);
                p.ObjectType = soRelation;
                p.Color = 0xABCDEF;
                // Both coordinates are negative here, while Correction below is positive and
                // Position has other values again; the three points cannot stand in for each
                // other.
                p.LabelPosition = QPoint(-1, -2);
                p.Correction = QPoint(150, 90);
                // A new placement is shown, so only false tells whether the flag was stored.
                p.Shown = false;
                // Three points with mixed signs: the comparison covers their number and order as
                // well as the coordinates, so a list that is read in reverse or without its last
                // point fails.
                p.Points = {QPoint(1, 2), QPoint(-3, 4), QPoint(5, -6)};
            },
            With<Tsubmod_item>({
                Check<Tsubmod_item>("SubmodelId", [](const Tsubmod_item &p) { return p.SubmodelId; }),
                Check<Tsubmod_item>("ObjectId", [](const Tsubmod_item &p) { return p.ObjectId; }),
                Check<Tsubmod_item>("Position", [](const Tsubmod_item &p) { return p.Position; }),
                Check<Tsubmod_item>("ObjectType", [](const Tsubmod_item &p) { return p.ObjectType; }),
                Check<Tsubmod_item>("Color", [](const Tsubmod_item &p) { return p.Color; }),
                Check<Tsubmod_item>("LabelPosition", [](const Tsubmod_item &p) { return p.LabelPosition; }),
                Check<Tsubmod_item>("Correction", [](const Tsubmod_item &p) { return p.Correction; }),
                Check<Tsubmod_item>("Shown", [](const Tsubmod_item &p) { return p.Shown; }),
                Check<Tsubmod_item>("Points", [](const Tsubmod_item &p) { return p.Points; }),
            }),
        },
        {
            "template",
            [](IModelOwner *m) { return new TTemplate(m); },
            [](TBase &b) {
                auto &t = static_cast<TTemplate &>(b);
                FillBase(t, "CreateTable");
                // Given as text in braces. In the binary record this value shares a tag with
                // LanguageWin, so the case also shows that neither of the two takes the other's
                // place.
                t.PackageGuid = QUuid(QStringLiteral("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"));
                t.Caption = Awkward;
                t.Value = AwkwardLines;
                t.Enabled = false;
                t.Level = tlEntity;
                t.Language = 2;
                // Must not be blank, because a blank code is read back as "---" and would not
                // compare equal.
                t.LanguageWin = QStringLiteral("c<s>y");
                t.Category = 7;
                t.IdParent = 12;
                t.MainScript = true;
                t.EventScriptType = 2;
                // The line break is CR and LF inside one string. A reader that turns it into a
                // plain LF, as XML parsers commonly do, would change the value and fail here.
                t.Description = QStringLiteral("popis\r\ndruhý <řádek>");
                t.Author = QStringLiteral("Autor & spol");
                t.Company = QStringLiteral("<firma>");
                t.Version = QStringLiteral("3");
                t.Created = When(1);
                t.Modified = When(2);
            },
            With<TTemplate>({
                Check<TTemplate>("PackageGuid", [](const TTemplate &t) { return t.PackageGuid; }),
                Check<TTemplate>("Caption", [](const TTemplate &t) { return t.Caption; }),
                Check<TTemplate>("Value", [](const TTemplate &t) { return t.Value; }),
                Check<TTemplate>("Enabled", [](const TTemplate &t) { return t.Enabled; }),
                Check<TTemplate>("Level", [](const TTemplate &t) { return t.Level; }),
                Check<TTemplate>("Language", [](const TTemplate &t) { return t.Language; }),
                Check<TTemplate>("LanguageWin", [](const TTemplate &t) { return t.LanguageWin; }),
                Check<TTemplate>("Category", [](const TTemplate &t) { return t.Category; }),
                Check<TTemplate>("IdParent", [](const TTemplate &t) { return t.IdParent; }),
                Check<TTemplate>("MainScript", [](const TTemplate &t) { return t.MainScript; }),
                Check<TTemplate>("EventScriptType", [](const TTemplate &t) { return t.EventScriptType; }),
                Check<TTemplate>("Description", [](const TTemplate &t) { return t.Description; }),
                Check<TTemplate>("Author", [](const TTemplate &t) { return t.Author; }),
                Check<TTemplate>("Company", [](const TTemplate &t) { return t.Company; }),
                Check<TTemplate>("Version", [](const TTemplate &t) { return t.Version; }),
                Check<TTemplate>("Created", [](const TTemplate &t) { return t.Created; }),
                Check<TTemplate>("Modified", [](const TTemplate &t) { return t.Modified; }),
            }),
        },
        {
            "package",
            [](IModelOwner *m) { return new TPackage(m); },
            [](TBase &b) {
                auto &p = static_cast<TPackage &>(b);
                FillBase(p, "Balík");
                // The reverse of the template and the user editor, which are filled with false: a
                // new package is not enabled.
                p.Enabled = true;
                p.Company = QStringLiteral("Firma <a>");
                p.Author = QStringLiteral("Autor");
                p.Version = QStringLiteral("2.0");
                p.FileName = QStringLiteral("/tmp/balík & co.xml");
                // Holds both a CR LF pair and the end mark of a CDATA section, so the mark has to
                // be dealt with without touching the line break.
                p.Description = QStringLiteral("řádek 1\r\nřádek 2 ]]>");
                p.DatabaseId = 4999;
            },
            With<TPackage>({
                Check<TPackage>("Enabled", [](const TPackage &p) { return p.Enabled; }),
                Check<TPackage>("Company", [](const TPackage &p) { return p.Company; }),
                Check<TPackage>("Author", [](const TPackage &p) { return p.Author; }),
                Check<TPackage>("Version", [](const TPackage &p) { return p.Version; }),
                Check<TPackage>("FileName", [](const TPackage &p) { return p.FileName; }),
                Check<TPackage>("Description", [](const TPackage &p) { return p.Description; }),
                Check<TPackage>("DatabaseId", [](const TPackage &p) { return p.DatabaseId; }),
            }),
            false,  // packages live in the definition files, as XML only
        },
        {
            "user editor",
            [](IModelOwner *m) { return new TUserEdit(m); },
            [](TBase &b) {
                auto &u = static_cast<TUserEdit &>(b);
                FillBase(u, "Owner");
                u.Ord = 5;
                u.PackageGuid = QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
                u.Type = ueEnum;
                u.Level = ulToDo;
                u.Caption = Awkward;
                u.Length = 120;
                u.Default = QStringLiteral("b & c");
                // One string, not a list: the commas and quotes in it must come back exactly as
                // they are, without being split or quoted again.
                u.Items = QStringLiteral("a,\"b, c\",<d>");
                u.Enabled = false;
            },
            With<TUserEdit>({
                Check<TUserEdit>("Ord", [](const TUserEdit &u) { return u.Ord; }),
                Check<TUserEdit>("PackageGuid", [](const TUserEdit &u) { return u.PackageGuid; }),
                Check<TUserEdit>("Type", [](const TUserEdit &u) { return u.Type; }),
                Check<TUserEdit>("Level", [](const TUserEdit &u) { return u.Level; }),
                Check<TUserEdit>("Caption", [](const TUserEdit &u) { return u.Caption; }),
                Check<TUserEdit>("Length", [](const TUserEdit &u) { return u.Length; }),
                Check<TUserEdit>("Default", [](const TUserEdit &u) { return u.Default; }),
                Check<TUserEdit>("Items", [](const TUserEdit &u) { return u.Items; }),
                Check<TUserEdit>("Enabled", [](const TUserEdit &u) { return u.Enabled; }),
            }),
        },
        {
            "named default",
            [](IModelOwner *m) { return new TDefaultDict(m); },
            [](TBase &b) {
                auto &d = static_cast<TDefaultDict &>(b);
                FillBase(d, "D");
                // The three texts differ from one another, since they have the same type and go by
                // neighbouring tags; equal ones would hide an exchange.
                d.Text1 = QStringLiteral("nula");
                d.Text2 = QStringLiteral("'<0>'");
                d.Text3 = Awkward;
            },
            With<TDefaultDict>({
                Check<TNamedDict>("Text1", [](const TNamedDict &d) { return d.Text1; }),
                Check<TNamedDict>("Text2", [](const TNamedDict &d) { return d.Text2; }),
                Check<TNamedDict>("Text3", [](const TNamedDict &d) { return d.Text3; }),
            }),
        },
        {
            "named check",
            [](IModelOwner *m) { return new TCheckDict(m); },
            [](TBase &b) {
                // Uses the same three fields as the named default but goes through its own class,
                // so its record kind and its element are covered separately.
                auto &d = static_cast<TCheckDict &>(b);
                FillBase(d, "C");
                d.Text1 = QStringLiteral("kladné");
                d.Text2 = QStringLiteral("x > 0");
                d.Text3 = QStringLiteral("&");
            },
            With<TCheckDict>({
                Check<TNamedDict>("Text1", [](const TNamedDict &d) { return d.Text1; }),
                Check<TNamedDict>("Text2", [](const TNamedDict &d) { return d.Text2; }),
                Check<TNamedDict>("Text3", [](const TNamedDict &d) { return d.Text3; }),
            }),
        },
        {
            "process",
            [](IModelOwner *m) { return new TProcess(m); },
            [](TBase &b) {
                auto &p = static_cast<TProcess &>(b);
                FillBase(p, "Příjem");
                p.Position = QPoint(5, 6);
                p.ProcessId = 3;
                p.ParentId = 9;
                p.Correction = QPoint(200, 100);
                // The XML element holds the inverse of this flag. If only one of writing and
                // reading turned it round, true would come back as false.
                p.LowestLevel = true;
                p.ProcessLogic = AwkwardLines;
                // Description and Notes are lists of lines for a process, whereas the data store,
                // terminator and data flow keep them as single strings; the two kinds are not
                // interchangeable when copying a case.
                p.Description = {QStringLiteral("popis")};
                p.Notes = {QStringLiteral("a"), QStringLiteral("b")};
                p.ProcessNo = 4;
                // Only the middle byte is set here, and only the lowest one for the data store, so
                // a shift of the colour by a byte is seen.
                p.Color = 0x00FF00;
            },
            With<TProcess>({
                Check<TProcess>("Position", [](const TProcess &p) { return p.Position; }),
                Check<TProcess>("ProcessId", [](const TProcess &p) { return p.ProcessId; }),
                Check<TProcess>("ParentId", [](const TProcess &p) { return p.ParentId; }),
                Check<TProcess>("Correction", [](const TProcess &p) { return p.Correction; }),
                Check<TProcess>("LowestLevel", [](const TProcess &p) { return p.LowestLevel; }),
                Check<TProcess>("ProcessLogic", [](const TProcess &p) { return p.ProcessLogic; }),
                Check<TProcess>("Description", [](const TProcess &p) { return p.Description; }),
                Check<TProcess>("Notes", [](const TProcess &p) { return p.Notes; }),
                Check<TProcess>("ProcessNo", [](const TProcess &p) { return p.ProcessNo; }),
                Check<TProcess>("Color", [](const TProcess &p) { return p.Color; }),
            }),
        },
        {
            "data store",
            [](IModelOwner *m) { return new TDataStore(m); },
            [](TBase &b) {
                auto &d = static_cast<TDataStore &>(b);
                FillBase(d, "Sklad");
                d.Position = QPoint(1, 1);
                d.ProcessId = 2;
                d.ParentId = 3;
                // The three references are 2, 3 and 4, so each one shows up if it lands in the
                // wrong field.
                d.EntityId = 4;
                d.Description = Awkward;
                d.Notes = QStringLiteral("n\r\nn");
                d.SkipEntityCheck = true;
                d.Correction = QPoint(7, 8);
                d.Color = 0x0000FF;
            },
            With<TDataStore>({
                Check<TDataStore>("Position", [](const TDataStore &d) { return d.Position; }),
                Check<TDataStore>("ProcessId", [](const TDataStore &d) { return d.ProcessId; }),
                Check<TDataStore>("ParentId", [](const TDataStore &d) { return d.ParentId; }),
                Check<TDataStore>("EntityId", [](const TDataStore &d) { return d.EntityId; }),
                Check<TDataStore>("Description", [](const TDataStore &d) { return d.Description; }),
                Check<TDataStore>("Notes", [](const TDataStore &d) { return d.Notes; }),
                Check<TDataStore>("SkipEntityCheck", [](const TDataStore &d) { return d.SkipEntityCheck; }),
                Check<TDataStore>("Correction", [](const TDataStore &d) { return d.Correction; }),
                Check<TDataStore>("Color", [](const TDataStore &d) { return d.Color; }),
            }),
        },
        {
            "terminator",
            [](IModelOwner *m) { return new TTerminator(m); },
            [](TBase &b) {
                auto &t = static_cast<TTerminator &>(b);
                FillBase(t, "Zákazník");
                t.Position = QPoint(-9, 9);
                t.ProcessId = 1;
                t.ParentId = 2;
                t.Description = QStringLiteral("d");
                t.Notes = Awkward;
                t.Correction = QPoint(3, 3);
                t.Color = 0x010203;
            },
            With<TTerminator>({
                Check<TTerminator>("Position", [](const TTerminator &t) { return t.Position; }),
                Check<TTerminator>("ProcessId", [](const TTerminator &t) { return t.ProcessId; }),
                Check<TTerminator>("ParentId", [](const TTerminator &t) { return t.ParentId; }),
                Check<TTerminator>("Description", [](const TTerminator &t) { return t.Description; }),
                Check<TTerminator>("Notes", [](const TTerminator &t) { return t.Notes; }),
                Check<TTerminator>("Correction", [](const TTerminator &t) { return t.Correction; }),
                Check<TTerminator>("Color", [](const TTerminator &t) { return t.Color; }),
            }),
        },
        {
            "data flow",
            [](IModelOwner *m) { return new TDataFlow(m); },
            [](TBase &b) {
                auto &f = static_cast<TDataFlow &>(b);
                FillBase(f, "Objednávka");
                // The two ends get different ids, kinds and positions throughout. A flow whose
                // ends were exchanged would be a valid object, and only differing values can tell
                // it from the right one.
                f.FromId = 5;
                f.ToId = 6;
                f.FromObjType = dkDataStore;
                f.ToObjType = dkTerminator;
                f.ProcessId = 7;
                f.FromPosition = QPoint(20, 219);
                f.ToPosition = QPoint(-1, 0);
                f.ParentId = 8;
                f.Correction = QPoint(4, -4);
                f.Type = TDataFlow::dfControl;
                f.Description = Awkward;
                f.Notes = QStringLiteral("pozn");
                f.Color = 0xFFFFFF;
                // Two points whose order matters: a list read in reverse has the same points but
                // does not compare equal.
                f.Points = {QPoint(100, 100), QPoint(200, 50)};
            },
            With<TDataFlow>({
                Check<TDataFlow>("FromId", [](const TDataFlow &f) { return f.FromId; }),
                Check<TDataFlow>("ToId", [](const TDataFlow &f) { return f.ToId; }),
                Check<TDataFlow>("FromObjType", [](const TDataFlow &f) { return f.FromObjType; }),
                Check<TDataFlow>("ToObjType", [](const TDataFlow &f) { return f.ToObjType; }),
                Check<TDataFlow>("ProcessId", [](const TDataFlow &f) { return f.ProcessId; }),
                Check<TDataFlow>("FromPosition", [](const TDataFlow &f) { return f.FromPosition; }),
                Check<TDataFlow>("ToPosition", [](const TDataFlow &f) { return f.ToPosition; }),
                Check<TDataFlow>("ParentId", [](const TDataFlow &f) { return f.ParentId; }),
                Check<TDataFlow>("Correction", [](const TDataFlow &f) { return f.Correction; }),
                Check<TDataFlow>("Type", [](const TDataFlow &f) { return f.Type; }),
                Check<TDataFlow>("Description", [](const TDataFlow &f) { return f.Description; }),
                Check<TDataFlow>("Notes", [](const TDataFlow &f) { return f.Notes; }),
                Check<TDataFlow>("Color", [](const TDataFlow &f) { return f.Color; }),
                Check<TDataFlow>("Points", [](const TDataFlow &f) { return f.Points; }),
            }),
        },
    };
}

// Compares two objects of the case's class through its checks. It uses EXPECT, not ASSERT, so one
// run reports all the differing fields. The xml flag both leaves out fields that form does not
// carry and names the form in the message.
void ExpectSame(const RoundTripCase &c, const TBase &a, const TBase &b, bool xml)
{
    for (const FieldCheck &f : c.fields) {
        // Without this, the title block's ID, name and GUID would fail after the XML round trip,
        // as its checks mark them as not carried there.
        if (xml && !f.inXml)
            continue;
        EXPECT_EQ(f.value(a), f.value(b)) << c.name << (xml ? " XML " : " binary ") << f.name;
    }
}

} // namespace

TEST(MiscRoundTrip, EveryFieldDiffersFromTheConstructorsValue)
{
    // Otherwise a round trip could not tell a lost field from a kept one.
    TFakeModel model;
    // The table is a temporary, but the range-based loop keeps it alive until it ends, so the
    // reference to each case stays valid.
    for (const RoundTripCase &c : Cases()) {
        // Both objects have the same owner, so a difference between them comes from fill or from
        // the GUID and not from the model. The model is declared before them and is destroyed
        // after them.
        std::unique_ptr<TBase> filled(c.blank(&model)), fresh(c.blank(&model));
        c.fill(*filled);
        for (const FieldCheck &f : c.fields) {
            if (QLatin1String(f.name) == QLatin1String("GUID"))
                continue;  // every object gets a GUID of its own
            // This guards the other tests: when a class gets a new field with a check but fill is
            // not extended, the two values are equal and the failure names that field.
            EXPECT_NE(f.value(*filled), f.value(*fresh)) << c.name << " " << f.name;
        }
    }
}

// Writes a filled object and reads it into a new one of the same class, so any value the record
// lacks stays at the constructor's and is found.
TEST(MiscRoundTrip, BinaryRecordKeepsEveryField)
{
    TFakeModel model;
    for (const RoundTripCase &c : Cases()) {
        if (!c.binary)
            continue;
        std::unique_ptr<TBase> original(c.blank(&model)), back(c.blank(&model));
        c.fill(*original);
        // The stream comes back positioned at its start, so it can be handed to ReadRecord
        // directly. ReadRecord moves the position, which is why each case makes a new stream.
        TLargeMemoryStream s = WriteRecord(*original);
        ReadRecord(s, *back);
        // With false no field is left out: the binary form has to carry all the checks of the
        // case, the GUID included.
        ExpectSame(c, *original, *back, false);
    }
}

// Runs all the cases, packages included, as there is no flag to leave one out. The title block
// takes its own path for writing and reading.
TEST(MiscRoundTrip, XmlElementKeepsEveryField)
{
    TFakeModel model;
    for (const RoundTripCase &c : Cases()) {
        std::unique_ptr<TBase> original(c.blank(&model)), back(c.blank(&model));
        c.fill(*original);
        QStringList lines;
        if (c.writeXml)
            lines = c.writeXml(*original);
        else
            original->WriteXml(lines);
        // The lines are parsed as a whole and not compared as text, so this test does not depend
        // on how the element is laid out; only the values have to survive.
        auto element = ParseXmlLines(lines);
        if (c.readXml)
            c.readXml(*back, *element);
        else
            back->ReadXmlFields(*element);
        ExpectSame(c, *original, *back, true);
    }
}

// Assignment shares neither of the stored forms, so a new field has to be added to Assign
// separately; this test shows when that was forgotten.
TEST(MiscRoundTrip, AssignCopiesEveryField)
{
    TFakeModel model;
    for (const RoundTripCase &c : Cases()) {
        std::unique_ptr<TBase> original(c.blank(&model)), copy(c.blank(&model));
        c.fill(*original);
        copy->Assign(*original);
        // Passing false compares all the fields, also those that the XML form lacks. The GUID is
        // among them, so Assign has to take it over and make the copy carry the same one.
        ExpectSame(c, *original, *copy, false);
        // Asks the class's own comparison as well. It shows that IsEqualTo accepts a true copy,
        // but not that it would notice a difference.
        EXPECT_TRUE(copy->IsEqualTo(*original)) << c.name;
    }
}
