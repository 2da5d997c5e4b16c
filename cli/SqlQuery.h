#pragma once

#include <QString>

// The SQL query that gives what "subtract" leaves of LEFT, for lists held as the tables
// left_list(line_number, item) and right_list(line_number, item): the kept left items, column
// item, in the order of line_number. Standard SQL with window functions; ignoring case folds the
// letters a-z only, by nested REPLACE, whatever the database's own idea of letter case.
QString SubtractionQuery(bool ignoreCase);
