#pragma once
// The hint window over diagram objects: a small tooltip-coloured label that
// follows the mouse, showing the hint text of the shape under it.

#include "canvas_input.h"

#include <QLabel>
#include <QPoint>

class TGrBase;

class TMyHintWindow : public QLabel
{
    Q_OBJECT
public:
    explicit TMyHintWindow(QWidget *owner);

    // `shape` none hides the hint; otherwise the shape's hint for the
    // logical point is shown near the screen point (a blank one hides it).
    void UpdateHint(TGrBase *shape, QPoint screen, QPoint logical);
    void ShowHintAt(const QString &text, int screenX, int screenY);
    void SetShown(bool on);
    bool Shown() const { return m_shown; }
    const TGrBase *Shape() const { return m_state.Shape(); }
    const QString &LastText() const { return m_state.Text(); }

private:
    bool m_shown = false;
    THintState m_state;
};
