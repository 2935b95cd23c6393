#pragma once
// Leaves ADA's run of demo lesson 2 at a task's problem, as a student who stopped there would.

namespace db {
class Database;
}

void leaveLessonTwoAt(db::Database& database, int taskID, int problemID);
