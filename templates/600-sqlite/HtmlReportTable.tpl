<h2>%HTMLSTR(ENTNAME)% (%HTMLSTR(TABLENAME)%)</h2>
{NOT EMPTY(ENTDESCRIPTION)}
<p>%HTMLSTR(ENTDESCRIPTION)%</p>
{TRUE}
<table border="1">
<tr><th>Sloupec</th><th>Atribut</th><th>Typ</th><th>Null</th><th>Výchozí hodnota</th><th>Popis</th></tr>
@FORCOL('', '', MACRO(HtmlReportColumn), CR, '')
</table>
