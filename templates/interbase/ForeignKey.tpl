'ALTER TABLE ' + SQLNAME(CHILDTABLENAME, NameQuote) + ' ADD '
+ IFF(LFKASCONSTRAINT AND NOT EMPTY(FRELNAME), 'CONSTRAINT ' + SQLNAME(FRELNAME, NameQuote) + ' ', '')
+ 'FOREIGN KEY (' + FORRELPK('', '', SQLNAME(PKCHILDNAME, NameQuote), ', ', '') + ')'
+ ' REFERENCES ' + SQLNAME(PARENTTABLENAME, NameQuote) + ' (' + FORRELPK('', '', SQLNAME(PKPARENTNAME, NameQuote), ', ', '') + ')'
+ MACRO(ReferentialActions) + ';'
