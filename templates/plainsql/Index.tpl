'CREATE ' + IFF(UNIQUE, 'UNIQUE ', '') + 'INDEX ' + SQLNAME(INDEXNAME, NameQuote) + ' ON ' + SQLNAME(TABLENAME, NameQuote)
+ ' (' + FORINDEXCOL('', '', SQLNAME(COLNAME, NameQuote) + IFF(INDEXCOLDESC OR DESC, ' DESC', ''), ', ', '') + ');'
