/*
 * Reads, keeps and writes the database definitions and the user's overrides of them as XML, and
 * derives valid names from a definition's rules. A file is parsed, its SERVERS element found, and
 * its SERVER children become list items whose ReadXmlFields lets the base class read first and
 * then takes its own elements; writing follows the same layers down to WriteLines. Simple fields
 * stand in one static table per class, shared by copying, reading and writing. Overrides belong to
 * definitions by equal ID, which BindOverrides sets up once both lists are loaded.
 */
#include "document/ModelDefs.h"
#include "document/xml_file_text.h"

#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/codepage.h"
#include "model/errors.h"
#include "model/fields.h"
#include "model/filetools.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_templates.h"
#include "model/struct_todo.h"
#include "model/struct_types.h"
#include "model/tools.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <memory>

namespace {

QString CDataText(const QString &key, const QString &text) { return FormatXmlElement(key, FormatXmlCData(text)); }

// A name-length limit: one the field cannot hold is taken as the largest
// it can.
template <quint16 TModelDef::*Limit> TFieldDesc LimitField(const char *xml)
{
    // Without the clamp the cast would wrap: 70000 would become 4464, while it now becomes 65535.
    // A negative value becomes 0, which makeValidName takes as no limit.
    TFieldDesc d = Field(0, xml, FieldOf<Limit>()).Assign();
    d.ReadXmlFn = [](TBRAO &o, const TXmlElement &e) {
        static_cast<TModelDef &>(o).*Limit = quint16(qBound(0, e.AsInteger(), 0xFFFF));
    };
    return d;
}

// Copies, writes and reads the fields of the table after the class's base.
void CopySettings(const TClassLayout &layout, TBase &target, const TBase &source)
{
    // Fields without the ffAssign flag keep the target's value, so a new table entry needs
    // Assign() to be copied.
    for (const TFieldDesc &f : layout.Fields)
        if (f.Flags & ffAssign)
            CopyField(f, target, const_cast<TBase &>(source));  // read only
}

void WriteSettings(const TClassLayout &layout, TBase &object, QStringList &lines)
{
    for (const TFieldDesc *f : layout.XmlFields())
        lines << FieldXmlLine(*f, object);
}

// True when the element is one of the table's fields, which it then read.
bool ReadSetting(const TClassLayout &layout, TBase &object, const TXmlElement &element)
{
    // An element that is not in the table is left alone and reported as false, without an error.
    const TFieldDesc *f = layout.FieldByXml(element.Name);
    if (f)
        ReadFieldXml(*f, object, element);
    return f;
}

// The "SERVERS" element of a parsed definitions file.
const TXmlElement &ServersElement(const TXmlParser &parser, const QString &fileName)
{
    // The reference returned points into the parser's tree, so the parser must live as long as the
    // element is used.
    const TXmlElement *servers = parser.Root() ? parser.Root()->FindChild(u"SERVERS") : nullptr;
    if (!servers)
        throw EFileError(QStringLiteral("Soubor \"%1\" neobsahuje definice databází (chybí element SERVERS)")
                             .arg(fileName));
    return *servers;
}

// Parser errors are turned into EFileError with the file name added. The line is named only when
// the parser knows it, that is, when it is above 0. Errors from reading the file itself pass
// through unchanged, as that happens before the try.
void ParseFile(TXmlParser &parser, const QString &fileName)
{
    parser.Data = ReadXmlText(fileName);
    try {
        parser.Parse();
    } catch (const EXmlParserError &e) {
        const QString where = e.line() > 0 ? QStringLiteral(", řádek %1").arg(e.line()) : QString();
        throw EFileError(QStringLiteral("Soubor \"%1\" je poškozen%2: %3").arg(fileName, where, e.message()));
    }
}

// The text is put together in full before the file is touched, and encoded in code page 1250 on
// the way out. A failed write throws with the cause, so callers need no result to test.
void WriteLines(const QString &fileName, const QStringList &lines)
{
    QString text;
    for (const QString &l : lines)
        text += l + QLatin1Char('\n');
    QString cause;
    if (!SaveWholeFile(fileName, EncodeCp1250(text), &cause))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(fileName, cause));
}

} // namespace

// ================================================================ templates

TBase *TTemplateList::NewItem(IModelOwner *model) const { return new TTemplate(model); }

// CreateItem has already given the item its ID, which makes the default name: ID 7 gives
// "Sablona7".
TBase *TTemplateList::AddNew()
{
    TBase *item = CreateItem();
    item->SetName(QStringLiteral("Sablona%1").arg(item->ID()));
    Add(item);
    return item;
}

TTemplate *TTemplateList::GetTemplate(int index) const { return Item(index); }

// The first enabled match in list order wins, whatever its level, language or category.
TTemplate *TTemplateList::FindEnabledByName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        TTemplate *t = GetTemplate(i);
        if (t->Enabled && SameTextTrimmed(t->Name(), name))
            return t;
    }
    return nullptr;
}

// A template must pass each test below, and the first that does is returned, so list order decides
// between equals. A template whose Language is 0 is not found here, though FindByLevel can still
// return it.
TTemplate *TTemplateList::FindTemplate(const QString &name, const QString &languageCode, qint32 objectId,
                                       quint16 categories) const
{
    for (int i = 0; i < Count(); ++i) {
        TTemplate *t = GetTemplate(i);
        if (!t->Enabled || t->Language == 0 || !SameTextTrimmed(t->Name(), name))
            continue;
        // A template at entity level belongs to one object, so objectId is compared for that level
        // alone; at other levels it has no say.
        if (t->Level == tlEntity && t->IdParent != objectId)
            continue;
        // Bit n of the mask admits category n: mask 5 admits 0 and 2. Mask 0 switches the filter
        // off. The range test comes before the shift because shifting by a negative number is
        // undefined.
        if (categories != 0 && (t->Category < 0 || t->Category > 15 || !(categories & (1u << t->Category))))
            continue;
        if (!SameTextTrimmed(t->LanguageWin, languageCode))
            continue;
        return t;
    }
    return nullptr;
}

// Compares neither IdParent nor Language, so at entity level it may return the template of
// whichever object comes first.
TTemplate *TTemplateList::FindByLevel(const QString &name, int level, const QString &languageCode) const
{
    for (int i = 0; i < Count(); ++i) {
        TTemplate *t = GetTemplate(i);
        if (t->Enabled && t->Level == level && SameTextTrimmed(t->Name(), name) &&
            SameTextTrimmed(t->LanguageWin, languageCode))
            return t;
    }
    return nullptr;
}

int TTemplateList::CountInCategory(qint32 category) const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (GetTemplate(i)->Category == category)
            ++n;
    return n;
}

int TTemplateList::CountSelected() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (GetTemplate(i)->ExportMark)
            ++n;
    return n;
}

void TTemplateList::SetLevel(quint8 level)
{
    for (int i = 0; i < Count(); ++i)
        GetTemplate(i)->Level = level;
}

// Templates are added to those already held; a caller that wants a replacement must clear the list
// first. An item joins the list before its fields are read, so a bad value leaves a partly read
// item behind.
void TTemplateList::ReadXmlItems(const TXmlElement &element)
{
    for (const auto &child : element.Children) {
        if (child->Kind != TXmlElement::xkElement || child->Name != u"TEMPLATE")
            continue;
        AddNew()->ReadXmlFields(*child);
    }
    // The templates keep the IDs of the file; new ones come after them.
    ResetNextId();
}

// ============================================================ TModelDefAbs

TModelDefAbs::TModelDefAbs(IModelOwner *model) : TBase2(model), Templates(model), UserEdits(model) {}

TModelDefAbs::~TModelDefAbs() = default;

void TModelDefAbs::Assign(const TBase &source)
{
    TBase2::Assign(source);
    // A source of another class hands over just what the base can copy, without an error; the
    // derived classes test their source in the same way.
    if (const auto *s = dynamic_cast<const TModelDefAbs *>(&source)) {
        Variables.Assign(s->Variables);
        SourceFile = s->SourceFile;
    }
}

void TModelDefAbs::WriteXmlFields(QStringList &lines)
{
    TBase2::WriteXmlFields(lines);
    Templates.WriteXml(lines);
    // The variables are written as their text lines, not as parsed values, and go into CDATA so
    // that characters such as < need no escaping.
    lines << CDataText(QStringLiteral("VARIABLES"), Variables.GetLines().join(QStringLiteral("\r\n")));
    UserEdits.WriteXml(lines);
}

void TModelDefAbs::ReadXmlFields(const TXmlElement &element)
{
    TBase2::ReadXmlFields(element);
    for (const auto &child : element.Children) {
        if (child->Kind != TXmlElement::xkElement)
            continue;
        if (child->Name == u"TEMPLATES")
            Templates.ReadXmlItems(*child);
        else if (child->Name == u"VARIABLES")
            Variables.SetLines(TextToLines(child->AsString()));
        else if (child->Name == u"USEREDITS")
            UserEdits.ReadXmlItems(*child);
    }
}

// Reading the XML stores just the lines; parsing happens here. Variables already loaded are
// skipped, so repeated calls over a whole list cost little.
void TModelDefAbs::RefreshVariables()
{
    if (!Variables.IsLoaded())
        Variables.LoadFromLines();
}

bool TModelDefAbs::HasVariable(const QString &name) { return Variables.HasVariable(name); }

bool TModelDefAbs::TryGetBoolean(const QString &name, bool &value) { return Variables.TryGetBoolean(name, value); }

bool TModelDefAbs::TryGetInteger(const QString &name, qint32 &value) { return Variables.TryGetInteger(name, value); }

bool TModelDefAbs::TryGetString(const QString &name, QString &value) { return Variables.TryGetString(name, value); }

// A missing variable and one set to false give the same answer; use TryGetBoolean where the
// difference matters.
bool TModelDefAbs::GetBoolean(const QString &name)
{
    bool value = false;
    return Variables.TryGetBoolean(name, value) && value;
}

QString TModelDefAbs::GetString(const QString &name)
{
    QString value;
    Variables.TryGetString(name, value);
    return value;
}

void TModelDefAbs::SetTemplateLevel(quint8 level) { Templates.SetLevel(level); }

void TModelDefAbs::SaveToOwnFile(const QString &fileName, const QString &xmlHeader)
{
    // AppendFromFile looks for a SERVERS element, so a single definition is wrapped in one as
    // well.
    QStringList lines{xmlHeader, QStringLiteral("<SERVERS>")};
    WriteXml(lines);
    lines << QStringLiteral("</SERVERS>");
    WriteLines(fileName, lines);
}

// =============================================================== TModelDef

TModelDef::TModelDef(IModelOwner *model) : TModelDefAbs(model), DataTypes(model), TextObjectTypes(model) {}

TModelDef::~TModelDef() = default;

// The table is built on the first call and then shared. Assign, WriteXmlFields and ReadXmlFields
// work from it, so a new simple setting needs one entry here; lists such as DataTypes are handled
// by hand in those methods.
const TClassLayout &TModelDef::SettingsLayout()
{
    using D = TModelDef;
    static const TClassLayout layout = [] {
        // A definition's replacement character is one character at most.
        TFieldDesc defaultChar = Field(0, "DEFAULTCHAR", FieldOf<&D::DefaultChar>()).Assign();
        defaultChar.ReadXmlFn = [](TBRAO &o, const TXmlElement &e) {
            static_cast<TModelDef &>(o).DefaultChar = e.AsString().left(1);
        };
        return TClassLayout{
            .ClassName = QStringLiteral("TModelDef"),
            .Fields = {
                Field(0, "DISABLED", FieldOf<&D::Disabled>()).Assign(),
                LimitField<&D::MaxLengthTableName>("MAXLENGTHTABLENAME"),
                LimitField<&D::MaxLengthColName>("MAXLENGTHCOLNAME"),
                LimitField<&D::MaxLengthIndexName>("MAXLENGTHINDEXNAME"),
                defaultChar,
                Field(0, "INVALIDCHARACTERS", FieldOf<&D::InvalidCharacters>()).Assign(),
                Field(0, "DELIMCHARACTERSPARSER", FieldOf<&D::DelimCharactersParser>()).Assign(),
                Field(0, "DELIMCHARACTERSSCRIPT", FieldOf<&D::DelimCharactersScript>()).Assign(),
                Field(0, "DEFAULTFOREIGNKEYNAME", FieldOf<&D::DefaultForeignKeyName>()),
                Field(0, "DEFAULTTYPEID", FieldOf<&D::DefaultTypeId>()).Assign(),
                Field(0, "DESCRIPTION", FieldOf<&D::Description>()).CData().Assign(),
                Field(0, "KEYWORDS", FieldOf<&D::Keywords>()).Assign(),
            },
        };
    }();
    return layout;
}

void TModelDef::Assign(const TBase &source)
{
    TModelDefAbs::Assign(source);
    const auto *s = dynamic_cast<const TModelDef *>(&source);
    if (!s)
        return;
    TextObjectTypes.Clear();
    TextObjectTypes.CopyFrom(s->TextObjectTypes);
    CopySettings(SettingsLayout(), *this, *s);
}

void TModelDef::WriteXmlFields(QStringList &lines)
{
    TModelDefAbs::WriteXmlFields(lines);
    DataTypes.WriteXml(lines);
    TextObjectTypes.WriteXml(lines);
    WriteSettings(SettingsLayout(), *this, lines);
}

void TModelDef::ReadXmlFields(const TXmlElement &element)
{
    // The base class walks the same children for its own elements. The loop below meets them
    // again, and ReadSetting passes over those that are not in this table.
    TModelDefAbs::ReadXmlFields(element);
    for (const auto &child : element.Children) {
        if (child->Kind != TXmlElement::xkElement)
            continue;
        const QString &n = child->Name;
        if (n == u"TYPELIST")
            DataTypes.ReadXmlItems(*child);
        else if (n == u"TEXTOBJECTTYPES")
            TextObjectTypes.ReadXmlItems(*child);
        else
            ReadSetting(SettingsLayout(), *this, *child);
    }
}

// Must run after ReadXmlFields, since the type list and the default type may come in either order
// in the file. For IDs from 5000 up, a default type that is not in the list is replaced by the
// first type: default 12 with types 3 and 4 becomes 3. An empty type list leaves the value as it
// is.
void TModelDef::AfterLoad()
{
    if (ID() > 4999 && DataTypes.Count() > 0 && !DataTypes.FindById(DefaultTypeId))
        DefaultTypeId = DataTypes.GetBase(0)->ID();
}

// With "-" forbidden, DefaultChar "_" and limit 5, "my - order " loses its last space, becomes
// "my_order" and is cut to "my_or". Cutting comes last, because collapsing runs changes the
// length. A name made up of forbidden characters alone comes out empty, so callers must expect
// that.
QString TModelDef::makeValidName(const QString &name, int limit) const
{
    // A space counts as forbidden here even when the definition does not list it.
    const QString set = InvalidCharacters + QLatin1Char(' ');
    // Forbidden characters at the end are dropped, not turned into one
    // DefaultChar: "name " gives "name", never "name_".
    qsizetype end = name.size();
    while (end > 0 && set.contains(name.at(end - 1)))
        --end;
    QString result = CollapseCharRuns(name.left(end), set, DefaultChar);
    // A definition without a limit has no limit, rather than allowing no name.
    if (limit > 0 && result.size() > limit)
        result.truncate(limit);
    return result;
}

QString TModelDef::MakeValidTableName(const QString &name) const { return makeValidName(name, MaxLengthTableName); }
QString TModelDef::MakeValidColumnName(const QString &name) const { return makeValidName(name, MaxLengthColName); }
QString TModelDef::MakeValidIndexName(const QString &name) const { return makeValidName(name, MaxLengthIndexName); }
QString TModelDef::MakeValidConstraintName(const QString &name) const
{
    return makeValidName(name, GetConstraintLength());
}
// For callers that bring their own length in place of the definition's; 0 or less means the name
// is not cut.
QString TModelDef::MakeValidConstraintName(const QString &name, int constraintLength) const
{
    return makeValidName(name, constraintLength);
}
// IDs not listed here, unknown ones included, get the double quote.
QString SqlNameDelimiter(qint32 databaseId)
{
    switch (databaseId) {
    case 140: case 240: case 400: case 410: return QStringLiteral("`");
    default: return QStringLiteral("\"");
    }
}

// A blank name gives an empty string, with or without a definition, so callers can test for an
// unnamed constraint. Without a definition there are no rules to apply and the name passes
// unchanged.
QString ConstraintName(const QString &name, const TModelDef *definition, int constraintLength)
{
    if (IsBlank(name))
        return QString();
    return definition ? definition->MakeValidConstraintName(name, constraintLength) : name;
}

QString PkConstraintName(const TEntity &entity, const TModelDef *definition, int constraintLength)
{
    if (IsBlank(entity.PKCONSTRAINT))
        return QString();
    // Macros are expanded first, so that the forbidden characters and the length are judged on the
    // final text. If the expansion comes out blank, ConstraintName still returns an empty string.
    return ConstraintName(entity.ExpandNameMacros(entity.PKCONSTRAINT), definition, constraintLength);
}
// This kind of name and the next one share the column name limit.
QString TModelDef::MakeValidDictTypeName(const QString &name) const { return makeValidName(name, MaxLengthColName); }
QString TModelDef::MakeValidAlterKeyName(const QString &name) const { return makeValidName(name, MaxLengthColName); }

// The variable wins over the column limit: with ConstraintLength 30 and a column limit of 128 the
// result is 30, and without the variable it is 128. A variable of 0 therefore means no limit in
// makeValidName.
int TModelDef::GetConstraintLength() const
{
    // The variables parse themselves on first use, which changes no value.
    qint32 length = 0;
    if (const_cast<TListVars &>(Variables).TryGetInteger(QStringLiteral("ConstraintLength"), length))
        return length;
    return MaxLengthColName;
}

// Outer spaces are ignored, and an inner space is refused only if the definition lists it, while
// makeValidName replaces it in either case. Length is not tested, and an empty name passes.
bool TModelDef::IsValidName(const QString &name) const
{
    const QString trimmed = name.trimmed();
    for (QChar c : trimmed)
        if (InvalidCharacters.contains(c))
            return false;
    return true;
}

bool TModelDef::checkName(const QString &name, QString &message, const QString &failure) const
{
    if (IsValidName(name)) {
        // Clearing keeps an earlier failure text in the caller's string from being taken for a new
        // one.
        message.clear();
        return true;
    }
    message = failure;
    return false;
}

bool TModelDef::CheckTableName(const QString &name, QString &message) const
{
    return checkName(name, message, QStringLiteral("Špatný název tabulky \"%1\"").arg(name));
}

bool TModelDef::CheckAttributeName(const QString &name, QString &message) const
{
    return checkName(name, message, QStringLiteral("Špatný název atributu \"") + name + QLatin1Char('"'));
}

bool TModelDef::CheckUserName(const QString &name, QString &message) const
{
    return checkName(name, message, QStringLiteral("Špatný název uživatele \"%1\"").arg(name));
}

bool TModelDef::CheckIndexName(const QString &name, QString &message) const
{
    return checkName(name, message, QStringLiteral("Spatny nazev indexu \"%1\"").arg(name));
}

bool TModelDef::CheckUniqueName(const QString &name, QString &message) const
{
    return checkName(name, message, QStringLiteral("Špatný název Unique"));
}

// Shows the message to the user itself, unlike CheckUserName, which leaves that to the caller;
// code that runs without a user should call the latter.
bool TModelDef::ValidateUserName(const QString &name) const
{
    QString message;
    if (CheckUserName(name, message))
        return true;
    ShowErrorMessage(message);
    return false;
}

bool TModelDef::ValidateRoleName(const QString &name) const { return ValidateUserName(name); }

bool TModelDef::GetIndexCaseSensitive()
{
    // Definitions carry the switch under either name.
    bool value = false;
    // The first name decides as soon as it is present, even with the value false; the second is
    // asked only when the first is missing.
    if (TryGetBoolean(QStringLiteral("lIndexCaseSensitive"), value))
        return value;
    return GetBoolean(QStringLiteral("lIndexCaseSensitiveSupp"));
}

// ========================================================= TCustomModelDef

TCustomModelDef::TCustomModelDef(IModelOwner *model) : TModelDefAbs(model) {}

TCustomModelDef::~TCustomModelDef() = default;

const TClassLayout &TCustomModelDef::SettingsLayout()
{
    using C = TCustomModelDef;
    static const TClassLayout layout = [] {
        // Only the three known states; anything else follows the definition.
        TFieldDesc disabled = Field(0, "DISABLED", FieldOf<&C::Disabled>()).Assign();
        disabled.ReadXmlFn = [](TBRAO &o, const TXmlElement &e) {
            // The value is tested as a full integer before it is narrowed: 257 cast to quint8
            // first would pass as 1. The test is a range, so dsAsDefinition must stay the lowest
            // state and dsEnabled the highest.
            const qint32 v = e.AsInteger();
            static_cast<TCustomModelDef &>(o).Disabled =
                v >= dsAsDefinition && v <= dsEnabled ? quint8(v) : quint8(dsAsDefinition);
        };
        return TClassLayout{
            .ClassName = QStringLiteral("TCustomModelDef"),
            .Fields = {
                disabled,
                Field(0, "DEFAULTTRIGGER", FieldOf<&C::DefaultTrigger>()).Assign(),
                Field(0, "DEFAULTSTOREDPROCEDURE", FieldOf<&C::DefaultStoredProcedure>()).Assign(),
                Field(0, "DEFAULTVIEW", FieldOf<&C::DefaultView>()).Assign(),
                Field(0, "DEFAULTTYPEID", FieldOf<&C::DefaultTypeId>()).Assign(),
            },
        };
    }();
    return layout;
}

void TCustomModelDef::Assign(const TBase &source)
{
    TModelDefAbs::Assign(source);
    const auto *s = dynamic_cast<const TCustomModelDef *>(&source);
    if (!s)
        return;
    CopySettings(SettingsLayout(), *this, *s);
}

void TCustomModelDef::WriteXmlFields(QStringList &lines)
{
    TModelDefAbs::WriteXmlFields(lines);
    WriteSettings(SettingsLayout(), *this, lines);
}

void TCustomModelDef::ReadXmlFields(const TXmlElement &element)
{
    TModelDefAbs::ReadXmlFields(element);
    for (const auto &child : element.Children)
        if (child->Kind == TXmlElement::xkElement)
            ReadSetting(SettingsLayout(), *this, *child);
}

// A state of its own is stored only where the choice differs from the definition. Switching on a
// definition that is disabled gives dsEnabled, and switching it off again gives dsAsDefinition. An
// override that agrees thus keeps following the definition if a later system file changes it.
void TCustomModelDef::SetDefinitionEnabled(const TModelDef &definition, bool enabled)
{
    if (enabled)
        Disabled = definition.Disabled ? dsEnabled : dsAsDefinition;
    else
        Disabled = definition.Disabled ? dsAsDefinition : dsDisabled;
}

// An explicit state beats the definition's flag, and a missing override counts as dsAsDefinition.
// With dsDisabled both tests fail and the answer is false.
bool IsDefinitionEnabled(const TModelDef &definition, const TCustomModelDef *override)
{
    const quint8 state = override ? override->Disabled : quint8(TCustomModelDef::dsAsDefinition);
    if (state == TCustomModelDef::dsEnabled)
        return true;
    return state == TCustomModelDef::dsAsDefinition && !definition.Disabled;
}

// ======================================================= tlist_sady_predek

tlist_sady_predek::tlist_sady_predek(IModelOwner *model) : TTypedList(model), Templates(model), Packages(model) {}

tlist_sady_predek::~tlist_sady_predek() = default;

void tlist_sady_predek::LoadFromFile(const QString &fileName)
{
    TXmlParser parser;
    ParseFile(parser, fileName);
    const TXmlElement &servers = ServersElement(parser, fileName);
    // Every value is read once into a list of its own first, so that a bad
    // value anywhere leaves this list as it was.
    {
        // The trial list goes through the same reading code as the real one, so a value that would
        // throw does so here. It is freed at the end of the block, before the real read.
        std::unique_ptr<tlist_sady_predek> scratch(CreateScratch());
        try {
            scratch->ReadXmlItems(servers);
        } catch (const EBrindleError &e) {
            throw EFileError(QStringLiteral("Soubor \"%1\" je poškozen: %2").arg(fileName, e.message()));
        }
    }
    Clear();
    ReadXmlItems(servers);
}

// Takes the SERVER elements alone; shared templates, packages or a version in an extra file are
// passed over. The definitions wait in a vector until the last one has been read, so a damaged
// file adds nothing to the list and the ones already read are freed.
void tlist_sady_predek::AppendFromFile(const QString &fileName)
{
    TXmlParser parser;
    ParseFile(parser, fileName);
    const TXmlElement &servers = ServersElement(parser, fileName);
    std::vector<std::unique_ptr<TModelDefAbs>> read;
    try {
        for (const auto &child : servers.Children) {
            if (child->Kind != TXmlElement::xkElement || child->Name != u"SERVER")
                continue;
            // NewItem makes the definition without putting it into the list, unlike AddNew, which
            // ReadXmlItems uses.
            std::unique_ptr<TModelDefAbs> def(static_cast<TModelDefAbs *>(NewItem(Model)));
            def->ReadXmlFields(*child);
            def->AfterLoad();
            read.push_back(std::move(def));
        }
    } catch (const EBrindleError &e) {
        throw EFileError(QStringLiteral("Soubor \"%1\" je poškozen: %2").arg(fileName, e.message()));
    }
    for (auto &def : read) {
        // The flag keeps the definition out of the system file in WriteXmlItems, and SourceFile
        // records where it is saved instead.
        def->FromExtraFile = true;
        def->SourceFile = fileName;
        // From here on the list owns the definition.
        Add(def.release());
    }
}

void tlist_sady_predek::RefreshVariables()
{
    for (int i = 0; i < Count(); ++i)
        GetDef(i)->RefreshVariables();
}

void tlist_sady_predek::SaveToFile(const QString &fileName)
{
    QStringList lines;
    WriteXml(lines);
    WriteLines(fileName, lines);
}

// Clear empties the list of definitions; the shared templates and packages are lists beside it and
// need their own calls.
void tlist_sady_predek::ClearAll()
{
    Clear();
    Templates.Clear();
    Packages.Clear();
}

void tlist_sady_predek::ReadXmlItems(const TXmlElement &element)
{
    for (const auto &child : element.Children) {
        if (child->Kind != TXmlElement::xkElement)
            continue;
        if (child->Name == u"SERVER") {
            TBase *def = AddNew();
            def->ReadXmlFields(*child);
            def->AfterLoad();
        } else {
            // Other elements go through a virtual call: a derived list takes its own and hands the
            // rest to the base, which ignores names it does not know.
            ReadListChild(*child);
        }
    }
    // The items took their IDs from the file, so the counter must be moved past them before new
    // ones are added.
    ResetNextId();
}

void tlist_sady_predek::ReadListChild(const TXmlElement &child)
{
    if (child.Name == u"SYSTEM")
        ReadSystem(child);
    else if (child.Name == u"PACKAGES")
        Packages.ReadXmlItems(child);
}

void tlist_sady_predek::ReadSystem(const TXmlElement &system)
{
    for (const auto &c : system.Children)
        if (c->Kind == TXmlElement::xkElement && c->Name == u"TEMPLATES")
            Templates.ReadXmlItems(*c);
}

// Both lists call this after their definitions. An empty part writes no element, and the SYSTEM
// wrapper is the one ReadSystem expects around the templates.
void tlist_sady_predek::WriteSharedParts(QStringList &lines)
{
    if (Templates.Count() > 0) {
        lines << QStringLiteral("<SYSTEM>");
        Templates.WriteXml(lines);
        lines << QStringLiteral("</SYSTEM>");
    }
    if (Packages.Count() > 0)
        Packages.WriteXml(lines);
}

// ============================================================== tlist_sady

TBase *tlist_sady::NewItem(IModelOwner *model) const { return new TModelDef(model); }

// For callers that cannot go on without the definition: an unknown ID throws, where FindDefinition
// returns nullptr.
TModelDef *tlist_sady::GetById(qint32 id) const
{
    if (TModelDef *def = FindDefinition(id))
        return def;
    throw EBrindleError(QStringLiteral("Šablony pro databázi s ID %1 neexistují").arg(id));
}

void tlist_sady::SaveAppendedDefinitions(const QString &xmlHeader)
{
    for (int i = 0; i < Count(); ++i)
        if (GetDefinition(i)->FromExtraFile)
            GetDefinition(i)->SaveToOwnFile(GetDefinition(i)->SourceFile, xmlHeader);
}

void tlist_sady::WriteXmlItems(QStringList &lines)
{
    // The version goes back as the text that was read; nothing here interprets it.
    lines << FormatXmlElementEscaped(u"VERSION", Version);
    for (int i = 0; i < Count(); ++i)
        if (!GetDefinition(i)->FromExtraFile)
            GetDefinition(i)->WriteXml(lines);
    WriteSharedParts(lines);
}

void tlist_sady::ReadListChild(const TXmlElement &child)
{
    if (child.Name == u"VERSION")
        Version = child.AsString();
    else
        tlist_sady_predek::ReadListChild(child);
}

// ======================================================== TCustomList_Sady

TBase *TCustomList_Sady::NewItem(IModelOwner *model) const { return new TCustomModelDef(model); }

// Returns the override with the definition's ID or makes one, so repeated calls create no
// duplicates. The shared ID is the whole link between the two: definition 240 has override 240.
TCustomModelDef *TCustomList_Sady::ProvideFor(const TModelDef &definition)
{
    if (TCustomModelDef *existing = FindById(definition.ID()))
        return existing;
    auto *own = AddNewItem();
    own->SetID(definition.ID());
    own->SetName(definition.Name());
    // SetID replaced the number that AddNewItem gave, so the counter is set anew; otherwise a
    // later item could get an ID already in use.
    ResetNextId();
    return own;
}

void TCustomList_Sady::WriteXmlItems(QStringList &lines)
{
    TListCleared::WriteXmlItems(lines);
    WriteSharedParts(lines);
    ConversionMaps.WriteXml(lines);
}

void TCustomList_Sady::ClearAll()
{
    tlist_sady_predek::ClearAll();
    ConversionMaps.Clear();
}

void TCustomList_Sady::ReadListChild(const TXmlElement &child)
{
    if (child.Name == u"DTMU") {
        // The maps of the file replace those held instead of joining them; a file without this
        // element leaves the held maps alone.
        ConversionMaps.Clear();
        ConversionMaps.ReadXml(child);
    } else if (child.Name != u"VERSION") {
        tlist_sady_predek::ReadListChild(child);
    }
}

// Can be run again after more definitions were added: existing overrides are kept and the missing
// ones made. Overrides whose definition is not loaded stay in the list and are saved with it.
void BindOverrides(tlist_sady &definitions, TCustomList_Sady &overrides)
{
    for (int i = 0; i < definitions.Count(); ++i) {
        TModelDef *def = definitions.GetDefinition(i);
        // Whatever level the templates of a definition had before, they count as database
        // templates from here on, which is what FindByLevel compares.
        def->SetTemplateLevel(tlDatabase);
        overrides.ProvideFor(*def);
    }
}
