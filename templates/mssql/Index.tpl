'CREATE ' + IFF(UNIQUE, 'UNIQUE ', '') + IFF(CLUSTERED, 'CLUSTERED ', '') + 'INDEX ' + SQLNAME(INDEXNAME, NameQuote)
+ ' ON ' + SQLNAME(TABLENAME, NameQuote) + ' (' + FORINDEXCOL('', '', SQLNAME(COLNAME, NameQuote) + IFF(INDEXCOLDESC, ' DESC', ''), ', ', '') + ')'
