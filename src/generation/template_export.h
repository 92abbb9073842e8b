#pragma once
// The template export file (".te2"): templates and user-variable editors
// travelling between installations, optionally as a package.
//
// The file is XML in windows-1250, lines ended by CR LF, the settings'
// XML header first, then the element EXPORT:
//   PACKAGE         a package export: GUID, ISPACKAGE, NAME, COMPANY, AUTHOR, VERSION
//   DESCRIPTION     the note, when it is not blank
//   MODELTEMPLATES  not a package: the marked model templates of level 4
//   MODELEDITORS    not a package: the marked user editors of the model
//   SYSTEMTEMPLATES expert mode: the marked templates of the system sets
//   USERTEMPLATES   the marked templates of the user sets
//   SYSTEMEDITORS   expert mode: the marked editors of the system sets
//   USEREDITORS     the marked editors of the user sets
// A template-set block is SERVERS with one SERVER (DATABASEID, TEMPLATES)
// per definition that has marked templates and one SYSTEM (TEMPLATES) for
// the marked shared ones; an editor-set block has SERVER elements holding
// DATABASEID and the USEREDIT elements directly.  Files of older versions
// hold TEMPLATES and EDITORS with MODEL, SERVERUSER, SERVER, SYSTEMUSER and
// SYSTEM, and PROPERTIES with the file's database ID; the reader takes
// every form.
//
// The marks are the objects' ExportMark fields: the export writes exactly
// the marked objects, and the reader marks every object it makes.

#include "model/struct_templates.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

class TCustomList_Sady;
class TModel;
class tlist_sady;

using TTemplatePtrs = std::vector<std::unique_ptr<TTemplate>>;
using TUserEditPtrs = std::vector<std::unique_ptr<TUserEdit>>;

// What "Šablony pro model uložit jako" chooses for a package export (the
// level the model templates are meant for on the other side).
enum TModelTemplatesAs : int {
    mtaSystemUser = 0,    // "Systémové uživatelské šablony"
    mtaUserDatabase = 1,  // "Uživatelské šablony pro databázi"
    mtaDatabase = 2,      // "Šablony pro databázi" (expert mode)
    mtaSystem = 3,        // "Systémové šablony" (expert mode)
};

struct TTemplateExportOptions
{
    bool Expert = false;
    bool Package = false;
    QUuid PackageGuid;  // null: a new one is made
    QString PackageName, Company, Author, Version;
    QString Note;
    int ModelTemplatesAs = mtaSystemUser;
    QString XmlHeader = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>");
};

// Where the export takes the marked objects from; a missing list gives
// nothing.
struct TTemplateExportSources
{
    TModel *Model = nullptr;
    tlist_sady *SystemSets = nullptr;
    TCustomList_Sady *UserSets = nullptr;
};

// Appends the element EXPORT, one element per line as listed above.  The
// GUID written for a package export is returned through packageGuid.
void WriteTemplateExport(QStringList &lines, const TTemplateExportSources &sources,
                         const TTemplateExportOptions &options, QUuid *packageGuid = nullptr);
// The whole file: header, EXPORT, CR LF after every line, windows-1250,
// written through a temporary file.  EBrindleError when it cannot be
// written; the old file then stays as it was.
void WriteTemplateExportFile(const QString &fileName, const TTemplateExportSources &sources,
                             const TTemplateExportOptions &options, QUuid *packageGuid = nullptr);

// Marks exactly the members of the package (PACKAGEGUID equal to its GUID)
// among the model's templates and user editors, the user sets' templates
// and, in expert mode, the system sets' templates; unmarks all others there.
void MarkPackageMembers(const QUuid &package, const TTemplateExportSources &sources, bool expert);
// Every mark of those lists set or cleared, or each inverted.
void SetExportMarks(const TTemplateExportSources &sources, bool expert, bool marked);

// One SERVER of a set block as read: templates or editors of one
// definition ID.
class TTmpSada
{
public:
    enum Kinds { kTemplates = 0, kEditors = 1 };
    int Kind = kTemplates;
    qint32 DatabaseId = 0;
    TTemplatePtrs Templates;
    TUserEditPtrs Editors;
};
using TListTmpSady = std::vector<std::unique_ptr<TTmpSada>>;

// A read export file: what the import dialog offers.
class TTemplateExportFile
{
public:
    // Header.
    QUuid PackageGuid;
    bool IsPackage = false;
    QString PackageName, Company, Author, Version;
    QString Description;
    qint32 DatabaseId = 0;  // the older PROPERTIES/ID; 0 none
    QString FileName;       // without its folder
    bool OldForm = false;   // TEMPLATES/EDITORS came after the newer sections

    // Source level 4 (older TEMPLATES/MODEL, and MODELTEMPLATES).
    TTemplatePtrs ModelTemplates;
    // Source level 3 (older TEMPLATES/SERVERUSER).
    TTemplatePtrs UserDbTemplates;
    // Source level 1 (older SYSTEMUSER; the SYSTEM part of USERTEMPLATES,
    // and of SYSTEMTEMPLATES without expert mode).
    TTemplatePtrs SystemUserTemplates;
    // Source level 2 (older TEMPLATES/SERVER, expert mode only).
    TTemplatePtrs DbTemplates;
    // Source level 0 (older TEMPLATES/SYSTEM in expert mode; the SYSTEM
    // part of SYSTEMTEMPLATES in expert mode).
    TTemplatePtrs SystemTemplates;
    // Older EDITORS/MODEL and MODELEDITORS (owner 0), EDITORS/SERVERUSER
    // (owner 1).
    TUserEditPtrs ModelEditors;
    TUserEditPtrs UserDbEditors;
    // The SERVER entries: of SYSTEMTEMPLATES and SYSTEMEDITORS in expert
    // mode, and of the other sections.
    TListTmpSady SystemSets;
    TListTmpSady UserSets;

    // Reads the file in place of what this holds.  Every value is read and
    // checked before anything here changes: a file that cannot be read, does
    // not parse, has no EXPORT element or holds a bad value raises
    // EBrindleError naming the file and the fault, and this stays as it was.
    void Read(const QString &fileName, bool expert, TModel *model);
    // The same from the text of a file (tests, and Read).
    void ReadText(const QString &text, const QString &fileName, bool expert, TModel *model);
    void Clear();
    bool IsEmpty() const;

    // Every template and editor read, in the order the import takes them.
    std::vector<TTemplate *> AllTemplates() const;
    std::vector<TUserEdit *> AllEditors() const;
};
