@TEMPLATE(Tables)
@TEMPLATE(Indexes)
