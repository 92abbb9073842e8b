@TEMPLATE(Tables)
@TEMPLATE(Indexes)
@TEMPLATE(UserTriggers)
