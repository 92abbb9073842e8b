{LDOMAINGENER}
@FORDICT('', '', MACRO(Domain), CR, '')
