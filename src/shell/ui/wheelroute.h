#pragma once
// The mouse wheel over the active model window: Ctrl zooms, Shift scrolls
// sideways, no modifier scrolls up and down; any other state (Alt alone, a
// mouse button held) does nothing.  A scroll moves by the absolute wheel
// delta; the zoom moves one step per 120 units of wheel turn gathered, so
// that fine-grained wheels and touchpads do not zoom at every small event.

#include <QList>
#include <QPoint>
#include <Qt>

struct TWheelStep
{
    enum Kind { ZoomIn, ZoomOut, ScrollUp, ScrollDown, ScrollLeft, ScrollRight };
    Kind kind;
    int amount = 0; // pixels for a scroll; unused for a zoom

    bool operator==(const TWheelStep &o) const { return kind == o.kind && amount == o.amount; }
};

class TWheelRouter
{
public:
    // The steps one wheel event makes: none when the state asks for
    // nothing or a zoom turn has not gathered a whole notch yet.  The
    // turn is the event's angle delta (eighths of a degree, 120 a notch);
    // a device that reports only pixels gives `pixels`.
    QList<TWheelStep> Route(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, QPoint angle, QPoint pixels);
    // Whether the state is one the wheel acts in (the event is then taken
    // even when it made no step yet).
    static bool Handles(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);

private:
    int m_zoomTurn = 0; // angle units gathered towards the next zoom step
};
