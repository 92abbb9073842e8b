{LREFINTEGGENER}
@FORTABLE('', '', FORPARENT('', '', '-- ' + CHILDTABLENAME + CR + MACRO(ForeignKey) + CR, '', ''), '', '')
