// Runs one SQL statement in the embedded SQL engine the bench times whole runs against.
// Usage: node sql.mjs THREADS STATEMENT  (THREADS 0 = all the machine's threads)
import { DuckDBInstance } from '@duckdb/node-api';

const [threads, statement] = process.argv.slice(2);
if (statement === undefined) {
  console.error('usage: node sql.mjs THREADS STATEMENT');
  process.exit(2);
}
const options = Number(threads) > 0 ? { threads: String(threads) } : {};
const instance = await DuckDBInstance.create(':memory:', options);
const connection = await instance.connect();
const reader = await connection.runAndReadAll(statement);
// A query's result (a few rows for a grouped mean) goes to the output, as a peer's would.
for (const row of reader.getRows()) console.log(row.join(','));
connection.closeSync();
instance.closeSync();
