/*
 * Maps numeric help contexts to HTML page names through one fixed table. HelpPageForContext
 * searches the same list that HelpTopics hands out, so a lookup and a listing of the topics cannot
 * disagree. Nothing here touches the disk: a row is returned whether or not its page exists. The
 * results are bare file names, without the help folder.
 */
#include "shell/helpmap.h"

const QList<THelpTopic> &HelpTopics()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid. The rows stand in ascending order of context and no context appears twice. A second
    // row with the same number would never be reached by the lookup, though a walk over the list
    // would still show it.
    static const QList<THelpTopic> topics = {
        {5, QStringLiteral("hlavni-okno.html"), QStringLiteral("Hlavní okno")},
        {30, QStringLiteral("entita.html"), QStringLiteral("Entita")},
        {40, QStringLiteral("atribut.html"), QStringLiteral("Atribut")},
        {45, QStringLiteral("indexy.html"), QStringLiteral("Index")},
        {55, QStringLiteral("relace.html"), QStringLiteral("Relace")},
        {60, QStringLiteral("alternativni-klic.html"), QStringLiteral("Alternativní klíč")},
        {65, QStringLiteral("vlastnosti-modelu.html"), QStringLiteral("Vlastnosti modelu")},
        {70, QStringLiteral("submodely.html"), QStringLiteral("Seznam submodelů")},
        {75, QStringLiteral("submodel.html"), QStringLiteral("Submodel")},
        {95, QStringLiteral("slovnik.html"), QStringLiteral("Uživatelské datové typy")},
        {105, QStringLiteral("slovnikovy-typ.html"), QStringLiteral("Slovníkový typ")},
        {115, QStringLiteral("cilova-databaze.html"), QStringLiteral("Výběr cílové databáze")},
        {508, QStringLiteral("nastaveni.html"), QStringLiteral("Nastavení")},
        {528, QStringLiteral("generovani.html"), QStringLiteral("Generování scriptu")},
        {575, QStringLiteral("galerie.html"), QStringLiteral("Galerie")},
        {595, QStringLiteral("textove-objekty.html"), QStringLiteral("Textové objekty")},
        {600, QStringLiteral("interbase-bde.html"), QStringLiteral("Interbase přes BDE")},
        {605, QStringLiteral("novy-projekt.html"), QStringLiteral("Nový projekt správce verzí")},
        {615, QStringLiteral("spravce-verzi.html"), QStringLiteral("Správce verzí")},
        {625, QStringLiteral("ulozeni-verze.html"), QStringLiteral("Uložení verze")},
        {700, QStringLiteral("porovnani-verzi.html"), QStringLiteral("Porovnání verzí")},
        {800, QStringLiteral("proces.html"), QStringLiteral("Proces")},
        {810, QStringLiteral("terminator.html"), QStringLiteral("Terminátor")},
        {820, QStringLiteral("datastore.html"), QStringLiteral("Datastore")},
        {830, QStringLiteral("datovy-tok.html"), QStringLiteral("Datový tok")},
        {840, QStringLiteral("tabulka-toku.html"), QStringLiteral("Tabulka datových toků")},
        {1100, QStringLiteral("paradox.html"), QStringLiteral("Paradox")},
        {1110, QStringLiteral("reverse-engineering.html"), QStringLiteral("Reverse engineering")},
        {1160, QStringLiteral("prevod-databazi.html"), QStringLiteral("Nastavení převodu mezi databázemi")},
        {1180, QStringLiteral("todo.html"), QStringLiteral("To-Do list")},
        {1190, QStringLiteral("kontrola-modelu.html"), QStringLiteral("Kontrola modelu")},
        {1210, QStringLiteral("spusteni-skriptu.html"), QStringLiteral("Spuštění skriptu")},
        {1220, QStringLiteral("poradi-procesu.html"), QStringLiteral("Pořadí procesů")},
        {1230, QStringLiteral("rtf-report.html"), QStringLiteral("RTF report")},
        {1240, QStringLiteral("html-report.html"), QStringLiteral("HTML report")},
        {1320, QStringLiteral("import-modelu.html"), QStringLiteral("Import modelu")},
    };
    return topics;
}

// Walks the table from the top and stops at the first match: 40 gives "atribut.html", while 41
// passes every row and falls through to the empty result.
QString HelpPageForContext(int context)
{
    for (const THelpTopic &t : HelpTopics())
        if (t.Context == context)
            return t.Page;
    // Callers have to test for this with isEmpty() before they build a path, or they end up with
    // the help folder itself.
    return QString();
}

QString HelpIndexPage()
{
    // The index has no row in the table, so no context number leads to it.
    return QStringLiteral("index.html");
}
