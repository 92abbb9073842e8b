@TEMPLATE(Tables)
@TEMPLATE(Indexes)
@TEMPLATE(EntityOthers)
@TEMPLATE(UserTriggers)
