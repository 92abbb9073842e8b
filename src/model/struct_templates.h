#pragma once
// The objects behind code generation and user extensions: templates and
// scripts (TTemplate), packages of them (TPackage), user editors of user
// variables (TUserEdit), the named defaults and checks of older models
// (TDefaultDict, TCheckDict), and the variables a script template defines
// for its run (TTemplateVariable, TTemplateVariableList).

#include "model/datetime.h"
#include "model/struct.h"
#include "model/variant.h"

#include <QStringList>
#include <QUuid>
#include <array>
#include <memory>
#include <vector>

class TXmlElement;

// Template levels.
enum TTemplateLevel : quint8 {
    tlSystem = 0,
    tlUserGlobal = 1,
    tlDatabase = 2,
    tlUserDatabase = 3,
    tlModel = 4,
    tlEntity = 5,
    tlAll = 6,  // asks for every level
};

// Template categories: the entries of ScriptCategoryCaptions, stored in
// CATEGORY; 6 marks the reverse-engineering templates.
inline constexpr int TemplateCategoryCount = 11;

class TTemplate : public TBase2
{
public:
    explicit TTemplate(IModelOwner *model);
    QString ClassName() const override { return QStringLiteral("TTemplate"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    QUuid PackageGuid;  // all zero: no package
    QString Caption;
    QStringList Value;  // the template text or script source
    bool Enabled = true;
    quint8 Level = tlSystem;
    qint32 Language = 0;  // 0 the template language, else a script language
    QString LanguageWin = QStringLiteral("---");  // locale code; "---" any
    qint32 Category = 0;
    qint32 IdParent = 0;  // the entity of an entity template
    bool MainScript = false;
    quint8 EventScriptType = 0;  // 0 none, 1 "OnAppStart", 2 "OnHTMLTemplateLoad"
    QString Description;
    QString Author;
    QString Company;
    QString Version;
    TDateTime Created = 0;   // now at construction
    TDateTime Modified = 0;  // now at construction
    // The template editor's text-view positions: copied, never stored.
    std::array<qint32, 3> EditorPositions{};
    // Selection for a template export: neither copied nor stored.
    bool ExportMark = false;
    // The absolute path of the model file this template was read from:
    // copied with the template (a template pasted into another model stays
    // as trusted as the file it came from), never stored.  Empty: the
    // user's own work of this run, or a template of a definition file.
    QString Origin;
    // The template export file this template was imported from (its file
    // name; a package's templates also name their package): a template
    // that came from outside runs its script only after the user agreed
    // for that package or file.  XML only, written when not empty; the
    // export files leave it out.
    QString ImportedFrom;

    bool HasPackage() const { return !PackageGuid.isNull(); }

    // The older record: ID and Name without tags, then the text lines.
    void WriteBinaryLegacy(TLargeMemoryStream &stream) const override;
    void ReadBinaryLegacy(TLargeMemoryStream &stream) override;
    // Also the older one-byte language (1004).
    void ReadSstField(TLargeMemoryStream &stream, quint16 tag) override;

private:
    friend struct TTemplateCodec;
    bool m_languageWinRead = false;  // a LANGUAGEWIN came in this record already
};

// A named package of templates and user editors; the base GUID is its
// identity, which templates and user editors name as PACKAGEGUID.
class TPackage : public TBase2
{
public:
    explicit TPackage(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TPackage"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    bool Enabled = false;
    QString Company;
    QString Author;
    QString Version;
    QString FileName;
    QString Description;
    qint32 DatabaseId = 0;
    // Made by the import of a package export file: its templates came from
    // outside and run their scripts only after the user agreed.  XML only,
    // written when set.
    bool Imported = false;
};

// User-editor types and levels.
enum TUserEditType : quint8 { ueText = 0, ueBoolean = 1, ueEnum = 2 };
enum TUserEditLevel : quint8 {
    ulModel = 0,
    ulGenerator = 1,
    ulEntity = 2,
    ulAttribute = 3,
    ulIndex = 4,
    ulRelation = 5,
    ulDictType = 6,
    ulAlterKey = 7,
    ulToDo = 8,
};

// The editor of one user variable (the base Name) for objects of one level.
// The base Ord is its position.
class TUserEdit : public TBase2
{
public:
    explicit TUserEdit(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TUserEdit"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    QUuid PackageGuid;
    quint8 Type = ueText;
    quint8 Level = ulModel;
    QString Caption;
    qint32 Length = 0;  // width of the value's control; 0 or less: default
    QString Default;
    QString Items;  // the choices of an enumeration as one comma text
    bool Enabled = true;
    quint8 Owner = 0;         // 0 the model's list, 1 the user's template set; copied, not stored
    bool ExportMark = false;  // neither copied nor stored

    bool HasPackage() const { return !PackageGuid.isNull(); }
    // DEFAULT, trimmed, is neither "0" nor blank.
    bool IsDefaultTrue() const;
    // The bit of this editor's level in a level set.
    quint32 LevelBit() const { return Level < 32 ? 1u << Level : 0u; }

    // Its own element lines: "<USEREDIT>", the fields, "</USEREDIT>".
    void WriteXmlFields(QStringList &lines) override;

private:
    friend struct TTemplateCodec;
    bool m_captionRead = false;  // a CAPTION came in this record already
};

// Named default texts and named check texts of older models: three texts,
// the first of them the display name.
class TNamedDict : public TBase2
{
public:
    using TBase2::TBase2;
    QString Text1, Text2, Text3;
    QString GetDisplayName() const override { return Text1; }
};

class TDefaultDict : public TNamedDict
{
public:
    using TNamedDict::TNamedDict;
    QString ClassName() const override { return QStringLiteral("TDefaultDict"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }
};

class TCheckDict : public TNamedDict
{
public:
    using TNamedDict::TNamedDict;
    QString ClassName() const override { return QStringLiteral("TCheckDict"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }
};

// A variable a script template defines for its run.
struct TTemplateVariable
{
    enum Types : quint8 { tvText = 0, tvBoolean = 1, tvInteger = 2, tvDate = 3, tvList = 4 };
    struct Choice
    {
        QString Text;
        qint32 Value = 0;
    };

    QString Name;
    QString Caption;
    quint8 Type = tvText;
    TVariant Value;
    std::vector<Choice> Items;
};

class TTemplateVariableList
{
public:
    TTemplateVariable *AddVariable(const QString &name, const QString &caption, quint8 type);
    // Names trimmed and without letter case; -1 when none.
    int IndexOfName(const QString &name) const;
    TTemplateVariable *FindByName(const QString &name) const;
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    TTemplateVariable *Item(int index) const;

private:
    std::vector<std::unique_ptr<TTemplateVariable>> m_items;
};
