/*
 * Implements a stack whose cells carry a kind tag, one value field per kind and a flag for a
 * second reading. Pushes append a fresh cell, so fields they don't set keep their defaults. Typed
 * pops go through top(), which raises on an empty stack, then check the kind, and only then read
 * and remove the cell.
 */
#include "compil4_stack.h"

#include "model/errors.h"

#include <utility>

namespace {

[[noreturn]] void wrongKind(const char *expected)
{
    throw ECalcError(QStringLiteral("chybny typ, mel byt ") + QLatin1String(expected));
}

}  // namespace

void TZasobnik::PushReal(double value)
{
    tpromenna &c = m_cells.emplace_back();
    c.kind = ckReal;
    c.real = value;
}

void TZasobnik::PushString(QString value)
{
    tpromenna &c = m_cells.emplace_back();
    c.kind = ckString;
    c.string = std::move(value);
}

void TZasobnik::PushBoolean(bool value)
{
    tpromenna &c = m_cells.emplace_back();
    c.kind = ckBoolean;
    c.boolean = value;
}

void TZasobnik::PushDispatch(TBRAO *value)
{
    tpromenna &c = m_cells.emplace_back();
    c.kind = ckDispatch;
    c.dispatch = value;
}

void TZasobnik::PushDualText(QString value)
{
    tpromenna &c = m_cells.emplace_back();
    c.kind = ckString;
    c.dual = true;
    // Worked out before the move below, which empties value. Only the test trims: " 0 " reads as
    // false yet pops as " 0 " with its blanks, while "00" reads as true.
    c.boolean = !(value.trimmed().isEmpty() || value.trimmed() == QLatin1String("0"));
    c.string = std::move(value);
}

void TZasobnik::PushDualBoolean(bool value)
{
    tpromenna &c = m_cells.emplace_back();
    c.kind = ckBoolean;
    c.dual = true;
    c.boolean = value;
    c.string = value ? QStringLiteral("1") : QStringLiteral("0");
}

const tpromenna &TZasobnik::top() const
{
    if (m_cells.empty())
        throw ECalcError(QStringLiteral("prazdny zasobnik"));
    return m_cells.back();
}

tpromenna &TZasobnik::top()
{
    return const_cast<tpromenna &>(std::as_const(*this).top());
}

double TZasobnik::PopReal()
{
    // There is no dual exception here: a dual cell has a text and a boolean reading but no number.
    const tpromenna &c = top();
    if (c.kind != ckReal)
        wrongKind("real");
    const double v = c.real;
    m_cells.pop_back();
    return v;
}

QString TZasobnik::PopString()
{
    tpromenna &c = top();
    if (c.kind != ckString && !c.dual)
        wrongKind("string");
    // Moved out before pop_back destroys the cell that c refers to.
    QString v = std::move(c.string);
    m_cells.pop_back();
    return v;
}

void TZasobnik::JoinStrings()
{
    // The right operand is already gone when the check of the left one raises, so a failed join
    // leaves the stack one cell shorter.
    const QString right = PopString();
    tpromenna &left = top();
    if (left.kind != ckString && !left.dual)
        wrongKind("string");
    // A chain of "+" grows one text where it lies instead of moving it off
    // the stack and back at every step.
    left.string += right;
    left.kind = ckString;
    left.dual = false;
    left.boolean = false;
    left.real = 0.0;
    left.dispatch = nullptr;
}

bool TZasobnik::PopBoolean()
{
    const tpromenna &c = top();
    if (c.kind != ckBoolean && !c.dual)
        wrongKind("boolean");
    const bool v = c.boolean;
    m_cells.pop_back();
    return v;
}

TBRAO *TZasobnik::PopDispatch()
{
    const tpromenna &c = top();
    if (c.kind != ckDispatch && !c.dual)
        wrongKind("objekt");
    TBRAO *v = c.kind == ckDispatch ? c.dispatch : nullptr;
    m_cells.pop_back();
    return v;
}

tpromenna TZasobnik::PopCell()
{
    // Called only for its empty check, since back() on an empty vector is undefined.
    top();
    tpromenna c = std::move(m_cells.back());
    m_cells.pop_back();
    return c;
}

void TZasobnik::PushCell(tpromenna cell)
{
    m_cells.push_back(std::move(cell));
}

TCalcKind TZasobnik::TopKind() const
{
    return top().kind;
}

void TZasobnik::Repush()
{
    tpromenna &c = top();
    if (c.kind == ckDispatch)
        return;
    // A plain cell keeps only the field of its kind.
    c.dual = false;
    if (c.kind != ckString)
        c.string.clear();
    if (c.kind != ckBoolean)
        c.boolean = false;
}
