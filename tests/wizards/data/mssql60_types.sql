EXEC sp_addtype [D_CODE], 'int', 'NULL'
go


CREATE TABLE [TYPES] (
  [K] int NOT NULL,
  [C10] char(1) NULL,
  [C15] nchar(1) NULL,
  [C20] varchar(50) NULL,
  [C25] nvarchar(50) NULL,
  [C30] int NULL,
  [C40] smallint NULL,
  [C45] tinyint NULL,
  [C47] decimal(19,0) NULL,
  [C50] float NULL,
  [C60] real NULL,
  [C70] money NULL,
  [C80] smallmoney NULL,
  [C90] numeric(18,0) NULL,
  [C100] decimal(18,0) NULL,
  [C110] text NULL,
  [C115] ntext NULL,
  [C120] image NULL,
  [C130] binary(1) NULL,
  [C140] varbinary(50) NULL,
  [C150] bit NULL,
  [C160] datetime NULL,
  [C161] datetime NULL,
  [C162] datetime NULL,
  [C170] smalldatetime NULL,
  [C180] timestamp NULL,
  [C185] uniqueidentifier NULL,
  [U1] int NOT NULL,
  [U2] int NOT NULL,
  [CODE] [D_CODE] NULL,
  CONSTRAINT [PK_TYPES] PRIMARY KEY ([K]),
  CONSTRAINT [UQ_TYPES] UNIQUE ([U1], [U2])
)
go


CREATE TABLE [CHILD] (
  [ID] int NOT NULL,
  [K] int NULL,
  CONSTRAINT [PK_CHILD] PRIMARY KEY ([ID])
)
go



CREATE INDEX [IX_TYPES] ON [TYPES] ([U1])
go


ALTER TABLE [CHILD] ADD CONSTRAINT [FK_CHILD] FOREIGN KEY ([K]) REFERENCES [TYPES] ([K])
go
















