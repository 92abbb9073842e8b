// The settings vocabulary: every stored value of TGlobal with its section,
// name, storage part and the spelling it is written under, and the loading
// and saving that walk it.  The defaults are the fields' initial values.

#include "glob.h"

#include "model/prompt.h"
#include "settingskey.h"

#include <QFileInfo>

namespace {

// machine: read from the machine part only and written back there by the
// settings dialog's OK; both: the machine value is the default of the user
// value, written to the user part; user: read from and written to the user part.
enum class Part { Machine, Both, User };

// One stored value: where it lives and which TGlobal field holds it. Exactly one of text, integer
// and boolean must be set, because readSetting and writeSetting test the first two and take the
// third without a test. A row with none set would go through a null member pointer.
struct Setting
{
    // The builder functions fill the first three members by position, so their order must stay
    // part, section, name. The last two have the same type, and swapping them would still compile.
    Part part;
    // Only the pointer is kept, so the text must outlive the table, as string literals do.
    const char16_t *section;
    const char16_t *name;
    QString TGlobal::*text = nullptr;
    // TColor is qint32, which Qt defines as int, so a colour field fits the same member pointer as
    // a plain number.
    int TGlobal::*integer = nullptr; // integers, codes and colours
    bool TGlobal::*boolean = nullptr;
    // False for a value that is loaded but passed over by SaveSettings, both where it writes and
    // where it deletes.
    bool written = true;
    // Section and name fall back separately: StartEventEnabled is read from "scripting" and
    // written to "Scripting" with its name unchanged.
    const char16_t *writtenSection = nullptr; // nullptr: as read
    const char16_t *writtenName = nullptr;

    QString writeSection() const { return QString::fromUtf16(writtenSection ? writtenSection : section); }
    QString writeName() const { return QString::fromUtf16(writtenName ? writtenName : name); }
};

// The field's type has to match the builder: an int field passed here does not compile, so a row
// cannot be stored as the wrong kind of value.
Setting text(Part p, const char16_t *s, const char16_t *n, QString TGlobal::*f)
{
    Setting x{p, s, n};
    x.text = f;
    return x;
}

Setting integer(Part p, const char16_t *s, const char16_t *n, int TGlobal::*f)
{
    Setting x{p, s, n};
    x.integer = f;
    return x;
}

Setting boolean(Part p, const char16_t *s, const char16_t *n, bool TGlobal::*f)
{
    Setting x{p, s, n};
    x.boolean = f;
    return x;
}

// Wraps a finished row; nullptr for either argument keeps that part as read. In the table the two
// spellings differ in letter case only, so a saved value is found again at the next start only as
// long as TSettingsKey ignores case in its lookups.
Setting spelled(Setting x, const char16_t *section, const char16_t *name)
{
    x.writtenSection = section;
    x.writtenName = name;
    return x;
}

// The table uses this for InstallPath and ExpertsOnly. A change made to such a field while the
// program runs is not stored by SaveSettings.
Setting readOnly(Setting x)
{
    x.written = false;
    return x;
}

constexpr Part M = Part::Machine;
constexpr Part B = Part::Both;
constexpr Part U = Part::User;
using G = TGlobal;

// Loading and saving both walk this list, so one new row is enough to have a field stored and read
// back. Each field has a single row; with two, the later one would overwrite the earlier one on
// load.
const std::vector<Setting> &vocabulary()
{
    // Built on the first call and shared by later ones. The rows hold member pointers rather than
    // values, so the same table serves any TGlobal object.
    static const std::vector<Setting> table = {
        // Machine part
        text(M, u"directory", u"filegaller", &G::GalleryFile),
        text(M, u"directory", u"filedefsalter", &G::UserDefinitionsFile),
        text(M, u"directory", u"filedef", &G::DefinitionFile),
        readOnly(text(M, u"directory", u"path", &G::InstallPath)),
        text(M, u"directory", u"pathstyles", &G::StylesDir),
        text(M, u"namerules", u"ruletablename", &G::RuleTableName),
        text(M, u"namerules", u"rulecolname", &G::RuleColName),
        text(M, u"namerules", u"ruledictname", &G::RuleDictName),
        text(M, u"namerules", u"rulepkconstraintname", &G::RulePkConstraintName),
        integer(M, u"integ", u"parent_update", &G::ParentUpdate),
        integer(M, u"integ", u"parent_delete", &G::ParentDelete),
        integer(M, u"integ", u"child_insert", &G::ChildInsert),
        integer(M, u"integ", u"child_update", &G::ChildUpdate),
        spelled(integer(M, u"VerMan", u"VCSSAVETYPE", &G::VcsSaveType), nullptr, u"VcsSaveType"),
        spelled(boolean(M, u"VerMan", u"VCSAskSaveType", &G::VcsAskSaveType), nullptr, u"VcsAskSaveType"),

        // Both parts
        text(B, u"directory", u"files", &G::ModelDir),
        text(B, u"directory", u"rtf", &G::RtfDir),
        text(B, u"directory", u"filescript", &G::ScriptFile),
        text(B, u"directory", u"filehtml", &G::HtmlFile),
        spelled(text(B, u"scripting", u"defaultlanguage", &G::DefaultLanguage), u"Scripting", u"DefaultLanguage"),
        text(B, u"desktop", u"EditorFontName", &G::EditorFontName),
        integer(B, u"desktop", u"EditorFontSize", &G::EditorFontSize),
        integer(B, u"desktop", u"EditorFontCharset", &G::EditorFontCharset),
        boolean(B, u"desktop", u"EditorFontBold", &G::EditorFontBold),
        boolean(B, u"desktop", u"EditorFontItalic", &G::EditorFontItalic),
        text(B, u"desktop", u"GlobalFontName", &G::GlobalFontName),
        integer(B, u"desktop", u"GlobalFontSize", &G::GlobalFontSize),
        integer(B, u"desktop", u"GlobalFontCharset", &G::GlobalFontCharset),
        integer(B, u"desktop", u"GlobalFontColor", &G::GlobalFontColor),
        boolean(B, u"desktop", u"GlobalFontBold", &G::GlobalFontBold),
        boolean(B, u"desktop", u"GlobalFontItalic", &G::GlobalFontItalic),
        boolean(B, u"desktop", u"GlobalFontUnderline", &G::GlobalFontUnderline),
        boolean(B, u"desktop", u"GlobalFontStrikeout", &G::GlobalFontStrikeout),
        text(B, u"desktop", u"ModelFontName", &G::ModelFontName),
        integer(B, u"desktop", u"ModelFontSize", &G::ModelFontSize),
        integer(B, u"desktop", u"ModelFontCharset", &G::ModelFontCharset),
        boolean(B, u"desktop", u"ModelFontBold", &G::ModelFontBold),
        boolean(B, u"desktop", u"ModelFontItalic", &G::ModelFontItalic),

        // User part
        text(U, u"directory", u"bitmaps", &G::BitmapDir),
        spelled(boolean(U, u"directory", u"alterdeffiles", &G::AlterDefFiles), nullptr, u"AlterDefFiles"),
        boolean(U, u"directory", u"SaveAlterTemplates", &G::SaveAlterTemplates),
        text(U, u"directory", u"XmlHeader", &G::XmlHeader),
        boolean(U, u"directory", u"LockFiles", &G::LockFiles),
        boolean(U, u"directory", u"backup", &G::Backup),
        text(U, u"directory", u"extedit", &G::ExtEdit),
        integer(U, u"Databases", u"DefaultDatabaseId", &G::DefaultDatabaseId),
        boolean(U, u"desktop", u"tracking", &G::Tracking),
        boolean(U, u"desktop", u"delphistyle", &G::DelphiStyle),
        boolean(U, u"desktop", u"pagevisible", &G::PageVisible),
        text(U, u"desktop", u"CustomColors", &G::CustomColors),
        boolean(U, u"desktop", u"OneInstance", &G::OneInstance),
        integer(U, u"desktop", u"MaxRecentMenu", &G::MaxRecentMenu),
        boolean(U, u"desktop", u"TipOfTheDay", &G::TipOfTheDay),
        boolean(U, u"desktop", u"DFDDefaultMinispec", &G::DFDDefaultMinispec),
        integer(U, u"desktop", u"edit", &G::EditorKind),
        boolean(U, u"desktop", u"savedesktop", &G::SaveDesktop),
        spelled(integer(U, u"desktop", u"synchronAtr", &G::SynchronAtr), nullptr, u"SynchronAtr"),
        integer(U, u"desktop", u"defaultcolor", &G::DefaultColor),
        integer(U, u"desktop", u"ColorIndependentEntity", &G::ColorIndependentEntity),
        integer(U, u"desktop", u"ColorDependentEntity", &G::ColorDependentEntity),
        integer(U, u"desktop", u"ColorPrimaryKey", &G::ColorPrimaryKey),
        integer(U, u"desktop", u"ColorForeignKey", &G::ColorForeignKey),
        integer(U, u"desktop", u"ColorPrimaryForeignKey", &G::ColorPrimaryForeignKey),
        integer(U, u"desktop", u"ColorMandatoryAttr", &G::ColorMandatoryAttr),
        integer(U, u"desktop", u"ColorOptionalAttr", &G::ColorOptionalAttr),
        integer(U, u"desktop", u"ColorIdentifyingRelation", &G::ColorIdentifyingRelation),
        integer(U, u"desktop", u"ColorNonIdentifyingRelation", &G::ColorNonIdentifyingRelation),
        boolean(U, u"desktop", u"ShowHint", &G::ShowHint),
        integer(U, u"desktop", u"dScroll", &G::DScroll),
        boolean(U, u"desktop", u"GalleryVisible", &G::GalleryVisible),
        boolean(U, u"desktop", u"ConfirmAutoLayout", &G::ConfirmAutoLayout),
        readOnly(boolean(U, u"desktop", u"ExpertsOnly", &G::ExpertsOnly)),
        integer(U, u"DefaultValues", u"Zoom", &G::Zoom),
        integer(U, u"DefaultValues", u"DisplayLevel", &G::DisplayLevel),
        boolean(U, u"DefaultValues", u"DisplayGrid", &G::DisplayGrid),
        boolean(U, u"DefaultValues", u"SnapToGrid", &G::SnapToGrid),
        integer(U, u"DefaultValues", u"GridSizeX", &G::GridSizeX),
        integer(U, u"DefaultValues", u"GridSizeY", &G::GridSizeY),
        boolean(U, u"DefaultValues", u"Shadow", &G::Shadow),
        boolean(U, u"DefaultValues", u"FullRoleName", &G::FullRoleName),
        boolean(U, u"DefaultValues", u"AlignInColumns", &G::AlignInColumns),
        boolean(U, u"DefaultValues", u"PhysicalView", &G::PhysicalView),
        boolean(U, u"DefaultValues", u"DisplayIndexes", &G::DisplayIndexes),
        boolean(U, u"DefaultValues", u"DisplayRelationshipNames", &G::DisplayRelationshipNames),
        boolean(U, u"DefaultValues", u"AttrSyntaxHighlighting", &G::AttrSyntaxHighlighting),
        boolean(U, u"DefaultValues", u"DisplayUserType", &G::DisplayUserType),
        boolean(U, u"DefaultValues", u"StraightRelationshipLines", &G::StraightRelationshipLines),
        boolean(U, u"DefaultValues", u"DefaultDisplayPkIndicator", &G::DefaultDisplayPkIndicator),
        boolean(U, u"DefaultValues", u"DefaultDisplayFkIndicator", &G::DefaultDisplayFkIndicator),
        boolean(U, u"printer", u"printcolor", &G::PrintColor),
        boolean(U, u"printer", u"save", &G::PrinterSave),
        spelled(boolean(U, u"scripting", u"StartEventEnabled", &G::StartEventEnabled), u"Scripting", nullptr),
        integer(U, u"SyntaxHighlight", u"ColorComment", &G::ColorComment),
        integer(U, u"SyntaxHighlight", u"ColorString", &G::ColorString),
        integer(U, u"SyntaxHighlight", u"ColorDefault", &G::ColorDefault),
        spelled(integer(U, u"SyntaxHighlight", u"ColorKeyword", &G::ColorKeyword), nullptr, u"ColorKeyWord"),
        text(U, u"NameRules", u"EntityNameRule", &G::EntityNameRule),
    };
    return table;
}

// The field keeps its value (the default, or the machine value of a "both"
// setting) when the part has none.
void readSetting(TGlobal &g, const TSettingsKey &key, const Setting &s)
{
    // Reading uses the plain section and name; writeSection and writeName belong to saving and
    // deleting.
    const QString section = QString::fromUtf16(s.section);
    const QString name = QString::fromUtf16(s.name);
    // Passing the field's present value as the fallback lets the two loading passes stack.
    // GlobalFontSize starts at 8, becomes 10 when the machine part says 10, and stays 10 in the
    // user pass unless the user part has its own value.
    if (s.text)
        g.*(s.text) = key.ReadString(section, name, g.*(s.text));
    else if (s.integer)
        g.*(s.integer) = key.ReadInteger(section, name, g.*(s.integer));
    else
        g.*(s.boolean) = key.ReadBool(section, name, g.*(s.boolean));
}

// The value is not compared with its default, so untouched settings are written as well. Success
// is not reported here; SaveSettings learns it from Flush afterwards.
void writeSetting(const TGlobal &g, TSettingsKey &key, const Setting &s)
{
    if (s.text)
        key.WriteString(s.writeSection(), s.writeName(), g.*(s.text));
    else if (s.integer)
        key.WriteInteger(s.writeSection(), s.writeName(), g.*(s.integer));
    else
        key.WriteBool(s.writeSection(), s.writeName(), g.*(s.boolean));
}

// TGlobal::OpenConfigKey spells the same name itself for the printer setup. The two must change
// together, or the settings and the printer choice would end up under different keys.
const QString kConfigKey = QStringLiteral("config");

} // namespace

void TGlobal::LoadSettings()
{
    {
        // The block ends this key's life before the user part is opened.
        const TSettingsKey machine(TSettingsKey::Machine, kConfigKey);
        for (const Setting &s : vocabulary()) {
            // A user-only value placed in the machine part is ignored: an "edit" entry there
            // leaves EditorKind at its initial 0 unless the user part sets it.
            if (s.part != Part::User)
                readSetting(*this, machine, s);
        }
    }
    // The user part overrides the machine value of every "both" setting, and
    // of a machine setting that had to be saved here because the machine
    // part could not be written.
    const TSettingsKey user(TSettingsKey::User, kConfigKey);
    // This pass has to come second, since the last part that has a value wins. Run first, it would
    // let the machine value replace the user's choice.
    for (const Setting &s : vocabulary())
        readSetting(*this, user, s);
    // Done after both passes because either may change the save type. A stored type 0 with asking
    // switched off loads as asking switched on; with type 1 the stored answer stands.
    if (VcsSaveType == 0)
        VcsAskSaveType = true;
}

// Works in three steps: user and "both" rows go to the user part, machine rows go to the machine
// part if asked for, and those machine rows are then copied to or removed from the user part. With
// machineToo false, machine fields changed in memory are not stored.
bool TGlobal::SaveSettings(bool machineToo)
{
    TSettingsKey user(TSettingsKey::User, kConfigKey);
    // Tested before anything is written, so a refusal here leaves both parts as they were.
    if (!user.IsWritable()) {
        ShowErrorMessage(QStringLiteral("Nemáte práva pro zápis do registrů \r\nHKEY_CURRENT_USER"));
        return false;
    }
    for (const Setting &s : vocabulary()) {
        // A "both" value gets a user copy even when it only came from the machine part. If the
        // machine font size 10 is loaded and saved, a later machine value of 12 no longer reaches
        // this user, who keeps 10.
        if (s.written && s.part != Part::Machine)
            writeSetting(*this, user, s);
    }
    if (machineToo) {
        // Stays false when the machine part refuses writing and also when its Flush fails; either
        // way the values go to the user part below. It is declared outside the block because it is
        // needed after the machine key is gone.
        bool machineSaved = false;
        {
            TSettingsKey machine(TSettingsKey::Machine, kConfigKey);
            if (machine.IsWritable()) {
                for (const Setting &s : vocabulary()) {
                    // "Both" rows are left out, so the machine-wide default of such a setting does
                    // not change here even with machineToo.
                    if (s.written && s.part == Part::Machine)
                        writeSetting(*this, machine, s);
                }
                // The result of Flush counts, not IsWritable alone: if the write failed but were
                // taken as done, the loop below would delete the user copies and the new values
                // would be lost.
                machineSaved = machine.Flush();
            }
        }
        for (const Setting &s : vocabulary()) {
            // InstallPath is a machine row but read-only, so a user copy of it is neither
            // rewritten nor deleted.
            if (!s.written || s.part != Part::Machine)
                continue;
            // An ordinary user cannot write the machine part: the values go
            // to the user part, which overrides it.  Once the machine part
            // holds them, a user copy would hide later machine-wide changes.
            if (machineSaved)
                user.DeleteValue(s.writeSection(), s.writeName());
            else
                writeSetting(*this, user, s);
        }
    }
    // One flush at the end covers the user values together with the copies or deletions made
    // above. The machine part may already hold its new values by now, so false does not mean that
    // nothing was stored.
    if (!user.Flush()) {
        ShowErrorMessage(QStringLiteral("Nemáte práva pro zápis do registrů \r\nHKEY_CURRENT_USER"));
        return false;
    }
    return true;
}

// Runs in the TGlobal constructor, after Extended is created, which it needs, and before
// LoadSettings. It fills Extended only.
void TGlobal::LoadConfigIni()
{
    const QString path = GetExeDirectory() + QStringLiteral("Config.ini");
    // Without the file the initial values stay, such as 50 for GridCellSize and the splash
    // switched on.
    if (!QFileInfo(path).isFile())
        return;
    const TSettingsKey ini = TSettingsKey::openFile(path);
    TGlobalExtended &x = *Extended;
    // Kept in kilobytes as read; GetMemoryStreamSize converts it, so 64 here gives 65536 bytes.
    x.MemoryStreamSize = ini.ReadInteger(QStringLiteral("system"), QStringLiteral("MemoryStreamSize"), x.MemoryStreamSize);
    const QString editors = QStringLiteral("editors");
    x.IntellisenseEntityEditDisabled =
        ini.ReadBool(editors, QStringLiteral("IntellisenseEntityEditDisabled"), x.IntellisenseEntityEditDisabled);
    x.IntellisenseAttributeEditDisabled =
        ini.ReadBool(editors, QStringLiteral("IntellisenseAttributeEditDisabled"), x.IntellisenseAttributeEditDisabled);
    x.IntellisenseAlterKeyEditDisabled =
        ini.ReadBool(editors, QStringLiteral("IntellisenseAlterKeyEditDisabled"), x.IntellisenseAlterKeyEditDisabled);
    x.IntellisenseDictTypeEditDisabled =
        ini.ReadBool(editors, QStringLiteral("IntellisenseDictTypeEditDisabled"), x.IntellisenseDictTypeEditDisabled);
    x.GridCellSize = ini.ReadInteger(QStringLiteral("autolayout"), QStringLiteral("gridcellsize"), x.GridCellSize);
    // IsSplashEnabled reads the same entry separately, so section, name and default have to agree
    // in both places.
    x.Splash = ini.ReadBool(QStringLiteral("System"), QStringLiteral("Splash"), x.Splash);
}

// Opens the file anew on each call and keeps nothing. It finds the same file as LoadConfigIni
// because GetExeDirectory returns ProgramDataDirectory().
bool IsSplashEnabled()
{
    const QString path = ProgramDataDirectory() + QStringLiteral("Config.ini");
    // A missing file and a missing entry both give true, matching the initial value of
    // TGlobalExtended::Splash.
    if (!QFileInfo(path).isFile())
        return true;
    return TSettingsKey::openFile(path).ReadBool(QStringLiteral("System"), QStringLiteral("Splash"), true);
}
