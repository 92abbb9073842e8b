/*
 * Describes each kind of schema item by one static field table and drives two things from it: the
 * members that callers reach by name through the registrar, and the XML elements written for the
 * item. RegisterFields and WriteFields walk the same table, so a row added there shows up in both
 * unless its member name is null or its XML kind is None. The items live in TWrkList, which owns
 * them and also keeps a hash from ID to items. Item and list are tied together through Owner:
 * SetID reports a changed ID to the list, which moves the item to its new place in the hash. Seq
 * holds the item's list position, and items that share an ID are kept in that order.
 */
#include "connections/schema_items.h"

#include "model/XmlTools.h"

#include <algorithm>

namespace {

// The cast is unchecked, so the handlers that use it may only run on objects that really are
// TReObj.
TReObj &reobj(TBRAO &o) { return static_cast<TReObj &>(o); }

} // namespace

// The upper bound shown is the last valid index: index 5 with count 3 reports the range 0..2. An
// empty list gives 0..-1.
QString IndexRangeMessage(int index, int count)
{
    return QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(count - 1);
}

// ------------------------------------------------------------------- TReObj

TReObj::TReObj()
{
    // The item's variables never come from a text form of their own.
    UserVars.EnsureLoaded();
}

TReObj::~TReObj() = default;

// Changes the ID and keeps the owning list's hash in step. An item that is in no list has a null
// Owner and just takes the new value.
void TReObj::SetID(const QString &id)
{
    // An unchanged ID would only take the item out of its bucket and put it back in the same
    // place.
    if (id == m_id)
        return;
    // The old ID is saved because the list needs it to find the bucket the item leaves. The new
    // one must be stored before IdChanged runs, since that method reads it back through ID().
    const QString old = m_id;
    m_id = id;
    if (Owner)
        Owner->IdChanged(this, old);
}

QStringList TReObj::UserVarLines() { return UserVars.GetLines(); }

// Registers what the item classes have in common; the RE_CLASS methods call this first and then
// add their own table. Handlers take their arguments from the Param functions, counted from 1, so
// the setters leave their TVariant unused. Getters put the result into it.
void TReObj::RegisterMembers(TMemberRegistrar &reg)
{
    TBRAODb::RegisterMembers(reg);
    reg.AddProperty(
        QStringLiteral("ID"), BRST_STRING, [](TBRAO &o, TVariant &) { reobj(o).SetID(ParamString(1)); },
        [](TBRAO &o, TVariant &v) { v = reobj(o).ID(); });
    // Description is read with ParamStringOrNull, unlike ID above, which is read with plain
    // ParamString.
    reg.AddProperty(
        QStringLiteral("Description"), BRST_STRING,
        [](TBRAO &o, TVariant &) { reobj(o).Description = ParamStringOrNull(1); },
        [](TBRAO &o, TVariant &v) { v = reobj(o).Description; });
    // The same name is registered three times, with a string, a boolean and an integer as second
    // parameter. The type lists are what tells the three apart, and each stores through the
    // matching setter of UserVars.
    reg.AddProcedureTyped(QStringLiteral("SetUserVariable"), {BRST_STRING, BRST_STRING},
                          [](TBRAO &o, TVariant &) { reobj(o).UserVars.SetString(ParamString(1), ParamString(2)); });
    reg.AddProcedureTyped(QStringLiteral("SetUserVariable"), {BRST_STRING, BRST_BOOL},
                          [](TBRAO &o, TVariant &) { reobj(o).UserVars.SetBoolean(ParamString(1), ParamBoolean(2)); });
    reg.AddProcedureTyped(QStringLiteral("SetUserVariable"), {BRST_STRING, BRST_INT},
                          [](TBRAO &o, TVariant &) { reobj(o).UserVars.SetInteger(ParamString(1), ParamInteger(2)); });
    reg.AddReadOnlyProperty(QStringLiteral("CountUserVariables"), BRST_INT,
                            [](TBRAO &o, TVariant &v) { v = reobj(o).UserVars.CountVariables(); });
    // Shared by the two lookups by index below. They capture it by value, so their copies do not
    // depend on this local variable once the method has returned.
    auto variableAt = [](TBRAO &o) -> TVariable * {
        TListVars &vars = reobj(o).UserVars;
        const int i = ParamInteger(1);
        const int count = vars.CountVariables();
        // Indexes start at 0 and the count itself is already out of range. With no variables every
        // index throws.
        if (i < 0 || i >= count)
            throw BRAO_Exception(IndexRangeMessage(i, count));
        return vars.Variable(i);
    };
    reg.AddFunctionTyped(QStringLiteral("UserVariableName"), {BRST_INT},
                         [variableAt](TBRAO &o, TVariant &v) { v = variableAt(o)->Name; });
    // The type goes out as the plain integer value of the enumeration, so renumbering that
    // enumeration would change what callers see.
    reg.AddFunctionTyped(QStringLiteral("UserVariableType"), {BRST_INT},
                         [variableAt](TBRAO &o, TVariant &v) { v = int(variableAt(o)->VarType); });
    // Looks up by variable name, not by index, so it does not go through the range check of
    // variableAt.
    reg.AddFunctionTyped(QStringLiteral("GetUserVariable"), {BRST_STRING},
                         [](TBRAO &o, TVariant &v) { v = reobj(o).UserVars.GetString(ParamString(1)); });
}

// Writes only the ID element. The text passes through clean before it is escaped, the same order
// that WriteFields uses for its string fields.
void TReObj::WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const
{
    lines << FormatXmlElementEscaped(u"ID", clean(m_id));
}

// Registers one property for each named row of the table. The type held in the row's member
// pointer picks the property type, and TakesNull picks between the plain and the OrNull reader in
// the setter. The casts to C are unchecked, so the table must belong to the class of the object
// being registered.
template<class C>
void TReObj::RegisterFields(TMemberRegistrar &reg, const std::vector<TReField<C>> &fields)
{
    for (const TReField<C> &f : fields) {
        // A null member name marks a row that serves the XML only. The tables below use it for
        // Description, which TReObj::RegisterMembers has already registered. The row's TakesNull
        // is not looked at in that case.
        if (!f.Member)
            continue;
        const QString name = QString::fromLatin1(f.Member);
        // The flag and the member pointer are copied into locals and captured by value, so the
        // handlers hold no reference to the table row or to the loop.
        const bool null = f.TakesNull;
        if (auto *s = std::get_if<QString C::*>(&f.Field)) {
            auto p = *s;
            reg.AddProperty(
                name, BRST_STRING,
                [p, null](TBRAO &o, TVariant &) { static_cast<C &>(o).*p = null ? ParamStringOrNull(1) : ParamString(1); },
                [p](TBRAO &o, TVariant &v) { v = static_cast<C &>(o).*p; });
        } else if (auto *i = std::get_if<qint32 C::*>(&f.Field)) {
            auto p = *i;
            reg.AddProperty(
                name, BRST_INT,
                [p, null](TBRAO &o, TVariant &) { static_cast<C &>(o).*p = null ? ParamIntegerOrNull(1) : ParamInteger(1); },
                [p](TBRAO &o, TVariant &v) { v = int(static_cast<C &>(o).*p); });
        } else {
            // Whatever is neither string nor integer is taken as boolean. A further field type
            // would need a branch of its own, because std::get throws std::bad_variant_access when
            // the variant holds something else.
            auto p = std::get<bool C::*>(f.Field);
            reg.AddProperty(
                name, BRST_BOOL,
                [p, null](TBRAO &o, TVariant &) { static_cast<C &>(o).*p = null ? ParamBooleanOrNull(1) : ParamBoolean(1); },
                [p](TBRAO &o, TVariant &v) { v = bool(static_cast<C &>(o).*p); });
        }
    }
}

// Writes the ID and then one element per row in table order, so moving a row in a table moves its
// element in the output.
template<class C>
void TReObj::WriteFields(const C &self, QStringList &lines, const std::vector<TReField<C>> &fields,
                         const std::function<QString(const QString &)> &clean)
{
    // The qualified call matters: a plain self.WriteXml would pick the class's own version, which
    // calls WriteFields again and would never end.
    self.TReObj::WriteXml(lines, clean);
    for (const TReField<C> &f : fields) {
        // These rows carry a null element name, so they are left out before the name is converted.
        if (f.Kind == TReXml::None)
            continue;
        const QString tag = QString::fromLatin1(f.Xml);
        switch (f.Kind) {
        // The kind and the field type of a row must agree: Escaped and CData need a string,
        // Integer a qint32 and Boolean a bool. A mismatch compiles, but std::get throws when the
        // item is written.
        case TReXml::Escaped: lines << FormatXmlElementEscaped(tag, clean(self.*std::get<QString C::*>(f.Field))); break;
        case TReXml::CData: {
            // A text that holds "]]>" is split between two sections, so that
            // the section never ends early.
            QString text = clean(self.*std::get<QString C::*>(f.Field));
            // The first section ends after the two brackets and the second starts with the
            // greater-than sign, so a parser that joins them gets the original text back. This has
            // to happen before the outer wrapper is added, or the wrapper's own end would be split
            // too.
            text.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
            // Line ends become CR LF in three steps: CR LF to LF, lone CR to LF, then every LF to
            // CR LF. Without the first step an existing CR LF would turn into two LFs and come out
            // as two line breaks.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            text.replace(u'\r', u'\n');
            text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
            lines << FormatXmlElement(tag, QStringLiteral("<![CDATA[") + text + QStringLiteral("]]>"));
            break;
        }
        case TReXml::Integer: lines << FormatXmlInteger(tag, self.*std::get<qint32 C::*>(f.Field)); break;
        case TReXml::Boolean: lines << FormatXmlBoolean(tag, self.*std::get<bool C::*>(f.Field)); break;
        // Not reached, since the loop skips these rows above; it lets the switch name each kind.
        case TReXml::None: break;
        }
    }
}

// ------------------------------------------------------------ field tables


#define RE_CLASS(Class)                                                                                               \
    void Class::RegisterMembers(TMemberRegistrar &reg)                                                                \
    {                                                                                                                 \
        TReObj::RegisterMembers(reg);                                                                                 \
        RegisterFields(reg, Fields());                                                                                \
    }
// Separate from RE_CLASS because the two submodel classes at the end have only fields of kind None
// and use RE_CLASS alone.
#define RE_XML(Class)                                                                                                 \
    void Class::WriteXml(QStringList &lines, const std::function<QString(const QString &)> &clean) const              \
    {                                                                                                                 \
        WriteFields(*this, lines, Fields(), clean);                                                                   \
    }

using X = TReXml;

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The other Fields methods work the same way.
const std::vector<TReField<TSchemaDictTypes>> &TSchemaDictTypes::Fields()
{
    using C = TSchemaDictTypes;
    // A row holds the member name, whether the setter accepts null, the XML element name, the XML
    // kind and the field itself. Def, Def2 and UserDataType are read with the plain reader, the
    // other named members with the OrNull one.
    static const std::vector<TReField<C>> f = {
        {"DictTypeName", true, "DICTTYPENAME", X::Escaped, &C::DictTypeName},
        {"DataType", true, "DATATYPE", X::Integer, &C::DataType},
        {"Length", true, "LENGTH", X::Integer, &C::Length},
        {"Decimal", true, "DECIMAL", X::Integer, &C::Decimal},
        {"Check", true, "CHECK", X::Escaped, &C::Check},
        {"Default", true, "DEFAULT", X::Escaped, &C::Default},
        {"Def", false, "DEF", X::Escaped, &C::Def},
        {"Def2", false, "DEF2", X::Escaped, &C::Def2},
        {"UserDataType", false, "USERDATATYPE", X::Escaped, &C::UserDataType},
        {nullptr, true, "DESCRIPTION", X::CData, &C::Description},
    };
    return f;
}
RE_CLASS(TSchemaDictTypes)
RE_XML(TSchemaDictTypes)

const std::vector<TReField<TSchemaTables>> &TSchemaTables::Fields()
{
    using C = TSchemaTables;
    // Selected, Color, X and Y can be set and read by name but do not reach the XML. Selected is
    // the table's own flag, separate from the name triple that the column and key items repeat.
    static const std::vector<TReField<C>> f = {
        {"TableCatalog", true, "TABLECATALOG", X::Escaped, &C::TableCatalog},
        {"TableSchema", true, "TABLESCHEMA", X::Escaped, &C::TableSchema},
        {"TableName", true, "TABLENAME", X::Escaped, &C::TableName},
        {nullptr, true, "DESCRIPTION", X::CData, &C::Description},
        {"Storage", false, "STORAGE", X::CData, &C::Storage},
        {"Others", false, "OTHERS", X::CData, &C::Others},
        {"Selected", false, nullptr, X::None, &C::Selected},
        {"Color", false, nullptr, X::None, &C::Color},
        {"X", false, nullptr, X::None, &C::X},
        {"Y", false, nullptr, X::None, &C::Y},
    };
    return f;
}
RE_CLASS(TSchemaTables)
RE_XML(TSchemaTables)

const std::vector<TReField<TSchemaColumns>> &TSchemaColumns::Fields()
{
    using C = TSchemaColumns;
    // Most member names here are in capitals, unlike the other tables, so a caller's spelling
    // depends on the class. DESCRIPTION is registered here as a member too, besides the
    // Description from TReObj. UserDataType and the two Override flags stay out of the XML.
    static const std::vector<TReField<C>> f = {
        {"TABLECATALOG", true, "TABLECATALOG", X::Escaped, &C::TableCatalog},
        {"TABLESCHEMA", true, "TABLESCHEMA", X::Escaped, &C::TableSchema},
        {"TABLENAME", true, "TABLENAME", X::Escaped, &C::TableName},
        {"COLUMNNAME", true, "COLUMNNAME", X::Escaped, &C::ColumnName},
        {"ORDINAL", true, "ORDINAL", X::Integer, &C::Ordinal},
        {"DATATYPE", false, "DATATYPE", X::Integer, &C::DataType},
        {"DICTTYPENAME", true, "DICTTYPENAME", X::Escaped, &C::DictTypeName},
        {"LENGTH", true, "LENGTH", X::Integer, &C::Length},
        {"DECIMAL", true, "DECIMAL", X::Integer, &C::Decimal},
        {"NULLABLE", true, "NULLABLE", X::Boolean, &C::Nullable},
        {"DEFAULT", true, "DEFAULT", X::Escaped, &C::Default},
        {"DefaultConstraintName", false, "DEFAULTCONSTRAINTNAME", X::Escaped, &C::DefaultConstraintName},
        {"DEF", false, "DEF", X::Escaped, &C::Def},
        {"DEF2", false, "DEF2", X::Escaped, &C::Def2},
        {"UserDataType", false, nullptr, X::None, &C::UserDataType},
        {"DESCRIPTION", true, "DESCRIPTION", X::CData, &C::Description},
        {"OverrideCheck", true, nullptr, X::None, &C::OverrideCheck},
        {"OverrideDefault", true, nullptr, X::None, &C::OverrideDefault},
    };
    return f;
}
RE_CLASS(TSchemaColumns)
RE_XML(TSchemaColumns)

const std::vector<TReField<TSchemaPrimaryKeys>> &TSchemaPrimaryKeys::Fields()
{
    using C = TSchemaPrimaryKeys;
    // One item names one column, so a key over two columns takes two items with the same PkName,
    // and Ordinal gives their order.
    static const std::vector<TReField<C>> f = {
        {"TableCatalog", true, "TABLECATALOG", X::Escaped, &C::TableCatalog},
        {"TableSchema", true, "TABLESCHEMA", X::Escaped, &C::TableSchema},
        {"TableName", true, "TABLENAME", X::Escaped, &C::TableName},
        {"ColumnName", true, "COLUMNNAME", X::Escaped, &C::ColumnName},
        {"PkName", true, "PKNAME", X::Escaped, &C::PkName},
        {"Ordinal", true, "ORDINAL", X::Integer, &C::Ordinal},
    };
    return f;
}
RE_CLASS(TSchemaPrimaryKeys)
RE_XML(TSchemaPrimaryKeys)

const std::vector<TReField<TSchemaForeignKeys>> &TSchemaForeignKeys::Fields()
{
    using C = TSchemaForeignKeys;
    // Each item pairs one referenced column (Pk fields) with one referencing column (Fk fields),
    // and each side has its own catalog, schema and table. A relation over several columns
    // therefore needs several items, told apart by Ordinal.
    static const std::vector<TReField<C>> f = {
        {"PkTableCatalog", true, "PKTABLECATALOG", X::Escaped, &C::PkTableCatalog},
        {"PkTableSchema", true, "PKTABLESCHEMA", X::Escaped, &C::PkTableSchema},
        {"PkTableName", true, "PKTABLENAME", X::Escaped, &C::PkTableName},
        {"PkColumnName", true, "PKCOLUMNNAME", X::Escaped, &C::PkColumnName},
        {"FkTableCatalog", true, "FKTABLECATALOG", X::Escaped, &C::FkTableCatalog},
        {"FkTableSchema", true, "FKTABLESCHEMA", X::Escaped, &C::FkTableSchema},
        {"FkTableName", true, "FKTABLENAME", X::Escaped, &C::FkTableName},
        {"FkColumnName", true, "FKCOLUMNNAME", X::Escaped, &C::FkColumnName},
        {"Ordinal", true, "ORDINAL", X::Integer, &C::Ordinal},
        {"PkName", true, "PKNAME", X::Escaped, &C::PkName},
        {"FkName", true, "FKNAME", X::Escaped, &C::FkName},
        {"UpdateRule", true, "UPDATERULE", X::Escaped, &C::UpdateRule},
        {"DeleteRule", true, "DELETERULE", X::Escaped, &C::DeleteRule},
    };
    return f;
}
RE_CLASS(TSchemaForeignKeys)
RE_XML(TSchemaForeignKeys)

const std::vector<TReField<TSchemaUniqueConstraints>> &TSchemaUniqueConstraints::Fields()
{
    using C = TSchemaUniqueConstraints;
    // DescendingColumn is available by name only; the XML of a unique constraint carries no sort
    // direction, while an index below writes it.
    static const std::vector<TReField<C>> f = {
        {"TableCatalog", true, "TABLECATALOG", X::Escaped, &C::TableCatalog},
        {"TableSchema", true, "TABLESCHEMA", X::Escaped, &C::TableSchema},
        {"TableName", true, "TABLENAME", X::Escaped, &C::TableName},
        {"ConstraintName", true, "CONSTRAINTNAME", X::Escaped, &C::ConstraintName},
        {"ColumnName", true, "COLUMNNAME", X::Escaped, &C::ColumnName},
        {"Ordinal", true, "ORDINAL", X::Integer, &C::Ordinal},
        {"DescendingColumn", false, nullptr, X::None, &C::DescendingColumn},
    };
    return f;
}
RE_CLASS(TSchemaUniqueConstraints)
RE_XML(TSchemaUniqueConstraints)

const std::vector<TReField<TSchemaIndex>> &TSchemaIndex::Fields()
{
    using C = TSchemaIndex;
    // One item per index column, so properties of the whole index, such as Unique or Filter, are
    // repeated in each of its items. CaseSensitive is left out of the XML.
    static const std::vector<TReField<C>> f = {
        {"TableCatalog", true, "TABLECATALOG", X::Escaped, &C::TableCatalog},
        {"TableSchema", true, "TABLESCHEMA", X::Escaped, &C::TableSchema},
        {"TableName", true, "TABLENAME", X::Escaped, &C::TableName},
        {"IndexName", true, "INDEXNAME", X::Escaped, &C::IndexName},
        {"ColumnName", true, "COLUMNNAME", X::Escaped, &C::ColumnName},
        {"Unique", true, "UNIQUE", X::Boolean, &C::Unique},
        {"DescendingIndex", true, "DESCENDINGINDEX", X::Boolean, &C::DescendingIndex},
        {"DescendingColumn", true, "DESCENDINGCOLUMN", X::Boolean, &C::DescendingColumn},
        {"Clustered", true, "CLUSTERED", X::Boolean, &C::Clustered},
        {"Ordinal", true, "ORDINAL", X::Integer, &C::Ordinal},
        {"ExprType", false, "EXPRTYPE", X::Boolean, &C::ExprType},
        {"Expression", false, "EXPRESSION", X::Escaped, &C::Expression},
        {"Filter", false, "FILTER", X::Escaped, &C::Filter},
        {"Storage", false, "STORAGE", X::CData, &C::Storage},
        {"CaseSensitive", false, nullptr, X::None, &C::CaseSensitive},
    };
    return f;
}
RE_CLASS(TSchemaIndex)
RE_XML(TSchemaIndex)

const std::vector<TReField<TSchemaCheckColumnConstraints>> &TSchemaCheckColumnConstraints::Fields()
{
    using C = TSchemaCheckColumnConstraints;
    // The constraint name comes before the table names here, and so also in the written XML.
    static const std::vector<TReField<C>> f = {
        {"ConstraintName", true, "CONSTRAINTNAME", X::Escaped, &C::ConstraintName},
        {"TableCatalog", true, "TABLECATALOG", X::Escaped, &C::TableCatalog},
        {"TableSchema", true, "TABLESCHEMA", X::Escaped, &C::TableSchema},
        {"TableName", true, "TABLENAME", X::Escaped, &C::TableName},
        {"ColumnName", true, "COLUMNNAME", X::Escaped, &C::ColumnName},
        {"Text", true, "TEXT", X::CData, &C::Text},
    };
    return f;
}
RE_CLASS(TSchemaCheckColumnConstraints)
RE_XML(TSchemaCheckColumnConstraints)

const std::vector<TReField<TSchemaCheckConstraints>> &TSchemaCheckConstraints::Fields()
{
    using C = TSchemaCheckConstraints;
    // Same as the column constraints but without ColumnName, since the check belongs to the table
    // as a whole.
    static const std::vector<TReField<C>> f = {
        {"ConstraintName", true, "CONSTRAINTNAME", X::Escaped, &C::ConstraintName},
        {"TableCatalog", true, "TABLECATALOG", X::Escaped, &C::TableCatalog},
        {"TableSchema", true, "TABLESCHEMA", X::Escaped, &C::TableSchema},
        {"TableName", true, "TABLENAME", X::Escaped, &C::TableName},
        {"Text", true, "TEXT", X::CData, &C::Text},
    };
    return f;
}
RE_CLASS(TSchemaCheckConstraints)
RE_XML(TSchemaCheckConstraints)

const std::vector<TReField<TSchemaProcedures>> &TSchemaProcedures::Fields()
{
    using C = TSchemaProcedures;
    // Holds just a name and the text, with no catalog or schema fields. The text goes out as
    // CDATA, so its line ends are normalised on the way.
    static const std::vector<TReField<C>> f = {
        {"ProcedureName", true, "PROCEDURENAME", X::Escaped, &C::ProcedureName},
        {"Text", true, "TEXT", X::CData, &C::Text},
    };
    return f;
}
RE_CLASS(TSchemaProcedures)
RE_XML(TSchemaProcedures)

const std::vector<TReField<TSchemaViews>> &TSchemaViews::Fields()
{
    using C = TSchemaViews;
    static const std::vector<TReField<C>> f = {
        {"ViewName", true, "VIEWNAME", X::Escaped, &C::ViewName},
        {"Text", true, "TEXT", X::CData, &C::Text},
    };
    return f;
}
RE_CLASS(TSchemaViews)
RE_XML(TSchemaViews)

const std::vector<TReField<TSchemaTriggers>> &TSchemaTriggers::Fields()
{
    using C = TSchemaTriggers;
    static const std::vector<TReField<C>> f = {
        {"TableCatalog", true, "TABLECATALOG", X::Escaped, &C::TableCatalog},
        {"TableSchema", true, "TABLESCHEMA", X::Escaped, &C::TableSchema},
        {"TableName", true, "TABLENAME", X::Escaped, &C::TableName},
        {"TriggerName", true, "TRIGGERNAME", X::Escaped, &C::TriggerName},
        {"Text", true, "TEXT", X::CData, &C::Text},
    };
    return f;
}
RE_CLASS(TSchemaTriggers)
RE_XML(TSchemaTriggers)

const std::vector<TReField<TSchemaTextObjects>> &TSchemaTextObjects::Fields()
{
    using C = TSchemaTextObjects;
    // No member here accepts null, unlike in the procedures, views and triggers above.
    static const std::vector<TReField<C>> f = {
        {"TextObjectName", false, "TEXTOBJECTNAME", X::Escaped, &C::TextObjectName},
        {"TextObjectType", false, "TEXTOBJECTTYPE", X::Integer, &C::TextObjectType},
        {"Text", false, "TEXT", X::CData, &C::Text},
    };
    return f;
}
RE_CLASS(TSchemaTextObjects)
RE_XML(TSchemaTextObjects)

const std::vector<TReField<TSchemaUsers>> &TSchemaUsers::Fields()
{
    using C = TSchemaUsers;
    // The named members use the plain readers. The true in the Description row has no effect,
    // because that row has no member name and is skipped at registration.
    static const std::vector<TReField<C>> f = {
        {"UserCatalog", false, "USERCATALOG", X::Escaped, &C::UserCatalog},
        {"UserSchema", false, "USERSCHEMA", X::Escaped, &C::UserSchema},
        {"UserName", false, "USERNAME", X::Escaped, &C::UserName},
        {nullptr, true, "DESCRIPTION", X::CData, &C::Description},
        {"Generate", false, "GENERATE", X::Boolean, &C::Generate},
    };
    return f;
}
RE_CLASS(TSchemaUsers)
RE_XML(TSchemaUsers)

const std::vector<TReField<TSchemaRoles>> &TSchemaRoles::Fields()
{
    using C = TSchemaRoles;
    static const std::vector<TReField<C>> f = {
        {"RoleCatalog", false, "ROLECATALOG", X::Escaped, &C::RoleCatalog},
        {"RoleSchema", false, "ROLESCHEMA", X::Escaped, &C::RoleSchema},
        {"RoleName", false, "ROLENAME", X::Escaped, &C::RoleName},
        {nullptr, true, "DESCRIPTION", X::CData, &C::Description},
        {"Generate", false, "GENERATE", X::Boolean, &C::Generate},
    };
    return f;
}
RE_CLASS(TSchemaRoles)
RE_XML(TSchemaRoles)

const std::vector<TReField<TSchemaRoleToUser>> &TSchemaRoleToUser::Fields()
{
    using C = TSchemaRoleToUser;
    // Links a role to a user by their full name triples and holds no pointers, so renaming either
    // one does not update the link.
    static const std::vector<TReField<C>> f = {
        {"RoleCatalog", false, "ROLECATALOG", X::Escaped, &C::RoleCatalog},
        {"RoleSchema", false, "ROLESCHEMA", X::Escaped, &C::RoleSchema},
        {"RoleName", false, "ROLENAME", X::Escaped, &C::RoleName},
        {"UserCatalog", false, "USERCATALOG", X::Escaped, &C::UserCatalog},
        {"UserSchema", false, "USERSCHEMA", X::Escaped, &C::UserSchema},
        {"UserName", false, "USERNAME", X::Escaped, &C::UserName},
    };
    return f;
}
RE_CLASS(TSchemaRoleToUser)
RE_XML(TSchemaRoleToUser)

namespace {

// The rights part of both permission classes, then the owner's names under
// the given member and element prefixes.
template<class C>
std::vector<TReField<C>> PermissFields(const char *const owner[3][2])
{
    // Both permission classes have the fields OwnerCatalog, OwnerSchema and OwnerName, but show
    // them under different names. In each pair the first string is the member name and the second
    // the XML element: OwnerName is UserName and USERNAME for a user, RoleName and ROLENAME for a
    // role.
    return {
        {"ObjectCatalog", false, "OBJECTCATALOG", X::Escaped, &C::ObjectCatalog},
        {"ObjectSchema", false, "OBJECTSCHEMA", X::Escaped, &C::ObjectSchema},
        {"ObjectName", false, "OBJECTNAME", X::Escaped, &C::ObjectName},
        {"ObjectType", false, "OBJECTTYPE", X::Integer, &C::ObjectType},
        {"Delete", false, "DELETE", X::Boolean, &C::Delete},
        {"Execute", false, "EXECUTE", X::Boolean, &C::Execute},
        {"Insert", false, "INSERT", X::Boolean, &C::Insert},
        {"Select", false, "SELECT", X::Boolean, &C::Select},
        {"Update", false, "UPDATE", X::Boolean, &C::Update},
        {"DRI", false, "DRI", X::Boolean, &C::DRI},
        {owner[0][0], false, owner[0][1], X::Escaped, &C::OwnerCatalog},
        {owner[1][0], false, owner[1][1], X::Escaped, &C::OwnerSchema},
        {owner[2][0], false, owner[2][1], X::Escaped, &C::OwnerName},
    };
}

} // namespace

// The owner pairs must stand in the order catalog, schema, name, because PermissFields ties them
// to the fields by position.
const std::vector<TReField<TSchemaUserPermiss>> &TSchemaUserPermiss::Fields()
{
    static const char *const owner[3][2] = {
        {"UserCatalog", "USERCATALOG"}, {"UserSchema", "USERSCHEMA"}, {"UserName", "USERNAME"}};
    static const std::vector<TReField<TSchemaUserPermiss>> f = PermissFields<TSchemaUserPermiss>(owner);
    return f;
}
RE_CLASS(TSchemaUserPermiss)
RE_XML(TSchemaUserPermiss)

const std::vector<TReField<TSchemaRolePermiss>> &TSchemaRolePermiss::Fields()
{
    static const char *const owner[3][2] = {
        {"RoleCatalog", "ROLECATALOG"}, {"RoleSchema", "ROLESCHEMA"}, {"RoleName", "ROLENAME"}};
    static const std::vector<TReField<TSchemaRolePermiss>> f = PermissFields<TSchemaRolePermiss>(owner);
    return f;
}
RE_CLASS(TSchemaRolePermiss)
RE_XML(TSchemaRolePermiss)

const std::vector<TReField<TSchemaSubmodels>> &TSchemaSubmodels::Fields()
{
    using C = TSchemaSubmodels;
    // With all kinds None and no RE_XML line, this class adds no XML of its own.
    static const std::vector<TReField<C>> f = {
        {"SubmodelName", false, nullptr, X::None, &C::SubmodelName},
        {"Color", false, nullptr, X::None, &C::Color},
    };
    return f;
}
RE_CLASS(TSchemaSubmodels)

const std::vector<TReField<TSchemaSubModelItem>> &TSchemaSubModelItem::Fields()
{
    using C = TSchemaSubModelItem;
    // The object is given by name, schema and catalog, in the reverse of the order used in the
    // other tables. Since the rows are never written as XML, the order has no effect on output.
    static const std::vector<TReField<C>> f = {
        {"SubmodelName", false, nullptr, X::None, &C::SubmodelName},
        {"ObjectName", false, nullptr, X::None, &C::ObjectName},
        {"ObjectSchema", false, nullptr, X::None, &C::ObjectSchema},
        {"ObjectCatalog", false, nullptr, X::None, &C::ObjectCatalog},
        {"Left", false, nullptr, X::None, &C::Left},
        {"Top", false, nullptr, X::None, &C::Top},
        {"Width", false, nullptr, X::None, &C::Width},
        {"Height", false, nullptr, X::None, &C::Height},
        {"Color", false, nullptr, X::None, &C::Color},
    };
    return f;
}
RE_CLASS(TSchemaSubModelItem)

// ----------------------------------------------------------------- TWrkList

void TWrkList::Add(std::unique_ptr<TReObj> item)
{
    // The list takes ownership, and the item must not be null. Setting Owner is what makes later
    // SetID calls reach IdChanged.
    item->Owner = this;
    // The size before the insertion is the index the item is about to get. Being the highest Seq
    // so far, it may simply go to the end of its bucket, which stays sorted.
    item->Seq = qint64(m_items.size());
    // The raw pointer has to be taken before the move below, which leaves item empty.
    m_byId[item->ID()].push_back(item.get());
    m_items.push_back(std::move(item));
}

void TWrkList::Clear()
{
    // The hash holds plain pointers into m_items, so it is emptied before the items are freed.
    m_byId.clear();
    // Detach first: an item freed here must not report back to the list.
    for (auto &item : m_items)
        item->Owner = nullptr;
    m_items.clear();
}

// IDs need not be unique. Of several items with the same ID the one earliest in the list is
// returned, and null when there is none.
TReObj *TWrkList::FindById(const QString &id) const
{
    // constFind leaves the hash as it is; operator[] on a non-const hash would add an empty bucket
    // for each unknown ID.
    const auto it = m_byId.constFind(id);
    return it == m_byId.cend() || it->empty() ? nullptr : it->front();
}

// Moves an item from the bucket of its old ID to that of its new one. The item must already carry
// the new ID and still have the Seq of its list position.
void TWrkList::IdChanged(TReObj *item, const QString &oldId)
{
    auto old = m_byId.find(oldId);
    if (old != m_byId.end()) {
        auto &v = *old;
        // Takes out this item only; others with the same old ID keep their order.
        v.erase(std::remove(v.begin(), v.end(), item), v.end());
        if (v.empty())
            m_byId.erase(old);
    }
    // Fetched only after the old bucket may have been erased, because changing a QHash can
    // invalidate references into it. The bucket is created if the ID is new.
    auto &bucket = m_byId[item->ID()];
    // Inserts by list position rather than at the end. If the bucket holds Seq 1 and 4, an item
    // with Seq 2 goes between them and FindById still returns 1; an item with Seq 0 goes first and
    // becomes the one found.
    const auto at = std::lower_bound(bucket.begin(), bucket.end(), item,
                                     [](const TReObj *a, const TReObj *b) { return a->Seq < b->Seq; });
    bucket.insert(at, item);
}

// Items with equal ordinals keep their current order: ordinals 2, 1, 1 put the two items with 1
// first, in the order they had, and then the 2.
void TWrkList::SortByOrdinal()
{
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const std::unique_ptr<TReObj> &a, const std::unique_ptr<TReObj> &b) { return a->Ordinal < b->Ordinal; });
    // After the sort both Seq and the buckets still describe the old order, and FindById could
    // return the wrong one of several equal IDs.
    renumber();
}

// Rebuilds the hash from the list. Walking in list order appends rising Seq values, which gives
// IdChanged the sorted buckets its binary search needs. Sorting moved only the owning pointers, so
// the items' addresses and their Owner are unchanged.
void TWrkList::renumber()
{
    m_byId.clear();
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_items[i]->Seq = qint64(i);
        m_byId[m_items[i]->ID()].push_back(m_items[i].get());
    }
}
