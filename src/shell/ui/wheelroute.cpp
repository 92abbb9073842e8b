#include "wheelroute.h"

#include <cstdlib>

namespace {

constexpr int kNotch = 120;

// Only the modifiers the routing looks at: a keypad flag or the like must
// not turn a plain wheel into "any other state".
Qt::KeyboardModifiers routed(Qt::KeyboardModifiers keys)
{
    return keys & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// The wheel's turn along the axis it turned: a vertical wheel reports y, a
// tilted one or a sideways touchpad swipe x.
int turnOf(QPoint delta)
{
    return delta.y() != 0 ? delta.y() : delta.x();
}

} // namespace

bool TWheelRouter::Handles(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons)
{
    const Qt::KeyboardModifiers k = routed(keys);
    if (k.testFlag(Qt::ControlModifier))
        return true;
    if (k.testFlag(Qt::ShiftModifier))
        return true;
    return k == Qt::NoModifier && buttons == Qt::NoButton;
}

QList<TWheelStep> TWheelRouter::Route(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, QPoint angle, QPoint pixels)
{
    QList<TWheelStep> steps;
    if (!Handles(keys, buttons))
        return steps;
    const Qt::KeyboardModifiers k = routed(keys);
    if (k.testFlag(Qt::ControlModifier)) {
        int turn = turnOf(angle);
        if (turn == 0)
            turn = turnOf(pixels); // a device without angles: a pixel counts as a unit
        // A turn back the other way starts a new notch.
        if ((turn > 0 && m_zoomTurn < 0) || (turn < 0 && m_zoomTurn > 0))
            m_zoomTurn = 0;
        m_zoomTurn += turn;
        while (m_zoomTurn >= kNotch) {
            steps << TWheelStep{TWheelStep::ZoomIn};
            m_zoomTurn -= kNotch;
        }
        while (m_zoomTurn <= -kNotch) {
            steps << TWheelStep{TWheelStep::ZoomOut};
            m_zoomTurn += kNotch;
        }
        return steps;
    }
    // Scrolling: the pixels the device reports where it reports them only,
    // else the wheel's own delta, as the amount.
    int turn = turnOf(angle);
    if (turn == 0)
        turn = turnOf(pixels);
    if (turn == 0)
        return steps;
    const int amount = std::abs(turn);
    if (k.testFlag(Qt::ShiftModifier))
        steps << TWheelStep{turn > 0 ? TWheelStep::ScrollLeft : TWheelStep::ScrollRight, amount};
    else
        steps << TWheelStep{turn > 0 ? TWheelStep::ScrollUp : TWheelStep::ScrollDown, amount};
    return steps;
}
