#include "compil4_table.h"

namespace {

struct Registration
{
    const char *name;
    quint16 code;
    unsigned char args;
};

// Built-in functions, in the order the language has always registered them.
const Registration kFunctions[] = {
    {"ROUND", cfRound, 2},       {"TRUNC", cfTrunc, 2},     {"ROUNDUP", cfRoundUp, 2},
    {"RND", cfRnd, 0},           {"RAND", cfRand, 1},       {"MIN", cfMin, 2},
    {"MAX", cfMax, 2},           {"SQR", cfSqr, 1},         {"SQRT", cfSqrt, 1},
    {"EXP", cfExp, 1},           {"DPH", cfDph, 2},         {"RDPH", cfRdph, 2},
    {"DIV", cfDiv, 2},           {"MOD", cfMod, 2},         {"SIN", cfSin, 1},
    {"COS", cfCos, 1},           {"TAN", cfTan, 1},         {"COTAN", cfCotan, 1},
    {"ARCSIN", cfArcSin, 1},     {"ARCCOS", cfArcCos, 1},   {"ARCTAN", cfArcTan, 1},
    {"ARCCOTAN", cfArcCotan, 1}, {"ABS", cfAbs, 1},         {"INT", cfInt, 1},
    {"FAKT", cfFakt, 1},         {"PI", cfPi, 0},           {"LN", cfLn, 1},
    {"UPPER", cfUpper, 1},       {"LOWER", cfLower, 1},     {"COPY", cfCopy, 3},
    {"DELETE", cfDelete, 3},     {"INSERT", cfInsert, 3},   {"LENGTH", cfLength, 1},
    {"POS", cfPos, 2},           {"INTTOSTR", cfIntToStr, 1}, {"STRTOINT", cfStrToInt, 1},
    {"SHOWMESSAGE", cfShowMessage, 1}, {"SP", cfSp, 1},     {"EMPTY", cfEmpty, 1},
    {"YESNO", cfYesNo, 1},       {"TRIM", cfTrim, 1},
    // Model texts end up inside generated SQL: these two quote them.
    {"SQLSTR", cfSqlStr, 1},     {"SQLNAME", cfSqlName, 2},
    // ... and in an HTML report, this one keeps them text.
    {"HTMLSTR", cfHtmlStr, 1},
    {"IF", cfIf, 3},             {"TRUE", cfTrue, 0},       {"FALSE", cfFalse, 0},
};

// Generator commands.  Their counts are informative only: the generator
// checks the counts that apply.  PERMISSPROCEDUREROLE and ...USER share
// their first 15 characters, so both reach the generator through 424, and
// the generator tells them apart by the full name it is handed.
const Registration kCommands[] = {
    {"FORCOL", 400, 5},          {"FORPKCOL", 401, 5},      {"FORINDEX", 402, 5},
    {"FORINDEXCOL", 403, 5},     {"FORTABLE", 404, 5},      {"FORCHILD", 405, 5},
    {"FORPARENT", 406, 5},       {"FORRELPK", 407, 5},      {"FORPFKCOL", 408, 5},
    {"FORDICT", 409, 5},         {"EVALCHECK2", 410, 1},    {"SETFLAG", 411, 1},
    {"FORTRIGGER", 412, 5},      {"FORprocedure", 413, 5},  {"FORVIEW", 414, 5},
    {"FORALTERKEY", 415, 5},     {"IFF", 416, 3},           {"FORTRIGGERR", 417, 5},
    {"FORPROCEDURER", 418, 5},   {"FORVIEWR", 419, 5},      {"FORROLE", 420, 5},
    {"FORUSER", 421, 5},         {"PERMISSTABLEROLE", 422, 1}, {"PERMISSTABLEUSER", 423, 1},
    {"PERMISSPROCEDUREROLE", 424, 1}, {"PERMISSPROCEDUREUSER", 425, 1},
    {"PERMISSVIEWROLE", 426, 1}, {"PERMISSVIEWUSER", 427, 1}, {"USERROLEUSER", 428, 1},
    {"FORTABLER", 439, 1},       {"FORALTERKEYCOL", 440, 1}, {"FORTEXTOBJECT", 441, 5},
    {"MACRO", 450, 1},           {"MACRO2", 451, 1},        {"TEMPLATE", 460, 1},
    {"TEMPLATE2", 470, 1},       {"VARIABLE", 480, 1},      {"TEMPLATETOFILE", 490, 2},
    {"INCLUDEFROMFILE", 500, 1}, {"TEMPLATEFROMFILE", 510, 2}, {"JSCRIPT", 520, 1},
    {"VBSCRIPT", 521, 1},        {"SCRIPT", 522, 1},        {"SCRIPTLANG", 523, 2},
    {"SCRIPTPROC", 524, 2},      {"FORTABLETRIGGER", 525, 5},
};

}  // namespace

std::shared_ptr<const seznam_funkci> seznam_funkci::Standard()
{
    static const std::shared_ptr<const seznam_funkci> table = [] {
        auto t = std::make_shared<seznam_funkci>();
        for (const Registration &r : kFunctions)
            t->Add(QLatin1String(r.name), r.code, r.args, nkFunction);
        for (const Registration &r : kCommands)
            t->Add(QLatin1String(r.name), r.code, r.args, nkCommand);
        return t;
    }();
    return table;
}

QString seznam_funkci::key(const QString &name)
{
    // Plain ASCII upper case, character by character: the same key whatever
    // the locale of the machine.
    QString k = name.left(MaxNameLength);
    for (QChar &c : k) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return k;
}

void seznam_funkci::Add(const QString &name, quint16 code, unsigned char args, TCalcNameKind kind)
{
    const QString stored = name.left(MaxNameLength);
    m_entries.push_back(Entry{stored, code, args, kind});
    // The first entry of a name wins.
    const QString k = key(stored);
    if (!m_index[kind].contains(k))
        m_index[kind].insert(k, static_cast<int>(m_entries.size()) - 1);
}

int seznam_funkci::find(const QString &name, TCalcNameKind kind) const
{
    const auto it = m_index[kind].constFind(key(name));
    return it == m_index[kind].cend() ? -1 : m_entries[*it].code;
}

int seznam_funkci::ArgCount(quint16 code) const
{
    for (const Entry &e : m_entries) {
        if (e.code == code)
            return e.args;
    }
    return -1;
}

void seznam_funkci::Clear()
{
    m_entries.clear();
    m_index[0].clear();
    m_index[1].clear();
}
