{LREFINTEGGENER}
@FORTABLE('', '', FORPARENT('', '', MACRO(ForeignKey) + CR + 'go' + CR, '', ''), '', '')
