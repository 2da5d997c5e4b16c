/*
 * Fills one query template with the option named in its heading and the expression that makes an
 * item's key. Both lists get the same key expression, so the numbered left items and the counted
 * right items fall into the same groups, while the result shows each item as it was written.
 */
#include "cli/SqlQuery.h"

namespace {

// The item with a-z folded to A-Z and no other character changed: UPPER folds every letter in
// some databases, and TRANSLATE is missing from others.
QString FoldedItem() {
    // Each turn wraps the expression so far: after b it reads REPLACE(REPLACE(item, 'a', 'A'),
    // 'b', 'B').
    QString folded = QStringLiteral("item");
    for (char16_t letter = u'a'; letter <= u'z'; ++letter)
        folded = QStringLiteral("REPLACE(%1, '%2', '%3')")
                     .arg(folded, QChar(letter), QChar(char16_t(letter - u'a' + u'A')));
    return folded;
}

} // namespace

QString SubtractionQuery(bool ignoreCase) {
    const QString key = ignoreCase ? FoldedItem() : QStringLiteral("item");
    // With a, b, a on the left and one a on the right, the first a has occurrence 1, not above 1
    // copy, and goes; the second has 2 and stays. The b has no row in right_counts, so COALESCE
    // makes its copies 0 and it stays.
    return QStringLiteral(
               "-- What \"twinsift-cli subtract%1\" leaves of LEFT: for each item of RIGHT the\n"
               "-- topmost equal item of LEFT goes, so the k-th LEFT item of a kind stays when\n"
               "-- RIGHT holds fewer than k items of that kind.\n"
               "-- Tables: left_list(line_number, item), right_list(line_number, item).\n"
               "WITH left_items AS (\n"
               "    SELECT line_number, item,\n"
               "           ROW_NUMBER() OVER (PARTITION BY item_key ORDER BY line_number)\n"
               "               AS occurrence,\n"
               "           item_key\n"
               "    FROM (SELECT line_number, item, %2 AS item_key FROM left_list) AS l\n"
               "),\n"
               "right_counts AS (\n"
               "    SELECT item_key, COUNT(*) AS copies\n"
               "    FROM (SELECT %2 AS item_key FROM right_list) AS r\n"
               "    GROUP BY item_key\n"
               ")\n"
               "SELECT left_items.item\n"
               "FROM left_items\n"
               "LEFT JOIN right_counts ON right_counts.item_key = left_items.item_key\n"
               "WHERE left_items.occurrence > COALESCE(right_counts.copies, 0)\n"
               "ORDER BY left_items.line_number;\n")
        .arg(ignoreCase ? QStringLiteral(" --ignore-case") : QString(), key);
}
