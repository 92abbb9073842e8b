{LINDEXGENER}
@FORTABLE('', '', FORINDEX('', '', MACRO(Index) + CR, '', ''), '', '')
