#pragma once
// The calculator's value stack.  Every value of an expression lives here
// between the moment it is read or computed and the moment an operator or a
// function takes it; hosts push the values of their variables onto it.

#include <QString>
#include <vector>

class TBRAO;

// Kinds of value.  The codes are the ones the template language has always
// used; there is no kind 3.
enum TCalcKind : unsigned char {
    ckReal = 0,
    ckString = 1,
    ckBoolean = 2,
    ckDispatch = 4,
};

// One cell.  A plain cell holds only the field of its kind.  A dual cell
// (a string with a boolean reading, or a boolean with a text reading) serves
// both a string pop and a boolean pop, so that a host variable such as a
// "0"/"1" flag works in conditions and in text alike.
struct tpromenna
{
    TCalcKind kind = ckReal;
    bool dual = false;
    bool boolean = false;
    double real = 0.0;
    QString string;
    TBRAO *dispatch = nullptr;  // not owned: automation objects belong to their owners
};

class TZasobnik
{
public:
    void PushReal(double value);
    void PushString(QString value);
    void PushBoolean(bool value);
    void PushDispatch(TBRAO *value);
    // A string that also reads as a boolean: false for a blank text and for
    // a text that is "0" after trimming, true otherwise.
    void PushDualText(QString value);
    // A boolean that also reads as the text "1" or "0".
    void PushDualBoolean(bool value);

    // Each pop takes the top cell; a pop of the wrong kind or from an empty
    // stack raises ECalcError and leaves the stack as it was.
    double PopReal();
    QString PopString();     // a string cell or any dual cell
    bool PopBoolean();       // a boolean cell or any dual cell
    TBRAO *PopDispatch();    // an object cell, or any dual cell (gives nullptr)

    // "+" of two texts: pops the top text and appends it to the text below,
    // in that cell, which becomes a plain string cell.  Raises as the two
    // PopString calls of the same would.
    void JoinStrings();

    // The whole top cell, whatever its kind, and its way back.
    tpromenna PopCell();
    void PushCell(tpromenna cell);

    // Kind of the top cell; raises ECalcError on an empty stack.
    TCalcKind TopKind() const;
    bool IsEmpty() const { return m_cells.empty(); }
    int Count() const { return static_cast<int>(m_cells.size()); }
    void Clear() { m_cells.clear(); }
    // Turns the top cell into a plain cell of its kind: a dual cell loses
    // its second reading.
    void Repush();

private:
    const tpromenna &top() const;
    tpromenna &top();
    std::vector<tpromenna> m_cells;
};
