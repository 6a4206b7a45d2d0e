// The test component's journal and failure switches, both read from the environment so that
// a test can set them before it starts the program.
#pragma once

#include <QString>

namespace testcontrol {

// Appends one line to the file named by PELORANE_TEST_JOURNAL (nothing when it is unset).
void Journal(const QString& line);

// Whether the class id is listed in the environment variable (comma-separated ids, or "*").
bool Listed(const char* variable, const QString& classId);

}  // namespace testcontrol
