{LDOMAINGENER}
@FORDICT('', '', MACRO(UserType), CR, '')
