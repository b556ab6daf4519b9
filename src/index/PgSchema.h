#pragma once
// The chart index's tables on a PostgreSQL server. The program itself never creates them:
// tovane-index init (or copy into an empty database) does.
//
//   PDF_PATH       the 14 columns of the SQLite file under the same names (the two numbers
//                  integer NOT NULL, every text `text`: the byte limits are the program's),
//                  ROW_ID (the row id) and ROW_VERSION (1, raised with every update);
//                  UNIQUE (TOVANENO, TOVANESUBNO) and an index on FILENAME
//   TOVANE_SCHEMA  one row: the schema version

class PgConnection;

inline constexpr int pgSchemaVersion = 1;

// Creates both tables in the connection's current transaction (or on their own).
void createPgSchema(PgConnection& connection);
// Throws IndexError unless the database holds PDF_PATH and a TOVANE_SCHEMA of a known version.
void checkPgSchema(PgConnection& connection);
// The version in TOVANE_SCHEMA; 0 when the table is missing.
int pgSchemaVersionOf(PgConnection& connection);
// Whether the current schema holds any table at all.
bool pgHasTables(PgConnection& connection);
bool pgHasIndexTable(PgConnection& connection);
