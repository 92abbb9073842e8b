#pragma once
// The drawing panel of a diagram window and of the print preview: a plain
// panel (bevels, frame, colour, caption) that hands its painter to a paint
// handler after it has painted itself, and its mouse events to handlers.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QMouseEvent;
class QPainter;

class TMvpanel2 : public QWidget
{
    Q_OBJECT

public:
    enum TBevel { bvNone, bvLowered, bvRaised };

    explicit TMvpanel2(QWidget *parent = nullptr);

    TBevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevel bevel);
    TBevel BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevel bevel);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    // Horizontal placement of the caption (Qt::AlignLeft, AlignHCenter or
    // AlignRight).
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);

    // Fired after the panel has painted itself, with the panel's painter
    // and the area being repainted.
    std::function<void(TMvpanel2 *sender, QPainter &painter, const QRect &area)> OnPanelPaint;
    std::function<void(TMvpanel2 *sender, QMouseEvent *event)> OnMouseDown;
    std::function<void(TMvpanel2 *sender, QMouseEvent *event)> OnMouseMove;
    std::function<void(TMvpanel2 *sender, QMouseEvent *event)> OnMouseUp;
    std::function<void(TMvpanel2 *sender, QMouseEvent *event)> OnDblClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    TBevel m_bevelOuter = bvRaised;
    TBevel m_bevelInner = bvNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    QColor m_color;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};
