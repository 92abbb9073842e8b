{LINDEXGENER}
@FORTABLE('', '', FORINDEX('', '', MACRO(Index) + CR + 'go' + CR, '', ''), '', '')
