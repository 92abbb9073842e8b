#pragma once
// Tf_freetext_edit: the note editor (caption "Text"): the note's text lines
// and its two frame switches, edited through a working copy.

#include "editors/ui/form_predek.h"

class QCheckBox;
class QPlainTextEdit;
class TFreetext;
class TModel;

class Tf_freetext_edit : public TForm_predek_edit
{
    Q_OBJECT
public:
    explicit Tf_freetext_edit(QWidget *parent = nullptr);
    // Two-phase creation: the dialog, then the note it edits.
    static Tf_freetext_edit *CreateForNote(QWidget *parent, TModel &model, TFreetext &note);

    QPlainTextEdit *m_text = nullptr;
    QCheckBox *ch_screen = nullptr, *ch_printer = nullptr;

    void LoadControls(const TBase &object) override;
    bool StoreControls(TBase &object) override;
    // The frame switches are a matter of display: changing only them is
    // dropped by Cancel without a question.
    bool SameForDiscard(const TBase &edited, const TBase &typed) const override;
};
