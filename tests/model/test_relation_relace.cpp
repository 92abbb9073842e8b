// The relation: defaults, its binary record byte for byte, its XML element,
// copies and comparison, the script and automation faces with their
// guards, to-do items, user editors and its list.

#include "model/struct_relation.h"
#include "model_fixture.h"
#include "qt_print.h"
#include "relation_helpers.h"

#include <gtest/gtest.h>

namespace {

// A relation with a value in every field that the record writes.
std::unique_ptr<TRelace> FilledRelation(IModelOwner *model)
{
    // The values must stay fixed, because the comparison test calls this twice and expects two
    // equal relations. The record and XML tests repeat them literally, so a change here has to be
    // made there too.
    auto r = std::make_unique<TRelace>(model);
    r->SetID(7);
    r->SetName(QStringLiteral("R"));
    r->PARENTENTITYID = 1;
    r->CHILDENTITYID = 2;
    r->TYPE = 1;
    r->PARCIALITYPARENT = 1;
    r->PARCIALITYCHILD = 0;
    // The ten modes run 1, 2, 0 over and over in the order of their tags 1022 to 1031. Neighbours
    // always differ, so two swapped fields would show in the record.
    r->LDRIPARUPDRESTRICT = 1;
    r->LDRIPARUPDCASCADE = 2;
    r->LDRIPARUPDSETNULL = 0;
    r->LDRIPARUPDSETDEFAULT = 1;
    r->LDRIPARDELRESTRICT = 2;
    r->LDRIPARDELCASCADE = 0;
    r->LDRIPARDELSETNULL = 1;
    r->LDRIPARDELSETDEFAULT = 2;
    r->LDRICHILDINSRESTRICT = 0;
    r->LDRICHILDUPDRESTRICT = 1;
    r->CARDINALITYNVALUE = 3;
    // Set in the order of the record: insert, update, delete. The XML element has update, delete,
    // insert instead, and the differing values within each group reveal a mix-up.
    r->PARENTINSERTINTEGRITY = 1;
    r->PARENTUPDATEINTEGRITY = 2;
    r->PARENTDELETEINTEGRITY = 3;
    r->CHILDINSERTINTEGRITY = 4;
    r->CHILDUPDATEINTEGRITY = 0;
    r->CHILDDELETEINTEGRITY = 2;
    r->DESCRIPTION = QStringLiteral("popis");
    r->NOTES = QStringLiteral("poznámka");
    r->SpareText1012 = QStringLiteral("rezerva");
    r->FKCONSTRAINT = QStringLiteral("FK_R");
    r->ATTRIBUTEKEYID = 44;
    r->CORRECTION = QPoint(5, -6);
    r->KEYTYPE = 2;
    // Chosen to differ from a new relation, which has true here and 0 for the colour; a field that
    // was never written or compared would otherwise go unnoticed.
    r->GENERATE = false;
    r->COLOR = 0x123456;
    // Two different points, so that their order is tested as well as their number.
    r->BendPoints = {QPoint(1, 2), QPoint(3, 4)};
    r->UserVars.AddString(QStringLiteral("A"), QStringLiteral("b"));
    return r;
}

} // namespace

TEST(Relation, NewRelation)
{
    TFakeModel model;
    TRelace r(&model);
    EXPECT_EQ(r.CARDINALITYNVALUE, -1);
    EXPECT_TRUE(r.GENERATE);
    EXPECT_EQ(r.COLOR, 0);
    EXPECT_EQ(r.TYPE, RelationCode::Identifying);
    EXPECT_TRUE(r.BendPoints.isEmpty());
    EXPECT_EQ(r.GetInterfaceName(), QStringLiteral("IRelation"));
    EXPECT_EQ(r.GetXmlTag(), QStringLiteral("RELATION"));
    r.FKCONSTRAINT = QStringLiteral("FK_X");
    EXPECT_EQ(r.GetCaption(), QStringLiteral("FK_X"));  // the physical name, not Name

    // Type and cardinality are judged independently of each other: of these types just 2 counts as
    // informational, and of these cardinalities just 1 counts as one, so neither -1 nor 2 does.
    struct Case
    {
        quint8 type;
        qint32 cardinality;
        bool notInformational, one;
    } cases[] = {{0, 1, true, true}, {1, -1, true, false}, {2, 2, false, false}};
    for (const Case &c : cases) {
        r.TYPE = c.type;
        r.CARDINALITYNVALUE = c.cardinality;
        // The cast makes a failure print the type as a number; a quint8 would be printed as a
        // character.
        EXPECT_EQ(r.IsNotInformational(), c.notInformational) << int(c.type);
        EXPECT_EQ(r.IsCardinalityOne(), c.one) << c.cardinality;
    }
}

TEST(Relation, BinaryRecordByteForByte)
{
    TFakeModel model;
    auto r = FilledRelation(&model);
    TLargeMemoryStream s;
    r->WriteSst(s);

    // The expected record is put together by hand with the same stream helpers that other tests
    // use. The test therefore pins the tags, their order and the width of each value, not how a
    // helper encodes a single text or integer.
    TLargeMemoryStream e;
    auto tagInt = [&](quint16 tag, qint32 v) { WriteStreamWord(e, tag); WriteStreamInteger(e, v); };
    auto tagByte = [&](quint16 tag, quint8 v) { WriteStreamWord(e, tag); WriteStreamByte(e, v); };
    auto tagText = [&](quint16 tag, const QString &v) { WriteStreamWord(e, tag); WriteStreamString(e, v); };
    // This word precedes the first tag and has no value after it.
    WriteStreamWord(e, 107);
    tagInt(600, 7);
    tagText(601, QStringLiteral("R"));
    WriteStreamWord(e, 602);
    // FilledRelation sets no GUID, so the expected one has to be taken from the relation itself.
    WriteStreamGuid(e, r->GUID());
    tagInt(1000, 1);
    tagInt(1001, 2);
    tagByte(1002, 1);
    tagByte(1003, 1);
    tagByte(1004, 0);
    const qint32 modes[] = {1, 2, 0, 1, 2, 0, 1, 2, 0, 1};  // 32 bits each
    // The loop variable is added to the first tag: i = 0 gives 1022 with mode 1, the parent update
    // restrict, and i = 9 gives 1031 with mode 1, the child update restrict.
    for (int i = 0; i < 10; ++i)
        tagInt(quint16(1022 + i), modes[i]);
    // The tags do not rise steadily: 1021 follows 1031, and 1019 comes before 1012. Sorting the
    // writer's calls by number would change the bytes.
    tagInt(1021, 3);
    tagByte(1005, 1);  // parent insert
    tagByte(1006, 2);  // parent update
    tagByte(1007, 3);  // parent delete
    tagByte(1008, 4);  // child insert
    tagByte(1009, 0);  // child update
    tagByte(1010, 2);  // child delete
    tagText(1011, QStringLiteral("popis"));
    tagText(1019, QStringLiteral("poznámka"));
    tagText(1012, QStringLiteral("rezerva"));
    tagText(1013, QStringLiteral("FK_R"));
    tagInt(1014, 44);
    WriteStreamWord(e, 1015);
    WriteStreamPoint(e, QPoint(5, -6));
    tagByte(1016, 2);
    tagText(1011, QStringLiteral("popis"));  // the description a second time
    WriteStreamWord(e, 1018);
    WriteStreamBoolean(e, false);
    tagInt(1032, 0x123456);
    WriteStreamWord(e, 1033);
    WriteStreamPointList(e, {QPoint(1, 2), QPoint(3, 4)});
    WriteStreamWord(e, 1017);
    // A user variable is saved as one line, its name and value parted by a blank, so A with the
    // value b becomes "A b".
    WriteStreamStrings(e, {QStringLiteral("A b")});
    // The word 501 closes the record, just as the hand-made records of the older forms end with
    // it.
    WriteStreamWord(e, 501);
    EXPECT_EQ(s.data(), e.data());
}

TEST(Relation, XmlElementLines)
{
    TFakeModel model;
    auto r = FilledRelation(&model);
    QStringList lines;
    r->WriteXml(lines);
    // The order differs from the binary record: the name precedes the ID, the key type follows the
    // type, and the long texts come last. The colour appears in decimal, so 0x123456 is 1193046,
    // and the flag as 0 or 1.
    const QStringList expected{
        QStringLiteral("<RELATION>"),
        QStringLiteral("<NAME>R</NAME>"),
        QStringLiteral("<ID>7</ID>"),
        QStringLiteral("<GUID>%1</GUID>").arg(r->GetGuidString()),
        QStringLiteral("<PARENTENTITYID>1</PARENTENTITYID>"),
        QStringLiteral("<CHILDENTITYID>2</CHILDENTITYID>"),
        QStringLiteral("<TYPE>1</TYPE>"),
        QStringLiteral("<KEYTYPE>2</KEYTYPE>"),
        QStringLiteral("<ATTRIBUTEKEYID>44</ATTRIBUTEKEYID>"),
        QStringLiteral("<FKCONSTRAINT>FK_R</FKCONSTRAINT>"),
        QStringLiteral("<PARCIALITYPARENT>1</PARCIALITYPARENT>"),
        QStringLiteral("<PARCIALITYCHILD>0</PARCIALITYCHILD>"),
        QStringLiteral("<CARDINALITYNVALUE>3</CARDINALITYNVALUE>"),
        QStringLiteral("<CORRECTION><X>5</X><Y>-6</Y></CORRECTION>"),
        QStringLiteral("<PARENTUPDATEINTEGRITY>2</PARENTUPDATEINTEGRITY>"),
        QStringLiteral("<PARENTDELETEINTEGRITY>3</PARENTDELETEINTEGRITY>"),
        QStringLiteral("<PARENTINSERTINTEGRITY>1</PARENTINSERTINTEGRITY>"),
        QStringLiteral("<CHILDUPDATEINTEGRITY>0</CHILDUPDATEINTEGRITY>"),
        QStringLiteral("<CHILDDELETEINTEGRITY>2</CHILDDELETEINTEGRITY>"),
        QStringLiteral("<CHILDINSERTINTEGRITY>4</CHILDINSERTINTEGRITY>"),
        QStringLiteral("<LDRIPARUPDRESTRICT>1</LDRIPARUPDRESTRICT>"),
        QStringLiteral("<LDRIPARUPDCASCADE>2</LDRIPARUPDCASCADE>"),
        QStringLiteral("<LDRIPARUPDSETNULL>0</LDRIPARUPDSETNULL>"),
        QStringLiteral("<LDRIPARUPDSETDEFAULT>1</LDRIPARUPDSETDEFAULT>"),
        QStringLiteral("<LDRIPARDELRESTRICT>2</LDRIPARDELRESTRICT>"),
        QStringLiteral("<LDRIPARDELCASCADE>0</LDRIPARDELCASCADE>"),
        QStringLiteral("<LDRIPARDELSETNULL>1</LDRIPARDELSETNULL>"),
        QStringLiteral("<LDRIPARDELSETDEFAULT>2</LDRIPARDELSETDEFAULT>"),
        QStringLiteral("<LDRICHILDINSRESTRICT>0</LDRICHILDINSRESTRICT>"),
        QStringLiteral("<LDRICHILDUPDRESTRICT>1</LDRICHILDUPDRESTRICT>"),
        QStringLiteral("<COLOR>1193046</COLOR>"),
        QStringLiteral("<POINTS>\r\n<POINT><X>1</X><Y>2</Y></POINT>\r\n<POINT><X>3</X><Y>4</Y></POINT>\r\n</POINTS>"),
        QStringLiteral("<GENERATE>0</GENERATE>"),
        QStringLiteral("<DESCRIPTION><![CDATA[popis]]></DESCRIPTION>"),
        QStringLiteral("<NOTES><![CDATA[poznámka]]></NOTES>"),
        QStringLiteral("<SPARETEXT><![CDATA[rezerva]]></SPARETEXT>"),
        QStringLiteral("<VARIABLES><![CDATA[A b]]></VARIABLES>"),
        QStringLiteral("</RELATION>"),
    };
    EXPECT_EQ(lines, expected);

    // Without bend points there is no POINTS group at all.
    r->ClearPoints();
    // The list is used again, so the lines of the first element must not remain in the count
    // below.
    lines.clear();
    r->WriteXml(lines);
    EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("POINT")));
    // The whole POINTS group is a single list entry with line breaks inside it, so dropping two
    // points takes away one entry: 38 become 37.
    EXPECT_EQ(lines.size(), expected.size() - 1);
    // The missing group must not leave an empty entry in its place either.
    EXPECT_FALSE(lines.contains(QString()));
}

TEST(Relation, BendPointsInXml)
{
    TFakeModel model;
    // Covers an element with no POINTS group, which leaves the list empty, and a group of three
    // points, which must keep their order and the negative coordinate.
    struct Case
    {
        const char *xml;
        QList<QPoint> points;
    } cases[] = {
        {"<RELATION><NAME>R</NAME></RELATION>", {}},
        {"<RELATION><POINTS><POINT><X>1</X><Y>2</Y></POINT><POINT><X>-3</X><Y>4</Y></POINT>"
         "<POINT><X>5</X><Y>6</Y></POINT></POINTS></RELATION>",
         {QPoint(1, 2), QPoint(-3, 4), QPoint(5, 6)}},
        // A point element missing a coordinate keeps 0 for it.
        {"<RELATION><POINTS><POINT><Y>9</Y></POINT></POINTS></RELATION>", {QPoint(0, 9)}},
    };
    for (const Case &c : cases) {
        // A new relation for each row, since points that are read are added to those already
        // there.
        TRelace r(&model);
        r.ReadXmlFields(*ParseOneElement(QString::fromLatin1(c.xml)));
        EXPECT_EQ(r.BendPoints, c.points) << c.xml;
    }
}

TEST(Relation, AssignReplacesTheBendPoints)
{
    TFakeModel model;
    TRelace source(&model), target(&model);
    source.SetPoints({QPoint(1, 1), QPoint(2, 2)});
    // The target starts with five points and the source has two. Copying over the old points one
    // by one would leave three of them behind.
    target.SetPoints({QPoint(9, 9), QPoint(8, 8), QPoint(7, 7), QPoint(6, 6), QPoint(5, 5)});
    target.Assign(source);
    EXPECT_EQ(target.BendPoints, (QList<QPoint>{QPoint(1, 1), QPoint(2, 2)}));
    // Changing the copy afterwards proves that the two relations do not share their points.
    target.BendPoints[0] = QPoint(100, 100);
    EXPECT_EQ(source.BendPoints[0], QPoint(1, 1));
    // The links to the entities are the model's business, not the copy's.
    EXPECT_EQ(target.ParentEntity, nullptr);
}

TEST(Relation, IsEqualToComparesEverySavedField)
{
    TFakeModel model;
    auto a = FilledRelation(&model);
    // Each row makes one change to a relation that equals the other until then. Blanks and line
    // ends around a description do not count, but its letter case does. A field added to the saved
    // record needs a row here.
    struct Case
    {
        const char *what;
        void (*change)(TRelace &);
        // False for a saved difference. The last row expects true: ParentEntity is a link set at
        // run time, and the made-up pointer there works because the comparison must not follow it.
        bool equal;
    } cases[] = {
        {"description with blanks around", [](TRelace &r) { r.DESCRIPTION = QStringLiteral(" popis\r\n"); }, true},
        {"description in other letter case", [](TRelace &r) { r.DESCRIPTION = QStringLiteral("Popis"); }, false},
        {"notes", [](TRelace &r) { r.NOTES += QLatin1Char('x'); }, false},
        {"spare text", [](TRelace &r) { r.SpareText1012.clear(); }, false},
        {"type", [](TRelace &r) { r.TYPE = 0; }, false},
        {"parent", [](TRelace &r) { r.PARENTENTITYID = 5; }, false},
        {"child", [](TRelace &r) { r.CHILDENTITYID = 5; }, false},
        {"partiality", [](TRelace &r) { r.PARCIALITYCHILD = 1; }, false},
        {"an action", [](TRelace &r) { r.CHILDUPDATEINTEGRITY = 3; }, false},
        {"key type", [](TRelace &r) { r.KEYTYPE = 0; }, false},
        {"key", [](TRelace &r) { r.ATTRIBUTEKEYID = 0; }, false},
        // Saved, so a change must be seen by editors and comparisons.
        {"constraint name", [](TRelace &r) { r.FKCONSTRAINT = QStringLiteral("FK_S"); }, false},
        {"cardinality", [](TRelace &r) { r.CARDINALITYNVALUE = -1; }, false},
        {"a generation mode", [](TRelace &r) { r.LDRICHILDUPDRESTRICT = 2; }, false},
        {"generate", [](TRelace &r) { r.GENERATE = true; }, false},
        {"colour", [](TRelace &r) { r.COLOR = 0; }, false},
        {"label offset", [](TRelace &r) { r.CORRECTION = QPoint(); }, false},
        {"a bend point", [](TRelace &r) { r.BendPoints[1] = QPoint(3, 5); }, false},
        {"one bend point less", [](TRelace &r) { r.BendPoints.removeLast(); }, false},
        {"a user variable", [](TRelace &r) { r.UserVars.SetString(QStringLiteral("A"), QStringLiteral("c")); }, false},
        {"the runtime links", [](TRelace &r) { r.ParentEntity = reinterpret_cast<TEntity *>(&r); }, true},
    };
    for (const Case &c : cases) {
        auto b = FilledRelation(&model);
        // Checked before the change, so that a false result below can come from nothing but that
        // change.
        EXPECT_TRUE(a->IsEqualTo(*b));
        c.change(*b);
        // Asked in both directions, because a comparison that walks one side's points or variables
        // could miss extra ones on the other.
        EXPECT_EQ(a->IsEqualTo(*b), c.equal) << c.what;
        EXPECT_EQ(b->IsEqualTo(*a), c.equal) << c.what;
    }
}

TEST(Relation, ByteValuesOutsideAByteAreRefused)
{
    TFakeModel model;
    TRelace r(&model);
    // A start value that differs from what a cut-off 258 would leave: 258 - 256 = 2, itself a
    // usable type, so silent truncation would be hard to notice later.
    r.TYPE = 1;
    // Through the script member, the type library and the XML reader.
    int id = 0;
    // The script member is called by an ID looked up by name, while the type library call below
    // uses its fixed number 6. Both routes must refuse the value.
    ASSERT_EQ(r.GetIDsOfNames(QStringLiteral("Type"), id), S_OK);
    try {
        r.Invoke(id, DISPATCH_PROPERTYPUT, {TVariant(258)}, nullptr);
        // Reached just when the call returns normally. The try block is used instead of
        // EXPECT_THROW because the message and the source are checked too.
        ADD_FAILURE();
    } catch (const BRAO_Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Hodnota 258 položky TYPE je mimo rozsah 0..255"));
        EXPECT_EQ(e.Source, QStringLiteral("TYPE"));
    }
    EXPECT_THROW(r.Invoke(6, DISPATCH_PROPERTYPUT, {TVariant(258)}, nullptr), BRAO_Exception);
    // The XML reader refuses with its own exception type, and it does so under the older element
    // name as well.
    EXPECT_THROW(r.ReadXmlFields(*ParseOneElement(QStringLiteral("<RELATION><TYPEREL>258</TYPEREL></RELATION>"))),
                 EXmlParserError);
    // A generation mode kept in 32 bits.
    TLargeMemoryStream s;
    WriteStreamInteger(s, 257);
    // Writing left the position behind the value. ReadSstField gets the tag as an argument, so
    // reading has to start at the value itself.
    s.setPosition(0);
    EXPECT_THROW(r.ReadSstField(s, 1022), EStreamError);
    // None of the refused values may leave a trace. A cut-off 257 would have put 1 into the
    // generation mode, which must still be 0, and the model must not count as modified.
    EXPECT_EQ(r.TYPE, 1);
    EXPECT_EQ(r.LDRIPARUPDRESTRICT, 0);
    EXPECT_EQ(model.modified, 0);
    // A value within the range still goes through the same member, so the guard does not block the
    // property as a whole.
    CallByName(r, QStringLiteral("Type"), DISPATCH_PROPERTYPUT, {TVariant(2)});
    EXPECT_EQ(r.TYPE, 2);
}

TEST(Relation, ReadOnlyGuard)
{
    TFakeModel model;
    model.readOnly = true;
    // Keys, types and the linked entities are guarded while the model is read-only; cardinality,
    // partiality and the integrity settings stay writable. Where a field has both a script name
    // and a type library number, such as Type and RelType, both are guarded.
    struct Case
    {
        const char *member;  // a registered member, or a type-library one when dispId is set
        // Zero means that the number is looked up by name first; type library members start at 4,
        // so the two cannot be confused.
        int dispId;
        bool guarded;
    } cases[] = {
        {"ParentEntityId", 0, true}, {"ChildEntityId", 0, true}, {"Type", 0, true},
        {"KeyType", 0, true},        {"AttributeKeyId", 0, true}, {"OidEntParent", 4, true},
        {"OidEntChild", 5, true},    {"RelType", 6, true},       {"ParentKeyType", 16, true},
        {"OidParentkey", 17, true},  {"Cardinality", 0, false},  {"PartialityParent", 0, false},
        {"ChildDeleteIntegrity", 0, false}, {"PARUPDRESTRICT", 0, false}, {"RelParcChild", 9, false},
        {"RelRefChildDelete", 15, false},
    };
    for (const Case &c : cases) {
        TRelace r(&model), before(&model);
        // A snapshot to compare with, so that one check covers all saved fields instead of just
        // the one being set.
        before.Assign(r);
        int id = c.dispId;
        if (!id) {
            ASSERT_EQ(r.GetIDsOfNames(QString::fromLatin1(c.member), id), S_OK) << c.member;
        }
        if (c.guarded) {
            try {
                r.Invoke(id, DISPATCH_PROPERTYPUT, {TVariant(1)}, nullptr);
                ADD_FAILURE() << c.member;
            } catch (const BRAO_Exception &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Property je readonly")) << c.member;
            }
            // The guard has to act before the field is touched; throwing after the assignment
            // would fail here.
            EXPECT_TRUE(r.IsEqualTo(before)) << c.member;
        } else {
            EXPECT_EQ(r.Invoke(id, DISPATCH_PROPERTYPUT, {TVariant(1)}, nullptr), S_OK) << c.member;
            // The value 1 must differ from the starting value of each unguarded field, as it does
            // from the cardinality's -1. Otherwise a successful put would look like no change.
            EXPECT_FALSE(r.IsEqualTo(before)) << c.member;
        }
    }
}

TEST(Relation, ChangesFromScriptsMarkTheModelChanged)
{
    TFakeModel model;
    TRelace r(&model);
    r.FKCONSTRAINT = QStringLiteral("FK");
    r.DESCRIPTION = QStringLiteral("d");
    struct Case
    {
        const char *member;
        int dispId;
        TVariant value;
        // Setting the value a field already has must not mark the model. That is why "d" is put
        // before "e", and why a partiality of 0 on this relation counts as no change.
        bool changes;
    } cases[] = {
        {"Description", 0, TVariant(QStringLiteral("d")), false},
        {"Description", 0, TVariant(QStringLiteral("e")), true},
        {"FKConstraint", 0, TVariant(QStringLiteral("FK")), false},
        {"FKConstraint", 0, TVariant(QStringLiteral("FK2")), true},
        {"Generate", 0, TVariant(false), true},
        {"DRIPARDELCASCADE", 0, TVariant(2), true},
        {"ConstraintFkName", 18, TVariant(QStringLiteral("FK3")), true},
        {"RelParcParent", 8, TVariant(0), false},
    };
    for (const Case &c : cases) {
        // The relation is kept from row to row but the counter starts again, so each row is judged
        // by its own call. The order of the rows matters: FK2 counts as a change because FK was
        // there before it.
        model.modified = 0;
        int id = c.dispId;
        if (!id) {
            ASSERT_EQ(r.GetIDsOfNames(QString::fromLatin1(c.member), id), S_OK);
        }
        r.Invoke(id, DISPATCH_PROPERTYPUT, {c.value}, nullptr);
        // Exactly one notice per change, so a member that reported twice would fail as well.
        EXPECT_EQ(model.modified, c.changes ? 1 : 0) << c.member;
    }
    EXPECT_EQ(r.FKCONSTRAINT, QStringLiteral("FK3"));
    EXPECT_EQ(r.LDRIPARDELCASCADE, 2);

    // User variables are saved with the relation too.
    struct Variable
    {
        TVariant value;
        // The five calls set the same variable one after the other. The text "5" after the number
        // 5 is no change, so the type alone does not make a difference; 6 and then true do.
        bool changes;
    } variables[] = {{TVariant(5), true}, {TVariant(5), false}, {TVariant(QStringLiteral("5")), false},
                     {TVariant(6), true}, {TVariant(true), true}};
    for (const Variable &v : variables) {
        model.modified = 0;
        CallByName(r, QStringLiteral("SetUserVariable"), DISPATCH_METHOD, {TVariant(QStringLiteral("Pocet")), v.value},
                   false);
        EXPECT_EQ(model.modified, v.changes ? 1 : 0);
    }
}

TEST(Relation, ConstraintNameForScriptsAndForAutomation)
{
    TFakeModel model;
    model.tableNames = {{1, QStringLiteral("ORDERS")}, {2, QStringLiteral("ITEMS")}};
    TRelace r(&model);
    r.SetName(QStringLiteral("has"));
    r.PARENTENTITYID = 1;
    r.CHILDENTITYID = 2;
    r.FKCONSTRAINT = QStringLiteral("FK_%ParentTableName%_%childtablename%_%RELNAME%");
    // A script reads the expanded name: ORDERS and ITEMS come from the model, "has" from the
    // relation, and the macros match in any letter case.
    EXPECT_EQ(CallByName(r, QStringLiteral("FKConstraint"), DISPATCH_PROPERTYGET),
              TVariant(QStringLiteral("FK_ORDERS_ITEMS_has")));
    TVariant own;
    // The type library member 18 hands out the same field unexpanded, so a caller there sees the
    // template with its macros.
    r.Invoke(18, DISPATCH_PROPERTYGET, {}, &own);
    EXPECT_EQ(own, TVariant(r.FKCONSTRAINT));
    // Set as written, macros included.
    CallByName(r, QStringLiteral("FKConstraint"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("X_%relname%"))});
    EXPECT_EQ(r.FKCONSTRAINT, QStringLiteral("X_%relname%"));
}

TEST(Relation, ToDoItems)
{
    TFakeModel model;
    TRelace r(&model), first(&model), second(&model), other(&model);
    r.SetID(3);
    // An item belongs to the relation when both numbers match, 5 and the relation's ID 3. The
    // second row has another first number and the third another ID, so two items remain, in the
    // order of the model.
    model.toDos = {{5, 3, &first}, {2, 3, &other}, {5, 4, &other}, {5, 3, &second}};
    EXPECT_EQ(CallByName(r, QStringLiteral("CountToDoItems"), DISPATCH_PROPERTYGET), TVariant(2));
    // Indexes count from 0 within the matching items, so 1 is the fourth entry of the model's
    // list.
    EXPECT_EQ(CallByName(r, QStringLiteral("ToDoItems"), DISPATCH_METHOD, {TVariant(1)}), TVariant(&second));
    int id = 0;
    r.GetIDsOfNames(QStringLiteral("ToDoItems"), id);
    // The two nearest invalid indexes: 2 equals the count and -1 lies just below the start.
    for (int bad : {2, -1}) {
        try {
            TVariant result;
            r.Invoke(id, DISPATCH_METHOD, {TVariant(bad)}, &result);
            ADD_FAILURE() << bad;
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Index %1 mimo rozsah 0..1").arg(bad));
        }
    }
    model.toDos.clear();
    try {
        TVariant result;
        r.Invoke(id, DISPATCH_METHOD, {TVariant(0)}, &result);
        ADD_FAILURE();
    } catch (const BRAO_Exception &e) {
        // With no items the upper bound is still the count minus one, which gives the range 0..-1,
        // and even index 0 is refused.
        EXPECT_EQ(e.message(), QStringLiteral("Index 0 mimo rozsah 0..-1"));
    }
}

TEST(Relation, UserEditorsAndInitialVariables)
{
    TFakeModel model;
    TRelace flag(&model), text(&model), none(&model), existing(&model);
    flag.SetName(QStringLiteral("Audit"));
    text.SetName(QStringLiteral("Owner"));
    none.SetName(QStringLiteral("Nothing"));
    existing.SetName(QStringLiteral("Kept"));
    // Relations serve as editors here, as the test needs no more than their names and identities.
    // One of them has no default value on purpose.
    model.editors = {&flag, &text, &none, &existing};
    model.editorDefaults = {{&flag, TVariant(true)},
                            {&text, TVariant(QStringLiteral("dbo"))},
                            {&existing, TVariant(QStringLiteral("default"))}};
    TRelace r(&model);
    // Differs from the editor's name "Kept" in letter case. It must be recognised as the same
    // variable, so that its value "mine" is not replaced by the default.
    r.UserVars.AddString(QStringLiteral("kept"), QStringLiteral("mine"));
    r.InitUserVariables();
    EXPECT_EQ(model.askedLevelSet, 32u);
    // The variable already there plus Audit and Owner. The editor without a default adds none.
    EXPECT_EQ(r.UserVars.CountVariables(), 3);
    // The type of the default carries over: a boolean default makes a boolean variable, not a
    // text.
    EXPECT_EQ(r.UserVars.FindVariable(QStringLiteral("Audit"))->VarType, TVariable::vtBoolean);
    EXPECT_TRUE(r.UserVars.GetBoolean(QStringLiteral("Audit")));
    EXPECT_EQ(r.UserVars.GetString(QStringLiteral("Owner")), QStringLiteral("dbo"));
    EXPECT_EQ(r.UserVars.GetString(QStringLiteral("Kept")), QStringLiteral("mine"));
    EXPECT_FALSE(r.UserVars.HasVariable(QStringLiteral("Nothing")));

    // Reset to show that counting the editors asks the model for the same level set by itself, not
    // just InitUserVariables.
    model.askedLevelSet = 0;
    EXPECT_EQ(CallByName(r, QStringLiteral("CountUserEditors"), DISPATCH_PROPERTYGET), TVariant(4));
    EXPECT_EQ(model.askedLevelSet, 32u);
    EXPECT_EQ(CallByName(r, QStringLiteral("UserEditors"), DISPATCH_METHOD, {TVariant(1)}), TVariant(&text));
    EXPECT_TRUE(CallByName(r, QStringLiteral("UserEditors"), DISPATCH_METHOD, {TVariant(9)}).IsEmpty());
}

TEST(Relation, ScriptMembersInTheirOrder)
{
    TFakeModel model;
    TRelace r(&model);
    // Names are compared in upper case and in sequence, so a member added in the middle of the
    // registration fails here even if it works when called by name.
    EXPECT_EQ(OwnMemberNames(r),
              Upper({"ParentEntityId", "ChildEntityId", "Type", "Description", "Notes", "Cardinality",
                     "PartialityParent", "PartialityChild", "ParentUpdateIntegrity", "ParentDeleteIntegrity",
                     "ParentInsertIntegrity", "ChildUpdateIntegrity", "ChildDeleteIntegrity", "ChildInsertIntegrity",
                     "FKConstraint", "KeyType", "AttributeKeyId", "Generate", "CountToDoItems", "ToDoItems",
                     "PARUPDRESTRICT", "DRIPARUPDCASCADE", "DRIPARUPDSETNULL", "DRIPARUPDSETDEFAULT",
                     "DRIPARDELRESTRICT", "DRIPARDELCASCADE", "DRIPARDELSETNULL", "DRIPARDELSETDEFAULT",
                     "DRICHILDINSRESTRICT", "DRICHILDUPDRESTRICT"}));
    const QString members = CallByName(r, QStringLiteral("Members"), DISPATCH_PROPERTYGET).AsString();
    // The line end is part of the search, so a line with anything after the type does not match.
    // Byte fields such as TYPE are listed as BRST_INT.
    for (const char *line : {"FUNKCE TODOITEMS( BRST_INT)", "PROPERTY READONLY COUNTTODOITEMS BRST_INT",
                             "PROPERTY FKCONSTRAINT BRST_STRING", "PROPERTY GENERATE BRST_BOOL",
                             "PROPERTY TYPE BRST_INT"})
        EXPECT_TRUE(members.contains(QString::fromLatin1(line) + QStringLiteral("\r\n"))) << line;
}

TEST(Relation, TypeLibraryMembersByName)
{
    TFakeModel model;
    TRelace r(&model);
    const char *names[] = {"OidEntParent", "OidEntChild", "RelType", "RelDescription", "RelParcParent",
                           "RelParcChild", "RelRefParentUpdate", "RelRefParentInsert", "RelRefParentDelete",
                           "RelRefChildUpdate", "RelRefChildInsert", "RelRefChildDelete", "ParentKeyType",
                           "OidParentkey", "ConstraintFkName"};
    // The position in the array fixes the number: OidEntParent is 4 and ConstraintFkName, the
    // fifteenth, is 18. Other tests call by these numbers directly, so a new name must not be
    // inserted between the existing ones.
    for (int i = 0; i < int(std::size(names)); ++i) {
        int id = 0;
        EXPECT_EQ(r.GetIDsOfNames(QString::fromLatin1(names[i]), id), S_OK) << names[i];
        EXPECT_EQ(id, 4 + i) << names[i];
    }
    // Each reaches its own field.
    struct Case
    {
        // Update comes before insert and delete here (10, 11, 12 for the parent, 13, 14, 15 for
        // the child), a different order from the binary record. The neighbouring values differ, so
        // swapped fields would fail.
        int dispId;
        TVariant value;
        bool (*check)(const TRelace &);
    } puts[] = {
        {7, TVariant(QStringLiteral("d")), [](const TRelace &x) { return x.DESCRIPTION == QStringLiteral("d"); }},
        {10, TVariant(3), [](const TRelace &x) { return x.PARENTUPDATEINTEGRITY == 3; }},
        {11, TVariant(4), [](const TRelace &x) { return x.PARENTINSERTINTEGRITY == 4; }},
        {12, TVariant(1), [](const TRelace &x) { return x.PARENTDELETEINTEGRITY == 1; }},
        {13, TVariant(2), [](const TRelace &x) { return x.CHILDUPDATEINTEGRITY == 2; }},
        {14, TVariant(3), [](const TRelace &x) { return x.CHILDINSERTINTEGRITY == 3; }},
        {15, TVariant(4), [](const TRelace &x) { return x.CHILDDELETEINTEGRITY == 4; }},
        {17, TVariant(66), [](const TRelace &x) { return x.ATTRIBUTEKEYID == 66; }},
    };
    // All rows write to one relation, and each is checked right after its own put.
    for (const auto &p : puts) {
        EXPECT_EQ(r.Invoke(p.dispId, DISPATCH_PROPERTYPUT, {p.value}, nullptr), S_OK);
        EXPECT_TRUE(p.check(r)) << p.dispId;
    }
}

TEST(Relation, ListNamesAndAddsRelations)
{
    TFakeModel model;
    TList_relace list(&model);
    EXPECT_EQ(list.GetXmlTag(), QStringLiteral("LISTREL"));
    // The same entity on both sides: a relation of an entity to itself is accepted like any other.
    TRelace *self = list.AddRelation(4, 4);
    // Numbering in an empty list starts at 1 while positions start at 0, so ID 1 is found at index
    // 0 below.
    EXPECT_EQ(self->ID(), 1);
    EXPECT_EQ(self->Name(), QStringLiteral("Relace1"));
    EXPECT_EQ(self->PARENTENTITYID, 4);
    EXPECT_EQ(self->CHILDENTITYID, 4);
    EXPECT_EQ(list.IndexOfId(1), 0);
    // AddNew continues the numbering begun by AddRelation, for the name as well as for the ID, so
    // the second relation is Relace2 with ID 2.
    EXPECT_EQ(list.AddNew()->Name(), QStringLiteral("Relace2"));
    EXPECT_EQ(list.FindByName(QStringLiteral("Relace2"))->ID(), 2);
}
