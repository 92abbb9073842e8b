@TEMPLATE(ForeignKeys)
