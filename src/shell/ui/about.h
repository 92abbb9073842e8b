#pragma once
// Tf_aboutBR2 ("About"): the program's version, the version of the system
// template set and two links, to the web page and for an e-mail.  The two
// addresses are values of the program's data ("WebAddress" and
// "EmailAddress" in section "About" of "Config.ini"); an empty one hides
// its link.  The links open through the desktop (QDesktopServices).

#include "editors/ui/form_predek.h"

class QLabel;
class QPushButton;

class Tf_aboutBR2 : public TForm_predek
{
    Q_OBJECT
public:
    explicit Tf_aboutBR2(QWidget *parent = nullptr);

    QLabel *l_verze = nullptr, *Label4 = nullptr, *l_ts2version = nullptr, *l_url = nullptr, *l_email = nullptr;
    QPushButton *BitBtn1 = nullptr;

    void l_urlClick();
    void l_emailClick();
};
