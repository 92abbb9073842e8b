/*
 * Builds the entries of the class tables and turns a finished table into fast lookups by tag, XML
 * key and script name and into ready-made write orders. The first lookup on a layout makes one
 * index over it and its ancestors and keeps it in the layout's Cache; later lookups only read it.
 * The index holds pointers into the Fields of the layouts along the chain, so a table must be
 * complete before its first lookup and must not change afterwards. Verify reports contradictions
 * within a table as text. The remaining helpers trim, split and join texts and convert GUIDs.
 */
#include "fields.h"

#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/fontdata.h"
#include "model/streamy.h"
#include "model/struct.h"

#include <algorithm>
#include <cstring>

#include <QRegularExpression>
#include <QSet>

// Everything derived from one layout and its ancestors, filled in a single pass by IndexOf. The
// pointers are borrowed from the layouts' Fields vectors and own nothing.
struct TLayoutIndex
{
    // Tag to field as a flat table: a file holds a tag per field of every
    // object, and an index beats a hash lookup there.
    std::vector<const TFieldDesc *> ByTag;
    // Older keys share this map with the current ones, so a reader finds the field with one lookup
    // whichever spelling the file has.
    QHash<QString, const TFieldDesc *> ByXml;
    QHash<QString, const TFieldDesc *> ByScript;  // upper-case names
    // The write orders, made once instead of for every object written.
    std::vector<const TFieldDesc *> Binary;       // this layout
    std::vector<const TFieldDesc *> Xml;          // this layout
    std::vector<const TFieldDesc *> ChainBinary;  // root first
    std::vector<const TFieldDesc *> ChainXml;     // root first
};

// ------------------------------------------------------------------ builders

TFieldDesc &TFieldDesc::Old(std::initializer_list<const char *> names)
{
    // Names are appended, so a second call adds to the older keys instead of replacing them.
    for (const char *n : names)
        OldXml << QString::fromLatin1(n);
    // Returning the object itself lets the calls be chained. On the temporary that Field returns,
    // the reference is valid only to the end of the full expression, so the result has to be
    // copied into the table there.
    return *this;
}

TFieldDesc &TFieldDesc::Script(const char *name, quint8 flags)
{
    ScriptMember = QString::fromLatin1(name);
    ScriptFlags = flags;
    return *this;
}

// Type and address come together from the reference, so the pointer Addr returns fits the type
// that later reads it. Flags and older names are added by the chained builders.
TFieldDesc Field(quint16 tag, const char *xml, TFieldRef ref)
{
    TFieldDesc d;
    d.Tag = tag;
    // A null key becomes an empty string, which is how the orders and the index recognise a field
    // without an XML form.
    d.Xml = xml ? QString::fromLatin1(xml) : QString();
    d.Type = ref.Type;
    d.Addr = ref.Addr;
    if (ref.OwnerKey)
        d.Flags |= ffOwnerKey;
    return d;
}

// Leaves Addr null, so nothing generic can reach the data: the caller must set the read and write
// functions for each form the entry takes part in, which Verify checks.
TFieldDesc CustomField(quint16 tag, const char *xml)
{
    TFieldDesc d;
    d.Tag = tag;
    d.Xml = xml ? QString::fromLatin1(xml) : QString();
    d.Type = ftCustom;
    return d;
}

namespace {

// Common to the five member builders below, which differ in the kind, the type list and which of
// the two function slots they fill.
TMemberDesc MakeMember(const char *name, quint8 kind, std::initializer_list<quint8> types, bool typed,
                       TMemberFn getter, TMemberFn setter)
{
    TMemberDesc m;
    m.Name = QString::fromLatin1(name);
    m.Kind = kind;
    m.Types.assign(types.begin(), types.end());
    m.Typed = typed;
    m.Getter = getter;
    m.Setter = setter;
    return m;
}

} // namespace

TMemberDesc FunctionMember(const char *name, std::initializer_list<quint8> types, TMemberFn handler)
{
    return MakeMember(name, mkFunction, types, true, handler, nullptr);
}

// The empty type list alone would look like a typed function without types; the false Typed tells
// the two apart.
TMemberDesc UntypedFunctionMember(const char *name, TMemberFn handler)
{
    return MakeMember(name, mkFunction, {}, false, handler, nullptr);
}

// The handler goes into the setter slot and the getter stays null, the reverse of a function
// member.
TMemberDesc ProcedureMember(const char *name, std::initializer_list<quint8> types, TMemberFn handler)
{
    return MakeMember(name, mkProcedure, types, true, nullptr, handler);
}

TMemberDesc PropertyMember(const char *name, quint8 type, TMemberFn getter, TMemberFn setter)
{
    return MakeMember(name, mkProperty, {type}, true, getter, setter);
}

TMemberDesc ReadOnlyMember(const char *name, quint8 type, TMemberFn getter)
{
    return MakeMember(name, mkProperty, {type}, true, getter, nullptr);
}

// -------------------------------------------------------------------- layout

std::vector<const TClassLayout *> TClassLayout::Chain() const
{
    // Walks from this layout up to the root and puts each one in front, so for a class C under B
    // under A the list grows as C, then B C, then A B C.
    std::vector<const TClassLayout *> chain;
    for (const TClassLayout *l = this; l; l = l->Parent)
        chain.insert(chain.begin(), l);
    return chain;
}

// Layouts are compared by address, so each class must have a single layout object; a copy with
// equal contents would not match.
bool TClassLayout::IsA(const TClassLayout &other) const
{
    for (const TClassLayout *l = this; l; l = l->Parent)
        if (l == &other)
            return true;
    return false;
}

// The fields of this layout (not its ancestors) in the order the form
// writes them; entries read only from older files are left out.
static std::vector<const TFieldDesc *> OrderedFields(const TClassLayout &layout, bool binary)
{
    // With an empty order the fields come out as they stand in Fields. Otherwise the order drives
    // the outer loop, and a field it does not name is silently left out of the written form;
    // Verify reports such a field.
    std::vector<const TFieldDesc *> out;
    auto wanted = [binary](const TFieldDesc &f) {
        // A field is dropped from a form that does not carry it: tag 0 for binary, an empty key
        // for XML.
        return !(f.Flags & ffOlderOnly) && (binary ? f.Tag != 0 : !f.Xml.isEmpty());
    };
    if (binary ? layout.BinaryOrder.empty() : layout.XmlOrder.isEmpty()) {
        for (const TFieldDesc &f : layout.Fields)
            if (wanted(f))
                out.push_back(&f);
        return out;
    }
    if (binary) {
        for (quint16 tag : layout.BinaryOrder)
            for (const TFieldDesc &f : layout.Fields)
                if (f.Tag == tag && wanted(f))
                    out.push_back(&f);
    } else {
        for (const QString &key : layout.XmlOrder)
            for (const TFieldDesc &f : layout.Fields)
                if (f.Xml == key && wanted(f))
                    out.push_back(&f);
    }
    return out;
}

// Returns the index, building it on the first call. The layout is const here; Cache, TagTable and
// TagCount are mutable for this reason.
static const TLayoutIndex &IndexOf(const TClassLayout &layout)
{
    if (!layout.Cache) {
        auto index = std::make_shared<TLayoutIndex>();
        // Ancestors first; a descendant's entry of the same tag or key wins.
        for (const TClassLayout *l : layout.Chain()) {
            for (const TFieldDesc &f : l->Fields) {
                if (f.Tag) {
                    // The table grows to the highest tag seen and gaps stay null: with tags 1000
                    // and 1003 it has 1004 slots, and slot 1001 answers that there is no such
                    // field.
                    if (index->ByTag.size() <= f.Tag)
                        index->ByTag.resize(size_t(f.Tag) + 1, nullptr);
                    index->ByTag[f.Tag] = &f;
                }
                if (!f.Xml.isEmpty())
                    index->ByXml.insert(f.Xml, &f);
                for (const QString &old : f.OldXml)
                    index->ByXml.insert(old, &f);
                if (!f.ScriptMember.isEmpty())
                    index->ByScript.insert(BraoUpperName(f.ScriptMember), &f);
            }
        }
        index->Binary = OrderedFields(layout, true);
        index->Xml = OrderedFields(layout, false);
        // Each layout is ordered by its own order lists before being appended, so a descendant's
        // order cannot move an ancestor's fields.
        for (const TClassLayout *l : layout.Chain()) {
            const auto binary = OrderedFields(*l, true);
            index->ChainBinary.insert(index->ChainBinary.end(), binary.begin(), binary.end());
            const auto xml = OrderedFields(*l, false);
            index->ChainXml.insert(index->ChainXml.end(), xml.begin(), xml.end());
        }
        // These shortcuts point into the index's vector. Moving the shared pointer into Cache
        // leaves that vector where it is, so they remain valid as long as Cache holds the index.
        layout.TagTable = index->ByTag.data();
        layout.TagCount = index->ByTag.size();
        layout.Cache = std::move(index);
    }
    return *layout.Cache;
}

// Lets the inline FieldByTag in the header trigger the build, since TLayoutIndex is only defined
// here.
void TClassLayout::BuildIndex() const { IndexOf(*this); }

const TFieldDesc *TClassLayout::FieldByXml(const QString &key) const { return IndexOf(*this).ByXml.value(key); }

// The name is upper-cased the same way as when the index was filled, so case does not matter. An
// unknown name gives null.
const TFieldDesc *TClassLayout::FieldByScript(const QString &name) const
{
    return IndexOf(*this).ByScript.value(BraoUpperName(name));
}

const std::vector<const TFieldDesc *> &TClassLayout::BinaryFields() const { return IndexOf(*this).Binary; }

const std::vector<const TFieldDesc *> &TClassLayout::XmlFields() const { return IndexOf(*this).Xml; }

const std::vector<const TFieldDesc *> &TClassLayout::ChainBinaryFields() const { return IndexOf(*this).ChainBinary; }

const std::vector<const TFieldDesc *> &TClassLayout::ChainXmlFields() const { return IndexOf(*this).ChainXml; }

// Collects every problem instead of stopping at the first, one per line. Tags, keys and field
// entries are checked along the whole chain, but the order lists only against this layout's own
// entries.
QString TClassLayout::Verify() const
{
    QStringList problems;
    QSet<quint16> tags;
    QSet<QString> keys;
    for (const TClassLayout *l : Chain()) {
        for (const TFieldDesc &f : l->Fields) {
            const QString what = l->ClassName + QLatin1Char('.') + (f.Xml.isEmpty() ? f.ScriptMember : f.Xml);
            if (f.Tag) {
                if (tags.contains(f.Tag))
                    problems << QStringLiteral("%1: tag %2 used twice").arg(what).arg(f.Tag);
                tags.insert(f.Tag);
            }
            // Older keys count as used too, because the reader looks them up in the same map: a
            // key that is current in one field and old in another would reach only one of them.
            QStringList allKeys = f.OldXml;
            if (!f.Xml.isEmpty())
                allKeys.prepend(f.Xml);
            for (const QString &k : std::as_const(allKeys)) {
                if (keys.contains(k))
                    problems << QStringLiteral("%1: XML key %2 used twice").arg(what, k);
                keys.insert(k);
            }
            // An entry only read from older files needs no writer.
            const bool written = !(f.Flags & ffOlderOnly);
            if (f.Type == ftCustom) {
                // Reading is required even of an entry that is never written; only the writer may
                // be missing then.
                if (f.Tag && !((f.WriteBinFn || !written) && f.ReadBinFn))
                    problems << QStringLiteral("%1: custom field without binary functions").arg(what);
                if (!f.Xml.isEmpty() && !((f.WriteXmlFn || !written) && f.ReadXmlFn))
                    problems << QStringLiteral("%1: custom field without XML functions").arg(what);
            } else if (!f.Addr) {
                problems << QStringLiteral("%1: no field address").arg(what);
            }
            // BinType defaults to ftCustom, meaning no difference from Type, so this concerns only
            // entries that called StoredAs with ftWord.
            if (f.BinType == ftWord && f.Type != ftInt32)
                problems << QStringLiteral("%1: only a whole number is stored as a word").arg(what);
            if (!f.ScriptMember.isEmpty()
                && (f.Type == ftPoint || f.Type == ftFont || f.Type == ftUserVars || f.Type == ftWord || f.Type == ftCustom))
                problems << QStringLiteral("%1: no script property for this type").arg(what);
        }
    }
    for (quint16 tag : BinaryOrder)
        if (std::none_of(Fields.begin(), Fields.end(), [tag](const TFieldDesc &f) { return f.Tag == tag; }))
            problems << QStringLiteral("%1: binary order names unknown tag %2").arg(ClassName).arg(tag);
    // The reverse check: once an order is given it must be complete, because OrderedFields writes
    // nothing it does not name.
    if (!BinaryOrder.empty())
        for (const TFieldDesc &f : Fields)
            if (f.Tag && !(f.Flags & ffOlderOnly)
                && std::find(BinaryOrder.begin(), BinaryOrder.end(), f.Tag) == BinaryOrder.end())
                problems << QStringLiteral("%1: tag %2 missing from the binary order").arg(ClassName).arg(f.Tag);
    for (const QString &key : XmlOrder)
        if (std::none_of(Fields.begin(), Fields.end(), [&key](const TFieldDesc &f) { return f.Xml == key; }))
            problems << QStringLiteral("%1: XML order names unknown key %2").arg(ClassName, key);
    if (!XmlOrder.isEmpty())
        for (const TFieldDesc &f : Fields)
            if (!f.Xml.isEmpty() && !(f.Flags & ffOlderOnly) && !XmlOrder.contains(f.Xml))
                problems << QStringLiteral("%1: key %2 missing from the XML order").arg(ClassName, f.Xml);
    // Script names may refer to a field's property or to an entry of Members, and are compared
    // without regard to case, as FieldByScript does.
    for (const QString &name : ScriptOrder) {
        const bool isField = std::any_of(Fields.begin(), Fields.end(), [&name](const TFieldDesc &f) {
            return f.ScriptMember.compare(name, Qt::CaseInsensitive) == 0;
        });
        const bool isMember = std::any_of(Members.begin(), Members.end(), [&name](const TMemberDesc &m) {
            return m.Name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!isField && !isMember)
            problems << QStringLiteral("%1: script order names unknown member %2").arg(ClassName, name);
    }
    if (!ScriptOrder.isEmpty()) {
        for (const TFieldDesc &f : Fields)
            if (!f.ScriptMember.isEmpty() && !ScriptOrder.contains(f.ScriptMember, Qt::CaseInsensitive))
                problems << QStringLiteral("%1: member %2 missing from the script order").arg(ClassName, f.ScriptMember);
        for (const TMemberDesc &m : Members)
            if (!ScriptOrder.contains(m.Name, Qt::CaseInsensitive))
                problems << QStringLiteral("%1: member %2 missing from the script order").arg(ClassName, m.Name);
    }
    for (const TTypeLibDesc &t : TypeLib) {
        if (t.DispId < BraoDispId::TypeLibFirst || t.DispId > BraoDispId::TypeLibLast)
            problems << QStringLiteral("%1: type-library member %2 outside 1..1000").arg(ClassName, t.Name);
        // A member without its own Get needs a field behind it. The lookups cover the ancestors,
        // so an inherited field will do; they also build the index.
        if (!t.Get && !FieldByXml(t.FieldKey) && !FieldByScript(t.FieldKey))
            problems << QStringLiteral("%1: type-library member %2 maps to nothing").arg(ClassName, t.Name);
    }
    return problems.join(QLatin1Char('\n'));
}

// ------------------------------------------------------------------- helpers

QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    // Unchanged text is returned as it is, sharing its data instead of making a substring. Text of
    // blanks only leaves begin equal to end and gives an empty string.
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

QString LinesToText(const QStringList &lines)
{
    // Sized once and appended in place: a report's text is tens of
    // thousands of lines.
    qsizetype size = 0;
    // The 2 is for the CR LF after each line: the lines "a" and "bc" reserve 3 + 4 = 7 characters,
    // exactly what is appended.
    for (const QString &l : lines)
        size += l.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &l : lines) {
        text += l;
        text += u"\r\n";
    }
    return text;
}

namespace {

// The first CR or LF from p on, or end.  Four characters are tested at once
// for one below 14 (CR is 13): the texts split here reach tens of megabytes
// and line ends are a small part of them.
const char16_t *nextLineEnd(const char16_t *p, const char16_t *end)
{
    constexpr quint64 lanes = 0x0001000100010001ULL;
    constexpr quint64 high = 0x8000800080008000ULL;
    for (; end - p >= 4; p += 4) {
        quint64 word;
        // Copying avoids an unaligned 64-bit read, as p is only sure to be aligned for 16-bit
        // characters.
        std::memcpy(&word, p, sizeof word);
        // A lane below 14 sets its high bit here; a borrow can also mark a
        // lane after it, and a tab is below 14 too: the four are then
        // looked at one by one.
        if (((word - 14 * lanes) & ~word & high) != 0)
            for (int k = 0; k < 4; ++k)
                if (p[k] == u'\r' || p[k] == u'\n')
                    return p + k;
    }
    // Handles the last up to three characters, which do not fill a word; reading a whole word
    // there would run past end.
    for (; p != end; ++p)
        if (*p == u'\r' || *p == u'\n')
            return p;
    return end;
}

} // namespace

// Undoes LinesToText for lines without breaks of their own. Empty text gives no lines, while a
// lone CR LF gives one empty line.
QStringList TextToLines(const QString &text)
{
    QStringList lines;
    const char16_t *const begin = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = begin + text.size();
    const char16_t *start = begin;
    while (start != end) {
        const char16_t *brk = nextLineEnd(start, end);
        lines << text.mid(start - begin, brk - start);
        if (brk == end)
            break;
        start = brk + 1;
        // CR LF counts as one break, but LF CR as two. For "a", CR, LF, "b" the first break is at
        // 1, start moves to 2 and then past the LF to 3, where "b" begins.
        if (*brk == u'\r' && start != end && *start == u'\n')
            ++start;
    }
    return lines;
}

void PartLineBreaks(QStringList &lines)
{
    const auto breaks = [](const QString &line) { return line.contains(u'\r') || line.contains(u'\n'); };
    // The list is rebuilt only if some line holds a break, so ordinary lists cost one scan. A line
    // "x", CR, "y" followed by "z" becomes the three lines "x", "y" and "z".
    if (std::any_of(lines.cbegin(), lines.cend(), breaks))
        lines = TextToLines(LinesToText(lines));
}

QString GuidToString(const QUuid &guid) { return guid.toString(QUuid::WithBraces).toUpper(); }

// Blanks around the text are accepted. On failure guid keeps its former value.
bool StringToGuid(const QString &text, QUuid &guid)
{
    // The form is checked first because QUuid::fromString alone also takes other spellings, such
    // as one without braces. Being static, the expression is set up only once.
    static const QRegularExpression form(QStringLiteral(
        "^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch())
        return false;
    guid = QUuid::fromString(t);
    return true;
}
