// The dictionary type editor and the dictionary types dialog without their
// windows: defaults of a new type, physical-name following, sizes parked
// per data type, the validation lines, OK, "OK+Add" and Cancel; the
// working list with its delete, duplicate check and OK; the ".dd2" file
// byte for byte, read back into the same model and into a model of
// another definition, and damaged files.

#include "editors_fixture.h"
#include "small_disk.h"

#include "editors/dictionary_list.h"
#include "editors/dictionary_type_session.h"
#include "model/codepage.h"
#include "model/errors.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The common starting point of the tests below: a model whose dictionary holds one type, Money,
// and whose Customer entity has one attribute that takes its type from it. A test can thus follow
// a change of the dictionary through to an attribute that uses it.
class DictionaryFixture : public TEditorsFixture, public ::testing::Test
{
public:
    // Both point to objects reached through Model and are not freed here. Once a list session has
    // been accepted, the tests find types again by ID or position.
    TDictType *Money = nullptr;
    TAttribute *Price = nullptr;

    DictionaryFixture()
    {
        Money = Model->DictTypes.AddDictType(QStringLiteral("Money"), TypeNumeric, 12, 2);
        Money->DICTNAME = QStringLiteral("MONEY");
        Price = build::Attribute(*Model, *Customer, QStringLiteral("PRICE"));
        // Zero here together with a DICTTYPEID means that the type comes from the dictionary.
        // Deleting Money in the list and pressing OK reverses the pair: DICTTYPEID becomes 0 and
        // DATATYPEID gets the type's own data type.
        Price->DATATYPEID = 0;
        Price->DICTTYPEID = Money->ID();
        // Building the model may have marked it. The mark is cleared last, so that a later check
        // of Changed speaks only of what the test itself did.
        Model->SetModified(false);
    }

    // The form holds a position in Types(), not an ID, so a test has to translate before it calls
    // ChangeType. The result is -1 when the definition has no such type; callers pass it on
    // unchecked, so they ask only for types the fixture's definition has.
    static int TypeIndex(const TDictTypeEditSession &s, qint32 id)
    {
        for (int i = 0; i < int(s.Types().size()); ++i)
            if (s.Types()[i]->ID() == id)
                return i;
        return -1;
    }
};

TEST_F(DictionaryFixture, NewTypeStartsWithTheDefaultDataTypeAndItsSizes)
{
    // The second argument is the restricted mode, off here. A session built over a list edits a
    // new type of that list, while one built over a TDictType edits that type.
    TDictListSession list(*Model, false);
    TDictTypeEditSession s(*Model, list);
    TDictTypeForm f;
    s.Load(f);
    // Must stop the test on failure, because the index is used as a subscript in the next check.
    ASSERT_GE(f.TypeIndex, 0);
    EXPECT_EQ(s.Types()[f.TypeIndex]->ID(), TypeVarchar);
    // The boxes hold text, so sizes are compared as strings throughout. 20 is the default length
    // of the VARCHAR type, which comes back when a type is switched to it for the first time.
    EXPECT_EQ(f.Length, QStringLiteral("20"));
    EXPECT_TRUE(f.LengthVisible);
    EXPECT_FALSE(f.DecimalVisible);
    EXPECT_TRUE(s.CanOkAndAdd());
    // Nothing typed: Cancel asks nothing.
    EXPECT_TRUE(s.Cancel(f));
    // Load fills in defaults by itself, and those must not count as typed changes.
    EXPECT_TRUE(Prompt.questions.isEmpty());
}

TEST_F(DictionaryFixture, PhysicalNameFollowsOnlyWhileItIsTheDerivedOne)
{
    // Neither of the two methods tested here reads a form, so none is loaded; both work from the
    // strings passed to them.
    TDictTypeEditSession s(*Model, *Money);
    struct Case
    {
        // previous is the name before the keystroke, name the one after it, and physical what the
        // other box holds at that moment. The physical name counts as derived when it equals what
        // previous would have given: with previous "Money", the box text "Money" becomes "Amount"
        // but "MONEY_T" is kept.
        const char *previous, *name, *physical, *expected;
        bool disabled;
    };
    const Case cases[] = {
        {"Money", "Amount", "Money", "Amount", false},     // derived: follows
        {"Money", "Amount", "MONEY_T", "MONEY_T", false},  // typed by hand: stays
        {"Money", "Amount", "Money", "Money", true},       // following switched off
    };
    for (const Case &c : cases) {
        // The switch is read at the time of the call, so one session can serve all three cases.
        Environment.DictTypeFollowingOff = c.disabled;
        EXPECT_EQ(s.FollowPhysicalName(QString::fromLatin1(c.previous), QString::fromLatin1(c.name),
                                       QString::fromLatin1(c.physical)),
                  QString::fromLatin1(c.expected))
            << c.physical << " disabled " << c.disabled;
    }
    Environment.DictTypeFollowingOff = false;
    // Two blanks count as empty and are replaced by the name, while any real text such as "X" is
    // left alone.
    EXPECT_EQ(s.FillEmptyPhysicalName(QStringLiteral("Amount"), QStringLiteral("  ")), QStringLiteral("Amount"));
    EXPECT_EQ(s.FillEmptyPhysicalName(QStringLiteral("Amount"), QStringLiteral("X")), QStringLiteral("X"));
    // The same switch also stops the filling of an empty box, which then stays empty.
    Environment.DictTypeFollowingOff = true;
    EXPECT_EQ(s.FillEmptyPhysicalName(QStringLiteral("Amount"), QString()), QString());
}

TEST_F(DictionaryFixture, SwitchingTypesBringsBackTheSizesTypedForEach)
{
    TDictTypeEditSession s(*Model, *Money);
    TDictTypeForm f;
    s.Load(f);
    EXPECT_EQ(f.Length, QStringLiteral("12"));
    // Typed into the form only. ChangeType has to read these two boxes before it overwrites them,
    // or 15 and 4 would be lost and the return to NUMERIC would show the stored 12 and 2.
    f.Length = QStringLiteral("15");
    f.Decimal = QStringLiteral("4");
    s.ChangeType(f, TypeIndex(s, TypeVarchar));
    EXPECT_EQ(f.Length, QStringLiteral("20"));  // the default of the new type
    EXPECT_FALSE(f.DecimalVisible);
    f.Length = QStringLiteral("40");
    // Going back must put 40 aside for VARCHAR in the same way as 15 and 4 were put aside for
    // NUMERIC.
    s.ChangeType(f, TypeIndex(s, TypeNumeric));
    EXPECT_EQ(f.Length, QStringLiteral("15"));
    EXPECT_EQ(f.Decimal, QStringLiteral("4"));
    // The second visit to VARCHAR shows 40 and not the default 20: the default applies only while
    // nothing has been parked for a type.
    s.ChangeType(f, TypeIndex(s, TypeVarchar));
    EXPECT_EQ(f.Length, QStringLiteral("40"));
}

TEST_F(DictionaryFixture, ValidationLinesNameEveryProblem)
{
    TDictTypeEditSession s(*Model, *Money);
    struct Case
    {
        const char *what;
        QString name;
        qint32 type, length, decimal;
        QStringList lines;
    };
    // Lines come in a fixed order and only for sizes the type has. INTEGER with length 0 gets no
    // length line, VARCHAR with 0 is below 1 and with 300 above 255, and NUMERIC with 19 decimals
    // is above 18. Length 10 with 19 decimals gives just that one line, so the two are not
    // compared with each other. Type 0 yields two lines, while an unknown ID such as 99 yields
    // one.
    const Case cases[] = {
        {"fine", QStringLiteral("Money"), TypeNumeric, 12, 2, {}},
        {"no type", QStringLiteral("Money"), 0, 0, 0,
         {QStringLiteral("Neznámý typ, interní chyba"), QStringLiteral("Validace typu, chybne pid - 0")}},
        {"blank name", QStringLiteral("  "), TypeInteger, 0, 0, {QStringLiteral("Název je prázdný")}},
        {"short", QStringLiteral("S"), TypeVarchar, 0, 0, {QStringLiteral("Delka minimalne 1")}},
        {"long", QStringLiteral("S"), TypeVarchar, 300, 0, {QStringLiteral("Delka maximalne 255")}},
        {"decimals", QStringLiteral("N"), TypeNumeric, 10, 19, {QStringLiteral("Decim. maximalne 18")}},
        {"unknown type", QStringLiteral("N"), 99, 1, 1, {QStringLiteral("Validace typu, chybne pid - 99")}},
    };
    for (const Case &c : cases) {
        // Belongs to the model but is not put into its dictionary. ValidationLines judges the
        // object it is given, not the Money type the session was opened on.
        TDictType d(Model.get());
        d.SetName(c.name);
        d.DATATYPEID = c.type;
        d.LENGTH = c.length;
        d.DECIMAL = c.decimal;
        EXPECT_EQ(s.ValidationLines(d), c.lines) << c.what;
    }
}

TEST_F(DictionaryFixture, OkAsksAboutProblemsAndOnlyYesSaves)
{
    TDictTypeEditSession s(*Model, *Money);
    TDictTypeForm f;
    s.Load(f);
    // Zero parses as a number, so it gets past the reading of the boxes and is stopped by
    // validation, which can be overruled. An empty box is refused earlier and without a question.
    f.Length = QStringLiteral("0");
    Prompt.answers = {IUserPrompt::No};
    EXPECT_FALSE(s.Accept(f));
    ASSERT_EQ(Prompt.questions.size(), 1);
    // The validation lines come first, one to a line, and the question closes the same text, so
    // the user answers once however many problems there are.
    EXPECT_EQ(Prompt.questions[0], QStringLiteral("Delka minimalne 1\nOpravdu uložit ?"));
    // The form was checked before anything was written to the type, so after No both the type and
    // the model's mark are as they were.
    EXPECT_EQ(Money->LENGTH, 12);
    EXPECT_FALSE(Model->Changed);
    // A refused OK leaves the session usable: the same form is accepted now without another Load.
    Prompt.answers = {IUserPrompt::Yes};
    EXPECT_TRUE(s.Accept(f));
    // Validation only warns. After Yes the length 0 is stored although the line said that the
    // minimum is 1.
    EXPECT_EQ(Money->LENGTH, 0);
    // On its own, the editor marks the model, and only on OK.
    EXPECT_TRUE(Model->Changed);
}

TEST_F(DictionaryFixture, CancelNeverParsesAndMarksNothing)
{
    TDictTypeEditSession s(*Model, *Money);
    TDictTypeForm f;
    s.Load(f);
    f.Length.clear();  // an emptied box must not block Cancel
    Prompt.answers = {IUserPrompt::Yes};
    EXPECT_TRUE(s.Cancel(f));
    // One question and no message: the emptied box is noticed as a difference from the loaded
    // text, without being turned into a number.
    EXPECT_EQ(Prompt.questions, QStringList{QStringLiteral("Zrušit provedené změny ?")});
    EXPECT_EQ(Money->LENGTH, 12);
    EXPECT_FALSE(Model->Changed);
    // OK with the emptied box is refused with a message; nothing applied.
    EXPECT_FALSE(s.Accept(f));
    // A box that is no number is reported as a message and not as a question, because there is no
    // value that Yes could save.
    ASSERT_EQ(Prompt.messages.size(), 1);
    EXPECT_TRUE(Prompt.messages[0].contains(QStringLiteral("není platné celé číslo")));
    EXPECT_FALSE(s.Accepted);
}

TEST_F(DictionaryFixture, OkAndAddAppliesToTheListAndLeavesNothingAccepted)
{
    TDictListSession list(*Model, false);
    TDictTypeEditSession s(*Model, list);
    TDictTypeForm f;
    s.Load(f);
    // The blanks around the name are there to be trimmed: the list must receive "Code".
    f.Name = QStringLiteral(" Code ");
    f.PhysicalName = QStringLiteral("CODE");
    ASSERT_TRUE(s.AcceptAndAdd(f));
    // Accepted speaks of the type now in the form. That one is fresh and has not been confirmed,
    // though the previous one is already in the list.
    EXPECT_FALSE(s.Accepted);
    EXPECT_TRUE(list.Modified);
    // Money and the added type. The check stops the test before index 1 is used.
    ASSERT_EQ(list.Types().size(), 2u);
    EXPECT_EQ(list.Types()[1]->Name(), QStringLiteral("Code"));
    // The form shows a fresh type; the model is untouched before the
    // dialog's own OK.
    EXPECT_TRUE(f.Name.isEmpty());
    EXPECT_EQ(Model->DictTypes.Count(), 1);
    EXPECT_FALSE(Model->Changed);
    // The session stays in the mode for new types, so the next OK or OK+Add appends another one
    // instead of changing the type just added.
    EXPECT_EQ(s.EditMode(), TDictTypeEditSession::NewInList);
}

TEST_F(DictionaryFixture, UsageListsTheAttributesOfTheType)
{
    // The usage list shows the role name in place of PRICE when the attribute has one.
    Price->ROLENAME = QStringLiteral("UnitPrice");
    const auto rows = DictTypeUsage(*Model, Money->ID());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Entity, QStringLiteral("Customer"));
    EXPECT_EQ(rows[0].Attribute, QStringLiteral("UnitPrice"));
    // An ID that no attribute refers to gives an empty list and no error.
    EXPECT_TRUE(DictTypeUsage(*Model, 999).empty());
}

TEST_F(DictionaryFixture, DeletingAUsedTypeConvertsItsAttributesOnlyAtOk)
{
    // A second type that no attribute uses, so that both ways of deleting can be compared in one
    // list.
    TDictType *spare = Model->DictTypes.AddDictType(QStringLiteral("Spare"), TypeInteger, 0, 0);
    spare->DICTNAME = QStringLiteral("SPARE");
    // Adding the type may have marked the model again after the fixture cleared it.
    Model->SetModified(false);
    {
        TDictListSession list(*Model, false);
        EXPECT_TRUE(list.Delete(spare->ID()));  // unused: no question
        EXPECT_TRUE(Prompt.questions.isEmpty());
        Prompt.answers = {IUserPrompt::No};
        // After No the type stays in the working list, which is why the same ID can be deleted
        // again below.
        EXPECT_FALSE(list.Delete(Money->ID()));
        ASSERT_EQ(Prompt.questions.size(), 1);
        EXPECT_EQ(Prompt.questions[0], TDictListSession::DeleteWarning(QStringLiteral("Money")));
        // The full text is checked as well as the helper that builds it, otherwise an error in the
        // helper would agree with itself. Lines are separated by a carriage return alone.
        EXPECT_EQ(Prompt.questions[0],
                  QStringLiteral("Slovnikova položka Money se používá\rMám převést atributy, které tuto položku "
                                 "používají,\rdo standardní formy ?\rTato změna je nevratná !!"));
        // Two answers are queued: one for the delete, one for a question at Cancel.
        Prompt.answers = {IUserPrompt::Yes, IUserPrompt::Yes};
        EXPECT_TRUE(list.Delete(Money->ID()));
        // Cancel: the attribute keeps its type, the model is not marked.
        EXPECT_TRUE(list.Cancel());
    }
    // Checked after the session has gone out of scope. The agreed conversion was only noted in the
    // session, so dropping it costs nothing, and both deleted types are still in the model.
    EXPECT_EQ(Price->DICTTYPEID, Money->ID());
    EXPECT_EQ(Model->DictTypes.Count(), 2);
    EXPECT_FALSE(Model->Changed);

    // A new session starts from the untouched model, so Money is there to be deleted once more,
    // and Spare is kept this time.
    TDictListSession list(*Model, false);
    Prompt.answers = {IUserPrompt::Yes};
    ASSERT_TRUE(list.Delete(Money->ID()));
    ASSERT_TRUE(list.Accept());
    // The attribute takes over what the type gave it: the reference is cleared and NUMERIC with 12
    // and 2 is written into its own fields. Without the copy it would be left with DATATYPEID 0
    // and no type at all.
    EXPECT_EQ(Price->DICTTYPEID, 0);
    EXPECT_EQ(Price->DATATYPEID, TypeNumeric);
    EXPECT_EQ(Price->LENGTH, 12);
    EXPECT_EQ(Price->DECIMAL, 2);
    ASSERT_EQ(Model->DictTypes.Count(), 1);
    EXPECT_EQ(Model->DictTypes.Item(0)->Name(), QStringLiteral("Spare"));
    EXPECT_TRUE(Model->Changed);
}

TEST_F(DictionaryFixture, RestrictedModeDeletesNothing)
{
    // Restricted mode is opened for one type, named by the third argument.
    TDictListSession list(*Model, true, Money->ID());
    // No answer is queued, and the refusal leaves the list and its Modified flag as they were,
    // even though Money is a type that could be deleted in the normal mode.
    EXPECT_FALSE(list.Delete(Money->ID()));
    EXPECT_EQ(list.Types().size(), 1u);
    EXPECT_FALSE(list.Modified);
}

TEST_F(DictionaryFixture, OkRefusesDuplicateNamesAndReplacesTheListByIds)
{
    // Kept as a number because Accept replaces the model's list, after which the type is looked up
    // by this ID.
    const qint32 id = Money->ID();
    TDictListSession list(*Model, false);
    {
        // The second type goes in through the editor, as a user would add it. The inner scope ends
        // the editor session before the list is worked on directly.
        TDictTypeEditSession s(*Model, list);
        TDictTypeForm f;
        s.Load(f);
        f.Name = QStringLiteral("Other");
        f.PhysicalName = QStringLiteral("OTHER");
        ASSERT_TRUE(s.Accept(f));
    }
    // The same name, then the same physical name, each in another case and
    // with blanks around it.
    for (const auto &[name, physical] : {std::pair{" money", "OTHER"}, std::pair{"Other", "money "}}) {
        // In the first round " money" clashes with Money while OTHER is free; in the second the
        // names differ and "money " clashes with MONEY. Either clash alone is enough for a
        // refusal.
        list.Types().back()->SetName(QString::fromLatin1(name));
        list.Types().back()->DICTNAME = QString::fromLatin1(physical);
        EXPECT_TRUE(list.HasDuplicates()) << name;
        EXPECT_FALSE(list.Accept()) << name;
        // Each refused OK adds a message, so the newest one is looked at.
        EXPECT_EQ(Prompt.messages.last(), QStringLiteral("Ve slovníku jsou duplicitní názvy"));
    }
    // A refused OK does not end the session: once the names differ again the same list can be
    // accepted.
    list.Types().back()->SetName(QStringLiteral("Other"));
    list.Types().back()->DICTNAME = QStringLiteral("OTHER");
    EXPECT_FALSE(list.HasDuplicates());
    // Changes the working copy only. The model shows 14 after Accept.
    list.Types().front()->LENGTH = 14;
    ASSERT_TRUE(list.Accept());
    ASSERT_EQ(Model->DictTypes.Count(), 2);
    // The type keeps its ID and its place, so attributes that refer to it by DICTTYPEID still find
    // it after the replacement.
    EXPECT_EQ(Model->DictTypes.Item(0)->ID(), id);
    EXPECT_EQ(Model->DictTypes.FindById(id)->LENGTH, 14);
    EXPECT_EQ(Model->DictTypes.Item(1)->Name(), QStringLiteral("Other"));
    EXPECT_TRUE(Model->Changed);
}

// ---------------------------------------------------------------- ".dd2"

class DictionaryFileFixture : public DictionaryFixture
{
public:
    // QTemporaryDir removes the folder with its contents when the fixture is destroyed, so the
    // files written by a test need no clean-up.
    QTemporaryDir Dir;

    // Runs after the base constructor, which has already created Money. The values are chosen to
    // strain the file format: markup characters and Czech letters in a name, a CDATA end mark in
    // the check, and a second type that leaves its optional texts empty.
    DictionaryFileFixture()
    {
        Money->SetName(QStringLiteral("Peníze & <drobné>"));
        Money->DICTNAME = QStringLiteral("PENIZE");
        Money->CHECK = QStringLiteral("VALUE >= 0 -- ]]> stays");
        Money->DEFAULT = QStringLiteral("0");
        Money->DESCRIPTION = QStringLiteral("Částka v Kč");
        TDictType *code = Model->DictTypes.AddDictType(QStringLiteral("Kód"), TypeVarchar, 8, 0);
        code->DICTNAME = QStringLiteral("KOD");
        Model->SetModified(false);
    }

    // Saves under the temporary folder and returns the full path for reading back. A failed save
    // throws EFileError, which ends the test, so callers need not check anything.
    QString Write(TDictListSession &list, const char *name)
    {
        const QString path = Dir.filePath(QString::fromLatin1(name));
        list.SaveToFile(path);
        return path;
    }
};

TEST_F(DictionaryFileFixture, FileHoldsTheListInWindows1250ByteForByte)
{
    TDictListSession list(*Model, false);
    const QString path = Write(list, "dict.dd2");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Identities are taken from the model, since they cannot be written down as fixed text.
    const QString guid1 = Money->GetGuidString(), guid2 = Model->DictTypes.Item(1)->GetGuidString();
    // Every field of the type on a line of its own; the check holds "]]>",
    // which no CDATA section can carry, so it is escaped.
    const QString tail = QStringLiteral("<DEF><![CDATA[]]></DEF>\r\n<DEF2><![CDATA[]]></DEF2>\r\n"
                                        "<DEF3><![CDATA[]]></DEF3>\r\n<USERDATATYPE></USERDATATYPE>\r\n");
    // Split off, like the part before it, because both types have the same content here; only the
    // description and notes between the two differ.
    const QString ids = QStringLiteral("<IDCHECK>0</IDCHECK>\r\n<IDDEFAULT>0</IDDEFAULT>\r\n"
                                       "<VARIABLES><![CDATA[]]></VARIABLES>\r\n</DICTTYPE>\r\n");
    // Each arg call works on its own literal before the pieces are joined, so the %1 of the second
    // type cannot receive the GUID of the first. Line ends are CR LF throughout.
    const QString expected =
        QStringLiteral("<DICTLIST>\r\n<SERVERID>7</SERVERID>\r\n<DICTTYPE>\r\n"
                       "<NAME>Peníze &amp; &lt;drobné&gt;</NAME>\r\n<ID>1</ID>\r\n<GUID>%1</GUID>\r\n"
                       "<DICTNAME>PENIZE</DICTNAME>\r\n<DATATYPEID>3</DATATYPEID>\r\n<LENGTH>12</LENGTH>\r\n"
                       "<DECIMAL>2</DECIMAL>\r\n<DEFAULT><![CDATA[0]]></DEFAULT>\r\n"
                       "<CHECK>VALUE &gt;= 0 -- ]]&gt; stays</CHECK>\r\n")
            .arg(guid1) +
        tail + QStringLiteral("<DESCRIPTION><![CDATA[Částka v Kč]]></DESCRIPTION>\r\n<NOTES><![CDATA[]]></NOTES>\r\n") +
        ids +
        QStringLiteral("<DICTTYPE>\r\n<NAME>Kód</NAME>\r\n<ID>2</ID>\r\n<GUID>%1</GUID>\r\n<DICTNAME>KOD</DICTNAME>\r\n"
                       "<DATATYPEID>2</DATATYPEID>\r\n<LENGTH>8</LENGTH>\r\n<DECIMAL>0</DECIMAL>\r\n"
                       "<DEFAULT><![CDATA[]]></DEFAULT>\r\n<CHECK><![CDATA[]]></CHECK>\r\n")
            .arg(guid2) +
        tail + QStringLiteral("<DESCRIPTION><![CDATA[]]></DESCRIPTION>\r\n<NOTES><![CDATA[]]></NOTES>\r\n") + ids +
        QStringLiteral("</DICTLIST>\r\n");
    // Compared as bytes and not as decoded text, so a wrong encoding or line end cannot be hidden
    // by reading it back.
    EXPECT_EQ(bytes, EncodeCp1250(expected));
    // The expected bytes come from the program's own encoder. This literal byte checks the encoder
    // too, which the comparison above cannot do.
    EXPECT_TRUE(bytes.contains("Pen\xED" "ze"));  // í as one windows-1250 byte

    // Any XML reader takes it once it is in UTF-8.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const QString iconv = QStandardPaths::findExecutable(QStringLiteral("iconv"));
    // Without the tools just the remaining part is skipped. The byte comparison has already run,
    // and a failure there still counts.
    if (xmllint.isEmpty() || iconv.isEmpty())
        GTEST_SKIP() << "xmllint or iconv is not installed (scripts/install-deps)";
    // The file begins directly with DICTLIST and names no encoding, so an XML reader would take it
    // for UTF-8 and stumble over the single byte for í. Hence the conversion first.
    QProcess convert;
    convert.start(iconv, {QStringLiteral("-f"), QStringLiteral("WINDOWS-1250"), QStringLiteral("-t"),
                          QStringLiteral("UTF-8"), path});
    ASSERT_TRUE(convert.waitForFinished(60000));
    // Stops here if the conversion failed, as xmllint would otherwise judge an empty or cut text.
    ASSERT_EQ(convert.exitCode(), 0);
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("-")});
    lint.write(convert.readAllStandardOutput());
    // xmllint reads standard input to its end. Without closing the channel it would go on waiting
    // and the test would run into the time limit.
    lint.closeWriteChannel();
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST_F(DictionaryFileFixture, LoadingIntoTheSameModelAddsRenamedCopiesWithNewIdentities)
{
    TDictListSession writer(*Model, false);
    const QString path = Write(writer, "same.dd2");
    TDictListSession list(*Model, false);
    const TDictLoadResult r = list.LoadFromFile(path);
    // The file carries the server ID of the model's own definition, so both types are taken over
    // as they are and no data type is converted.
    EXPECT_EQ(r.Added, 2);
    EXPECT_EQ(r.Converted, 0);
    // Loading alone does not set Modified, although the working list has grown from two types to
    // four.
    EXPECT_FALSE(list.Modified);
    ASSERT_EQ(list.Types().size(), 4u);
    // Loaded types are appended in file order behind the two already there, so the copies are at 2
    // and 3.
    const TDictType &copy = *list.Types()[2];
    EXPECT_EQ(copy.Name(), QStringLiteral("Peníze & <drobné>1"));
    EXPECT_EQ(copy.DICTNAME, QStringLiteral("PENIZE1"));
    EXPECT_EQ(copy.CHECK, Money->CHECK);
    EXPECT_EQ(copy.DESCRIPTION, Money->DESCRIPTION);
    EXPECT_EQ(list.Types()[3]->Name(), QStringLiteral("Kód1"));
    // The file says 1 and 2, which the model already uses. New IDs go on from there, and new GUIDs
    // are made as well, otherwise two types would share one identity.
    EXPECT_EQ(copy.ID(), 3);
    EXPECT_EQ(list.Types()[3]->ID(), 4);
    EXPECT_NE(copy.GUID(), Money->GUID());
    EXPECT_FALSE(copy.GUID().isNull());
    // A second load goes on counting.
    list.LoadFromFile(path);
    // The suffix 1 is taken by the first load, so the second one gets 2, appended to the name in
    // the file and not to the earlier copy.
    EXPECT_EQ(list.Types()[4]->Name(), QStringLiteral("Peníze & <drobné>2"));
    ASSERT_TRUE(list.Accept());
    // Two original types and two from each of the two loads.
    EXPECT_EQ(Model->DictTypes.Count(), 6);
    EXPECT_TRUE(Model->DictTypes.IdsUnique());
}

TEST_F(DictionaryFileFixture, LoadingAFileOfAnotherDefinitionConvertsByTransformCodes)
{
    // A second definition whose types map onto the first's.
    auto *other = static_cast<TModelDef *>(Definitions.AddNew());
    // This number goes into the file as SERVERID, and by it the loader finds the definition that
    // explains the type IDs 11 to 13.
    other->SetID(8);
    other->SetName(QStringLiteral("Other"));
    TDataType *text = other->DataTypes.AddType(11, QStringLiteral("Text"), true, false, 4000, 1, 100, 0, 0, 0);
    // A transform entry is a code of the target definition followed by sizes. The 300 is more than
    // VARCHAR allows there, so the loader has to cut it to 255.
    text->TRANSFORMTO = QStringLiteral("VARCHAR,300");
    TDataType *dec = other->DataTypes.AddType(12, QStringLiteral("Dec"), true, true, 38, 1, 10, 38, 0, 2);
    // Several entries are tried in order. XML matches no code in the first definition, so NUMERIC
    // with 12 and 3 is used.
    dec->TRANSFORMTO = QStringLiteral("XML;NUMERIC,12,3");
    // Has no transform entry at all, which forces the fallback to the default type of the
    // receiving definition.
    other->DataTypes.AddType(13, QStringLiteral("Blob"), false, false, 0, 0, 0, 0, 0, 0);
    other->DefaultTypeId = 11;
    Def->DataTypes.FindById(TypeVarchar)->TRANSFORMCODE = QStringLiteral("VARCHAR");
    // In small letters on purpose: codes must match NUMERIC regardless of case.
    Def->DataTypes.FindById(TypeNumeric)->TRANSFORMCODE = QStringLiteral("numeric");

    // A separate model based on the second definition, used only to produce the file.
    auto source = NewModel();
    source->SetDatabaseId(8);
    for (const auto &[name, type, length, decimal] :
         {std::tuple{"Note", 11, 2000, 0}, std::tuple{"Rate", 12, 20, 5}, std::tuple{"Picture", 13, 0, 0}}) {
        TDictType *d = source->DictTypes.AddDictType(QString::fromLatin1(name), type, length, decimal);
        d->DICTNAME = QString::fromLatin1(name).toUpper();
    }
    TDictListSession writer(*source, false);
    const QString path = Write(writer, "other.dd2");

    TDictListSession list(*Model, false);
    const TDictLoadResult r = list.LoadFromFile(path);
    EXPECT_EQ(r.Added, 3);
    // Note and Rate found a code. Picture did not and is counted apart, by name, so that the user
    // can be told which types to look at.
    EXPECT_EQ(r.Converted, 2);
    EXPECT_EQ(r.Defaulted, QStringList{QStringLiteral("Picture")});
    ASSERT_EQ(list.Types().size(), 5u);
    struct Expected
    {
        qint32 type, length, decimal;
    };
    // Note had length 2000 and ends at 255, Rate had 20 and 5 but takes 12 and 3 from its entry,
    // and Picture gets VARCHAR with the default length 20.
    const Expected expected[] = {{TypeVarchar, 255, 0}, {TypeNumeric, 12, 3}, {TypeVarchar, 20, 0}};
    for (int i = 0; i < 3; ++i) {
        const TDictType &t = *list.Types()[2 + i];
        EXPECT_EQ(t.DATATYPEID, expected[i].type) << t.Name().toStdString();
        EXPECT_EQ(t.LENGTH, expected[i].length) << t.Name().toStdString();
        EXPECT_EQ(t.DECIMAL, expected[i].decimal) << t.Name().toStdString();
    }
    // Guards against a type that kept an ID of the other definition, which the receiving one could
    // not resolve.
    for (const TDictListRow &row : list.Rows())
        EXPECT_FALSE(row.UnknownDataType) << row.Name.toStdString();
}

TEST_F(DictionaryFileFixture, DamagedFilesAddNothingAndTakeNoIds)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *message;
    };
    // The faults lie at different depths: a document cut off before its tags close, a wrong root,
    // a server ID that is absent, zero, unknown or no number, and a wrong number inside a type. A
    // zero server ID gets the same message as an absent one.
    const Case cases[] = {
        {"not XML", "<DICTLIST><SERVERID>7</SERVERID><DICTTYPE><NAME>A</NAME>", "je poškozen"},
        {"no list", "<OTHER><SERVERID>7</SERVERID></OTHER>\r\n", "není slovník"},
        {"no server", "<DICTLIST>\r\n<DICTTYPE><NAME>A</NAME></DICTTYPE>\r\n</DICTLIST>\r\n", "SERVERID"},
        {"zero server", "<DICTLIST><SERVERID>0</SERVERID><DICTTYPE><NAME>A</NAME></DICTTYPE></DICTLIST>",
         "SERVERID"},
        {"unknown server", "<DICTLIST><SERVERID>77</SERVERID><DICTTYPE><NAME>A</NAME></DICTTYPE></DICTLIST>",
         "Šablony pro databázi s ID 77 neexistují"},
        {"bad number", "<DICTLIST><SERVERID>7</SERVERID><DICTTYPE><NAME>A</NAME><LENGTH>x</LENGTH></DICTTYPE>"
                       "</DICTLIST>",
         "je poškozen"},
        {"bad server", "<DICTLIST><SERVERID>seven</SERVERID></DICTLIST>", "je poškozen"},
    };
    // Taken once before the loop, so an ID used up by any one of the cases would show in that case
    // and in those after it.
    const qint32 counter = Model->DictTypes.CurrentId();
    for (const Case &c : cases) {
        TDictListSession list(*Model, false);
        try {
            list.LoadFromBytes(c.bytes, QStringLiteral("x.dd2"));
            // Reached only when nothing was thrown. An exception of another kind is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.what << " loaded";
        } catch (const EFileError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.what << ": "
                                                                           << e.message().toStdString();
        }
        // Loading is all or nothing: the type A in most of these files must not be left in the
        // list after the fault is found.
        EXPECT_EQ(list.Types().size(), 2u) << c.what;
        EXPECT_EQ(Model->DictTypes.CurrentId(), counter) << c.what;
    }
    TDictListSession list(*Model, false);
    // Trouble with the file itself is raised as the same exception as bad content, so a caller
    // needs one handler.
    EXPECT_THROW(list.LoadFromFile(Dir.filePath(QStringLiteral("missing.dd2"))), EFileError);
    // The missing folders are not created by saving.
    EXPECT_THROW(list.SaveToFile(Dir.filePath(QStringLiteral("no/such/folder/x.dd2"))), EFileError);
}

// Types of one name in a file are numbered in turn against the working
// list and against each other: letter case and blanks before a name do not
// make it another name, and a number a name already ends with is kept.
TEST_F(DictionaryFileFixture, TypesOfOneNameAreNumberedInTurn)
{
    // The working list already holds Kód, so the first one becomes Kód1. The second differs only
    // in case, finds 1 taken and becomes kód2. "Kód1" clashes with that first copy and gets a
    // further 1, giving Kód11. "Kód " counts as Kód until the number is added; "Kód 1" has its
    // blank inside and is free.
    const struct
    {
        const char *name, *physical, *expectedName, *expectedPhysical;
    } types[] = {
        {"Kód", "KOD", "Kód1", "KOD1"},
        {"kód", "kod", "kód2", "kod2"},
        {"Kód", "KOD", "Kód3", "KOD3"},
        {" Kód", " KOD", " Kód4", " KOD4"},
        {"Kód1", "KOD1", "Kód11", "KOD11"},
        {"Jiný", "JINY", "Jiný", "JINY"},
        {"Kód ", "KOD ", "Kód 1", "KOD 1"},
    };
    // Blanks at either end as references, which no reader drops.
    const auto xml = [](const char *text) {
        QString t = QString::fromUtf8(text);
        if (t.startsWith(QLatin1Char(' ')))
            t.replace(0, 1, QStringLiteral("&#32;"));
        // Tested after the first replacement, so the size used here is already that of the longer
        // text.
        if (t.endsWith(QLatin1Char(' ')))
            t.replace(t.size() - 1, 1, QStringLiteral("&#32;"));
        return t;
    };
    QString file = QStringLiteral("<DICTLIST>\r\n<SERVERID>7</SERVERID>\r\n");
    for (const auto &t : types)
        file += QStringLiteral("<DICTTYPE>\r\n<NAME>%1</NAME>\r\n<DICTNAME>%2</DICTNAME>\r\n<DATATYPEID>%3</DATATYPEID>\r\n"
                               "<LENGTH>8</LENGTH>\r\n</DICTTYPE>\r\n")
                    .arg(xml(t.name), xml(t.physical))
                    .arg(TypeVarchar);
    file += QStringLiteral("</DICTLIST>\r\n");
    TDictListSession list(*Model, false);
    // The count must be right before the results are read by index.
    ASSERT_EQ(list.LoadFromBytes(EncodeCp1250(file), QStringLiteral("names.dd2")).Added, int(std::size(types)));
    ASSERT_EQ(list.Types().size(), 2 + std::size(types));
    for (size_t i = 0; i < std::size(types); ++i) {
        // Offset by two, for the types the fixture put into the model.
        EXPECT_EQ(list.Types()[2 + i]->Name(), QString::fromUtf8(types[i].expectedName)) << i;
        EXPECT_EQ(list.Types()[2 + i]->DICTNAME, QString::fromUtf8(types[i].expectedPhysical)) << i;
    }

    // Many of one name: each its own number, in order.
    QString many = QStringLiteral("<DICTLIST>\r\n<SERVERID>7</SERVERID>\r\n");
    for (int i = 0; i < 1000; ++i)
        many += QStringLiteral("<DICTTYPE><NAME>Typ</NAME><DICTNAME>TYP</DICTNAME><DATATYPEID>%1</DATATYPEID></DICTTYPE>\r\n")
                    .arg(TypeVarchar);
    many += QStringLiteral("</DICTLIST>\r\n");
    // A list of its own on the same model. The first list was not accepted, so its types have no
    // influence on the numbering here.
    TDictListSession large(*Model, false);
    ASSERT_EQ(large.LoadFromBytes(EncodeCp1250(many), QStringLiteral("many.dd2")).Added, 1000);
    // No Typ exists beforehand, so the first keeps its name, the second gets 1, and the thousandth
    // gets 999.
    EXPECT_EQ(large.Types()[2]->Name(), QStringLiteral("Typ"));
    EXPECT_EQ(large.Types()[3]->Name(), QStringLiteral("Typ1"));
    EXPECT_EQ(large.Types().back()->Name(), QStringLiteral("Typ999"));
    EXPECT_EQ(large.Types().back()->DICTNAME, QStringLiteral("TYP999"));
}

// The list onto a disk too small for it: the old file stays, nothing else
// is left, and the failure says why and how many bytes were needed.
TEST_F(DictionaryFileFixture, AFullDiskSaysWhyAndKeepsTheOldFile)
{
    TSmallDisk disk("64k");
    // Where no small disk can be set up the test is skipped with the reason, and not failed.
    if (!disk.Mounted)
        GTEST_SKIP() << disk.Reason;
    // 102400 characters of one byte each, well over the 65536 bytes of the disk, so the save must
    // run out of space.
    Money->CHECK = QString(100 * 1024, QLatin1Char('c'));
    TDictListSession list(*Model, false);
    const QString path = disk.Dir.filePath(QStringLiteral("old.dd2"));
    // The old content is what proves later that the target was not opened for writing before the
    // new data was complete.
    ASSERT_TRUE(SmallDiskOldFile(path, "old"));
    try {
        list.SaveToFile(path);
        ADD_FAILURE() << "saved on a full disk";
    } catch (const EFileError &e) {
        // An empty result means that the message has what is expected of it; otherwise the text
        // says what is wrong.
        EXPECT_EQ(FullDiskFault(e.message(), path), "");
    }
    EXPECT_EQ(SmallDiskFileBytes(path), QByteArray("old"));
    // Also rules out a half-written temporary file left beside the old one.
    EXPECT_EQ(SmallDiskNames(disk), QStringList{QStringLiteral("old.dd2")});
}

TEST_F(DictionaryFileFixture, TypesOfDataTypesTheDefinitionLacksAreShownAsSuch)
{
    // Set on the model before the session is made, because the session takes its working list from
    // the model at that point.
    Money->DATATYPEID = 99;
    TDictListSession list(*Model, false);
    const auto rows = list.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].UnknownDataType);
    // The ID stays visible in the row, since there is no type name to show for it.
    EXPECT_TRUE(rows[0].DataType.contains(QStringLiteral("99")));
    EXPECT_FALSE(rows[1].UnknownDataType);
    EXPECT_EQ(rows[1].DataType, QStringLiteral("VARCHAR(8)"));
}

} // namespace
