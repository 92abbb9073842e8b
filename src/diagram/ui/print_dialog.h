#pragma once
// Tf_tisk, "Tisk": previews a diagram window page by page, as the printer
// pages it covers, and prints one page or all of them.  The preview and the
// printed pages come from the same page painter.  Where the system has no
// printer, printing writes a PDF file the user names.

#include "diagram/export/export_pages.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class tgraphcontext;

class Tf_tisk : public QDialog
{
    Q_OBJECT
public:
    // printer: the program's printer, none when the system has none.
    // printColor: the switch the shapes read in print mode; colorSetting:
    // the settings' colour printing, which "Barevný tisk" starts from.
    // jobTitle: the printed window's file name.
    Tf_tisk(tgraphcontext &context, QPrinter *printer, bool *printColor, bool colorSetting, const QString &jobTitle,
            QWidget *parent = nullptr);
    ~Tf_tisk() override;

    void ComputePageRange();
    int PageIndexOf(quint16 page) const { return m_range.PageIndexOf(page); }
    quint16 PageAt(int index) const { return m_range.PageAt(index); }
    void ShowPage();
    // Prints page `index` or, with -1, every page in order onto the printer
    // (a PDF printer too).  Raises EBrindleError when the printer cannot
    // start; the context is restored first.  Returns the pages printed.
    int PrintPages(QPrinter &printer, int index);

    // What "Nastavení tiskárny" does after the setup dialog was confirmed:
    // the settings take the printer's page (OnPrinterSetup), the context
    // reloads its page size and the page range is computed again.
    void ApplyPrinterSetup();
    std::function<void(QPrinter &)> OnPrinterSetup;
    // Where no printer exists: the PDF file to print into (empty: asked).
    QString PdfFileName;

    int PageIndex() const { return m_index; }
    int PageCount() const { return m_range.Count; }
    quint16 CurrentPage() const { return m_page; }
    const TPageRange &Range() const { return m_range; }

    QPushButton *b_nextpage;
    QPushButton *b_prevpage;
    QPushButton *b_printpage;
    QPushButton *b_printall;
    QPushButton *b_cancel;
    QPushButton *b_setup;
    QLabel *l_page;
    QCheckBox *ch_color;
    QPrintPreviewWidget *Preview;
    QMenuBar *MainMenu;
    QAction *m_prevpage;
    QAction *m_nextpage;
    QAction *m_printpage;
    QAction *m_printall;
    QAction *m_setup;
    QAction *m_cancel;
    QAction *m_savetodisk;

private:
    void NextPage();
    void PrevPage();
    void PrintClicked(int index);
    void SetupClicked();
    void PaintPreview(QPrinter *printer);

    tgraphcontext &m_context;
    QPrinter *m_printer;
    bool *m_printColor;
    QString m_jobTitle;
    std::unique_ptr<QPrinter> m_previewPrinter;
    TPageRange m_range;
    int m_index = 1;
    quint16 m_page = PageWord(1, 1);
};
