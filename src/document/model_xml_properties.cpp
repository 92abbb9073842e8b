// The model's own settings in its XML file: the PROPERTIES element.
//
// One table names every key with its form and field, in write order.  The
// first part is the set the older files hold; after it come the settings
// those files lost (GUID, data-flow view, switches, report paths,
// verification) so that an XML file keeps all the binary file keeps.

#include "document/docsettings.h"
#include "document/model.h"
#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/errors.h"
#include "model/fields.h"

namespace {

enum TPropertyForm : quint8 {
    pfText,   // QString, escaped
    pfInt,    // qint32
    pfByte,   // quint8, written as an integer, read only when it fits
    pfBool,   // bool, "1"/"0"
    pfLines,  // QStringList in CDATA
    pfFont,   // TFont
    pfGuid,   // QUuid in its registry form
    pfTitle,  // a field of the title block, in the title block's own form
};

struct TModelProperty
{
    const char *Key;
    TPropertyForm Form;
    void *(*Addr)(TModel &model);
};

template <auto Member> void *At(TModel &m) { return &(m.*Member); }
template <int N> void *Verification(TModel &m) { return &m.VerificationSwitches[N - 1]; }
void *NoField(TModel &) { return nullptr; }

const std::vector<TModelProperty> &Properties()
{
    using M = TModel;
    static const std::vector<TModelProperty> table{
        {"PROJECTNAME", pfTitle, NoField},
        {"MODELNAME", pfTitle, NoField},
        {"AUTHOR", pfTitle, NoField},
        {"COMPANY", pfTitle, NoField},
        {"VERSION", pfTitle, NoField},
        {"FILEVERSION", pfText, At<&M::FILEVERSION>},  // written as the running program's version
        {"CREATED", pfTitle, NoField},
        {"MODIFIED", pfTitle, NoField},
        {"DESCRIPTION", pfTitle, NoField},
        {"STORAGE", pfTitle, NoField},
        {"DATABASEID", pfInt, At<&M::DATABASEID>},
        {"SCRIPTBEFORE", pfLines, At<&M::SCRIPTBEFORE>},
        {"SCRIPTAFTER", pfLines, At<&M::SCRIPTAFTER>},
        {"FONT", pfFont, At<&M::FONT>},
        {"ZOOM", pfByte, At<&M::ZOOM>},
        {"COLOR", pfInt, At<&M::COLOR>},
        {"LSHADOW", pfBool, At<&M::LSHADOW>},
        {"LFULLROLENAME", pfBool, At<&M::LFULLROLENAME>},
        {"RULETABLENAME", pfText, At<&M::RULETABLENAME>},
        {"RULECOLNAME", pfText, At<&M::RULECOLNAME>},
        {"RULEDICTNAME", pfText, At<&M::RULEDICTNAME>},
        {"RULEPKCONSTRAINTNAME", pfText, At<&M::RULEPKCONSTRAINTNAME>},
        {"RULERELNAME", pfText, At<&M::RULERELNAME>},
        {"IDSUBMOD", pfInt, At<&M::IDSUBMOD>},
        {"LDRIPARUPDRESTRICT", pfBool, At<&M::LDRIPARUPDRESTRICT>},
        {"LDRIPARUPDCASCADE", pfBool, At<&M::LDRIPARUPDCASCADE>},
        {"LDRIPARUPDSETNULL", pfBool, At<&M::LDRIPARUPDSETNULL>},
        {"LDRIPARUPDSETDEFAULT", pfBool, At<&M::LDRIPARUPDSETDEFAULT>},
        {"LDRIPARDELRESTRICT", pfBool, At<&M::LDRIPARDELRESTRICT>},
        {"LDRIPARDELCASCADE", pfBool, At<&M::LDRIPARDELCASCADE>},
        {"LDRIPARDELSETNULL", pfBool, At<&M::LDRIPARDELSETNULL>},
        {"LDRIPARDELSETDEFAULT", pfBool, At<&M::LDRIPARDELSETDEFAULT>},
        {"LDRICHILDINSRESTRICT", pfBool, At<&M::LDRICHILDINSRESTRICT>},
        {"LDRICHILDUPDRESTRICT", pfBool, At<&M::LDRICHILDUPDRESTRICT>},
        {"LDROPTABLESGENER", pfBool, At<&M::LDROPTABLESGENER>},
        {"LTRIGGERSGENER", pfBool, At<&M::LTRIGGERSGENER>},
        {"LINDEXESGENER", pfBool, At<&M::LINDEXESGENER>},
        {"LTABLESGENER", pfBool, At<&M::LTABLESGENER>},
        {"LDROPDOMAINSGENER", pfBool, At<&M::LDROPDOMAINSGENER>},
        {"LDOMAINSGENER", pfBool, At<&M::LDOMAINSGENER>},
        {"LDICTASDOMAINSGENER", pfBool, At<&M::LDICTASDOMAINSGENER>},
        {"LDRIGENER", pfBool, At<&M::LDRIGENER>},
        {"LDROPINDEXESGENER", pfBool, At<&M::LDROPINDEXESGENER>},
        {"LDROPTRIGGERSGENER", pfBool, At<&M::LDROPTRIGGERSGENER>},
        {"LTRIGGERSUSERGENER", pfBool, At<&M::LTRIGGERSUSERGENER>},
        {"LPKGENER", pfBool, At<&M::LPKGENER>},
        {"LSCRIPTBEFOREGENER", pfBool, At<&M::LSCRIPTBEFOREGENER>},
        {"LSCRIPTAFTERGENER", pfBool, At<&M::LSCRIPTAFTERGENER>},
        {"LPKASCONSTRAINTGENER", pfBool, At<&M::LPKASCONSTRAINTGENER>},
        {"LFKASCONSTRAINTGENER", pfBool, At<&M::LFKASCONSTRAINTGENER>},
        {"LALTERKEYGENER", pfBool, At<&M::LALTERKEYGENER>},
        {"LPROCEDURESGENER", pfBool, At<&M::LPROCEDURESGENER>},
        {"LVIEWSGENER", pfBool, At<&M::LVIEWSGENER>},
        {"LENTITYOTHERSGENER", pfBool, At<&M::LENTITYOTHERSGENER>},
        {"SCRIPTFILENAME", pfText, At<&M::SCRIPTFILENAME>},
        {"DISPLAYLEVEL", pfByte, At<&M::DISPLAYLEVEL>},
        {"DATATYPE", pfBool, At<&M::DATATYPE>},
        {"SYNCHRONIZATION", pfByte, At<&M::SYNCHRONIZATION>},
        {"DEFAUTPHRELNAME", pfText, At<&M::DefaultFkName>},
        {"SYNCHPARCIALITY", pfBool, At<&M::SYNCHPARCIALITY>},
        {"DEFAULTINDEPENDENTENTITYCOLOR", pfInt, At<&M::DEFAULTINDEPENDENTENTITYCOLOR>},
        {"DEFAULTDEPENDENTENTITYCOLOR", pfInt, At<&M::DEFAULTDEPENDENTENTITYCOLOR>},
        {"DEFAULTALIGNINCOLUMNS", pfBool, At<&M::DEFAULTALIGNINCOLUMNS>},
        {"DEFAULTDISPLAYINDEXES", pfBool, At<&M::DEFAULTDISPLAYINDEXES>},
        {"DEFAULTDISPLAYRELATIONNAMES", pfBool, At<&M::DEFAULTDISPLAYRELATIONNAMES>},
        {"DEFAULTSYNTAXHIGHLIGHTING", pfBool, At<&M::DEFAULTSYNTAXHIGHLIGHTING>},
        {"DEFAULTDISPLAYUSERTYPE", pfBool, At<&M::DEFAULTDISPLAYUSERTYPE>},
        {"DEFAULTSTRAIGHTRELATIONLINES", pfBool, At<&M::DEFAULTSTRAIGHTRELATIONLINES>},
        {"DEFAULTDISPLAYGRID", pfBool, At<&M::DEFAULTDISPLAYGRID>},
        {"DEFAULTSNAPTOGRID", pfBool, At<&M::DEFAULTSNAPTOGRID>},
        {"DEFAULTGRIDSIZEX", pfInt, At<&M::DEFAULTGRIDSIZEX>},
        {"DEFAULTGRIDSIZEY", pfInt, At<&M::DEFAULTGRIDSIZEY>},
        {"DEFAULTIDENTIFYINGRELATIONCOLOR", pfInt, At<&M::DEFAULTIDENTIFYINGRELATIONCOLOR>},
        {"DEFAULTNONIDENTIFYINGRELATIONCOLOR", pfInt, At<&M::DEFAULTNONIDENTIFYINGRELATIONCOLOR>},
        {"DOCFILENAME", pfText, At<&M::DOCFILENAME>},
        {"DEFAULTDISPLAYPKINDICATOR", pfBool, At<&M::DEFAULTDISPLAYPKINDICATOR>},
        {"DEFAULTDISPLAYFKINDICATOR", pfBool, At<&M::DEFAULTDISPLAYFKINDICATOR>},
        // What the older XML files did not keep.
        {"MODELGUID", pfGuid, At<&M::ModelGuid>},
        {"TITLEBLOCKGUID", pfGuid, NoField},  // set through the title block's setter
        {"FILEFORMATVERSION", pfText, At<&M::FileFormatVersion>},  // written as the current format
        {"CASECONVERSION", pfByte, At<&M::CaseConversion>},
        {"DFDFONT", pfFont, At<&M::DfdFont>},
        {"DFDZOOM", pfByte, At<&M::DfdZoom>},
        {"DFDCOLOR", pfInt, At<&M::DfdColor>},
        {"TREEPANELVISIBLE", pfBool, At<&M::TreePanelVisible>},
        {"TREEPANELWIDTH", pfInt, At<&M::TreePanelWidth>},
        {"GENDROPPROCEDURES", pfBool, At<&M::GenDropProcedures>},
        {"GENDROPUSERTRIGGERS", pfBool, At<&M::GenDropUserTriggers>},
        {"GENDROPVIEWS", pfBool, At<&M::GenDropViews>},
        {"GENROLES", pfBool, At<&M::GenRoles>},
        {"GENROLEPERMISSIONS", pfBool, At<&M::GenRolePermissions>},
        {"GENUSERPERMISSIONS", pfBool, At<&M::GenUserPermissions>},
        {"GENUSERSINROLES", pfBool, At<&M::GenUsersInRoles>},
        {"GENSELECTEDONLY", pfBool, At<&M::GenSelectedOnly>},
        {"GENERATIONSUBMODELID", pfInt, At<&M::GenerationSubmodelId>},
        {"RTFREPORTFOLDER", pfText, At<&M::RtfReportFolder>},  // only when it differs from the setting
        {"HTMLREPORTFILE", pfText, At<&M::HtmlReportFile>},    // only when it differs from the setting
        {"VERIFICATION1", pfBool, Verification<1>},
        {"VERIFICATION2", pfBool, Verification<2>},
        {"VERIFICATION3", pfBool, Verification<3>},
        {"VERIFICATION4", pfBool, Verification<4>},
        {"VERIFICATION5", pfBool, Verification<5>},
        {"VERIFICATION6", pfBool, Verification<6>},
        {"VERIFICATION7", pfBool, Verification<7>},
        {"VERIFICATION8", pfBool, Verification<8>},
        // Last, like the binary file: the variables' lines after the
        // variables were written back into them.
        {"VARIABLES", pfLines, NoField},
    };
    return table;
}

const QString XmlFileFormat = QStringLiteral("2.15");

bool sameXmlSetting(const QString &value, const QString &setting)
{
    return value.trimmed().compare(setting.trimmed(), Qt::CaseInsensitive) == 0;
}

// FormatXmlFont always names its element FONT; a second font property
// wraps the same children in its own key.
QString FontElement(const QString &key, const TFont &font)
{
    const QString font_ = FormatXmlFont(font);
    if (key == QLatin1String("FONT"))
        return font_;
    static const QString open = QStringLiteral("<FONT>"), close = QStringLiteral("</FONT>");
    Q_ASSERT(font_.startsWith(open) && font_.endsWith(close));
    return FormatXmlElement(key, QStringView(font_).mid(open.size(), font_.size() - open.size() - close.size()));
}

}  // namespace

void TModel::WriteXmlProperties(QStringList &lines)
{
    const TDocumentSettings &cfg = Settings().DocumentSettings();
    UserVars.SaveToLines();
    lines << QStringLiteral("<PROPERTIES>");
    for (const TModelProperty &p : Properties()) {
        const QString key = QLatin1String(p.Key);
        void *field = p.Addr(*this);
        if (key == QLatin1String("FILEVERSION")) {
            // The version of the program that wrote the file, so that a
            // model saved here is never taken for an older one on reading.
            lines << FormatXmlElementEscaped(key, cfg.ProgramVersion);
            continue;
        }
        if (key == QLatin1String("FILEFORMATVERSION")) {
            lines << FormatXmlElementEscaped(key, XmlFileFormat);
            continue;
        }
        if (key == QLatin1String("VARIABLES")) {
            lines << FormatXmlElement(key, FormatXmlCData(LinesToText(UserVars.GetLines())));
            continue;
        }
        // A report path equal to the setting is left out, so that a model
        // read back follows the setting, as it does with the binary file.
        if ((key == QLatin1String("RTFREPORTFOLDER") && sameXmlSetting(RtfReportFolder, cfg.RtfDir))
            || (key == QLatin1String("HTMLREPORTFILE") && sameXmlSetting(HtmlReportFile, cfg.HtmlFile)))
            continue;
        switch (p.Form) {
        case pfTitle: lines << TitleBlock.XmlPropertyLine(key); break;
        case pfText: lines << FormatXmlElementEscaped(key, *static_cast<QString *>(field)); break;
        case pfInt: lines << FormatXmlInteger(key, *static_cast<qint32 *>(field)); break;
        case pfByte: lines << FormatXmlInteger(key, *static_cast<quint8 *>(field)); break;
        case pfBool: lines << FormatXmlBoolean(key, *static_cast<bool *>(field)); break;
        case pfLines:
            lines << FormatXmlElement(key, FormatXmlCData(LinesToText(*static_cast<QStringList *>(field))));
            break;
        case pfFont: lines << FontElement(key, *static_cast<TFont *>(field)); break;
        case pfGuid:
            lines << FormatXmlElementEscaped(key, GuidToString(field ? *static_cast<QUuid *>(field) : TitleBlock.GUID()));
            break;
        }
    }
    lines << QStringLiteral("</PROPERTIES>");
}

void TModel::ReadXmlProperties(const TXmlElement &properties)
{
    QHash<QString, const TModelProperty *> byKey;
    for (const TModelProperty &p : Properties())
        byKey.insert(QLatin1String(p.Key), &p);
    // The older key of the default foreign-key name, spelt out in full.
    byKey.insert(QStringLiteral("DEFAULTPHRELNAME"), byKey.value(QStringLiteral("DEFAUTPHRELNAME")));

    for (const auto &child : properties.Children) {
        if (child->Kind != TXmlElement::xkElement)
            continue;
        const TXmlElement &e = *child;
        const TModelProperty *p = byKey.value(e.Name);
        if (!p)
            continue;  // a key of a later program
        if (e.Name == QLatin1String("VARIABLES")) {
            UserVars.SetLines(TextToLines(e.AsString()));
            continue;
        }
        void *field = p->Addr(*this);
        switch (p->Form) {
        case pfTitle: TitleBlock.ReadXmlProperty(e); break;
        case pfText: *static_cast<QString *>(field) = e.AsString(); break;
        case pfInt: *static_cast<qint32 *>(field) = e.AsInteger(); break;
        // A value a byte cannot hold is refused, not cut to its low byte.
        case pfByte: *static_cast<quint8 *>(field) = quint8(XmlIntegerInRange(e, 0, 255)); break;
        case pfBool: *static_cast<bool *>(field) = e.AsBoolean(); break;
        case pfLines: *static_cast<QStringList *>(field) = TextToLines(e.AsString()); break;
        case pfFont: ReadXmlFont(e, *static_cast<TFont *>(field)); break;
        case pfGuid: {
            QUuid guid;
            if (!StringToGuid(e.AsString(), guid))
                throw EXmlParserError(QStringLiteral("'%1' není platný GUID").arg(e.AsString()));
            if (field)
                *static_cast<QUuid *>(field) = guid;
            else
                TitleBlock.SetGUID(guid);
            break;
        }
        }
        // A zoom of 0 draws nothing; the binary file reads it as 100 too.
        if (field == &ZOOM && ZOOM == 0)
            ZOOM = 100;
    }
}
