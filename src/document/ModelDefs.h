#pragma once
// Target-database definitions and the user's overrides of them.
//
// A model is bound to one definition by its ID.  The definition gives the
// data types, the limits and forbidden characters of names, the capability
// switches (definition variables), the text-object types, the keywords and
// the templates.  The system definition file holds the definitions; extra
// "*.ta2" files may add more; the user file holds one override per
// definition, shared user templates, packages and the data-type conversion
// maps.  All three are XML in windows-1250 with the root element "SERVERS".
//
// Template levels held here: 0 the system file's shared templates, 1 the
// user file's shared templates, 2 a definition's templates, 3 an override's.

#include "document/conversionmaps.h"
#include "model/lists_typed.h"
#include "model/struct.h"

#include <QString>
#include <QStringList>

class TEntity;
class TTemplate;
class TXmlElement;

// The first line of a definition written alone into its own file, unless
// the settings name another.
inline constexpr char DefaultXmlHeader[] = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>";

// An owning list of templates: element "TEMPLATES", items "TEMPLATE".
class TTemplateList : public TTypedList<TTemplate>
{
public:
    using TTypedList::TTypedList;
    QString ClassName() const override { return QStringLiteral("TTemplateList"); }
    QString GetXmlTag() const override { return QStringLiteral("TEMPLATES"); }
    TBase *NewItem(IModelOwner *model) const override;
    // A new template with the next ID, named "Sablona<ID>", added.
    TBase *AddNew() override;

    TTemplate *GetTemplate(int index) const;
    // The first enabled template of the name (trimmed, without letter case).
    TTemplate *FindEnabledByName(const QString &name) const;
    // The first enabled script template (LANGUAGE not 0) of the name that is
    // not bound to another object than objectId (level 5 only), whose
    // CATEGORY is in the set when the set is not empty (bit n: category n,
    // 0..15), and whose LANGUAGEWIN equals the language code.
    TTemplate *FindTemplate(const QString &name, const QString &languageCode, qint32 objectId,
                            quint16 categories) const;
    // The first enabled template of exactly that level, name and language code.
    TTemplate *FindByLevel(const QString &name, int level, const QString &languageCode) const;
    int CountInCategory(qint32 category) const;
    int CountSelected() const;
    void SetLevel(quint8 level);

    // Appends a template for every "TEMPLATE" child.
    void ReadXmlItems(const TXmlElement &element) override;
};

// What a definition and an override have in common: element "SERVER" with
// the templates, the variables and the user editors.
class TModelDefAbs : public TBase2
{
public:
    explicit TModelDefAbs(IModelOwner *model = nullptr);
    ~TModelDefAbs() override;
    QString ClassName() const override { return QStringLiteral("TModelDefAbs"); }
    QString GetXmlTag() const override { return QStringLiteral("SERVER"); }

    QString SourceFile;          // the extra file the definition came from
    bool FromExtraFile = false;  // appended from an extra file
    TTemplateList Templates;
    TListVars Variables;  // "name value" lines
    TList_UserEdit UserEdits;

    // The base fields, the variable lines and the source file; not the
    // templates, user editors or the from-extra-file flag.
    void Assign(const TBase &source) override;
    void WriteXmlFields(QStringList &lines) override;
    void ReadXmlFields(const TXmlElement &element) override;

    // Parses the variable lines when not yet parsed.
    void RefreshVariables();
    // The definition variables, by name trimmed and without letter case.
    bool HasVariable(const QString &name);
    bool TryGetBoolean(const QString &name, bool &value);
    bool TryGetInteger(const QString &name, qint32 &value);
    bool TryGetString(const QString &name, QString &value);
    bool GetBoolean(const QString &name);   // false when absent
    QString GetString(const QString &name); // empty when absent

    void SetTemplateLevel(quint8 level);
    // The definition alone: the header line, "<SERVERS>", its element,
    // "</SERVERS>", in windows-1250.  EFileError or EEncodingError on failure;
    // the file is then left as it was.
    void SaveToOwnFile(const QString &fileName, const QString &xmlHeader = QString::fromLatin1(DefaultXmlHeader));
};

// One target-database definition.
class TModelDef : public TModelDefAbs
{
public:
    explicit TModelDef(IModelOwner *model = nullptr);
    ~TModelDef() override;
    QString ClassName() const override { return QStringLiteral("TModelDef"); }

    quint16 MaxLengthTableName = 0;  // 0: no limit
    quint16 MaxLengthColName = 0;
    quint16 MaxLengthIndexName = 0;
    QString DefaultChar;  // at most one character
    QString InvalidCharacters;
    TList_typ DataTypes;
    qint32 DefaultTypeId = 0;
    QString DelimCharactersParser;
    QString DelimCharactersScript;
    QString DefaultForeignKeyName;
    bool Disabled = false;
    QStringList Keywords;
    QString Description;
    TList_TextObjectTypes TextObjectTypes;

    // The definition's own settings and how each is stored and copied; the
    // base fields and the lists are the classes' own.
    static const TClassLayout &SettingsLayout();
    // Everything but the data types and DefaultForeignKeyName; the
    // text-object types as new copies.
    void Assign(const TBase &source) override;
    void WriteXmlFields(QStringList &lines) override;
    void ReadXmlFields(const TXmlElement &element) override;
    // A definition of ID 5000 or above whose default type is none of its
    // types takes the first type.
    void AfterLoad() override;

    // ---- names.  The result has no character of InvalidCharacters or blank
    // at its ends, every inner run of them is one DefaultChar, and it is cut
    // to the limit (a limit of 0 cuts nothing).
    QString MakeValidTableName(const QString &name) const;
    QString MakeValidColumnName(const QString &name) const;
    QString MakeValidIndexName(const QString &name) const;
    QString MakeValidConstraintName(const QString &name) const;
    // The same with the limit GetConstraintLength gave, for callers that
    // name many constraints in one go.
    QString MakeValidConstraintName(const QString &name, int constraintLength) const;
    QString MakeValidDictTypeName(const QString &name) const;
    QString MakeValidAlterKeyName(const QString &name) const;
    // The variable "ConstraintLength" when there is one, else MaxLengthColName.
    int GetConstraintLength() const;

    // ---- checks: false with the message when a character of the trimmed
    // name is forbidden; true with an empty message otherwise.
    bool CheckTableName(const QString &name, QString &message) const;
    bool CheckAttributeName(const QString &name, QString &message) const;
    bool CheckUserName(const QString &name, QString &message) const;
    bool CheckIndexName(const QString &name, QString &message) const;
    bool CheckUniqueName(const QString &name, QString &message) const;
    // CheckUserName; a failure is shown in the error box.
    bool ValidateUserName(const QString &name) const;
    bool ValidateRoleName(const QString &name) const;
    // True when no character of the trimmed name is forbidden.
    bool IsValidName(const QString &name) const;

    // ---- capability switches: the definition's own variable, false when absent.
    bool GetIndexDescendSupp() { return GetBoolean(QStringLiteral("lindexdescendsupp")); }
    bool GetAtrDefaultSupp() { return GetBoolean(QStringLiteral("lAtrDefaultSupp")); }
    bool GetAtrCheckSupp() { return GetBoolean(QStringLiteral("lAtrCheckSupp")); }
    bool GetAtrNotNullSupp() { return GetBoolean(QStringLiteral("lAtrNotNullSupp")); }
    bool GetDRISupp() { return GetBoolean(QStringLiteral("lDRISupp")); }
    bool GetIndexClusterSupp() { return GetBoolean(QStringLiteral("lIndexClusterSupp")); }
    bool GetIndexItDescendSupp() { return GetBoolean(QStringLiteral("lIndexItDescendSupp")); }
    bool GetIndexStandSupp() { return GetBoolean(QStringLiteral("lIndexStandSupp")); }
    bool GetIndexUniqueSupp() { return GetBoolean(QStringLiteral("lIndexUniqueSupp")); }
    // "lIndexCaseSensitive", or "lIndexCaseSensitiveSupp" when only that is set.
    bool GetIndexCaseSensitive();
    bool GetPkNotNull() { return GetBoolean(QStringLiteral("lPkNotNull")); }
    bool GetCardinalitySupp() { return GetBoolean(QStringLiteral("lCardinalitySupp")); }
    bool GetDriChildInsRestrict() { return GetBoolean(QStringLiteral("lDriChildInsRestrict")); }
    bool GetDriChildUpdRestrict() { return GetBoolean(QStringLiteral("lDriChildUpdRestrict")); }
    bool GetDriParDelCascade() { return GetBoolean(QStringLiteral("lDriParDelCascade")); }
    bool GetDriParDelRestrict() { return GetBoolean(QStringLiteral("lDriParDelRestrict")); }
    bool GetDriParDelSetDefault() { return GetBoolean(QStringLiteral("lDriParDelSetDefault")); }
    bool GetDriParDelSetNull() { return GetBoolean(QStringLiteral("lDriParDelSetNull")); }
    bool GetDriParUpdCascade() { return GetBoolean(QStringLiteral("lDriParUpdCascade")); }
    bool GetDriParUpdRestrict() { return GetBoolean(QStringLiteral("lDriParUpdRestrict")); }
    bool GetDriParUpdSetDefault() { return GetBoolean(QStringLiteral("lDriParUpdSetDefault")); }
    bool GetDriParUpdSetNull() { return GetBoolean(QStringLiteral("lDriParUpdSetNull")); }

private:
    QString makeValidName(const QString &name, int limit) const;
    bool checkName(const QString &name, QString &message, const QString &failure) const;
};

// What the SQL of the definition with the ID puts around a name.
QString SqlNameDelimiter(qint32 databaseId);

// A constraint's name as generation writes it and the ALTER script drops,
// adds and renames it: the name (its macros already expanded) made a valid
// constraint name of the definition, cut to constraintLength; empty for a
// blank one.  Every constraint name of both goes through it, so that a
// later script finds the constraint under the name the server holds.
// Without a definition the name as it stands.
QString ConstraintName(const QString &name, const TModelDef *definition, int constraintLength);

// The name of the entity's primary-key constraint as generation writes it
// and the ALTER script drops and adds it: its name macros expanded, made a
// valid constraint name of the definition (cut to constraintLength); empty
// where the model leaves the key for the server to name.  One function for
// both, so that a script finds the key generation made.  Without a
// definition the expanded name as it stands.
QString PkConstraintName(const TEntity &entity, const TModelDef *definition, int constraintLength);

// The user's override of one definition (same ID and Name).
class TCustomModelDef : public TModelDefAbs
{
public:
    enum DisabledStates : quint8 { dsAsDefinition = 0, dsDisabled = 1, dsEnabled = 2 };

    explicit TCustomModelDef(IModelOwner *model = nullptr);
    ~TCustomModelDef() override;
    QString ClassName() const override { return QStringLiteral("TCustomModelDef"); }

    bool Changed = false;       // run time only: edited since the user file was written
    qint32 DefaultTypeId = 0;   // 0: the definition's applies
    quint8 Disabled = dsAsDefinition;
    QStringList DefaultTrigger;
    QStringList DefaultStoredProcedure;
    QStringList DefaultView;

    // The override's own settings and how each is stored and copied.
    static const TClassLayout &SettingsLayout();
    // DefaultTypeId, Disabled and the three texts; not Changed.
    void Assign(const TBase &source) override;
    void WriteXmlFields(QStringList &lines) override;
    void ReadXmlFields(const TXmlElement &element) override;

    // The value Disabled takes when the user switches the definition on or off.
    void SetDefinitionEnabled(const TModelDef &definition, bool enabled);
};

// Enabled: the override says 2, or it says 0 (or there is none) and the
// definition itself is not disabled.
bool IsDefinitionEnabled(const TModelDef &definition, const TCustomModelDef *override);

// A list of definitions or overrides with the shared templates and packages
// of its file: element "SERVERS".
class tlist_sady_predek : public TTypedList<TModelDefAbs>
{
public:
    explicit tlist_sady_predek(IModelOwner *model = nullptr);
    ~tlist_sady_predek() override;
    QString ClassName() const override { return QStringLiteral("tlist_sady_predek"); }
    QString GetXmlTag() const override { return QStringLiteral("SERVERS"); }

    TTemplateList Templates;  // the shared templates of the file
    TList_Packages Packages;

    TModelDefAbs *GetDef(int index) const { return Item(index); }

    // Reads the file's definitions in place of the list's (the shared
    // templates and packages of the file are added to those held).  A file
    // that cannot be read, does not parse, has no "SERVERS" element or holds
    // a bad value raises EBrindleError and leaves the list as it was.
    void LoadFromFile(const QString &fileName);
    // Appends every "SERVER" of the file, marked as coming from that file;
    // nothing else of the file is taken.  A damaged file adds nothing.
    void AppendFromFile(const QString &fileName);
    void RefreshVariables();
    // The whole list in windows-1250 through a temporary file: a failure
    // raises and leaves the old file as it was.
    void SaveToFile(const QString &fileName);
    // The items, the shared templates and the packages.
    virtual void ClearAll();

    // Reads the children of a "SERVERS" element.
    void ReadXmlItems(const TXmlElement &element) override;

protected:
    // One child of "SERVERS" other than "SERVER".
    virtual void ReadListChild(const TXmlElement &child);
    void ReadSystem(const TXmlElement &system);
    void WriteSharedParts(QStringList &lines);
    // An empty list of the same class, to try a file on.
    virtual tlist_sady_predek *CreateScratch() const = 0;
};

// The definitions, with the template-set version.
class tlist_sady : public TTypedList<TModelDef, tlist_sady_predek>
{
public:
    using TTypedList::TTypedList;
    QString ClassName() const override { return QStringLiteral("tlist_sady"); }
    TBase *NewItem(IModelOwner *model) const override;

    QString Version;  // "Verze šablon %s" in the about box

    TModelDef *GetDefinition(int index) const { return Item(index); }
    // The first definition of the ID; EBrindleError
    // "Šablony pro databázi s ID <id> neexistují" when none.
    TModelDef *GetById(qint32 id) const;
    TModelDef *FindDefinition(qint32 id) const { return FindById(id); }
    // Every definition from an extra file back to its own file.
    void SaveAppendedDefinitions(const QString &xmlHeader = QString::fromLatin1(DefaultXmlHeader));

    // The version, the definitions not from extra files, the shared
    // templates and the packages.
    void WriteXmlItems(QStringList &lines) override;

protected:
    void ReadListChild(const TXmlElement &child) override;
    tlist_sady_predek *CreateScratch() const override { return new tlist_sady(Model); }
};

// The user's overrides, with the data-type conversion maps.
class TCustomList_Sady : public TTypedList<TCustomModelDef, tlist_sady_predek>
{
public:
    using TTypedList::TTypedList;
    QString ClassName() const override { return QStringLiteral("TCustomList_Sady"); }
    TBase *NewItem(IModelOwner *model) const override;

    // The user's data-type conversion maps (element "DTMU"): read with the
    // file, linked to the definitions once they are loaded, written back
    // from these objects.
    TPrevodSadyMapGlobal ConversionMaps;

    TCustomModelDef *GetOverride(int index) const { return Item(index); }
    // The override of the definition, added with its ID and Name when none.
    TCustomModelDef *ProvideFor(const TModelDef &definition);

    void WriteXmlItems(QStringList &lines) override;
    // Also the conversion maps.
    void ClearAll() override;

protected:
    void ReadListChild(const TXmlElement &child) override;
    tlist_sady_predek *CreateScratch() const override { return new TCustomList_Sady(Model); }
};

// Every definition's templates get level 2, and every definition without an
// override gets one.
void BindOverrides(tlist_sady &definitions, TCustomList_Sady &overrides);
