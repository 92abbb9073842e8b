/*
 * Drives copying, comparison, storage and script access of model objects from their classes' field
 * tables instead of from code per class. The operations ask the virtual Layout() for the object's
 * table and walk its ancestor chain or its binary and XML field orders, so a derived class mostly
 * adds descriptions. Changes of ID, name or GUID on an object that may sit in a list are bracketed
 * by TIdentityGuard, which hands the list the old values once the change is over. Script and
 * automation writes to stored fields and user variables go through helpers that compare before and
 * after to decide whether the model changed. A late-bound call resolves its name in GetIDsOfNames,
 * and Invoke then routes the resulting ID by its numeric range.
 */
#include "struct.h"

#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/lists.h"
#include "model/modelowner.h"
#include "model/prompt.h"
#include "model/record_guid.h"
#include "model/sst.h"
#include "model/streamy.h"
#include "model/tools.h"

#include <algorithm>
#include <unordered_map>

// Keeps the owning list's lookups in step with whatever an operation does to
// the object's ID, name or GUID: it notes them before and reports changes
// when it ends, also when the operation fails halfway.
class TIdentityGuard
{
public:
    // The old values are held as copies, since the object itself has the new ones by the time the
    // list is told.
    explicit TIdentityGuard(TBase &object)
        : m_object(object), m_id(object.m_id), m_name(object.m_name), m_guid(object.m_guid)
    {
    }
    ~TIdentityGuard()
    {
        // The owner is read here and not at construction, so the list holding the object at the
        // end is the one informed. Unchanged values cost no call. As a destructor is noexcept by
        // default, ItemIdentityChanged must not let an exception out.
        if (m_object.m_ownerList
            && (m_id != m_object.m_id || m_name != m_object.m_name || m_guid != m_object.m_guid))
            m_object.m_ownerList->ItemIdentityChanged(&m_object, m_id, m_name, m_guid);
    }
    // A copied guard would report the same change twice.
    TIdentityGuard(const TIdentityGuard &) = delete;
    TIdentityGuard &operator=(const TIdentityGuard &) = delete;

private:
    TBase &m_object;
    qint32 m_id;
    QString m_name;
    QUuid m_guid;
};

namespace {

// The downcast is unchecked. It holds because the handlers using it are registered from
// TBase::RegisterMembers, hence for a TBase.
TBase &Self(TBRAO &o) { return static_cast<TBase &>(o); }

// Valid indexes run from 0 to count - 1. With no variables every index is refused and the message
// shows the range 0..-1.
void CheckVariableIndex(TBase &b, int index)
{
    const int count = b.UserVars.CountVariables();
    if (index < 0 || index >= count)
        throw BRAO_Exception(QStringLiteral("Index %1 mimo rozsah %2..%3").arg(index).arg(0).arg(count - 1));
}

TVariant XmlText(TBase &b)
{
    QStringList lines;
    b.WriteXml(lines);
    return TVariant(LinesToText(lines));
}

// Sets a field from a script or an automation client; a value that differs
// from the stored one marks the model changed.
void SetFieldMarkingChange(const TFieldDesc &f, TBase &b, const TVariant &v)
{
    // The comparison takes the field's value read back after the set, not v itself, so a value
    // that SetFieldValue converts into what was already stored does not count as a change.
    const TVariant before = GetFieldValue(f, b);
    {
        // The inner block ends the guard before ModelChanged runs, so the list's lookups are
        // already up to date when the model is notified.
        TIdentityGuard guard(b);
        SetFieldValue(f, b, v);
    }
    // Only a stored field gives the model something new to save.
    const bool stored = f.Tag || !f.Xml.isEmpty();
    if (stored && GetFieldValue(f, b) != before)
        b.ModelChanged();
}

// Sets a user variable from a script; a new variable or a new value marks
// the model changed (the variables are saved with the object).
template <class Set> void SetVariableMarkingChange(TBase &b, const QString &name, Set set)
{
    // The set callback may add or replace the variable, so this pointer is not used after it: the
    // text is copied first and the variable is looked up again. The existed flag tells a missing
    // variable from an empty one, so creating a variable with empty text still marks the model
    // changed.
    const TVariable *v = b.UserVars.FindVariable(name);
    const bool existed = v != nullptr;
    const QString before = v ? v->Value : QString();
    set(name);
    v = b.UserVars.FindVariable(name);
    if (!existed || !v || v->Value != before)
        b.ModelChanged();
}

// The script property over a described field.
void RegisterFieldMember(TMemberRegistrar &reg, const TFieldDesc *f)
{
    // The handlers keep the pointer f, so the layout must outlive the registration. The
    // function-local static in StaticLayout meets that, as it lasts until the program ends.
    const quint8 type = FieldScriptType(*f);
    TBraoHandler getter = [f](TBRAO &o, TVariant &r) { r = GetFieldValue(*f, Self(o)); };
    if (f->ScriptFlags & sfReadOnly) {
        reg.AddReadOnlyProperty(f->ScriptMember, type, std::move(getter));
        return;
    }
    TBraoHandler setter = [f, type](TBRAO &o, TVariant &) {
        TBase &b = Self(o);
        // The check comes before the argument is converted or stored, so a refused write leaves
        // the field as it was.
        if (f->ScriptFlags & sfGuarded)
            b.CheckWritable();
        TVariant v;
        // Argument 1 is the new value, and the field's script type picks its conversion. A date
        // arrives as a double and is wrapped as a date; types without a case of their own are read
        // as text.
        switch (type) {
        case BRST_INT: v = TVariant(TBRAO::ParamInteger(1)); break;
        case BRST_BOOL: v = TVariant(TBRAO::ParamBoolean(1)); break;
        case BRST_REAL: v = TVariant(TBRAO::ParamDouble(1)); break;
        case BRST_DATE: v = TVariant::FromDate(TBRAO::ParamDouble(1)); break;
        default: v = TVariant(TBRAO::ParamString(1)); break;
        }
        SetFieldMarkingChange(*f, b, v);
    };
    reg.AddProperty(f->ScriptMember, type, std::move(setter), std::move(getter));
}

void RegisterMember(TMemberRegistrar &reg, const TMemberDesc &m)
{
    // Adapts a table function taking a TBase to the handler type of the registrar. A null function
    // becomes an empty handler, not a lambda that would call null.
    auto wrap = [](TMemberFn fn) -> TBraoHandler {
        if (!fn)
            return {};
        return [fn](TBRAO &o, TVariant &r) { fn(Self(o), r); };
    };
    // A function keeps its code in Getter and a procedure in Setter, while a property may have
    // both. The parameter types are passed on only for members marked Typed.
    switch (m.Kind) {
    case mkFunction:
        if (m.Typed)
            reg.AddFunctionTyped(m.Name, m.Types, wrap(m.Getter));
        else
            reg.AddFunction(m.Name, wrap(m.Getter));
        break;
    case mkProcedure:
        if (m.Typed)
            reg.AddProcedureTyped(m.Name, m.Types, wrap(m.Setter));
        else
            reg.AddProcedure(m.Name, wrap(m.Setter));
        break;
    case mkProperty:
        // For a property the first entry of Types is the type of its value; without one it is
        // registered as BRST_EMPTY.
        reg.AddProperty(m.Name, m.Types.empty() ? quint8(BRST_EMPTY) : m.Types.front(), wrap(m.Setter),
                        wrap(m.Getter));
        break;
    }
}

void RegisterLayoutMembers(TMemberRegistrar &reg, const TClassLayout &layout)
{
    // Registers every match, not just the first: the single entry SetUserVariable in TBase's order
    // brings in all three overloads. Fields precede members of the same name, and a name that
    // matches nothing is passed over silently.
    auto byName = [&](const QString &name) {
        for (const TFieldDesc &f : layout.Fields)
            if (f.ScriptMember.compare(name, Qt::CaseInsensitive) == 0)
                RegisterFieldMember(reg, &f);
        for (const TMemberDesc &m : layout.Members)
            if (m.Name.compare(name, Qt::CaseInsensitive) == 0)
                RegisterMember(reg, m);
    };
    // Once a class gives a ScriptOrder, that list alone decides what is registered. A field or
    // member added to the table but not named there stays out of the script's reach.
    if (!layout.ScriptOrder.isEmpty()) {
        for (const QString &name : layout.ScriptOrder)
            byName(name);
        return;
    }
    for (const TFieldDesc &f : layout.Fields)
        if (!f.ScriptMember.isEmpty())
            RegisterFieldMember(reg, &f);
    for (const TMemberDesc &m : layout.Members)
        RegisterMember(reg, m);
}

void RegisterTypeLib(TMemberRegistrar &reg, const TClassLayout &layout)
{
    for (const TTypeLibDesc &t : layout.TypeLib) {
        // A getter function in the description takes precedence over a field. Otherwise FieldKey
        // is tried as an XML name and then as a script name, and one of the two has to find a
        // field because the default getter dereferences it.
        const TFieldDesc *f = t.Get ? nullptr : layout.FieldByXml(t.FieldKey);
        if (!t.Get && !f)
            f = layout.FieldByScript(t.FieldKey);
        // A type given in the description wins over the field's own. XML states BRST_STRING
        // because it has a getter and no field, while OID states none and takes the type of the ID
        // field.
        const quint8 type = t.Type != BRST_EMPTY ? t.Type : f ? FieldScriptType(*f) : quint8(BRST_EMPTY);
        TTypeLibGetter getter = t.Get ? TTypeLibGetter([g = t.Get](TBRAO &o) { return g(Self(o)); })
                                      : TTypeLibGetter([f](TBRAO &o) { return GetFieldValue(*f, Self(o)); });
        TTypeLibSetter setter;
        // For a read-only entry the setter stays empty and is registered that way.
        if (!t.ReadOnly) {
            const bool guarded = t.PutGuarded;
            if (t.Put)
                setter = [p = t.Put, guarded](TBRAO &o, const TVariant &v) {
                    if (guarded)
                        Self(o).CheckWritable();
                    {
                        TIdentityGuard guard(Self(o));
                        p(Self(o), v);
                    }
                    // A Put function may change anything, so there is no single value to compare
                    // and each call that returns normally marks the model changed. The field
                    // branch below goes through SetFieldMarkingChange and marks it only for a real
                    // difference.
                    Self(o).ModelChanged();
                };
            else if (f)
                setter = [f, guarded](TBRAO &o, const TVariant &v) {
                    if (guarded)
                        Self(o).CheckWritable();
                    SetFieldMarkingChange(*f, Self(o), v);
                };
        }
        reg.AddTypeLibProperty(t.DispId, t.Name, type, std::move(getter), std::move(setter));
    }
}

} // namespace

// ---------------------------------------------------------------- the table

const TClassLayout &TBase::StaticLayout()
{
    // Built on the first call and kept for the life of the program. ID and Name take part in both
    // copying and comparison, but GUID and Ord only in copying, so two objects that differ in
    // nothing but their GUID compare as equal.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TBase"),
        .Fields = {
            Field(SstTagId, "ID", FieldOf<&TBase::m_id>()).Script("ID", sfReadOnly).Assign().Equal(),
            Field(SstTagName, "NAME", FieldOf<&TBase::m_name>()).Script("Name", sfGuarded).Assign().EqualExact(),
            Field(SstTagGuid, "GUID", FieldOf<&TBase::m_guid>()).Assign(),
            // The order value travels with copies but is stored by the classes
            // that use it, under their own key.
            Field(0, nullptr, FieldOf<&TBase::Ord>()).Assign(),
        },
        .XmlOrder = {QStringLiteral("NAME"), QStringLiteral("ID"), QStringLiteral("GUID")},
        .ScriptOrder = {QStringLiteral("Name"), QStringLiteral("ID"), QStringLiteral("SetUserVariable"),
                        QStringLiteral("CountUserVariables"), QStringLiteral("UserVariableName"),
                        QStringLiteral("UserVariableType"), QStringLiteral("GetUserVariable"),
                        QStringLiteral("CountUserEditors"), QStringLiteral("UserEditors")},
        .Members = {
            ProcedureMember("SetUserVariable", {BRST_STRING, BRST_STRING},
                            [](TBase &b, TVariant &) {
                                // The value is read inside the callback, so the helper needs only
                                // the name. The three overloads differ in the call that stores the
                                // value: text, boolean or integer.
                                SetVariableMarkingChange(b, ParamString(1), [&](const QString &n) {
                                    b.UserVars.SetString(n, ParamString(2));
                                });
                            }),
            ProcedureMember("SetUserVariable", {BRST_STRING, BRST_BOOL},
                            [](TBase &b, TVariant &) {
                                SetVariableMarkingChange(b, ParamString(1), [&](const QString &n) {
                                    b.UserVars.SetBoolean(n, ParamBoolean(2));
                                });
                            }),
            ProcedureMember("SetUserVariable", {BRST_STRING, BRST_INT},
                            [](TBase &b, TVariant &) {
                                SetVariableMarkingChange(b, ParamString(1), [&](const QString &n) {
                                    b.UserVars.SetInteger(n, ParamInteger(2));
                                });
                            }),
            // Counted after the stored lines are read, so a script sees the
            // variables of an object right after it was loaded.
            ReadOnlyMember("CountUserVariables", BRST_INT,
                           [](TBase &b, TVariant &r) { r = b.UserVars.CountVariables(); }),
            FunctionMember("UserVariableName", {BRST_INT},
                           [](TBase &b, TVariant &r) {
                               // The index counts from 0 and must be checked before Variable(i),
                               // whose result is dereferenced at once.
                               const int i = ParamInteger(1);
                               CheckVariableIndex(b, i);
                               r = b.UserVars.Variable(i)->Name;
                           }),
            FunctionMember("UserVariableType", {BRST_INT},
                           [](TBase &b, TVariant &r) {
                               const int i = ParamInteger(1);
                               CheckVariableIndex(b, i);
                               r = int(b.UserVars.Variable(i)->VarType);
                           }),
            FunctionMember("GetUserVariable", {BRST_STRING},
                           [](TBase &b, TVariant &r) { r = b.UserVars.GetString(ParamString(1)); }),
            ReadOnlyMember("CountUserEditors", BRST_INT, [](TBase &b, TVariant &r) { r = b.CountUserEditors(); }),
            FunctionMember("UserEditors", {BRST_INT},
                           [](TBase &b, TVariant &r) { r = b.GetUserEditor(ParamInteger(1)); }),
        },
        // IBase: the identity of every model object an automation client sees.
        .TypeLib = {
            {.DispId = 1, .Name = QStringLiteral("OID"), .FieldKey = QStringLiteral("ID"), .PutGuarded = true},
            {.DispId = 2, .Name = QStringLiteral("Name"), .FieldKey = QStringLiteral("NAME")},
            {.DispId = 3, .Name = QStringLiteral("GUID"), .FieldKey = QStringLiteral("GUID"), .PutGuarded = true},
            {.DispId = 26, .Name = QStringLiteral("XML"), .Type = BRST_STRING, .ReadOnly = true, .Get = XmlText},
        },
    };
    return layout;
}

// -------------------------------------------------------------- construction

TBase::TBase(IModelOwner *model) : Model(model)
{
    // When TakeSkip() answers true the GUID stays null for the caller to fill. No guard is needed,
    // because a new object has no owning list yet.
    if (!RecordGuid::TakeSkip())
        m_guid = GenerateGuid();
}

TBase::~TBase()
{
    // The derived parts are already destroyed here, so a virtual call that the list makes on this
    // object reaches TBase's version.
    if (m_ownerList)
        m_ownerList->ItemDestroyed(this);
}

QString TBase::GetInterfaceName() const
{
    const QString &i = Layout().Interface;
    return i.isEmpty() ? ClassName() : i;
}

void TBase::SetID(qint32 id)
{
    TIdentityGuard guard(*this);
    m_id = id;
}

void TBase::SetName(const QString &name)
{
    TIdentityGuard guard(*this);
    m_name = name;
}

void TBase::SetGUID(const QUuid &guid)
{
    TIdentityGuard guard(*this);
    m_guid = guid;
    // Gets the address of the member, not the value. It runs while the guard is still open, so the
    // list is told of the new GUID last.
    RecordGuid::FieldSet(&m_guid);
}

void TBase::NewGuid() { SetGUID(GenerateGuid()); }

QString TBase::GetGuidString() const { return GuidToString(m_guid); }

// ---------------------------------------------------------- table-driven ops

void TBase::Assign(const TBase &source)
{
    TBase &src = const_cast<TBase &>(source);  // read only; the tables address fields mutably
    TIdentityGuard guard(*this);
    // Walks this object's tables and skips those of classes the source does not belong to. A
    // source that shares only TBase thus still gives its ID, Name, GUID and Ord. The single guard
    // around the loop reports all identity changes to the list together.
    for (const TClassLayout *l : Layout().Chain()) {
        if (!src.Layout().IsA(*l))
            continue;
        for (const TFieldDesc &f : l->Fields)
            if (f.Flags & ffAssign)
                CopyField(f, *this, src);
    }
    // The source's current variables, as lines; ours read them at next access.
    UserVars.Assign(source.UserVars);
}

bool TBase::IsEqualTo(const TBase &other) const
{
    TBase &a = const_cast<TBase &>(*this);
    TBase &b = const_cast<TBase &>(other);
    // The other object must have every table of this object's chain, or the two are unequal.
    // Tables that only the other object has are not consulted.
    for (const TClassLayout *l : Layout().Chain()) {
        if (!b.Layout().IsA(*l))
            return false;
        for (const TFieldDesc &f : l->Fields)
            if ((f.Flags & (ffEqual | ffEqualExact)) && !FieldsEqual(f, a, b))
                return false;
    }
    return true;
}

void TBase::WriteSstKind(TLargeMemoryStream &stream)
{
    // A layout whose Kind is 0 writes no kind word, so its record starts directly with the first
    // tagged field.
    if (Layout().Kind)
        WriteStreamWord(stream, Layout().Kind);
}

void TBase::WriteSst(TLargeMemoryStream &stream)
{
    try {
        WriteSstKind(stream);
        for (const TFieldDesc *f : Layout().ChainBinaryFields())
            if (f->IsWritten(*this))
                WriteFieldSst(*f, *this, stream);
        WriteSstEnd(stream);
    } catch (const EEncodingError &e) {
        // Only encoding errors are reworded; other exceptions pass through. The three texts go
        // into one arg call, which replaces the markers in a single pass, so a percent sign and
        // digit inside the object's name are not taken for a marker.
        throw EEncodingError(QStringLiteral("%1 \"%2\" nelze uložit do binárního souboru. %3 "
                                            "Uložte model ve formátu XML (.dmx).")
                                 .arg(ClassName(), GetDisplayName(), e.message()));
    }
}

void TBase::ReadSstField(TLargeMemoryStream &stream, quint16 tag) { ReadSstTableField(Layout(), stream, tag); }

void TBase::ReadSstTableField(const TClassLayout &layout, TLargeMemoryStream &stream, quint16 tag)
{
    // The caller may cache the layout across fields, but it has to be this object's own. The
    // assertion checks that in debug builds only.
    Q_ASSERT(&layout == &Layout());
    const TFieldDesc *f = layout.FieldByTag(tag);
    if (!f) {
        // The class gets its chance before the report. Answering true returns to the caller for
        // the next tag, so the override must have consumed the old value from the stream.
        if (ReadOlderSstField(stream, tag))
            return;
        ReportUnknownSstTag(*this, tag);
    }
    // A record being read belongs to no list yet: no index to keep in step,
    // and no copy of the identity for every field of the file.
    if (!m_ownerList) {
        ReadUnlistedFieldSst(*f, *this, stream);
        return;
    }
    TIdentityGuard guard(*this);
    ReadFieldSst(*f, *this, stream);
}

void TBase::WriteBinaryLegacy(TLargeMemoryStream &stream) const
{
    // No tags separate the two values, so ReadBinaryLegacy has to read them in exactly this order.
    WriteStreamInteger(stream, m_id);
    WriteStreamString(stream, m_name);
}

void TBase::ReadBinaryLegacy(TLargeMemoryStream &stream)
{
    TIdentityGuard guard(*this);
    m_id = ReadStreamInteger(stream);
    m_name = ReadStreamString(stream);
    userPrompt().showMessage(QStringLiteral("zastarale"), IUserPrompt::Warning);
}

void TBase::WriteXmlFields(QStringList &lines) { WriteXmlFieldLines(lines, false); }

void TBase::WriteXmlFieldLines(QStringList &lines, bool dropEmpty)
{
    // Without a current TXmlOutput each field becomes an entry of lines; with one, the text is
    // appended directly. Both paths must skip the same fields and treat dropEmpty alike, or the
    // two outputs would differ.
    TXmlOutput *out = CurrentXmlOutput();
    if (!out) {
        for (const TFieldDesc *f : Layout().ChainXmlFields()) {
            if (!f->IsWritten(*this))
                continue;
            QString line = FieldXmlLine(*f, *this);
            if (!dropEmpty || !line.isEmpty())
                lines << std::move(line);
        }
        return;
    }
    // Straight into the document's text, after what came before.
    out->TakeLines(lines);
    TXmlText &text = out->Text;
    for (const TFieldDesc *f : Layout().ChainXmlFields()) {
        if (!f->IsWritten(*this))
            continue;
        // An empty field is recognised by the text not having grown. This matches the
        // line.isEmpty() test of the other path and spares building a separate string.
        const qsizetype before = text.size();
        AppendFieldXml(*f, *this, text);
        if (!dropEmpty || text.size() != before)
            AppendXmlLineEnd(text);
    }
    out->Written();
}

void TBase::ReadXmlFields(const TXmlElement &element)
{
    const TClassLayout &layout = Layout();
    // One guard spans all children, so an element that sets both ID and NAME causes a single
    // report to the list. Children are matched by name in whatever order they come, and unknown
    // ones are ignored.
    TIdentityGuard guard(*this);
    for (const auto &child : element.Children) {
        if (child->Kind != TXmlElement::xkElement)
            continue;
        if (const TFieldDesc *f = layout.FieldByXml(child->Name))
            ReadFieldXml(*f, *this, *child);
    }
}

namespace {

// What the pulled reader knows of a class for one reader at a time: the
// field of each element name, found by the name's number in the reader (a
// large file asks the class's table of keys once per name instead of once
// per element), and the fields in the order the class writes them with
// their element names, to check the one expected next.
struct TPulledTable
{
    std::vector<const TFieldDesc *> ById;
    // Order, Names and ByValue run in parallel: one index means the same field in all three, so
    // entries must be added to them together.
    std::vector<const TFieldDesc *> Order;
    std::vector<QByteArray> Names;  // of Order, in Latin-1
    std::vector<char> ByValue;      // of Order: FieldReadsXmlValue
};

// An element name the reader's NextElementNamed can be asked for.
bool IsPlainElementName(const QString &name)
{
    // Accepts an ASCII letter followed by ASCII letters or digits: A1 passes, while 1A, A_B and
    // the empty name do not. That also makes the later conversion to Latin-1 lossless.
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter && (i == 0 || c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

TPulledTable &PulledTable(const TClassLayout &layout, TXmlPullReader &reader)
{
    // Each thread has its own tables, so no lock is needed. Name numbers belong to one reader,
    // hence a different serial drops everything. A reference returned from here is therefore good
    // only until another reader is used on the same thread.
    thread_local quint64 serial = 0;
    // Node-based: a class's table stays where it is while nested objects
    // add the tables of theirs.
    thread_local std::unordered_map<const TClassLayout *, TPulledTable> tables;
    if (serial != reader.Serial()) {
        tables.clear();
        serial = reader.Serial();
    }
    auto [it, added] = tables.try_emplace(&layout);
    TPulledTable &table = it->second;
    if (added) {
        // Only a field its name finds is expected by name: the general
        // lookup would give the same one.
        for (const TFieldDesc *f : layout.ChainXmlFields()) {
            if (IsPlainElementName(f->Xml) && layout.FieldByXml(f->Xml) == f) {
                table.Order.push_back(f);
                table.Names.push_back(f->Xml.toLatin1());
                table.ByValue.push_back(FieldReadsXmlValue(*f));
            }
        }
    }
    return table;
}

const TFieldDesc *PulledField(const TClassLayout &layout, TXmlPullReader &reader, TPulledTable &table)
{
    // A slot has three states: the address of this object means not looked up, null means looked
    // up and no field, and anything else is the field. Remembering null spares repeated lookups of
    // unknown elements.
    static const TFieldDesc unknown;  // not looked up yet
    std::vector<const TFieldDesc *> &fields = table.ById;
    const size_t id = size_t(reader.NameId());
    // With 3 slots and name number 7 the vector grows to 8, and slots 3 to 7 start as not looked
    // up. The slot reference below is taken after this, since growing may move the elements.
    if (id >= fields.size())
        fields.resize(id + 1, &unknown);
    const TFieldDesc *&f = fields[id];
    if (f == &unknown)
        f = layout.FieldByXml(reader.NameString());
    return f;
}

} // namespace

void TBase::ReadXmlFieldsPulled(TXmlPullReader &reader, const std::function<bool(TXmlPullReader &)> &other)
{
    const TClassLayout &layout = Layout();
    TIdentityGuard guard(*this);
    TPulledTable &table = PulledTable(layout, reader);
    // Take the order NAME, ID, GUID and an element without ID. NAME matches at 0, ID is expected
    // at 1 and fails, the general lookup finds GUID, and next becomes 3, past the end. A failed
    // try by name must leave the reader where it was, because NextElement then takes that same
    // element.
    size_t next = 0;  // in table.Order: the field expected next
    for (;;) {
        if (next < table.Order.size()) {
            // Most fields are a value alone: read with their element.
            const TFieldDesc &f = *table.Order[next];
            if (table.ByValue[next]) {
                TXmlRawValue value;
                if (reader.ReadValueNamed(table.Names[next], value)) {
                    ++next;
                    ReadFieldValueXmlPulled(f, *this, reader, value);
                    continue;
                }
            } else if (reader.NextElementNamed(table.Names[next])) {
                ++next;
                ReadFieldXmlPulled(f, *this, reader);
                continue;
            }
        }
        if (!reader.NextElement())
            break;
        if (const TFieldDesc *f = PulledField(layout, reader, table)) {
            ReadFieldXmlPulled(*f, *this, reader);
            // A field left out or out of order: the one written after it
            // is expected next.
            const auto at = std::find(table.Order.begin(), table.Order.end(), f);
            // A field whose name was not plain enough for Order is not found here and leaves the
            // expectation unchanged. An element that is no field is offered to other, and skipped
            // whole when there is no callback or it declines.
            if (at != table.Order.end())
                next = size_t(at - table.Order.begin()) + 1;
        } else if (!other || !other(reader))
            reader.SkipElement();
    }
}

void TBase::WriteXml(QStringList &lines)
{
    // A class without an element of its own writes its open and close lines
    // among its fields.
    const QString tag = GetXmlTag();
    if (TXmlOutput *out = CurrentXmlOutput(); out && !tag.isEmpty()) {
        // Lines the caller has already collected belong before this element, so they are moved
        // into the text ahead of the open tag.
        out->TakeLines(lines);
        AppendXmlTagLine(out->Text, tag);
        WriteXmlFields(lines);
        // An override of WriteXmlFields may have added to lines instead of the text. Those lines
        // must be taken before the close tag, or they would land outside the element.
        out->TakeLines(lines);
        AppendXmlTagLine(out->Text, tag, true);
        out->Written();
        return;
    }
    const bool tagged = !tag.isEmpty();
    if (tagged)
        lines << XmlOpenTag();
    WriteXmlFields(lines);
    if (tagged)
        lines << XmlCloseTag();
}

// -------------------------------------------------------- editors and guard

TVariant TBase::GetUserEditor(int) { return TVariant(); }

int TBase::CountUserEditorsOfLevel(quint32 levelSet) const { return Model ? Model->CountUserEdits(levelSet) : 0; }

TBase *TBase::GetUserEditorOfLevel(quint32 levelSet, int index) const
{
    return Model ? Model->FindUserEdit(levelSet, index) : nullptr;
}

void TBase::ModelChanged() const
{
    if (Model)
        Model->SetModified();
}

// An object without an owning model counts as writable.
bool TBase::IsReadOnly() const { return Model && Model->IsReadOnly(); }

void TBase::CheckWritable() const
{
    if (IsReadOnly())
        throw BRAO_Exception(QStringLiteral("Property je readonly"));
}

bool TBase::NamesMatch(const TBase &a, const TBase &b) { return SameTextTrimmed(a.m_name, b.m_name); }

bool TBase::CaptionsMatch(const TBase &a, const TBase &b) { return SameTextTrimmed(a.GetCaption(), b.GetCaption()); }

// ---------------------------------------------------------- late-bound face

void TBase::RegisterMembers(TMemberRegistrar &reg)
{
    TBRAO::RegisterMembers(reg);
    // Two passes over the chain: the script members of all classes are registered first, ancestors
    // leading, and the type library properties follow.
    const auto chain = Layout().Chain();
    for (const TClassLayout *l : chain)
        RegisterLayoutMembers(reg, *l);
    for (const TClassLayout *l : chain)
        RegisterTypeLib(reg, *l);
}

// The default knows no class members. A class that returns IDs of its own here must also override
// InvokeClassMember, which refuses every ID by default.
int TBase::GetClassMemberId(const QString &) { return BraoDispId::NotFound; }

HRESULT TBase::InvokeClassMember(int, quint16, const TVariantList &, TVariant *) { return DISP_E_MEMBERNOTFOUND; }

HRESULT TBase::GetIDsOfNames(const QString &name, int &dispId)
{
    const HRESULT hr = IsComObject() ? TBRAO::GetIDsOfNames(name, dispId) : GetMemberId(name, dispId);
    if (hr == S_OK)
        return S_OK;
    // A registered member hides a class member or variable of the same name.
    dispId = GetClassMemberId(name);
    // User variables are asked last, so a class member hides a variable of the same name. If
    // nobody knows the name, dispId is left as NotFound.
    if (dispId == BraoDispId::NotFound)
        dispId = UserVars.GetVariableId(name);
    return dispId == BraoDispId::NotFound ? DISP_E_MEMBERNOTFOUND : S_OK;
}

HRESULT TBase::Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    if (dispId <= BraoDispId::MemberLast)
        return TBRAO::Invoke(dispId, flags, args, result);
    // An ID in the gap between registered members and variables, such as 2500, reports success
    // without doing anything or touching result.
    if (dispId < BraoDispId::VariableFirst)
        return S_OK;
    if (dispId <= BraoDispId::VariableLast) {
        const HRESULT hr = UserVars.InvokeVariable(dispId, flags, args, result);
        // A successful put marks the model changed even when the value is the same, unlike the
        // SetUserVariable members, which compare first.
        if (hr == S_OK && flags == DISPATCH_PROPERTYPUT)
            ModelChanged();
        return hr;
    }
    return InvokeClassMember(dispId, flags, args, result);
}

HRESULT TBase2::Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    // Has to precede the base call, which would pass these IDs on to TBRAO.
    if (dispId <= BraoDispId::TypeLibLast)
        return E_NOTIMPL;
    return TBase::Invoke(dispId, flags, args, result);
}

// ------------------------------------------------------- lists of the base

int TNewList::CountLive() const
{
    int n = 0;
    for (TObject *o : m_items) {
        // The list holds plain TObject pointers. An item that is no TBase stops a debug build at
        // the assertion and is left out of the count in a release build.
        const auto *b = dynamic_cast<const TBase *>(o);
        Q_ASSERT(b);
        if (b && !b->IsDeleted())
            ++n;
    }
    return n;
}

// Ord becomes the position counted from 0. The items must all be TBase objects, as the cast is
// unchecked, and neither their ChangeState nor the model is marked.
void RenumberItems(TNewList &list)
{
    for (int i = 0; i < list.Count(); ++i)
        static_cast<TBase *>(list.GetItem(i))->Ord = i;
}

void SortItemsByOrder(TNewList &list)
{
    // The list's own comparison is put aside for the sort and restored on both ways out. Without
    // the catch, a failing sort would leave the list ordering by Ord from then on.
    TNewList::CompareEvent saved = std::move(list.OnCompare);
    list.OnCompare = [](TNewList &, TObject *a, TObject *b, bool &swap) {
        // Strictly greater, so equal values never ask for a swap: Ord 2 before 1 is exchanged, 1
        // before 1 stays.
        swap = static_cast<TBase *>(a)->Ord > static_cast<TBase *>(b)->Ord;
    };
    try {
        list.Sort();
    } catch (...) {
        list.OnCompare = std::move(saved);
        throw;
    }
    list.OnCompare = std::move(saved);
}
