#pragma once
// The names the template language knows: the calculator's own functions
// (kind 0) and the generator commands (kind 1), which the calculator only
// recognises and hands whole to its host.

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// Codes of the built-in functions.  The codes are stored nowhere, but the
// generator and hosts that extend the calculator refer to them.
enum TCalcFunction : quint16 {
    cfRound = 1, cfTrunc, cfRoundUp, cfRnd, cfRand, cfMin, cfMax, cfSqr, cfSqrt, cfExp,
    cfDph, cfRdph, cfDiv, cfMod, cfSin, cfCos, cfTan, cfCotan, cfArcSin, cfArcCos,
    cfArcTan, cfArcCotan, cfAbs, cfInt, cfFakt, cfPi, cfLn,
    cfUpper = 100, cfLower, cfCopy, cfDelete, cfInsert, cfLength, cfPos, cfIntToStr,
    cfStrToInt, cfShowMessage, cfSp, cfEmpty, cfYesNo, cfTrim, cfSqlStr, cfSqlName, cfHtmlStr,
    cfIf = 301, cfTrue, cfFalse,
    // Codes from here on are left to the host (Onuserfunc).
    cfFirstUserCode = 500,
};

enum TCalcNameKind : unsigned char { nkFunction = 0, nkCommand = 1 };

class seznam_funkci
{
public:
    struct Entry
    {
        QString name;  // at most MaxNameLength characters
        quint16 code;
        unsigned char args;
        TCalcNameKind kind;
    };

    // Names are told apart by their first 15 characters only: a longer name
    // is cut when it is stored and when it is looked up.
    static constexpr int MaxNameLength = 15;

    // The table every calculator starts with: every built-in function and
    // every generator command, in their fixed order.  Built once, shared.
    static std::shared_ptr<const seznam_funkci> Standard();

    void Add(const QString &name, quint16 code, unsigned char args, TCalcNameKind kind);
    // Code of the first entry of that kind whose cut name matches, letter
    // case aside (plain ASCII case, no locale rules); -1 when none matches.
    int FindFunction(const QString &name) const { return find(name, nkFunction); }
    int FindCommand(const QString &name) const { return find(name, nkCommand); }
    // Registered argument count of a code; -1 for an unknown code.
    int ArgCount(quint16 code) const;
    const std::vector<Entry> &Entries() const { return m_entries; }
    void Clear();

private:
    int find(const QString &name, TCalcNameKind kind) const;
    static QString key(const QString &name);

    std::vector<Entry> m_entries;
    QHash<QString, int> m_index[2];  // cut upper-case name -> first entry
};
