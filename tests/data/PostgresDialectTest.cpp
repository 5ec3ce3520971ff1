// The PostgreSQL side of the data layer that needs no server: libpq URIs, the rewriting of
// the client's Oracle SQL and the Oracle numbers of the server's SQLSTATEs.
#include "data/dialect/PostgresDialect.h"
#include "data/engines/PostgresEngine.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace nbk::data;

namespace {

TEST(PostgresUriTest, PartsOfTheUriAndParametersForLibpq)
{
    PostgresUri u = PostgresUri::parse("postgresql://nbk%40admin:p%3Aw@db.example:5433/reservations?sslmode=require&application_name=x");
    ASSERT_TRUE(u.valid);
    EXPECT_EQ(u.user, "nbk@admin");
    EXPECT_EQ(u.password, "p:w");
    EXPECT_EQ(u.host, "db.example");
    EXPECT_EQ(u.port, "5433");
    EXPECT_EQ(u.database, "reservations");
    EXPECT_EQ(u.params.value("sslmode"), "require");
    EXPECT_EQ(u.params.value("application_name"), "x");

    u = PostgresUri::parse("postgresql:///nbk?service=central");
    EXPECT_TRUE(u.valid);
    EXPECT_TRUE(u.host.isEmpty());
    EXPECT_EQ(u.database, "nbk");
    EXPECT_EQ(u.params.value("service"), "central");

    u = PostgresUri::parse("postgres://[::1]:6000,10.0.0.2:6001/nbk");
    EXPECT_EQ(u.host, "::1,10.0.0.2");
    EXPECT_EQ(u.port, "6000,6001");

    u = PostgresUri::parse("postgresql://%2Fvar%2Frun%2Fpostgresql/nbk?host=override&dbname=other");
    EXPECT_EQ(u.host, "override");
    EXPECT_EQ(u.database, "other");

    EXPECT_FALSE(PostgresUri::parse("central").valid);
    EXPECT_FALSE(PostgresUri::parse("mysql://h/db").valid);
}

TEST(PostgresUriTest, AnotherDatabaseOnTheSameServerKeepsEverythingElse)
{
    const PostgresUri u = PostgresUri::parse("postgresql://postgres:s%20cret@127.0.0.1:5999/postgres?sslmode=disable");
    const PostgresUri v = PostgresUri::parse(u.withDatabase("nbk_test_1"));
    EXPECT_EQ(v.user, "postgres");
    EXPECT_EQ(v.password, "s cret");
    EXPECT_EQ(v.host, "127.0.0.1");
    EXPECT_EQ(v.port, "5999");
    EXPECT_EQ(v.database, "nbk_test_1");
    EXPECT_EQ(v.params, u.params);
}

TEST(PostgresDialectTest, SqlStatesCarryOracleNumbers)
{
    const std::pair<const char *, int> cases[] = {
        {"23505", 1},     {"23P01", 20001}, {"42P01", 942}, {"42703", 904},  {"23502", 1400},
        {"22P02", 1722},  {"22003", 1722},  {"42601", 900}, {"40P01", 60},   {"42501", 1031},
        {"28P01", 1017},  {"3D000", 12514}, {"08006", 3113}, {"23514", 2290}, {"22012", 1476},
    };
    for (const auto &[state, number] : cases) {
        const DbError e = PostgresDialect::mapError(QLatin1String(state), "ERROR:  something failed", "INSERT INTO x");
        EXPECT_EQ(e.nativeError, number) << state;
        EXPECT_TRUE(e.description.startsWith(QStringLiteral("ORA-%1: ").arg(number, 5, 10, QLatin1Char('0'))))
            << e.description.toStdString();
        EXPECT_TRUE(e.description.endsWith("(something failed)")) << e.description.toStdString();
        EXPECT_EQ(e.sqlState, QLatin1String(state));
    }
}

TEST(PostgresDialectTest, LocksThatCannotBeHadReadExactlyAsOracleWritesThem)
{
    for (const char *text : {"ERROR:  could not obtain lock on row in relation \"customer\"",
                             "ERROR:  canceling statement due to lock timeout"}) {
        const DbError e = PostgresDialect::mapError("55P03", text, "SELECT");
        EXPECT_EQ(e.nativeError, 54);
        EXPECT_EQ(e.description, "ORA-00054: resource busy and acquire with NOWAIT specified");
    }
}

TEST(PostgresDialectTest, MissingParentOnInsertAndChildRowsOnDeleteAreTwoNumbers)
{
    EXPECT_EQ(PostgresDialect::mapError("23503", "ERROR:  insert or update on table \"seat_matrix\" violates "
                                                 "foreign key constraint",
                                        "INSERT INTO seat_matrix VALUES(1,2,3,4,5,'r')")
                  .nativeError,
              2291);
    EXPECT_EQ(PostgresDialect::mapError("23503", "ERROR:  update or delete on table \"customer\" violates foreign "
                                                 "key constraint",
                                        "DELETE FROM customer WHERE customer_id = 5")
                  .nativeError,
              2292);
}

TEST(PostgresDialectTest, OwnOracleNumbersAndLoginFailuresWithoutState)
{
    const DbError date = PostgresDialect::mapError(
        "22008", "ERROR:  ORA-01847: day of month must be between 1 and last day of month\nCONTEXT:  PL/pgSQL function",
        "SELECT");
    EXPECT_EQ(date.nativeError, 1847);
    EXPECT_EQ(date.description, "ORA-01847: day of month must be between 1 and last day of month");
    EXPECT_EQ(PostgresDialect::mapError("", "FATAL:  password authentication failed for user \"clerk1\"", "").nativeError,
              1017);
    // a server that went away is not a wrong password: the login tries the next driver
    EXPECT_NE(PostgresDialect::mapError("", "server closed the connection unexpectedly", "").nativeError, 1017);
}

TEST(PostgresDialectTest, ColumnNamesAndBoundDatesAsOracleGivesAndTakesThem)
{
    EXPECT_EQ(oracleColumnNames({"customerid", "NEXTVAL", "MixedCase", "to_char"}),
              QStringList({"CUSTOMERID", "NEXTVAL", "MixedCase", "TO_CHAR"}));
    EXPECT_EQ(postgresBindValue(QDateTime(QDate(2003, 3, 5), QTime(23, 50, 7))).toString(), "2003-03-05 23:50:07");
    EXPECT_EQ(postgresBindValue(QDate(2003, 3, 5)).toString(), "2003-03-05 00:00:00");
    EXPECT_EQ(postgresBindValue(42).toInt(), 42);
}

}  // namespace
