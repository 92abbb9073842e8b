/*
 * Holds the flat records a script fills in, together with the two containers that own such
 * objects. A record class lists its fields in a static Fields() table, from which the script
 * members and the XML elements are both derived, so the two cannot name different fields by
 * accident. TWrkList owns the records and keeps a hash by ID beside its vector, while a record
 * points back to its list so that a new ID can be reported there. The model build leaves its
 * results in the Built pointers and in the link lists of the tables. These are borrowed pointers,
 * so ResetBuildLinks has to run before the schema is built again.
 */
#pragma once
// The items of the schema object: one small script object per catalog fact
// a reverse-engineering or import script reports.  Keys, constraints and
// indexes arrive flat, one item per member column, and are grouped by name
// only when the model is built (schema_build.cpp).
//
// Every item class describes its fields once, in a table (TReField): the
// table registers the script members (with their Null rule) and writes the
// schema XML in its order, so a field is one line of its class's table.

#include "model/BRAO.h"
#include "model/Variables.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

// Pointers to these model classes are enough here, so their headers stay out of this one. Code
// that follows a Built pointer has to include the matching struct header itself.
class TSchema;
class TWrkList;
class TDictType;
class TEntity;
class TAttribute;
class TTrigger;
class TUser;
class TUserRole;
class TSubmodel;
class TBase;

// "Index %d mimo rozsah %d..%d" for an index outside 0 .. count - 1.
QString IndexRangeMessage(int index, int count);

// How a field is written to the schema XML.
enum class TReXml : quint8 {
    None,     // not written
    // For names and short texts: a<b&c goes out as a&lt;b&amp;c, which keeps the element well
    // formed.
    Escaped,  // "&", "<", ">" escaped
    // For longer source text, which stays readable without escapes. In XML such a section ends at
    // the first "]]>".
    CData,    // inside a CDATA section
    Integer,
    Boolean,  // "1" or "0"
};

class TReObj;

// One field of an item class: its script member, whether the member takes
// Null (as the empty text, 0 or false), its XML element and where it lives.
template<class C>
struct TReField
{
    const char *Member;  // nullptr: written to XML but registered elsewhere
    // Null leaves no trace in the item: a text member set to Null reads the same afterwards as one
    // set to the empty text, and a number the same as one set to 0.
    bool TakesNull;
    const char *Xml;     // nullptr with TReXml::None
    TReXml Kind;
    // The alternative held has to suit Kind: Escaped and CData go with a QString member, Integer
    // with qint32, Boolean with bool. The compiler does not check this pairing, so look at both
    // when adding a table entry.
    std::variant<QString C::*, qint32 C::*, bool C::*> Field;
};

// Common part of the items: the ID, the ordinal, the description, the user variables and the place
// in the owning list. ResetBuildLinks and ClearLinkLists do nothing here, so a subclass overrides
// them just when it adds pointers that a build fills.
class TReObj : public TBRAODb
{
public:
    TReObj();
    // Has to be virtual, because TWrkList deletes the items through unique_ptr<TReObj>; otherwise
    // the texts and vectors of the subclasses would not be destroyed.
    ~TReObj() override;

    QString ClassName() const override { return QStringLiteral("TReObj"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    QString ID() const { return m_id; }
    // The ID is private so that changes pass through here and the owning list can refile the item
    // under the new text. If m_id were written directly, FindById would still look for the item
    // under its former ID. An item outside a list has a null Owner.
    void SetID(const QString &id);
    TListVars UserVars;
    // Sort key of TWrkList::SortByOrdinal. Items left at 0 keep their relative order, because that
    // sort is stable.
    qint32 Ordinal = 0;
    QString Description;

    // Forgets the model objects of an earlier build.
    virtual void ResetBuildLinks() {}
    // Empties the per-table lists (tables only).
    virtual void ClearLinkLists() {}
    // Appends the item's field elements, "ID" first.
    virtual void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const;
    // The item's XML element; empty for the classes never written.
    virtual QString GetXmlTag() const { return {}; }

    // The user variables as the model objects keep them: one line each.
    QStringList UserVarLines();

    // Set by the owning list: where the item stands, for the ID lookups.
    TWrkList *Owner = nullptr;
    // Position in the owner's list, so comparing two values gives list order without a search. It
    // must be brought up to date when the list is reordered; the relation build also sorts child
    // tables by it.
    qint64 Seq = 0;

protected:
    // Registers and writes the fields of a table (templates in the .cpp).
    template<class C>
    static void RegisterFields(TMemberRegistrar &reg, const std::vector<TReField<C>> &fields);
    // Static, with the object passed as C, because the member pointers of the table apply to C and
    // not to TReObj. As the template bodies are in the .cpp, the WriteXml overrides that use them
    // belong in that file too.
    template<class C>
    static void WriteFields(const C &self, QStringList &lines, const std::vector<TReField<C>> &fields,
                            const std::function<QString(const QString &)> &clean);

private:
    QString m_id;
};

// ------------------------------------------------------------------ classes

class TSchemaDictTypes : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaDictTypes"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaDictType"); }
    QString GetXmlTag() const override { return QStringLiteral("DICTTYPE"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    // Forgets the pointer and deletes nothing. A value kept from an earlier build could point to a
    // model object that no longer exists.
    void ResetBuildLinks() override { Built = nullptr; }
    // Static, so the table belongs to the class and can be read without an item. It is returned by
    // reference and therefore must outlive the call.
    static const std::vector<TReField<TSchemaDictTypes>> &Fields();

    QString DictTypeName, Check, Default, Def, Def2, UserDataType;
    qint32 DataType = 0, Length = 0, Decimal = 0;
    // The model object made from this item; null before the build and after a reset. It is not
    // owned here.
    TDictType *Built = nullptr;
};

// TSchemaTables holds pointers to these classes, which are defined further down.
class TSchemaColumns;
class TSchemaPrimaryKeys;
class TSchemaUniqueConstraints;

// One table, plus the lists through which the build reaches its columns and keys. Catalog, schema
// and name together identify it, and the flat items repeat these three texts to say which table
// they belong to. The link lists borrow items owned by the schema's TWrkLists, so they become
// invalid when those items are freed.
class TSchemaTables : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaTables"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaTable"); }
    QString GetXmlTag() const override { return QStringLiteral("TABLE"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    // The link lists go together with Built; otherwise the next build would append to them and a
    // table would list its columns twice.
    void ResetBuildLinks() override
    {
        Built = nullptr;
        ClearLinkLists();
    }
    // Separate from ResetBuildLinks, so that the lists can be emptied while Built stays. Clearing
    // drops the pointers; the items remain with their own list.
    void ClearLinkLists() override
    {
        Columns.clear();
        PrimaryKeys.clear();
        Uniques.clear();
    }
    static const std::vector<TReField<TSchemaTables>> &Fields();

    QString TableCatalog, TableSchema, TableName, Storage, Others;
    bool Selected = false;
    qint32 Color = 0, X = 0, Y = 0;

    // BuildRelation uses this for parent and child without a null test, so the entities must be
    // built before the relations.
    TEntity *Built = nullptr;
    std::vector<TSchemaColumns *> Columns;
    // The order matters: BuildRelation compares this list position by position with the parent
    // columns of a foreign key, so a key (A, B) does not match columns given as (B, A).
    std::vector<TSchemaPrimaryKeys *> PrimaryKeys;
    std::vector<TSchemaUniqueConstraints *> Uniques;
};

// One column, tied to its table by the three name texts and not by a pointer. The same names have
// to be spelled alike in both items for the build to bring them together.
class TSchemaColumns : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaColumns"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaColumn"); }
    QString GetXmlTag() const override { return QStringLiteral("COLUMN"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    void ResetBuildLinks() override { Built = nullptr; }
    static const std::vector<TReField<TSchemaColumns>> &Fields();

    QString TableCatalog, TableSchema, TableName, ColumnName, DictTypeName, Default, DefaultConstraintName, Def,
        Def2, UserDataType;
    qint32 DataType = 0, Length = 0, Decimal = 0;
    bool Nullable = false, OverrideCheck = false, OverrideDefault = false;
    TAttribute *Built = nullptr;
};

// One member column of a primary key. A key PK_T over A and B takes two items that agree in the
// table names and in PkName and differ in ColumnName. There is no Built pointer, so the inherited
// empty ResetBuildLinks is enough.
class TSchemaPrimaryKeys : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaPrimaryKeys"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaPrimaryKey"); }
    QString GetXmlTag() const override { return QStringLiteral("PRIMARYKEY"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    static const std::vector<TReField<TSchemaPrimaryKeys>> &Fields();

    QString TableCatalog, TableSchema, TableName, ColumnName, PkName;
};

// One column pair of a foreign key, with the parent column on the Pk side and the child column on
// the Fk side. A key over two columns arrives as two items with the same FkName, which the build
// joins into one relation.
class TSchemaForeignKeys : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaForeignKeys"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaForeignKey"); }
    QString GetXmlTag() const override { return QStringLiteral("FOREIGNKEY"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    static const std::vector<TReField<TSchemaForeignKeys>> &Fields();

    // PkName may be blank; the build then finds the parent's key by comparing columns. UpdateRule
    // and DeleteRule are plain texts such as "cascade", and a text that is not recognised becomes
    // action 0.
    QString PkTableCatalog, PkTableSchema, PkTableName, PkColumnName, FkTableCatalog, FkTableSchema, FkTableName,
        FkColumnName, PkName, FkName, UpdateRule, DeleteRule;
};

// One member column of a unique constraint; the items that share a table and a ConstraintName
// belong together.
class TSchemaUniqueConstraints : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaUniqueConstraints"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaUniqueConstraint"); }
    QString GetXmlTag() const override { return QStringLiteral("UNIQUECONSTRAINT"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    static const std::vector<TReField<TSchemaUniqueConstraints>> &Fields();

    QString TableCatalog, TableSchema, TableName, ConstraintName, ColumnName;
    bool DescendingColumn = false;
};

// One member of an index. Because the items are flat, facts about the whole index such as Unique
// or Clustered sit beside those of a single member such as ColumnName or DescendingColumn.
class TSchemaIndex : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaIndex"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaIndex"); }
    QString GetXmlTag() const override { return QStringLiteral("INDEX"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    static const std::vector<TReField<TSchemaIndex>> &Fields();

    QString TableCatalog, TableSchema, TableName, IndexName, ColumnName, Expression, Filter, Storage;
    bool Unique = false, DescendingIndex = false, DescendingColumn = false, Clustered = false, ExprType = false,
         CaseSensitive = false;
};

// A check that belongs to one column, hence the ColumnName that TSchemaCheckConstraints does not
// have.
class TSchemaCheckColumnConstraints : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaCheckColumnConstraints"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaColumnCheckConstraint"); }
    QString GetXmlTag() const override { return QStringLiteral("CHECKCOLUMNCONSTRAINT"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    static const std::vector<TReField<TSchemaCheckColumnConstraints>> &Fields();

    QString ConstraintName, TableCatalog, TableSchema, TableName, ColumnName, Text;
};

// A check on the table as a whole. It is a class of its own, so scripts see another interface and
// the XML another tag than for column checks.
class TSchemaCheckConstraints : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaCheckConstraints"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaCheckConstraint"); }
    QString GetXmlTag() const override { return QStringLiteral("CHECKCONSTRAINT"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    static const std::vector<TReField<TSchemaCheckConstraints>> &Fields();

    QString ConstraintName, TableCatalog, TableSchema, TableName, Text;
};

class TSchemaProcedures : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaProcedures"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaProcedure"); }
    QString GetXmlTag() const override { return QStringLiteral("PROCEDURE"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    void ResetBuildLinks() override { Built = nullptr; }
    static const std::vector<TReField<TSchemaProcedures>> &Fields();

    QString ProcedureName, Text;
    // Procedures and views both become a TTrigger in the model, so the type of Built does not tell
    // which of the two an object came from.
    TTrigger *Built = nullptr;
};

class TSchemaViews : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaViews"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaView"); }
    QString GetXmlTag() const override { return QStringLiteral("VIEW"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    void ResetBuildLinks() override { Built = nullptr; }
    static const std::vector<TReField<TSchemaViews>> &Fields();

    QString ViewName, Text;
    TTrigger *Built = nullptr;
};

// Has no Built pointer, although procedures and views keep one to a TTrigger; a link from a
// trigger item to its model object has to be found in another way.
class TSchemaTriggers : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaTriggers"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaTrigger"); }
    QString GetXmlTag() const override { return QStringLiteral("TRIGGER"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    static const std::vector<TReField<TSchemaTriggers>> &Fields();

    QString TableCatalog, TableSchema, TableName, TriggerName, Text;
};

class TSchemaTextObjects : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaTextObjects"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaTextObject"); }
    QString GetXmlTag() const override { return QStringLiteral("TEXTOBJECT"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    static const std::vector<TReField<TSchemaTextObjects>> &Fields();

    QString TextObjectName, Text;
    qint32 TextObjectType = 0;
};

class TSchemaUsers : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaUsers"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaUser"); }
    QString GetXmlTag() const override { return QStringLiteral("USER"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    void ResetBuildLinks() override { Built = nullptr; }
    static const std::vector<TReField<TSchemaUsers>> &Fields();

    QString UserCatalog, UserSchema, UserName;
    // Starts as true, unlike the flags of tables, columns and indexes, so a script that does not
    // mention it leaves it switched on.
    bool Generate = true;
    TUser *Built = nullptr;
};

class TSchemaRoles : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaRoles"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaRole"); }
    QString GetXmlTag() const override { return QStringLiteral("ROLE"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    void ResetBuildLinks() override { Built = nullptr; }
    static const std::vector<TReField<TSchemaRoles>> &Fields();

    QString RoleCatalog, RoleSchema, RoleName;
    bool Generate = true;
    TUserRole *Built = nullptr;
};

// One membership, joining a role and a user by their name triples. A user with two roles needs two
// items.
class TSchemaRoleToUser : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaRoleToUser"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaRoleUser"); }
    QString GetXmlTag() const override { return QStringLiteral("ROLETOUSER"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    static const std::vector<TReField<TSchemaRoleToUser>> &Fields();

    QString RoleCatalog, RoleSchema, RoleName, UserCatalog, UserSchema, UserName;
};

// Rights of a user or a role on one object; the owner's three names sit in
// the same fields for both.
class TSchemaPermiss : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaPermiss"); }
    // Written once for both permission classes, since Built is declared here.
    void ResetBuildLinks() override { Built = nullptr; }

    QString ObjectCatalog, ObjectSchema, ObjectName;
    qint32 ObjectType = 0;
    // A right that the script does not report stays false.
    bool Delete = false, Execute = false, Insert = false, Select = false, Update = false, DRI = false;
    QString OwnerCatalog, OwnerSchema, OwnerName;
    // Typed as the common base and not as one model class, so find out the kind of object before
    // casting it.
    TBase *Built = nullptr;
};

class TSchemaUserPermiss : public TSchemaPermiss
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaUserPermiss"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaUserPermission"); }
    QString GetXmlTag() const override { return QStringLiteral("USERPERMISS"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    // Inherited fields such as OwnerName can stand in this table: a pointer to a member of
    // TSchemaPermiss converts implicitly to a pointer to a member of the derived class.
    static const std::vector<TReField<TSchemaUserPermiss>> &Fields();
};

// The same data as TSchemaUserPermiss with a role as the owner. The separate class gives it its
// own XML tag, script interface and field table.
class TSchemaRolePermiss : public TSchemaPermiss
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaRolePermiss"); }
    QString GetInterfaceName() const override { return QStringLiteral("ISchemaRolePermission"); }
    QString GetXmlTag() const override { return QStringLiteral("ROLEPERMISS"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const override;
    static const std::vector<TReField<TSchemaRolePermiss>> &Fields();
};

// Overrides neither GetXmlTag nor WriteXml; the empty tag it inherits marks it as a class that is
// not saved to the schema XML.
class TSchemaSubmodels : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaSubmodels"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    void ResetBuildLinks() override { Built = nullptr; }
    static const std::vector<TReField<TSchemaSubmodels>> &Fields();

    QString SubmodelName;
    // White by default: the three colour bytes are all 255, so the byte order makes no difference.
    qint32 Color = 0xFFFFFF;
    TSubmodel *Built = nullptr;
};

// Places one object in a submodel: SubmodelName says where, the other three names say what.
// Position and size belong to the item, so one object can stand at different places in two
// submodels.
class TSchemaSubModelItem : public TReObj
{
public:
    QString ClassName() const override { return QStringLiteral("TSchemaSubModelItem"); }
    void RegisterMembers(TMemberRegistrar &reg) override;
    static const std::vector<TReField<TSchemaSubModelItem>> &Fields();

    QString SubmodelName, ObjectName, ObjectSchema, ObjectCatalog;
    qint32 Left = 0, Top = 0, Width = 0, Height = 0, Color = 0;
};

// ------------------------------------------------------------------- lists

// The schema's item list: ordered, owns its items, and finds the first item
// of an ID through a hash that follows every change of an item's ID.
class TWrkList
{
public:
    TWrkList() = default;
    // A copy would make two lists own the same items, and an item's Owner can point to just one
    // list.
    TWrkList(const TWrkList &) = delete;
    TWrkList &operator=(const TWrkList &) = delete;
    ~TWrkList() { Clear(); }

    int Count() const { return int(m_items.size()); }
    // There is no range check: index must lie in 0 .. Count() - 1, and a negative one turns into a
    // huge size_t. The list keeps ownership of the result.
    TReObj *Item(int index) const { return m_items[size_t(index)].get(); }
    template<class T>
    T *ItemAs(int index) const
    {
        // Not checked at run time, so T must be the class this list really holds, as when
        // BuildRelations reads the foreign-key list as TSchemaForeignKeys.
        return static_cast<T *>(Item(index));
    }

    // Takes ownership, so a caller that goes on using the item has to keep a plain pointer to it.
    // The list also sets Owner and Seq, on which the lookups by ID rest.
    void Add(std::unique_ptr<TReObj> item);
    // Frees every item.
    void Clear();
    // The first item, in list order, whose ID is exactly the text.
    TReObj *FindById(const QString &id) const;
    // Stable sort by Ordinal.
    void SortByOrdinal();

    // Called by an item whose ID changes.
    void IdChanged(TReObj *item, const QString &oldId);

private:
    // Makes Seq equal to the position again after a change of order. If ordinals 5, 2, 2 are
    // sorted to 2, 2, 5, the first item goes from Seq 0 to 2.
    void renumber();
    // Growth or sorting moves the unique_ptrs but not the items they point to, so plain pointers
    // in the hash and in the tables' link lists hold until the item itself is freed.
    std::vector<std::unique_ptr<TReObj>> m_items;
    // ID -> items of that ID ordered by Seq (= position in the list).
    QHash<QString, std::vector<TReObj *>> m_byId;
};

// A list of lines that owns the object carried by each line.
class TRVList
{
public:
    TRVList() = default;
    TRVList(const TRVList &) = delete;
    TRVList &operator=(const TRVList &) = delete;
    ~TRVList() { Clear(); }

    int Count() const { return int(m_lines.size()); }
    // The reference points into the vector, so do not keep it across AddObject or Clear.
    const QString &Line(int index) const { return m_lines[size_t(index)].first; }
    TObject *Object(int index) const { return m_lines[size_t(index)].second.get(); }
    // The object passes to the list; a null one is accepted and gives a line whose Object() is
    // null.
    void AddObject(const QString &line, std::unique_ptr<TObject> object)
    {
        m_lines.emplace_back(line, std::move(object));
    }
    // Frees the objects first, then removes the lines.
    void Clear()
    {
        // While the objects are being destroyed the lines still exist, so a destructor that reads
        // this list finds the full Count().
        for (auto &line : m_lines)
            line.second.reset();
        m_lines.clear();
    }

private:
    std::vector<std::pair<QString, std::unique_ptr<TObject>>> m_lines;
};
