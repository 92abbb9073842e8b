#pragma once
// TGlobal: the one application-settings object of a run.
//
// The main window creates it early in its own creation (CreateGlobalSettings)
// and the program's main block frees it after the event loop
// (FreeGlobalSettings).  Nearly every part of the program reads and writes
// its fields directly: plain fields, no accessors, no change notification.
// The settings come from the machine part, then the user part of the
// settings files (TSettingsKey); "Config.ini" and "ScriptList.ini" come from
// the program's data folder.

#include "document/IDefinitionStore.h"
#include "document/clipboard.h"
#include "document/gallery.h"
#include "printersetup.h"
#include "model/tools.h"  // ParseVersionNumber

#include <QString>
#include <memory>

class TSettingsKey;
class THistoryStringList;
class TListScriptLang;
class TModel;

// Colours are 0x00BBGGRR values, as the stored settings hold them.
using TColor = qint32;

// The values of "Config.ini" (read only).
class TGlobalExtended
{
public:
    int MemoryStreamSize = 0; // kilobytes; 0: the stream's own default
    bool IntellisenseEntityEditDisabled = false;
    bool IntellisenseAttributeEditDisabled = false;
    bool IntellisenseAlterKeyEditDisabled = false;
    bool IntellisenseDictTypeEditDisabled = false;
    int GridCellSize = 50; // cell of the automatic layout
    bool Splash = true;

    // The initial capacity in bytes of the model loader's and saver's memory
    // stream; 0 leaves the stream's default.
    qint64 GetMemoryStreamSize() const { return qint64(MemoryStreamSize) * 1024; }
};

// The services the settings object works with; tests hand in fakes.
struct TGlobalServices
{
    std::unique_ptr<IPrinterAccess> printer;       // none: no printer installed
    std::unique_ptr<IDefinitionStore> definitions; // none: start without definitions
};

class TGlobal
{
public:
    explicit TGlobal(TGlobalServices services = {});
    ~TGlobal();
    TGlobal(const TGlobal &) = delete;
    TGlobal &operator=(const TGlobal &) = delete;

    void LoadSettings();
    // Writes the user part; with `machineToo` also the machine part (the
    // settings dialog's OK).  A machine part the user cannot write is saved
    // in the user part, which overrides it.  False when the user part could
    // not be written (the user has been told).
    bool SaveSettings(bool machineToo);
    void LoadConfigIni();

    // Raises what the definition store raises; CreateGlobalSettings turns
    // that into a failed start.
    void LoadDefinitionFiles();
    void LoadUserDefinitionFile(const QString &fileName);
    // Appends every "*.ta2" file of the folder, in the file system's order.
    void AddTemplateSetFiles(const QString &folder);
    // The system definitions file in force: the setting, else the shipped one.
    QString SystemDefinitionFile() const;
    // The user definitions file in force: the setting, else the per-user one.
    QString UserDefinitionFile() const;

    void LoadPrinterSetup();
    bool SavePrinterSetup();

    // The folder of the files the program ships ("Config.ini",
    // "ScriptList.ini", "Brindle.TS2", pictures, help), ending with "/".
    QString GetExeDirectory() const;
    QString GetScriptLanguageName(int id) const;
    // The entity name rule with "%d" appended when it has none.
    QString GetEntityNameRule() const;
    // The user's "config" key, read and write.
    std::unique_ptr<TSettingsKey> OpenConfigKey() const;

    IPrinterAccess *Printer() const { return m_services.printer.get(); }
    IDefinitionStore *Definitions() const { return m_services.definitions.get(); }

    // 1. "Config.ini"
    std::unique_ptr<TGlobalExtended> Extended;

    // 2. Folders and files [directory]
    QString ModelDir;           // files
    QString BitmapDir;          // bitmaps
    QString RtfDir;             // rtf
    QString DefinitionFile;     // filedef
    QString ScriptFile = QStringLiteral("script.sql"); // filescript
    QString GalleryFile = QStringLiteral("Brindle.DG2"); // filegaller
    QString HtmlFile;           // filehtml
    QString StylesDir;          // pathstyles
    QString UserDefinitionsFile; // filedefsalter

    // 3.
    bool AlterDefFiles = false; // also load the "*.ta2" files
    bool Backup = true;
    int EditorKind = 0; // [desktop] edit: 0 built-in, 1 external program, 2 the desktop's choice

    // 4. The system definitions (tlist_sady) and the user overrides with the
    //    conversion maps (TCustomList_Sady) are owned here once the model
    //    document provides them; until then IDefinitionStore reads the files.

    // 5.
    bool Tracking = true;
    bool DelphiStyle = true; // back to the pointer after placing an object
    bool PageVisible = true;
    bool PrintColor = false;
    bool PrinterSave = true; // remember the printer choice

    // 6.-8.
    int DefaultDatabaseId = 0; // 0 or -1: none
    bool GalleryVisible = true;
    int SynchronAtr = 1; // 0 full, 1 partial, 2 none
    QString ExtEdit;

    // 9. Colours
    TColor DefaultColor = 0xFFFFFF;
    TColor ColorIndependentEntity = 0xFFFFFF;
    TColor ColorDependentEntity = 0xFFFFFF;
    TColor ColorIdentifyingRelation = 0;
    TColor ColorNonIdentifyingRelation = 0;
    TColor ColorPrimaryKey = 255;
    TColor ColorPrimaryForeignKey = 0x8000;
    TColor ColorForeignKey = 0xFF0000;
    TColor ColorMandatoryAttr = 0;
    TColor ColorOptionalAttr = 0x808080;

    // 10. Display defaults of new models [DefaultValues]
    int Zoom = 100;
    int DisplayLevel = 3; // 0 entities, 1 primary keys, 2 all keys, 3 attributes
    bool DisplayGrid = false;
    bool SnapToGrid = false;
    int GridSizeX = 10;
    int GridSizeY = 10;
    bool Shadow = false;
    bool FullRoleName = false;
    bool AlignInColumns = true;
    bool PhysicalView = false;
    bool DisplayIndexes = false;
    bool DisplayRelationshipNames = true;
    bool AttrSyntaxHighlighting = true;
    bool DisplayUserType = true;
    bool StraightRelationshipLines = true;
    bool DefaultDisplayPkIndicator = true;
    bool DefaultDisplayFkIndicator = true;

    // 11. Referential-integrity defaults [integ]: 0 none, 1 set null,
    //     2 restrict, 3 cascade, 4 set default
    int ParentUpdate = 2;
    int ParentDelete = 2;
    int ChildInsert = 0;
    int ChildUpdate = 0;

    // 12.
    bool ConfirmDiscard = true; // no setting changes it
    bool ExpertsOnly = false;
    bool SaveAlterTemplates = false;
    bool DefinitionsFailed = false; // the system definitions could not be read
    bool LockFiles = false;
    bool SaveDesktop = false;

    // 13. Name rules
    QString EntityNameRule = QStringLiteral("Entity");
    QString RuleTableName = QStringLiteral("%entname%");
    QString RuleColName = QStringLiteral("%atrname%");
    QString RuleDictName = QStringLiteral("%dictname%");
    QString RulePkConstraintName = QStringLiteral("pk_%tablename%");

    // 14. Version manager
    int VcsSaveType = 0; // 0 current revision, 1 new revision
    bool VcsAskSaveType = true;

    // 15. Hints and syntax colours
    bool ShowHint = true;
    TColor ColorComment = 0x8000;
    TColor ColorString = 0xFF0000;
    TColor ColorDefault = 0;
    TColor ColorKeyword = 0;

    // 16. Editor font
    QString EditorFontName = QStringLiteral("courier");
    int EditorFontSize = 10;
    int EditorFontCharset = 1;
    bool EditorFontBold = false;
    bool EditorFontItalic = false;

    // 17. Interface font and default model font (the model font is always black)
    QString GlobalFontName = QStringLiteral("MS Sans Serif");
    int GlobalFontSize = 8;
    int GlobalFontCharset = 1;
    TColor GlobalFontColor = 0;
    bool GlobalFontBold = false;
    bool GlobalFontItalic = false;
    bool GlobalFontUnderline = false;
    bool GlobalFontStrikeout = false;
    QString ModelFontName = QStringLiteral("Arial");
    int ModelFontSize = 8;
    int ModelFontCharset = 1;
    bool ModelFontBold = false;
    bool ModelFontItalic = false;

    // 18.-20.
    bool DFDDefaultMinispec = true;
    bool ConfirmAutoLayout = true;
    QString DefaultLanguage; // three-letter code; "---" language-independent
    bool StartEventEnabled = false;
    int DScroll = 3;
    QString CustomColors;
    bool OneInstance = false;
    int MaxRecentMenu = 5;

    // 21.
    QString ProgramVersion;
    QString XmlHeader = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>");

    // 23. The model clipboard and the gallery.
    TSchranka Clipboard;
    TGalerie Gallery;
    // The gallery file: "filegaller"; a bare name lies in the per-user data
    // folder.
    QString GalleryPath() const;
    // The folder of the HTML report styles, ending with "/": the setting
    // when it names a folder that exists, else the user's own "styles"
    // folder when there is one, else the styles the program ships.
    QString HtmlStylesFolder() const;
    // Reads the gallery file; a missing one gives an empty gallery.  One that
    // cannot be read is reported and moved aside (".damaged") before
    // anything could overwrite it; when it cannot be moved, the gallery is
    // not written over it this run.
    void LoadGallery();
    // Writes the gallery when it changed; a failure is reported and the old
    // file stays.  True when the file holds the gallery.
    bool SaveGallery();
    bool GalleryWriteBlocked() const { return m_galleryWriteBlocked; }
    // Another gallery file: the gallery is saved to the old one, emptied
    // and read from the new one when that exists.  False, and no switch,
    // when the old file could not be written (the user was told).
    bool SwitchGalleryFile(const QString &newName);
    // Another user definitions file: the overrides are saved to the old
    // one (when named) and those of the new one read in their place.
    void ReloadUserDefinitions(const QString &oldFile, const QString &newFile);

    // 24. The main window's recent-files list (not owned).
    THistoryStringList *RecentFiles = nullptr;

    // 25. The list of open models (TListModels) comes with the model document.

    // 26. Script languages; the interface storage (TStorageInterface) and the
    //     plug-in menu manager (TMenuManager) come with the scripting subsystem.
    std::unique_ptr<TListScriptLang> ScriptLanguages;

    // 27.
    bool TipOfTheDay = true;
    QString InstallPath; // [directory] path; never written

    // 28., 32. Printer choice and page metrics
    std::unique_ptr<TPrinterSetup> PrinterSetup;
    std::unique_ptr<TPrinterParams> PrinterParams;

    // 29. Where the help pages are; the main window sets it.
    QString HelpFile;

    // 31. A to-do list window is open; editors keep their to-do button off.
    bool ToDoListOpen = false;

    // Values were changed without a save of the settings (the experts-only
    // dialog); the program's normal end saves them.
    bool SettingsUnsaved = false;

private:
    TGlobalServices m_services;
    bool m_galleryWriteBlocked = false;
};

// The global settings; CreateGlobalSettings must have run.
TGlobal &GlobalSettings();
// The global settings, or null before CreateGlobalSettings / after FreeGlobalSettings.
TGlobal *GlobalSettingsIfAny();

// Creates the one TGlobal and loads everything: settings, definition files,
// printer setup and page metrics.  A definition file that is missing or
// cannot be read is shown and marks the start as failed; a printer that
// cannot take its remembered setup is shown; neither stops the creation.
TGlobal &CreateGlobalSettings(TGlobalServices services = {});
void FreeGlobalSettings();


// The program's version text, written into the files it saves.
QString ProgramVersionText();

// The folder of the files the program ships, ending with "/": the
// environment variable BRINDLE_DATA_DIR when set, else share/brindle2 beside
// the executable's bin folder.
QString ProgramDataDirectory();
// "Splash" in section "System" of "Config.ini" (default on); read before
// the settings object exists.
bool IsSplashEnabled();

// The per-user folder of the files the program writes, ending with "/".
QString UserDataDirectory();

// The model of the active model window (never owned); the main window's
// state refresh keeps it current.
extern TModel *ActiveModel;
