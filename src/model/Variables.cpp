/*
 * Converts user variables between stored text lines and typed objects, and answers reads and
 * writes from program code and scripts. The name-based calls and InvokeVariable pass through
 * EnsureLoaded, which parses the lines when m_loaded is false. GetLines goes the other way and
 * clears the flag, so the next access parses again into the objects that are still there. Values
 * are kept as text whatever their type; VarType only decides how GetVariant and a script read
 * present them.
 */
#include "Variables.h"

#include "model/BRAO.h"
#include "model/fields.h"
#include "model/tools.h"

namespace {

// The integer conversion of the variable texts: optional blanks around a
// signed decimal number, or a hexadecimal one after "$" or "0x".
bool TextToInt(const QString &text, qint32 &out)
{
    // Examples: "$1F" and "0x1F" give 31, "-12" gives -12. Empty text, a bare "$" and a number
    // outside 32 bits fail.
    const QString t = TrimBlanks(text);
    bool ok = false;
    qint32 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 16);
    else
        v = t.toInt(&ok, 10);
    // On failure out keeps what the caller put there.
    if (ok)
        out = v;
    return ok;
}

} // namespace

// ------------------------------------------------------------------ TVariable

TVariable::TVariable(TListVars *owner) : Owner(owner)
{
    // A variable without an owner keeps ID 0; a list hands out 1, 2, 3 and so on, and Clear does
    // not restart the count.
    if (owner)
        ID = owner->NextId();
}

qint32 TVariable::AsInteger() const
{
    qint32 v = 0;
    if (!TextToInt(Value, v))
        throw EBrindleError(QStringLiteral("Promenna %1 neni numeric").arg(Name));
    return v;
}

// Any non-zero number counts as true, so both "-1" and "5" do, while the word "true" is no number
// and gives false.
bool TVariable::AsBoolean() const
{
    qint32 v = 0;
    return TextToInt(Value, v) && v != 0;
}

void TVariable::SetString(const QString &text)
{
    VarType = vtString;
    Value = text;
}

void TVariable::SetBoolean(bool flag)
{
    VarType = vtBoolean;
    Value = flag ? QStringLiteral("-1") : QStringLiteral("0");
}

void TVariable::SetInteger(qint32 number)
{
    VarType = vtInteger;
    Value = QString::number(number);
}

QString TVariable::ToLine() const { return Name + QLatin1Char(' ') + Value; }

// Only the first blank separates: "size 10  20" gives the name "size" and the value "10  20". A
// name must therefore contain no blank if it is to survive ToLine and the way back.
void TVariable::SplitLine(const QString &line, QString &name, QString &value)
{
    const QString t = TrimBlanks(line);
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        name = t;
        // The caller's string may hold an older value, so a line with a name alone must empty it.
        value.clear();
    } else {
        name = t.left(blank);
        value = TrimBlanks(t.mid(blank + 1));
    }
}

// Copies the ID as well, so both variables then share it; Owner stays that of the target.
void TVariable::Assign(const TVariable &other)
{
    ID = other.ID;
    VarType = other.VarType;
    Value = other.Value;
    Name = other.Name;
}

// ------------------------------------------------------------------ TListVars

TListVars::~TListVars() { TListVars::Clear(); }

void TListVars::Clear()
{
    // The list owns its variables, so they are deleted before the base class drops the pointers.
    for (TObject *o : m_items)
        delete o;
    TNewList::Clear();
}

int TListVars::NextId() { return ++m_nextId; }

void TListVars::EnsureLoaded()
{
    if (!m_loaded)
        LoadFromLines();
}

// A linear search in list order: of several variables with equal names, the first is found.
int TListVars::IndexOfName(const QString &name)
{
    EnsureLoaded();
    for (int i = 0; i < Count(); ++i)
        if (SameTextTrimmed(Variable(i)->Name, name))
            return i;
    return -1;
}

// An absent name passes index -1 on, and callers rely on getting null for it.
TVariable *TListVars::FindVariable(const QString &name) { return Variable(IndexOfName(name)); }

int TListVars::CountVariables()
{
    EnsureLoaded();
    return Count();
}

TVariable *TListVars::append(const QString &name, quint8 type, const QString &value)
{
    auto *v = new TVariable(this);
    v->Name = name;
    v->VarType = type;
    v->Value = value;
    Add(v);
    return v;
}

TVariable *TListVars::AddString(const QString &name, const QString &value)
{
    // Loading must come before appending: otherwise the new variable would precede those from the
    // lines, and a line of the same name would later overwrite its value.
    EnsureLoaded();
    return append(name, TVariable::vtString, value);
}

TVariable *TListVars::AddBoolean(const QString &name, bool value)
{
    EnsureLoaded();
    return append(name, TVariable::vtBoolean, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

TVariable *TListVars::AddInteger(const QString &name, qint32 value)
{
    EnsureLoaded();
    return append(name, TVariable::vtInteger, QString::number(value));
}

void TListVars::SetString(const QString &name, const QString &value)
{
    if (TVariable *v = FindVariable(name))
        v->Value = value;
    else
        AddString(name, value);
}

void TListVars::SetBoolean(const QString &name, bool value)
{
    if (TVariable *v = FindVariable(name))
        v->Value = value ? QStringLiteral("-1") : QStringLiteral("0");
    else
        AddBoolean(name, value);
}

void TListVars::SetInteger(const QString &name, qint32 value)
{
    // Only the text changes here, unlike TVariable::SetInteger. Storing 7 in a boolean variable
    // leaves "7" with type boolean, which GetVariant then reports as true.
    if (TVariable *v = FindVariable(name))
        v->Value = QString::number(value);
    else
        AddInteger(name, value);
}

QString TListVars::GetString(const QString &name)
{
    const TVariable *v = FindVariable(name);
    return v ? v->Value : QString();
}

bool TListVars::GetBoolean(const QString &name)
{
    const TVariable *v = FindVariable(name);
    return v && v->AsBoolean();
}

qint32 TListVars::GetInteger(const QString &name)
{
    const TVariable *v = FindVariable(name);
    return v ? v->AsInteger() : 0;
}

bool TListVars::TryGetString(const QString &name, QString &value)
{
    const TVariable *v = FindVariable(name);
    value = v ? v->Value : QString();
    return v != nullptr;
}

bool TListVars::TryGetBoolean(const QString &name, bool &value)
{
    const TVariable *v = FindVariable(name);
    value = v && v->AsBoolean();
    return v != nullptr;
}

// The result tells only whether the variable exists; a value that is no integer still raises.
bool TListVars::TryGetInteger(const QString &name, qint32 &value)
{
    const TVariable *v = FindVariable(name);
    value = v ? v->AsInteger() : 0;
    return v != nullptr;
}

void TListVars::GetVariant(const QString &name, TVariant &value)
{
    const TVariable *v = FindVariable(name);
    if (!v)
        return;
    switch (v->VarType) {
    case TVariable::vtBoolean: value = v->AsBoolean(); break;
    case TVariable::vtInteger: value = TVariant(v->AsInteger()); break;
    default: value = v->Value; break;
    }
}

void TListVars::LoadFromLines()
{
    if (m_loaded)
        return;
    // Set before the loop, because SetString looks the name up through EnsureLoaded, which would
    // otherwise enter this method again without end.
    m_loaded = true;
    for (const QString &line : std::as_const(m_lines)) {
        QString name, value;
        TVariable::SplitLine(line, name, value);
        // A name not yet in the list becomes a string variable, since lines carry no type; a name
        // occurring twice ends with the later value.
        SetString(name, value);
    }
}

void TListVars::SaveToLines()
{
    if (!m_loaded)
        return;
    m_lines.clear();
    for (int i = 0; i < Count(); ++i)
        m_lines << Variable(i)->ToLine();
    m_loaded = false;
}

const QStringList &TListVars::GetLines() const
{
    // Writing the objects back changes nothing anyone can observe: the
    // objects stay and the next access reads the same values into them.
    const_cast<TListVars *>(this)->SaveToLines();
    // The caller gets a reference to the list's own lines, so later saves or SetLines show through
    // it.
    return m_lines;
}

void TListVars::SetLines(const QStringList &lines)
{
    m_lines = lines;
    m_loaded = false;
}

void TListVars::Assign(const TListVars &other) { SetLines(other.GetLines()); }

int TListVars::GetVariableId(const QString &name)
{
    const int index = IndexOfName(name);
    // Indexes 0 to 1000 map to 3003 to 4003; index 1001 would give 4004, which belongs to the
    // class's own range.
    if (index < 0 || index > BraoDispId::VariableLast - BraoDispId::VariableFirst)
        return BraoDispId::NotFound;
    return BraoDispId::VariableFirst + index;
}

qint32 TListVars::InvokeVariable(int dispId, quint16 flags, const TVariantList &args, TVariant *result)
{
    EnsureLoaded();
    const int index = dispId - BraoDispId::VariableFirst;
    // An unknown ID is reported by return code, outside the try block, as there is no variable to
    // name in an exception.
    if (!IsValidIndex(index))
        return DISP_E_MEMBERNOTFOUND;
    TVariable *v = Variable(index);
    try {
        // Accepts METHOD, PROPERTYGET or both (1, 2, 3) as a read; a put must be exactly 4 with
        // one argument.
        if (flags >= 1 && flags <= 3) {
            if (!result)
                throw BRAO_Exception(QStringLiteral("Chybná syntaxe"));
            switch (v->VarType) {
            case TVariable::vtBoolean: *result = v->AsBoolean(); break;
            case TVariable::vtInteger: *result = TVariant(v->AsInteger()); break;
            default: *result = v->Value; break;
            }
            return S_OK;
        }
        if (flags != DISPATCH_PROPERTYPUT || args.size() != 1)
            throw BRAO_Exception(QStringLiteral("Chybná syntaxe"));
        // A put sets the variable's type too.  A value of another type is
        // converted where nothing is lost and refused otherwise: a put never
        // reports success without storing the value.
        const TVariant &a = args[0];
        // Putting the string "5" into an integer variable makes it a string variable, so the next
        // read returns text.
        switch (a.Type()) {
        case BRST_INT: v->SetInteger(a.AsInt()); break;
        case BRST_STRING: v->SetString(a.AsString()); break;
        case BRST_BOOL: v->SetBoolean(a.AsBool()); break;
        case BRST_REAL: {
            int n = 0;
            // Checked before storing, so a refused value leaves the variable's old text and type
            // in place.
            if (!a.ToInt(n))
                throw BRAO_Exception(QStringLiteral("Hodnotu %1 nelze uložit do proměnné %2, není to celé číslo")
                                         .arg(a.AsReal())
                                         .arg(v->Name));
            v->SetInteger(n);
            break;
        }
        default: {
            const QString type = a.Type() == BRST_EMPTY ? QStringLiteral("prázdná hodnota")
                                 : a.Type() == BRST_NULL ? QStringLiteral("null")
                                                         : TVariant::TypeName(a.Type());
            throw BRAO_Exception(QStringLiteral("Hodnotu typu %1 nelze uložit do proměnné %2").arg(type, v->Name));
        }
        }
    } catch (...) {
        RethrowForMember(BraoUpperName(v->Name));
    }
    return S_OK;
}
