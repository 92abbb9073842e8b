// The model's own settings: one table drives the header record of the
// binary file, the PROPERTIES element of the XML file and Assign.
//
// The entries stand in XML order.  The first part is the set the older XML
// files hold; after it come the settings those files lost (GUID, data-flow
// view, switches, report paths, verification) so that an XML file keeps all
// the binary file keeps.  The binary record writes them in BinaryOrder.

#include "document/docsettings.h"
#include "document/model.h"
#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/errors.h"
#include "model/streamy.h"

namespace {

// Both write hooks of WrittenFileFormat take this string, so the binary record and the XML element
// FILEFORMATVERSION cannot disagree. It is read when a model is written, not when the table is
// built.
const QString FileFormat = QStringLiteral("2.15");

// The cast is unchecked. Every accessor and hook below reaches the model through it, so the table
// may only be applied to an object that really is a TModel; with another TBRAO descendant the
// behaviour is undefined.
TModel &Doc(TBRAO &o) { return static_cast<TModel &>(o); }

// A field of the title block, which the XML form keeps among the model's
// own settings (the binary file gives the title block a record of its own).
template <auto Member> TFieldRef TitleField()
{
    using M = TMemberOf<decltype(Member)>;
    // The field type is deduced from the member pointer, and the accessor returns the address of
    // that same member as void *, so type and address cannot drift apart. Member is a template
    // argument, so the lambda needs no capture and each title block field gets an accessor of its
    // own. For TitleField<&TRazitko::Author>() the result is the type of Author together with the
    // address of TitleBlock.Author in the model passed in.
    return {FieldTypeOf<typename M::Type>(), [](TBRAO &o) -> void * { return &(Doc(o).TitleBlock.*Member); }};
}

// Verification switch n (1..8).
template <int N> TFieldRef Verification()
{
    // The switches are numbered from 1 in the files but from 0 in the array: VERIFICATION1 is
    // element 0 and VERIFICATION8 is element 7. Nothing here checks N, so 0 or 9 would point
    // outside the eight switches. The address is handed out as ftBool, so the elements have to
    // stay bool.
    return {ftBool, [](TBRAO &o) -> void * { return &Doc(o).VerificationSwitches[N - 1]; }};
}

// Decides whether a report path merely repeats the setting. Letter case and white space at either
// end are ignored, so "Reports " equals "reports", but the path is not normalised: "a/b" and
// "a/./b" count as different. Two empty strings are equal.
bool SameSetting(const QString &value, const QString &setting)
{
    return value.trimmed().compare(setting.trimmed(), Qt::CaseInsensitive) == 0;
}

// A report path equal to the setting is left out, so that a model read back
// follows the setting.
bool RtfFolderOwn(TBRAO &o) { return !SameSetting(Doc(o).RtfReportFolder, Doc(o).Settings().DocumentSettings().RtfDir); }
// Like RtfFolderOwn, this answers true when the model's path differs from the setting, which is
// the sense WrittenOnlyWhen needs in the table. An empty path counts as the model's own while the
// setting is not empty, so it is still written.
bool HtmlFileOwn(TBRAO &o) { return !SameSetting(Doc(o).HtmlReportFile, Doc(o).Settings().DocumentSettings().HtmlFile); }

// Taken from the settings reached through the model and not from its FILEVERSION member, which
// holds what was read from a file. The two can differ for as long as an older model is open.
const QString &ProgramVersion(TBRAO &o) { return Doc(o).Settings().DocumentSettings().ProgramVersion; }

// The version of the program that wrote the file, so that a model saved
// here is never taken for an older one on reading.
TFieldDesc WrittenProgramVersion(TFieldDesc d)
{
    // The descriptor arrives by value, so only this entry's copy is changed. Just the two write
    // hooks are set; reading stays as Field() arranged it and still fills FILEVERSION with the
    // version found in the file. Saving does not touch that member.
    d.WriteBinFn = [](TBRAO &o, TLargeMemoryStream &s) { WriteStreamString(s, ProgramVersion(o)); };
    // The hook produces the whole element, so the tag is spelt out here a second time. It must
    // stay equal to the name given to Field() in the table, or the element written would no longer
    // be the one that entry reads.
    d.WriteXmlFn = [](TBRAO &o) { return FormatXmlElementEscaped(u"FILEVERSION", ProgramVersion(o)); };
    return d;
}

// The format this program writes, whatever format the model was read from.
TFieldDesc WrittenFileFormat(TFieldDesc d)
{
    // FileFormatVersion is passed over on purpose. A model read with "2.10" in that member is
    // written as "2.15", while the member keeps "2.10", because reading still goes through the
    // field reference and these hooks change nothing in the model.
    d.WriteBinFn = [](TBRAO &, TLargeMemoryStream &s) { WriteStreamString(s, FileFormat); };
    d.WriteXmlFn = [](TBRAO &) { return FormatXmlElementEscaped(u"FILEFORMATVERSION", FileFormat); };
    return d;
}

// The font of the oldest files, stored without its character set.
TFieldDesc FontWithoutCharset(TFieldDesc d)
{
    // Fills the same FONT member as entry 1053. The entry using this hook, 1002, has no XML name
    // and is missing from BinaryOrder, so it matters only when an older binary file is read; new
    // files carry the font through 1053.
    d.ReadBinFn = [](TBRAO &o, TLargeMemoryStream &s) { ReadStreamFontNoCharset(s, Doc(o).FONT); };
    return d;
}

// Six bytes of the oldest files that hold nothing the program keeps.
TFieldDesc SkippedOldBytes()
{
    // There is no member behind this entry, hence CustomField, and no XML name. Number 1000 is
    // also left out of BinaryOrder, so these bytes are consumed on reading but not written again.
    TFieldDesc d = CustomField(1000, nullptr).OlderOnly();
    d.ReadBinFn = [](TBRAO &, TLargeMemoryStream &s) {
        char skipped[6];
        // The bytes must be taken from the stream although their content is dropped, so that it
        // stands behind them afterwards. A short read means the file ends inside the header; it is
        // reported as a damaged file, not passed over.
        if (s.read(skipped, 6) != 6)
            throw EStreamError(QStringLiteral("Soubor je poškozený: hlavička končí předčasně."));
    };
    return d;
}

// The title block's GUID goes through its setter.
TFieldDesc TitleBlockGuid()
{
    // Number 0 keeps the entry out of the binary record, where the title block is stored
    // separately. As no member is referenced, the two XML hooks have to supply and take the value
    // themselves.
    TFieldDesc d = CustomField(0, "TITLEBLOCKGUID");
    d.WriteXmlFn = [](TBRAO &o) { return FormatXmlElementEscaped(u"TITLEBLOCKGUID", GuidToString(Doc(o).TitleBlock.GUID())); };
    d.ReadXmlFn = [](TBRAO &o, const TXmlElement &e) {
        QUuid guid;
        // The text is parsed into a local value first. If it is not a GUID, the exception leaves
        // before SetGUID is called and the title block keeps the GUID it had.
        if (!StringToGuid(e.AsString(), guid))
            throw EXmlParserError(QStringLiteral("'%1' není platný GUID").arg(e.AsString()));
        Doc(o).TitleBlock.SetGUID(guid);
    };
    return d;
}

// The variables' lines, each ended by CR LF in the XML form, after the
// variables were written back into them.
TFieldDesc UserVariables(TFieldDesc d)
{
    // The content is already a complete CDATA section, so the element is built with the plain
    // FormatXmlElement. The escaping variant used by the other hooks would turn the section's own
    // markup into text.
    d.WriteXmlFn = [](TBRAO &o) {
        return FormatXmlElement(u"VARIABLES", FormatXmlCData(LinesToText(Doc(o).UserVars.GetLines())));
    };
    return d;
}

}  // namespace

// Gives the table for the header. An entry's first argument is its number in the binary record,
// with 0 for settings kept in XML only; a nullptr name means there is no XML element. A new binary
// setting therefore needs two edits: an entry at its XML place and its number in BinaryOrder. Only
// entries marked Assign() are meant for copying between models, so MODELGUID and the title block
// fields stay with their model. Names are part of the file format: DEFAUTPHRELNAME is written with
// exactly that spelling.
const TClassLayout &TModel::HeaderLayout()
{
    using M = TModel;
    // Built once, on the first call, and then shared by all models. That works because accessors
    // and hooks hold no model but receive it as a parameter on each call. Nothing specific to one
    // model may be computed while the table is being built.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TModel"),
        .XmlTag = QStringLiteral("PROPERTIES"),
        .Fields = {
            Field(0, "PROJECTNAME", TitleField<&TRazitko::Project>()),
            Field(0, "MODELNAME", TitleField<&TRazitko::ModelName>()),
            Field(0, "AUTHOR", TitleField<&TRazitko::Author>()),
            Field(0, "COMPANY", TitleField<&TRazitko::Company>()),
            Field(0, "VERSION", TitleField<&TRazitko::Version>()),
            WrittenProgramVersion(Field(1081, "FILEVERSION", FieldOf<&M::FILEVERSION>())),
            Field(0, "CREATED", TitleField<&TRazitko::Created>()).AsDate(),
            Field(0, "MODIFIED", TitleField<&TRazitko::Modified>()).AsDate(),
            Field(0, "DESCRIPTION", TitleField<&TRazitko::Description>()),
            Field(0, "STORAGE", TitleField<&TRazitko::Storage>()),
            Field(1001, "DATABASEID", FieldOf<&M::DATABASEID>()).StoredAs(ftWord),
            Field(1006, "SCRIPTBEFORE", FieldOf<&M::SCRIPTBEFORE>()).Assign(),
            Field(1007, "SCRIPTAFTER", FieldOf<&M::SCRIPTAFTER>()).Assign(),
            Field(1053, "FONT", FieldOf<&M::FONT>()).Assign(),
            FontWithoutCharset(Field(1002, nullptr, FieldOf<&M::FONT>()).OlderOnly()),
            // A zoom of 0 would draw nothing.
            Field(1004, "ZOOM", FieldOf<&M::ZOOM>()).ZeroAs(100).Assign(),
            Field(1003, "COLOR", FieldOf<&M::COLOR>()).Assign(),
            Field(1005, "LSHADOW", FieldOf<&M::LSHADOW>()).Assign(),
            Field(1010, "LFULLROLENAME", FieldOf<&M::LFULLROLENAME>()).Assign(),
            Field(1040, "RULETABLENAME", FieldOf<&M::RULETABLENAME>()).Assign(),
            Field(1050, "RULECOLNAME", FieldOf<&M::RULECOLNAME>()).Assign(),
            Field(1051, "RULEDICTNAME", FieldOf<&M::RULEDICTNAME>()).Assign(),
            Field(1058, "RULEPKCONSTRAINTNAME", FieldOf<&M::RULEPKCONSTRAINTNAME>()).Assign(),
            Field(1086, "RULERELNAME", FieldOf<&M::RULERELNAME>()),
            Field(1011, "IDSUBMOD", FieldOf<&M::IDSUBMOD>()).Assign(),
            Field(1013, "LDRIPARUPDRESTRICT", FieldOf<&M::LDRIPARUPDRESTRICT>()).Assign(),
            Field(1014, "LDRIPARUPDCASCADE", FieldOf<&M::LDRIPARUPDCASCADE>()).Assign(),
            Field(1015, "LDRIPARUPDSETNULL", FieldOf<&M::LDRIPARUPDSETNULL>()).Assign(),
            Field(1016, "LDRIPARUPDSETDEFAULT", FieldOf<&M::LDRIPARUPDSETDEFAULT>()).Assign(),
            Field(1017, "LDRIPARDELRESTRICT", FieldOf<&M::LDRIPARDELRESTRICT>()).Assign(),
            Field(1018, "LDRIPARDELCASCADE", FieldOf<&M::LDRIPARDELCASCADE>()).Assign(),
            Field(1019, "LDRIPARDELSETNULL", FieldOf<&M::LDRIPARDELSETNULL>()).Assign(),
            Field(1020, "LDRIPARDELSETDEFAULT", FieldOf<&M::LDRIPARDELSETDEFAULT>()).Assign(),
            Field(1021, "LDRICHILDINSRESTRICT", FieldOf<&M::LDRICHILDINSRESTRICT>()).Assign(),
            Field(1022, "LDRICHILDUPDRESTRICT", FieldOf<&M::LDRICHILDUPDRESTRICT>()).Assign(),
            Field(1023, "LDROPTABLESGENER", FieldOf<&M::LDROPTABLESGENER>()),
            Field(1024, "LTRIGGERSGENER", FieldOf<&M::LTRIGGERSGENER>()),
            Field(1025, "LINDEXESGENER", FieldOf<&M::LINDEXESGENER>()),
            Field(1026, "LTABLESGENER", FieldOf<&M::LTABLESGENER>()),
            Field(1036, "LDROPDOMAINSGENER", FieldOf<&M::LDROPDOMAINSGENER>()),
            Field(1037, "LDOMAINSGENER", FieldOf<&M::LDOMAINSGENER>()),
            Field(1038, "LDICTASDOMAINSGENER", FieldOf<&M::LDICTASDOMAINSGENER>()),
            Field(1027, "LDRIGENER", FieldOf<&M::LDRIGENER>()),
            Field(1028, "LDROPINDEXESGENER", FieldOf<&M::LDROPINDEXESGENER>()),
            Field(1029, "LDROPTRIGGERSGENER", FieldOf<&M::LDROPTRIGGERSGENER>()),
            Field(1030, "LTRIGGERSUSERGENER", FieldOf<&M::LTRIGGERSUSERGENER>()),
            Field(1052, "LPKGENER", FieldOf<&M::LPKGENER>()),
            Field(1031, "LSCRIPTBEFOREGENER", FieldOf<&M::LSCRIPTBEFOREGENER>()),
            Field(1032, "LSCRIPTAFTERGENER", FieldOf<&M::LSCRIPTAFTERGENER>()),
            Field(1033, "LPKASCONSTRAINTGENER", FieldOf<&M::LPKASCONSTRAINTGENER>()),
            Field(1034, "LFKASCONSTRAINTGENER", FieldOf<&M::LFKASCONSTRAINTGENER>()),
            Field(1055, "LALTERKEYGENER", FieldOf<&M::LALTERKEYGENER>()),
            Field(1056, "LPROCEDURESGENER", FieldOf<&M::LPROCEDURESGENER>()),
            Field(1057, "LVIEWSGENER", FieldOf<&M::LVIEWSGENER>()),
            Field(1084, "LENTITYOTHERSGENER", FieldOf<&M::LENTITYOTHERSGENER>()),
            Field(1035, "SCRIPTFILENAME", FieldOf<&M::SCRIPTFILENAME>()),
            Field(1008, "DISPLAYLEVEL", FieldOf<&M::DISPLAYLEVEL>()).Assign(),
            Field(1009, "DATATYPE", FieldOf<&M::DATATYPE>()).Assign(),
            Field(1039, "SYNCHRONIZATION", FieldOf<&M::SYNCHRONIZATION>()),
            Field(1012, "DEFAUTPHRELNAME", FieldOf<&M::DefaultFkName>()).Old({"DEFAULTPHRELNAME"}).Assign(),
            Field(1085, "SYNCHPARCIALITY", FieldOf<&M::SYNCHPARCIALITY>()).Assign(),
            Field(1100, "DEFAULTINDEPENDENTENTITYCOLOR", FieldOf<&M::DEFAULTINDEPENDENTENTITYCOLOR>()).Assign(),
            Field(1101, "DEFAULTDEPENDENTENTITYCOLOR", FieldOf<&M::DEFAULTDEPENDENTENTITYCOLOR>()).Assign(),
            Field(1090, "DEFAULTALIGNINCOLUMNS", FieldOf<&M::DEFAULTALIGNINCOLUMNS>()).Assign(),
            Field(1091, "DEFAULTDISPLAYINDEXES", FieldOf<&M::DEFAULTDISPLAYINDEXES>()).Assign(),
            Field(1092, "DEFAULTDISPLAYRELATIONNAMES", FieldOf<&M::DEFAULTDISPLAYRELATIONNAMES>()).Assign(),
            Field(1093, "DEFAULTSYNTAXHIGHLIGHTING", FieldOf<&M::DEFAULTSYNTAXHIGHLIGHTING>()).Assign(),
            Field(1094, "DEFAULTDISPLAYUSERTYPE", FieldOf<&M::DEFAULTDISPLAYUSERTYPE>()).Assign(),
            Field(1095, "DEFAULTSTRAIGHTRELATIONLINES", FieldOf<&M::DEFAULTSTRAIGHTRELATIONLINES>()).Assign(),
            Field(1096, "DEFAULTDISPLAYGRID", FieldOf<&M::DEFAULTDISPLAYGRID>()).Assign(),
            Field(1097, "DEFAULTSNAPTOGRID", FieldOf<&M::DEFAULTSNAPTOGRID>()).Assign(),
            Field(1098, "DEFAULTGRIDSIZEX", FieldOf<&M::DEFAULTGRIDSIZEX>()).Assign(),
            Field(1099, "DEFAULTGRIDSIZEY", FieldOf<&M::DEFAULTGRIDSIZEY>()).Assign(),
            // The relation colours are kept by the XML form only.
            Field(0, "DEFAULTIDENTIFYINGRELATIONCOLOR", FieldOf<&M::DEFAULTIDENTIFYINGRELATIONCOLOR>()).Assign(),
            Field(0, "DEFAULTNONIDENTIFYINGRELATIONCOLOR", FieldOf<&M::DEFAULTNONIDENTIFYINGRELATIONCOLOR>()).Assign(),
            Field(1102, "DOCFILENAME", FieldOf<&M::DOCFILENAME>()).Assign(),
            Field(1103, "DEFAULTDISPLAYPKINDICATOR", FieldOf<&M::DEFAULTDISPLAYPKINDICATOR>()).Assign(),
            Field(1104, "DEFAULTDISPLAYFKINDICATOR", FieldOf<&M::DEFAULTDISPLAYFKINDICATOR>()).Assign(),
            // What the older XML files did not keep.
            Field(1065, "MODELGUID", FieldOf<&M::ModelGuid>()),
            TitleBlockGuid(),
            WrittenFileFormat(Field(1089, "FILEFORMATVERSION", FieldOf<&M::FileFormatVersion>())),
            Field(1066, "CASECONVERSION", FieldOf<&M::CaseConversion>()).StoredAs(ftInt32),
            Field(1060, "DFDFONT", FieldOf<&M::DfdFont>()).Assign(),
            Field(1061, "DFDZOOM", FieldOf<&M::DfdZoom>()).Assign(),
            Field(1059, "DFDCOLOR", FieldOf<&M::DfdColor>()).Assign(),
            Field(1067, "TREEPANELVISIBLE", FieldOf<&M::TreePanelVisible>()).Assign(),
            Field(1068, "TREEPANELWIDTH", FieldOf<&M::TreePanelWidth>()),
            Field(1069, "GENDROPPROCEDURES", FieldOf<&M::GenDropProcedures>()),
            Field(1070, "GENDROPUSERTRIGGERS", FieldOf<&M::GenDropUserTriggers>()),
            Field(1071, "GENDROPVIEWS", FieldOf<&M::GenDropViews>()),
            Field(1072, "GENROLES", FieldOf<&M::GenRoles>()),
            Field(1073, "GENROLEPERMISSIONS", FieldOf<&M::GenRolePermissions>()),
            Field(1074, "GENUSERPERMISSIONS", FieldOf<&M::GenUserPermissions>()),
            Field(1075, "GENUSERSINROLES", FieldOf<&M::GenUsersInRoles>()),
            Field(1087, "GENSELECTEDONLY", FieldOf<&M::GenSelectedOnly>()).Assign(),
            Field(1088, "GENERATIONSUBMODELID", FieldOf<&M::GenerationSubmodelId>()).Assign(),
            Field(1076, "RTFREPORTFOLDER", FieldOf<&M::RtfReportFolder>()).WrittenOnlyWhen(RtfFolderOwn).Assign(),
            Field(1077, "HTMLREPORTFILE", FieldOf<&M::HtmlReportFile>()).WrittenOnlyWhen(HtmlFileOwn).Assign(),
            Field(1082, "VERIFICATION1", Verification<1>()).Assign(),
            Field(1062, "VERIFICATION2", Verification<2>()).Assign(),
            Field(1063, "VERIFICATION3", Verification<3>()).Assign(),
            Field(1064, "VERIFICATION4", Verification<4>()).Assign(),
            Field(1078, "VERIFICATION5", Verification<5>()).Assign(),
            Field(1083, "VERIFICATION6", Verification<6>()).Assign(),
            Field(1079, "VERIFICATION7", Verification<7>()).Assign(),
            Field(1080, "VERIFICATION8", Verification<8>()).Assign(),
            // Last in both forms.
            UserVariables(Field(1054, "VARIABLES", FieldOf<&M::UserVars>()).Assign()),
            SkippedOldBytes(),
        },
        .BinaryOrder = {1001, 1065, 1053, 1003, 1100, 1101, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1039, 1040,
                        1050, 1051, 1058, 1012, 1011,
                        // the generation switches
                        1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027,
                        1028, 1029, 1030, 1031, 1032, 1033, 1034, 1036, 1037, 1038, 1052, 1055, 1056, 1057,
                        1035, 1066, 1059, 1060, 1061,
                        // verification switches 2, 3, 4 and 1
                        1062, 1063, 1064, 1082,
                        1067, 1068, 1069, 1070, 1071, 1072, 1073, 1074, 1075, 1084, 1086, 1076, 1077,
                        // verification switches 5 to 8
                        1078, 1083, 1079, 1080,
                        1081, 1085, 1087, 1088, 1089,
                        // the display defaults
                        1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1098, 1099, 1102, 1103, 1104,
                        1054},
    };
    // The table is static, so the reference stays valid after the return and callers need not copy
    // it.
    return layout;
}
