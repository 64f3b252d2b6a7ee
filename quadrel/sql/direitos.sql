-- The rights that the SQL executor reads, in the product database. Run once as SYSDBA or the database owner.

-- Which Firebird login is which user of the product (the CODIGOUSUARIO of USUARIOGRUPOUSU).
create table USUARIOLOGIN (
    CODIGOUSUARIO integer not null primary key,
    LOGINUSUARIO varchar(63) character set UTF8 not null unique
);

-- The level that an administrator gave a user for a right; level '8' of 'dirnQuadrel' opens the executor.
create table DIREITOUSUARIO (
    CODIGOUSUARIO integer not null,
    CHAVEDIREITO varchar(60) character set UTF8 not null,
    NIVELDIREITO char(1) character set UTF8 not null,
    primary key (CODIGOUSUARIO, CHAVEDIREITO)
);

-- Every user reads these and the group tables while logging in to the executor.
grant select on USUARIOLOGIN to public;
grant select on DIREITOUSUARIO to public;
grant select on USUARIOGRUPOUSU to public;
grant select on GRUPOUSUARIO to public;
