create default zero_default as 0
go
create rule positive_rule as @v > 0
go
EXEC sp_addtype [money_t], 'money', 'NOT NULL'
go
EXEC sp_bindefault 'zero_default', 'money_t'
go
EXEC sp_bindrule 'positive_rule', 'money_t'
go


CREATE TABLE [customer] (
  [id] int IDENTITY(1,1) NOT NULL,
  [email] varchar(80) NULL CONSTRAINT [UQ_customer_email] UNIQUE,
  [name] nvarchar(40) NOT NULL,
  [code] nvarchar(128) NULL,
  [credit] [money_t] NULL,
  CONSTRAINT [PK_customer] PRIMARY KEY ([id])
)
go
EXEC sp_bindefault 'zero_default', 'customer.credit'
go
EXEC sp_bindrule 'positive_rule', 'customer.credit'
go


CREATE TABLE [orders] (
  [customer_id] int NOT NULL,
  [order_no] int NOT NULL,
  [ref_no] varchar(20) NOT NULL,
  [total] decimal(12,2) NOT NULL,
  [status] char(1) DEFAULT ('N') NOT NULL,
  [big] bigint NULL,
  CONSTRAINT [PK_orders] PRIMARY KEY ([customer_id], [order_no]),
  CONSTRAINT [UQ_orders_ref] UNIQUE ([customer_id], [ref_no])
)
go


CREATE TABLE [order_line] (
  [customer_id] int NOT NULL,
  [order_no] int NOT NULL,
  [line_no] smallint NOT NULL,
  [qty] int NOT NULL CONSTRAINT [CK_line_qty] CHECK (([qty] > 0)),
  CONSTRAINT [PK_order_line] PRIMARY KEY ([customer_id], [order_no], [line_no])
)
go


CREATE TABLE [customer_accounts_receivable_history] (
  [amount_due_including_all_taxes_and_fees] money NULL
)
go


CREATE TABLE [audit_log] (
  [id] int NOT NULL,
  [customer_email] varchar(80) NULL,
  [missing_key] int NULL,
  CONSTRAINT [PK_audit_log] PRIMARY KEY ([id])
)
go


CREATE TABLE [odd]]name's] (
  [value] int NOT NULL,
  CONSTRAINT [PK_odd] PRIMARY KEY ([value])
)
go



CREATE INDEX [ix_customer_name] ON [customer] ([name], [email])
go
CREATE UNIQUE INDEX [ix_orders_ref] ON [orders] ([ref_no])
go


ALTER TABLE [orders] ADD CONSTRAINT [FK_orders_customer] FOREIGN KEY ([customer_id]) REFERENCES [customer] ([id]) ON DELETE CASCADE
go
ALTER TABLE [order_line] ADD CONSTRAINT [FK_line_orders] FOREIGN KEY ([customer_id], [order_no]) REFERENCES [orders] ([customer_id], [order_no]) ON DELETE CASCADE ON UPDATE CASCADE
go
ALTER TABLE [audit_log] ADD CONSTRAINT [FK_audit_customer] FOREIGN KEY ([customer_email]) REFERENCES [customer] ([email])
go


ALTER TABLE [orders] ADD CONSTRAINT [CK_orders_total] CHECK ([total] >= 0) 
go
ALTER TABLE [odd]]name's] ADD CONSTRAINT [CK_odd]]] CHECK ([value] <> 0) 
go


create procedure proc_totals as
select count(*) from orders
go


create view v_open_orders as select * from orders where status = 'N'
go

create view v_audit as select * from audit.audit_log
go


create trigger trg_orders_insert on orders for insert as
update orders set status = 'N' where 1 = 0
go




EXEC sp_addrole 'clerks'
go

EXEC sp_addrolemember 'db_owner', 'audit'
go
EXEC sp_addrolemember 'clerks', 'clerk1'
go

GRANT SELECT ON [customer] TO [clerks]
go
GRANT INSERT ON [customer] TO [clerks]
go
GRANT DELETE ON [order_line] TO [clerks]
go
GRANT EXECUTE ON [proc_totals] TO [clerks]
go

GRANT UPDATE ON [orders] TO [clerk1]
go
GRANT REFERENCES ON [orders] TO [clerk1]
go
GRANT SELECT ON [v_open_orders] TO [clerk1]
go

