@TEMPLATE(ForeignKeys)
@TEMPLATE(RiTriggers)
