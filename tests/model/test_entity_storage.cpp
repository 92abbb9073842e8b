// Both storage forms of entities and attributes: round trips of every
// field, the exact binary records and XML elements, older names and tags,
// and the further foreign-key sources in each form.

#include "entity_fixture.h"
#include "model/XmlParser.h"
#include "model/sst.h"
#include "model/streamy.h"
#include "model_fixture.h"
#include "qt_print.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using MakeFn = std::function<std::unique_ptr<TBase>(IModelOwner *)>;

// One class under test as a pair of factories, so the same test body can run over entities and
// attributes. Both hand back the object as a TBase, which limits the shared test to what the base
// class and the field descriptions offer.
struct ClassCase
{
    // Goes into failure messages only, where it tells which pass of the loop failed.
    const char *name;
    // Makes an object with the fixture's values in its fields; the other factory makes one that
    // still has its defaults.
    MakeFn filled;
    MakeFn fresh;
};

// The lambdas name their return type because FilledEntity and make_unique give a pointer to the
// derived class, while MakeFn wants a unique_ptr to TBase.
const ClassCase kClasses[] = {
    {"entity", [](IModelOwner *m) -> std::unique_ptr<TBase> { return FilledEntity(m); },
     [](IModelOwner *m) -> std::unique_ptr<TBase> { return std::make_unique<TEntity>(m); }},
    {"attribute", [](IModelOwner *m) -> std::unique_ptr<TBase> { return FilledAttribute(m); },
     [](IModelOwner *m) -> std::unique_ptr<TBase> { return std::make_unique<TAttribute>(m); }},
};

// Flattens the layout chain of an object's class into one list, so inherited fields such as the
// name and id are tested along with the class's own. The pointers refer to the descriptions inside
// the layouts, not to copies, so they are good for as long as the layouts are.
std::vector<const TFieldDesc *> AllFields(const TBase &o)
{
    std::vector<const TFieldDesc *> out;
    for (const TClassLayout *l : o.Layout().Chain())
        for (const TFieldDesc &f : l->Fields)
            out.push_back(&f);
    return out;
}

// A field without an XML key can only be told apart by its binary tag, so the label falls back to,
// for instance, "tag 1033".
QString FieldLabel(const TFieldDesc &f)
{
    return f.Xml.isEmpty() ? QStringLiteral("tag %1").arg(f.Tag) : f.Xml;
}

// The comma texts are the binary form of the further sources, which the
// XML form carries as groups.
bool IsCommaText(const TFieldDesc &f) { return f.Tag >= 1033 && f.Tag <= 1035 && f.Xml.isEmpty(); }

} // namespace

TEST(EntityStorage, EveryFieldSurvivesBothForms)
{
    for (const ClassCase &c : kClasses) {
        // Declared before the objects that are given its address, so it is destroyed after them.
        TFakeModel model;
        std::unique_ptr<TBase> filled = c.filled(&model);
        std::unique_ptr<TBase> fresh = c.fresh(&model);

        // The fixture really sets every stored field, and the XML form
        // carries everything the binary form does.
        for (const TFieldDesc *f : AllFields(*filled)) {
            // Custom fields stay in the check even when IsStoredField turns them down, because
            // both round trips below compare them too.
            if (!IsStoredField(*f) && f->Type != ftCustom)
                continue;
            // A field the fixture left at its default would come through the round trip unchanged
            // even if a reader or writer ignored it. Requiring a difference from a fresh object
            // here is what gives the comparisons below their meaning.
            EXPECT_NE(FieldText(*f, *filled), FieldText(*f, *fresh)) << c.name << " " << qPrintable(FieldLabel(*f));
            // A new binary field without an XML key fails here, so data cannot get lost in one
            // form unnoticed. The exception is the three comma texts, whose content travels in the
            // XML groups.
            if (f->Tag && !IsCommaText(*f)) {
                EXPECT_FALSE(f->Xml.isEmpty()) << c.name << " tag " << f->Tag << " has no XML key";
            }
        }

        TLargeMemoryStream s;
        filled->WriteSst(s);
        std::unique_ptr<TBase> binary = c.fresh(&model);
        // Each form is read into an object of its own, so a value restored by one reader cannot
        // hide a gap in the other.
        ReadRecord(s.data(), *binary);
        // Must follow the reading: for an attribute this step turns the comma texts just read into
        // the list of further sources.
        binary->AfterLoad();

        QStringList lines;
        filled->WriteXml(lines);
        std::unique_ptr<TBase> xml = c.fresh(&model);
        xml->ReadXmlFields(*ParseOneElement(lines));
        xml->AfterLoad();

        for (const TFieldDesc *f : AllFields(*filled)) {
            const QString label = FieldLabel(*f);
            // A field is compared only in the forms that carry it: a tag puts it in the binary
            // check, a key in the XML check. A custom field is compared in both, whether or not it
            // has either.
            if (f->Tag || f->Type == ftCustom) {
                EXPECT_EQ(FieldText(*f, *binary), FieldText(*f, *filled)) << c.name << " binary " << qPrintable(label);
            }
            if (!f->Xml.isEmpty() || f->Type == ftCustom) {
                EXPECT_EQ(FieldText(*f, *xml), FieldText(*f, *filled)) << c.name << " XML " << qPrintable(label);
            }
        }
        // Checks the classes' own comparison as well, which the field texts above do not go
        // through.
        EXPECT_TRUE(binary->IsEqualTo(*filled)) << c.name;
        EXPECT_TRUE(xml->IsEqualTo(*filled)) << c.name;
    }
}

TEST(EntityStorage, EntityRecordIsByteExact)
{
    // The expected record is built by hand from the primitive stream writers, so a change to a
    // tag, a value type or the field order shows up even if the reader was changed to match and
    // the round trip still works.
    TFakeModel model;
    std::unique_ptr<TEntity> e = FilledEntity(&model);
    TLargeMemoryStream s;
    e->WriteSst(s);

    TLargeMemoryStream x;
    // A record opens with its kind code, 103 for an entity and 104 for an attribute. A list's
    // reading loop uses this word to tell what comes next.
    WriteStreamWord(x, 103);
    // Each field is its tag word followed directly by the value. No field length stands between
    // them, so a reader has to know the type behind a tag to find the next one.
    WriteStreamWord(x, 600), WriteStreamInteger(x, 12);
    WriteStreamWord(x, 601), WriteStreamString(x, e->Name());
    WriteStreamWord(x, 602), WriteStreamGuid(x, e->GUID());
    WriteStreamWord(x, 1000), WriteStreamString(x, e->TABLENAME);
    WriteStreamWord(x, 1001), WriteStreamPoint(x, e->POSITION);
    // False is written out like any other value, so the reader does not have to infer it from a
    // missing tag.
    WriteStreamWord(x, 1002), WriteStreamBoolean(x, false);
    WriteStreamWord(x, 1003), WriteStreamBoolean(x, true);
    WriteStreamWord(x, 1004), WriteStreamStrings(x, e->DESCRIPTION);
    // Fields follow in a fixed order that is not the order of their tags: 1011 comes right after
    // 1004, and 1010 comes before 1009. Sorting them by number would change the bytes.
    WriteStreamWord(x, 1011), WriteStreamStrings(x, e->NOTES);
    WriteStreamWord(x, 1005), WriteStreamStrings(x, e->USERTRIGGER);
    WriteStreamWord(x, 1006), WriteStreamStrings(x, e->STORAGE);
    // The same number appears in decimal in the XML form: 0x123456 is 1193046.
    WriteStreamWord(x, 1007), WriteStreamInteger(x, 0x123456);
    WriteStreamWord(x, 1008), WriteStreamPoint(x, QPoint(7, -3));
    WriteStreamWord(x, 1010), WriteStreamString(x, e->PKCONSTRAINT);
    // Variables are stored as a list of strings with one line for each, the name and its value
    // separated by a space.
    WriteStreamWord(x, 1009), WriteStreamStrings(x, {QStringLiteral("Priorita 3"),
                                                      QStringLiteral("Vlastník obchod a sklad")});
    // The end word closes the record; without it a reader would take the following kind code for
    // another field tag.
    WriteStreamWord(x, 501);
    // Compared as hex so that a failure prints readable bytes that can be matched against the
    // writes above.
    EXPECT_EQ(s.data().toHex(), x.data().toHex());
}

TEST(EntityStorage, AttributeRecordIsByteExact)
{
    TFakeModel model;
    std::unique_ptr<TAttribute> a = FilledAttribute(&model);
    // The record carries the lists as they are, whatever the texts held.
    a->AttrFkIdsText = QStringLiteral("stale");
    TLargeMemoryStream s;
    a->WriteSst(s);

    TLargeMemoryStream x;
    // These helpers keep a tag and its value together. They write to x by reference, so the order
    // of the calls is the order of the bytes.
    auto tagInt = [&](quint16 tag, qint32 v) { WriteStreamWord(x, tag), WriteStreamInteger(x, v); };
    auto tagBool = [&](quint16 tag, bool v) { WriteStreamWord(x, tag), WriteStreamBoolean(x, v); };
    auto tagText = [&](quint16 tag, const QString &v) { WriteStreamWord(x, tag), WriteStreamString(x, v); };
    WriteStreamWord(x, 104);
    tagInt(600, 31);
    tagText(601, a->Name());
    WriteStreamWord(x, 602), WriteStreamGuid(x, a->GUID());
    // The first foreign-key source is held in three single fields, in the order attribute 101,
    // relation 201, entity 301. Tags 1007 and 1008 are absent on purpose from what is written:
    // they occur only when older records are read.
    tagInt(1000, 12), tagBool(1001, true), tagInt(1002, 4), tagInt(1003, 9);
    tagInt(1004, 101), tagInt(1005, 201), tagInt(1006, 301);
    tagBool(1009, true), tagInt(1010, 40), tagInt(1011, -2), tagBool(1012, true), tagBool(1013, true);
    // Here too the order is not numeric. For example 1029 precedes 1014, and 1030 sits between
    // 1016 and 1017.
    tagText(1029, a->UNIQUECONSTRAINT), tagText(1014, a->ROLENAME), tagText(1015, a->COLNAME);
    tagText(1016, a->DEFAULT), tagText(1030, a->DEFAULTCONSTRAINT), tagText(1017, a->CHECK);
    tagText(1018, a->DEF), tagText(1023, a->DEF2), tagText(1024, a->DEF3), tagText(1037, a->USERDATATYPE);
    tagBool(1019, true), tagText(1020, a->USERDEF), tagText(1021, a->DESCRIPTION), tagText(1036, a->NOTES);
    tagBool(1022, true), tagText(1025, a->CHECKCONSTRAINT), tagInt(1026, 6), tagInt(1027, 5);
    tagBool(1031, true), tagBool(1032, true);
    // The further sources are three parallel lists, matched by position: 102, 202 and 302 make one
    // source, 103, 203 and 303 the next. The stale text set above must not show up under 1033.
    tagText(1033, QStringLiteral("102,103")), tagText(1034, QStringLiteral("202,203"));
    tagText(1035, QStringLiteral("302,303"));
    tagBool(1038, true), tagBool(1039, true);
    WriteStreamWord(x, 1028), WriteStreamStrings(x, {QStringLiteral("Citlivé -1")});
    WriteStreamWord(x, 501);
    EXPECT_EQ(s.data().toHex(), x.data().toHex());
}

TEST(EntityStorage, EntityElementLines)
{
    TFakeModel model;
    std::unique_ptr<TEntity> e = FilledEntity(&model);
    QStringList lines;
    e->WriteXml(lines);
    // The element has its own field order, different from the binary record: DEPENDENT comes
    // before POSITION, and DESCRIPTION and NOTES come last. A value of several lines stays a
    // single list item with its line breaks inside. USERTRIGGER, STORAGE and DESCRIPTION keep a
    // break after their last line, while VARIABLES has breaks only between its lines.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("<ENTITY>"),
                         QStringLiteral("<NAME>Zákazník</NAME>"),
                         QStringLiteral("<ID>12</ID>"),
                         QStringLiteral("<GUID>%1</GUID>").arg(e->GetGuidString()),
                         QStringLiteral("<TABLENAME>T_ZAKAZNIK &lt;&amp;&gt;</TABLENAME>"),
                         QStringLiteral("<DEPENDENT>1</DEPENDENT>"),
                         QStringLiteral("<POSITION><X>-40</X><Y>1250</Y></POSITION>"),
                         QStringLiteral("<GENERATE>0</GENERATE>"),
                         QStringLiteral("<USERTRIGGER><![CDATA[-- %tablename%\r\nbegin end;\r\n]]></USERTRIGGER>"),
                         QStringLiteral("<STORAGE><![CDATA[TABLESPACE %EntName%_TS\r\n]]></STORAGE>"),
                         QStringLiteral("<COLOR>1193046</COLOR>"),
                         QStringLiteral("<CORRECTION><X>7</X><Y>-3</Y></CORRECTION>"),
                         QStringLiteral("<PKCONSTRAINT>PK_%tablename%</PKCONSTRAINT>"),
                         QStringLiteral("<VARIABLES><![CDATA[Priorita 3\r\nVlastník obchod a sklad]]></VARIABLES>"),
                         QStringLiteral("<DESCRIPTION><![CDATA[Kdo nakupuje\r\n\r\n  odsazeno\r\n]]></DESCRIPTION>"),
                         // A text a CDATA section cannot hold is escaped instead.
                         QStringLiteral("<NOTES>poznámka ]]&gt; uvnitř\r\n</NOTES>"),
                         QStringLiteral("</ENTITY>"),
                     }));
}

TEST(EntityStorage, AttributeElementLines)
{
    TFakeModel model;
    std::unique_ptr<TAttribute> a = FilledAttribute(&model);
    QStringList lines;
    a->WriteXml(lines);
    // Single-line texts are escaped, with angle brackets and ampersands replaced but quotes left
    // as they are. The groups of further sources close the element in the order relation, entity,
    // attribute, whereas the single fields above run attribute, entity, relation.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("<ATTRIBUTE>"),
                         QStringLiteral("<NAME>Číslo zákazníka</NAME>"),
                         QStringLiteral("<ID>31</ID>"),
                         QStringLiteral("<GUID>%1</GUID>").arg(a->GetGuidString()),
                         QStringLiteral("<ENTITYID>12</ENTITYID>"),
                         QStringLiteral("<PK>1</PK>"),
                         QStringLiteral("<FORCEDPK>1</FORCEDPK>"),
                         QStringLiteral("<DATATYPEID>4</DATATYPEID>"),
                         QStringLiteral("<DICTTYPEID>9</DICTTYPEID>"),
                         QStringLiteral("<ATTRFKID>101</ATTRFKID>"),
                         QStringLiteral("<ENTITYFKID>301</ENTITYFKID>"),
                         QStringLiteral("<RELATIONFKID>201</RELATIONFKID>"),
                         QStringLiteral("<LENGTH>40</LENGTH>"),
                         QStringLiteral("<DECIMAL>-2</DECIMAL>"),
                         QStringLiteral("<NOTNULL>1</NOTNULL>"),
                         QStringLiteral("<UNIQUE>1</UNIQUE>"),
                         QStringLiteral("<UNIQUECONSTRAINT>UQ_%tablename%_%colname%</UNIQUECONSTRAINT>"),
                         QStringLiteral("<ROLENAME>odběratel</ROLENAME>"),
                         QStringLiteral("<COLNAME>CISLO_ZAK</COLNAME>"),
                         QStringLiteral("<DEFAULT>'&lt;none&gt;' &amp; 0</DEFAULT>"),
                         QStringLiteral("<DEFAULTCONSTRAINT>DF_%colname%</DEFAULTCONSTRAINT>"),
                         QStringLiteral("<CHECK>%colname% &gt; 0</CHECK>"),
                         QStringLiteral("<CHECKCONSTRAINT>CK_%colname%</CHECKCONSTRAINT>"),
                         QStringLiteral("<OVERRIDECHECK>1</OVERRIDECHECK>"),
                         QStringLiteral("<OVERRIDEDEFAULT>1</OVERRIDEDEFAULT>"),
                         QStringLiteral("<DEF>def jedna</DEF>"),
                         QStringLiteral("<DEF2>def dva</DEF2>"),
                         QStringLiteral("<DEF3>def tři</DEF3>"),
                         // Escaped like every other text.
                         QStringLiteral("<USERDATATYPE>T&lt;&amp;&gt;\"Money\"</USERDATATYPE>"),
                         QStringLiteral("<USERDEF> s mezerami </USERDEF>"),
                         QStringLiteral("<IDDEFAULT>5</IDDEFAULT>"),
                         QStringLiteral("<IDCHECK>6</IDCHECK>"),
                         QStringLiteral("<IMPORTED>1</IMPORTED>"),
                         QStringLiteral("<SPAREFLAG1009>1</SPAREFLAG1009>"),
                         QStringLiteral("<SPAREFLAG1019>1</SPAREFLAG1019>"),
                         QStringLiteral("<SPAREFLAG1022>1</SPAREFLAG1022>"),
                         QStringLiteral("<DESCRIPTION><![CDATA[řádek 1\r\nřádek 2]]></DESCRIPTION>"),
                         QStringLiteral("<NOTES><![CDATA[poznámky]]></NOTES>"),
                         QStringLiteral("<VARIABLES><![CDATA[Citlivé -1]]></VARIABLES>"),
                         QStringLiteral("<RELATIONFKIDS>"),
                         QStringLiteral("<RELATIONFKID>202</RELATIONFKID>"),
                         QStringLiteral("<RELATIONFKID>203</RELATIONFKID>"),
                         QStringLiteral("</RELATIONFKIDS>"),
                         QStringLiteral("<ENTITYFKIDS>"),
                         QStringLiteral("<ENTITYFKID>302</ENTITYFKID>"),
                         QStringLiteral("<ENTITYFKID>303</ENTITYFKID>"),
                         QStringLiteral("</ENTITYFKIDS>"),
                         QStringLiteral("<ATTRFKIDS>"),
                         QStringLiteral("<ATTRFKID>102</ATTRFKID>"),
                         QStringLiteral("<ATTRFKID>103</ATTRFKID>"),
                         QStringLiteral("</ATTRFKIDS>"),
                         QStringLiteral("</ATTRIBUTE>"),
                     }));

    // The groups are there also when there are no further sources.
    TAttribute plain(&model);
    // The list still holds the element written above, and the writer appends, so it has to be
    // emptied first.
    lines.clear();
    plain.WriteXmlFields(lines);
    // WriteXmlFields leaves out the enclosing ATTRIBUTE tags, so the last six lines are the
    // opening and closing tags of the three empty groups.
    const QStringList tail = lines.mid(lines.size() - 6);
    EXPECT_EQ(tail, (QStringList{QStringLiteral("<RELATIONFKIDS>"), QStringLiteral("</RELATIONFKIDS>"),
                                 QStringLiteral("<ENTITYFKIDS>"), QStringLiteral("</ENTITYFKIDS>"),
                                 QStringLiteral("<ATTRFKIDS>"), QStringLiteral("</ATTRFKIDS>")}));
}

TEST(EntityStorage, OlderXmlNamesReadIntoTheirFields)
{
    struct Case
    {
        const char *element;  // ENTITY or ATTRIBUTE
        const char *older;
        const char *key;      // the field it reads into
        const char *value;    // element content
        // FieldText puts strings in square brackets, joins the lines of a string list with a bar
        // and shows a point as (x,y). The trigger text "a\r\nb" is therefore expected as [a|b],
        // which also proves that it was split into two lines.
        const char *expected; // FieldText of the field
    } cases[] = {
        {"ENTITY", "PHNAME", "TABLENAME", "T_OLD", "[T_OLD]"},
        {"ENTITY", "POS", "POSITION", "<X>3</X><Y>4</Y>", "(3,4)"},
        {"ENTITY", "LGENER", "GENERATE", "0", "false"},
        {"ENTITY", "TRIGGERUSER", "USERTRIGGER", "a\r\nb", "[a|b]"},
        {"ENTITY", "COR", "CORRECTION", "<X>-1</X><Y>2</Y>", "(-1,2)"},
        {"ENTITY", "DESCR", "DESCRIPTION", "popis", "[popis]"},
        {"ATTRIBUTE", "IDENT", "ENTITYID", "8", "8"},
        {"ATTRIBUTE", "IDTYPE", "DATATYPEID", "3", "3"},
        {"ATTRIBUTE", "IDDICT", "DICTTYPEID", "2", "2"},
        {"ATTRIBUTE", "IDFKATR", "ATTRFKID", "11", "11"},
        {"ATTRIBUTE", "IDFKENT", "ENTITYFKID", "12", "12"},
        {"ATTRIBUTE", "IDFKREL", "RELATIONFKID", "13", "13"},
        {"ATTRIBUTE", "CONSTRAINTUNIQUE", "UNIQUECONSTRAINT", "UQ", "[UQ]"},
        {"ATTRIBUTE", "CONSTRAINTDEFAULT", "DEFAULTCONSTRAINT", "DF", "[DF]"},
        {"ATTRIBUTE", "CONSTRAINTCHECK", "CHECKCONSTRAINT", "CK", "[CK]"},
        {"ATTRIBUTE", "DESCR", "DESCRIPTION", "popis", "[popis]"},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        const QString element = QString::fromLatin1(c.element);
        std::unique_ptr<TBase> o;
        if (element == QLatin1String("ENTITY"))
            o = std::make_unique<TEntity>(&model);
        else
            o = std::make_unique<TAttribute>(&model);
        // All three values go into one arg call, which fills the places in a single pass, so a
        // percent sign in a value could not be taken for a place. The first case gives
        // <ENTITY><PHNAME>T_OLD</PHNAME></ENTITY>.
        const QString text = QStringLiteral("<%1><%2>%3</%2></%1>")
                                 .arg(element, QString::fromLatin1(c.older), QString::fromLatin1(c.value));
        o->ReadXmlFields(*ParseOneElement(text));
        // The field is looked up by its current key, not by the name that was read, which shows
        // that the old name landed in the same field. The assertion below stops the test before a
        // null description is used.
        const TFieldDesc *f = o->Layout().FieldByXml(QString::fromLatin1(c.key));
        ASSERT_TRUE(f) << c.key;
        EXPECT_EQ(FieldText(*f, *o), QString::fromLatin1(c.expected)) << c.older;
    }
}

TEST(EntityStorage, LaterChildOfTheSameMeaningWins)
{
    struct Case
    {
        // Children are taken in document order and each one overwrites the field, so neither
        // spelling has precedence: PHNAME after TABLENAME gives "old", and the reverse order gives
        // "new".
        const char *children;
        const char *expected;
    } cases[] = {
        {"<TABLENAME>new</TABLENAME><PHNAME>old</PHNAME>", "old"},
        {"<PHNAME>old</PHNAME><TABLENAME>new</TABLENAME>", "new"},
        {"<TABLENAME>a</TABLENAME><TABLENAME>b</TABLENAME>", "b"},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        // A new entity for each case, so a value from the case before cannot pass for a result.
        TEntity e(&model);
        e.ReadXmlFields(*ParseOneElement(QStringLiteral("<ENTITY>%1</ENTITY>").arg(QString::fromLatin1(c.children))));
        EXPECT_EQ(e.TABLENAME, QString::fromLatin1(c.expected)) << c.children;
    }
}

TEST(EntityStorage, OlderBinaryTags)
{
    // Attribute records of older files carry two 32-bit values under 1007
    // and 1008: read and dropped, the next tag reads on from the right byte.
    TFakeModel model;
    TAttribute a(&model);
    for (quint16 older : {quint16(1007), quint16(1008)}) {
        TLargeMemoryStream s;
        WriteStreamWord(s, 104);
        // The old value takes four bytes. If the reader dropped more or fewer, it would look for
        // tag 1010 at the wrong place and LENGTH would not be read.
        WriteStreamWord(s, older), WriteStreamInteger(s, 0x7FFF0000);
        WriteStreamWord(s, 1010), WriteStreamInteger(s, 25);
        WriteStreamWord(s, 501);
        ReadRecord(s.data(), a);
        EXPECT_EQ(a.LENGTH, 25) << older;

        // The list reads the record as a model file does: through the
        // attribute's table, up to the next kind code (here the end word).
        TLargeMemoryStream file;
        // Leaves out the two bytes of the kind code. When a list reads from a model file, its
        // caller has already consumed that word to choose the list.
        file.write(s.data().constData() + 2, s.size() - 2);
        WriteStreamWord(file, 1);
        // Writing left the position at the end of the stream, so it has to go back before anything
        // can be read.
        file.setPosition(0);
        TList_atrib list(&model);
        // Has to come before the fields, since it opens the record they are read into.
        list.BeginSstItem();
        // The caller passes in the first field tag and gets back the first word after the record.
        // The returned 1 proves that the dropped value did not shift the reading, as the end code
        // was found exactly where it was written.
        EXPECT_EQ(list.ReadSstFields(file, ReadSstTag(file)), 1) << older;
        ASSERT_EQ(list.Count(), 1) << older;
        EXPECT_EQ(list.Item(0)->LENGTH, 25) << older;
    }

    // Any other unknown tag is reported with the class and ends the load.
    struct Unknown
    {
        // Points to one of the test's local objects and does not own it.
        TBase *object;
        quint16 tag;
        const char *message;
    };
    TEntity e(&model);
    // The numbers lie just past what the records use: 1011 is the highest tag in the entity record
    // above and 1039 the highest in the attribute record. The message must name the class that was
    // reading, so both are tried.
    const Unknown unknown[] = {
        {&e, 1012, "V TEntity SST je chyba u polozky cislo 1012"},
        {&e, 1007 + 1000, "V TEntity SST je chyba u polozky cislo 2007"},
        {&a, 1040, "V TAttribute SST je chyba u polozky cislo 1040"},
    };
    for (const Unknown &u : unknown) {
        // Made anew for each case, so the messages it collects belong to this one call.
        ScriptedPrompt prompt;
        TLargeMemoryStream s;
        // Gives the reader a value to read, so the failure comes from the tag and not from an
        // empty stream.
        WriteStreamInteger(s, 1);
        s.setPosition(0);
        // Both effects are required: the exception that ends the load, and exactly one message
        // shown to the user.
        EXPECT_THROW(u.object->ReadSstField(s, u.tag), ESilentAbort);
        EXPECT_EQ(prompt.messages, QStringList{QString::fromUtf8(u.message)});
    }
    // Also when the list reads the attribute's fields itself; the record
    // is not added.
    ScriptedPrompt prompt;
    TLargeMemoryStream s;
    WriteStreamInteger(s, 1);
    s.setPosition(0);
    TList_atrib list(&model);
    list.BeginSstItem();
    EXPECT_THROW(list.ReadSstField(s, 1040), ESilentAbort);
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("V TAttribute SST je chyba u polozky cislo 1040")});
    EXPECT_EQ(list.Count(), 0);
    // The object being filled is given up as well, so a later record cannot continue in a
    // half-read one.
    EXPECT_EQ(list.PendingItem(), nullptr);
}

// The list makes a record's object without a GUID and reads the file's
// into it: a record with one keeps it (a null one too), a record without
// one gets a new one of its own, and so does an object made afterwards.
TEST(EntityStorage, RecordGuidComesFromTheFileOrIsNew)
{
    TFakeModel model;
    const QUuid given = QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}"));
    TLargeMemoryStream file;
    // The pointer separates two cases that are easy to mix up: nullptr writes no GUID tag at all,
    // while a pointer to a null GUID writes the tag with a null value.
    auto record = [&](qint32 id, const QUuid *guid) {
        WriteStreamWord(file, 103);
        WriteStreamWord(file, SstTagId);
        WriteStreamInteger(file, id);
        if (guid) {
            WriteStreamWord(file, SstTagGuid);
            WriteStreamGuid(file, *guid);
        }
        WriteSstEnd(file);
    };
    const QUuid null;
    // Two of the four records have no GUID, because a single one could not show that each gets a
    // different value.
    record(1, &given);
    record(2, nullptr);
    record(3, &null);
    record(4, nullptr);
    WriteStreamWord(file, 1);
    file.setPosition(0);

    TList_entity list(&model);
    // The loop has no step of its own: ReadSstFields reads one word past the record and returns it
    // as the next kind. Reading a tag again here would swallow the first word of the following
    // record.
    for (quint16 kind = ReadSstTag(file); kind != 1;) {
        ASSERT_EQ(kind, 103);
        list.BeginSstItem();
        kind = list.ReadSstFields(file, ReadSstTag(file));
    }
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.FindById(1)->GUID(), given);
    // A null GUID in the file counts as given and is not replaced, unlike one that is missing.
    EXPECT_TRUE(list.FindById(3)->GUID().isNull());
    const QUuid second = list.FindById(2)->GUID(), fourth = list.FindById(4)->GUID();
    EXPECT_FALSE(second.isNull());
    EXPECT_FALSE(fourth.isNull());
    EXPECT_NE(second, fourth);
    // The lookup by GUID must also know a value the list made up itself, not only those read from
    // the file.
    EXPECT_EQ(list.FindByGuid(second), list.FindById(2));
    EXPECT_FALSE(TEntity(&model).GUID().isNull());
}

TEST(EntityStorage, AttributeElementOfAnOlderWriter)
{
    // An element written before the XML form carried the binary-only fields
    // leaves them at their defaults; those it does carry are read.
    TFakeModel model;
    TAttribute a(&model);
    a.ReadXmlFields(*ParseOneElement(QStringLiteral(
        "<ATTRIBUTE><COLNAME>C</COLNAME><IDDEFAULT>4</IDDEFAULT><IDCHECK>5</IDCHECK><DEF3>d</DEF3></ATTRIBUTE>")));
    EXPECT_EQ(a.IDDEFAULT, 4);
    EXPECT_EQ(a.IDCHECK, 5);
    EXPECT_EQ(a.DEF3, QStringLiteral("d"));
    EXPECT_FALSE(a.Imported);
    EXPECT_FALSE(a.SpareFlag1009 || a.SpareFlag1019 || a.SpareFlag1022);
}

TEST(EntityStorage, FurtherSourcesInTheXmlElement)
{
    struct Case
    {
        const char *what;
        const char *groups;
        // FkSourcesText shows each source as attribute/relation/entity. The first triple comes
        // from the single fields, 0/0/0 here as none of the cases sets them, and the further
        // sources follow. In the first case the groups pair up by position: 5, 9 and 7, then 6, 10
        // and 8.
        const char *expected;  // FkSourcesText
    } cases[] = {
        {"groups in any order",
         "<ATTRFKIDS><ATTRFKID>5</ATTRFKID><ATTRFKID>6</ATTRFKID></ATTRFKIDS>"
         "<ENTITYFKIDS><ENTITYFKID>7</ENTITYFKID><ENTITYFKID>8</ENTITYFKID></ENTITYFKIDS>"
         "<RELATIONFKIDS><RELATIONFKID>9</RELATIONFKID><RELATIONFKID>10</RELATIONFKID></RELATIONFKIDS>",
         "0/0/0 5/9/7 6/10/8"},
        {"other children of a group are skipped",
         "<ATTRFKIDS><X>1</X><ATTRFKID>5</ATTRFKID></ATTRFKIDS>"
         "<RELATIONFKIDS><RELATIONFKID>9</RELATIONFKID><ATTRFKID>3</ATTRFKID></RELATIONFKIDS>"
         "<ENTITYFKIDS><ENTITYFKID>7</ENTITYFKID></ENTITYFKIDS>",
         "0/0/0 5/9/7"},
        {"an entry without its partners is no source",
         "<ATTRFKIDS><ATTRFKID>5</ATTRFKID><ATTRFKID>6</ATTRFKID></ATTRFKIDS>"
         "<RELATIONFKIDS><RELATIONFKID>9</RELATIONFKID></RELATIONFKIDS>"
         "<ENTITYFKIDS><ENTITYFKID>7</ENTITYFKID><ENTITYFKID>8</ENTITYFKID></ENTITYFKIDS>",
         "0/0/0 5/9/7"},
        {"a repeated source is taken once",
         "<ATTRFKIDS><ATTRFKID>5</ATTRFKID><ATTRFKID>5</ATTRFKID></ATTRFKIDS>"
         "<RELATIONFKIDS><RELATIONFKID>9</RELATIONFKID><RELATIONFKID>9</RELATIONFKID></RELATIONFKIDS>"
         "<ENTITYFKIDS><ENTITYFKID>7</ENTITYFKID><ENTITYFKID>7</ENTITYFKID></ENTITYFKIDS>",
         "0/0/0 5/9/7"},
        {"empty groups", "<ATTRFKIDS></ATTRFKIDS><ENTITYFKIDS></ENTITYFKIDS><RELATIONFKIDS></RELATIONFKIDS>",
         "0/0/0"},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        TAttribute a(&model);
        // AfterLoad is not called here: the groups are already combined into sources when
        // ReadXmlFields returns, whereas the comma texts of the binary form need that extra step.
        a.ReadXmlFields(
            *ParseOneElement(QStringLiteral("<ATTRIBUTE>%1</ATTRIBUTE>").arg(QString::fromLatin1(c.groups))));
        EXPECT_EQ(FkSourcesText(a), QString::fromLatin1(c.expected)) << c.what;
    }
}

TEST(EntityStorage, CommaTextsOfTheBinaryRecord)
{
    struct Case
    {
        // Empty parts and spaces around a number are dropped before the lists are paired. So
        // ",,3,,7,", "1,,2" and ",4,5" become 3 and 7, 1 and 2, 4 and 5, giving 3/1/4 and 7/2/5.
        // Pairing by raw position would match the wrong numbers.
        const char *attrs, *rels, *ents;
        const char *expected;
    } cases[] = {
        {"3,7,12", "1,2,3", "4,5,6", "0/0/0 3/1/4 7/2/5 12/3/6"},
        {"", "", "", "0/0/0"},
        {"  ", " ", "", "0/0/0"},
        {",,3,,7,", "1,,2", ",4,5", "0/0/0 3/1/4 7/2/5"},
        {" 3 , 7", "1,2", "4,5", "0/0/0 3/1/4 7/2/5"},
        // A damaged record with an entry short: complete triples only.
        {"3,7", "1", "4,5", "0/0/0 3/1/4"},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        TAttribute a(&model);
        a.AttrFkIdsText = QString::fromLatin1(c.attrs);
        a.RelationFkIdsText = QString::fromLatin1(c.rels);
        a.EntityFkIdsText = QString::fromLatin1(c.ents);
        // Splits the three texts and adds a source for each complete triple; setting the texts
        // alone does not change the sources.
        a.AfterLoad();
        EXPECT_EQ(FkSourcesText(a), QString::fromLatin1(c.expected)) << c.attrs;
        // Loading again (a second normalisation) adds nothing.
        a.AfterLoad();
        EXPECT_EQ(FkSourcesText(a), QString::fromLatin1(c.expected)) << c.attrs << " again";
    }

    TAttribute built(&model);
    // The arguments run attribute, relation, entity, the same order as in FkSourcesText.
    built.AddExtraFkSource(3, 1, 4);
    built.AddExtraFkSource(7, 2, 5);
    built.AddExtraFkSource(12, 3, 6);
    // The reverse of AfterLoad: it rebuilds the three texts from the list, keeping the order in
    // which the sources were added so that the positions still match.
    built.BeforeSave();
    EXPECT_EQ(built.AttrFkIdsText, QStringLiteral("3,7,12"));
    EXPECT_EQ(built.RelationFkIdsText, QStringLiteral("1,2,3"));
    EXPECT_EQ(built.EntityFkIdsText, QStringLiteral("4,5,6"));
    TAttribute none(&model);
    none.AttrFkIdsText = QStringLiteral("x");
    // With no further sources the text must be emptied, or an old value would be written to the
    // record and come back as a source or an error.
    none.BeforeSave();
    EXPECT_EQ(none.AttrFkIdsText, QString());

    // A part that is no integer: the load fails and nothing was added.
    TAttribute bad(&model);
    bad.AttrFkIdsText = QStringLiteral("3,x");
    bad.RelationFkIdsText = QStringLiteral("1,2");
    bad.EntityFkIdsText = QStringLiteral("4,5");
    // The first triple, 3/1/4, is complete and valid, yet it must not remain. All parts therefore
    // have to be converted before the first source is added.
    EXPECT_THROW(bad.AfterLoad(), EStreamError);
    EXPECT_EQ(FkSourcesText(bad), QStringLiteral("0/0/0"));
}
