{LREFINTEGGENER}
@FORTABLE('', '', FORPARENT('', '', MACRO(ForeignKey) + CR, '', ''), '', '')
