#pragma once
// Tf_TipOfTheDay: one tip page of the tips folder, framed by its pictures,
// with buttons for the previous and the next tip.  Which tip comes first
// depends on the day (shell/tipindex.h).  A non-modal window that stays on
// top; there is at most one.  Without tips there is no window and no
// message; a frame picture that is missing leaves its place empty.

#include "editors/ui/form_predek.h"
#include "shell/tipindex.h"

#include <QHash>
#include <QPixmap>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextBrowser;

class TTipPaintBox : public QWidget
{
public:
    enum Mode { Static, TileDown, TileRight };
    TTipPaintBox(QWidget *parent, Mode mode) : QWidget(parent), m_mode(mode) {}
    // The picture, or none (the box then draws nothing).
    void SetPicture(const QPixmap &picture);
    const QPixmap &Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Mode m_mode;
    QPixmap m_picture;
};

class Tf_TipOfTheDay : public TForm_predek
{
    Q_OBJECT
public:
    // A window with the tip of the day, or none when the folder has no tip.
    static Tf_TipOfTheDay *Create(QWidget *owner);
    ~Tf_TipOfTheDay() override;

    const TTipIndex &Tips() const { return m_tips; }
    QTextBrowser *WebBrowser1 = nullptr;
    QPushButton *buPrev = nullptr, *buNext = nullptr, *buClose = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLabel *Label1 = nullptr;
    // The eight frame boxes by the number of their picture (1-4, 6-9).
    TTipPaintBox *PaintBox(int number) const;
    void ShowCurrentTip();

private:
    explicit Tf_TipOfTheDay(QWidget *owner);
    void LoadFramePictures();

    TTipIndex m_tips;
    QHash<int, TTipPaintBox *> m_boxes;
};

// Brings the window up, creating it when there is none; none when there is
// no tip.
Tf_TipOfTheDay *ShowTipOfTheDay(QWidget *owner = nullptr);
// The window, when one is open.
Tf_TipOfTheDay *TipOfTheDayWindow();
// The folder of the tips the program ships.
QString TipFolder();
