#pragma once
// TColorPanel: a panel that shows a colour and opens the colour dialog on
// a click, keeping a caption colour that stays readable on it.  With
// ConfigureFonts it edits its caption colour instead.  CustomColors are the
// dialog's custom colours as texts ("ColorA=RRGGBB" ... as the settings
// keep them), read before and written back after the dialog.
//
// TBrowseFolderDialog: picks a folder of the file system.

#include <QFrame>
#include <QObject>
#include <QStringList>
#include <functional>

class QColorDialog;

class TColorPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TColorPanel(QWidget *parent = nullptr);

    bool ConfigureFonts = false;
    QStringList CustomColors;
    // Colour values as the settings keep them (0x00BBGGRR).
    qint32 Color() const { return m_color; }
    void SetColor(qint32 colour);
    qint32 FontColor() const { return m_fontColor; }
    void SetFontColor(qint32 colour) { m_fontColor = colour; update(); }
    QString Caption;

    // Runs the colour dialog; false when cancelled.
    bool Execute();
    // The dialog Execute runs; a test answers it.
    std::function<bool(QColorDialog &)> RunDialog;

signals:
    void OnBeforeExecute();
    void OnAfterExecute();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    qint32 m_color = 0xFFFFFF;
    qint32 m_fontColor = 0;
};

class TBrowseFolderDialog : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    QString title;
    // The chosen folder after a successful Execute; empty before.
    QString path;
    bool Execute(QWidget *parent = nullptr);
    // The folder dialog Execute runs; a test answers it.
    std::function<QString(QWidget *parent, const QString &title)> Choose;
};

// Colour values of the settings (0x00BBGGRR) and QColor.
QColor ColorFromValue(qint32 value);
qint32 ValueFromColor(const QColor &colour);
