/*
 * Fills the About dialog once, in the constructor, from the program version, the loaded template
 * definitions and two addresses read from the program's data. Each address is kept twice: escaped
 * inside the link's markup for display, and raw in the label's dynamic property "address". A click
 * makes the label emit linkActivated, and the matching handler reads the property back and passes
 * it to the desktop. Nothing is refreshed later, so a changed value shows only in a new dialog.
 */
#include "about.h"

#include "shell/glob.h"
#include "shell/settingskey.h"

#include "document/DefinitionStore.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// Gives an empty string when the file is not there, and the constructor turns that into a hidden
// link. The path is joined without a separator, so the directory text has to end with one.
QString aboutValue(const QString &name)
{
    const QString path = ProgramDataDirectory() + QStringLiteral("Config.ini");
    if (!QFileInfo(path).isFile())
        return QString();
    return TSettingsKey::openFile(path).ReadString(QStringLiteral("About"), name, QString()).trimmed();
}

QLabel *link(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // The label shows rich text, so the address is escaped: "a&b" goes in as "a&amp;b". The target
    // "#" is a mere placeholder that makes the text clickable; the real address never stands in
    // the markup's href.
    l->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
    l->setToolTip(hint);
    l->setCursor(Qt::PointingHandCursor);
    l->setVisible(!text.isEmpty());
    return l;
}

} // namespace

Tf_aboutBR2::Tf_aboutBR2(QWidget *parent) : TForm_predek(parent)
{
    setObjectName(QStringLiteral("f_aboutBR2"));
    setWindowTitle(QStringLiteral("About"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Brindle 2"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    const QString version = ProgramVersionText();
    Label4 = new QLabel(QStringLiteral("Brindle 2 ver. %1").arg(version), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    layout->addWidget(Label4);
    auto *form = new QFormLayout;
    l_verze = new QLabel(version, this);
    l_verze->setObjectName(QStringLiteral("l_verze"));
    form->addRow(QStringLiteral("Verze"), l_verze);
    layout->addLayout(form);
    // Stays empty when there are no settings yet or their definitions are not a TDefinitionStore;
    // the label then shows its caption without a version.
    QString templates;
    if (TGlobal *g = GlobalSettingsIfAny())
        if (auto *store = dynamic_cast<TDefinitionStore *>(g->Definitions()))
            templates = store->Definitions.Version;
    l_ts2version = new QLabel(QStringLiteral("Verze šablon %1").arg(templates), this);
    l_ts2version->setObjectName(QStringLiteral("l_ts2version"));
    layout->addWidget(l_ts2version);
    layout->addWidget(new QLabel(QStringLiteral("Nástroj pro návrh datových modelů."), this));
    l_url = link(this, "l_url", aboutValue(QStringLiteral("WebAddress")), QStringLiteral("web adresa"));
    l_email = link(this, "l_email", aboutValue(QStringLiteral("EmailAddress")), QStringLiteral("Odeslat email"));
    l_url->setProperty("address", aboutValue(QStringLiteral("WebAddress")));
    l_email->setProperty("address", aboutValue(QStringLiteral("EmailAddress")));
    connect(l_url, &QLabel::linkActivated, this, [this] { l_urlClick(); });
    connect(l_email, &QLabel::linkActivated, this, [this] { l_emailClick(); });
    layout->addWidget(l_url);
    layout->addWidget(l_email);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
}

void Tf_aboutBR2::l_urlClick()
{
    // Taken from the property, because the label's text() would return the markup around the
    // address. fromUserInput supplies a scheme when the address is written without one.
    const QString address = l_url->property("address").toString();
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

void Tf_aboutBR2::l_emailClick()
{
    const QString address = l_email->property("address").toString();
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address));
}
